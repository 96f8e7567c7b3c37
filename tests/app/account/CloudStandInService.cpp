#include "CloudStandInService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

class CloudStandInService::DriverArea : public StandInService
{
public:
    explicit DriverArea(CloudStandInService& owner)
        : m_owner(owner)
    {
    }
    bool answer(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response) override
    {
        return m_owner.answerDriver(path, request, response);
    }

private:
    CloudStandInService& m_owner;
};

class CloudStandInService::FileArea : public StandInService
{
public:
    explicit FileArea(CloudStandInService& owner)
        : m_owner(owner)
    {
    }
    bool answer(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response) override
    {
        return m_owner.answerFile(path, request, response);
    }

private:
    CloudStandInService& m_owner;
};

QByteArray CloudStandInService::UploadPart::header(const QByteArray& name) const
{
    for (const auto& pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QByteArray();
}

CloudStandInService::CloudStandInService(MakerServicesStandIn& standIn)
    : m_standIn(standIn)
{
    standIn.addService(MakerServicesStandIn::Area::Cloud, new DriverArea(*this));
    standIn.addService(MakerServicesStandIn::Area::File, new FileArea(*this));
}

QString CloudStandInService::storeFile(const QByteArray& content)
{
    const QString address = m_standIn.baseUrl(MakerServicesStandIn::Area::File)
        + QStringLiteral("stored/%1.json").arg(m_nextFile++);
    m_files.insert(address, content);
    return address;
}

int CloudStandInService::store(const QString& account, const QString& configType, const QString& name,
                               const QString& uploadTime, const QByteArray& content)
{
    Profile profile;
    profile.id = m_nextId++;
    profile.account = account;
    profile.configType = configType;
    profile.name = name;
    profile.filePath = storeFile(content);
    profile.uploadTime = uploadTime;
    m_profiles.append(profile);
    return profile.id;
}

const CloudStandInService::Profile* CloudStandInService::profile(int id) const
{
    for (const Profile& profile : m_profiles) {
        if (profile.id == id)
            return &profile;
    }
    return nullptr;
}

NetTestResponse CloudStandInService::expired()
{
    return MakerServicesStandIn::json({{"code", 401}, {"msg", "token expired"}}, 401);
}

NetTestResponse CloudStandInService::reply(const QJsonValue& data, int code, const QString& msg)
{
    QJsonObject object{{"code", code}, {"msg", msg}};
    if (!data.isUndefined() && !data.isNull())
        object.insert(QStringLiteral("data"), data);
    return MakerServicesStandIn::json(object);
}

bool CloudStandInService::answerDriver(const QByteArray& path, const NetTestRequest& request,
                                       NetTestResponse* response)
{
    const bool list = path == "v1/driver/config3/get";
    const bool remove = path.startsWith("v1/driver/config3/delete/");
    // The rename path keeps the leading "/" of the service's own path.
    const bool rename = path == "/v1/driver/config3/update";
    const bool save = path == "v1/driver/config3/save";
    if (!list && !remove && !rename && !save)
        return false;
    const QString account = m_standIn.accounts().accountOfBearer(request);
    if (account.isEmpty()) {
        *response = expired();
        return true;
    }
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (list) {
        QJsonArray rows;
        for (const Profile& profile : qAsConst(m_profiles)) {
            if (profile.account != account || profile.configType != body.value("configType").toString())
                continue;
            rows.append(QJsonObject{{"id", profile.id},
                                    {"filePath", profile.filePath},
                                    {"configType", profile.configType},
                                    {"name", profile.name},
                                    {"uploadTime", profile.uploadTime}});
        }
        *response = reply(rows);
        return true;
    }
    if (remove) {
        const int id = path.mid(int(qstrlen("v1/driver/config3/delete/"))).toInt();
        for (int i = 0; i < m_profiles.size(); ++i) {
            if (m_profiles.at(i).id == id && m_profiles.at(i).account == account) {
                m_profiles.removeAt(i);
                *response = reply();
                return true;
            }
        }
        *response = reply(QJsonValue(), 404, QStringLiteral("no such profile"));
        return true;
    }
    if (rename) {
        for (Profile& profile : m_profiles) {
            if (profile.id == body.value("id").toInt(-1) && profile.account == account) {
                profile.name = body.value("name").toString();
                *response = reply();
                return true;
            }
        }
        *response = reply(QJsonValue(), 404, QStringLiteral("no such profile"));
        return true;
    }
    m_saveBodies.append(body);
    const QString filePath = body.value("filePath").toString();
    if (!m_files.contains(filePath)) {
        *response = reply(QJsonValue(), 400, QStringLiteral("no such file"));
        return true;
    }
    Profile profile;
    profile.id = m_nextId++;
    profile.account = account;
    profile.configType = body.value("configType").toString();
    profile.name = body.value("name").toString();
    profile.filePath = filePath;
    profile.uploadTime = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    m_profiles.append(profile);
    *response = reply(QJsonObject{{"id", profile.id}});
    return true;
}

bool CloudStandInService::answerFile(const QByteArray& path, const NetTestRequest& request,
                                     NetTestResponse* response)
{
    if (path.startsWith("stored/") && request.method == "GET") {
        const QString address = m_standIn.baseUrl(MakerServicesStandIn::Area::File) + QString::fromLatin1(path);
        if (!m_files.contains(address))
            return false;
        response->body = m_files.value(address);
        return true;
    }
    if (path != "v1/file/upload")
        return false;
    const QList<UploadPart> parts = parseMultipart(request);
    m_uploads.append(parts);
    // The upload carries its bearer in the file's part.
    const UploadPart* file = nullptr;
    for (const UploadPart& part : parts) {
        if (part.header("Content-Disposition").contains("name=\"file\""))
            file = &part;
    }
    QByteArray bearer = file ? file->header("Authorization") : QByteArray();
    const QString token =
        bearer.startsWith("Bearer ") ? QString::fromUtf8(bearer.mid(7)) : QString();
    if (!file || m_standIn.accounts().accountOfToken(token).isEmpty()) {
        *response = expired();
        return true;
    }
    *response = reply(QJsonObject{{"filePath", storeFile(file->body)}});
    return true;
}

QList<CloudStandInService::UploadPart> CloudStandInService::parseMultipart(const NetTestRequest& request)
{
    QList<UploadPart> parts;
    const QByteArray type = request.header("Content-Type");
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    int from = request.body.indexOf(delimiter);
    while (from >= 0) {
        from += delimiter.size();
        if (request.body.mid(from, 2) == "--")
            break;
        from += 2; // CRLF after the delimiter
        const int next = request.body.indexOf("\r\n" + delimiter, from);
        if (next < 0)
            break;
        const QByteArray chunk = request.body.mid(from, next - from);
        const int split = chunk.indexOf("\r\n\r\n");
        UploadPart part;
        for (const QByteArray& line : chunk.left(split < 0 ? 0 : split).split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0)
                part.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        part.body = split < 0 ? QByteArray() : chunk.mid(split + 4);
        parts.append(part);
        from = next + 2;
    }
    return parts;
}

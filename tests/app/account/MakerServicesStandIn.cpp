#include "MakerServicesStandIn.h"

#include "AppConstants.h"

#include <QJsonDocument>
#include <QSslConfiguration>

StandInService::~StandInService() = default;

MakerServicesStandIn::MakerServicesStandIn() = default;

MakerServicesStandIn::~MakerServicesStandIn()
{
    stop();
}

bool MakerServicesStandIn::start()
{
    if (!m_home.isValid())
        return false;
    if (!NetTestServer::makeCertificate(m_home.path(), &m_cert, &m_key)) {
        qWarning("openssl could not make a certificate");
        return false;
    }
    if (!m_server.startTls(m_cert, m_key))
        return false;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> trusted = ssl.caCertificates();
    trusted.append(m_cert);
    ssl.setCaCertificates(trusted);
    QSslConfiguration::setDefaultConfiguration(ssl);
    m_server.setHandler([this](const NetTestRequest& request) { return answer(request); });
    return true;
}

void MakerServicesStandIn::pointProgramAt(SettingsStore* settings) const
{
    for (Area area : {Area::Account, Area::Cloud, Area::File, Area::QrPlatform, Area::QrLongPoll,
                      Area::UpdateRepository, Area::AiAssistant})
        settings->setValue(settingsKey(area), baseUrl(area));
    AppConstants::applyServiceOverrides(settings);
}

void MakerServicesStandIn::stop()
{
    AppConstants::applyServiceOverrides(nullptr);
}

QByteArray MakerServicesStandIn::prefix(Area area)
{
    switch (area) {
    case Area::Account:
        return "auth/";
    case Area::Cloud:
        return "driver/";
    case Area::File:
        return "file/";
    case Area::QrPlatform:
        return "qr/";
    case Area::QrLongPoll:
        return "qrpoll/";
    case Area::UpdateRepository:
        return "software/";
    case Area::AiAssistant:
        return "ai/";
    }
    return QByteArray();
}

QString MakerServicesStandIn::settingsKey(Area area)
{
    switch (area) {
    case Area::Account:
        return QStringLiteral("AuthApiUrl");
    case Area::Cloud:
        return QStringLiteral("DriverApiUrl");
    case Area::File:
        return QStringLiteral("FileApiUrl");
    case Area::QrPlatform:
        return QStringLiteral("QrPlatformUrl");
    case Area::QrLongPoll:
        return QStringLiteral("QrLongPollUrl");
    case Area::UpdateRepository:
        return QStringLiteral("AppUpdateFilePath");
    case Area::AiAssistant:
        return QStringLiteral("AiAssistantApiUrl");
    }
    return QString();
}

QString MakerServicesStandIn::baseUrl(Area area) const
{
    return m_server.baseUrl() + QLatin1Char('/') + QString::fromLatin1(prefix(area));
}

void MakerServicesStandIn::addService(Area area, StandInService* service)
{
    m_services[static_cast<int>(area)].emplace_back(service);
}

void MakerServicesStandIn::fail(Area area, const QByteArray& path, const Fault& fault)
{
    m_faults.insert(prefix(area) + path, fault);
}

void MakerServicesStandIn::clearFaults()
{
    m_faults.clear();
}

QByteArray MakerServicesStandIn::pathIn(Area area, const NetTestRequest& request)
{
    const QByteArray full = request.path().mid(1);
    return full.startsWith(prefix(area)) ? full.mid(prefix(area).size()) : QByteArray();
}

QList<NetTestRequest> MakerServicesStandIn::requests(Area area) const
{
    QList<NetTestRequest> seen;
    for (const NetTestRequest& request : m_server.requests) {
        if (request.path().mid(1).startsWith(prefix(area)))
            seen.append(request);
    }
    return seen;
}

QList<NetTestRequest> MakerServicesStandIn::requests(Area area, const QByteArray& path) const
{
    QList<NetTestRequest> seen;
    for (const NetTestRequest& request : requests(area)) {
        if (pathIn(area, request) == path)
            seen.append(request);
    }
    return seen;
}

NetTestResponse MakerServicesStandIn::json(const QJsonObject& object, int status)
{
    NetTestResponse response;
    response.status = status;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json;charset=UTF-8")));
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

NetTestResponse MakerServicesStandIn::answer(const NetTestRequest& request)
{
    const QByteArray full = request.path().mid(1);
    NetTestResponse own;
    own.status = 404;
    for (const auto& entry : m_services) {
        const QByteArray areaPrefix = prefix(static_cast<Area>(entry.first));
        if (!full.startsWith(areaPrefix))
            continue;
        const QByteArray path = full.mid(areaPrefix.size());
        for (const auto& service : entry.second) {
            NetTestResponse response;
            if (service->answer(path, request, &response)) {
                own = response;
                break;
            }
        }
        break;
    }
    auto fault = m_faults.find(full);
    if (fault == m_faults.end())
        return own;
    const Fault told = fault.value();
    if (told.times > 0 && --fault.value().times == 0)
        m_faults.erase(fault);
    return faultAnswer(told, own);
}

NetTestResponse MakerServicesStandIn::faultAnswer(const Fault& fault, const NetTestResponse& own) const
{
    NetTestResponse response;
    switch (fault.kind) {
    case Fault::Code:
        return json({{"code", fault.code}, {"msg", QStringLiteral("refused with %1").arg(fault.code)}});
    case Fault::Http401:
        return json({{"code", 401}, {"msg", "token expired"}}, 401);
    case Fault::Truncated:
        response.body = R"({"code": 0, "msg": "ok", "data": {"user)";
        return response;
    case Fault::Html:
        response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
        response.body = "<html><body><h1>502 Bad Gateway</h1></body></html>";
        return response;
    case Fault::Array:
        response.body = R"([{"code": 0}])";
        return response;
    case Fault::CodeNotNumber:
        return json({{"code", "0"}, {"msg", "ok"}, {"data", QJsonObject{}}});
    case Fault::NoCode:
        return json({{"msg", "no code"}, {"data", QJsonObject{}}});
    case Fault::Oversized: {
        QByteArray body = R"({"code": 0, "msg": ")";
        body.append(QByteArray(qMax<qint64>(0, fault.bytes - body.size() - 2), 'a'));
        body.append("\"}");
        response.body = body;
        return response;
    }
    case Fault::Never:
        response = own;
        response.held = true;
        return response;
    case Fault::Late:
        response = own;
        response.delayMs = fault.delayMs;
        return response;
    case Fault::NetworkDown:
        response.status = 503;
        return response;
    }
    return own;
}

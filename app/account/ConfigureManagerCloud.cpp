// The profiles kept in the user's account: the device read into an upload copy
// that goes to the file service and is registered with the cloud-profile
// service, the list of the model's stored profiles, their renaming and removal,
// and a stored profile downloaded and written into the device. Every call
// returns at once: its requests go one after another, each reply starting the
// next step, and every request carries the bearer token the login put on the
// main view.
#include "ConfigureManager.h"

#include "AppConstants.h"
#include "ConfigManager.h"
#include "ConfigPath.h"
#include "DeviceConfigEngine.h"
#include "HttpSecurity.h"
#include "HttpServerSyncHandler.h"
#include "LoginManager.h"
#include "MQuickView.h"
#include "PointerCenter.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QUrl>

namespace {
const QString CloudListPath = QStringLiteral("v1/driver/config3/get");
// Ends in "/" because sendCloudDelete() appends the identifier: id 42 gives
// v1/driver/config3/delete/42.
const QString CloudDeletePath = QStringLiteral("v1/driver/config3/delete/");
// The service's rename path starts with its own "/": the address holds "//" there.
const QString CloudRenamePath = QStringLiteral("/v1/driver/config3/update");
const QString CloudSavePath = QStringLiteral("v1/driver/config3/save");
const QString CloudUploadPath = QStringLiteral("v1/file/upload");
// Part of the stored name as well as of the file name: "Office" is saved and registered as
// "Office_upload.json", and the list strips the suffix to show "Office" again.
const QString CloudUploadSuffix = QStringLiteral("_upload.json");
// Differs from the upload suffix because both kinds of copy lie in the same model folder; a
// download must not replace an upload copy of the same name.
const QString CloudDownloadSuffix = QStringLiteral("_download.json");

// Sets the limits shared by the requests of this class. The caller picks the reply size: 1 MiB for
// JSON answers, 4 MiB for a stored profile.
void cloudHarden(QNetworkRequest& request, qint64 replyLimit)
{
    request.setTransferTimeout(ConfigureManager::CloudRequestTimeoutMs);
    // sslConfiguration() returns a copy, so the changed protocol takes effect only once the copy
    // is set on the request again.
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    request.setSslConfiguration(ssl);
    HttpServerSyncHandler::setReplyLimit(request, replyLimit);
}

// The reply object when the body is a JSON object whose "code" is the number 0.
bool cloudSucceeded(const QByteArray& body, QJsonObject* reply)
{
    // `reply` is filled as soon as the body is a JSON object, even when the code then means
    // failure, so the caller can still read "msg". Otherwise it stays untouched.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *reply = document.object();
    const QJsonValue code = reply->value(QStringLiteral("code"));
    return code.isDouble() && code.toDouble() == 0;
}

QByteArray cloudCompact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// "yyyy/M/d" in local time; empty for a time that is not ISO 8601.
QString cloudDate(const QString& uploadTime)
{
    const QDateTime time = QDateTime::fromString(uploadTime, Qt::ISODateWithMs);
    // Converting before formatting can move the day: 20:00 UTC is shown with the next day's date
    // at UTC+8.
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy/M/d")) : QString();
}

bool cloudIsHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}
} // namespace

QString ConfigureManager::viewToken() const
{
    // The cast gives null for a missing view or one of another class; the token is then empty and
    // the requests are still built.
    auto* view = qobject_cast<MQuickView*>(m_view);
    return view ? view->token() : QString();
}

QNetworkRequest ConfigureManager::cloudRequest(const QString& path) const
{
    // Base and path are joined as plain text and no "/" is inserted between them, so the separator
    // has to come from one of the two strings.
    QNetworkRequest request(QUrl(AppConstants::serviceUrl(AppConstants::Service::Driver) + path));
    request.setRawHeader("Content-Type", "application/json;charset=UTF-8");
    // The token is read for each request, so a new login counts from the next request on.
    request.setRawHeader("Authorization", QStringLiteral("Bearer %1").arg(viewToken()).toUtf8());
    request.setRawHeader("lang", "zh");
    LoginManager::addCommonHeaders(request);
    cloudHarden(request, CloudReplyLimitBytes);
    return request;
}

QString ConfigureManager::downloadCopyPath(const QString& deviceName, const QString& profileName)
{
    const QString name = HttpSecurity::safeFileName(profileName);
    // The profile name is reduced to a file name, but the device name is used as it stands and
    // therefore has to be a valid path component already.
    if (name.isEmpty() || !ConfigPath::isValidComponent(deviceName))
        return QString();
    const QString root = DeviceConfigEngine::uploadRootPath();
    const QString path = QDir(QDir(root).filePath(deviceName)).filePath(name + CloudDownloadSuffix);
    // The finished path is checked once more against the root. An empty result makes
    // downloadConfig() stop before it sends anything.
    return ConfigPath::isInside(root, path) ? path : QString();
}

void ConfigureManager::cloudStarted()
{
    // Counts operations, not requests: the retries of a delete and the second request of an upload
    // belong to the one start. Each start needs exactly one cloudEnded() on whichever path the
    // operation ends.
    ++m_cloudPending;
}

void ConfigureManager::cloudEnded(const QString& operation)
{
    // The count drops before the signal goes out, so a slot that asks about pending work no longer
    // finds this operation in it.
    if (m_cloudPending > 0)
        --m_cloudPending;
    emit cloudRequestFinished(operation);
}

// ---- list, delete, rename

void ConfigureManager::getCloudProfileList()
{
    if (m_cloudListing)
        return;
    m_cloudListing = true;
    cloudStarted();
    HttpServerSyncHandler::asyncPost(
        cloudRequest(CloudListPath), cloudCompact({{QStringLiteral("configType"), m_deviceName}}),
        CloudRequestTimeoutMs, this, [this](const HttpSyncResult& result) {
            // Reset before any outcome is looked at, since a flag left set would block every later
            // list request.
            m_cloudListing = false;
            if (!result.ok) {
                prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to get the profile list"));
                emit errorOccur();
                cloudEnded(QStringLiteral("list"));
                return;
            }
            QJsonObject reply;
            // A reply the service answered with a failure code is only logged, and the rows on
            // show stay.
            if (!cloudSucceeded(result.body, &reply)) {
                qDebug().noquote() << "The profile list was not given:"
                                   << reply.value(QStringLiteral("msg")).toString();
                cloudEnded(QStringLiteral("list"));
                return;
            }
            // Cleared only now that a good reply is in hand, so a failed request does not empty
            // the page. A "data" that is missing or no array reads as an empty array and leaves
            // the list empty.
            m_cloudProfileModel->clear();
            const QJsonArray rows = reply.value(QStringLiteral("data")).toArray();
            for (const QJsonValue& value : rows) {
                const QJsonObject row = value.toObject();
                QString name = row.value(QStringLiteral("name")).toString();
                name.remove(CloudUploadSuffix);
                m_cloudProfileModel->append(row.value(QStringLiteral("id")).toInt(),
                                            row.value(QStringLiteral("configType")).toString(), name,
                                            cloudDate(row.value(QStringLiteral("uploadTime")).toString()),
                                            row.value(QStringLiteral("filePath")).toString());
            }
            cloudEnded(QStringLiteral("list"));
        });
}

void ConfigureManager::deleteConfig(int index)
{
    if (index < 0 || index >= m_cloudProfileModel->rowCount())
        return;
    // The identifier is taken now because row numbers may shift before the answer arrives.
    const int id = m_cloudProfileModel->data(m_cloudProfileModel->index(index), CloudProfileModel::IdRole).toInt();
    cloudStarted();
    sendCloudDelete(id);
}

void ConfigureManager::sendCloudDelete(int id)
{
    // The body of the answer is not looked at: a delete that went through is done.
    HttpServerSyncHandler::asyncGet(
        cloudRequest(CloudDeletePath + QString::number(id)), CloudRequestTimeoutMs, this,
        [this, id](const HttpSyncResult& result) {
            if (result.ok) {
                m_cloudDeleteAttempts = 0;
                // The row of the id: the list may have changed while the request went.
                for (int row = 0; row < m_cloudProfileModel->rowCount(); ++row) {
                    if (m_cloudProfileModel->data(m_cloudProfileModel->index(row), CloudProfileModel::IdRole).toInt()
                        == id) {
                        // The loop has to end after the removal, as the rows behind this one have
                        // moved up.
                        m_cloudProfileModel->removeAtIndex(row);
                        break;
                    }
                }
                prompt(QStringLiteral("normal"), QT_TR_NOOP("Succeed to delete the profile"));
                cloudEnded(QStringLiteral("delete"));
                return;
            }
            // With CloudDeleteTries at 3, the first and second failure bring the count to 1 and 2
            // and send again; the third reaches 3 and gives up. The reset gives the next delete
            // its full number of tries.
            if (++m_cloudDeleteAttempts >= CloudDeleteTries) {
                m_cloudDeleteAttempts = 0;
                prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to delete the profile"));
                cloudEnded(QStringLiteral("delete"));
                return;
            }
            // Sent again at once and without cloudStarted(), because it is still the same
            // operation.
            sendCloudDelete(id);
        });
}

void ConfigureManager::renameConfig(int index, QString name)
{
    if (index < 0 || index >= m_cloudProfileModel->rowCount())
        return;
    const QModelIndex row = m_cloudProfileModel->index(index);
    // An unchanged name ends here, before cloudStarted(), so neither a request nor
    // cloudRequestFinished follows.
    if (name == m_cloudProfileModel->data(row, CloudProfileModel::ProfileRole).toString())
        return;
    const int id = m_cloudProfileModel->data(row, CloudProfileModel::IdRole).toInt();
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
    cloudStarted();
    HttpServerSyncHandler::asyncPost(
        cloudRequest(CloudRenamePath), cloudCompact(body), CloudRequestTimeoutMs, this,
        [this, id, name](const HttpSyncResult& result) {
            if (!result.ok) {
                prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to rename the profile"));
                cloudEnded(QStringLiteral("rename"));
                return;
            }
            // The row is looked up again by identifier, since the list may have been reloaded or
            // shortened meanwhile. Until this point the page shows the old name.
            for (int row = 0; row < m_cloudProfileModel->rowCount(); ++row) {
                const QModelIndex at = m_cloudProfileModel->index(row);
                if (m_cloudProfileModel->data(at, CloudProfileModel::IdRole).toInt() == id) {
                    m_cloudProfileModel->setData(at, name, CloudProfileModel::ProfileRole);
                    break;
                }
            }
            prompt(QStringLiteral("normal"), QT_TR_NOOP("Succeed to rename the profile"));
            cloudEnded(QStringLiteral("rename"));
        });
}

// ---- upload

void ConfigureManager::readDeviceProfile(QString profileName)
{
    ConfigManager* converter = PointerCenter::getInstance()->getConfigManager();
    if (!converter)
        return;
    // Set for a read from the device; downloadConfig() sets the same property to false for the
    // opposite direction.
    setIsReadyToRead(true);
    emit progressChanged(0);
    // An upload copy of an earlier read is never sent for this one.
    if (ConfigPath::isValidComponent(m_deviceName) && ConfigPath::isValidComponent(profileName)) {
        const QString copy = QDir(QDir(DeviceConfigEngine::uploadRootPath()).filePath(m_deviceName))
                                 .filePath(profileName + CloudUploadSuffix);
        if (QFile::exists(copy))
            DeviceConfigEngine::instance()->removeConfigFile(copy);
    }
    // Each saved copy is uploaded once, also after several uploads were started.
    disconnect(converter, &ConfigManager::cloudConfigSaved, nullptr, nullptr);
    // Connected before the read starts, because the converter's signal is what leads on to the
    // upload; nothing else here calls uploadCloudProfile().
    connect(converter, &ConfigManager::cloudConfigSaved, this, &ConfigureManager::uploadCloudProfile);
    converter->readDeviceConfig(profileName);
}

void ConfigureManager::uploadCloudProfile()
{
    const QString path = DeviceConfigEngine::instance()->uploadConfigPath();
    auto multiPart = QSharedPointer<QHttpMultiPart>::create(QHttpMultiPart::FormDataType);
    // setBodyDevice() does not take ownership, so the multipart object is made the file's parent
    // and keeps it alive as long as the request needs it.
    auto* file = new QFile(path, multiPart.data());
    // The operation has not been counted yet, so this path reports the error without cloudEnded().
    if (!file->open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "The upload copy cannot be read:" << file->errorString();
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to upload the profile"));
        emit errorOccur();
        return;
    }
    QHttpPart part;
    // The form always carries this fixed file name; the profile's own name goes to the service in
    // saveUploadedProfile().
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"profile.json\""));
    part.setRawHeader("Authorization", QStringLiteral("Bearer %1").arg(viewToken()).toUtf8());
    // The body is read from the device while the request is being sent, so the file stays open
    // until the reply handler closes it.
    part.setBodyDevice(file);
    multiPart->append(part);

    // Built without cloudRequest(), whose JSON content type would not fit a multipart body.
    QNetworkRequest request(QUrl(AppConstants::serviceUrl(AppConstants::Service::File) + CloudUploadPath));
    cloudHarden(request, CloudReplyLimitBytes);
    cloudStarted();
    HttpServerSyncHandler::asyncPostMultiPart(
        request, multiPart, CloudRequestTimeoutMs, this, [this, path, file](const HttpSyncResult& upload) {
            file->close();
            QJsonObject reply;
            // Success takes both a completed request and a reply code of 0. The body is logged
            // only when the request itself failed, and only after scrubbing.
            if (!upload.ok || !cloudSucceeded(upload.body, &reply)) {
                if (!upload.ok)
                    qDebug().noquote() << "The upload failed:"
                                       << HttpSecurity::scrubbed(QString::fromUtf8(upload.body));
                prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to upload the profile"));
                emit errorOccur();
                cloudEnded(QStringLiteral("upload"));
                return;
            }
            // The upload stays counted as pending here; saveUploadedProfile() ends it on both of
            // its outcomes.
            saveUploadedProfile(path, reply);
        });
}

void ConfigureManager::saveUploadedProfile(const QString& path, const QJsonObject& uploadReply)
{
    // Registers the uploaded file under the path the file service returned; a missing path reads
    // as an empty string. "configType" takes the device name, the same value getCloudProfileList()
    // asks by, so the profile turns up in that model's list.
    const QJsonObject save{
        {QStringLiteral("filePath"),
         uploadReply.value(QStringLiteral("data")).toObject().value(QStringLiteral("filePath")).toString()},
        {QStringLiteral("configContent"), QString()},
        {QStringLiteral("configType"), m_deviceName},
        {QStringLiteral("name"), QFileInfo(path).fileName()},
    };
    HttpServerSyncHandler::asyncPost(
        cloudRequest(CloudSavePath), QJsonDocument(save).toJson(QJsonDocument::Indented), CloudRequestTimeoutMs, this,
        [this](const HttpSyncResult& saved) {
            QJsonObject savedReply;
            // The file alone does not count as a stored profile: success is announced only when
            // the registration has been accepted too.
            if (saved.ok && cloudSucceeded(saved.body, &savedReply)) {
                prompt(QStringLiteral("normal"), QT_TR_NOOP("Succeed to upload the cloud profile path"));
                cloudEnded(QStringLiteral("upload"));
                return;
            }
            if (!saved.ok)
                qDebug().noquote() << "The profile was not saved:"
                                   << HttpSecurity::scrubbed(QString::fromUtf8(saved.body));
            prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to upload the cloud profile path"));
            emit errorOccur();
            cloudEnded(QStringLiteral("upload"));
        });
}

// ---- download

void ConfigureManager::failDownload()
{
    // Leaves out cloudEnded() on purpose of its callers: downloadConfig() can fail before the
    // operation is counted, and its reply handler ends the operation itself.
    prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to download the profile"));
    emit errorOccur();
}

void ConfigureManager::downloadConfig(int index)
{
    if (index < 0 || index >= m_cloudProfileModel->rowCount())
        return;
    setIsReadyToRead(false);
    emit progressChanged(0);
    const QModelIndex row = m_cloudProfileModel->index(index);
    // The name and the address come from the server: the copy stays a plain file
    // in the model's temp folder, and the profile travels over https only.
    const QString copy =
        downloadCopyPath(m_deviceName, m_cloudProfileModel->data(row, CloudProfileModel::ProfileRole).toString());
    const QUrl address(m_cloudProfileModel->data(row, CloudProfileModel::PathRole).toString());
    // Both checks come before an old copy is removed or a request is sent, so a refused row
    // changes nothing on disk.
    if (copy.isEmpty() || !cloudIsHttps(address)) {
        qWarning().noquote() << "The stored profile is not fetched:"
                             << (copy.isEmpty() ? QStringLiteral("its name is no file name")
                                                : QStringLiteral("its address is not https"));
        failDownload();
        return;
    }
    // The earlier copy goes first, so a download that fails cannot leave it behind looking like
    // the new one.
    if (QFile::exists(copy))
        DeviceConfigEngine::instance()->removeConfigFile(copy);

    // The address comes from the list and not from the service base, so this request is built
    // directly and gets neither the bearer token nor the JSON headers.
    QNetworkRequest request(address);
    cloudHarden(request, CloudProfileLimitBytes);
    cloudStarted();
    HttpServerSyncHandler::asyncGet(request, CloudRequestTimeoutMs, this, [this, copy](const HttpSyncResult& result) {
        writeDownloadedProfile(copy, result.body, result.ok);
        // Called once here because writeDownloadedProfile() returns from several places, and each
        // of them has to end the operation.
        cloudEnded(QStringLiteral("download"));
    });
}

void ConfigureManager::writeDownloadedProfile(const QString& copy, const QByteArray& body, bool ok)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A failed request or a body that is not JSON stops here, before a folder or file is created.
    if (!ok || error.error != QJsonParseError::NoError) {
        failDownload();
        return;
    }

    const QString folder = QFileInfo(copy).absolutePath();
    if (!QDir(folder).exists() && !ConfigPath::makePrivatePath(folder)) {
        emit errorOccur();
        return;
    }
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        emit errorOccur();
        return;
    }
    // The parsed document is written, not the received bytes, so the copy is always well-formed,
    // indented JSON.
    file.write(document.toJson(QJsonDocument::Indented));
    // Closing flushes the text to disk, which has to happen before loadConfig() opens the same
    // path.
    file.close();

    ConfigManager* converter = PointerCenter::getInstance()->getConfigManager();
    if (!converter)
        return;
    // Only a profile of this model goes into the device.
    const bool ofThisModel = document.isObject()
        && document.object().value(QStringLiteral("deviceName")).toString() == m_deviceName;
    // An empty map stands for both refusals, a profile of another model and a copy that
    // loadConfig() gives nothing for, so one check below covers them.
    const QVariantMap map = ofThisModel ? converter->loadConfig(copy) : QVariantMap();
    if (map.isEmpty()) {
        qWarning().noquote() << "The stored profile is no profile of" << m_deviceName << "; nothing is written";
        failDownload();
        return;
    }
    // The converter's own signal hands the map on for writing. No result comes back to this
    // function, so the end of the "download" operation does not tell whether the device took the
    // profile.
    emit converter->writeDeviceData(map, 0);
}

#include "CloudProfileStore.h"

#include "AppConstants.h"
#include "CloudProfileModel.h"
#include "ConfigManager.h"
#include "ConfigPath.h"
#include "ConfigureManager.h"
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
const QString CloudDeletePath = QStringLiteral("v1/driver/config3/delete/");
// The service's rename path starts with its own "/": the address holds "//" there.
const QString CloudRenamePath = QStringLiteral("/v1/driver/config3/update");
const QString CloudSavePath = QStringLiteral("v1/driver/config3/save");
const QString CloudUploadPath = QStringLiteral("v1/file/upload");
const QString CloudUploadSuffix = QStringLiteral("_upload.json");
const QString CloudDownloadSuffix = QStringLiteral("_download.json");

void cloudHarden(QNetworkRequest& request, qint64 replyLimit)
{
    request.setTransferTimeout(ConfigureManager::CloudRequestTimeoutMs);
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    request.setSslConfiguration(ssl);
    HttpServerSyncHandler::setReplyLimit(request, replyLimit);
}

// The reply object when the body is a JSON object whose "code" is the number 0.
bool cloudSucceeded(const QByteArray& body, QJsonObject* reply)
{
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
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy/M/d")) : QString();
}

bool cloudIsHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}
} // namespace

CloudProfileStore::CloudProfileStore(ConfigureManager& manager)
    : m_manager(manager)
    , m_model(new CloudProfileModel(this))
{
}

bool CloudProfileStore::setModel(CloudProfileModel* model)
{
    if (m_model == model)
        return false;
    m_model = model;
    return true;
}

QString CloudProfileStore::viewToken() const
{
    auto* view = qobject_cast<MQuickView*>(m_manager.m_view);
    return view ? view->token() : QString();
}

QNetworkRequest CloudProfileStore::cloudRequest(const QString& path) const
{
    QNetworkRequest request(QUrl(AppConstants::serviceUrl(AppConstants::Service::Driver) + path));
    request.setRawHeader("Content-Type", "application/json;charset=UTF-8");
    request.setRawHeader("Authorization", QStringLiteral("Bearer %1").arg(viewToken()).toUtf8());
    request.setRawHeader("lang", "zh");
    LoginManager::addCommonHeaders(request);
    cloudHarden(request, ConfigureManager::CloudReplyLimitBytes);
    return request;
}

QString CloudProfileStore::downloadCopyPath(const QString& deviceName, const QString& profileName)
{
    const QString name = HttpSecurity::safeFileName(profileName);
    if (name.isEmpty() || !ConfigPath::isValidComponent(deviceName))
        return QString();
    const QString root = DeviceConfigEngine::uploadRootPath();
    const QString path = QDir(QDir(root).filePath(deviceName)).filePath(name + CloudDownloadSuffix);
    return ConfigPath::isInside(root, path) ? path : QString();
}

void CloudProfileStore::started()
{
    ++m_pending;
}

void CloudProfileStore::ended(const QString& operation)
{
    if (m_pending > 0)
        --m_pending;
    emit m_manager.cloudRequestFinished(operation);
}

// ---- list, delete, rename

void CloudProfileStore::getCloudProfileList()
{
    if (m_listing)
        return;
    m_listing = true;
    started();
    HttpServerSyncHandler::asyncPost(
        cloudRequest(CloudListPath), cloudCompact({{QStringLiteral("configType"), m_manager.m_deviceName}}),
        ConfigureManager::CloudRequestTimeoutMs, this, [this](const HttpSyncResult& result) {
            m_listing = false;
            if (!result.ok) {
                m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to get the profile list"));
                emit m_manager.errorOccur();
                ended(QStringLiteral("list"));
                return;
            }
            QJsonObject reply;
            if (!cloudSucceeded(result.body, &reply)) {
                qDebug().noquote() << "The profile list was not given:"
                                   << reply.value(QStringLiteral("msg")).toString();
                ended(QStringLiteral("list"));
                return;
            }
            m_model->clear();
            const QJsonArray rows = reply.value(QStringLiteral("data")).toArray();
            for (const QJsonValue& value : rows) {
                const QJsonObject row = value.toObject();
                QString name = row.value(QStringLiteral("name")).toString();
                name.remove(CloudUploadSuffix);
                m_model->append(row.value(QStringLiteral("id")).toInt(),
                                            row.value(QStringLiteral("configType")).toString(), name,
                                            cloudDate(row.value(QStringLiteral("uploadTime")).toString()),
                                            row.value(QStringLiteral("filePath")).toString());
            }
            ended(QStringLiteral("list"));
        });
}

void CloudProfileStore::deleteConfig(int index)
{
    if (index < 0 || index >= m_model->rowCount())
        return;
    const int id = m_model->data(m_model->index(index), CloudProfileModel::IdRole).toInt();
    started();
    sendDelete(id);
}

void CloudProfileStore::sendDelete(int id)
{
    // The body of the answer is not looked at: a delete that went through is done.
    HttpServerSyncHandler::asyncGet(
        cloudRequest(CloudDeletePath + QString::number(id)), ConfigureManager::CloudRequestTimeoutMs, this,
        [this, id](const HttpSyncResult& result) {
            if (result.ok) {
                m_deleteAttempts = 0;
                // The row of the id: the list may have changed while the request went.
                for (int row = 0; row < m_model->rowCount(); ++row) {
                    if (m_model->data(m_model->index(row), CloudProfileModel::IdRole).toInt()
                        == id) {
                        m_model->removeAtIndex(row);
                        break;
                    }
                }
                m_manager.prompt(QStringLiteral("normal"), QT_TR_NOOP("Succeed to delete the profile"));
                ended(QStringLiteral("delete"));
                return;
            }
            if (++m_deleteAttempts >= ConfigureManager::CloudDeleteTries) {
                m_deleteAttempts = 0;
                m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to delete the profile"));
                ended(QStringLiteral("delete"));
                return;
            }
            sendDelete(id);
        });
}

void CloudProfileStore::renameConfig(int index, const QString& name)
{
    if (index < 0 || index >= m_model->rowCount())
        return;
    const QModelIndex row = m_model->index(index);
    if (name == m_model->data(row, CloudProfileModel::ProfileRole).toString())
        return;
    const int id = m_model->data(row, CloudProfileModel::IdRole).toInt();
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
    started();
    HttpServerSyncHandler::asyncPost(
        cloudRequest(CloudRenamePath), cloudCompact(body), ConfigureManager::CloudRequestTimeoutMs, this,
        [this, id, name](const HttpSyncResult& result) {
            if (!result.ok) {
                m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to rename the profile"));
                ended(QStringLiteral("rename"));
                return;
            }
            for (int row = 0; row < m_model->rowCount(); ++row) {
                const QModelIndex at = m_model->index(row);
                if (m_model->data(at, CloudProfileModel::IdRole).toInt() == id) {
                    m_model->setData(at, name, CloudProfileModel::ProfileRole);
                    break;
                }
            }
            m_manager.prompt(QStringLiteral("normal"), QT_TR_NOOP("Succeed to rename the profile"));
            ended(QStringLiteral("rename"));
        });
}

// ---- upload

void CloudProfileStore::readDeviceProfile(const QString& profileName)
{
    ConfigManager* converter = PointerCenter::getInstance()->getConfigManager();
    if (!converter)
        return;
    m_manager.setIsReadyToRead(true);
    emit m_manager.progressChanged(0);
    // An upload copy of an earlier read is never sent for this one.
    if (ConfigPath::isValidComponent(m_manager.m_deviceName) && ConfigPath::isValidComponent(profileName)) {
        const QString copy = QDir(QDir(DeviceConfigEngine::uploadRootPath()).filePath(m_manager.m_deviceName))
                                 .filePath(profileName + CloudUploadSuffix);
        if (QFile::exists(copy))
            DeviceConfigEngine::instance()->removeConfigFile(copy);
    }
    // Each saved copy is uploaded once, also after several uploads were started.
    disconnect(converter, &ConfigManager::cloudConfigSaved, nullptr, nullptr);
    disconnect(converter, &ConfigManager::cloudConfigFailed, nullptr, nullptr);
    connect(converter, &ConfigManager::cloudConfigSaved, this, &CloudProfileStore::uploadCloudProfile);
    // Nothing was sent yet: the read's end, like a read error.
    connect(converter, &ConfigManager::cloudConfigFailed, this, [this] {
        m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to upload the profile"));
        emit m_manager.errorOccur();
    });
    converter->readDeviceConfig(profileName);
}

void CloudProfileStore::uploadCloudProfile()
{
    const QString path = DeviceConfigEngine::instance()->uploadConfigPath();
    auto multiPart = QSharedPointer<QHttpMultiPart>::create(QHttpMultiPart::FormDataType);
    auto* file = new QFile(path, multiPart.data());
    if (!file->open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "The upload copy cannot be read:" << file->errorString();
        m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to upload the profile"));
        emit m_manager.errorOccur();
        return;
    }
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"profile.json\""));
    part.setRawHeader("Authorization", QStringLiteral("Bearer %1").arg(viewToken()).toUtf8());
    part.setBodyDevice(file);
    multiPart->append(part);

    QNetworkRequest request(QUrl(AppConstants::serviceUrl(AppConstants::Service::File) + CloudUploadPath));
    cloudHarden(request, ConfigureManager::CloudReplyLimitBytes);
    started();
    HttpServerSyncHandler::asyncPostMultiPart(
        request, multiPart, ConfigureManager::CloudRequestTimeoutMs, this, [this, path, file](const HttpSyncResult& upload) {
            file->close();
            QJsonObject reply;
            if (!upload.ok || !cloudSucceeded(upload.body, &reply)) {
                if (!upload.ok)
                    qDebug().noquote() << "The upload failed:"
                                       << HttpSecurity::scrubbed(QString::fromUtf8(upload.body));
                uploadFailed(QT_TR_NOOP("Failed to upload the profile"));
                return;
            }
            saveUploadedProfile(path, reply);
        });
}

void CloudProfileStore::saveUploadedProfile(const QString& path, const QJsonObject& uploadReply)
{
    const QJsonObject save{
        {QStringLiteral("filePath"),
         uploadReply.value(QStringLiteral("data")).toObject().value(QStringLiteral("filePath")).toString()},
        {QStringLiteral("configContent"), QString()},
        {QStringLiteral("configType"), m_manager.m_deviceName},
        {QStringLiteral("name"), QFileInfo(path).fileName()},
    };
    HttpServerSyncHandler::asyncPost(
        cloudRequest(CloudSavePath), QJsonDocument(save).toJson(QJsonDocument::Indented), ConfigureManager::CloudRequestTimeoutMs, this,
        [this](const HttpSyncResult& saved) {
            QJsonObject savedReply;
            if (saved.ok && cloudSucceeded(saved.body, &savedReply)) {
                m_manager.prompt(QStringLiteral("normal"), QT_TR_NOOP("Succeed to upload the cloud profile path"));
                ended(QStringLiteral("upload"));
                return;
            }
            if (!saved.ok)
                qDebug().noquote() << "The profile was not saved:"
                                   << HttpSecurity::scrubbed(QString::fromUtf8(saved.body));
            uploadFailed(QT_TR_NOOP("Failed to upload the cloud profile path"));
        });
}

void CloudProfileStore::uploadFailed(const char* text)
{
    m_manager.prompt(QStringLiteral("error"), text);
    emit m_manager.errorOccur();
    ended(QStringLiteral("upload"));
}

// ---- download

void CloudProfileStore::failDownload()
{
    m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to download the profile"));
    emit m_manager.errorOccur();
}

void CloudProfileStore::downloadConfig(int index)
{
    if (index < 0 || index >= m_model->rowCount())
        return;
    m_manager.setIsReadyToRead(false);
    emit m_manager.progressChanged(0);
    const QModelIndex row = m_model->index(index);
    // The name and the address come from the server: the copy stays a plain file
    // in the model's temp folder, and the profile travels over https only.
    const QString copy =
        downloadCopyPath(m_manager.m_deviceName, m_model->data(row, CloudProfileModel::ProfileRole).toString());
    const QUrl address(m_model->data(row, CloudProfileModel::PathRole).toString());
    if (copy.isEmpty() || !cloudIsHttps(address)) {
        qWarning().noquote() << "The stored profile is not fetched:"
                             << (copy.isEmpty() ? QStringLiteral("its name is no file name")
                                                : QStringLiteral("its address is not https"));
        failDownload();
        return;
    }
    if (QFile::exists(copy))
        DeviceConfigEngine::instance()->removeConfigFile(copy);

    QNetworkRequest request(address);
    cloudHarden(request, ConfigureManager::CloudProfileLimitBytes);
    started();
    HttpServerSyncHandler::asyncGet(request, ConfigureManager::CloudRequestTimeoutMs, this, [this, copy](const HttpSyncResult& result) {
        writeDownloadedProfile(copy, result.body, result.ok);
        ended(QStringLiteral("download"));
    });
}

void CloudProfileStore::writeDownloadedProfile(const QString& copy, const QByteArray& body, bool ok)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (!ok || error.error != QJsonParseError::NoError) {
        failDownload();
        return;
    }

    const QString folder = QFileInfo(copy).absolutePath();
    if (!QDir(folder).exists() && !ConfigPath::makePrivatePath(folder)) {
        emit m_manager.errorOccur();
        return;
    }
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        emit m_manager.errorOccur();
        return;
    }
    file.write(document.toJson(QJsonDocument::Indented));
    file.close();

    ConfigManager* converter = PointerCenter::getInstance()->getConfigManager();
    if (!converter)
        return;
    // Only a profile of this model goes into the device.
    const bool ofThisModel = document.isObject()
        && document.object().value(QStringLiteral("deviceName")).toString() == m_manager.m_deviceName;
    const QVariantMap map = ofThisModel ? converter->loadConfig(copy) : QVariantMap();
    if (map.isEmpty()) {
        qWarning().noquote() << "The stored profile is no profile of" << m_manager.m_deviceName << "; nothing is written";
        failDownload();
        return;
    }
    emit converter->writeDeviceData(map, 0);
}

#include "FirmwareTestService.h"

#include "AppConstants.h"
#include "ConfigEngine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSslConfiguration>

const QByteArray FirmwareTestService::FirmwarePath = "/ZorviDriver/Firmware/";

bool FirmwareTestService::start()
{
    if (!m_home.isValid())
        return false;
    // The downloads and package folders go to the temporary folder.
    qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
    if (!NetTestServer::makeCertificate(m_home.path(), &m_cert, &m_key)) {
        qWarning("openssl could not make a certificate");
        return false;
    }
    if (!m_server.startTls(m_cert, m_key) || !m_settleServer.start())
        return false;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates({m_cert});
    QSslConfiguration::setDefaultConfiguration(ssl);
    // The routes of the running test only; every other path is not found.
    NetTestResponse missing;
    missing.status = 404;
    m_server.setHandler(
        [this, missing](const NetTestRequest& request) { return m_routes.value(request.path(), missing); });
    // The firmware service's address as the settings file names it.
    m_services.setValue("FirmwareBaseUrl", firmwareBaseUrl());
    AppConstants::applyServiceOverrides(&m_services);
    return true;
}

void FirmwareTestService::stop()
{
    AppConstants::applyServiceOverrides(nullptr);
}

QString FirmwareTestService::firmwareBaseUrl() const
{
    return m_server.baseUrl() + QString::fromLatin1(FirmwarePath);
}

void FirmwareTestService::reset()
{
    m_routes.clear();
    m_server.requests.clear();
    QDir(appData()).removeRecursively();
}

void FirmwareTestService::serve(const QByteArray& path, const QByteArray& body)
{
    NetTestResponse response;
    response.body = body;
    serve(path, response);
}

void FirmwareTestService::serve(const QByteArray& path, const NetTestResponse& response)
{
    m_routes.insert(FirmwarePath + path, response);
}

QString FirmwareTestService::servePackage(const QByteArray& folder, const QString& name,
                                          const QList<NetTestZipEntry>& entries)
{
    const QString path = m_home.filePath("package-" + name);
    QFile::remove(path);
    if (!writeTestZip(path, entries))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    serve(folder + "/" + name.toUtf8(), bytes);
    return sha256(bytes);
}

void FirmwareTestService::serveManifest(const QByteArray& folder, const QJsonArray& entries)
{
    serve(folder + "/version.json", QJsonDocument(QJsonObject{{"Device", entries}}).toJson());
}

void FirmwareTestService::settle(int requests)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests.size(), requests, TestWait::Ms);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.openConnections(), 0, TestWait::Ms);
    // The answers' ends reach the managers through this thread's event queue,
    // ahead of the round trip's answer.
    QVERIFY(m_settleServer.roundTrip());
}

QByteArray FirmwareTestService::updateLog(const QJsonArray& packages)
{
    return QJsonDocument(QJsonObject{{"Package", packages}}).toJson();
}

QString FirmwareTestService::sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QList<int> FirmwareTestService::percentages(const QSignalSpy& progress)
{
    QList<int> values;
    for (const QList<QVariant>& call : progress)
        values << call.at(0).toInt();
    return values;
}

QString FirmwareTestService::appData(const QString& relative)
{
    return QDir(ConfigEngine::appDataPath()).filePath(relative);
}

#include "DeviceConfigEngine.h"

#include "ConfigEnginePrivate.h"
#include "ConfigPath.h"
#include "Engine.h"
#include "ProfileFileWriter.h"

#include <QCoreApplication>

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {
// The settings folder of the program; the profile folders lie beside config.json.
const QString profileFolder = QStringLiteral("configs");
const QString uploadFolder = QStringLiteral("temp");
const QString writeFailed = QStringLiteral("deviceConfig is not created");

bool namesUsable(const QString& deviceName, const QString& configName)
{
    return ConfigPath::isValidComponent(deviceName) && ConfigPath::isValidComponent(configName);
}
} // namespace

DeviceConfigEngine::DeviceConfigEngine(QObject* parent)
    : ConfigEngine(parent)
    , m_writer(std::make_unique<ProfileFileWriter>(&DeviceConfigEngine::storeProfileFile))
{
}

DeviceConfigEngine::~DeviceConfigEngine()
{
    finishWrites();
}

void DeviceConfigEngine::finishWrites()
{
    writeHeldConfig();
    waitForWrites();
}

void DeviceConfigEngine::waitForWrites()
{
    m_writer->finish();
}

QJsonDocument DeviceConfigEngine::readProfile(const QString& path) const
{
    QJsonDocument document;
    if (m_writer->waiting(path, &document))
        return document;
    return Engine::readJsonFile(path);
}

DeviceConfigEngine* DeviceConfigEngine::instance()
{
    static DeviceConfigEngine engine;
    return &engine;
}

QString DeviceConfigEngine::profileRootPath()
{
    return QDir(appConfigPath()).filePath(profileFolder);
}

QString DeviceConfigEngine::uploadRootPath()
{
    return QDir(appConfigPath()).filePath(uploadFolder);
}

QString DeviceConfigEngine::profileFilePath(const QString& deviceName, const QString& configName)
{
    if (!namesUsable(deviceName, configName))
        return QString();
    return QDir(QDir(profileRootPath()).filePath(deviceName)).filePath(configName + QStringLiteral(".json"));
}

void DeviceConfigEngine::setConfigFile(const QString& deviceName, const QString& configName)
{
    // What was saved into the profile that was current goes into its own file.
    writeHeldConfig();
    if (!namesUsable(deviceName, configName)) {
        qCritical().noquote() << "Profile name refused:" << deviceName << "/" << configName;
        d->currentDeviceConfigPath.clear();
        return;
    }
    d->currentDeviceConfigPath = profileFilePath(deviceName, configName);
    if (!ensureCurrentConfigFile())
        qDebug() << "Create User Config Error.";
}

bool DeviceConfigEngine::ensureCurrentConfigFile()
{
    const QString path = d->currentDeviceConfigPath;
    if (!ConfigPath::isInside(profileRootPath(), path))
        return false;
    // A document on its way to the file makes it; an empty one written now could
    // land after it.
    if (m_writer->waiting(path))
        return true;
    const QFileInfo info(path);
    if (info.isFile())
        return true;
    if (!info.absoluteDir().exists() && !ConfigPath::makePrivatePath(info.absolutePath()))
        return false;
    if (info.exists())
        return true;
    if (!writeFileAtomically(path, QByteArrayLiteral("{}"), writeFailed))
        return false;
    // No stored profile exists, so there is nothing to write back to the device.
    m_pending = false;
    return true;
}

void DeviceConfigEngine::clearCurrentConfig()
{
    writeHeldConfig();
    d->currentDeviceConfigPath.clear();
}

QString DeviceConfigEngine::currentConfigPath() const
{
    return d->currentDeviceConfigPath;
}

QJsonDocument DeviceConfigEngine::readCurrentConfig() const
{
    if (d->currentDeviceConfigPath.isEmpty())
        return QJsonDocument();
    if (m_writeHeld && m_heldPath == d->currentDeviceConfigPath && m_heldOwner)
        return m_heldDocument();
    return readProfile(d->currentDeviceConfigPath);
}

QJsonDocument DeviceConfigEngine::readConfig(const QString& path) const
{
    return readProfile(path);
}

bool DeviceConfigEngine::writeCurrentConfig(const QJsonDocument& document)
{
    finishAtQuit();
    d->deviceConfigDocument = document;
    const QString path = d->currentDeviceConfigPath;
    if (!ConfigPath::isInside(profileRootPath(), path)) {
        qCritical().noquote() << withSystemError(writeFailed, QStringLiteral("no current profile"));
        return false;
    }
    if (writesHeld()) {
        // The whole document: a later save of the same action replaces it.
        if (m_writeHeld && m_heldOwner != this)
            writeHeldConfig();
        m_writeHeld = true;
        m_heldPath = path;
        m_heldOwner = this;
        m_heldDocument = [document] { return document; };
        return true;
    }
    return writeProfileFile(path, document);
}

bool DeviceConfigEngine::writeCurrentConfigFrom(const QObject* owner, const std::function<QJsonDocument()>& document)
{
    finishAtQuit();
    if (!writesHeld() || !owner)
        return writeCurrentConfig(document());
    const QString path = d->currentDeviceConfigPath;
    if (!ConfigPath::isInside(profileRootPath(), path)) {
        qCritical().noquote() << withSystemError(writeFailed, QStringLiteral("no current profile"));
        return false;
    }
    // What another holder saved is its own document: written first.
    if (m_writeHeld && m_heldOwner != owner)
        writeHeldConfig();
    m_writeHeld = true;
    m_heldPath = path;
    m_heldOwner = owner;
    m_heldDocument = document;
    return true;
}

void DeviceConfigEngine::writeHeldChanges()
{
    writeHeldConfig();
}

bool DeviceConfigEngine::writeHeldConfig()
{
    if (!m_writeHeld)
        return true;
    m_writeHeld = false;
    const QString path = m_heldPath;
    const bool ownerThere = !m_heldOwner.isNull();
    const QJsonDocument document = ownerThere ? m_heldDocument() : QJsonDocument();
    m_heldPath.clear();
    m_heldOwner.clear();
    m_heldDocument = nullptr;
    if (!ownerThere) {
        // Its owner writes what it holds before it goes; this is a fault.
        qCritical().noquote() << withSystemError(writeFailed, QStringLiteral("the held profile's owner is gone"));
        return false;
    }
    d->deviceConfigDocument = document;
    return writeProfileFile(path, document);
}

bool DeviceConfigEngine::writeProfileFile(const QString& path, const QJsonDocument& document)
{
    finishAtQuit();
    m_writer->write(path, document);
    return true;
}

void DeviceConfigEngine::finishAtQuit()
{
    // A save just before the program ends is on disk before it ends; connected
    // before the quit comes, behind the writes a hold keeps back for it.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DeviceConfigEngine::finishWrites, Qt::UniqueConnection);
}

bool DeviceConfigEngine::storeProfileFile(const QString& path, const QJsonDocument& document)
{
    // The internet-café factory reset removes the model's folder while the page
    // stays open; the next save must bring the profile back, not vanish.
    const QFileInfo info(path);
    if (!info.absoluteDir().exists() && !ConfigPath::makePrivatePath(info.absolutePath())) {
        qCritical().noquote() << withSystemError(writeFailed, QStringLiteral("cannot create the profile folder"));
        return false;
    }
    // A profile that does not parse may still be the user's only copy of it.
    if (!keepUnreadableFile(path, QStringLiteral("profile file")))
        return false;
    return writeFileAtomically(path, document.toJson(), writeFailed);
}

bool DeviceConfigEngine::writeUploadTempConfig(const QJsonDocument& document, const QString& deviceName,
                                               const QString& configName)
{
    const QString name = configName.isEmpty() ? deviceName : configName;
    if (!namesUsable(deviceName, name)) {
        qCritical().noquote() << "Upload name refused:" << deviceName << "/" << name;
        return false;
    }
    const QString path =
        QDir(QDir(uploadRootPath()).filePath(deviceName)).filePath(name + QStringLiteral("_upload.json"));
    d->uploadConfigPath = path;
    if (!ConfigPath::isInside(uploadRootPath(), path) || !createJsonFile(path)) {
        qDebug() << "Create Device Temp Config Error.";
        return false;
    }
    return writeFileAtomically(path, document.toJson(), writeFailed);
}

bool DeviceConfigEngine::resetCurrentConfig()
{
    // What was saved before the reset lands before it, never after.
    finishWrites();
    const QString path = d->currentDeviceConfigPath;
    if (!ConfigPath::isInside(profileRootPath(), path)) {
        qCritical().noquote() << withSystemError(QStringLiteral("Failed to open deviceConfigFile"),
                                                 QStringLiteral("no current profile"));
        return false;
    }
    if (!keepUnreadableFile(path, QStringLiteral("profile file")))
        return false;
    return writeFileAtomically(path, QByteArrayLiteral("{}"), QStringLiteral("Failed to open deviceConfigFile"));
}

bool DeviceConfigEngine::removeConfigFile(const QString& path)
{
    // Saved before the removal was asked for: written first, as it would have been,
    // so that no write on its way brings the file back after it.
    finishWrites();
    const QString target = path.isEmpty() ? d->currentDeviceConfigPath : path;
    // Only profile files and upload or download copies are ever removed.
    if (!ConfigPath::isInside(profileRootPath(), target) && !ConfigPath::isInside(uploadRootPath(), target)) {
        qCritical().noquote() << withSystemError(QStringLiteral("delete deviceConfig error"),
                                                 QStringLiteral("not a profile file: ") + target);
        return false;
    }
    QFile file(target);
    if (!file.exists()) {
        qCritical().noquote() << withSystemError(QStringLiteral("deviceConfig is not exist"),
                                                 QStringLiteral("No such file"));
        return false;
    }
    if (!file.remove()) {
        qCritical().noquote() << withSystemError(QStringLiteral("delete deviceConfig error"), file.errorString());
        return false;
    }
    return true;
}

bool DeviceConfigEngine::deleteConfig(const QString& deviceName, const QString& configName)
{
    if (deviceName.isEmpty() || configName.isEmpty()) {
        qDebug() << "deleteConfig error";
        return false;
    }
    if (!namesUsable(deviceName, configName)) {
        qCritical().noquote() << "Profile name refused:" << deviceName << "/" << configName;
        return false;
    }
    return removeConfigFile(profileFilePath(deviceName, configName));
}

bool DeviceConfigEngine::removeConfigDir()
{
    finishWrites();
    if (d->currentDeviceConfigPath.isEmpty()) {
        qDebug() << "removeConfigDir: no current profile";
        return false;
    }
    const QString folder = QFileInfo(d->currentDeviceConfigPath).absolutePath();
    qDebug().noquote() << "dirFromPath:" << folder;
    // The folder of one device model, never the profile root or anything else.
    if (!ConfigPath::isInside(profileRootPath(), folder)
        || QFileInfo(folder).dir().absolutePath() != QDir(profileRootPath()).absolutePath()) {
        qCritical().noquote() << "removeConfigDir refused:" << folder;
        return false;
    }
    QDir dir(folder);
    if (!dir.exists())
        return true;
    return dir.removeRecursively();
}

bool DeviceConfigEngine::isPending() const
{
    return m_pending;
}

void DeviceConfigEngine::setPending(const bool& value)
{
    m_pending = value;
}

QFileInfo DeviceConfigEngine::currentConfigFileInfo() const
{
    return QFileInfo(d->currentDeviceConfigPath);
}

QString DeviceConfigEngine::uploadConfigPath() const
{
    return d->uploadConfigPath;
}

bool DeviceConfigEngine::createJsonFile(const QString& path)
{
    return createJsonFileWithMessage(path, writeFailed);
}

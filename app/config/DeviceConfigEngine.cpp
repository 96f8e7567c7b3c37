#include "DeviceConfigEngine.h"

#include "ConfigEnginePrivate.h"
#include "ConfigPath.h"
#include "Engine.h"
#include "ProfileFileWriter.h"

#include <QCoreApplication>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPointer>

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
    forgetCurrent();
    if (!namesUsable(deviceName, configName)) {
        qCritical().noquote() << "Profile name refused:" << deviceName << "/" << configName;
        d->currentDeviceConfigPath.clear();
        return;
    }
    d->currentDeviceConfigPath = profileFilePath(deviceName, configName);
    if (!ensureCurrentConfigFile())
        qDebug() << "Create User Config Error.";
    // A document on its way to the file is what the profile holds.
    QJsonDocument waiting;
    if (!m_currentKnown && m_writer->waiting(d->currentDeviceConfigPath, &waiting) && !waiting.isNull())
        knowCurrent(waiting);
}

void DeviceConfigEngine::knowCurrent(const QJsonDocument& document)
{
    m_currentDocument = document;
    m_currentKnown = true;
    ++m_currentGeneration;
}

void DeviceConfigEngine::forgetCurrent()
{
    m_currentDocument = QJsonDocument();
    m_currentKnown = false;
    ++m_currentGeneration;
}

bool DeviceConfigEngine::startLoadingCurrentConfig()
{
    const QString path = d->currentDeviceConfigPath;
    if (path.isEmpty() || m_currentKnown)
        return false;
    const quint64 generation = m_currentGeneration;
    // Behind the writes given before, so it reads what they leave. The engine
    // outlives the job: it finishes the writer's work before it goes.
    m_writer->perform(QString(), QString(), QJsonDocument(), [this, path, generation] {
        const QJsonDocument document = Engine::readJsonFile(path);
        QMetaObject::invokeMethod(
            this, [this, path, generation, document] { finishLoading(path, generation, document); },
            Qt::QueuedConnection);
    });
    return true;
}

void DeviceConfigEngine::finishLoading(const QString& path, quint64 generation, const QJsonDocument& document)
{
    const bool current = path == d->currentDeviceConfigPath;
    if (current && generation == m_currentGeneration)
        knowCurrent(document);
    // A write given since the read is newer than what was read.
    emit currentConfigLoaded(path, current && m_currentKnown ? m_currentDocument : document);
}

bool DeviceConfigEngine::ensureCurrentConfigFile()
{
    const QString path = d->currentDeviceConfigPath;
    if (!ConfigPath::isInside(profileRootPath(), path))
        return false;
    // A document on its way to the file makes it; an empty one written now could
    // land after it. A file about to be removed comes back empty after it.
    QJsonDocument waiting;
    if (m_writer->waiting(path, &waiting)) {
        if (waiting.isNull()) {
            m_writer->write(path, QJsonDocument(QJsonObject()));
            knowCurrentIfAt(path, QJsonDocument(QJsonObject()));
            m_pending = false;
        }
        return true;
    }
    if (QFileInfo::exists(path))
        return true;
    // Made on the writer's thread, in the order of the file work: behind what was
    // given before, ahead of the saves and the read-in that follow, so none of
    // them is lost to it. Until it is done the file counts as holding "{}".
    finishAtQuit();
    m_writer->perform(path, QString(), QJsonDocument(QJsonObject()), [path] { createJsonFile(path); });
    knowCurrentIfAt(path, QJsonDocument(QJsonObject()));
    // No stored profile exists, so there is nothing to write back to the device.
    m_pending = false;
    return true;
}

void DeviceConfigEngine::clearCurrentConfig()
{
    writeHeldConfig();
    forgetCurrent();
    d->currentDeviceConfigPath.clear();
}

void DeviceConfigEngine::knowCurrentIfAt(const QString& path, const QJsonDocument& document)
{
    if (!path.isEmpty() && path == d->currentDeviceConfigPath)
        knowCurrent(document);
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
    if (m_currentKnown)
        return m_currentDocument;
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
    knowCurrentIfAt(path, document);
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

namespace {

// The upload copy's path for a device and a profile name; empty when refused.
QString uploadCopyPath(const QString& deviceName, const QString& configName)
{
    const QString name = configName.isEmpty() ? deviceName : configName;
    if (!namesUsable(deviceName, name)) {
        qCritical().noquote() << "Upload name refused:" << deviceName << "/" << name;
        return QString();
    }
    const QString root = DeviceConfigEngine::uploadRootPath();
    const QString path = QDir(QDir(root).filePath(deviceName)).filePath(name + QStringLiteral("_upload.json"));
    return ConfigPath::isInside(root, path) ? path : QString();
}

bool storeUploadCopy(const QString& path, const QJsonDocument& document)
{
    if (!DeviceConfigEngine::createJsonFile(path)) {
        qDebug() << "Create Device Temp Config Error.";
        return false;
    }
    return ConfigEngine::writeFileAtomically(path, document.toJson(), writeFailed);
}

} // namespace

bool DeviceConfigEngine::writeUploadTempConfig(const QJsonDocument& document, const QString& deviceName,
                                               const QString& configName)
{
    const QString path = uploadCopyPath(deviceName, configName);
    if (path.isEmpty())
        return false;
    d->uploadConfigPath = path;
    return storeUploadCopy(path, document);
}

void DeviceConfigEngine::saveUploadCopy(const QJsonDocument& document, const QString& deviceName,
                                        const QString& configName, QObject* context, std::function<void(bool)> done)
{
    const QString path = uploadCopyPath(deviceName, configName);
    if (path.isEmpty()) {
        QMetaObject::invokeMethod(context, [done] { done(false); }, Qt::QueuedConnection);
        return;
    }
    // A large keyboard profile takes the window tens of milliseconds to
    // serialise and write; the writer's thread does it. The path is named only
    // once its copy is there, so an upload never sends a copy still being made.
    QPointer<DeviceConfigEngine> engine(this);
    m_writer->perform(QString(), QString(), QJsonDocument(), [engine, context = QPointer<QObject>(context), path, document,
                                                         done] {
        const bool stored = storeUploadCopy(path, document);
        if (!context)
            return;
        QMetaObject::invokeMethod(
            context,
            [engine, path, stored, done] {
                if (stored && engine)
                    engine->d->uploadConfigPath = path;
                done(stored && engine);
            },
            Qt::QueuedConnection);
    });
}

bool DeviceConfigEngine::resetCurrentConfig()
{
    // What was saved before the reset lands before it, never after.
    writeHeldConfig();
    const QString path = d->currentDeviceConfigPath;
    if (!ConfigPath::isInside(profileRootPath(), path)) {
        qCritical().noquote() << withSystemError(QStringLiteral("Failed to open deviceConfigFile"),
                                                 QStringLiteral("no current profile"));
        return false;
    }
    finishAtQuit();
    m_writer->perform(path, QString(), QJsonDocument(QJsonObject()), [path] {
        if (keepUnreadableFile(path, QStringLiteral("profile file")))
            writeFileAtomically(path, QByteArrayLiteral("{}"), QStringLiteral("Failed to open deviceConfigFile"));
    });
    knowCurrentIfAt(path, QJsonDocument(QJsonObject()));
    return true;
}

bool DeviceConfigEngine::removeConfigFile(const QString& path)
{
    // Saved before the removal was asked for: written first, as it would have been,
    // so that no write on its way brings the file back after it.
    writeHeldConfig();
    const QString target = path.isEmpty() ? d->currentDeviceConfigPath : path;
    // Only profile files and upload or download copies are ever removed.
    if (!ConfigPath::isInside(profileRootPath(), target) && !ConfigPath::isInside(uploadRootPath(), target)) {
        qCritical().noquote() << withSystemError(QStringLiteral("delete deviceConfig error"),
                                                 QStringLiteral("not a profile file: ") + target);
        return false;
    }
    // The file as it stands once the work given before is done.
    QJsonDocument waiting;
    const bool exists = m_writer->waiting(target, &waiting) ? !waiting.isNull() : QFileInfo::exists(target);
    if (!exists) {
        qCritical().noquote() << withSystemError(QStringLiteral("deviceConfig is not exist"),
                                                 QStringLiteral("No such file"));
        return false;
    }
    // An upload or download copy is no profile the writer holds: it goes at
    // once, before the read whose copy follows it is even asked for.
    if (!ConfigPath::isInside(profileRootPath(), target)) {
        QFile file(target);
        if (!file.remove()) {
            qCritical().noquote() << withSystemError(QStringLiteral("delete deviceConfig error"), file.errorString());
            return false;
        }
        return true;
    }
    finishAtQuit();
    m_writer->perform(target, QString(), QJsonDocument(), [target] {
        QFile file(target);
        if (file.exists() && !file.remove())
            qCritical().noquote() << withSystemError(QStringLiteral("delete deviceConfig error"), file.errorString());
    });
    knowCurrentIfAt(target, QJsonDocument());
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
    writeHeldConfig();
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
    finishAtQuit();
    // Also a folder not there yet: a write on its way may make it.
    m_writer->perform(QString(), QDir(folder).absolutePath(), QJsonDocument(), [folder] {
        QDir dir(folder);
        if (dir.exists() && !dir.removeRecursively())
            qCritical().noquote() << "removeConfigDir failed:" << folder;
    });
    knowCurrent(QJsonDocument());
    return true;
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

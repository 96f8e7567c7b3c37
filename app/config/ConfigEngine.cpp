#include "ConfigEngine.h"

#include "ConfigEnginePrivate.h"
#include "ConfigPath.h"
#include "Engine.h"
#include "ProfileFileWriter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTranslator>

namespace {
const QString configFileName = QStringLiteral("config.json");
const QString templateFolder = QStringLiteral("default");
const QString configWriteFailed = QStringLiteral("config is not created");
} // namespace

ConfigEngine::ConfigEngine(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<ConfigEnginePrivate>())
    , m_translator(new QTranslator(this))
    , m_writer(std::make_unique<ProfileFileWriter>(
          [this](const QString& path, const QJsonDocument& document) { return storeSettingsFile(path, document); }))
{
}

ConfigEngine::~ConfigEngine()
{
    // A change held back for a burst that never ended, a default taken since the
    // last write, and a write that failed must still reach the file. The writer
    // then does what is waiting before its thread ends.
    m_writer->finish();
    ConfigEngine::writeHeldChanges();
    m_writer.reset();
}

void ConfigEngine::initConfig(const QHash<QString, QString>& paths)
{
    d->appVersion = paths.value(QStringLiteral("AppVersion"));
    d->appVersionType = paths.value(QStringLiteral("AppVersionType"));
    d->appVer2ConfigPath = paths.value(QStringLiteral("AppVer2ConfigPath"));
    d->appVer3ConfigPath = paths.value(QStringLiteral("AppVer3ConfigPath"));
    d->appLanguagePath = paths.value(QStringLiteral("AppLanguagePath"));
    d->appExtendPath = paths.value(QStringLiteral("AppExtendPath"));
    d->appUpdateFilePath = paths.value(QStringLiteral("AppUpdateFilePath"));
    d->appOutsideFilePath = paths.value(QStringLiteral("AppOutsideFilePath"));
    d->zorviDriverVersionsFilePath = paths.value(QStringLiteral("ZorviDriverVersionsFilePath"));
    d->zorviDriverVersionsUrlFilePath = paths.value(QStringLiteral("ZorviDriverVersionsURLFilePath"));
    d->firmwareVersionsFilePath = paths.value(QStringLiteral("FirmwareVersionsFilePath"));
    d->firmwareVersionsUrlFilePath = paths.value(QStringLiteral("FirmwareVersionsURLFilePath"));

    // The folder name is one component below the configuration location; anything
    // else would put the settings file somewhere the program does not own.
    m_settingsRoot = appConfigPath();
    if (ConfigPath::isValidComponent(d->appVer3ConfigPath)) {
        d->configFilePath = QDir(QDir(appConfigPath()).filePath(d->appVer3ConfigPath)).filePath(configFileName);
    } else {
        qCritical().noquote() << "Settings folder name refused:" << d->appVer3ConfigPath;
        d->configFilePath.clear();
    }
    d->defaultConfigFilePath = QDir(QDir(appDirPath()).filePath(templateFolder)).filePath(configFileName);

    // The one read of the settings file: from here on reads are served from
    // memory. A missing file is made as "{}" (with its folder) on the writer's
    // thread, ahead of every write; reads see it empty at once.
    const QFileInfo file(d->configFilePath);
    const bool make = !file.exists() && ConfigPath::isInside(m_settingsRoot, d->configFilePath);
    if (file.isFile())
        m_fileDocument = Engine::readJsonFile(d->configFilePath);
    else if (make)
        m_fileDocument = QJsonDocument(QJsonObject());
    else if (!file.exists())
        qDebug() << "Create User Config Error.";
    // Without a JSON object the file may still be the user's only copy of the
    // settings: copied aside before it is first rewritten.
    m_keepUnreadableFile = !m_fileDocument.isObject();
    if (make) {
        const QString path = d->configFilePath;
        m_writer->perform(path, QString(), QJsonDocument(QJsonObject()), [path] {
            if (!createJsonFileWithMessage(path, configWriteFailed))
                qDebug() << "Create User Config Error.";
        });
    }
}

QJsonValue ConfigEngine::getValue(const QString& key, bool fromDefault)
{
    const QJsonDocument document = currentDocument();
    if (document.isObject()) {
        const QJsonValue value = document.object().value(key);
        if (!value.isUndefined() || !fromDefault)
            return value;
    } else if (!fromDefault) {
        return QJsonValue(QString());
    }

    // The template ships with the program and is never written: one read serves the run.
    if (!m_templateRead) {
        m_templateDocument = Engine::readJsonFile(d->defaultConfigFilePath);
        m_templateRead = true;
    }
    const QJsonDocument& defaults = m_templateDocument;
    if (!defaults.isObject())
        return QJsonValue(QString());
    // The default keeps its type also when the settings file was unreadable: a
    // boolean or number default must not turn into an empty text.
    const QJsonValue value = defaults.object().value(key);
    setValue(key, value);
    return value;
}

void ConfigEngine::setValue(const QString& key, const QJsonValue& value)
{
    changeValue(key, value, true);
}

void ConfigEngine::storeDefault(const QString& key, const QJsonValue& value)
{
    changeValue(key, value, false);
}

void ConfigEngine::changeValue(const QString& key, const QJsonValue& value, bool writeNow)
{
    QJsonDocument document = currentDocument();
    QJsonObject object = document.isObject() ? document.object() : QJsonObject();
    // The same value again (a missing key removed again, too) changes nothing on
    // disk; only a change that an earlier write failed to store is tried again.
    if (document.isObject() && object.value(key) == value && !fileMissesChange()) {
        emit configChanged(key);
        return;
    }
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    document.setObject(object);
    if (writeNow) {
        saveDocument(document);
    } else {
        d->configDocument = document;
        if (!m_unsaved)
            m_onlyDefaultsUnsaved = true;
        m_unsaved = true;
        writeAtQuit();
    }
    emit configChanged(key);
}

void ConfigEngine::holdWrites()
{
    if (m_holds++ == 0)
        writeAtQuit();
}

void ConfigEngine::writeAtQuit()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ConfigEngine::finishFileWrites, Qt::UniqueConnection);
}

void ConfigEngine::finishFileWrites()
{
    // Whether the last write landed is known once it is done.
    m_writer->finish();
    writeHeldChanges();
    m_writer->finish();
}

bool ConfigEngine::fileMissesChange() const
{
    return (m_unsaved && !m_onlyDefaultsUnsaved) || m_storeFailed.load();
}

bool ConfigEngine::writingFile() const
{
    return m_writer->waiting(d->configFilePath);
}

ProfileFileWriter* ConfigEngine::fileWriter() const
{
    return m_writer.get();
}

void ConfigEngine::releaseWrites()
{
    if (m_holds == 0)
        return;
    if (--m_holds == 0)
        writeHeldChanges();
}

void ConfigEngine::writeHeldChanges()
{
    if (m_unsaved || m_storeFailed.load())
        writeSettingsFile();
}

QTranslator* ConfigEngine::translator() const
{
    return m_translator;
}

QString ConfigEngine::configDirPath() const
{
    return QFileInfo(d->configFilePath).absolutePath();
}

QFileInfo ConfigEngine::configFileInfo() const
{
    return QFileInfo(d->configFilePath);
}

QFileInfo ConfigEngine::defaultConfigFileInfo() const
{
    return QFileInfo(d->defaultConfigFilePath);
}

QString ConfigEngine::appDirPath()
{
    return QCoreApplication::applicationDirPath();
}

QString ConfigEngine::appConfigPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString ConfigEngine::appDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

bool ConfigEngine::createFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        ConfigPath::makePrivatePath(info.absolutePath());
    if (info.exists())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    ConfigPath::makePrivate(path);
    file.flush();
    file.close();
    return true;
}

bool ConfigEngine::createJsonFile(const QString& path)
{
    return createJsonFileWithMessage(path, configWriteFailed);
}

bool ConfigEngine::writeFileAtomically(const QString& path, const QByteArray& bytes,
                                       const QString& failureMessage)
{
    // The new content goes to a temporary file beside the target, which replaces
    // the target only once it is complete: a crash mid-write leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // Critical on purpose: bindings that cannot be saved are lost at the
        // next start, a failure the log must show by default.
        qCritical().noquote() << withSystemError(failureMessage, file.errorString());
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The flush is checked on its own: when the disk fills up part-way, the
    // system takes the first bytes and refuses the rest, and commit() alone
    // would still put the cut-off file in place of the whole one.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        qCritical().noquote() << withSystemError(failureMessage, file.errorString());
        return false;
    }
    return true;
}

bool ConfigEngine::createJsonFileWithMessage(const QString& path, const QString& failureMessage)
{
    const QFileInfo info(path);
    if (info.isFile())
        return true;
    if (!info.absoluteDir().exists() && !ConfigPath::makePrivatePath(info.absolutePath()))
        return false;
    if (info.exists())
        return true;
    return writeFileAtomically(path, QByteArrayLiteral("{}"), failureMessage);
}

QString ConfigEngine::withSystemError(const QString& message, const QString& errorText)
{
    return message + QStringLiteral(" (") + errorText + QStringLiteral(")");
}

void ConfigEngine::saveDocument(const QJsonDocument& document)
{
    d->configDocument = document;
    m_unsaved = true;
    m_onlyDefaultsUnsaved = false;
    if (m_holds == 0)
        writeSettingsFile();
}

void ConfigEngine::writeSettingsFile()
{
    // Serialised and stored on the writer's thread; a later change given before
    // it gets there replaces it. Whether it landed is known there (m_storeFailed).
    m_writer->write(d->configFilePath, d->configDocument);
    m_unsaved = false;
    m_onlyDefaultsUnsaved = false;
    writeAtQuit();
}

bool ConfigEngine::storeSettingsFile(const QString& path, const QJsonDocument& document)
{
    if (m_keepFileUntouched)
        return true;
    if (!ConfigPath::isInside(m_settingsRoot, path)) {
        qCritical().noquote() << withSystemError(configWriteFailed, QStringLiteral("no settings file path"));
        m_storeFailed = true;
        return false;
    }
    if (m_keepUnreadableFile) {
        m_keepUnreadableFile = false;
        if (!keepUnreadableFile(path, QStringLiteral("settings file"))) {
            // Without a copy, rewriting would destroy the only version of the
            // user's settings; keep the values in memory for this run instead.
            m_keepFileUntouched = true;
            qCritical().noquote() << "The settings file is unreadable and could not be copied aside;"
                                     " settings are kept in memory only:" << path;
            m_storeFailed = false;
            return true;
        }
    }
    // The folder may have been removed while the program ran; recreate it rather
    // than lose the setting.
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        ConfigPath::makePrivatePath(info.absolutePath());
    const bool written = writeFileAtomically(path, document.toJson(), configWriteFailed);
    m_storeFailed = !written;
    return written;
}

bool ConfigEngine::keepUnreadableFile(const QString& path, const QString& what, ReadableDocument readable)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << withSystemError(QStringLiteral("Unreadable %1 cannot be copied").arg(what),
                                                 file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.trimmed().isEmpty())
        return true;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (readable ? readable(document) : document.isObject())
        return true;

    QString backupPath = path + QStringLiteral(".bak");
    for (int n = 1; QFileInfo::exists(backupPath); ++n)
        backupPath = path + QStringLiteral(".bak.") + QString::number(n);
    if (!writeFileAtomically(backupPath, bytes, QStringLiteral("Unreadable %1 cannot be copied").arg(what)))
        return false;
    qInfo().noquote() << "Unreadable" << what << "kept as" << backupPath;
    return true;
}

QJsonDocument ConfigEngine::currentDocument() const
{
    if (!d->configDocument.isNull())
        return d->configDocument;
    return m_fileDocument;
}

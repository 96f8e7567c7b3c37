#include "KbConfigManager.h"

#include "ConfigPath.h"
#include "DeviceConfigEngine.h"
#include "KeyboardProfile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

const QString downloadSuffix = QStringLiteral("_download.json");

bool isMapValue(const QVariant& value)
{
    const int type = value.userType();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantHash;
}

bool isListValue(const QVariant& value)
{
    const int type = value.userType();
    return type != QMetaType::QString && type != QMetaType::QByteArray && value.canConvert<QVariantList>();
}

// The candidate of a lookup: the member under key of the map that path leads to
// (the map itself for an empty key); false when a step of the path is no map.
bool nestedCandidate(const QVariantMap& root, const QStringList& path, const QString& key, QVariant* candidate)
{
    QVariantMap current = root;
    for (const QString& name : path) {
        const QVariant step = current.value(name);
        if (!isMapValue(step))
            return false;
        current = step.toMap();
    }
    *candidate = key.isEmpty() ? QVariant(current) : current.value(key);
    return true;
}

bool usable(const QVariant& value)
{
    return value.isValid() && !value.isNull();
}

} // namespace

QVariantMap getNestedValue(const QVariantMap& root, const QStringList& path, const QString& key,
                           const QVariantMap& defaultValue)
{
    QVariant candidate;
    if (!nestedCandidate(root, path, key, &candidate) || !usable(candidate) || !isMapValue(candidate))
        return defaultValue;
    const QVariantMap map = candidate.toMap();
    return map.isEmpty() ? defaultValue : map;
}

QVariantList getNestedValue(const QVariantMap& root, const QStringList& path, const QString& key,
                            const QVariantList& defaultValue)
{
    QVariant candidate;
    if (!nestedCandidate(root, path, key, &candidate) || !usable(candidate) || !isListValue(candidate))
        return defaultValue;
    const QVariantList list = candidate.toList();
    return list.isEmpty() ? defaultValue : list;
}

QString getNestedValue(const QVariantMap& root, const QStringList& path, const QString& key,
                       const QString& defaultValue)
{
    QVariant candidate;
    if (!nestedCandidate(root, path, key, &candidate) || !usable(candidate) || isMapValue(candidate)
        || isListValue(candidate) || !candidate.canConvert<QString>())
        return defaultValue;
    const QString text = candidate.toString();
    return text.trimmed().isEmpty() ? defaultValue : text;
}

int getNestedValue(const QVariantMap& root, const QStringList& path, const QString& key, int defaultValue)
{
    QVariant candidate;
    if (!nestedCandidate(root, path, key, &candidate) || !usable(candidate) || isMapValue(candidate)
        || isListValue(candidate) || !candidate.canConvert<int>())
        return defaultValue;
    bool ok = false;
    const int value = candidate.toInt(&ok);
    return ok ? value : 0;
}

bool isJsonValueUndefined(const QJsonObject& object, const QString& key)
{
    return object.value(key).isUndefined();
}

KbConfigManager::KbConfigManager(const QString& deviceName, int chipType, QObject* parent)
    : ConfigManager(deviceName, chipType, parent)
{
}

KbConfigManager::~KbConfigManager()
{
    // Saves that waited for the profile to load go into it before it goes.
    finishLoadingNow();
    // A save held by an open batch is written while this profile is still here.
    if (DeviceConfigEngine::instance()->hasHeldWrite())
        DeviceConfigEngine::instance()->writeHeldConfig();
}

void KbConfigManager::saveConfig(const QString& key, const QVariantMap& data)
{
    if (key.isEmpty() || data.isEmpty())
        return;
    // A later save of the same user action: this profile is current and held.
    if (!m_heldSaves.isEmpty() && DeviceConfigEngine::instance()->holdsWriteOf(this)) {
        m_heldSaves.append({key, data});
        return;
    }
    if (deferUntilNamed(key, data))
        return;
    // Until the device's onboard profile was selected the current profile file,
    // if any, is another device's; stamping this keyboard's group into it would
    // corrupt that profile.
    if (!hasChosenProfile()) {
        qDebug().noquote() << "Setting not saved, no profile of" << deviceName << "was selected yet:" << key;
        return;
    }
    if (!prepareSave()) {
        qDebug().noquote() << "Setting not saved, no profile of" << deviceName << "is current:" << key;
        return;
    }
    // Patched into an empty profile it would replace what the file holds.
    if (deferWhileLoading(key, data))
        return;
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    if (!engine->writesHeld()) {
        patchProfileGroup(key, data, profileObject);
        engine->writeCurrentConfig(QJsonDocument(profileObject));
        return;
    }
    // Inside a batch (one user action) the saves wait and go into the profile
    // together when it is written at the batch's end, or read before.
    m_heldSaves.append({key, data});
    engine->writeCurrentConfigFrom(this, [this] {
        patchHeldSaves();
        return QJsonDocument(profileObject);
    });
}

void KbConfigManager::patchHeldSaves()
{
    if (m_heldSaves.isEmpty())
        return;
    KeyboardProfile::patchGroups(m_heldSaves, profileObject, deviceName, chipType);
    m_heldSaves.clear();
}

void KbConfigManager::patchProfileGroup(const QString& key, const QVariantMap& data, QJsonObject& profile)
{
    KeyboardProfile::patchGroup(key, data, profile, deviceName, chipType);
}

QVariantMap KbConfigManager::loadCurrentConfig(const QString& key)
{
    const QJsonDocument document = readOwnProfile();
    if (!document.isObject())
        return QVariantMap();
    QVariantMap result;
    readProfileGroup(key, result, document.object());
    return result;
}

bool KbConfigManager::isDownloadedProfile(const QString& path) const
{
    if (!ConfigPath::isValidComponent(deviceName) || !path.endsWith(downloadSuffix))
        return false;
    const QString folder = QDir(DeviceConfigEngine::uploadRootPath()).filePath(deviceName);
    if (!ConfigPath::isInside(folder, path))
        return false;
    // A link inside the folder may point elsewhere; the file it names must still
    // be a downloaded profile of this device.
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !target.isEmpty() && !canonicalFolder.isEmpty()
        && QFileInfo(target).absolutePath() == canonicalFolder && target.endsWith(downloadSuffix);
}

QVariantMap KbConfigManager::loadConfig(const QString& path)
{
    QJsonDocument document;
    if (path.isEmpty()) {
        document = readOwnProfile();
    } else if (isDownloadedProfile(path)) {
        document = DeviceConfigEngine::instance()->readConfig(path);
    } else {
        qDebug().noquote() << "Profile not read, not a downloaded profile of" << deviceName << ":" << path;
        return QVariantMap();
    }
    if (!document.isObject())
        return QVariantMap();
    return profileToDeviceData(document.object());
}

QVariantMap KbConfigManager::profileToDeviceData(const QJsonObject& profile)
{
    return KeyboardProfile::toDeviceData(profile);
}

void KbConfigManager::readProfileGroup(const QString& key, QVariantMap& result, const QJsonObject& profile)
{
    KeyboardProfile::readGroup(key, result, profile);
}

void KbConfigManager::onDeviceData(const QVariantMap& data, const QString& fileName)
{
    const QJsonObject profile = KeyboardProfile::fromFullRead(data);
    saveUploadCopy(QJsonDocument(profile), fileName);
}

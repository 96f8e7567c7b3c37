/*
 * Lists the sound-effect names of one profile category in a model exposed to QML, beside a picture
 * folder and the chosen index. loadInfo() gives all three their starting values. List and index
 * are set apart: setCurrentIndex() loads nothing, so a change of category also needs
 * loadSoundEffectConfig().
 */
#include "HpSoundEffectsManager.h"

#include "BaseDevice.h"
#include "DeviceProfile.h"
#include "HpAudioManager.h"
#include "PageManagerTable.h"
#include "SoundEffectModel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

HpSoundEffectsManager::HpSoundEffectsManager(BaseDevice* device, const QString& deviceName, QObject* parent)
    : QObject(parent)
    , m_device(device)
    , m_deviceName(deviceName)
    , m_soundEffectModel(new SoundEffectModel(this))
{
}

PageManagerRow HpSoundEffectsManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("sound_effects_manager");
    row.deviceTypes = {3};
    // HpSurroundManager accepts the names for which this same test is true, so no headset name
    // suits both pages.
    row.acceptsModel = [](const QString& deviceName) { return !HpAudioManager::isEffectsHeadset(deviceName); };
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new HpSoundEffectsManager(context.device, context.name);
    };
    row.childOfDeviceManager = true;
    return row;
}

void HpSoundEffectsManager::loadInfo()
{
    loadSoundEffectConfig(0);
    setCurrentIndex(0);
    setUrl(QCoreApplication::applicationDirPath() + QStringLiteral("/daytime_sound_effects/"));
}

void HpSoundEffectsManager::loadSoundEffectConfig(int index)
{
    // Emptied first, so a profile that cannot be loaded or an index out of range leaves an empty
    // list, not the former names.
    m_soundEffectModel->clear();
    QJsonObject profile;
    if (!DeviceProfile::load(m_deviceName, &profile)) {
        qDebug().noquote() << "HpSoundEffectsManager::loadSoundEffectConfig(): Failed.";
        return;
    }
    const QJsonObject categories = profile.value(QStringLiteral("SoundEffects")).toObject();
    // The keys in ascending order: "Default" is 0, "ESports" 1.
    const QStringList keys = categories.keys();
    if (index < 0 || index >= keys.size())
        return;
    int id = 0;
    for (const QJsonValue& value : categories.value(keys.at(index)).toArray()) {
        if (!value.isObject())
            continue;
        // Ids count only the entries kept: an object, a number and an object give ids 0 and 1.
        m_soundEffectModel->append(id++, value.toObject().value(QStringLiteral("name")).toString());
    }
}

void HpSoundEffectsManager::setUrl(const QString& value)
{
    if (m_url == value)
        return;
    m_url = value;
    emit urlChanged();
}

void HpSoundEffectsManager::setCurrentIndex(int value)
{
    if (m_currentIndex == value)
        return;
    m_currentIndex = value;
    emit currentIndexChanged();
}

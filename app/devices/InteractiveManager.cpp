#include "InteractiveManager.h"

#include "Edition.h"
#include "StationConfigStore.h"

#include <QMap>

namespace {

struct MenuEntry
{
    int id;
    const char* name;
    const char* img;
};

constexpr MenuEntry MenuTable[] = {
    {InteractiveManager::KbLighting, "Lighting", "lighting"},
    {InteractiveManager::KbPerformance, "Performance", "performance"},
    {InteractiveManager::KbRemap, "Remap", "remap"},
    {InteractiveManager::KbScreen, "Screen", "screen"},
    {InteractiveManager::KbSettings, "Keyboard settings", "setting"},
    {InteractiveManager::KbTravel, "Travel", "travel"},
    {InteractiveManager::MsDpi, "DPI", "dpi"},
    {InteractiveManager::MsRemap, "Remap", "mouseRemap"},
    {InteractiveManager::MsPerformance, "Performance", "mousePerformance"},
    {InteractiveManager::MsParameter, "Parameter", "remap"},
    {InteractiveManager::MsSettings, "Mouse settings", "setting"},
    {InteractiveManager::StScreenDevices, "Screen devices", "screenDevice"},
    {InteractiveManager::StPlayShow, "Screen playShow", "playShow"},
    {InteractiveManager::StLights, "Screen Lights", "lighting"},
    {InteractiveManager::StSettings, "Station setting", "setting"},
    {InteractiveManager::HpAudio, "Audio", "audio"},
    {InteractiveManager::HpSurround, "Surround", "surround"},
    {InteractiveManager::HpMicrophone, "Microphone", "microphone"},
    {InteractiveManager::HpSettings, "Headphone settings", "setting"},
    {InteractiveManager::HpSoundEffects, "Sound effects", "setting"},
    {InteractiveManager::MsCrossDevice, "Cross-device", "mouseCrossScreen"},
};

// Remap tab codes and their names.
enum RemapTab { Common, Dks, Mt, Tgl, Rs, Socd, Macro, Profile, Combination };
const char* const RemapTabNames[] = {"Common", "DKS", "MT", "TGL", "RS", "SOCD", "Macro", "Profile", "Combination"};

enum LightZone { UnderShaft, SideLights, RgbIndicator };
const char* const LightZoneNames[] = {"UnderShaft", "SideLights", "RgbIndicator"};

// Mice whose firmware has no performance page.
const QStringList NoPerformanceMice = {"KX9PRO", "KX9PRO MINI", "KX9AIR LITE", "Y300PRO", "RQM612",
                                       "RQM622", "RQM652", "RQM662", "RQM670", "RQM672"};
// Keyboards with analog switches and the full set of remap tabs.
const QStringList AnalogKeyboards = {"H83", "H67", "N67", "P67", "Z80", "RQK900-98RT", "RQK900-83RT",
                                     "RQK900-75RT"};

bool isWirelessAiMouse(const QString& name, const QString& connectType)
{
    return name == QLatin1String("LW760AI") && connectType == QLatin1String("wireless");
}

QVector<int> keyboardMenu(int chipType)
{
    QVector<int> ids{InteractiveManager::KbLighting, InteractiveManager::KbRemap};
    if (chipType == 0 || chipType == 8) {
        if (!Edition::isCybercafe())
            ids << InteractiveManager::KbPerformance;
        ids << InteractiveManager::KbTravel;
    }
    ids << InteractiveManager::KbSettings;
    return ids;
}

QVector<int> mouseMenu(const QString& name, int chipType, const QString& connectType)
{
    QVector<int> ids{InteractiveManager::MsDpi, InteractiveManager::MsRemap};
    const bool ble = connectType == QLatin1String("ble");
    const bool chipWithoutPerformance = chipType == 0 || chipType == 7 || chipType == 10 || chipType == 13;
    if (!ble && !chipWithoutPerformance && !NoPerformanceMice.contains(name))
        ids << InteractiveManager::MsPerformance;
    if (!ble && !isWirelessAiMouse(name, connectType))
        ids << InteractiveManager::MsParameter;
    if (name.contains(QLatin1String("LW")) && !name.contains(QLatin1String("AI"))
        && connectType == QLatin1String("wireless"))
        ids << InteractiveManager::MsCrossDevice;
    ids << InteractiveManager::MsSettings;
    return ids;
}

QVector<int> headsetMenu(const QString& name)
{
    if (name == QLatin1String("TZ6"))
        return {InteractiveManager::HpAudio, InteractiveManager::HpSurround, InteractiveManager::HpMicrophone,
                InteractiveManager::StLights, InteractiveManager::HpSettings};
    if (name == QLatin1String("TZ4"))
        return {InteractiveManager::HpAudio, InteractiveManager::HpSurround, InteractiveManager::HpMicrophone,
                InteractiveManager::HpSettings};
    return {InteractiveManager::HpSoundEffects, InteractiveManager::StLights, InteractiveManager::HpSettings};
}

QVector<int> screenStationMenu(const QString& name, const QVariantMap& config, int permission)
{
    if (name == QLatin1String("NQR6"))
        return {InteractiveManager::StSettings};
    QVector<int> ids;
    const bool allowed = !Edition::isCybercafe() || permission == 1 || permission == 2;
    if (StationConfigStore::hasScreen(config) && allowed)
        ids << InteractiveManager::StScreenDevices << InteractiveManager::StPlayShow;
    ids << InteractiveManager::StLights << InteractiveManager::StSettings;
    return ids;
}

QStringList remapNames(const QVector<int>& codes)
{
    QStringList names;
    for (int code : codes)
        names << QString::fromLatin1(RemapTabNames[code]);
    return names;
}

QStringList zoneNames(const QVector<int>& codes)
{
    QStringList names;
    for (int code : codes)
        names << QString::fromLatin1(LightZoneNames[code]);
    return names;
}

} // namespace

InteractiveManager::InteractiveManager(QObject* parent)
    : QObject(parent)
{
}

QVector<int> InteractiveManager::getMenuIdList(int deviceType, const QString& deviceName, int chipType,
                                               const QString& connectType, const QVariantMap& stationConfig,
                                               int permission)
{
    switch (deviceType) {
    case 0:
        return keyboardMenu(chipType);
    case 1:
        return mouseMenu(deviceName, chipType, connectType);
    case 3:
        return headsetMenu(deviceName);
    case 4:
        return {StLights, StSettings};
    case 5:
    case 6:
        return screenStationMenu(deviceName, stationConfig, permission);
    default:
        return {};
    }
}

QVariantList InteractiveManager::getMenuList(int deviceType, const QString& deviceName, int chipType,
                                             const QString& connectType, const QVariantMap& stationConfig,
                                             int permission)
{
    QVariantList list;
    for (int id : getMenuIdList(deviceType, deviceName, chipType, connectType, stationConfig, permission)) {
        for (const MenuEntry& entry : MenuTable) {
            if (entry.id != id)
                continue;
            QVariantMap item;
            item.insert(QStringLiteral("id_num"), entry.id);
            item.insert(QStringLiteral("name"), QString::fromLatin1(entry.name));
            item.insert(QStringLiteral("img"), QString::fromLatin1(entry.img));
            list << item;
            break;
        }
    }
    return list;
}

QStringList InteractiveManager::getKeyTabList(const QString& deviceName)
{
    QStringList tabs{QStringLiteral("Basic"), QStringLiteral("Extended"), QStringLiteral("Keyboard")};
    if (deviceName.contains(QLatin1String("AI")) || deviceName == QLatin1String("W360 Smart")
        || deviceName == QLatin1String("W30 Smart"))
        tabs << QStringLiteral("AI shortcut key");
    return tabs;
}

QStringList InteractiveManager::getRemapTabList(int deviceType, const QString& deviceName,
                                                const QString& connectType, int chipType, int systemMode)
{
    if (deviceType == 0) {
        if (AnalogKeyboards.contains(deviceName)) {
            QVector<int> codes{Common, Profile, Dks, Mt, Tgl, Rs, Socd, Macro};
            // The dynamic keystroke tab exists only in the Windows layer.
            if (systemMode != 0)
                codes.removeAll(Dks);
            return remapNames(codes);
        }
        if (deviceName.contains(QLatin1String("Y700diy")) || deviceName == QLatin1String("H83 Air"))
            return remapNames({Common, Profile, Macro});
        return {};
    }
    if (deviceType == 1) {
        QVector<int> codes{Common, Combination};
        if (connectType != QLatin1String("ble") && chipType != 13 && !isWirelessAiMouse(deviceName, connectType))
            codes << Macro;
        return remapNames(codes);
    }
    return {};
}

QStringList InteractiveManager::getLightZoneList(int deviceType, const QString& deviceName)
{
    if (deviceType != 0)
        return {};
    static const QStringList underShaftOnly = {"H83", "H67", "N67", "P67", "RQK900-98RT", "RQK900-83RT", "S67"};
    static const QStringList withSideLights = {"H83 Air", "Z80", "RQK900-75RT"};
    if (underShaftOnly.contains(deviceName))
        return zoneNames({UnderShaft});
    if (deviceName.contains(QLatin1String("Y700diy")))
        return zoneNames({UnderShaft, SideLights, RgbIndicator});
    if (withSideLights.contains(deviceName))
        return zoneNames({UnderShaft, SideLights});
    return {};
}

bool InteractiveManager::hasGameNordic52Receiver(const QString& deviceName)
{
    return deviceName == QLatin1String("KX9PRO") || deviceName == QLatin1String("KX9PRO MINI")
        || deviceName == QLatin1String("KX9AIR LITE") || deviceName == QLatin1String("Y300PRO");
}

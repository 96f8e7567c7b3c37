#include "Mouse.h"

// The settings address table over the named address fields of Mouse (the chip
// classes compute it per configuration from a table of offsets and the tests
// read it back entry by entry), and the model name the chip classes test.

namespace {

// Entries 1 to 12 are the key entries after the first one.
constexpr int FirstKeyEntry = 0;
constexpr int LastKeyEntry = Mouse::KeyEntryCount - 1;

} // namespace

QString Mouse::modelName() const
{
    return m_deviceInfo.value(QStringLiteral("DeviceName")).toString();
}

quint32 Mouse::settingsAddress(int entry) const
{
    const quint32* field = const_cast<Mouse*>(this)->settingsAddressField(entry);
    return field ? *field : 0;
}

void Mouse::setSettingsAddress(int entry, quint32 address)
{
    if (quint32* field = settingsAddressField(entry)) {
        *field = address;
        if (entry == FirstKeyEntry)
            m_keyTableAddress = address;
    }
}

quint32* Mouse::settingsAddressField(int entry)
{
    if (entry >= FirstKeyEntry && entry <= LastKeyEntry)
        return &m_keyAddress[entry];
    switch (entry) {
    case 13: return &m_returnRateAddress;
    case 14: return &m_silentHeightAddress;
    case 15: return &m_motionSyncAddress;
    case 16: return &m_dpiListAddress;
    case 17: return &m_curDpiAddress;
    case 18: return &m_dpiListYAddress;
    case 19: return &m_btnPressDelayAddress;
    case 20: return &m_btnLiftDelayAddress;
    case 21: return &m_sleepTimeAddress;
    case 22: return &m_correctionAddress;
    case 23: return &m_sensorAngleAddress;
    case 24: return &m_glassOverAddress;
    case 25: return &m_spareSettingAddress25;
    case 26: return &m_lightModelAddress;
    case 27: return &m_lightColorAddress;
    case 28: return &m_spareSettingAddress28;
    case 29: return &m_sensorModeMappingAddress;
    case 30: return &m_lowPowerSwitchAddress;
    case 31: return &m_sensorModeAddress;
    case 32: return &m_leftKeyRTSwitchAddress;
    case 33: return &m_leftKeyTriggerAddress;
    case 34: return &m_rightKeyRTSwitchAddress;
    case 35: return &m_rightKeyTriggerAddress;
    case 36: return &m_leftKeyMotorAddress;
    case 37: return &m_rightKeyMotorAddress;
    default: return nullptr;
    }
}

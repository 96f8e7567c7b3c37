#pragma once

#include "BaseDevice.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

// Keyboards; also every model no other class is chosen for.
//
// Almost every keyboard operation is a read or a write of the keyboard's settings
// memory: [count][32-bit little-endian address][data] in m_dataBuf, the reply's
// memory bytes from byte 4 on. Onboard configuration n (1 to 4) owns five 4 KiB
// areas from 0x10002000 + 0x5000 * (n - 1): its settings (lock, WASD, rate and
// settings words, the global rapid-trigger block, the 132 per-key trigger records,
// the roller records), then the key tables of layers 0 to 3. The device core moves
// those addresses with the configuration (getCurConfigAdd); a configuration-relative
// operation reads the current configuration first when none has been read yet, so
// it never writes at a bare offset into the device's global settings.
//
// Each operation holds the exchange lock from its first exchange to its last.
// The source files: KeyBoard.cpp (members, memory helpers, state reads and the
// configuration switch), KeyBoardSettings.cpp (device settings, support flags and
// firmware version), KeyBoardKeys.cpp (key records), KeyBoardTrigger.cpp (rapid
// trigger and key travel).
class ZORVIDEVICE_EXPORT KeyBoard : public BaseDevice
{
    Q_OBJECT
public:
    static constexpr int KeyLayers = 4;
    static constexpr int TriggerKeys = 132;
    static constexpr int KeyRecordSize = 16;
    // Records of one 4 KiB key-layer table.
    static constexpr int KeyTableRecords = 0x1000 / KeyRecordSize;
    static constexpr int MaxKeyCodes = 13;
    static constexpr int TriggerRecordSize = 8;
    static constexpr int GlobalRTConfigs = 3;
    static constexpr int LightPositions = 132;
    static constexpr quint32 WasdShakeFirstBlock = 0x100003CC;
    static constexpr quint32 WasdShakeSecondBlock = 0x1001E3CC;
    // The word the firmware takes as "evaluation mode on"; 0xFFFFFFFF is off.
    static constexpr quint32 EvaluationOnWord = 0x4C564531;

    KeyBoard(QString deviceName, QString connectType, QObject* parent = nullptr);

    // Device settings.
    void initDeviceData() override;
    bool setSleepTime(int minutes) override;
    ResultMap getSleepTime() override;
    bool setPerformanceMode(int mode) override;
    ResultMap getPerformanceMode() override;
    bool setAutoSupernucleus(int on) override;
    bool setAutoTopSpeed(int on) override;
    bool setEvaluationMode(int on) override;
    ResultMap getEvaluationMode() override;
    bool setDevicePerformanceMode(int mode) override;
    ResultMap getDevicePerformanceMode() override;
    bool setWaveFilter(int level) override;
    ResultMap getWaveFilter() override;
    bool setWASDSwitch(int on) override;
    ResultMap getWASDSwitch() override;
    bool setFullKeyLock(int on) override;
    ResultMap getFullKeyLock() override;
    bool setWinLock(int on) override;
    ResultMap getWinLock() override;
    bool setReturnRate(int, int rateIndex) override;
    ResultMap getReturnRate() override;
    bool resDefaultSet() override;
    ResultMap getWASDShake() override;
    bool changeWASDShake() override;
    bool setWASDShake(int state) override;

    // Support flags and firmware version.
    ResultMap getFWVersion() override;
    ResultMap getSupportParameterInfo() override;

    // Configuration switch and lights.
    bool setCurConfig(int index) override;
    // The device core's address rules; the keyboard notes which configuration
    // the addresses now belong to.
    int getCurConfigAdd(int configNo) override;
    ResultMap getCustomLightModel(int mode, QVariantList positions) override;

    // Light modes (KeyBoardLights.cpp).
    ResultMap getCurLightModel() override;
    bool changeCurLightModel(int id) override;
    ResultMap getBacklightSwitch() override;
    bool setBacklightSwitch(int on) override;
    ResultMap getOtherlightSwitch() override;
    bool setSidelightSwitch(int on) override;
    ResultMap getCurSideLightModel() override;
    bool changeCurSideLightModel(int id) override;
    ResultMap getChargeLightModelInfo() override;
    bool updateChargeLightModeInfo(QVariantMap info) override;
    ResultMap getAtmosphereLightModelInfo() override;
    bool updateAtmosphereLightModeInfo(QVariantMap info) override;
    ResultMap getSideLightModelInfo() override;
    bool updateSideeLightModeInfo(QVariantMap info) override;

    // Trend and custom light modes (KeyBoardLights.cpp).
    ResultMap getTrendLightModelInfo() override;
    bool updateTrendLightModeInfo(QVariantMap info) override;
    ResultMap getCustomLightModelInfo() override;
    bool addCustomLightModeInfo(QVariantMap info) override;
    bool updateCustomLightModeInfo(QVariantMap info) override;
    bool setCustomLighModeName(int index, QString name) override;
    bool updateCustomLightMode(QVariantMap info) override;
    bool updateCustomLightModeConfigInfo(QVariantMap info) override;
    ResultMap getCustomLightModel(int index) override;

    // Roller keys and macros (KeyBoardMacros.cpp).
    bool setRollerKey(QVariantMap key) override;
    ResultMap getMacroInfo() override;
    ResultMap getMacro(int id) override;
    bool setMacro(QVariantMap macro) override;
    bool setMacroName(int id, QString name) override;
    bool deleteMacro(int id) override;

    // Key calibration and demo mode (KeyBoardCalibration.cpp).
    bool inCalibration(int mode, bool second, bool third) override;
    bool exitCalibration() override;
    bool inMaxDeltaCalib() override;
    bool saveMaxDeltaCalib(QSet<int> keys) override;
    bool inAtiCalib(QVariantMap params) override;
    bool saveAtiCalib(QSet<int> keys) override;
    bool inDemoMode() override;
    bool exitDemoMode() override;

    // Inductive sensor registers and diagnostics (KeyBoardSensors.cpp).
    ResultMap getChipControlInfo(int chip) override;
    bool setChipControlInfo(QVariantMap info) override;
    ResultMap getChipConfigInfo(int chip) override;
    bool setChipConfigInfo(QVariantMap info) override;
    ResultMap getSamplingInterval(int chip) override;
    bool setSamplingInterval(QVariantMap info) override;
    ResultMap getChannelInfo(int chip) override;
    bool setChannelInfo(QVariantMap info) override;
    ResultMap getSystemStatus(int chip) override;
    bool setSystemStatus(QVariantMap info) override;
    ResultMap getEffectiveMaxDelta(int chip) override;
    bool setEffectiveMaxDelta(int chip, QVariantList values) override;
    ResultMap getReferenceHaltThresh(int chip) override;
    bool setReferenceHaltThresh(int chip, QVariantList values) override;
    bool setConfigure(int chip) override;
    bool setReseed(int chip) override;
    ResultMap getSamplesMaxDelta(int chip) override;
    ResultMap getDelta(int chip) override;
    ResultMap getNormalisedDelta() override;
    ResultMap getU6NormalisedDelta() override;
    ResultMap getWASDNormalisedDelta(int chip) override;
    ResultMap getActivationThresholds() override;
    ResultMap getReferenceHaltThresholds() override;
    ResultMap getNegativeMovementThresholds() override;
    ResultMap getPositiveMovementThresholds() override;
    ResultMap getCounts(int chip) override;
    ResultMap getLTA(int chip) override;
    ResultMap getRawCounts(int chip) override;
    ResultMap getMovement() override;

    // Key records.
    ResultMap getKeyInfoList(QVariantList keyIds, int layer) override;
    ResultMap getRollerKeyInfoList() override;
    bool setKey(QVariantMap key) override;
    bool setKeyNotCache(QVariantMap key) override;

    // Rapid trigger and key travel.
    ResultMap getGlobalRTConfigID() override;
    bool setGlobalRTConfigID(int id) override;
    ResultMap getGlobalRTConfigInfo(int id) override;
    bool setGlobalRTConfigInfo(QVariantMap info) override;
    ResultMap getTriggerInfoList() override;
    ResultMap getTriggerInfoList(QVariantList keys) override;
    bool setTriggerInfoList(QVariantList list) override;
    bool setTriggerTravel(QHash<int, int> keys, int travel) override;
    bool setTriggerTravelNoCache(QVariantList list) override;
    bool setContRapidTrigger(QHash<int, int> keys, int on) override;
    bool setContRapidTriggerNoCache(QVariantList list) override;
    bool setSensitivity(QHash<int, int> keys, int press, int release) override;
    bool setSensitivityNoCache(QVariantList list) override;
    bool setDeadZone(QHash<int, int> keys, int deadZone) override;
    bool setDeadZoneNoCache(QVariantList list) override;

    // The keyboard's own operations, after BaseDevice's.
    // Writes the "Brightness" and "Speed" of the global light mode.
    virtual bool updateGlobalLightModel(QVariantMap info);
    // Decodes record bytes 1 to 15 of a 16-byte key record (data points to
    // byte 1) of the given key type.
    virtual QVariantMap parseKeyInfo(int keyType, const unsigned char* data);

protected:
    // The receiver's version as its three reply bytes (V1.0.12), the answer of
    // the Telink and WCH chip keyboards.
    ResultMap getDottedDgFWVersion();

    // Indexes of the configuration-relative addresses in m_settingAddr.
    enum SettingIndex {
        LockWordSetting = 0,
        WasdSwitchSetting = 4,
        ReturnRateSetting = 6,
        SleepTimeSetting = 7,
        PerformanceSetting = 8,
        GlobalRTConfigSetting = 9,
        GlobalRTConfigInfoSetting = 10,
        CurLightSetting = 16,
        TrendLightSetting = 17,
        TrendLightExtSetting = 18,
        OtherLightSetting = 19,
        ChargeLightSetting = 20,
        AtmosphereLightSetting = 21,
        SideLightSetting = 22,
        TriggerInfoSetting = 23,
    };

    // The current-light-mode record: the configuration's, or a model's fixed
    // address (m_fixedCurLightAddr not 0).
    quint32 curLightAddress() const
    {
        return m_fixedCurLightAddr ? m_fixedCurLightAddr : m_settingAddr[CurLightSetting];
    }
    // True for the models whose trend modes 100 to 109 lie in the first table
    // and 110, 111 in the second; the others keep 100 to 107 and 108 to 110.
    bool twelveTrendModes() const;
    // Sensing chip c's register window.
    quint32 sensorChipAddress(int chip) const;

    quint32 settingAddress(SettingIndex index) const { return m_settingAddr[index]; }
    quint32 configBaseAddress() const { return m_curBlockAddr[0]; }
    quint32 keyLayerAddress(int layer) const { return m_curExtraBlockAddr[layer]; }
    quint32 rollerOffset(int roller) const { return m_rollerKeyAddr[roller]; }

    // A read whose memory bytes are then memoryData()[0 ...]. False when the device
    // did not answer with status 1, also when its command table lacks the read
    // command (the buffer then still holds the request, never data).
    bool readMemory(quint8 count, quint32 address);
    const unsigned char* memoryData() const;
    // A write of `count` bytes of which `data` carries the first ones (the
    // protocol sends zeros for the rest).
    bool writeMemory(quint32 address, const QByteArray& data, int count = -1);
    // The configuration-relative addresses are the current configuration's: reads
    // the current configuration when none has been read, switched or reported.
    // False (nothing else sent) when that read fails.
    bool ensureConfiguration(const char* operation);
    // Empties the key-layer caches, the trigger selection and the macro list.
    void dropConfigurationCaches();

    // Master switch of the read caches; no operation turns it on.
    bool m_cacheEnabled = false;
    bool m_keyInfoCacheEnabled = false;
    bool m_triggerInfoCacheEnabled = true;
    bool m_macroInfoCacheEnabled = true;
    // One decoded key table per layer: empty, or {"state": "1", "DataList": entries}.
    QVariantMap m_keyInfoCache[KeyLayers];
    // The trigger selection of the cached setters: empty, or {"state": "1",
    // "DataList": the maps of the last selection read, updated by every write}.
    QVariantMap m_triggerInfoCache;
    QVariantMap m_macroInfoCache;
    // The key list of the last key-table read, of whatever layer.
    QVariantList m_keyIdList;
    // The last WASD shake state written to both blocks; -1 for none yet.
    int m_wasdShakeState = -1;
    bool m_rollerKeysRead = false;
    // The configuration (0 to 3) whose addresses m_settingAddr and the key-layer
    // addresses hold; -1 while they hold the bare offsets of construction.
    int m_addressConfiguration = -1;
    // A model whose current-light-mode record does not move with the
    // configuration; 0 for the configuration's record.
    quint32 m_fixedCurLightAddr = 0;

private:
    // Read-modify-write of one 4-byte settings word: reads `readCount` bytes,
    // writes 4 with `change` applied to the bytes read.
    bool rewriteWord(const char* operation, quint8 readCount, quint32 address,
                     const std::function<void(unsigned char*)>& change);
    // Reads 8 bytes at the configuration-relative address m_settingAddr[setting],
    // or with setting -1 at the absolute address, and answers what `fields` takes out.
    ResultMap readWord(const char* operation, int setting, quint32 address,
                       const QString& okMsg, const QString& failMsg,
                       const std::function<QVariantMap(const unsigned char*)>& fields);
    // Reads `readCount` bytes at `address` and writes `data.size()` of them back
    // with `change` applied (count byte `data.size()`). A null log text logs nothing.
    bool rewriteBytes(quint32 address, quint8 readCount, quint8 writeCount,
                      const char* readFail, const char* writeFail,
                      const std::function<void(unsigned char*)>& change);
    // A light record answered by the six keys of its 8 bytes.
    static QVariantMap lightRecordMap(const unsigned char* record);
    // The trend record of `id` by the model's layout; false for an id it has not.
    bool trendRecordAddress(int id, quint32* address) const;
    // Opening write, one colour write per key, closing write.
    bool writeKeyColours(int index, const QList<QPair<int, QVariantMap>>& keys);
    // Reads the 132 key colours of custom mode `index`; false when a read fails.
    bool readKeyColours(int index, QVariantList* colours, bool logEntries);
    // Reads `chunks` reads of 21 bytes, each 20 bytes further, and answers
    // their values (16-bit when `wide`, signed when `signedValues`).
    ResultMap readSensorArray(quint32 address, int chunks, bool wide, bool signedValues,
                              const char* failLog, const QString& okMsg, const QString& failMsg);
    // One chip register read and decoded into a map.
    ResultMap readSensorRegister(int chip, quint32 offset, quint8 count, const char* operation,
                                 const QString& okMsg, const QString& failMsg,
                                 const std::function<QVariantMap(const unsigned char*)>& fields);
    // Reads one per-channel byte array of every chip.
    ResultMap readAllChips(quint32 offset, quint8 count, const char* operation,
                           const QString& okMsg, const QString& failMsg);
    bool writeSensorRegister(int chip, quint32 offset, const QByteArray& data,
                             const char* failLog);
    bool setControlBit(int chip, int bit);
    // setKey and setKeyNotCache log the same texts.
    bool writeKey(const QVariantMap& key);
    bool readTriggerTable(QVariantList* records);
    bool writeTriggerRecord(quint32 address, const QVariantMap& info, bool forceRapidTrigger);
    bool rewriteTriggerRecords(const char* operation, const QVariantList& list,
                               const char* readFail, const char* writeFail,
                               const std::function<void(const QVariantMap&, quint32&, quint8&)>& change);
    bool writeCachedTriggers(const char* operation, const QHash<int, int>& keys,
                             const char* failText,
                             const std::function<void(QVariantMap&)>& change,
                             bool forceRapidTrigger);
};

#pragma once

#include "BaseDevice.h"
#include "MouseKeyEntry.h"

#include <QMap>

#include <functional>

// The generic mouse: every mouse chip class and, through the Nordic-54 mouse, the
// stations derive from it. A mouse keeps its settings in a byte-addressed memory
// that is read and written with the device-memory commands; this class knows the
// map of that memory, the command buffer transfers through which every setting
// passes, and the encodings of DPI tables, key entries and macros (the latter in
// MouseDpiTable, MouseKeyEntry and MouseMacroCodec, shared with the chip classes).
//
// Chip classes move the address fields in their constructors, and those that keep
// several onboard configurations move the per-configuration fields to the current
// block in getCurConfigAdd (setConfigBlockAddresses does the arithmetic).
//
// Every operation runs on the caller's thread under the device object's exchange
// lock and blocks until the mouse has answered.
class ZORVIDEVICE_EXPORT Mouse : public BaseDevice
{
    Q_OBJECT
public:
    static constexpr int ConfigBlockCount = 8;
    static constexpr int KeyEntryCount = 13;
    static constexpr int ReturnRateCount = 7;
    // The settings address table of the chip classes: one address per setting of
    // the current configuration, entries 0 to 37 (see settingsAddress()).
    static constexpr int SettingsEntryCount = 38;

    Mouse(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~Mouse() override;

    // Device information.
    ResultMap getFWVersion() override;
    bool getElectricity() override;

    // Onboard configurations.
    bool setCurConfig(int id) override;
    ResultMap getCurConfig() override;
    bool setDefaultConfig(int id) override;
    bool setOnlyDefaultConfig(int id) override;
    ResultMap getDefaultConfig() override;
    int getCurConfigAdd(int configNo) override;
    ResultMap getConfigInfo() override;
    bool addConfigInfo(QVariantMap info) override;
    bool setConfigName(int id, QString name) override;
    QString getConfigName(int id) override;
    bool inFirmwareUpgrade(int mode) override;

    // Settings of the current configuration and the global words.
    bool setSleepTime(int value) override;
    ResultMap getSleepTime() override;
    QString getCurPerformanceModeName() override;
    ResultMap getRFStrengthenSwitch() override;
    bool setLowPowerSwitch(int value) override;
    ResultMap getLowPowerSwitch() override;
    bool setReturnRate(int unused, int index) override;
    ResultMap getReturnRate() override;
    bool setKeyScanRate(int value) override;
    int getKeyScanRate() override;
    bool setKeyType(int value) override;
    int getKeyType() override;
    bool setRollerType(int value) override;
    int getRollerType() override;
    bool setSendPackageType(int value) override;
    int getSendPackageType() override;
    bool setWireless8KSwitch(int value) override;
    bool resDefaultSet() override;
    bool setSilentHeight(int index) override;
    ResultMap getSilentHeight() override;
    bool setMotionSync(int value) override;
    ResultMap getMotionSync() override;
    bool setRippleCorrection(int on) override;
    ResultMap getRippleCorrection() override;
    bool setLinearCorrection(int on) override;
    ResultMap getLinearCorrection() override;
    bool setSensorAngle(int value) override;
    ResultMap getSensorAngle() override;
    bool setGlassOver(int value) override;
    ResultMap getGlassOver() override;
    bool setBtnPressDelay(int ms) override;
    ResultMap getBtnPressDelay() override;
    bool setBtnLiftDelay(int ms) override;
    ResultMap getBtnLiftDelay() override;
    ResultMap getParameterListInfo() override;
    ResultMap getSupportParameterInfo() override;
    bool setSensorMode(int rateIndex, int mode) override;
    ResultMap getSensorModeInfo() override;
    ResultMap getSensorModeMapping(int rateIndex) override;

    // Light.
    ResultMap getCurLightModel() override;
    bool changeCurLightModel(int model) override;
    bool updateTrendLightModeInfo(QVariantMap info) override;

    // Keys.
    ResultMap getKeyInfoList(QVariantList keyIds, int layer) override;
    bool setKey(QVariantMap keyMap) override;
    ResultMap getKeySupportInfo() override;
    bool keyRelease() override;
    bool keyPressed() override;
    bool saveKeyCalib() override;
    ResultMap getKeyLevel() override;
    bool setLeftKeyRTSwitch(int value) override;
    ResultMap getLeftKeyRTSwitch() override;
    bool setLeftKeyTriggerLevel(int value) override;
    ResultMap getLeftKeyTriggerLevel() override;
    bool setLeftKeyRTTriggerLevel(int value) override;
    bool setRightKeyRTSwitch(int value) override;
    ResultMap getRightKeyRTSwitch() override;
    bool setRightKeyTriggerLevel(int value) override;
    ResultMap getRightKeyTriggerLevel() override;
    bool setRightKeyRTTriggerLevel(int value) override;
    bool setLeftKeyMotorLevel(int value) override;
    ResultMap getLeftKeyMotorLevel() override;
    bool setRightKeyMotorLevel(int value) override;
    ResultMap getRightKeyMotorLevel() override;

    // Macros and the multi-macro bank (which shares the name table).
    ResultMap getMacroInfo() override;
    ResultMap getMacro(int id) override;
    bool setMacro(QVariantMap macro) override;
    bool setMacroName(int id, QString name) override;
    bool deleteMacro(int id) override;
    ResultMap getMultMacroInfo() override;
    ResultMap getMultMacro(int id) override;
    bool setMultMacroName(int id, QString name) override;
    bool setMultMacro(QVariantMap macro) override;
    bool deleteMultMacro(int id) override;

    // DPI levels.
    bool setDPIListInfo(QVariantMap table) override;
    ResultMap getDPIListInfo() override;
    bool setCurDPIGear(int level) override;
    ResultMap getCurDPIGear() override;
    ResultMap getDPISupportInfo() override;
    ResultMap getBleDPISupportInfo() override;
    ResultMap getDPIKeyInfoList(QVariantList keyIds, int layer) override;

    // Decodes one key entry: `keyType` enters holding the function code (entry
    // byte 0) and leaves holding the key type the device API reports; p1 to p3
    // are entry bytes 1 to 3. Chip classes with their own entries override it.
    virtual QVariantMap parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId);

protected:
    // Points every per-configuration address field at the block that starts at
    // `blockBase`, at the generic mouse's offsets within a block.
    void setConfigBlockAddresses(quint32 blockBase);

    // False (logged) when the device is not open.
    bool isOpen(const char* operation) const;
    bool isBle() const;

    // Writes the key entry an encoder made (`encoding` is its answer) to
    // `address`: a refused assignment fails, a skipped one succeeds without a
    // write. Logs "setKey Fail! " when the write fails.
    bool writeKeyEntry(MouseKeyEntry::Encoding encoding, const quint8* entry, quint32 address);
    // One element of getKeyInfoList's "DataList": the 4-byte key entry of `keyId`
    // decoded by the class's parseKeyInfo, as the `id`-th requested key.
    QVariantMap keyListEntry(int id, int keyId, const unsigned char* entry);

    // Read-modify-write of one byte of the 4-byte group at `address`: reads the
    // group, keeps the bytes in `keepMask` (bit k: byte k) as read, puts `value`
    // into `byteIndex` and zeroes the rest. Logs the read or write failure text
    // followed by "false".
    bool rewriteGroupByte(quint32 address, int byteIndex, quint8 value, quint8 keepMask,
                          const char* readFailText, const char* writeFailText);
    // The same with a value that depends on the byte as read.
    bool rewriteGroupByte(quint32 address, int byteIndex,
                          const std::function<quint8(quint8)>& encode, quint8 keepMask,
                          const char* readFailText, const char* writeFailText);
    // The write-only form: the value followed by three zero bytes.
    bool writeGroupByte(quint32 address, quint8 value, const char* writeFailText);
    // Reads the 4-byte group at `address` and hands back byte `byteIndex` (-1
    // after a failed read, logged as `failText` followed by "false").
    int readGroupByte(quint32 address, int byteIndex, const char* failText);
    // Reads the 4-byte group at `address` and answers `convert` of it under `key`.
    ResultMap readParameter(quint32 address, const QString& key,
                            const std::function<QVariant(const unsigned char*)>& convert,
                            const QString& okMsg, const QString& failMsg, const char* failLog);

    // The model name that the model tests read: the name given at construction
    // up to its first underscore (a model's "_B" variant is the model).
    QString modelName() const;

    // Entry k of the settings address table, kept in the named fields below:
    // 0 the key table (0 to 12 its first entries), 13 report rate, 14 lift-off,
    // 15 motion sync, 16 DPI list, 17 current DPI level, 18 DPI list Y, 19 and 20
    // the button delays, 21 sleep time, 22 corrections, 23 sensor angle, 24 glass
    // tracking, 25 unused, 26 and 27 light, 28 unused, 29 RF/DC switches and DPI
    // keys, 30 low-power switch, 31 sensor mode, 32 to 37 the key levels.
    quint32 settingsAddress(int entry) const;
    void setSettingsAddress(int entry, quint32 address);

    // Macro images of the chip classes (MouseMacroCodec::encodeChip): the slot of
    // "ID" is refused outside the slots before any exchange; a macro that does not
    // fit is refused before anything is sent; then the image in 24-byte pieces and
    // the closing write behind it.
    bool writeChipMacroImage(const QVariantMap& macro);
    // Reads slot `id` and answers its macro map, or the failure result.
    ResultMap readChipMacro(int id);
    // The mice that keep no macro names (Nordic-52, Realtek): slots are listed by
    // their length word as "Macro1"..., a write or delete ends with the
    // configuration touch (the first 4 bytes of the key table read and written
    // back), after which the mouse takes the macro over.
    ResultMap listUnnamedMacros();
    bool setUnnamedMacro(const QVariantMap& macro);
    bool deleteUnnamedMacro(int id);
    bool touchConfiguration();

    bool isMacroSlot(int id) const;
    ResultMap readMacroList(const char* operation);
    ResultMap readMacroSlot(quint32 slotAddress, int id);
    bool writeMacroSlot(quint32 slotAddress, const QVariantMap& macro);
    quint32 macroSlotAddress(int id) const;
    quint32 multMacroSlotAddress(int id) const;
    quint32 macroNameEntryAddress(int id) const;
    // Reads the configuration name field of block `id` and applies the mouse's
    // naming rule; `read` tells whether the field could be read.
    QString readConfigName(int id, bool* read);
    quint32 mouseConfigNameAddress(int id) const;
    bool isMouseConfigId(int id) const;

    // Global words below the configuration blocks.
    quint32 m_keyTypeAddress = 0x0058;
    quint32 m_rollerTypeAddress = 0x005C;
    quint32 m_sendPackageTypeAddress = 0x0060;

    // Configuration blocks and macro areas.
    quint32 m_configBaseAddress[ConfigBlockCount] = {};
    quint32 m_currentBlockAddress = 0;
    quint32 m_multMacroDataAddress = 0;

    // Per-configuration fields (block 0 unless a chip class moves them).
    quint32 m_keyTableAddress = 0;
    quint32 m_keyAddress[KeyEntryCount] = {};
    quint32 m_returnRateAddress = 0;
    quint32 m_silentHeightAddress = 0;
    quint32 m_motionSyncAddress = 0;
    quint32 m_dpiListAddress = 0;
    quint32 m_curDpiAddress = 0;
    quint32 m_lightModelAddress = 0;
    quint32 m_lightColorAddress = 0;
    quint32 m_btnPressDelayAddress = 0;
    quint32 m_btnLiftDelayAddress = 0;
    quint32 m_sleepTimeAddress = 0;
    quint32 m_correctionAddress = 0;
    quint32 m_sensorAngleAddress = 0;
    quint32 m_glassOverAddress = 0;
    quint32 m_dpiListYAddress = 0;
    quint32 m_sensorModeMappingAddress = 0;
    quint32 m_lowPowerSwitchAddress = 0;
    quint32 m_sensorModeAddress = 0;
    quint32 m_leftKeyRTSwitchAddress = 0;
    quint32 m_leftKeyTriggerAddress = 0;
    quint32 m_rightKeyRTSwitchAddress = 0;
    quint32 m_rightKeyTriggerAddress = 0;
    quint32 m_leftKeyMotorAddress = 0;
    quint32 m_rightKeyMotorAddress = 0;
    // Entries 25 and 28 of the settings address table, read by no operation.
    quint32 m_spareSettingAddress25 = 0;
    quint32 m_spareSettingAddress28 = 0;

    // The macro directory cache of the chip classes: whether it was filled, whether
    // the device may have changed since, and the names by macro number.
    bool m_macroDirectoryLoaded = false;
    bool m_macroDirectoryStale = true;
    QMap<int, QString> m_macroDirectory;
    // Filled only by the chip classes.
    QVariantList m_chipKeyList;
    QVariantMap m_chipKeyMap;
    QVariantMap m_chipSettingMap;

private:
    quint32* settingsAddressField(int entry);
};

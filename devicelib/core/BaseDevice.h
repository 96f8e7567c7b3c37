#pragma once

#include "DeviceMaps.h"
#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class BaseProtocol;
class FirmwareComponentUpgrade;
class FirmwareUpgrade;
class Passage;
class QMutex;
class QThread;
class QWaitCondition;

// The device API: one object per open device, the base of every device family
// class. The GUI holds a BaseDevice pointer per connected device, opens it, connects
// to its signals and calls every other operation as a virtual call, from its own
// thread and from the data pipeline's worker. Operations run on the caller's thread
// through the device's command protocol and block until the device has answered.
//
// The order of the virtual operations below, their parameter and result types and
// the order of the signals are shared with kbay, which is built against this header:
// never insert, remove or reorder a virtual operation or a signal. A family class
// overrides what its chips support and appends its own operations after RecvSlot.
//
// The meta-object declares signals only. The handlers named ...Slot are ordinary
// virtual operations that the open path connects by member-function pointer.
class ZORVIDEVICE_EXPORT BaseDevice : public QObject
{
    Q_OBJECT
public:
    static constexpr int DataBufSize = 65;

    BaseDevice(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~BaseDevice() override;

    // Opening returns at once (always true); the outcome arrives as
    // emitOpenDeviceSucceed or emitOpenDeviceFail.
    bool openDevice(QString path, QString reportPath, QString address, QString connectType);
    bool openDeviceBySerial(int vid, int pid, QString serial);
    bool openReportDeviceBySerial(int vid, int pid, QString serial, QString reportSerial);
    // Stops and deletes the transport, its thread and the protocol object. Called
    // from inside an exchange of this device on the same thread (a Bluetooth LE
    // exchange processes the thread's events while it waits), the close is put
    // off until the exchange is over and the thread's event loop runs again; an
    // open asked for meanwhile fails.
    bool closeDevice();
    // True while the calling thread is inside an exchange of this device.
    bool inExchangeOnCurrentThread() const;
    // Runs `task` on the calling thread (this object's) once no exchange of this
    // device runs on it: at once when none does; from inside one, from the
    // thread's event loop once the exchange is over, after a close put off
    // meanwhile. A `context` destroyed before then cancels it. `task` may delete
    // this object.
    void afterExchange(QObject* context, std::function<void()> task);

    ResultMap getReturnResults(QString code, QString msg, QVariantMap data);
    ResultMap getReturnResults(QString code, QString msg, QVariantList data);
    // The battery notification of a Bluetooth LE transport.
    void bleBatteryValueChanged(int value);

    QString getConnectType();
    // A macro slot whose data area overlaps the macro name table (slot 0 of the
    // generic mouse, where both begin at 0x1000): writing it would overwrite the
    // names, and naming a macro would overwrite its data. No macro is kept there.
    bool macroSlotHoldsNameTable(int id) const;
    // Service routines for outside tools.
    void testCode();
    void testGetRF();
    QString readAuthCodeToMouse();

    // The table of device operations.
    virtual void initDeviceData();
    virtual void loadDevice();
    virtual void unloadDeviceData();
    virtual void setNordicL15UpdateMethod(bool method);
    virtual bool getNordicL15UpdateMethod();
    virtual DeviceInfoMap getDeviceInfo();
    virtual void setDeviceInfo(QVariantMap info);
    virtual QVariantMap firmwareUpgrade(QString folder, int mode, const QVariantMap& params);
    virtual QVariantMap firmwareUpgradeForLight(QString folder, QVariantMap params);
    virtual QVariantMap firmwareUpgradeForTransparent(QString folder, QVariantMap params);
    virtual QVariantMap firmwareUpgradeForScreen(QString folder, QVariantMap params);
    virtual QVariantMap firmwareUpgradeForSolvane(QString folder, QVariantMap params);
    virtual void updateDfuFinished();
    virtual void updateDeviceIsHeadPhone(bool isHeadPhone);
    virtual void updateDfuError(int errorCode, QString errorMsg);
    virtual ResultMap getSystemDisplayMode();
    virtual ResultMap getDgPaiState();
    virtual bool clearDgPaiState(int kind);
    virtual bool exitDgPaiState();
    virtual bool resetDongle();
    virtual bool resDgDefaultSet();
    virtual ResultMap getDgFWVersion();
    virtual int getDgRFAddress();
    virtual int getPairedMsRFAddress();
    virtual QVector<int> getDeviceRFBuffer(int);
    virtual QVector<int> getDeviceArray();
    virtual int getDeviceID();
    virtual bool setDeviceArray(QVector<int>&);
    virtual bool changeDeviceIndex(const int&);
    virtual void setFailNumber(bool failed);
    virtual ResultMap getDgCurLightModel();
    virtual bool changeDgCurLightModel(int);
    virtual ResultMap getDgLogoCurLightModel();
    virtual bool changeDgLogoCurLightModel(int);
    virtual ResultMap getDgLightModelInfo(int);
    virtual ResultMap getDgLogoLightModelInfo(int);
    virtual ResultMap getDgSingleLightModelInfo(int);
    virtual bool updateDgLightModeInfo(QVariantMap);
    virtual bool updateDgLogoLightModeInfo(QVariantMap);
    virtual bool setDgChargeLightModeInfo(QVariantMap);
    virtual bool setDgLightModeOnOffInfo(QVariantMap);
    virtual bool updateSingleDgLightModeInfo(QVariantMap);
    virtual QVariantList getDevicePairlistID();
    virtual int getDgID();
    virtual quint32 getDgNode();
    virtual quint32 getDgGateway();
    virtual int getDgChannel();
    virtual bool setDgChannel(unsigned char channel);
    virtual bool set433MHzTestMode(unsigned char mode, unsigned char channel);
    virtual bool inDgWorkModeTest();
    virtual bool setWorkModeSingle();
    virtual bool setWorkModeRF();
    virtual bool setWorkModeLF();
    virtual bool setWorkModeIF();
    virtual bool setWorkModeHF();
    virtual bool setDgNormalMode();
    virtual ResultMap getFWVersion();
    virtual ResultMap getDevicePid();
    virtual ResultMap getBaseStationConfig();
    virtual void setBaseScreenInit();
    virtual bool getElectricity();
    virtual bool setCurConfig(int id);
    virtual ResultMap getCurConfig();
    virtual int getCurConfigRecord();
    virtual bool setDefaultConfig(int id);
    virtual bool setOnlyDefaultConfig(int id);
    virtual ResultMap getDefaultConfig();
    virtual int getCurConfigAdd(int configNo);
    virtual ResultMap getConfigInfo();
    virtual bool addConfigInfo(QVariantMap info);
    virtual bool setConfigName(int id, QString name);
    virtual QString getConfigName(int id);
    virtual bool deleteConfigInfo(int id);
    virtual ResultMap getSupportParaInfo();
    virtual ResultMap getLightMCUInfo();
    virtual bool inLightMCU();
    virtual bool inFirmwareUpgrade(int);
    virtual bool deleteConfig(int index);
    virtual ResultMap getSN();
    virtual bool setProductSerialNumber(QString sn);
    virtual ResultMap getProductSerialNumber();
    virtual int getRFAddress();
    virtual int getPairedDgRFAddress();
    virtual int getRFAddressFromModule();
    virtual bool setSleepTime(int);
    virtual ResultMap getSleepTime();
    virtual bool setPerformanceMode(int);
    virtual ResultMap getPerformanceMode();
    virtual QString getCurPerformanceModeName();
    virtual bool setAutoSupernucleus(int);
    virtual bool setAutoTopSpeed(int);
    virtual bool setEvaluationMode(int);
    virtual ResultMap getEvaluationMode();
    virtual bool setDevicePerformanceMode(int);
    virtual ResultMap getDevicePerformanceMode();
    virtual bool setWaveFilter(int);
    virtual ResultMap getWaveFilter();
    virtual bool setWASDSwitch(int);
    virtual ResultMap getWASDSwitch();
    virtual bool setFullKeyLock(int);
    virtual ResultMap getFullKeyLock();
    virtual bool setWinLock(int);
    virtual ResultMap getWinLock();
    virtual bool setRFStrengthenSwitch(int);
    virtual ResultMap getRFStrengthenSwitch();
    virtual bool setLowPowerSwitch(int);
    virtual ResultMap getLowPowerSwitch();
    virtual bool setDCSwitch(int);
    virtual ResultMap getDCSwitch();
    virtual bool setReturnRate(int, int);
    virtual ResultMap getReturnRate();
    virtual bool setKeyScanRate(int);
    virtual int getKeyScanRate();
    virtual bool setKeyType(int);
    virtual int getKeyType();
    virtual bool setRollerType(int);
    virtual int getRollerType();
    virtual int getChipInfo();
    virtual bool setSendPackageType(int);
    virtual int getSendPackageType();
    virtual bool setWireless8KSwitch(int);
    virtual bool resetDevice();
    virtual bool resDefaultSet();
    virtual bool setSilentHeight(int);
    virtual ResultMap getSilentHeight();
    virtual bool setMotionSync(int);
    virtual ResultMap getMotionSync();
    virtual bool setRippleCorrection(int);
    virtual ResultMap getRippleCorrection();
    virtual bool setLinearCorrection(int);
    virtual ResultMap getLinearCorrection();
    virtual bool setSensorAngle(int);
    virtual ResultMap getSensorAngle();
    virtual bool setGlassOver(int);
    virtual ResultMap getGlassOver();
    virtual bool setBtnPressDelay(int);
    virtual ResultMap getBtnPressDelay();
    virtual bool setBtnLiftDelay(int);
    virtual ResultMap getBtnLiftDelay();
    virtual ResultMap getParameterListInfo();
    virtual ResultMap getSupportParameterInfo();
    virtual bool setSensorMode(int, int);
    virtual ResultMap getSensorModeInfo();
    virtual ResultMap getSensorModeMapping(int);
    virtual QString getBatteryLife(int, int, int, int, int);
    virtual ResultMap getCurLightModel();
    virtual bool changeCurLightModel(int);
    virtual ResultMap getTrendLightModelInfo();
    virtual bool updateTrendLightModeInfo(QVariantMap);
    virtual ResultMap getCustomLightModelInfo();
    virtual bool addCustomLightModeInfo(QVariantMap);
    virtual bool updateCustomLightModeInfo(QVariantMap);
    virtual bool updateCustomLightModeConfigInfo(QVariantMap);
    virtual int getFixedCustomLightNum();
    virtual ResultMap getCustomLightModel(int);
    virtual ResultMap getCustomLightModel(int, QVariantList);
    virtual bool updateCustomLightMode(QVariantMap);
    virtual bool setCustomLighModeName(int, QString);
    virtual bool deleteCustomLighMode(int index);
    virtual bool setBacklightSwitch(int);
    virtual ResultMap getBacklightSwitch();
    virtual bool updateLightModelInfo(QVariantMap);
    virtual QVariantMap getLightModelInfo();
    virtual ResultMap getOtherlightSwitch();
    virtual bool setSidelightSwitch(int);
    virtual ResultMap getCurSideLightModel();
    virtual bool changeCurSideLightModel(int);
    virtual ResultMap getChargeLightModelInfo();
    virtual bool updateChargeLightModeInfo(QVariantMap);
    virtual ResultMap getAtmosphereLightModelInfo();
    virtual bool updateAtmosphereLightModeInfo(QVariantMap);
    virtual ResultMap getSideLightModelInfo();
    virtual bool updateSideeLightModeInfo(QVariantMap);
    virtual ResultMap getKeyInfoList(QVariantList, int);
    virtual ResultMap getRollerKeyInfoList();
    virtual bool setKey(QVariantMap);
    virtual bool setRollerKey(QVariantMap);
    virtual bool setKeyNotCache(QVariantMap);
    virtual ResultMap getKeySupportInfo();
    virtual ResultMap getGlobalRTConfigID();
    virtual bool setGlobalRTConfigID(int);
    virtual ResultMap getGlobalRTConfigInfo(int);
    virtual bool setGlobalRTConfigInfo(QVariantMap);
    virtual ResultMap getTriggerInfoList();
    virtual ResultMap getTriggerInfoList(QVariantList);
    virtual bool setTriggerInfoList(QVariantList);
    virtual bool setTriggerTravel(QHash<int, int>, int);
    virtual bool setTriggerTravelNoCache(QVariantList);
    virtual bool setContRapidTrigger(QHash<int, int>, int);
    virtual bool setContRapidTriggerNoCache(QVariantList);
    virtual bool setSensitivity(QHash<int, int>, int, int);
    virtual bool setSensitivityNoCache(QVariantList);
    virtual bool setDeadZone(QHash<int, int>, int);
    virtual bool setDeadZoneNoCache(QVariantList);
    virtual bool inCalibration(int, bool, bool);
    virtual bool exitCalibration();
    virtual bool inMaxDeltaCalib();
    virtual bool saveMaxDeltaCalib(QSet<int>);
    virtual bool inAtiCalib(QVariantMap);
    virtual bool saveAtiCalib(QSet<int>);
    virtual bool keyRelease();
    virtual bool keyPressed();
    virtual bool saveKeyCalib();
    virtual ResultMap getKeyLevel();
    virtual bool inDemoMode();
    virtual bool exitDemoMode();
    virtual bool inWorkMode(unsigned char mode);
    virtual bool inTestMode(QVariantMap params);
    virtual bool setLightColor(unsigned char color);
    virtual bool setLeftKeyRTSwitch(int);
    virtual ResultMap getLeftKeyRTSwitch();
    virtual bool setLeftKeyTriggerLevel(int);
    virtual ResultMap getLeftKeyTriggerLevel();
    virtual bool setLeftKeyRTTriggerLevel(int);
    virtual bool setRightKeyRTSwitch(int);
    virtual ResultMap getRightKeyRTSwitch();
    virtual bool setRightKeyTriggerLevel(int);
    virtual ResultMap getRightKeyTriggerLevel();
    virtual bool setRightKeyRTTriggerLevel(int);
    virtual bool setLeftKeyMotorLevel(int);
    virtual ResultMap getLeftKeyMotorLevel();
    virtual bool setRightKeyMotorLevel(int);
    virtual ResultMap getRightKeyMotorLevel();
    virtual ResultMap getMacroInfo();
    virtual ResultMap getMacro(int);
    virtual bool setMacro(QVariantMap);
    virtual bool setMacroName(int, QString);
    virtual bool deleteMacro(int);
    virtual ResultMap getMultMacroInfo();
    virtual ResultMap getMultMacro(int);
    virtual bool setMultMacroName(int, QString);
    virtual bool setMultMacro(QVariantMap);
    virtual bool deleteMultMacro(int);
    virtual bool setDPIListInfo(QVariantMap);
    virtual ResultMap getDPIListInfo();
    virtual bool setCurDPIGear(int);
    virtual ResultMap getCurDPIGear();
    virtual ResultMap getDPISupportInfo();
    virtual ResultMap getBleDPISupportInfo();
    virtual ResultMap getDPIKeyInfoList(QVariantList, int);
    virtual ResultMap getWASDShake();
    virtual bool changeWASDShake();
    virtual bool setWASDShake(int);
    virtual ResultMap getChipControlInfo(int);
    virtual bool setChipControlInfo(QVariantMap);
    virtual ResultMap getChipConfigInfo(int);
    virtual bool setChipConfigInfo(QVariantMap);
    virtual ResultMap getSamplingInterval(int);
    virtual bool setSamplingInterval(QVariantMap);
    virtual ResultMap getChannelInfo(int);
    virtual bool setChannelInfo(QVariantMap);
    virtual ResultMap getSystemStatus(int);
    virtual bool setSystemStatus(QVariantMap);
    virtual ResultMap getEffectiveMaxDelta(int);
    virtual bool setEffectiveMaxDelta(int, QVariantList);
    virtual ResultMap getReferenceHaltThresh(int);
    virtual bool setReferenceHaltThresh(int, QVariantList);
    virtual bool setConfigure(int);
    virtual bool setReseed(int);
    virtual ResultMap getSamplesMaxDelta(int);
    virtual ResultMap getDelta(int);
    virtual ResultMap getNormalisedDelta();
    virtual ResultMap getU6NormalisedDelta();
    virtual ResultMap getWASDNormalisedDelta(int);
    virtual ResultMap getActivationThresholds();
    virtual ResultMap getReferenceHaltThresholds();
    virtual ResultMap getNegativeMovementThresholds();
    virtual ResultMap getPositiveMovementThresholds();
    virtual ResultMap getCounts(int);
    virtual ResultMap getLTA(int);
    virtual ResultMap getRawCounts(int);
    virtual ResultMap getMovement();
    virtual ResultMap getAIDeviceSN();
    virtual ResultMap getAIDeviceSNMAC();
    virtual bool sendPictureInfo(QString, unsigned int);
    virtual bool setIntervalTime(int);
    virtual bool inTestMode();
    virtual bool inScreenUpdateMode();
    virtual ResultMap getScreenVersion();
    virtual ResultMap getScreenIsBootloader();
    virtual bool setScreenSelfTest();
    virtual bool setLightTest();
    virtual bool setScreenLight(int);
    virtual int getScreenLight();
    virtual bool endScreenUpdate();
    virtual bool isBaseScreenNull();
    virtual bool setHomeBackground(int);
    virtual ResultMap getHomeBackground();
    virtual ResultMap getPlayOrder();
    virtual bool setPlayOrder(QVariantList, int);
    virtual bool setImageName(int, QString);
    virtual ResultMap getImageName();
    virtual bool deleteImage(int);
    virtual bool setReplacement();
    virtual ResultMap getScreenCvtTime();
    virtual bool setScreenCvtTime(int, int);
    virtual ResultMap getBaseStandVersion();
    virtual bool resStationDefaultSet();
    virtual void setMainVolumnValue(int);
    virtual int getMainVolumnValue();
    virtual void setLeftVolumnValue(int);
    virtual int getLeftVolumnValue();
    virtual void setRightVolumnValue(int);
    virtual int getRightVolumnValue();
    virtual void setLockVolStateValue(int);
    virtual int getLockVolStateValue();
    virtual void setEQStateValue(int);
    virtual int getEQStateValue();
    virtual void setVirtualBassState(int);
    virtual int getVirtualBassState();
    virtual void setVirtualBassLevel(int);
    virtual int getVirtualBassLevel();
    virtual void setVirtualBassCutOffFrequency(int);
    virtual int getVirtualBassCutOffFrequency();
    virtual void setAudioBrilliantState(int);
    virtual int getAudioBrilliantState();
    virtual void setAudioBrilliantLevel(int);
    virtual int getAudioBrilliantLevel();
    virtual void setSurroundOnOffValue(int);
    virtual int getSurroundOnOffValue();
    virtual void setOvraSurroundMode(int);
    virtual int getOvraSurroundMode();
    virtual void seGFSControl(int);
    virtual int getGFSControl();
    virtual void setSurroundValue(int, int);
    virtual int getSurroundValue(int);
    virtual void setSyncSurroundPannerValue(int);
    virtual int getSyncSurroundPannerValue();
    virtual void setRoomOnOffValue(int);
    virtual int getRoomOnOffValue();
    virtual void setRoomTypeValue(int);
    virtual int getRoomTypeValue();
    virtual void setVirtualOnOffValue(int);
    virtual int getVirtualOnOffValue();
    virtual void setEqValue(int, int);
    virtual QVariantList getEqValues();
    virtual void setENCStateValue(int);
    virtual int getENCStateValue();
    virtual void setENCIntensityValue(int);
    virtual int getENCIntensityValue();
    virtual void setMicOnOffValue(int);
    virtual int getMicOnOffValue();
    virtual void setMagicOnOffValue(int);
    virtual int getMagicOnOffValue();
    virtual void setMagicType(int);
    virtual int getMagicType();
    virtual void setMicInputValue(int);
    virtual int getMicInputValue();
    virtual void setMicSensitivityOnOffValue(int);
    virtual int getMicSensitivityOnOffValue();
    virtual void setMicSensitivityValue(int);
    virtual int getMicSensitivityValue();
    virtual void loadHpSettingInfo();
    virtual void deviceOpenSucceedSlot();
    virtual void deviceOpenFailSlot();
    virtual void deviceDisconnectSlot(QString path);
    virtual void RecvSlot(const QByteArray& report);

signals:
    void emitOpenDevice(QString path, QString reportPath);
    void emitLinkMACAddress(QString address, QString name);
    void emitOpenDeviceBySerial(int vid, int pid, QString serial);
    void emitOpenReportDeviceBySerial(int vid, int pid, QString serial, QString reportSerial);
    void emitlistenDevice();
    void emitOpenDeviceSucceed();
    void emitOpenDeviceFail();
    void emitDisconnect(QString m_sPath);
    void emitBattreyChange(QString battrey);
    void emitCustomChange(QVariantMap customData);
    void emitCalibrationData(QVariantList dataList);
    void emitRTChange(QVariantMap map);
    void emitConfigChange(QVariantMap map);
    void emitDpiChange(QVariantMap map);
    void emitReturnRateChange(QVariantMap map);
    void emitResDefaultSet();
    void emitLightChange(int id);
    void emitStatusLightSwitch(int status);
    void emitAiKeyPressed(QString sndata);
    void emitFailNumber(int num);
    void emitSendUpdateProgress(int num);
    void emitUpdateDfuFinished();
    void updateError(int errorCode, QString errorMsg);
    void emitInternetChange(QVariantMap internetData);
    void updatePictureCompleted();
    // A picture transfer that sendPictureInfo started did not reach the screen
    // whole: 149/150 a frame unanswered, 1002 no screen interface, 2004 it could
    // not be opened, 151 nothing to send.
    void updatePictureFailed(int errorCode, QString errorMsg);

protected:
    static constexpr int ConfigRows = 4;
    static constexpr int BlocksPerConfig = 5;
    static constexpr int SettingAddrCount = 24;
    static constexpr int ExtraBlocks = 4;
    static constexpr int RollerKeys = 5;

    // Logs "<operation> function is not supported!" and returns false.
    static bool unsupported(const QString& operation);
    // Logs the text as it stands and returns false.
    static bool unsupportedText(const QString& text);
    // The failure result of an operation the device does not support: code "0",
    // the text as "msg" and an empty "DataMap"; nothing is logged.
    ResultMap failureResult(const QString& msg);

    // Zeroes the 65 bytes of m_dataBuf.
    void clearDataBuf();
    // Puts a memory request (count, 32-bit little-endian address) at the start of
    // the zeroed m_dataBuf.
    void putMemoryRequest(quint8 count, quint32 address);
    // Reads `count` bytes of device memory into m_dataBuf (data from byte 4 on).
    // True only when the exchange completed and the device answered status 1.
    // The caller holds the exchange lock.
    bool readDeviceMemory(quint8 count, quint32 address);
    // Writes `data` to device memory; the caller holds the exchange lock.
    bool writeDeviceMemory(quint32 address, const QByteArray& data);
    // The address of configuration `id`'s 16-byte name.
    quint32 configNameAddress(int id) const;
    bool isConfigId(int id) const;
    // Logs a configuration number read from the device that it does not have.
    void logConfigIdOutOfRange(const char* operation, int id) const;

    // Decoders of the notices a keyboard sends by itself, shared by the handlers
    // of the keyboard chip classes. Each takes a full 65-byte report.
    // Follows a configuration switch the device reports: after a change (not on
    // the first notice, which only records it) the settings addresses move to the
    // reported configuration, then the name is read and emitConfigChange raised.
    // A configuration the device does not have is logged and changes nothing.
    void handleConfigChange(int id);
    // Status notice, general layout: configuration in byte 2, battery state in
    // byte 7, level in byte 8; emitBattreyChange and emitCustomChange.
    void handleKeyboardStatus(const unsigned char* report);
    // Status notice of the chip keyboards, packed layout: configuration in the
    // high nibble of byte 2, level in byte 9, system mode in bit 0 of byte 10,
    // battery state in bits 6 and 7 of byte 11; emitCustomChange only.
    void handlePackedChipStatus(const unsigned char* report);
    // Key diagnostics record in bytes 2 to 13: emitCalibrationData.
    void handleCalibrationSample(const unsigned char* report);
    // AI key value, 32-bit little-endian in bytes 2 to 5: emitAiKeyPressed.
    void handleAiKey(const unsigned char* report);

    // The SMP boot-loader family (chip types 6 and 11): its package check,
    // the boot-loader command and the method the device object holds.
    QVariantMap firmwareUpgradeThroughSmp(const QVariantMap& deviceInfo, const QString& binFolder);
    // The steps the firmware operations share once the package folder passed its
    // rule: the held upgrader, or a new one of `family` (an idle one of another
    // family is replaced), connected once (its progress with `progressConnection`);
    // the package paths "configPath" and "binPath" = `binFolder` (or
    // `packagePaths` when given: the Realtek images); its package check. Null, with the answer in `refusal`, while an update runs or when the
    // package is refused (answered with `packageRefusal`, the upgrader let go):
    // nothing has been started or sent then.
    FirmwareUpgrade* prepareUpgrader(int family, const QVariantMap& deviceInfo,
                                     const QString& binFolder, QVariantMap* refusal,
                                     Qt::ConnectionType progressConnection = Qt::AutoConnection,
                                     const char* packageRefusal = "Invalid file.",
                                     const QMap<QString, QString>& packagePaths = {});
    // The path the operations that update a component share
    // (firmwareUpgradeForLight and its siblings): the operation's folder test
    // and rule, the device's own ids in the device information,
    // prepareUpgrader, the operation's own steps, the start.
    QVariantMap upgradeComponent(const FirmwareComponentUpgrade& operation, const QString& folder,
                                 QVariantMap params);
    // Sets the held upgrader's running flag and starts its thread at the highest
    // priority.
    void startUpgrader();
    // The serial boot loader steps of the nRF52 family: the boot-loader command
    // and the port's USB ids; false for a connection without a known port.
    bool nameSerialBootLoader(FirmwareUpgrade* upgrader);

    int m_maxConfigNum = 4;
    int m_maxMacroNum = 50;
    int m_maxMacroBufLen = 512;
    int m_maxLightNum = 15;
    quint32 m_configStride = 0x5000;
    int m_curConfigId = -1;
    int m_curDpiLevel = -1;
    QVariantMap m_dpiListInfo;
    int m_curReturnRate = -1;
    Passage* m_passage = nullptr;
    BaseProtocol* m_protocol = nullptr;
    std::unique_ptr<QWaitCondition> m_replyCondition;
    std::unique_ptr<QMutex> m_replyMutex;
    std::unique_ptr<bool> m_waitingForReply;
    QThread* m_thread = nullptr;
    QString m_deviceName;
    QString m_connectType;
    bool m_isHeadPhone = false;
    int m_vid = 0;
    int m_pid = 0;
    int m_wirelessPid = 0;
    int m_deviceType = 0;
    int m_iface = 0;
    int m_usage = 0;
    int m_usageReport = 0;
    int m_chipType = 0;
    int m_wirelessIface = 0;
    int m_wirelessUsage = 0;
    int m_wirelessUsageReport = 0;
    int m_wirelessChipType = 0;
    bool m_inCalibration = false;
    bool m_inDemoMode = false;
    bool m_nordicL15UpdateMethod = false;
    bool m_screenUpdating = false;
    DeviceInfoMap m_deviceInfo;
    unsigned char m_dataBuf[DataBufSize] = {};
    unsigned char m_modifierCodes[8] = {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7};
    QHash<int, int> m_modifierIndex;
    unsigned char m_mouseButtonCodes[5] = {0xF0, 0xF1, 0xF2, 0xF3, 0xF4};
    QHash<int, int> m_mouseButtonIndex;
    unsigned char m_returnRateCodes[7] = {0x08, 0x04, 0x02, 0x01, 0x84, 0x82, 0x81};
    QHash<int, int> m_returnRateIndex;
    unsigned char m_bitCodes[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x18, 0x20};
    QHash<int, int> m_bitCodeIndex;
    FirmwareUpgrade* m_upgradeThread = nullptr;
    // Set when the open device's transport lost the device, until it opens again.
    bool m_transportLost = false;
    // The family the held upgrader was made for.
    int m_upgraderFamily = -1;
    // Set from the upgrader's thread when it reports completion, until the
    // completion reaches this object and lets go of the upgrader.
    std::atomic<bool> m_upgradeFinishing{false};
    quint32 m_systemModeAddr = 0x84;
    quint32 m_configBlockAddr[ConfigRows][BlocksPerConfig] = {};
    quint32 m_curBlockAddr[BlocksPerConfig] = {};
    quint32 m_settingAddr[SettingAddrCount] = {4,    5,    6,    7,    0x1C, 0x1D,
                                               0x2C, 0x30, 0x30, 0x8C, 0x90, 0x14,
                                               0x16, 0x17, 0x18, 0x1A, 8,    0x34,
                                               0x8C, 0x84, 0x88, 0x90, 0x98, 0x100};
    quint32 m_configNameOffset = 0xF0;
    quint32 m_curExtraBlockAddr[ExtraBlocks] = {};
    quint32 m_rollerKeyAddr[RollerKeys] = {0x520, 0x530, 0x560, 0x550, 0x540};
    quint32 m_fwVersionAddr = 8;
    quint32 m_pidAddr = 0x0C;
    quint32 m_configInfoAddr = 0x2C;
    quint32 m_rfAddr = 0x18;
    quint32 m_snAddr = 0x34;
    quint32 m_evaluationModeAddr = 0x38;
    quint32 m_waveFilterAddr = 0x3C;
    quint32 m_customLightNameAddr = 0x10016010;
    quint32 m_customLightModeAddr = 0x1001A000;
    quint32 m_macroDataAddr = 0x10020000;
    quint32 m_macroNameAddr = 0x10030000;
    // False for mice that keep no macro names (each slot names itself): no slot
    // then shares its bytes with a name table.
    bool m_macroNamesInMemory = true;
    quint32 m_dgRfAddr = 0x20;
    quint32 m_chipRegisterAddr = 0x40000;

private:
    // The USB steps shared by the open operations: a new thread, transport and
    // protocol object, the transport moved to the thread. False when a close that
    // waits for a running exchange keeps the device from opening.
    bool prepareUsbOpen();
    // Closes an open device before it opens again; false (logged) while a close
    // waits for a running exchange.
    bool closeBeforeOpen();
    // The protocol object over m_passage, with its signals wired to this object.
    void createProtocol();
    void closeNow();
    // Runs a close that waited for an exchange, and then the tasks that waited
    // for it, once no exchange runs on this thread.
    void finishPendingClose();
    void handleMouseReport(const unsigned char* report);
    void handleRapidTriggerReport(const unsigned char* report);
    // Stops the held upgrader's thread and deletes the upgrader.
    void releaseUpgrader();

    // A close waits for the exchange it was asked for from inside.
    std::atomic<bool> m_closePending{false};
    // What waits for the running exchange of this thread to end.
    struct ExchangeTask
    {
        QPointer<QObject> context;
        std::function<void()> task;
    };
    QList<ExchangeTask> m_afterExchange;
    std::atomic<bool> m_afterExchangePending{false};
};

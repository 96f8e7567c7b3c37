#pragma once

#include "CommandTable.h"
#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QVariantMap>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>

class Passage;

// The command layer of one device object. It knows the device's report id,
// reply length, header prefix and command delay, holds the device's own command
// table and runs every command exchange through the device's transport on the
// caller's thread.
//
// Commands are a zeroed 64-byte frame: the header of the command id, then the
// payload. Byte 0 of a reply is the device's status: 1 done, 2 busy (the
// transport retries), anything else a failed command. Operations that take a
// caller's buffer expect at least 65 bytes.
//
// Locks: every exchange and command operation holds the recursive exchange lock
// from building its frame to reading its reply. The device object's reply mutex
// only guards the hand-off with the listen loop; whoever needs both takes the
// exchange lock first, then the reply mutex, never the other way round.
//
// The order of the virtual operations below is part of the library's binary
// interface: add new operations only as non-virtual members.
class ZORVIDEVICE_EXPORT BaseProtocol : public QObject
{
    Q_OBJECT
public:
    static constexpr int FrameSize = 64;
    static constexpr int BufferSize = 65;
    // Six failed exchanges in a row are reported once.
    static constexpr int FailLimit = 5;
    static constexpr int LongReplyTimeoutMs = 5000;
    static constexpr int FramedReplyTimeoutMs = 2000;

    BaseProtocol(Passage* passage, QVariantMap deviceInfo, QWaitCondition* replyCondition,
                 QMutex* replyMutex, bool* waitingForReply, QObject* parent = nullptr);
    ~BaseProtocol() override;

    // Exchange machinery.
    virtual void busyWaitUs(int us);
    virtual bool writeCommand(const uint8_t* cmd, uint16_t len);
    virtual bool readReply(uint8_t* buf, uint16_t len);
    virtual bool readTimeout2000(uint8_t* buf, uint16_t len);
    virtual int getFWVersion(uint8_t* reply, uint16_t cmdId);
    virtual bool sendAndRead(uint8_t* buf, uint32_t len);
    virtual bool sendAndReceive(uint8_t* reply, uint8_t* cmd, uint8_t len, bool copyReportId);
    virtual bool sendOnly(uint8_t* reply, uint8_t* cmd, uint8_t len, bool unused);
    virtual bool sendAndReceiveDelay(uint8_t* reply, uint8_t* cmd, uint8_t len, int delayMs,
                                     bool copyReportId);
    // Long reply: the device acknowledges by input report, then sends the answer
    // in chunks that the listen loop assembles in the transport's
    // multiPacketBuffer. `out` is not filled.
    virtual bool sendAsynMessage(uint8_t* out, uint8_t* cmd, uint8_t len, bool unused);
    // Framed request (BA, FF or A5, D3, then the data): the answer is one report
    // that the listen loop hands over; 64 bytes of it go to `reply64`.
    virtual bool sendAsynFramedMessage(uint8_t* reply64, uint8_t* data, uint8_t len,
                                       bool unused);
    virtual int sendBleMessage(uint8_t* reply, uint16_t cmdId, uint8_t len);

    // Command operations.
    virtual bool setDgNormalMode();
    virtual bool setDgPaiMode();
    virtual int getElectricity_Interrupt();
    virtual bool setTelinkDgPaiMode(uint8_t kind, uint16_t pid);
    virtual bool setDgPaiMode(uint32_t rfAddress, uint8_t index);
    virtual bool getDgTelinkPaiMode(uint8_t kind);
    virtual bool setTelinkLWSwitchPairDongle(uint32_t address, const uint16_t& valueA,
                                             uint16_t valueB, uint8_t index);
    virtual bool setMouseDgMatrixInfo(uint8_t* frame);
    virtual bool getMouseDgMatrixInfo(uint8_t* reply);
    virtual bool cleanMouseDgMatrixInfo();
    virtual bool setDgTestMode();
    virtual bool setDgMTPMode();
    virtual bool setDgPCBATestMode();
    virtual int setWorkMode_Interrupt();
    virtual int setNormalMode_Interrupt();
    virtual int getDgPaiState(uint8_t* reply);
    virtual bool clearDgPaiState(uint8_t kind);
    virtual bool exitDgPaiState();
    virtual bool exitDgTelinkPaiState();
    virtual bool setDgPaiRFAddress(uint32_t rfAddress, bool leadingZero);
    virtual bool setDgPaiRFAddress(uint32_t rfAddress);
    virtual bool getMultiFWVersion(uint8_t* buf);
    virtual bool setDgCurrentMode(uint8_t* buf, uint8_t len);
    virtual int getDgCurrentMode();
    virtual bool resetDongle();
    virtual bool resDgDefaultSet();
    virtual int getDgFWVersion(uint8_t* reply);
    virtual int getMultiFWVersion(uint8_t* buf, uint8_t len);
    virtual int changeDgPid(uint16_t pid, uint8_t* reply, uint16_t value);
    virtual int setDonglePid_interrupt(uint16_t pid);
    virtual int setMousePid_Interrupt(uint16_t pid);
    virtual bool getDgRFAddress(uint8_t* reply);
    virtual bool getDgMemory(uint8_t* buf, uint8_t len);
    virtual bool setDgMemory(uint8_t* buf, uint8_t len);
    virtual bool getDgCurLightModel(uint8_t* buf);
    virtual bool changeDgCurLightModel(uint8_t* buf, uint8_t len);
    virtual bool getDgLogoCurLightModel(uint8_t* buf);
    virtual bool changeDgLogoCurLightModel(uint8_t* buf, uint8_t len);
    virtual bool getDgLightModelInfo(uint8_t* buf, uint8_t len);
    virtual bool getDgLogoLightModelInfo(uint8_t* buf, uint8_t len);
    virtual bool getDgSingleLightModelInfo(uint8_t* buf, uint8_t len);
    virtual bool updateDgLightModeInfo(uint8_t* buf, uint8_t len);
    virtual bool updateDgLogoLightModeInfo(uint8_t* buf, uint8_t len);
    virtual bool setDgChargeLightModeInfo(uint8_t* buf, uint8_t len);
    virtual bool setDgLightModeOnOffInfo(uint8_t* buf, uint8_t len);
    virtual bool updateSingleDgLightModeInfo(uint8_t* buf, uint8_t len);
    virtual bool transLCDData(uint8_t* buf, uint8_t len);
    virtual bool setDgMode88();
    virtual bool getLWDeviceID(uint8_t* reply, uint8_t count, uint16_t address);
    virtual bool getDgID(uint8_t* reply);
    virtual bool getDgNode(uint8_t* reply);
    virtual bool getDgGateway(uint8_t* reply);
    virtual bool getDgChannel(uint8_t* reply);
    virtual bool setDgChannel(uint8_t channel);
    virtual bool getDgChannelNordic54(uint8_t* buf);
    virtual bool setDgChannelNordic54(uint8_t* buf, uint8_t len);
    virtual bool set433MHzTestMode(uint8_t mode, uint8_t channel);
    virtual bool inDgWorkModeTest();
    virtual bool setWorkModeSingle();
    virtual bool setWorkModeRF();
    virtual bool setWorkModeLF();
    virtual bool setWorkModeIF();
    virtual bool setWorkModeHF();
    virtual bool inWorkMode(uint8_t mode);
    virtual bool inWorkMode(uint8_t* buf, uint8_t len);
    virtual int getFWVersion(uint8_t* reply);
    virtual int getFWVersion(uint8_t* buf, uint8_t len);
    virtual int getBaseStandVersion(uint8_t* buf, uint8_t len);
    virtual int getBaseStationConfig(uint8_t* buf, uint8_t len);
    virtual int getFWVersionInfo(uint8_t* buf, uint8_t len);
    virtual bool getDeviceMemory(uint8_t* buf, uint8_t len);
    virtual bool setDeviceMemory(uint8_t* buf, uint8_t len);
    virtual bool getDeviceLightInfo(uint8_t* buf);
    virtual bool setDeviceLightInfo(uint8_t* buf, uint8_t len);
    virtual bool getModuleMemory(uint8_t* buf, uint8_t len);
    virtual bool setModuleMemory(uint8_t* buf, uint8_t len);
    virtual int getElectricity(uint8_t* reply);
    virtual int getElectricity_Interrupt(uint8_t* data, uint8_t len);
    virtual bool resetDevice();
    virtual bool resDefaultSet();
    virtual int resDefaultSet_Interrupt();
    virtual bool resStationDefaultSet();
    virtual int getLightMCUInfo(uint8_t* reply);
    virtual bool inLightMCU();
    virtual bool setReleaseCalib(uint8_t value);
    virtual bool exitReleaseCalib();
    virtual bool setPressCalib();
    virtual bool exitPressCalib(uint8_t* data, uint8_t len);
    virtual bool setAtiCalib(uint8_t* data, uint8_t len);
    virtual bool exitAtiCalib(uint8_t* data, uint8_t len);
    virtual bool keyRelease(uint8_t* data, uint8_t len);
    virtual bool keyPressed(uint8_t* data, uint8_t len);
    virtual bool saveKeyCalib(uint8_t* data, uint8_t len);
    virtual int getKeyLevel(uint8_t* reply);
    virtual bool inDemoMode();
    virtual bool exitDemoMode();
    virtual bool inTestMode(uint8_t* data, uint8_t len);
    virtual bool setLightColor(uint8_t color);
    virtual bool entryBootLoad();
    virtual bool inFirmwareUpgrade(uint8_t mode);
    virtual bool deleteConfig(uint8_t index);
    virtual bool addConfig(uint8_t* data, uint8_t len);
    virtual bool deleteCustomLighMode(uint8_t index);
    virtual bool sendBleMessage(uint8_t* reply21);

    // Non-virtual operations.
    void setFailNumber(bool failed);
    void reportFailNumber();
    static void addInterruptChecksum(uint8_t* frame, int length);
    void testCode();
    bool testGetRF(uint8_t* reply);

    // The battery read of the interrupt chips: sends getElectricity_Interrupt(data,
    // len) and waits up to `timeoutMs` for the answer that the listen loop hands
    // over, copying 64 bytes of it into `reply`. Takes the exchange lock before
    // the reply mutex; callers must not hold the reply mutex.
    bool getElectricity_InterruptReply(uint8_t* data, uint8_t len, uint8_t* reply,
                                       int timeoutMs = FramedReplyTimeoutMs);

    // The exchange lock, for device operations that span several commands or use
    // the device object's command buffer. Take it before the reply mutex.
    QRecursiveMutex* exchangeMutex() { return &exchangeLock; }

    // True while the calling thread is inside a transfer of this object. A
    // Bluetooth LE transfer processes the calling thread's events while it waits,
    // so whatever those events reach runs inside the transfer and must leave
    // this object and its transport alone until it is over.
    bool inTransferOnCurrentThread() const;

    const CommandTable& commands() const { return commandTable; }
    QByteArray commandHeader(quint16 id) const { return commandTable.header(id); }
    // The report id chosen for the chip and connection; the headers carry it.
    quint8 reportId() const { return m_reportId; }
    quint8 headerPrefix() const { return prefixByte; }
    quint8 replyBytes() const { return replyLength; }
    int commandDelayMs() const { return delayMs; }
    int failNumber() const { return failCount; }
    QString connectionType() const { return connectType; }
    int deviceTypeValue() const { return deviceType; }
    int chipTypeValue() const { return chipType; }

signals:
    void emitFailNumber(int num);
    // The thread of a transfer has left its outermost transfer.
    void transferFinished();

private:
    enum class WaitResult { Ready, Lost, TimedOut };
    // Marks a transfer of the calling thread while it lives; made with the
    // exchange lock held, so only one thread at a time has transfers.
    class TransferScope;

    void countFailure();
    // Whether replies come from the command interface's input stream (read)
    // rather than by get-input-report.
    bool repliesOnStream() const;
    // Before a command goes out, nothing meant for an earlier command may remain
    // to pass for its answer: the answer owed since a request was given up is
    // fetched and dropped, and on a stream the reports already waiting go.
    void settleBeforeWrite();
    void takeLateAnswer();
    void discardWaitingInput();
    bool exchange(uint8_t* reply, uint8_t* cmd, uint8_t len, int delay, bool copyReportId,
                  bool chip12Exempt);
    // False (logged) when a header and payload would not fit the 64-byte frame.
    static bool fitsFrame(const char* operation, int headerLength, int payloadLength);
    static bool fitsFrame(quint16 id, int headerLength, int payloadLength);
    // With the reply mutex held: waits until `ready` holds, the device is lost or
    // the deadline on Clock::current() passes.
    template <typename Ready>
    WaitResult waitForReply(Ready ready, int timeoutMs);

    // Shared forms of the command operations; `notSupported` is the log text of
    // a missing command (nullptr: silent).
    bool replyCommand(quint16 id, const char* notSupported, const uint8_t* payload,
                      int payloadLength, int fixedLength = 0, uint8_t okStatus = 1);
    bool bufferCommand(quint16 id, uint8_t* buf, uint8_t len, const char* failureName,
                       const char* notSupported, bool notSupportedResult);
    int versionCommand(quint16 id, const char* notSupported, uint8_t* buf, uint8_t len);
    int headerToCaller(quint16 id, const char* notSupported, uint8_t* reply,
                       const uint8_t* payload = nullptr, int payloadLength = 0);
    int interruptCommand(quint16 id, const char* notSupported, int notSupportedResult,
                         uint8_t* data = nullptr, uint8_t len = 0);
    int pidInterrupt(quint16 id, const char* operation, const char* notSupported, uint16_t pid);
    bool fixedMemoryRead(const char* notSupported, uint8_t count, uint32_t address,
                         uint8_t* reply, bool judgeStatus);
    bool exitPairState(uint8_t subCommand, int fixedLength);
    bool matrixExchange(quint16 id, const char* notSupported, uint8_t* frame, uint8_t* reply);

    Passage* passage;
    QWaitCondition* replyCondition;
    QMutex* replyMutex;
    bool* waitingForReply;
    QVariantMap deviceInfo;
    QString connectType;
    qint32 deviceType = 0;
    qint32 chipType = 0;
    CommandTable commandTable;
    quint8 prefixByte = 0xFF;
    quint8 replyLength = 32;
    qint32 failCount = 0;
    qint32 delayMs = 1;
    QRecursiveMutex exchangeLock;
    std::atomic<Qt::HANDLE> transferThread{nullptr};
    int transferDepth = 0;

    quint8 m_reportId = 0;
    // A get-input-report was given up (no answer, or busy to the end): the
    // device may still answer it, after the next command has gone out.
    bool m_lateAnswerOwed = false;
    quint8 m_lateAnswerReportId = 0;
};

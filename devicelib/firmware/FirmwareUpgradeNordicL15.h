#pragma once

#include "FirmwareUpgrade.h"
#include "McubootImage.h"
#include "SmpLineReader.h"
#include "SmpMessage.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class QCborStreamReader;
class SerialPortManager;
class UHid;

// One slot of an image as the boot loader's image state lists it.
struct SlotStateEntry
{
    quint32 slot = 0;
    QByteArray version;
    QByteArray hash;
    bool bootable = false;
    bool pending = false;
    bool confirmed = false;
    bool active = false;
    bool permanent = false;
    bool splitStatus = false;
};

struct ImageStateEntry
{
    quint32 image = 0;
    bool hasImage = false;
    QList<SlotStateEntry> slotEntries;
};

// The upgrader of the devices whose boot loader takes MCUmgr management
// requests on a serial line (the image group: state, upload, confirm; the
// operating-system group: reset). The boot loader is reached one of two ways:
// - the serial method: it shows as a USB serial port (0x1A86:0xFE0C, or the
//   device's vendor with 0x1501), opened by upgradeThroughPort;
// - the bridge method: a WCH HID-to-serial bridge under the device's ids
//   relays the serial lines: the command collection (0xFF00:0x0E) takes the
//   boot-loader command, the output collection (0x10) the lines as feature
//   reports, each acknowledged, the input collection (0x11) gives the
//   device's serial output as input reports.
// Both methods run on the upgrader's thread. The image state is read, the
// package's image for the slot that is not active uploaded in chunks,
// confirmed and the device reset; the reset's answer is the verdict. A run
// ends with exactly one of emitUpdateFinished and updateError; an unanswered
// request is repeated and then reported, in both methods.
class ZORVIDEVICE_EXPORT FirmwareUpgradeNordicL15 : public FirmwareUpgrade
{
    Q_OBJECT
public:
    static constexpr quint16 SerialVendorId = 0x1A86;
    static constexpr quint16 SerialProductId = 0xFE0C;
    static constexpr quint16 FallbackProductId = 0x1501;
    static constexpr int PortSettleMs = 5000;
    static constexpr int MaxMessageBytes = 180;
    static constexpr int ChunkLimit = 171;
    static constexpr int RequestTimeoutMs = 2000;
    static constexpr int RequestRepeats = 3;
    static constexpr int SerialSliceMs = 10;
    static constexpr int BusyResult = -5;

    static constexpr quint16 GroupOs = 0;
    static constexpr quint16 GroupImage = 1;
    static constexpr quint8 CmdImageState = 0;
    static constexpr quint8 CmdImageUpload = 1;
    static constexpr quint8 CmdReset = 5;

    // The MCUboot magic test (the image's byte order) and the hash of its TLV
    // area, over McubootImage.
    static bool checkImageMagic(const QByteArray& image, McubootImage::ByteOrder* order);
    static bool extractImageHash(const QByteArray& image, QByteArray* hash);

    // The bridge.
    static constexpr int BridgeUsagePage = 0xFF00;
    static constexpr int CommandUsage = 0x0E;
    static constexpr int OutputUsage = 0x10;
    static constexpr int InputUsage = 0x11;
    static constexpr int RelayReportBytes = 33;
    static constexpr quint8 RelayReportId = 0x09;
    static constexpr int RelayPieceBytes = 30;
    static constexpr int RelayAttempts = 5;
    static constexpr int RelayPauseUs = 2000;
    static constexpr int InputReportBytes = 65;
    static constexpr quint8 InputReportId = 0x0B;
    static constexpr int InputDataMax = 63;
    static constexpr int PollTimeoutMs = 100;
    static constexpr int CommandSearches = 8;
    static constexpr int CommandSearchPauseMs = 2000;
    static constexpr int BootLoaderSettleMs = 2000;
    static constexpr int BridgeAttempts = 5;
    static constexpr int OpenPauseMs = 20;
    static constexpr int OutputSettleMs = 100;
    // Empty reads in a row after which the input collection counts as gone.
    static constexpr int LostReads = 20;

    // Errors.
    static constexpr int ErrorNotFound = 1002;
    static constexpr int ErrorOpen = 1003;
    static constexpr int ErrorNoPort = 2002;
    static constexpr int ErrorNoAnswer = 2003;
    static constexpr int ErrorBridgeOpen = 2004;
    static constexpr int ErrorOpenFile = 2056;
    // The failures the device's answers show (no usable image state, an
    // answer the boot loader gave with an error code, an offset past the
    // image) and a package that cannot be sent.
    static constexpr int ErrorImageState = 2057;
    static constexpr int ErrorPackage = 2058;
    static constexpr int ErrorDevice = 2059;

    FirmwareUpgradeNordicL15(const QVariantMap& deviceMap, const QString& connectType,
                             QObject* parent = nullptr);
    ~FirmwareUpgradeNordicL15() override;

    // Both slot images of "binPath" (two BIN files, "slot0" and "slot1" in
    // their names) read and checked: magic, one hash entry, the hash over
    // the image. False: nothing may be sent.
    bool loadPackage() override;
    // The serial method: the boot loader's port ids; the run opens it.
    int upgradeThroughPort(quint16 vendorId, quint16 productId) override;
    // The bridge method: opens the output collection on the caller's thread;
    // the run sends the first request once the input collection is open too.
    void startTransfer() override;
    void setUpdateMethod(bool bridge) override;
    int doUpgrade() override { return 0; }

    // Finds the error a response body reports: "rc" in the body's map, or,
    // in a response of version 1, "rc" and "group" of its "err" map; an "rc"
    // of 0 is no error. False on a CBOR decoding error.
    static bool parseErrorResponse(QCborStreamReader& reader, quint8 version, int depth,
                                   const QString& key, SmpError* error);

    // For tests: the requests sent and the image state last read.
    quint8 requestVersion() const { return m_protocolVersion; }
    QList<ImageStateEntry> imageList() const { return m_imageList; }

protected:
    void beginRun() override;
    void run() override;

private:
    enum class Mode : quint8 { Idle = 0, Upload = 1, StateRead = 2, StateWrite = 3, Reset = 6 };
    enum class OutputState { Pending, Open, Failed };

    // The serial method and the bridge's command and input side.
    void runSerial();
    void runBridge();
    bool openBridgeCollection(int usage, int searches, int pauseMs, const char* searchLog);
    void waitForResponses();

    // The channel.
    bool checkMessageSize(const SmpMessage& message);
    int sendRequest(const SmpMessage& message, int timeoutMs, int repeats, bool toggleAllowed);
    int transmitPacket(const SmpMessage& message);
    int relayFrame(const QByteArray& frame);
    void onSerialData(const QByteArray& bytes);
    void pollRelay();
    void deliverPacket(const QByteArray& packet);
    void handleResponse(const SmpMessage& response);
    void onResponseTimeout();
    void clearPendingState();
    void checkDeadline();

    // The update.
    int readImageState(QList<ImageStateEntry>* list);
    void handleImageResponse(quint8 version, quint8 op, quint16 group, quint8 command,
                             const QByteArray& body);
    void handleErrorResponse(quint8 version, quint8 op, quint16 group, quint8 command,
                             const SmpError& error);
    bool parseImageState(QCborStreamReader& reader, const QString& key, int depth);
    void onImageStateRead();
    int loadImageFile(const QString& folder);
    bool startUpload();
    void uploadStep(const QByteArray* body);
    bool parseUploadResponse(QCborStreamReader& reader, qint64* offset);
    int writeImageState(const QByteArray& hash);
    int resetDevice(bool failed);
    void closeDevices();
    SmpMessage newRequest(quint8 op, quint16 group, quint8 command, quint64 pairs) const;

    // Ends the run: exactly one end signal.
    void finish();
    void fail(int code, const QString& text);

    // Channel state.
    quint8 m_protocolVersion = 1;
    quint8 m_sequence = 0;
    bool m_busy = false;
    SmpMessage m_pending;
    int m_retriesLeft = 0;
    bool m_toggleAllowed = false;
    quint8 m_requestVersion = 0;
    int m_timeoutMs = 0;
    qint64 m_deadlineNs = -1;
    bool m_bridge = false;
    SmpLineReader m_reader;
    QByteArray m_relayLine;
    quint32 m_relayCounter = 0;
    QMutex m_readLock;
    QMutex m_writeLock;
    std::atomic<bool> m_polling{true};

    // Update state.
    Mode m_mode = Mode::Idle;
    // The error a run ends with once the reset after a refused confirm ends.
    int m_resetFailureCode = 0;
    QString m_resetFailureText;
    QList<ImageStateEntry> m_imageList;
    QList<ImageStateEntry>* m_listToFill = nullptr;
    QByteArray m_image;
    QByteArray m_imageHash;
    qint64 m_offset = 0;
    int m_activeSlot = 0;
    // The images loadPackage checked, by slot.
    QByteArray m_slotImages[2];
    std::atomic<bool> m_ended{false};

    // Parse state of the image-state walk.
    ImageStateEntry m_walkImage;
    SlotStateEntry m_walkSlot;

    quint16 m_portVid = 0;
    quint16 m_portPid = 0;
    std::unique_ptr<SerialPortManager> m_serial;
    std::unique_ptr<UHid> m_inputHid;
    std::unique_ptr<UHid> m_outputHid;
    std::unique_ptr<BaseProtocol> m_commandProtocol;
    QMutex m_outputMutex;
    QWaitCondition m_outputChanged;
    OutputState m_outputState = OutputState::Pending;
};

/*
 * Turns device and receiver operations into command frames, sends them through the Passage and
 * judges the replies. The constructor settles delays, reply length, report id and command table;
 * an operation then looks up its header by id, adds its payload and usually goes through a shared
 * form to exchange, which writes, waits, reads and counts failures. Operations hold exchangeLock
 * while they run and call one another, so that lock has to be recursive. Long answers take another
 * path: the listen loop fills the Passage's buffer, and the waiting operation watches it under
 * replyMutex.
 */
#include "BaseProtocol.h"

#include "Clock.h"
#include "MessageManager.h"
#include "Passage.h"
#include "ProtocolConstants.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cstring>

using namespace ProtocolConstants;

namespace {

constexpr int AsyncAckLength = 64;
constexpr int ReplyCopyLength = 64;
// The listen loop wakes a waiter by the condition; a slice bounds each real wait
// so that the deadline, taken from Clock::current(), is checked regularly.
constexpr int WaitSliceMs = 5;

constexpr int ChipAnswersOnCommandCollection = 12;
constexpr int DeviceTypeScreenStationA = 5;
constexpr int DeviceTypeScreenStationB = 6;

// Report id and reply length by chip type.
struct ChipReport
{
    int chipType;
    quint8 reportId;
    quint8 replyLength;
};
// A chip type that is not listed keeps the defaults, report id 0xBA and 32 reply bytes. Chip 12,
// for example, gets report id 0x55 and 64 bytes. A Bluetooth LE connection replaces both values
// later in the constructor, whatever the chip.
constexpr ChipReport ChipReports[] = {
    {3, 6, 33},  {6, 6, 33},   {11, 6, 33}, {15, 6, 33}, {17, 6, 33},
    {187, 6, 33}, {8, 6, 64}, {12, 0x55, 64}, {18, 4, 64},
};
constexpr quint8 DefaultReportId = 0xBA;
constexpr quint8 DefaultReplyLength = 32;
constexpr quint8 BleReplyLength = 21;
constexpr quint8 BleReportId = 8;
constexpr quint8 AiKeyboardBleReportId = 6;

// Wireless command delays that the chip decides, after the model's.
struct ChipDelay
{
    int chipType;
    int delayMs;
};
// An entry replaces the general wireless delay. An exchange waits this long before the write and
// again before the read, so chip 7 with 110 ms spends at least 220 ms on one command.
constexpr ChipDelay WirelessChipDelays[] = {
    {2, 10}, {7, 110}, {13, 30}, {4, 60}, {8, 10},
};
constexpr int WirelessChip0MouseDelayMs = 80;

// Receiver mode bytes behind 1001, 1002 and 1003.
constexpr uint8_t ModeNormal = 0x80;
constexpr uint8_t ModePairing = 0x81;
constexpr uint8_t ModeTest = 0x82;
constexpr uint8_t ModeMtp = 0x85;
constexpr uint8_t ModePcbaTest = 0x86;
constexpr uint8_t Mode433Test = 0x87;
constexpr uint8_t Mode88 = 0x88;
constexpr uint8_t PairStateRead = 0x01;
constexpr uint8_t PairStateLeave = 0x80;
constexpr uint8_t PairStateClear[] = {0x81, 0x82, 0x83};
constexpr uint8_t PairStateLeaveTelink = 0x84;
constexpr uint8_t PairRfAddress = 0x8F;
constexpr uint8_t WorkModeSingle = 0x81;
constexpr uint8_t WorkModeRf = 0x83;
constexpr uint8_t WorkModeLf = 0x84;
constexpr uint8_t WorkModeIf = 0x85;
constexpr uint8_t WorkModeHf = 0x86;

// The 433 MHz test mode sends channels below 10 through this map.
constexpr uint8_t Channel433Map[] = {0, 1, 2, 6, 8, 11, 14, 18, 23, 30};

constexpr int TelinkPairFrameLength = 20;
// With 10 ms of sleep before each poll the wait lasts at least 10 seconds, and the delays of the
// exchanges come on top.
constexpr int TelinkPairPolls = 1000;
constexpr int TelinkPairPollMs = 10;
// Pair state reply byte 1 that the Telink pairing waits for, by kind.
constexpr uint8_t TelinkPairedStateKind0 = 2;
constexpr uint8_t TelinkPairedStateKind1 = 1;
constexpr uint8_t TelinkPairedStateOther = 3;

// Pairing-mode frame with an RF address (32 bytes of fixed positions).
constexpr int FixedFrameLength = 32;
constexpr int PairFrameModeByte = 2;
constexpr int PairFrameFlagByte = 3;
constexpr int PairFrameIndexByte = 4;
constexpr int PairFrameFillFirst = 5;
constexpr int PairFrameFillLast = 12;
constexpr int PairFramePowerByte = 13;
constexpr uint8_t PairFramePower = 200;
constexpr int PairFrameAddressByte = 21;

// Frames of fixed positions behind a three-byte header.
constexpr int FixedHeaderBytes = 3;
constexpr int LwIdCountByte = 3;
constexpr int LwIdAddressByte = 4;
constexpr int SwitchValueAByte = 3;
constexpr int SwitchValueBByte = 5;
constexpr int SwitchIndexByte = 7;
// The address goes into these bytes only with the index 0xFF; with another index they stay zero.
constexpr int SwitchAddressByte = 8;
constexpr uint8_t SwitchIndexWithAddress = 0xFF;

// Receiver memory places.
constexpr uint8_t DgFixedReadCount = 8;
constexpr uint32_t DgDebugAddress = 0x00;
constexpr uint8_t DgDebugCount = 4;
constexpr uint32_t DgRfAddress = 0x20;
constexpr uint32_t DgIdAddress = 0x44;
constexpr uint32_t DgGatewayAddress = 0x50;
constexpr uint32_t DgNodeAddress = 0x5C;
constexpr uint32_t DgChannelAddress = 0x70;

// Key calibration.
constexpr int CalibFillLength = 18;
constexpr uint8_t CalibFill = 0xFF;
constexpr int PressCalibWirelessDelayMs = 100;
constexpr int PressCalibDelayMs = 500;
constexpr uint8_t LightColorOwnStatus = 3;

// Framed asynchronous request.
constexpr uint8_t FramedReportId = 0xBA;
constexpr uint8_t FramedWiredPrefix = 0xFF;
constexpr uint8_t FramedPrefix = 0xA5;
constexpr uint8_t FramedCommand = 0xD3;
constexpr int FramedHeaderLength = 3;

// Bluetooth LE message.
constexpr int BleStatusByte = 2;
constexpr uint8_t BleStatusDone = 0xA0;
constexpr int BleReplyLength21 = 21;
// Notifications of another kind are dropped while the reply is awaited; a
// device that sends nothing else must not hold the exchange forever.
constexpr int BleMaxDroppedReports = 256;

constexpr uint8_t TestCodeFrame[] = {0xBA, 0x00, 0xE8, 0x03};

// Returns the header's length, which callers use as the offset of the first payload byte. The
// frame has to be at least as long as the header, since nothing is checked here.
int putHeader(uint8_t* frame, const QByteArray& header)
{
    std::memcpy(frame, header.constData(), std::size_t(header.size()));
    return header.size();
}

// Operations that should stay silent about a missing command pass null here instead of a text.
void logText(const char* text)
{
    if (text)
        qDebug("%s", text);
}

// Read res first: when the exchange failed, the logged first byte can still be the report id that
// exchange put there for the request, not a status from the device.
void logFailureLine(const char* name, bool result, const uint8_t* buf)
{
    qDebug().noquote() << QStringLiteral("%1 error: res=%2 pBuf[0]=%3")
                              .arg(QLatin1String(name))
                              .arg(int(result))
                              .arg(int(buf[ReplyStatusByte]));
}

} // namespace

// Keeps the pointers it is given without taking ownership, so their targets have to outlive this
// object. Without a passage no frame is sent; without the condition, the mutex or the flag only
// the operations that wait for the listen loop refuse. A key missing from the map reads as an
// empty text or 0.
BaseProtocol::BaseProtocol(Passage* passage, QVariantMap deviceInfo,
                           QWaitCondition* replyCondition, QMutex* replyMutex,
                           bool* waitingForReply, QObject* parent)
    : QObject(parent)
    , passage(passage)
    , replyCondition(replyCondition)
    , replyMutex(replyMutex)
    , waitingForReply(waitingForReply)
    , deviceInfo(std::move(deviceInfo))
{
    // Read through this->, because the parameter of the same name has already been moved into the
    // member and no longer holds the map.
    const QString deviceName = this->deviceInfo.value(QStringLiteral("DeviceName")).toString();
    connectType = this->deviceInfo.value(QStringLiteral("ConnectType")).toString();
    deviceType = this->deviceInfo.value(QStringLiteral("DeviceType")).toInt();
    chipType = this->deviceInfo.value(QStringLiteral("ChipType")).toInt();
    const bool lw760Nl = deviceName == QLatin1String("LW760 NL");
    const bool aiKeyboard = deviceName == QLatin1String("AIKeyboard");

    m_reportId = DefaultReportId;
    replyLength = DefaultReplyLength;
    for (const ChipReport& chip : ChipReports) {
        if (chip.chipType == chipType) {
            m_reportId = chip.reportId;
            replyLength = chip.replyLength;
        }
    }

    if (connectType == QLatin1String("wired")) {
        prefixByte = (deviceType == DeviceTypeScreenStationA || deviceType == DeviceTypeScreenStationB)
            ? 0xA5 : 0xFF;
        delayMs = 1;
        if (chipType == 2)
            delayMs = 2;
        // Tested after the chip, so a wired LW760 NL waits 10 ms even with chip type 2.
        if (lw760Nl)
            delayMs = 10;
    } else if (connectType == QLatin1String("wireless")) {
        prefixByte = lw760Nl ? 0xF7 : 0xA5;
        delayMs = lw760Nl ? 50 : 5;
        // Here the chip wins over the model, the reverse of the wired branch: a wireless LW760 NL
        // with chip type 7 waits 110 ms and not 50 ms.
        for (const ChipDelay& chip : WirelessChipDelays) {
            if (chip.chipType == chipType)
                delayMs = chip.delayMs;
        }
        // Chip type 0 has no entry in WirelessChipDelays, so this does not compete with the loop.
        // Despite the constant's name it applies to every device type other than 0.
        if (chipType == 0 && deviceType != 0)
            delayMs = WirelessChip0MouseDelayMs;
    } else if (connectType == QLatin1String("ble")) {
        prefixByte = aiKeyboard ? 0x00 : 0xA6;
        delayMs = 5;
        // Replaces what the chip table chose; the Bluetooth LE message exchange also works with
        // reports of 21 bytes.
        replyLength = BleReplyLength;
        m_reportId = aiKeyboard ? AiKeyboardBleReportId : BleReportId;
    } else {
        // An empty or unknown connection type gets the prefix and delay of an ordinary wired
        // device.
        prefixByte = 0xFF;
        delayMs = 1;
    }

    // Has to come last: the headers are built from prefixByte and m_reportId, which the branches
    // above may still change.
    commandTable = MessageManager::buildCommandTable(connectType, deviceName, deviceType,
                                                     prefixByte, m_reportId, chipType);
}

BaseProtocol::~BaseProtocol() = default;

// ---------------------------------------------------------------------------
// Exchange machinery

void BaseProtocol::busyWaitUs(int us)
{
    // Delays follow the same Clock as the deadline in waitForReply, so replacing the current clock
    // affects both alike.
    Clock::current().busyWaitUs(us);
}

// The sum is formed in int, so two byte-sized lengths cannot wrap round, and a negative payload is
// refused. A frame filled to exactly FrameSize still passes.
bool BaseProtocol::fitsFrame(const char* operation, int headerLength, int payloadLength)
{
    if (payloadLength >= 0 && headerLength + payloadLength <= FrameSize)
        return true;
    qDebug().noquote() << QLatin1String(operation) << "Buffer overflow risk!" << headerLength
                       << "+" << payloadLength;
    return false;
}

// Same limit for the shared forms, which know a command by its id; the log line then carries the
// id in place of an operation name.
bool BaseProtocol::fitsFrame(quint16 id, int headerLength, int payloadLength)
{
    if (payloadLength >= 0 && headerLength + payloadLength <= FrameSize)
        return true;
    qDebug() << "command" << id << "Buffer overflow risk!" << headerLength << "+" << payloadLength;
    return false;
}

// Marks the calling thread as being in a transfer for as long as the object lives. Scopes may
// nest: transferDepth counts them, and only the outermost one sets and clears transferThread and
// announces the end. The functions here open a scope with exchangeLock held, so two threads do not
// share one count. An ordinary exchange opens one scope for its write and another for its read,
// hence transferFinished comes twice.
class BaseProtocol::TransferScope
{
public:
    explicit TransferScope(BaseProtocol& protocol) : m_protocol(protocol)
    {
        if (m_protocol.transferDepth++ == 0)
            m_protocol.transferThread = QThread::currentThreadId();
    }
    ~TransferScope()
    {
        if (--m_protocol.transferDepth > 0)
            return;
        m_protocol.transferThread = nullptr;
        // The thread mark is already cleared here, so a directly connected slot finds
        // inTransferOnCurrentThread() false. The operation that opened the scope still holds
        // exchangeLock at this point, and a slot that waits for another thread's command would
        // block it.
        emit m_protocol.transferFinished();
    }
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;

private:
    BaseProtocol& m_protocol;
};

// Needs no exchangeLock, so a thread can ask it while another one is in the middle of a transfer.
// Outside a transfer transferThread is null and the answer is false.
bool BaseProtocol::inTransferOnCurrentThread() const
{
    return transferThread.load() == QThread::currentThreadId();
}

// Bluetooth LE is left out because its answers come through getInputReport even with this chip
// type.
bool BaseProtocol::repliesOnStream() const
{
    return chipType == ChipAnswersOnCommandCollection && connectType != QLatin1String("ble");
}

// Fetches the answer to an earlier command whose read failed or came back busy, so that the next
// command does not read it as its own. One attempt is made per write. A busy status keeps the debt
// for the next write, while another status settles it and the answer is thrown away.
void BaseProtocol::takeLateAnswer()
{
    if (!m_lateAnswerOwed)
        return;
    // Cleared before the fetch, so a fetch that fails drops the debt rather than repeating the
    // request before later writes.
    m_lateAnswerOwed = false;
    uint8_t late[BufferSize] = {};
    // The request names the wanted report by its first byte, hence the id kept from the read that
    // was given up.
    late[ReplyStatusByte] = m_lateAnswerReportId;
    const int result = passage->getInputReport(late, replyLength);
    if (result < 0)
        return;
    if (late[ReplyStatusByte] == StatusBusy) {
        // Still at the command it was given up on: the next answer may be that one's.
        m_lateAnswerOwed = true;
        qDebug("the device is still busy with a command that was given up");
        return;
    }
    qDebug("a late answer (status %d) to a command that was given up was discarded",
           int(late[ReplyStatusByte]));
}

// Clears away what earlier commands left behind, first the owed answer and then, for the chip that
// answers on the stream, its queued reports. Bluetooth LE is skipped, since a fetch there would
// take the next notification, whatever it belongs to.
void BaseProtocol::settleBeforeWrite()
{
    if (connectType == QLatin1String("ble"))
        return;
    takeLateAnswer();
    if (repliesOnStream())
        discardWaitingInput();
}

// Has to run before the command is written; run afterwards it could throw away the very answer the
// caller is about to read.
void BaseProtocol::discardWaitingInput()
{
    // One line for the whole batch: a chatty device must not flood the log.
    const int dropped = passage->discardQueuedInput();
    if (dropped > 0)
        qDebug("%d input report(s) waiting before the command went out were discarded", dropped);
}

// The one place where frames reach passage->write, so the clean-up of settleBeforeWrite precedes
// each command, whichever form sends it. The bytes are copied first, which leaves the caller's
// buffer unchanged and lets it serve for the reply as well. A null cmd sends len zero bytes. True
// means that the passage took the frame and says nothing about the device's answer.
bool BaseProtocol::writeCommand(const uint8_t* cmd, uint16_t len)
{
    QMutexLocker lock(&exchangeLock);
    if (!passage || !fitsFrame("writeCommand", 0, len))
        return false;
    uint8_t frame[FrameSize] = {};
    if (cmd)
        std::memcpy(frame, cmd, len);
    const TransferScope transfer(*this);
    settleBeforeWrite();
    return passage->write(frame, len) >= 0;
}

// On entry the first byte of buf has to name the report to fetch; the reply then overwrites it
// with the status. True means that the read completed, even with a busy or refused status, so
// callers have to compare the status themselves.
bool BaseProtocol::readReply(uint8_t* buf, uint16_t len)
{
    QMutexLocker lock(&exchangeLock);
    if (!passage || !buf)
        return false;
    const TransferScope transfer(*this);
    // This chip answers with a report on the command collection instead of an
    // input report fetched by request, and leaves some commands unanswered by
    // design: a read that times out still completes the transfer, and the
    // caller finds its buffer as it left it. What it answers late waits on the
    // stream and is dropped before the next command goes out.
    if (repliesOnStream()) {
        passage->read50ms(buf, len);
        return true;
    }
    // Kept before the call, because the reply lands on the same byte and takeLateAnswer needs the
    // id to ask for this report again.
    const quint8 requested = buf[ReplyStatusByte];
    const int result = passage->getInputReport(buf, len);
    // Busy counts as a completed read for the caller, yet the real answer is still to come, so it
    // is noted as owed just like one whose read failed.
    if (result < 0 || buf[ReplyStatusByte] == StatusBusy) {
        m_lateAnswerOwed = true;
        m_lateAnswerReportId = requested;
    }
    return result >= 0;
}

// Notes no owed answer, unlike readReply. Outside Bluetooth LE, a report that comes after the
// timeout is dropped from the queue before sendAndRead writes again.
bool BaseProtocol::readTimeout2000(uint8_t* buf, uint16_t len)
{
    QMutexLocker lock(&exchangeLock);
    if (!passage || !buf)
        return false;
    const TransferScope transfer(*this);
    // As above: a read that times out completes with the buffer unchanged.
    passage->read2000ms(buf, len);
    return true;
}

// The report goes out when the row of failures exceeds FailLimit, not when it reaches it.
// Reporting starts the count at zero again, so a device that stays silent is reported once per
// FailLimit + 1 failures.
void BaseProtocol::countFailure()
{
    ++failCount;
    if (failCount > FailLimit)
        reportFailNumber();
}

// A wireless connection reports the number of failures, other connections report -1. The signal is
// emitted before the reset, since it has to carry the old count.
void BaseProtocol::reportFailNumber()
{
    emit emitFailNumber(connectType == QLatin1String("wireless") ? failCount : -1);
    failCount = 0;
}

// Feeds a result that the caller judged itself into the same count that the exchanges use; one
// success ends the row of failures.
void BaseProtocol::setFailNumber(bool failed)
{
    QMutexLocker lock(&exchangeLock);
    if (failed)
        countFailure();
    else
        failCount = 0;
}

// The common path of the report exchanges: wait, write, wait, read. It returns true as soon as a
// reply was read, whatever its status; the status here only moves failCount, and callers compare
// it themselves. The reply buffer has to hold replyLength bytes, which depends on the chip and can
// exceed the length of the command. A null reply fails in readReply, before the status is looked
// at.
bool BaseProtocol::exchange(uint8_t* reply, uint8_t* cmd, uint8_t len, int delay,
                            bool copyReportId, bool chip12Exempt)
{
    QMutexLocker lock(&exchangeLock);
    // The same delay is spent again after the write, so wireless chip 13 with 30 ms needs at least
    // 60 ms for an exchange.
    busyWaitUs(delay * 1000);
    if (!writeCommand(cmd, len)) {
        countFailure();
        return false;
    }
    busyWaitUs(delay * 1000);
    // The get-input-report names the report by its first byte.
    if (copyReportId && reply && cmd)
        reply[ReplyStatusByte] = cmd[0];
    if (!readReply(reply, replyLength)) {
        countFailure();
        return false;
    }
    // Chip 12 leaves some commands unanswered by design, and the buffer then still holds the
    // request's first byte. Judging that byte as a status would count failures for a healthy
    // device, so the exempt path clears the count instead.
    if ((chip12Exempt && chipType == ChipAnswersOnCommandCollection)
        || reply[ReplyStatusByte] == StatusDone)
        failCount = 0;
    else
        countFailure();
    return true;
}

bool BaseProtocol::sendAndReceive(uint8_t* reply, uint8_t* cmd, uint8_t len, bool copyReportId)
{
    return exchange(reply, cmd, len, delayMs, copyReportId, true);
}

// The parameter hides the member of the same name, so the caller's delay is used for both waits
// and the connection's own delay plays no part. Chip 12 gets no exemption here: its status counts.
bool BaseProtocol::sendAndReceiveDelay(uint8_t* reply, uint8_t* cmd, uint8_t len, int delayMs,
                                       bool copyReportId)
{
    return exchange(reply, cmd, len, delayMs, copyReportId, false);
}

// One buffer carries the command out and the reply in, with the same length both ways. After a
// read that timed out it still holds the command, and the result is true all the same. A caller
// therefore has to check the first byte for StatusDone before it uses the content.
bool BaseProtocol::sendAndRead(uint8_t* buf, uint32_t len)
{
    QMutexLocker lock(&exchangeLock);
    if (!buf)
        return false;
    busyWaitUs(delayMs * 1000);
    // This exchange reads its reply from the stream whatever the chip; the write
    // drops what waits there only for the chips that always answer on it.
    if (passage && !repliesOnStream() && connectType != QLatin1String("ble"))
        discardWaitingInput();
    if (!writeCommand(buf, uint16_t(len))) {
        countFailure();
        return false;
    }
    busyWaitUs(delayMs * 1000);
    if (!readTimeout2000(buf, uint16_t(len))) {
        countFailure();
        return false;
    }
    if (buf[ReplyStatusByte] == StatusDone)
        failCount = 0;
    else
        countFailure();
    return true;
}

// Ends after the write: no answer is read and failCount stays as it is. The parameter list matches
// sendAndReceive, and the two unnamed parameters have no effect.
bool BaseProtocol::sendOnly(uint8_t*, uint8_t* cmd, uint8_t len, bool)
{
    QMutexLocker lock(&exchangeLock);
    busyWaitUs(delayMs * 1000);
    return writeCommand(cmd, len);
}

// Call it with replyMutex held. The wait releases the mutex while it sleeps and takes it again
// before returning, so ready() and the caller's later look at the buffer both run under it. The
// order of the tests matters: ready() comes first, so an answer that arrived just before the
// device went away or the time ran out still counts.
template <typename Ready>
BaseProtocol::WaitResult BaseProtocol::waitForReply(Ready ready, int timeoutMs)
{
    // Widened before the multiplication: 3000 ms are 3,000,000,000 ns, more than a 32-bit int
    // holds. The deadline is fixed once, so early wakes do not lengthen the wait.
    const qint64 deadlineNs = Clock::current().elapsedNs() + qint64(timeoutMs) * 1000000;
    for (;;) {
        if (ready())
            return WaitResult::Ready;
        // The listen loop ends when the device is gone; no reply will come.
        if (!passage->running)
            return WaitResult::Lost;
        if (Clock::current().elapsedNs() >= deadlineNs)
            return WaitResult::TimedOut;
        replyCondition->wait(replyMutex, WaitSliceMs);
    }
}

// Sends a command whose answer is longer than one report. The device first acknowledges with an
// ordinary reply; the listen loop then gathers the chunks in the Passage's buffer and clears
// multiPacketPending at the end. The collected bytes stay in that buffer: the first parameter is
// unnamed and receives nothing. True means acknowledged, completed in time and without overflow.
bool BaseProtocol::sendAsynMessage(uint8_t*, uint8_t* cmd, uint8_t len, bool)
{
    QMutexLocker lock(&exchangeLock);
    if (!passage || !replyCondition || !replyMutex || !waitingForReply)
        return false;

    {
        // Waiting from before the write on: a device that answers at once must not
        // have its first chunks handed to the device object instead.
        QMutexLocker replyLock(replyMutex);
        passage->clearRecvBuffer();
        passage->expectedLength = Passage::MultiPacketSize;
        passage->receivedLength = 0;
        passage->multiPacketOverflow = false;
        passage->multiPacketPending = true;
        *waitingForReply = true;
    }
    // Run it with replyMutex held and on every way out after the flags were set; otherwise the
    // listen loop would go on treating later reports as parts of this answer.
    auto endWait = [this] {
        *waitingForReply = false;
        passage->multiPacketPending = false;
    };

    // replyMutex is free during the delays and the write, so the listen loop can already store
    // chunks from a device that answers at once.
    busyWaitUs(delayMs * 1000);
    if (!writeCommand(cmd, len)) {
        QMutexLocker replyLock(replyMutex);
        endWait();
        return false;
    }
    busyWaitUs(delayMs * 1000);
    uint8_t ack[BufferSize] = {};
    ack[0] = cmd ? cmd[0] : 0;

    // Taken before the acknowledgement is read and kept to the end, because both endWait and
    // waitForReply rely on it being held.
    QMutexLocker replyLock(replyMutex);
    if (!readReply(ack, AsyncAckLength) || ack[ReplyStatusByte] != StatusDone) {
        endWait();
        qDebug("sendAsynMessage get_input_report ERROR");
        return false;
    }
    const WaitResult result = waitForReply([this] { return !passage->multiPacketPending; },
                                           LongReplyTimeoutMs);
    const bool overflow = passage->multiPacketOverflow;
    endWait();
    if (result == WaitResult::TimedOut) {
        qDebug("sendAsynMessage MG_ERROR_TIMEOUT");
        return false;
    }
    if (result == WaitResult::Lost) {
        qDebug("sendAsynMessage device lost");
        return false;
    }
    // The listen loop already logged the chunk that did not fit.
    return !overflow;
}

// Sends a frame built here, not from the command table: report id, prefix and command byte, then
// the data, so 10 data bytes make a frame of 13. There is no separate acknowledgement and no
// delay; the answer is the next report the listen loop stores. On success 64 bytes are copied, so
// reply64 has to hold that many, or be null if the content is not wanted.
bool BaseProtocol::sendAsynFramedMessage(uint8_t* reply64, uint8_t* data, uint8_t len, bool)
{
    QMutexLocker lock(&exchangeLock);
    if (!passage || !replyCondition || !replyMutex || !waitingForReply)
        return false;
    if (!fitsFrame("sendAsynFramedMessage", FramedHeaderLength, len))
        return false;

    uint8_t frame[FrameSize] = {};
    frame[0] = FramedReportId;
    frame[1] = connectType == QLatin1String("wired") ? FramedWiredPrefix : FramedPrefix;
    frame[2] = FramedCommand;
    // With null data the frame still goes out at its full length, with zeros in place of the data.
    if (data)
        std::memcpy(frame + FramedHeaderLength, data, len);

    QMutexLocker replyLock(replyMutex);
    // The answer is whatever report the listen loop copies into the reply buffer;
    // cleared here, so a spurious wake does not pass an old answer off as new.
    std::memset(passage->recvBuffer(), 0, Passage::ReportSize);
    passage->multiPacketOverflow = false;
    passage->multiPacketPending = true;
    *waitingForReply = true;
    auto endWait = [this] {
        *waitingForReply = false;
        passage->multiPacketPending = false;
    };

    // Written with replyMutex held. The wait below is what releases it, so a report stored under
    // that mutex cannot slip in between the clearing of the buffer and the start of the wait.
    if (!writeCommand(frame, uint16_t(len + FramedHeaderLength))) {
        endWait();
        return false;
    }
    // Either sign is enough: the listen loop has cleared the pending flag, or the buffer zeroed
    // above has a non-zero first byte.
    const WaitResult result = waitForReply(
        [this] { return !passage->multiPacketPending || passage->recvBuffer()[0] != 0; },
        FramedReplyTimeoutMs);
    const bool overflow = passage->multiPacketOverflow;
    // Copied before the wait is ended and the mutex released, since a later report may overwrite
    // the shared buffer.
    if (result == WaitResult::Ready && !overflow && reply64)
        std::memcpy(reply64, passage->recvBuffer(), ReplyCopyLength);
    endWait();
    if (result == WaitResult::TimedOut) {
        qDebug("sendAsynMessage MG_ERROR_TIMEOUT");
        return false;
    }
    if (result == WaitResult::Lost) {
        qDebug("sendAsynMessage device lost");
        return false;
    }
    return !overflow;
}

// Sends the battery request and waits for the report that answers it. The request buffer is
// cleared while the frame is built, so data has to hold BufferSize bytes even if len is smaller,
// and reply needs room for 64. Only waitingForReply is set, not multiPacketPending, because a
// single report is expected.
bool BaseProtocol::getElectricity_InterruptReply(uint8_t* data, uint8_t len, uint8_t* reply,
                                                 int timeoutMs)
{
    QMutexLocker lock(&exchangeLock);
    if (!passage || !replyCondition || !replyMutex || !waitingForReply || !reply)
        return false;

    QMutexLocker replyLock(replyMutex);
    std::memset(passage->recvBuffer(), 0, Passage::ReportSize);
    *waitingForReply = true;
    // Anything but 1 means that no request went out: 0 for null data or a failed write, -1 for a
    // command this device lacks. Waiting would then only run into the timeout.
    if (getElectricity_Interrupt(data, len) != 1) {
        *waitingForReply = false;
        return false;
    }
    // The buffer was zeroed above, so a non-zero first byte belongs to a report that arrived
    // since.
    const WaitResult result = waitForReply([this] { return passage->recvBuffer()[0] != 0; },
                                           timeoutMs);
    if (result == WaitResult::Ready)
        std::memcpy(reply, passage->recvBuffer(), ReplyCopyLength);
    *waitingForReply = false;
    if (result != WaitResult::Ready) {
        qDebug("getElectricity_Interrupt no answer");
        return false;
    }
    return true;
}

// Has three results: -1 when the table lacks the command, 0 when the transfer failed, 1 when a
// reply was read. A 1 does not vouch for the status, which only moves failCount, so the caller has
// to check it. The second parameter is a command id here, not a length.
int BaseProtocol::getFWVersion(uint8_t* reply, uint16_t cmdId)
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(cmdId);
    if (header.isEmpty()) {
        logText("getFWVersion function is not supported!");
        return -1;
    }
    uint8_t frame[FrameSize] = {};
    const int length = putHeader(frame, header);
    busyWaitUs(delayMs * 1000);
    bool ok = writeCommand(frame, uint16_t(length));
    if (ok) {
        // Chip 12 needs no pause before the read: outside Bluetooth LE its read waits on the
        // stream for the report to arrive.
        if (chipType != ChipAnswersOnCommandCollection)
            busyWaitUs(delayMs * 1000);
        if (reply)
            reply[ReplyStatusByte] = frame[0];
        ok = readReply(reply, replyLength);
    }
    if (!ok) {
        countFailure();
        return 0;
    }
    // reply cannot be null at this point, because readReply fails on a null buffer and the
    // function has already returned 0.
    if (chipType != ChipAnswersOnCommandCollection && reply[ReplyStatusByte] != StatusDone)
        countFailure();
    else
        failCount = 0;
    return 1;
}

// Sends the command as a message of exactly len bytes and reads notifications until one starts
// with the byte that was sent. reply has to hold len bytes. The result is 1 for a matching
// notification, even if its status byte is not 0xA0; 0 for a failed transfer and -1 for a missing
// command.
int BaseProtocol::sendBleMessage(uint8_t* reply, uint16_t cmdId, uint8_t len)
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(cmdId);
    if (header.isEmpty()) {
        logText("sendBleMessage function is not supported!");
        return -1;
    }
    // len is checked without the header's size, because the header lies inside those bytes: a
    // longer one is cut to len and a shorter one is followed by zeros.
    if (!passage || !reply || !fitsFrame("sendBleMessage", len, 0))
        return 0;
    uint8_t frame[FrameSize] = {};
    std::memcpy(frame, header.constData(), std::min<std::size_t>(header.size(), len));

    bool ok = false;
    Clock::current().sleepMs(delayMs);
    if (writeCommand(frame, len)) {
        Clock::current().sleepMs(delayMs);
        reply[ReplyStatusByte] = frame[0];
        // Notifications of other kinds are dropped until the answer comes.
        const TransferScope transfer(*this);
        // Empty reports use up a round as well, so the loop ends after 256 reads at the latest.
        // The scope opened above keeps these reads together as one transfer, with one
        // transferFinished at the end.
        for (int dropped = 0; dropped < BleMaxDroppedReports; ++dropped) {
            uint8_t report[BufferSize] = {};
            report[0] = frame[0];
            // The answers are notifications, which the Bluetooth LE transport
            // hands out through getInputReport; an empty one is no answer.
            const int count = passage->getInputReport(report, len);
            if (count < 0)
                break;
            if (count == 0)
                continue;
            if (report[0] == frame[0]) {
                std::memcpy(reply, report, len);
                ok = true;
                break;
            }
        }
    }
    if (!ok) {
        countFailure();
        return 0;
    }
    if (reply[BleStatusByte] == BleStatusDone)
        failCount = 0;
    else
        countFailure();
    return 1;
}

// reply21 has to hold 21 bytes. It is cleared before the connection type is checked, so a caller
// on another connection gets zeros along with the false.
bool BaseProtocol::sendBleMessage(uint8_t* reply21)
{
    QMutexLocker lock(&exchangeLock);
    if (!reply21)
        return false;
    std::memset(reply21, 0, BleReplyLength21);
    if (connectType != QLatin1String("ble"))
        return false;
    const int result = sendBleMessage(reply21, CmdBleMessage, BleReplyLength21);
    if (result == 1)
        return true;
    qDebug() << "sendBleMessage error: res=" << result;
    return false;
}

// Takes a complete frame from the caller, header included, and does not look anything up in the
// command table. buf has to hold FrameSize bytes, which are sent whole and then overwritten by the
// reply. True does not check the status byte.
bool BaseProtocol::getMultiFWVersion(uint8_t* buf)
{
    QMutexLocker lock(&exchangeLock);
    if (!buf)
        return false;
    const bool result = sendAndRead(buf, FrameSize);
    if (result)
        return true;
    qDebug().noquote() << QStringLiteral("getMultiFWVersion error: res=%1 pBuf[0]=%2")
                              .arg(int(result))
                              .arg(int(buf[ReplyStatusByte]));
    return false;
}

int BaseProtocol::getDgFWVersion(uint8_t* reply)
{
    QMutexLocker lock(&exchangeLock);
    return getFWVersion(reply, CmdDgVersion);
}

// Stores the sum of the bytes from 3 on, low byte first, in bytes 1 and 2; byte 0 stays outside
// the sum. Bytes FF FF 03 add up to 0x0201, so frame[1] becomes 01 and frame[2] becomes 02. The
// payload has to be in place before the call, as a later change would no longer match.
void BaseProtocol::addInterruptChecksum(uint8_t* frame, int length)
{
    if (!frame)
        return;
    // Such a frame has no byte to add up, so the checksum bytes that exist are zeroed and nothing
    // beyond length is touched.
    if (length < 4) {
        for (int i = 1; i <= 2 && i < length; ++i)
            frame[i] = 0;
        return;
    }
    uint32_t sum = 0;
    for (int i = 3; i < length; ++i)
        sum += frame[i];
    frame[1] = uint8_t(sum);
    frame[2] = uint8_t(sum >> 8);
}

void BaseProtocol::testCode()
{
    QMutexLocker lock(&exchangeLock);
    uint8_t frame[FrameSize] = {};
    std::memcpy(frame, TestCodeFrame, sizeof TestCodeFrame);
    QByteArray out(Passage::MultiPacketSize, '\0');
    const bool result = sendAsynMessage(reinterpret_cast<uint8_t*>(out.data()), frame,
                                        sizeof TestCodeFrame, false);
    qDebug() << "testCode" << result;
}

// ---------------------------------------------------------------------------
// Shared forms

bool BaseProtocol::replyCommand(quint16 id, const char* notSupported, const uint8_t* payload,
                                int payloadLength, int fixedLength, uint8_t okStatus)
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(id);
    // An empty header is how the table says that this connection or model lacks the command.
    // Nothing is sent in that case.
    if (header.isEmpty()) {
        logText(notSupported);
        return false;
    }
    // Comes before the copies below, which rely on header and payload fitting the frame; a
    // negative payload length ends here as well.
    if (!fitsFrame(id, header.size(), payloadLength))
        return false;
    uint8_t frame[FrameSize] = {};
    int length = putHeader(frame, header);
    if (payload && payloadLength > 0)
        std::memcpy(frame + length, payload, std::size_t(payloadLength));
    length += payloadLength;
    // A fixed length replaces the sum of header and payload. The frame is zeroed, so a larger
    // value adds zeros: the six payload bytes of setTelinkDgPaiMode go out in a frame of 20. A
    // smaller value would cut the payload.
    if (fixedLength > 0)
        length = fixedLength;
    uint8_t reply[BufferSize] = {};
    // The reply stays local, so callers learn just whether the device answered with the expected
    // status.
    return sendAndReceive(reply, frame, uint8_t(length), true) && reply[ReplyStatusByte] == okStatus;
}

// Uses the caller's buffer in both directions: the first len bytes are the request, and the whole
// buffer holds the reply afterwards. It therefore needs BufferSize bytes even when len is 0. True
// normally requires StatusDone; a missing command returns notSupportedResult. If the request does
// not fit the frame, nothing is sent and the buffer keeps its content.
bool BaseProtocol::bufferCommand(quint16 id, uint8_t* buf, uint8_t len, const char* failureName,
                                 const char* notSupported, bool notSupportedResult)
{
    QMutexLocker lock(&exchangeLock);
    if (!buf)
        return false;
    const QByteArray header = commandTable.header(id);
    if (header.isEmpty()) {
        logText(notSupported);
        // A read answers "supported" so that task lists go on; the buffer still
        // holds the caller's request bytes, which must not pass for device data.
        if (notSupportedResult)
            std::memset(buf, 0, BufferSize);
        return notSupportedResult;
    }
    if (!fitsFrame(id, header.size(), len))
        return false;
    uint8_t frame[FrameSize] = {};
    const int headerLength = putHeader(frame, header);
    // The request has to reach the frame before the next line clears buf, its only source. The
    // clearing keeps request bytes from being taken for device data if the read fails.
    std::memcpy(frame + headerLength, buf, len);
    std::memset(buf, 0, BufferSize);
    const bool result = sendAndReceive(buf, frame, uint8_t(headerLength + len), true);
    if (result && buf[ReplyStatusByte] == StatusDone)
        return true;
    if (failureName)
        logFailureLine(failureName, result, buf);
    return false;
}

// Same use of the buffer as bufferCommand, but with three results: -1 for a command the table
// lacks, 0 for a null buffer, an oversized request, a failed transfer or a status other than
// StatusDone, and 1 for a good answer. The buffer is left alone on -1.
int BaseProtocol::versionCommand(quint16 id, const char* notSupported, uint8_t* buf, uint8_t len)
{
    QMutexLocker lock(&exchangeLock);
    if (!buf)
        return 0;
    const QByteArray header = commandTable.header(id);
    if (header.isEmpty()) {
        logText(notSupported);
        return -1;
    }
    if (!fitsFrame(id, header.size(), len))
        return 0;
    uint8_t frame[FrameSize] = {};
    const int headerLength = putHeader(frame, header);
    std::memcpy(frame + headerLength, buf, len);
    std::memset(buf, 0, BufferSize);
    const bool result = sendAndReceive(buf, frame, uint8_t(headerLength + len), true);
    return result && buf[ReplyStatusByte] == StatusDone ? 1 : 0;
}

// Reads the reply into the caller's buffer and leaves its status to the caller: 1 means just that
// the exchange completed. The buffer is not cleared first, so old content can remain where chip 12
// gave no answer. A missing command is reported as -1 even for a null reply. The caller answers
// for header and payload fitting the frame.
int BaseProtocol::headerToCaller(quint16 id, const char* notSupported, uint8_t* reply,
                                 const uint8_t* payload, int payloadLength)
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(id);
    if (header.isEmpty()) {
        logText(notSupported);
        return -1;
    }
    if (!reply)
        return 0;
    uint8_t frame[FrameSize] = {};
    int length = putHeader(frame, header);
    if (payload && payloadLength > 0)
        std::memcpy(frame + length, payload, std::size_t(payloadLength));
    length += payloadLength;
    return sendAndReceive(reply, frame, uint8_t(length), true) ? 1 : 0;
}

// Writes a full frame and returns without reading; 1 means sent. An answer, if there is one,
// arrives through the listen loop, as getElectricity_InterruptReply expects. data is cleared over
// BufferSize bytes once its content is in the frame, so it has to be that large. The result for a
// missing command is chosen by the caller.
int BaseProtocol::interruptCommand(quint16 id, const char* notSupported, int notSupportedResult,
                                   uint8_t* data, uint8_t len)
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(id);
    if (header.isEmpty()) {
        logText(notSupported);
        return notSupportedResult;
    }
    if (!fitsFrame(id, header.size(), data ? len : 0))
        return 0;
    uint8_t frame[FrameSize] = {};
    const int headerLength = putHeader(frame, header);
    if (data) {
        std::memcpy(frame + headerLength, data, len);
        std::memset(data, 0, BufferSize);
    }
    // Has to follow the copying of the data. The sum covers the whole frame, and the zero padding
    // adds nothing to it.
    if (chipType == ChipInterrupt)
        addInterruptChecksum(frame, FrameSize);
    return writeCommand(frame, FrameSize) ? 1 : 0;
}

int BaseProtocol::pidInterrupt(quint16 id, const char* operation, const char* notSupported,
                               uint16_t pid)
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(id);
    if (header.isEmpty()) {
        logText(notSupported);
        return -1;
    }
    if (chipType == ChipInterrupt) {
        // On these chips the frame carries a five-byte lead in bytes 3 to 7, the
        // new identifier little-endian in bytes 8 and 9 and a two-byte tail in
        // bytes 10 and 11. The firmware defines lead and tail, and their values
        // are not known here: a frame with made-up bytes could change the
        // identifier wrongly or be taken for another command, so none is sent.
        qDebug().noquote().nospace()
            << operation << ": the firmware's byte sequence for the product id change is"
            << " not known; product id 0x" << QString::number(pid, 16) << " not sent";
        return -1;
    }
    uint8_t frame[FrameSize] = {};
    putHeader(frame, header);
    return writeCommand(frame, FrameSize) ? 1 : 0;
}

// Reads count bytes from a fixed place in the receiver's memory. The payload is the count and then
// the address, low byte first: 8 bytes at 0x20 are asked for with 08 20 00 00 00. Without
// judgeStatus a refused command also returns true, and the caller has to look at the status byte.
bool BaseProtocol::fixedMemoryRead(const char* notSupported, uint8_t count, uint32_t address,
                                   uint8_t* reply, bool judgeStatus)
{
    QMutexLocker lock(&exchangeLock);
    if (!reply)
        return false;
    const QByteArray header = commandTable.header(CmdDgMemoryRead);
    if (header.isEmpty()) {
        logText(notSupported);
        // The result is true although nothing was read, so the buffer is zeroed to keep a caller
        // from decoding what was in it before.
        std::memset(reply, 0, BufferSize);
        return true;
    }
    uint8_t frame[FrameSize] = {};
    int length = putHeader(frame, header);
    frame[length++] = count;
    putLittleEndian32(frame + length, address);
    length += 4;
    const bool result = sendAndReceive(reply, frame, uint8_t(length), true);
    return judgeStatus ? result && reply[ReplyStatusByte] == StatusDone : result;
}

bool BaseProtocol::exitPairState(uint8_t subCommand, int fixedLength)
{
    // Held over both commands, so another thread cannot send one between leaving the pair state
    // and the reset.
    QMutexLocker lock(&exchangeLock);
    if (!replyCommand(CmdDgPairState, "exitDgPaiState function is not supported!", &subCommand, 1,
                      fixedLength))
        return false;
    // The receiver accepted the exit; the reset that follows may fail on its own.
    resetDongle();
    return true;
}

// Exchanges a frame of 32 bytes in which the header takes the first three, so callers lay out
// their values from byte 3 on. frame and reply may be the same buffer, because the command is
// copied out before the reply is read. True means that a reply was read; its status is not
// checked.
bool BaseProtocol::matrixExchange(quint16 id, const char* notSupported, uint8_t* frame,
                                  uint8_t* reply)
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(id);
    if (header.isEmpty()) {
        logText(notSupported);
        return false;
    }
    if (!frame || !reply)
        return false;
    std::memcpy(frame, header.constData(), std::min<std::size_t>(header.size(), FixedHeaderBytes));
    return sendAndReceive(reply, frame, FixedFrameLength, true);
}

// ---------------------------------------------------------------------------
// Receiver modes and pairing

bool BaseProtocol::setDgNormalMode()
{
    return replyCommand(CmdDgMode, "setDgNormalMode function is not supported!", &ModeNormal, 1);
}

bool BaseProtocol::setDgPaiMode()
{
    return replyCommand(CmdDgMode, "setDgPaiMode function is not supported!", &ModePairing, 1);
}

bool BaseProtocol::setDgTestMode()
{
    return replyCommand(CmdDgMode, "setDgTestMode function is not supported!", &ModeTest, 1);
}

bool BaseProtocol::setDgMTPMode()
{
    return replyCommand(CmdDgMode, "setDgMTPMode function is not supported!", &ModeMtp, 1);
}

bool BaseProtocol::setDgPCBATestMode()
{
    return replyCommand(CmdDgMode, "setDgPCBATestMode function is not supported!", &ModePcbaTest,
                        1);
}

bool BaseProtocol::setDgMode88()
{
    return replyCommand(CmdDgMode, "inDgWorkModeTest function is not supported!", &Mode88, 1);
}

// Sends the same mode byte, 0x82, as setDgTestMode and so has the same effect on the receiver.
bool BaseProtocol::inDgWorkModeTest()
{
    return replyCommand(CmdDgMode, "inDgWorkModeTest function is not supported!", &ModeTest, 1);
}

// Channels 0 to 9 are translated, so 3 is sent as 6 and 9 as 30. From 10 on the number goes out
// unchanged.
bool BaseProtocol::set433MHzTestMode(uint8_t mode, uint8_t channel)
{
    const uint8_t mapped = channel < std::size(Channel433Map) ? Channel433Map[channel] : channel;
    const uint8_t payload[] = {Mode433Test, mode, mapped};
    return replyCommand(CmdDgMode, "set433MHzTestMode function is not supported!", payload,
                        sizeof payload);
}

bool BaseProtocol::setWorkModeSingle()
{
    return replyCommand(CmdDgWorkMode, "setWorkModeSingle function is not supported!",
                        &WorkModeSingle, 1);
}

bool BaseProtocol::setWorkModeRF()
{
    return replyCommand(CmdDgWorkMode, "setWorkModeSingle function is not supported!",
                        &WorkModeRf, 1);
}

bool BaseProtocol::setWorkModeLF()
{
    return replyCommand(CmdDgWorkMode, "setWorkModeSingle function is not supported!",
                        &WorkModeLf, 1);
}

bool BaseProtocol::setWorkModeIF()
{
    return replyCommand(CmdDgWorkMode, "setWorkModeSingle function is not supported!",
                        &WorkModeIf, 1);
}

bool BaseProtocol::setWorkModeHF()
{
    return replyCommand(CmdDgWorkMode, "setWorkModeSingle function is not supported!",
                        &WorkModeHf, 1);
}

// Kinds 0, 1 and 2 send 0x81, 0x82 and 0x83. Another kind is not refused: the command then goes
// out with the byte 0.
bool BaseProtocol::clearDgPaiState(uint8_t kind)
{
    const uint8_t mode = kind < std::size(PairStateClear) ? PairStateClear[kind] : 0;
    return replyCommand(CmdDgPairState, "clearDgPaiState function is not supported!", &mode, 1);
}

bool BaseProtocol::resetDongle()
{
    return replyCommand(CmdDgReset, "resetDongle function is not supported!", nullptr, 0);
}

bool BaseProtocol::resDgDefaultSet()
{
    return replyCommand(CmdDgDefaults, "resetDongle function is not supported!", nullptr, 0);
}

bool BaseProtocol::resStationDefaultSet()
{
    return replyCommand(CmdStationDefaults, "resStationDefaultSet function is not supported!",
                        nullptr, 0);
}

// getDgChannel reads the same 8 bytes at 0x70. For channel 5 the payload is 08 70 00 00 00 05.
bool BaseProtocol::setDgChannel(uint8_t channel)
{
    // An 8-byte write at the channel's place; the frame's zeros fill the rest.
    uint8_t payload[6] = {DgFixedReadCount};
    putLittleEndian32(payload + 1, DgChannelAddress);
    payload[5] = channel;
    return replyCommand(CmdDgMemoryWrite, "setDgChannel function is not supported!", payload,
                        sizeof payload);
}

bool BaseProtocol::exitDgPaiState()
{
    return exitPairState(PairStateLeave, 0);
}

// Differs from exitDgPaiState in the byte that asks for the exit, 0x84 instead of 0x80, and in the
// frame length, fixed at 20. Both then reset the receiver.
bool BaseProtocol::exitDgTelinkPaiState()
{
    return exitPairState(PairStateLeaveTelink, TelinkPairFrameLength);
}

// The payload has a kind code and two product id places behind the mode byte. Kind 1 fills the
// first place, kind 0 the second, and other kinds both; FF FF marks the place left out. Product id
// 0x1234 with kind 1 gives 81 01 34 12 FF FF. The kind code equals the state that
// getDgTelinkPaiMode waits for, so both calls need the same kind.
bool BaseProtocol::setTelinkDgPaiMode(uint8_t kind, uint16_t pid)
{
    const uint8_t low = uint8_t(pid);
    const uint8_t high = uint8_t(pid >> 8);
    uint8_t payload[6] = {ModePairing};
    if (kind == 1) {
        const uint8_t bytes[] = {0x01, low, high, 0xFF, 0xFF};
        std::memcpy(payload + 1, bytes, sizeof bytes);
    } else if (kind == 0) {
        const uint8_t bytes[] = {0x02, 0xFF, 0xFF, low, high};
        std::memcpy(payload + 1, bytes, sizeof bytes);
    } else {
        const uint8_t bytes[] = {0x03, low, high, low, high};
        std::memcpy(payload + 1, bytes, sizeof bytes);
    }
    return replyCommand(CmdDgMode, "setDgPaiMode function is not supported!", payload,
                        sizeof payload, TelinkPairFrameLength);
}

// Fills a 32-byte frame by fixed positions, so only the first two bytes of the header are used and
// the mode follows at byte 2. The address goes low byte first into bytes 21 to 24: 0x11223344
// becomes 44 33 22 11. Unlike setDgPaiMode(), it returns true for a reply of whatever status.
bool BaseProtocol::setDgPaiMode(uint32_t rfAddress, uint8_t index)
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(CmdDgMode);
    if (header.isEmpty()) {
        logText("setDgPaiMode function is not supported!");
        return false;
    }
    uint8_t frame[FrameSize] = {};
    std::memcpy(frame, header.constData(), std::min<std::size_t>(header.size(), 2));
    frame[PairFrameModeByte] = ModePairing;
    frame[PairFrameFlagByte] = 0x01;
    frame[PairFrameIndexByte] = index;
    for (int i = PairFrameFillFirst; i <= PairFrameFillLast; ++i)
        frame[i] = 0xFF;
    frame[PairFramePowerByte] = PairFramePower;
    putLittleEndian32(frame + PairFrameAddressByte, rfAddress);
    uint8_t reply[BufferSize] = {};
    return sendAndReceive(reply, frame, FixedFrameLength, true);
}

// Polls until the receiver reports the state that belongs to kind: 2 for kind 0, 1 for kind 1, 3
// otherwise. exchangeLock is held throughout, so commands from other threads wait. With wireless
// chip 13 a poll takes 10 + 30 + 30 ms, and 1000 polls without success last about 70 seconds.
bool BaseProtocol::getDgTelinkPaiMode(uint8_t kind)
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(CmdDgPairState);
    if (header.isEmpty()) {
        logText("setDgPaiMode function is not supported!");
        return false;
    }
    const uint8_t awaited = kind == 0 ? TelinkPairedStateKind0
        : kind == 1                   ? TelinkPairedStateKind1
                                      : TelinkPairedStateOther;
    uint8_t frame[FrameSize] = {};
    const int length = putHeader(frame, header);
    frame[length] = PairStateRead;
    for (int attempt = 0; attempt < TelinkPairPolls; ++attempt) {
        Clock::current().sleepMs(TelinkPairPollMs);
        uint8_t reply[BufferSize] = {};
        // A failed transfer ends the wait at once, while a status other than StatusDone just leads
        // to the next poll.
        if (!sendAndReceive(reply, frame, TelinkPairFrameLength, true))
            return false;
        if (reply[ReplyStatusByte] == StatusDone && reply[1] == awaited)
            return true;
    }
    return false;
}

int BaseProtocol::getDgPaiState(uint8_t* reply)
{
    return headerToCaller(CmdDgPairState, "getDgPaiState function is not supported!", reply,
                          &PairStateRead, 1);
}

// Sends 8F and the address, low byte first; leadingZero puts a 00 between them, which makes six
// payload bytes instead of five.
bool BaseProtocol::setDgPaiRFAddress(uint32_t rfAddress, bool leadingZero)
{
    uint8_t payload[6] = {PairRfAddress};
    int length = 1;
    if (leadingZero)
        payload[length++] = 0x00;
    putLittleEndian32(payload + length, rfAddress);
    length += 4;
    return replyCommand(CmdDgPairState, "exitDgPaiState function is not supported!", payload,
                        length);
}

bool BaseProtocol::setDgPaiRFAddress(uint32_t rfAddress)
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(CmdDgPairState);
    if (header.isEmpty()) {
        logText("exitDgPaiState function is not supported!");
        return false;
    }
    // Longer than the command byte and the address: the two remaining zero bytes are sent as well,
    // seven in all. This is where the frame differs from the one the two-argument overload builds.
    uint8_t payload[7] = {PairRfAddress};
    putLittleEndian32(payload + 1, rfAddress);
    if (header.size() + int(sizeof payload) >= BufferSize) {
        qDebug("Buffer overflow risk!");
        return false;
    }
    // The missing command was already logged above, so no text is passed on.
    return replyCommand(CmdDgPairState, nullptr, payload, sizeof payload);
}

bool BaseProtocol::setDgCurrentMode(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdDgMode, buf, len, "setDgCurrentMode",
                         "setDgMemory function is not supported!", false);
}

// Returns the mode byte, 0 to 255, from the reply. Since 0 is a possible mode, failures are told
// by -1, which covers a missing command, a failed transfer and a refused one alike.
int BaseProtocol::getDgCurrentMode()
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(CmdDgCurrentMode);
    if (header.isEmpty()) {
        logText("getDgCurrentMode function is not supported!");
        return -1;
    }
    uint8_t frame[FrameSize] = {};
    const int length = putHeader(frame, header);
    uint8_t reply[BufferSize] = {};
    if (sendAndReceive(reply, frame, uint8_t(length), true) && reply[ReplyStatusByte] == StatusDone)
        return reply[1];
    return -1;
}

// Takes the header from the command table and treats buf as payload, unlike the overload with one
// argument, which sends the caller's buffer as the finished frame.
int BaseProtocol::getMultiFWVersion(uint8_t* buf, uint8_t len)
{
    return versionCommand(CmdDgVersion, "getMultiFWVersion function is not supported!", buf, len);
}

// Puts the receiver into pairing mode and sends both words, low byte first: product id 0x1234 with
// value 0x3003 gives 34 12 03 30. The result is -1 for a missing command, 0 for a refused pairing
// mode or a failed exchange, and 1 for a reply whose status the caller still has to check. Nothing
// here leaves pairing mode again.
int BaseProtocol::changeDgPid(uint16_t pid, uint8_t* reply, uint16_t value)
{
    QMutexLocker lock(&exchangeLock);
    // Looked up before pairing mode is entered: a receiver without the command
    // must not be left waiting in pairing mode.
    if (commandTable.header(CmdDgPid).isEmpty()) {
        logText("getFWVersion function is not supported!");
        return -1;
    }
    if (!setDgPaiMode())
        return 0;
    // Sent under the lock taken at the top, so no command from another thread can come between
    // pairing mode and the id change.
    uint8_t payload[4];
    putLittleEndian16(payload, pid);
    putLittleEndian16(payload + 2, value);
    return headerToCaller(CmdDgPid, "getFWVersion function is not supported!", reply, payload,
                          sizeof payload);
}

int BaseProtocol::setDonglePid_interrupt(uint16_t pid)
{
    return pidInterrupt(CmdIntDonglePid, "setDonglePid_interrupt", "setDonglePid_interrupt", pid);
}

int BaseProtocol::setMousePid_Interrupt(uint16_t pid)
{
    return pidInterrupt(CmdIntMousePid, "setMousePid_Interrupt",
                        "setMousePid_Interrupt function is not supported!", pid);
}

// ---------------------------------------------------------------------------
// Receiver memory and fixed places

bool BaseProtocol::testGetRF(uint8_t* reply)
{
    return fixedMemoryRead("getDgRFAddress function is not supported!", DgDebugCount,
                           DgDebugAddress, reply, false);
}

// Returns true for a refused command too, so a caller has to check the status byte before it
// decodes the address.
bool BaseProtocol::getDgRFAddress(uint8_t* reply)
{
    return fixedMemoryRead("getDgRFAddress function is not supported!", DgFixedReadCount,
                           DgRfAddress, reply, false);
}

// The four 433 MHz radio queries: their callers decode the reply as soon as the
// query returns true, so a refused command must not pass.
bool BaseProtocol::getDgID(uint8_t* reply)
{
    return fixedMemoryRead("getDgID function is not supported!", DgFixedReadCount, DgIdAddress,
                           reply, true);
}

bool BaseProtocol::getDgNode(uint8_t* reply)
{
    return fixedMemoryRead("getDgNode function is not supported!", DgFixedReadCount,
                           DgNodeAddress, reply, true);
}

bool BaseProtocol::getDgGateway(uint8_t* reply)
{
    return fixedMemoryRead("getDgNode function is not supported!", DgFixedReadCount,
                           DgGatewayAddress, reply, true);
}

bool BaseProtocol::getDgChannel(uint8_t* reply)
{
    return fixedMemoryRead("getDgNode function is not supported!", DgFixedReadCount,
                           DgChannelAddress, reply, true);
}

// On entry buf holds the payload of a read, the byte count and the four address bytes, low byte
// first. Where the command is missing the result is true and buf is zeroed.
bool BaseProtocol::getDgMemory(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdDgMemoryRead, buf, len, "getDgMemory",
                         "getDgMemory function is not supported!", true);
}

// buf starts with the byte count and the address, and the data follows from byte 5. The Telink
// mouse record, 12 bytes at 0x1A000, begins with 0C 00 A0 01 00 and has a length of 17. The reply
// overwrites buf, so it has to be filled again before another write.
bool BaseProtocol::setDgMemory(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdDgMemoryWrite, buf, len, "setDgMemory",
                         "setDgMemory function is not supported!", false);
}

// ---------------------------------------------------------------------------
// Station lights, LCD, channel and versions

bool BaseProtocol::getDgCurLightModel(uint8_t* buf)
{
    return bufferCommand(CmdGetCurLight, buf, 0, "getDgCurLightModel",
                         "getDgCurLightModel function is not supported!", true);
}

bool BaseProtocol::changeDgCurLightModel(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdChangeCurLight, buf, len, "changeDgCurLightModel",
                         "changeDgCurLightModel function is not supported!", false);
}

bool BaseProtocol::getDgLogoCurLightModel(uint8_t* buf)
{
    return bufferCommand(CmdGetLogoCurLight, buf, 0, "getDgLogoCurLightModel",
                         "getDgLogoCurLightModel function is not supported!", true);
}

bool BaseProtocol::changeDgLogoCurLightModel(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdChangeLogoCurLight, buf, len, "changeDgLogoCurLightModel",
                         "changeDgLogoCurLightModel function is not supported!", false);
}

// This read and the two that follow answer false when the command is missing and leave buf with
// the request in it, whereas getDgCurLightModel answers true with a zeroed buffer.
bool BaseProtocol::getDgLightModelInfo(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdGetLightModel, buf, len, "getDgLightModelInfo",
                         "getDgLightModelInfo function is not supported!", false);
}

bool BaseProtocol::getDgLogoLightModelInfo(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdGetLogoLight, buf, len, "getDgLogoLightModelInfo",
                         "getDgLogoLightModelInfo function is not supported!", false);
}

bool BaseProtocol::getDgSingleLightModelInfo(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdGetSingleLight, buf, len, "getDgSingleLightModelInfo",
                         "getDgSingleLightModelInfo function is not supported!", false);
}

bool BaseProtocol::updateDgLightModeInfo(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdUpdateLightMode, buf, len, "updateDgLightModeInfo",
                         "updateDgLightModeInfo function is not supported!", false);
}

bool BaseProtocol::updateDgLogoLightModeInfo(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdUpdateLogoLight, buf, len, "updateDgLogoLightModeInfo",
                         "updateDgLogoLightModeInfo function is not supported!", false);
}

bool BaseProtocol::setDgChargeLightModeInfo(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdChargeLight, buf, len, "setDgChargeLightModeInfo",
                         "setDgChargeLightModeInfo function is not supported!", false);
}

bool BaseProtocol::setDgLightModeOnOffInfo(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdLightOnOff, buf, len, "setDgLightModeOnOffInfo",
                         "setDgLightModeOnOffInfo function is not supported!", false);
}

bool BaseProtocol::updateSingleDgLightModeInfo(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdUpdateSingleLight, buf, len, "updateSingleDgLightModeInfo",
                         "updateSingleDgLightModeInfo function is not supported!", false);
}

bool BaseProtocol::transLCDData(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdLcdData, buf, len, "transLCDData",
                         "transLCDData function is not supported!", false);
}

// Sends no payload, but buf still has to hold BufferSize bytes for the reply. Where the command is
// missing the buffer is zeroed and the result is true, so the result alone does not show that a
// channel was read.
bool BaseProtocol::getDgChannelNordic54(uint8_t* buf)
{
    return bufferCommand(CmdGetChannelNordic54, buf, 0, "getDgChannelNordic54",
                         "getDgChannelNordic54 function is not supported!", true);
}

bool BaseProtocol::setDgChannelNordic54(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdSetChannelNordic54, buf, len, "setDgChannelNordic54",
                         "setDgChannelNordic54 function is not supported!", false);
}

int BaseProtocol::getBaseStandVersion(uint8_t* buf, uint8_t len)
{
    return versionCommand(CmdStandVersion, "getFWVersion function is not supported!", buf, len);
}

int BaseProtocol::getBaseStationConfig(uint8_t* buf, uint8_t len)
{
    return versionCommand(CmdStationConfig, "getBaseStationConfig function is not supported!",
                          buf, len);
}

// ---------------------------------------------------------------------------
// Device commands

bool BaseProtocol::getLWDeviceID(uint8_t* reply, uint8_t count, uint16_t address)
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(CmdMemoryRead);
    if (header.isEmpty()) {
        logText("Fail to get LWDeviceID");
        return false;
    }
    if (!reply)
        return false;
    uint8_t frame[FrameSize] = {};
    // The header is cut to three bytes because the count and the address have fixed places behind
    // it. Count 8 and address 0x0102 put 08 02 01 into bytes 3 to 5.
    std::memcpy(frame, header.constData(), std::min<std::size_t>(header.size(), FixedHeaderBytes));
    frame[LwIdCountByte] = count;
    putLittleEndian16(frame + LwIdAddressByte, address);
    const bool result = sendAndReceive(reply, frame, FixedFrameLength, true);
    if (!result)
        qDebug() << "Fail to get LWDeviceID: res=" << result;
    return result;
}

// The two values go low byte first into bytes 3 to 6, but the address is written high byte first:
// 0x11223344 appears as 11 22 33 44 in bytes 8 to 11. It is sent only with the index 0xFF. The
// result tells that a reply came, not that the receiver accepted the switch.
bool BaseProtocol::setTelinkLWSwitchPairDongle(uint32_t address, const uint16_t& valueA,
                                               uint16_t valueB, uint8_t index)
{
    uint8_t frame[FrameSize] = {};
    putLittleEndian16(frame + SwitchValueAByte, valueA);
    putLittleEndian16(frame + SwitchValueBByte, valueB);
    frame[SwitchIndexByte] = index;
    if (index == SwitchIndexWithAddress) {
        for (int i = 0; i < 4; ++i)
            frame[SwitchAddressByte + i] = uint8_t(address >> (8 * (3 - i)));
    }
    uint8_t reply[BufferSize] = {};
    return matrixExchange(CmdSwitchPairDongle,
                          "setTelinkLWSwitchPairDongle function is not supported!", frame, reply);
}

// The caller's buffer is frame and reply in one. Its first three bytes are replaced by the header,
// so the values have to start at byte 3, and it has to hold 32 bytes or replyLength, whichever is
// more.
bool BaseProtocol::setMouseDgMatrixInfo(uint8_t* frame)
{
    return matrixExchange(CmdSetMatrix, "setMouseDgMatrixInfo function is not supported!", frame,
                          frame);
}

bool BaseProtocol::getMouseDgMatrixInfo(uint8_t* reply)
{
    uint8_t frame[FrameSize] = {};
    return matrixExchange(CmdGetMatrix, "getMouseDgMatrixInfo function is not supported!", frame,
                          reply);
}

bool BaseProtocol::cleanMouseDgMatrixInfo()
{
    uint8_t frame[FrameSize] = {};
    uint8_t reply[BufferSize] = {};
    return matrixExchange(CmdCleanMatrix, "cleanMouseDgMatrixInfo function is not supported!",
                          frame, reply);
}

bool BaseProtocol::inWorkMode(uint8_t mode)
{
    return replyCommand(CmdWorkMode, "inWorkMode function is not supported!", &mode, 1);
}

bool BaseProtocol::inWorkMode(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdWorkMode, buf, len, "inWorkMode",
                         "inWorkMode function is not supported!", false);
}

// Returns 1 for a reply of whatever status, while the overload with a length returns 1 only for
// StatusDone.
int BaseProtocol::getFWVersion(uint8_t* reply)
{
    return headerToCaller(CmdVersion, "getFWVersion function is not supported!", reply);
}

// The second argument's type picks the overload: uint8_t makes it a payload length, uint16_t a
// command id. Keep the types exact when calling either one.
int BaseProtocol::getFWVersion(uint8_t* buf, uint8_t len)
{
    return versionCommand(CmdVersion, "getFWVersion function is not supported!", buf, len);
}

// Sends the same command as getFWVersion(buf, len) and returns the same results, but a missing
// command leaves no line in the log.
int BaseProtocol::getFWVersionInfo(uint8_t* buf, uint8_t len)
{
    return versionCommand(CmdVersion, nullptr, buf, len);
}

// Logs nothing by itself, neither for a missing command, which gives true and a zeroed buffer, nor
// for a refused one, which gives false.
bool BaseProtocol::getDeviceMemory(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdMemoryRead, buf, len, nullptr, nullptr, true);
}

bool BaseProtocol::setDeviceMemory(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdMemoryWrite, buf, len, "setDeviceMemory", nullptr, false);
}

bool BaseProtocol::getModuleMemory(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdModuleRead, buf, len, nullptr, nullptr, true);
}

bool BaseProtocol::setModuleMemory(uint8_t* buf, uint8_t len)
{
    return bufferCommand(CmdModuleWrite, buf, len, "getDeviceMemory", nullptr, false);
}

// Accepts a reply with any status, where bufferCommand would insist on StatusDone, so the caller
// has to check the first byte. A missing command gives true and a zeroed buffer.
bool BaseProtocol::getDeviceLightInfo(uint8_t* buf)
{
    QMutexLocker lock(&exchangeLock);
    if (!buf)
        return false;
    const QByteArray header = commandTable.header(CmdGetLightInfo);
    if (header.isEmpty()) {
        logText("getDeviceLightInfo function is not supported!");
        std::memset(buf, 0, BufferSize);
        return true;
    }
    uint8_t frame[FrameSize] = {};
    const int length = putHeader(frame, header);
    std::memset(buf, 0, BufferSize);
    const bool result = sendAndReceive(buf, frame, uint8_t(length), true);
    if (!result)
        logFailureLine("getDeviceLightInfo", result, buf);
    return result;
}

// Does not wait for an answer: true means that the frame was written. buf is zeroed over
// BufferSize bytes before sending, so the caller cannot mistake its own settings for a reply and
// has to fill it again for the next call.
bool BaseProtocol::setDeviceLightInfo(uint8_t* buf, uint8_t len)
{
    QMutexLocker lock(&exchangeLock);
    if (!buf)
        return false;
    const QByteArray header = commandTable.header(CmdSetLightInfo);
    if (header.isEmpty())
        return false;
    if (!fitsFrame("setDeviceLightInfo", header.size(), len))
        return false;
    uint8_t frame[FrameSize] = {};
    const int headerLength = putHeader(frame, header);
    std::memcpy(frame + headerLength, buf, len);
    std::memset(buf, 0, BufferSize);
    return sendOnly(buf, frame, uint8_t(headerLength + len), true);
}

int BaseProtocol::getElectricity(uint8_t* reply)
{
    return headerToCaller(CmdElectricity, nullptr, reply);
}

int BaseProtocol::getLightMCUInfo(uint8_t* reply)
{
    return headerToCaller(CmdLightMcuInfo, "getLightMCUInfo function is not supported!", reply);
}

int BaseProtocol::getKeyLevel(uint8_t* reply)
{
    return headerToCaller(CmdKeyLevel, "getKeyLevel function is not supported!", reply);
}

// Returns 1 for a missing command as well as for a sent one, so 1 does not promise that a report
// will follow.
int BaseProtocol::getElectricity_Interrupt()
{
    return interruptCommand(CmdIntElectricity,
                            "getElectricity_Interrupt function is not supported", 1);
}

// Unlike the form without data, this one reports a missing command as -1, which is how
// getElectricity_InterruptReply avoids waiting for nothing. Null data gives 0.
int BaseProtocol::getElectricity_Interrupt(uint8_t* data, uint8_t len)
{
    if (!data)
        return 0;
    return interruptCommand(CmdIntElectricityData,
                            "getElectricity_Interrupt function is not supported", -1, data, len);
}

int BaseProtocol::setWorkMode_Interrupt()
{
    return interruptCommand(CmdIntWorkMode, "setWorkMode_Interrupt function is not supported", 1);
}

int BaseProtocol::setNormalMode_Interrupt()
{
    return interruptCommand(CmdIntNormalMode, "setNormalMode_Interrupt function is not supported",
                            1);
}

int BaseProtocol::resDefaultSet_Interrupt()
{
    return interruptCommand(CmdIntDefaults, "resDefaultSet_Interrupt function is not supported",
                            1);
}

bool BaseProtocol::resetDevice()
{
    return replyCommand(CmdReset, "resetDevice function is not supported!", nullptr, 0);
}

bool BaseProtocol::resDefaultSet()
{
    return replyCommand(CmdDefaults, "SET_DG_RESTORE function is not supported!", nullptr, 0);
}

bool BaseProtocol::inLightMCU()
{
    return replyCommand(CmdLightMcu, "inLightMCU function is not supported!", nullptr, 0);
}

bool BaseProtocol::setReleaseCalib(uint8_t value)
{
    return replyCommand(CmdReleaseCalib, "setReleaseCalib function is not supported!", &value, 1);
}

bool BaseProtocol::exitReleaseCalib()
{
    return replyCommand(CmdExitReleaseCalib, "exitReleaseCalib function is not supported!",
                        nullptr, 0);
}

// Sends 18 bytes of 0xFF behind the header with a delay much longer than usual. The delay is spent
// before and after the write, so a wired keyboard keeps exchangeLock for at least a second and a
// wireless one for a fifth of that.
bool BaseProtocol::setPressCalib()
{
    QMutexLocker lock(&exchangeLock);
    const QByteArray header = commandTable.header(CmdPressCalib);
    if (header.isEmpty()) {
        logText("setPressCalib function is not supported!");
        return false;
    }
    uint8_t frame[FrameSize] = {};
    const int headerLength = putHeader(frame, header);
    std::memset(frame + headerLength, CalibFill, CalibFillLength);
    // The keyboard needs time to sample every key at full travel.
    const int delay = connectType == QLatin1String("wireless") ? PressCalibWirelessDelayMs
                                                              : PressCalibDelayMs;
    uint8_t reply[BufferSize] = {};
    return sendAndReceiveDelay(reply, frame, uint8_t(headerLength + CalibFillLength), delay, true)
        && reply[ReplyStatusByte] == StatusDone;
}

// With null data the length is ignored and the header goes out alone; the calibration and key
// commands below that take data follow the same rule.
bool BaseProtocol::exitPressCalib(uint8_t* data, uint8_t len)
{
    return replyCommand(CmdExitPressCalib, "exitPressCalib function is not supported!", data,
                        data ? len : 0);
}

bool BaseProtocol::setAtiCalib(uint8_t* data, uint8_t len)
{
    uint8_t payload[FrameSize] = {};
    const int dataLength = data ? len : 0;
    // Protects the local payload, which is no longer than a frame, before the copy below.
    // replyCommand checks again, this time with the header included.
    if (!fitsFrame("setAtiCalib", CalibFillLength, dataLength))
        return false;
    std::memset(payload, CalibFill, CalibFillLength);
    if (data)
        std::memcpy(payload + CalibFillLength, data, len);
    // The caller's bytes follow 18 bytes of 0xFF, so 4 data bytes make a payload of 22.
    return replyCommand(CmdAtiCalib, "exitPressCalib function is not supported!", payload,
                        CalibFillLength + dataLength);
}

bool BaseProtocol::exitAtiCalib(uint8_t* data, uint8_t len)
{
    return replyCommand(CmdExitAtiCalib, "exitPressCalib function is not supported!", data,
                        data ? len : 0);
}

bool BaseProtocol::keyRelease(uint8_t* data, uint8_t len)
{
    return replyCommand(CmdKeyRelease, "keyRelease function is not supported!", data,
                        data ? len : 0);
}

bool BaseProtocol::keyPressed(uint8_t* data, uint8_t len)
{
    return replyCommand(CmdKeyPressed, "keyRelease function is not supported!", data,
                        data ? len : 0);
}

bool BaseProtocol::saveKeyCalib(uint8_t* data, uint8_t len)
{
    return replyCommand(CmdSaveKeyCalib, "keyRelease function is not supported!", data,
                        data ? len : 0);
}

bool BaseProtocol::inDemoMode()
{
    return replyCommand(CmdDemoMode, "inDemoMode function is not supported!", nullptr, 0);
}

bool BaseProtocol::exitDemoMode()
{
    return replyCommand(CmdExitDemoMode, "exitDemoMode function is not supported!", nullptr, 0);
}

bool BaseProtocol::inTestMode(uint8_t* data, uint8_t len)
{
    return replyCommand(CmdTestMode, "inTestMode function is not supported!", data,
                        data ? len : 0);
}

bool BaseProtocol::setLightColor(uint8_t color)
{
    // Colour 3 is answered with its own status.
    const uint8_t okStatus = color == LightColorOwnStatus ? LightColorOwnStatus : StatusDone;
    return replyCommand(CmdLightColor, "setLightColor function is not supported!", &color, 1, 0,
                        okStatus);
}

bool BaseProtocol::deleteConfig(uint8_t index)
{
    return replyCommand(CmdDeleteConfig, "deleteConfig function is not supported!", &index, 1);
}

bool BaseProtocol::addConfig(uint8_t* data, uint8_t len)
{
    return replyCommand(CmdAddConfig, "addConfig function is not supported!", data,
                        data ? len : 0);
}

bool BaseProtocol::deleteCustomLighMode(uint8_t index)
{
    return replyCommand(CmdDeleteCustomLight, "deleteCustomLighMode function is not supported!",
                        &index, 1);
}

bool BaseProtocol::entryBootLoad()
{
    QMutexLocker lock(&exchangeLock);
    // Stays empty on Bluetooth LE or an unknown connection, which then ends like a command the
    // table lacks.
    QByteArray header;
    if (connectType == QLatin1String("wired"))
        header = commandTable.header(CmdBootLoader);
    else if (connectType == QLatin1String("wireless"))
        header = commandTable.header(CmdDgBootLoader);
    if (header.isEmpty()) {
        logText("entryBootLoad function is not supported!");
        return false;
    }
    // Sized as a reply buffer, not just a frame, because the answer is read back into it. Its
    // first byte still names the report for that read.
    uint8_t frame[BufferSize] = {};
    const int length = putHeader(frame, header);
    if (!writeCommand(frame, uint16_t(length)))
        return false;
    // The device restarts into its boot loader; its last answer says nothing.
    busyWaitUs(delayMs * 1000);
    readReply(frame, replyLength);
    return true;
}

// Chooses the boot loader command as entryBootLoad does, with one exception: wired devices of type
// 5 or 6 take the receiver's command. The mode byte follows the header. No answer is read, so true
// means only that the frame was written, and failCount is not touched.
bool BaseProtocol::inFirmwareUpgrade(uint8_t mode)
{
    QMutexLocker lock(&exchangeLock);
    QByteArray header;
    if (connectType == QLatin1String("wireless")
        || (connectType == QLatin1String("wired")
            && (deviceType == DeviceTypeScreenStationA || deviceType == DeviceTypeScreenStationB)))
        header = commandTable.header(CmdDgBootLoader);
    else if (connectType == QLatin1String("wired"))
        header = commandTable.header(CmdBootLoader);
    if (header.isEmpty()) {
        logText("inFirmwareUpgrade function is not supported!");
        return false;
    }
    uint8_t frame[FrameSize] = {};
    int length = putHeader(frame, header);
    frame[length++] = mode;
    return writeCommand(frame, uint16_t(length));
}

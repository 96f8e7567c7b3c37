/*
 * Simulates a wireless receiver that takes command reports, pairs, and can come back under another
 * product id. handleOutputReport() finds the command by its header, which comes from the protocol
 * description, and hands the report to a handler that answers through answerLocked() or reply().
 * The public setters fill m_script, the plan of refusals, delays and failures that the handlers
 * consult. Public calls take the pump mutex themselves, while the handlers and the Locked methods
 * rely on it being held already. After a change of product id a successor object takes over the
 * bus and this one only reports itself unplugged.
 */
#include "SimReceiver.h"

#include "BaseProtocol.h"
#include "SimHidBackend.h"
#include "SimMemoryFrames.h"

#include <QMutexLocker>

using namespace SimMemoryFrames;

namespace {

constexpr quint16 CmdMode = 1001;
constexpr quint16 CmdPairState = 1002;
constexpr quint16 CmdReceiverMemoryRead = 1004;
constexpr quint16 CmdReceiverMemoryWrite = 1005;
constexpr quint16 CmdCurrentMode = 1008;
constexpr quint16 CmdReset = 1009;
constexpr quint16 CmdPidChange = 1013;
constexpr quint16 CmdDeviceMemoryRead = 2004;
constexpr quint16 CmdDeviceMemoryWrite = 2005;
// matchCommand() looks through this list alone: a command with a case in handleOutputReport() but
// no entry here would end in the default branch.
constexpr quint16 HandledCommands[] = {
    CmdMode,  CmdPairState,  CmdReceiverMemoryRead, CmdReceiverMemoryWrite, CmdCurrentMode,
    CmdReset, CmdPidChange, CmdDeviceMemoryRead,   CmdDeviceMemoryWrite,
};

constexpr quint8 ModePairing = 0x81;
constexpr quint8 ModeNormal = 0x80;
constexpr quint8 ModeMtp = 0x85;
constexpr quint8 PairStatePoll = 0x01;
constexpr quint8 PairRfAddress = 0x8F;

// The 32-byte pairing-mode report that carries an RF address: two header bytes,
// 0x81, 0x01, the slot, eight 0xFF, the power byte 0xC8, then the address.
constexpr int AddressFormHeaderLength = 2;
// Offsets count from the start of the report: 0x81 at 2, this flag at 3, the slot at 4, 0xFF at 5
// to 12, the power byte at 13. The address is read from 21 to 24; bytes 14 to 20 are not looked
// at.
constexpr int AddressFormFlagByte = 3;
constexpr int AddressFormPowerByte = 13;
constexpr quint8 AddressFormFlag = 0x01;
constexpr quint8 AddressFormPower = 0xC8;
constexpr int AddressFormAddressByte = 21;

constexpr int EchoBytes = 3;
constexpr int ValueByte = 1;
constexpr int MemoryDataOffset = 4;
// Data in an answer starts after the status and the three echoed bytes, which limits what one read
// can return.
constexpr int MaxTransfer = SimDevice::ReportSize - MemoryDataOffset;
constexpr int DeviceMemorySize = 0x1000;

constexpr quint8 ModeByteInPairing = 1;
constexpr quint8 ModeByteIdle = 0;
constexpr quint8 PairStateNone = 0;

// Needs two bytes from the offset on. The casts to quint8 keep a byte of 0x80 or more from being
// sign-extended into the high half; 34 12 gives 0x1234.
quint16 littleEndian16(const QByteArray& bytes, int offset)
{
    return quint16(static_cast<quint8>(bytes.at(offset))
                   | (quint16(static_cast<quint8>(bytes.at(offset + 1))) << 8));
}

QByteArray littleEndianBytes32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

} // namespace

SimReceiver::SimReceiver(quint16 vendorId, quint16 productId, const QVariantMap& protocolInfo,
                         int interfaceNumber, quint16 usage, const QString& serialNumber,
                         quint16 reportUsage)
    : SimDevice(vendorId, productId, serialNumber)
    , m_protocolInfo(protocolInfo)
    , m_commands(BaseProtocol(nullptr, protocolInfo, nullptr, nullptr, nullptr).commands())
    , m_interfaceNumber(interfaceNumber)
    , m_usage(usage)
    , m_reportUsage(reportUsage)
    , m_receiverMemory(MemorySize, '\0')
    , m_deviceMemory(DeviceMemorySize, '\0')
{
    // The receiver's commands carry the report id its chip family uses.
    addCommandReportId(BaseProtocol(nullptr, protocolInfo, nullptr, nullptr, nullptr).reportId());
    // A report usage of 0 means the interface has a single collection.
    if (reportUsage)
        addInterface(interfaceNumber, {usage, reportUsage});
    else
        addInterface(interfaceNumber, {usage});
    // Receiver memory starts out with the current product id, so a reset after MTP mode without a
    // write to it finds nothing to change.
    m_receiverMemory.replace(int(PidMemory), 4, littleEndianBytes32(productId));
}

SimReceiver::~SimReceiver() = default;

void SimReceiver::setBackend(SimHidBackend* backend)
{
    QMutexLocker lock(&pumpMutex());
    m_backend = backend;
}

// The two settings are independent: the receiver can refuse the command and still change its id,
// or report success and keep the old one.
void SimReceiver::setPidChangeStatus(quint8 status, bool takesNewPid)
{
    QMutexLocker lock(&pumpMutex());
    m_script.pidChangeStatus = status;
    m_script.takesNewPid = takesNewPid;
}

void SimReceiver::setReenumerationDelay(int absentEnumerations)
{
    QMutexLocker lock(&pumpMutex());
    m_script.absentEnumerations = absentEnumerations;
}

// A count is used up by the next requests for pairing mode; Forever is never counted down.
void SimReceiver::refusePairingMode(int times)
{
    QMutexLocker lock(&pumpMutex());
    m_script.pairingRefusals = times;
}

// Counted from the moment pairing mode is entered: 3 joins on the third poll after that. Never
// keeps the device from joining.
void SimReceiver::joinAfterPolls(int polls)
{
    QMutexLocker lock(&pumpMutex());
    m_script.joinAfterPolls = polls;
}

void SimReceiver::setPairedState(quint8 state)
{
    QMutexLocker lock(&pumpMutex());
    m_script.pairedState = state;
}

void SimReceiver::setPairStateStatus(quint8 status)
{
    QMutexLocker lock(&pumpMutex());
    m_script.pairStateStatus = status;
}

// Counted over all polls of this object, in pairing mode or not; entering pairing mode does not
// restart the count.
void SimReceiver::failPollsFrom(int poll)
{
    QMutexLocker lock(&pumpMutex());
    m_script.failPollsFrom = poll;
}

void SimReceiver::unplugAtPoll(int poll)
{
    QMutexLocker lock(&pumpMutex());
    m_script.unplugAtPoll = poll;
}

void SimReceiver::setRfAddressLayout(RfAddressLayout layout)
{
    QMutexLocker lock(&pumpMutex());
    m_script.rfLayout = layout;
}

void SimReceiver::setRfAddressStatus(quint8 status)
{
    QMutexLocker lock(&pumpMutex());
    m_script.rfAddressStatus = status;
}

void SimReceiver::setKeepsRfAddress(bool keeps)
{
    QMutexLocker lock(&pumpMutex());
    m_script.keepsRfAddress = keeps;
}

bool SimReceiver::inPairingMode() const
{
    QMutexLocker lock(&pumpMutex());
    return m_inPairing;
}

bool SimReceiver::joined() const
{
    QMutexLocker lock(&pumpMutex());
    return m_joined;
}

int SimReceiver::pairingModeRequests() const
{
    QMutexLocker lock(&pumpMutex());
    return m_pairingRequests;
}

int SimReceiver::pollCount() const
{
    QMutexLocker lock(&pumpMutex());
    return m_polls;
}

int SimReceiver::resetCount() const
{
    QMutexLocker lock(&pumpMutex());
    return m_resets;
}

int SimReceiver::pidChangeRequests() const
{
    QMutexLocker lock(&pumpMutex());
    return m_pidChanges;
}

// The address lives in receiver memory, so this also shows one written there by a memory command
// or by setReceiverMemory().
quint32 SimReceiver::rfAddress() const
{
    QMutexLocker lock(&pumpMutex());
    return littleEndian32(m_receiverMemory, int(RfAddressMemory));
}

QByteArray SimReceiver::lastPairingModeReport() const
{
    QMutexLocker lock(&pumpMutex());
    return m_lastPairingReport;
}

// A range that runs past the end comes back shorter than asked.
QByteArray SimReceiver::receiverMemory(quint32 address, int count) const
{
    QMutexLocker lock(&pumpMutex());
    return m_receiverMemory.mid(int(address), count);
}

void SimReceiver::setReceiverMemory(quint32 address, const QByteArray& bytes)
{
    QMutexLocker lock(&pumpMutex());
    // Bytes that do not all fit are ignored as a whole. The sum is made in 64 bits because in 32
    // bits 0xFFFFFFFF plus 4 would wrap to 3 and pass.
    if (qint64(address) + bytes.size() <= m_receiverMemory.size())
        m_receiverMemory.replace(int(address), bytes.size(), bytes);
}

QByteArray SimReceiver::deviceMemory(quint32 address, int count) const
{
    QMutexLocker lock(&pumpMutex());
    return m_deviceMemory.mid(int(address), count);
}

void SimReceiver::setDeviceMemory(quint32 address, const QByteArray& bytes)
{
    QMutexLocker lock(&pumpMutex());
    if (qint64(address) + bytes.size() <= m_deviceMemory.size())
        m_deviceMemory.replace(int(address), bytes.size(), bytes);
}

std::shared_ptr<SimReceiver> SimReceiver::successor() const
{
    QMutexLocker lock(&pumpMutex());
    return m_successor;
}

// Follows the chain of product id changes to the receiver that has no successor yet. It takes no
// lock itself, as successor() does so at each step. The object must be owned by a shared_ptr for
// shared_from_this() to work.
std::shared_ptr<SimReceiver> SimReceiver::latest()
{
    std::shared_ptr<SimReceiver> receiver = shared_from_this();
    while (auto next = receiver->successor())
        receiver = next;
    return receiver;
}

QByteArray SimReceiver::commandHeader(quint16 id) const
{
    return m_commands.header(id);
}

// ---------------------------------------------------------------------------
// Report handling

quint16 SimReceiver::matchCommand(const QByteArray& report, int* headerLength) const
{
    // The longest header wins: 1004 (R A3 A4) must not pass for another command
    // whose header is a prefix of it.
    quint16 best = 0;
    int bestLength = 0;
    for (quint16 id : HandledCommands) {
        const QByteArray header = m_commands.header(id);
        // An empty header is passed over, since every report begins with it. Of two equal headers
        // the one listed first wins.
        if (header.isEmpty() || header.size() <= bestLength || !report.startsWith(header))
            continue;
        best = id;
        bestLength = header.size();
    }
    *headerLength = bestLength;
    return best;
}

void SimReceiver::handleOutputReport(const QByteArray& path, const QByteArray& report)
{
    if (m_left) {
        // It has reset under a new product id: the old handle reaches nothing.
        unplugLocked();
        return;
    }
    // Asked before the command table, so a family can take over a report that would also match a
    // common command.
    if (handleFamilyReport(path, report))
        return;

    int headerLength = 0;
    switch (matchCommand(report, &headerLength)) {
    case CmdMode:
        handleModeCommand(report, headerLength);
        break;
    case CmdPairState:
        handlePairStateCommand(report, headerLength);
        break;
    case CmdReceiverMemoryRead:
        handleMemoryRead(report, headerLength, m_receiverMemory);
        break;
    case CmdReceiverMemoryWrite:
        handleMemoryWrite(report, headerLength, m_receiverMemory);
        break;
    case CmdCurrentMode: {
        // Reading the mode counts as a poll and can itself complete the pairing: with a join after
        // 1 poll, the first read already answers idle. On Failed the reply has gone out in
        // pollLocked(), and an unplugged device sends none.
        const PollResult result = pollLocked();
        if (result == PollResult::Failed || result == PollResult::Unplugged)
            break;
        const quint8 mode = m_inPairing ? ModeByteInPairing : ModeByteIdle;
        answerLocked(StatusDone, report, QByteArray(1, char(mode)), ValueByte);
        break;
    }
    case CmdReset:
        handleReset(report);
        break;
    case CmdPidChange:
        handlePidChange(report, headerLength);
        break;
    case CmdDeviceMemoryRead:
        handleMemoryRead(report, headerLength, m_deviceMemory);
        break;
    case CmdDeviceMemoryWrite:
        handleMemoryWrite(report, headerLength, m_deviceMemory);
        break;
    default:
        // Commands without a handler are acknowledged as done and change nothing.
        answerLocked(StatusDone, report);
        break;
    }
}

// Leaves every report to the command table. A true result makes handleOutputReport() stop without
// answering, so whoever returns it has to have dealt with the answer.
bool SimReceiver::handleFamilyReport(const QByteArray&, const QByteArray&)
{
    return false;
}

void SimReceiver::handleModeCommand(const QByteArray& report, int payload)
{
    const quint8 mode = static_cast<quint8>(report.at(payload));
    if (mode == ModePairing) {
        const bool accepted = enterPairingModeLocked(report);
        // The fixed offsets hold only for a header of two bytes, so a longer header is never taken
        // for the address form. The address is stored only if pairing mode was accepted.
        const bool addressForm = payload == AddressFormHeaderLength
            && static_cast<quint8>(report.at(AddressFormFlagByte)) == AddressFormFlag
            && static_cast<quint8>(report.at(AddressFormPowerByte)) == AddressFormPower;
        if (accepted && addressForm)
            storeRfAddressLocked(littleEndian32(report, AddressFormAddressByte));
        answerLocked(accepted ? StatusDone : StatusRefused, report);
        return;
    }
    // MTP mode has no effect of its own here; the flag waits for the next reset. Any other
    // unlisted mode is just acknowledged.
    if (mode == ModeMtp)
        m_mtpMode = true;
    else if (mode == ModeNormal)
        leavePairingModeLocked();
    answerLocked(StatusDone, report);
}

void SimReceiver::handlePairStateCommand(const QByteArray& report, int payload)
{
    const quint8 sub = static_cast<quint8>(report.at(payload));
    switch (sub) {
    case PairStatePoll: {
        const PollResult result = pollLocked();
        if (result == PollResult::Failed || result == PollResult::Unplugged)
            return;
        // The scripted state appears only after the join, and stays until pairing mode is entered
        // again. The scripted status changes byte 0 alone; the state byte is sent with it in any
        // case.
        const quint8 state = m_joined ? m_script.pairedState : PairStateNone;
        answerLocked(m_script.pairStateStatus, report, QByteArray(1, char(state)), ValueByte);
        return;
    }
    case PairStateLeave:
    case PairStateLeaveTelink:
        leavePairingModeLocked();
        answerLocked(StatusDone, report);
        return;
    case PairRfAddress: {
        // The address follows the sub-command byte directly, or after one zero byte: with the
        // sub-command at 3 it starts at 4 or at 5.
        const int at = payload + (m_script.rfLayout == RfAddressLayout::LeadingZero ? 2 : 1);
        const quint8 status = m_script.rfAddressStatus;
        // A receiver set not to keep the address still answers with success, so only reading the
        // memory back shows that the old address is there.
        if (status == StatusDone && m_script.keepsRfAddress)
            storeRfAddressLocked(littleEndian32(report, at));
        answerLocked(status, report);
        return;
    }
    default:
        answerLocked(StatusDone, report);
        return;
    }
}

void SimReceiver::handleMemoryRead(const QByteArray& report, int payload,
                                   const QByteArray& memory)
{
    // The payload is a count byte and a 32-bit little-endian address: with the payload at 3, the
    // count is at 3 and the address at 4 to 7.
    const int count = static_cast<quint8>(report.at(payload));
    const quint32 address = littleEndian32(report, payload + 1);
    // A read that is too long for one answer or leaves the memory is refused whole, never
    // shortened.
    if (count > MaxTransfer || qint64(address) + count > memory.size()) {
        answerLocked(StatusRefused, report);
        return;
    }
    answerLocked(StatusDone, report, memory.mid(int(address), count), MemoryDataOffset);
}

void SimReceiver::handleMemoryWrite(const QByteArray& report, int payload, QByteArray& memory)
{
    const int count = static_cast<quint8>(report.at(payload));
    const quint32 address = littleEndian32(report, payload + 1);
    // Skips the count byte and the four address bytes.
    const int data = payload + 5;
    // Both limits are checked before anything is written, so a refused write leaves the memory as
    // it was. The first one keeps the count from claiming more bytes than the report holds.
    if (data + count > report.size() || qint64(address) + count > memory.size()) {
        answerLocked(StatusRefused, report);
        return;
    }
    memory.replace(int(address), count, report.mid(data, count));
    answerLocked(StatusDone, report);
}

void SimReceiver::handlePidChange(const QByteArray& report, int payload)
{
    ++m_pidChanges;
    const quint16 newPid = littleEndian16(report, payload);
    // The answer goes out while this receiver is still the one on the bus; the change of id comes
    // after it. Being given its present id does not make it enumerate again.
    answerLocked(m_script.pidChangeStatus, report);
    if (m_script.takesNewPid && newPid != productId())
        changeProductIdLocked(newPid);
}

void SimReceiver::handleReset(const QByteArray& report)
{
    ++m_resets;
    leavePairingModeLocked();
    answerLocked(StatusDone, report);
    // A reset after MTP mode applies the product id written to receiver memory.
    if (!m_mtpMode)
        return;
    // The flag serves one reset, even if that reset finds no new id.
    m_mtpMode = false;
    // The low 16 bits of the stored value are the id: 34 12 00 00 gives 0x1234. Zero counts as no
    // id.
    const quint16 pid = quint16(littleEndian32(m_receiverMemory, int(PidMemory)));
    if (pid != 0 && pid != productId())
        changeProductIdLocked(pid);
}

// ---------------------------------------------------------------------------
// Helpers for families

void SimReceiver::answerLocked(quint8 status, const QByteArray& report, const QByteArray& data,
                               int dataOffset)
{
    QByteArray answer(ReportSize, '\0');
    answer[0] = char(status);
    // Bytes 1 to 3 repeat the request's, so the host can tell which command is answered. Data
    // placed at ValueByte overwrites the first of them; memory data starts behind them.
    answer.replace(1, EchoBytes, report.mid(1, EchoBytes));
    // Data that does not fit is left out, since replacing past the end would make the answer
    // longer than a report.
    if (!data.isEmpty() && dataOffset >= 1 && dataOffset + data.size() <= ReportSize)
        answer.replace(dataOffset, data.size(), data);
    reply(answer);
}

bool SimReceiver::enterPairingModeLocked(const QByteArray& report)
{
    // Counted and recorded before the refusals, so refused requests show up as well.
    ++m_pairingRequests;
    m_lastPairingReport = report;
    if (m_script.pairingRefusals == Forever)
        return false;
    if (m_script.pairingRefusals > 0) {
        --m_script.pairingRefusals;
        return false;
    }
    m_inPairing = true;
    // Each accepted request starts a new pairing: an earlier join is forgotten and the polls count
    // from 0.
    m_joined = false;
    m_pollsInPairing = 0;
    return true;
}

// Leaves m_joined alone, so a device that has joined is still reported after pairing mode ends.
void SimReceiver::leavePairingModeLocked()
{
    m_inPairing = false;
}

// Does the bookkeeping common to the pair-state poll and the mode read. After Failed or Unplugged
// the caller must not answer; Pairing means only that no device has joined, even outside pairing
// mode.
SimReceiver::PollResult SimReceiver::pollLocked()
{
    ++m_polls;
    // Tested before the failure, so unplugging wins when both are due at the same poll.
    if (m_script.unplugAtPoll != Never && m_polls >= m_script.unplugAtPoll) {
        unplugLocked();
        return PollResult::Unplugged;
    }
    if (m_script.failPollsFrom != Never && m_polls >= m_script.failPollsFrom) {
        // The status fills the whole report, with no echo of the command.
        reply(QByteArray(ReportSize, char(StatusRefused)));
        return PollResult::Failed;
    }
    if (m_inPairing) {
        ++m_pollsInPairing;
        if (m_script.joinAfterPolls != Never && m_pollsInPairing >= m_script.joinAfterPolls) {
            m_joined = true;
            m_inPairing = false;
        }
    }
    return m_joined ? PollResult::Joined : PollResult::Pairing;
}

void SimReceiver::changeProductIdLocked(quint16 newPid)
{
    // weak_from_this() gives null instead of throwing when no shared_ptr owns the receiver.
    // Without an owner or a backend the id stays as it is.
    std::shared_ptr<SimReceiver> self = weak_from_this().lock();
    if (!m_backend || !self)
        return;
    // From here on any report to this object ends in unplugLocked(), and latest() leads to the
    // successor. The backend is also told for how many enumerations the device stays absent.
    m_left = true;
    m_successor = createSuccessor(newPid);
    m_backend->replaceDevice(self, m_successor, m_script.absentEnumerations);
}

void SimReceiver::storeRfAddressLocked(quint32 address)
{
    m_receiverMemory.replace(int(RfAddressMemory), 4, littleEndianBytes32(address));
}

// Growing keeps the content and adds zeros; shrinking cuts the tail. The size must still cover
// PidMemory and RfAddressMemory, which are used elsewhere without a range check.
void SimReceiver::setReceiverMemorySize(int bytes)
{
    QMutexLocker lock(&pumpMutex());
    if (bytes > m_receiverMemory.size())
        m_receiverMemory.append(QByteArray(bytes - m_receiverMemory.size(), '\0'));
    else
        m_receiverMemory.truncate(bytes);
}

// Passes on the construction arguments with only the product id changed; what the receiver has
// learned since comes from copyStateTo().
std::shared_ptr<SimReceiver> SimReceiver::createSuccessor(quint16 newPid) const
{
    auto successor = std::make_shared<SimReceiver>(vendorId(), newPid, m_protocolInfo,
                                                   m_interfaceNumber, m_usage, serialNumber(),
                                                   m_reportUsage);
    copyStateTo(*successor);
    return successor;
}

// Pairing state, MTP mode and the counters are not copied, so poll numbers in the copied script
// count from the successor's own first poll.
void SimReceiver::copyStateTo(SimReceiver& successor) const
{
    // The successor is not on the bus yet: nobody else touches it.
    successor.m_backend = m_backend;
    successor.m_script = m_script;
    successor.m_receiverMemory = m_receiverMemory;
    // The copied memory may still hold another id; left there, it would make a later reset after
    // MTP mode switch the product id once more.
    successor.m_receiverMemory.replace(int(PidMemory), 4,
                                       littleEndianBytes32(successor.productId()));
    successor.m_deviceMemory = m_deviceMemory;
}

// Only the two memories are added to what SimDevice saves; the script and the pairing state are
// not part of the flash.
void SimReceiver::saveFlashLocked(QJsonObject& state) const
{
    SimDevice::saveFlashLocked(state);
    state.insert(QStringLiteral("receiverMemory"), flashBytes(m_receiverMemory));
    state.insert(QStringLiteral("deviceMemory"), flashBytes(m_deviceMemory));
}

bool SimReceiver::restoreFlashLocked(const QJsonObject& state)
{
    QByteArray receiver;
    QByteArray device;
    // Both memories are read into local copies, and SimDevice restores its part last, so a memory
    // that cannot be read fails the call before anything has changed.
    if (!readFlashBytes(state.value(QStringLiteral("receiverMemory")), m_receiverMemory.size(), &receiver)
        || !readFlashBytes(state.value(QStringLiteral("deviceMemory")), m_deviceMemory.size(), &device)
        || !SimDevice::restoreFlashLocked(state))
        return false;
    m_receiverMemory = receiver;
    m_deviceMemory = device;
    return true;
}

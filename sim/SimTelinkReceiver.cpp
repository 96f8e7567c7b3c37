/*
 * Adds the Telink reports to the simulated receiver of the base class. handleFamilyReport() offers
 * a report to four handlers in turn; the first to return true has dealt with it, and false from
 * all of them hands it back to the caller. The pairing-mode handler stores the kind and sets
 * m_telinkPairing, and the poll handler acts only while that flag is set. The public setters and
 * getters take the pump lock, whereas the handlers take none and use the Locked calls.
 */
#include "SimTelinkReceiver.h"

#include <QMutexLocker>

namespace {

constexpr quint16 CmdDgMode = 1001;
constexpr quint16 CmdDgPairState = 1002;

constexpr quint8 ReportId = 0xBA;
constexpr int TelinkReceiverCommandByte = 1;

constexpr quint8 RawPidChange = 0xC0;
constexpr int RawPidByte = 2;

constexpr quint8 PairingMode = 0x81;
constexpr quint8 PairStateRead = 0x01;
// The RF-address form of the pairing mode carries 0xC8 here; the Telink form
// never does.
constexpr int RfFormPowerByte = 13;
constexpr quint8 RfFormPower = 0xC8;

// Device commands through the receiver: prefix 0xA5, then the code command.
constexpr quint8 DevicePrefix = 0xA5;
constexpr int DeviceCommandByte = 2;
constexpr quint8 AuthCodeWrite = 0xB4;
constexpr quint8 AuthCodeRead = 0xB5;
constexpr int AuthCodeWriteData = 3;
constexpr int AuthCodeReplyData = 1;

// Reads a byte past the end as 0, so the handlers can test short reports without checking their
// size first.
quint8 reportByteAt(const QByteArray& report, int index)
{
    return index < report.size() ? quint8(report.at(index)) : 0;
}

// Low byte first: 34 12 gives 0x1234.
quint16 reportLittleEndian16(const QByteArray& report, int index)
{
    return quint16(reportByteAt(report, index) | (reportByteAt(report, index + 1) << 8));
}

} // namespace

SimTelinkReceiver::SimTelinkReceiver(quint16 vendorId, quint16 productId,
                                     const QVariantMap& protocolInfo, int interfaceNumber,
                                     quint16 usage, const QString& serialNumber,
                                     quint16 reportUsage)
    : SimReceiver(vendorId, productId, protocolInfo, interfaceNumber, usage, serialNumber,
                  reportUsage)
{
    // Looked up once here. Either header may be empty, and the handlers test for that before they
    // compare.
    m_modeHeader = commandHeader(CmdDgMode);
    m_pairStateHeader = commandHeader(CmdDgPairState);
}

SimTelinkReceiver::~SimTelinkReceiver() = default;

void SimTelinkReceiver::setIgnoresAuthCodeWrites(bool ignores)
{
    QMutexLocker lock(&pumpMutex());
    m_ignoresAuthCodeWrites = ignores;
}

void SimTelinkReceiver::setAuthCodeReadBytes(const QByteArray& bytes)
{
    QMutexLocker lock(&pumpMutex());
    // Longer input is cut to 12 bytes. A null array stays null and so takes the script off again,
    // since the code read tests for null.
    m_authCodeReadBytes = bytes.left(AuthCodeLength);
}

void SimTelinkReceiver::unplugAtAuthCodeReport(AuthCodeReport report)
{
    QMutexLocker lock(&pumpMutex());
    m_unplugAt = report;
}

void SimTelinkReceiver::setIgnoresRawPidChange(bool ignores)
{
    QMutexLocker lock(&pumpMutex());
    m_ignoresRawPidChange = ignores;
}

void SimTelinkReceiver::setAuthCode(const QByteArray& code)
{
    QMutexLocker lock(&pumpMutex());
    // Cuts or pads to exactly 12 bytes: a 5-byte code is stored with seven zero bytes behind it.
    m_authCode = code.left(AuthCodeLength).leftJustified(AuthCodeLength, '\0');
}

QByteArray SimTelinkReceiver::authCode() const
{
    QMutexLocker lock(&pumpMutex());
    return m_authCode;
}

int SimTelinkReceiver::authCodeWrites() const
{
    QMutexLocker lock(&pumpMutex());
    return m_authCodeWrites;
}

int SimTelinkReceiver::authCodeReads() const
{
    QMutexLocker lock(&pumpMutex());
    return m_authCodeReads;
}

int SimTelinkReceiver::rawPidChanges() const
{
    QMutexLocker lock(&pumpMutex());
    return m_rawPidChanges;
}

quint8 SimTelinkReceiver::telinkKind() const
{
    QMutexLocker lock(&pumpMutex());
    return m_telinkKind;
}

quint16 SimTelinkReceiver::telinkBlePid() const
{
    QMutexLocker lock(&pumpMutex());
    return m_telinkBlePid;
}

bool SimTelinkReceiver::handleFamilyReport(const QByteArray&, const QByteArray& report)
{
    if (hasLeftLocked())
        return false;
    // The order matters only up to the first true, as the remaining handlers are then not called.
    return handleRawPidChange(report) || handleTelinkPairingMode(report)
        || handleTelinkPoll(report) || handleAuthCode(report);
}

bool SimTelinkReceiver::handleRawPidChange(const QByteArray& report)
{
    if (reportByteAt(report, 0) != ReportId || reportByteAt(report, TelinkReceiverCommandByte) != RawPidChange)
        return false;
    // Counted even when the change is ignored, so a test can tell that the request arrived.
    ++m_rawPidChanges;
    if (!m_ignoresRawPidChange)
        changeProductIdLocked(reportLittleEndian16(report, RawPidByte));
    return true;
}

bool SimTelinkReceiver::handleTelinkPairingMode(const QByteArray& report)
{
    // The empty check is needed because every report starts with an empty header and would match.
    if (m_modeHeader.isEmpty() || !report.startsWith(m_modeHeader))
        return false;
    const int at = m_modeHeader.size();
    const quint8 kind = reportByteAt(report, at + 1);
    // Other modes, unknown kinds and the RF-address form return false before any state changes,
    // which leaves them to the caller.
    if (reportByteAt(report, at) != PairingMode || kind < KindMouse || kind > KindOther
        || reportByteAt(report, RfFormPowerByte) == RfFormPower)
        return false;
    m_telinkKind = kind;
    // Counted from the end of the header, a keyboard sends 81 02 FF FF and then the id, so it
    // starts at byte 4. The other kinds have it right after the kind, at byte 2; kind 3 sends it
    // twice and the first copy is read.
    m_telinkBlePid = reportLittleEndian16(report, kind == KindKeyboard ? at + 4 : at + 2);
    // The kind and id above are kept even if pairing mode is refused here. A refusal also clears
    // the flag of an earlier pairing, so polls are no longer handled here.
    m_telinkPairing = enterPairingModeLocked(report);
    answerLocked(m_telinkPairing ? StatusDone : StatusRefused, report);
    return true;
}

bool SimTelinkReceiver::handleTelinkPoll(const QByteArray& report)
{
    // Without Telink pairing the poll is not claimed, so the kind is never reported for another
    // form of pairing.
    if (!m_telinkPairing || m_pairStateHeader.isEmpty() || !report.startsWith(m_pairStateHeader))
        return false;
    const quint8 subCommand = reportByteAt(report, m_pairStateHeader.size());
    if (subCommand == PairStateLeave || subCommand == PairStateLeaveTelink) {
        // The base leaves pairing mode and answers.
        m_telinkPairing = false;
        return false;
    }
    if (subCommand != PairStateRead)
        return false;
    switch (pollLocked()) {
    case PollResult::Joined:
        // The receiver names the kind of the device that joined.
        answerLocked(StatusDone, report, QByteArray(1, char(m_telinkKind)), 1);
        break;
    case PollResult::Pairing:
        // Byte 1 is 0 while no device has joined; the kinds start at 1, so the two cannot be
        // confused.
        answerLocked(StatusDone, report, QByteArray(1, '\0'), 1);
        break;
    // Nothing is answered here, yet the poll counts as handled and is not offered further.
    case PollResult::Failed:
    case PollResult::Unplugged:
        break;
    }
    return true;
}

bool SimTelinkReceiver::handleAuthCode(const QByteArray& report)
{
    if (reportByteAt(report, 0) != ReportId || reportByteAt(report, TelinkReceiverCommandByte) != DevicePrefix)
        return false;
    const quint8 command = reportByteAt(report, DeviceCommandByte);
    if (command == AuthCodeWrite) {
        // Counted before the scripted unplug, so the write that makes the receiver vanish is
        // included.
        ++m_authCodeWrites;
        if (m_unplugAt == AuthCodeReport::Write) {
            unplugLocked();
            return true;
        }
        if (!m_ignoresAuthCodeWrites)
            m_authCode = report.mid(AuthCodeWriteData, AuthCodeLength);
        // The answer is the same whether the code was stored or ignored; reading the code back
        // shows which it was.
        answerLocked(StatusDone, report);
        return true;
    }
    if (command == AuthCodeRead) {
        ++m_authCodeReads;
        if (m_unplugAt == AuthCodeReport::Read) {
            unplugLocked();
            return true;
        }
        // The test is for null, not for empty: a scripted array that is empty but not null still
        // replaces the stored code.
        const QByteArray code = m_authCodeReadBytes.isNull() ? m_authCode : m_authCodeReadBytes;
        answerLocked(StatusDone, report, code, AuthCodeReplyData);
        return true;
    }
    return false;
}

// Builds the receiver for the new product id. The scripting and the stored code are copied by
// hand, so a new scripted member must be added here. The Telink counters, pairing flag, kind and
// Bluetooth id are not among the members copied here.
std::shared_ptr<SimReceiver> SimTelinkReceiver::createSuccessor(quint16 newPid) const
{
    auto successor = std::make_shared<SimTelinkReceiver>(vendorId(), newPid, protocolInfo(),
                                                         interfaceNumber(), usage(),
                                                         serialNumber(), reportUsage());
    copyStateTo(*successor);
    successor->m_ignoresAuthCodeWrites = m_ignoresAuthCodeWrites;
    successor->m_authCodeReadBytes = m_authCodeReadBytes;
    successor->m_unplugAt = m_unplugAt;
    successor->m_ignoresRawPidChange = m_ignoresRawPidChange;
    successor->m_authCode = m_authCode;
    return successor;
}

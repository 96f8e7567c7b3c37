/*
 * Plays a mouse and its USB receiver as one device. Incoming reports reach handleFamilyCommand(),
 * which picks out the framed read, the boot-loader entries, the mode command and the receiver
 * memory commands, and passes everything else to SimNordic54Mouse. Most answers go back through
 * reply(), while the framed read is answered with a pushed input report. The public getters and
 * switches take pumpMutex(); the command handler and the flash functions touch the same fields
 * without locking, so they need it held by their caller.
 */
#include "SimDongleMouse.h"

#include "SimScenario.h"

#include <QJsonArray>
#include <QMutexLocker>

namespace {

// Offsets count from byte 0, the report id. Byte 2 has two readings, a sub-command or a mode,
// depending on the command in byte 1.
constexpr int SubCommandByte = 2;
constexpr int ModeByte = 2;
constexpr int ReceiverCountByte = 3;
constexpr int ReceiverAddressByte = 4;
// The data follows the four address bytes at 4 to 7.
constexpr int ReceiverDataByte = 8;
constexpr int FramedCountByte = 3;
constexpr int FramedAddressByte = 4;
constexpr int AsyncStatusByte = 2;
constexpr int AsyncDataByte = 4;
constexpr quint8 BootLoaderDevice = 0xA8;
constexpr quint8 BootLoaderReceiver = 0xB1;
constexpr quint8 ReadSub = 0xA4;
constexpr quint8 WriteSub = 0xA5;

// Reads four bytes, lowest first, by starting at the highest: 34 12 00 00 gives 0x1234. The quint8
// cast keeps a byte of 0x80 or more from being sign-extended over the bits already gathered. The
// caller must make sure that offset + 3 lies inside the array.
quint32 le32At(const QByteArray& bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

} // namespace

SimDongleMouse::SimDongleMouse(quint16 vendorId, quint16 productId, const QString& serialNumber,
                               quint8 prefix)
    : SimNordic54Mouse(vendorId, productId, serialNumber, prefix)
    , m_receiverMemory(ReceiverMemorySize, '\0')
{
}

// Bytes not set here stay zero. The product id goes low byte first, so 0x1234 puts 0x34 in byte 7
// and 0x12 in byte 8.
void SimDongleMouse::pushCafeStatus(const CafeStatus& status)
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(0xBB);
    report[1] = char(status.code);
    report[3] = char(status.dpiLevel);
    report[4] = char(status.dpiCount);
    report[5] = char(status.batteryStatus);
    report[6] = char(status.battery);
    report[7] = char(status.mousePid & 0xFF);
    report[8] = char(status.mousePid >> 8);
    pushReport(report);
}

// Carries much the same values as the café report at other offsets, with the product id in bytes
// 14 and 15 and no level count.
void SimDongleMouse::pushNordic54CafeStatus(const Nordic54CafeStatus& status)
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(StatusReportId);
    report[1] = char(0xB0);
    report[3] = char(status.dpiLevel);
    report[8] = char(status.batteryStatus);
    report[9] = char(status.battery);
    report[12] = char(status.rateCode);
    report[13] = char(status.configuration);
    report[14] = char(status.mousePid & 0xFF);
    report[15] = char(status.mousePid >> 8);
    pushReport(report);
}

// Unlike the two café reports, this one has no product id.
void SimDongleMouse::pushNearLinkStatus(const NearLinkStatus& status)
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(0xBC);
    report[1] = char(status.marker);
    report[2] = char(status.dpiLevel);
    report[7] = char(status.batteryStatus);
    report[8] = char(status.battery);
    report[11] = char(status.rateCode);
    report[12] = char(status.configuration);
    pushReport(report);
}

// A range that runs past the end comes back shortened: 16 bytes from 0xF8 give the last 8.
QByteArray SimDongleMouse::receiverMemory(quint32 address, int count) const
{
    QMutexLocker lock(&pumpMutex());
    return m_receiverMemory.mid(int(address), count);
}

void SimDongleMouse::setReceiverMemory(quint32 address, const QByteArray& bytes)
{
    QMutexLocker lock(&pumpMutex());
    // The sum is made in 64 bits because an address near the top of the 32-bit range would wrap
    // round and pass the test. A block that doesn't fit is dropped whole, so the memory keeps its
    // size.
    if (qint64(address) + bytes.size() <= m_receiverMemory.size())
        m_receiverMemory.replace(int(address), bytes.size(), bytes);
}

QList<quint8> SimDongleMouse::receiverModes() const
{
    QMutexLocker lock(&pumpMutex());
    return m_modes;
}

void SimDongleMouse::failReceiverWrites(bool fail)
{
    QMutexLocker lock(&pumpMutex());
    m_failReceiverWrites = fail;
}

void SimDongleMouse::silenceFramedReads(bool silent)
{
    QMutexLocker lock(&pumpMutex());
    m_silentFramedReads = silent;
}

QList<quint8> SimDongleMouse::bootLoaderEntries() const
{
    QMutexLocker lock(&pumpMutex());
    return m_bootEntries;
}

// Reads the mouse's memory, not the receiver's. A range that fits neither the report nor the
// memory still gets an answer, with status 0 and no data; silence comes from the switch alone.
void SimDongleMouse::answerFramedRead(const QByteArray& report)
{
    if (m_silentFramedReads)
        return;
    const int count = quint8(report.at(FramedCountByte));
    const quint32 address = le32At(report, FramedAddressByte);
    QByteArray answer(ReportSize, '\0');
    answer[0] = char(AsyncReplyId);
    const bool inRange = AsyncDataByte + count <= ReportSize
        && qint64(address) + count <= m_memory.size();
    answer[AsyncStatusByte] = char(inRange ? StatusDone : 0);
    if (inRange)
        answer.replace(AsyncDataByte, count, m_memory.mid(int(address), count));
    // The command handler runs with the mutex held, hence the locked form of the push.
    pushLocked(reportPath(), answer);
}

// Returns true once a report is dealt with, even if nothing is sent back, as with a silenced
// framed read or a boot-loader entry. The report must be long enough for the fixed offsets read
// here.
bool SimDongleMouse::handleFamilyCommand(const QByteArray& report)
{
    const quint8 first = quint8(report.at(1));
    if (quint8(report.at(0)) == FramedReportId && quint8(report.at(SubCommandByte)) == FramedCommand) {
        answerFramedRead(report);
        return true;
    }
    // The entry has two forms: B1 in byte 1 with the mode in byte 2, or the prefix and A8 with the
    // mode in byte 3. With prefix FF, FF A8 00 is thus mode 0.
    if (first == BootLoaderReceiver
        || (first == prefix() && quint8(report.at(SubCommandByte)) == BootLoaderDevice)) {
        const quint8 mode = quint8(report.at(first == BootLoaderReceiver ? 2 : 3));
        // Recorded before the mode is looked at, so entries with a mode other than 0 are listed
        // too.
        m_bootEntries.append(mode);
        if (mode == 0)
            enterNearLinkBootModeLocked();
        return true;
    }
    // Any mode value is recorded and accepted. The answer repeats bytes 1 to 3 of the command
    // behind the status, which ties it to its request.
    if (first == ModeCommand) {
        m_modes.append(quint8(report.at(ModeByte)));
        QByteArray answer(ReportSize, '\0');
        answer[0] = char(StatusDone);
        answer.replace(1, 3, report.mid(1, 3));
        reply(answer);
        return true;
    }
    const quint8 sub = quint8(report.at(SubCommandByte));
    // With another sub-command the report falls through to the base class.
    if (first == ReceiverMemoryCommand && (sub == ReadSub || sub == WriteSub)) {
        const int count = quint8(report.at(ReceiverCountByte));
        const quint32 address = le32At(report, ReceiverAddressByte);
        QByteArray answer(ReportSize, '\0');
        answer.replace(1, 3, report.mid(1, 3));
        // A block may end exactly at the end of the memory: address 0xF8 with count 8 passes,
        // count 9 does not.
        const bool inRange = count <= MaxTransfer && qint64(address) + count <= m_receiverMemory.size();
        if (sub == ReadSub) {
            answer[0] = char(inRange ? StatusDone : 0);
            if (inRange)
                answer.replace(MemoryDataOffset, count, m_receiverMemory.mid(int(address), count));
        } else {
            // The failure switch acts on writes alone, so reads keep working. A refused write
            // answers status 0 and leaves the memory unchanged.
            const bool accepted = inRange && !m_failReceiverWrites;
            answer[0] = char(accepted ? StatusDone : 0);
            if (accepted)
                m_receiverMemory.replace(int(address), count, report.mid(ReceiverDataByte, count));
        }
        reply(answer);
        return true;
    }
    return SimNordic54Mouse::handleFamilyCommand(report);
}

// Missing keys fall back to defaults, and a missing array simply yields no blocks. Where blocks
// overlap, the later one wins.
std::shared_ptr<SimDevice> SimDongleMouse::fromScenario(const QJsonObject& description)
{
    auto mouse = std::make_shared<SimDongleMouse>(
        quint16(SimScenario::number(description.value("vid"), 0x24AE)),
        quint16(SimScenario::number(description.value("pid"))),
        description.value("serial").toString(),
        quint8(SimScenario::number(description.value("prefix"), 0xFF)));
    for (const QJsonValue& value : description.value("memory").toArray()) {
        const QJsonObject block = value.toObject();
        mouse->setMemory(SimScenario::number(block.value("address")),
                         QByteArray::fromHex(block.value("hex").toString().toLatin1()));
    }
    for (const QJsonValue& value : description.value("receiverMemory").toArray()) {
        const QJsonObject block = value.toObject();
        mouse->setReceiverMemory(SimScenario::number(block.value("address")),
                                 QByteArray::fromHex(block.value("hex").toString().toLatin1()));
    }
    // The versions are set only when given, so that an absent key leaves the device's own value in
    // place.
    if (description.contains("firmware"))
        mouse->setVersion(Query::Device, 0, SimScenario::number(description.value("firmware")), 0);
    if (description.contains("receiverFirmware"))
        mouse->setVersion(Query::Receiver, 0,
                          SimScenario::number(description.value("receiverFirmware")), 0);
    linkScenarioBootMode(mouse, description);
    return mouse;
}

void SimDongleMouse::registerScenarioFamily()
{
    SimScenario::registerFamily(QStringLiteral("donglemouse"), &SimDongleMouse::fromScenario);
}

// The base class fills the object first, and the receiver's memory is added beside its entries.
void SimDongleMouse::saveFlashLocked(QJsonObject& state) const
{
    SimNordic54Mouse::saveFlashLocked(state);
    state.insert(QStringLiteral("receiverMemory"), flashBytes(m_receiverMemory));
}

bool SimDongleMouse::restoreFlashLocked(const QJsonObject& state)
{
    // Read into a local copy and stored last, so a failure in either part leaves the receiver's
    // memory as it was. The base class is not asked to restore anything if the receiver's part
    // can't be read.
    QByteArray receiver;
    if (!readFlashBytes(state.value(QStringLiteral("receiverMemory")), m_receiverMemory.size(), &receiver)
        || !SimNordic54Mouse::restoreFlashLocked(state))
        return false;
    m_receiverMemory = receiver;
    return true;
}

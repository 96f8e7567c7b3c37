/*
 * Decodes command frames from the cable, the receiver or Bluetooth LE into one set of commands and
 * runs them on a shared settings memory. handleFamilyCommand() and bleResponder() only recognise
 * the frame and find where its payload starts; answerLocked() then does the work for both and
 * applies the scripted failures. The pump's lock guards the state: public setters and getters take
 * it, functions ending in "Locked" expect it held. A scenario builds the mouse in layers, from the
 * factory image to its own memory blocks.
 */
#include "SimTelinkMouse.h"

#include "SimMemoryFrames.h"
#include "SimScenario.h"

#include <QJsonArray>
#include <QMutexLocker>

using namespace SimMemoryFrames;

namespace {

// Frames with a three-byte header (report id, prefix, command) have their payload here; the
// one-byte Bluetooth LE commands have it at 1.
constexpr int HidPayload = 3;
// Both offsets count from the payload, whose first byte is the transfer count. In a frame with a
// three-byte header the count is byte 3, the address bytes 4-7 and the written data starts at byte
// 8.
constexpr int RequestAddressByte = 1;
constexpr int RequestDataByte = 5;

// Command codes behind the prefix.
constexpr quint8 BatteryCode = 0xAA;
constexpr quint8 RestoreCode = 0xAD;
constexpr quint8 HostSwitchCode = 0xAE;
constexpr quint8 SetLinksCode = 0xAF;
constexpr quint8 GetLinksCode = 0xB0;

// The receiver's memory read (1004) behind the report id.
constexpr quint8 ReceiverMemoryHeader[2] = {0xA3, 0xA4};
constexpr int ReceiverMemoryPayload = 3;

// The one-byte commands of Bluetooth LE, and the report id and prefix of the
// commands that keep their three-byte header there.
constexpr quint8 BleWrite = 0x01;
constexpr quint8 BleRead = 0x02;
constexpr quint8 BleRestore = 0x03;
constexpr quint8 BleBattery = 0x04;
constexpr quint8 BleVersion = 0x05;
constexpr quint8 BleReportId = 0x08;
constexpr quint8 BlePrefix = 0xA6;

// 2018: a (16 bits), b (16 bits), the index; 255 names a receiver by address.
constexpr int SwitchIndexOffset = 4;
constexpr quint8 SwitchByAddress = 0xFF;

// Bytes past the end read as 0, so a truncated frame decodes without a bounds check at each call.
quint8 byteAt(const QByteArray& bytes, int index)
{
    return index >= 0 && index < bytes.size() ? quint8(bytes.at(index)) : 0;
}

} // namespace

SimTelinkMouse::SimTelinkMouse(quint16 vendorId, quint16 productId, const QString& serialNumber,
                               quint8 prefix)
    : SimMemoryDevice(vendorId, productId, serialNumber, prefix)
{
    restoreFactoryLocked();
}

// DPI levels are 16-bit little-endian numbers in steps of 50: 10 00 is 16, so 800 DPI, and 08 00
// is 400. The level byte counts from 0, so 0 means level 1. Addresses are relative to the start of
// m_memory.
QList<QPair<quint32, QByteArray>> SimTelinkMouse::factoryMemory()
{
    QList<QPair<quint32, QByteArray>> blocks;
    // Serving host 0; the RF buffer of two paired hosts.
    blocks.append({HostIdAddress, raw({0x00})});
    blocks.append({RfBufferAddress, raw({0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55})
                                        + QByteArray(24, '\0')});
    // Left, right, middle, back, forward, DPI cycle, disabled, the four wheel
    // directions (erased entries).
    blocks.append({KeyTableAddress,
                   raw({0x03, 0x00, 0x01, 0x00, 0x03, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00,
                        0x03, 0x00, 0x08, 0x00, 0x03, 0x00, 0x10, 0x00, 0x08, 0x00, 0x03, 0x00,
                        0x07, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})});
    // 1000 reports per second wired and wireless, two bytes of the firmware.
    blocks.append({ReturnRateAddress, raw({0x01, 0x01, 0x5A, 0xA5})});
    // 800, 1600, 2400, 3200 and 4000 DPI, level 1; the three bytes behind the
    // level byte belong to the firmware.
    blocks.append({DpiBlockAddress, raw({0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 0x40, 0x00, 0x50,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x11,
                                         0x22, 0x33, 0x00, 0x00, 0x00, 0x00})});
    // Bluetooth LE: 400, 800 and 1600 DPI, level 2.
    blocks.append({BleDpiBlockAddress, raw({0x08, 0x00, 0x10, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00,
                                            0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x44,
                                            0x55, 0x66, 0x00, 0x00, 0x00, 0x00})});
    // The order of the blocks matters: the DPI block's 24 bytes run from 0x638 to 0x64F, and the
    // LE block starts at 0x64C. Written last, the LE block keeps its first two levels; the other
    // way round, four zero bytes would cover them.
    return blocks;
}

void SimTelinkMouse::restoreFactoryLocked()
{
    // Clearing first also wipes what no block covers, such as macros written since. Each block
    // replaces as many bytes as it has, so the memory keeps its size.
    m_memory.fill('\0');
    for (const auto& block : factoryMemory())
        m_memory.replace(int(block.first), block.second.size(), block.second);
}

std::shared_ptr<SimDevice> SimTelinkMouse::fromScenario(const QJsonObject& description)
{
    auto mouse = std::make_shared<SimTelinkMouse>(
        quint16(SimScenario::number(description.value("vid"), 0x24AE)),
        quint16(SimScenario::number(description.value("pid"))),
        description.value("serial").toString(),
        quint8(SimScenario::number(description.value("prefix"), 0xFF)));
    // Without a known "codes" value the default command codes stay in force.
    if (description.value("codes").toString() == QLatin1String("nearLink21E"))
        mouse->setCommandCodes(nearLink21ECodes());
    if (description.value("codes").toString() == QLatin1String("telink8373")) {
        mouse->setCommandCodes(telink8373Codes());
        for (const auto& block : telink8373Memory())
            mouse->setMemory(block.first, block.second);
    }
    // Applied after the images, so a scenario's own blocks win where they overlap.
    for (const QJsonValue& value : description.value("memory").toArray()) {
        const QJsonObject block = value.toObject();
        mouse->setMemory(SimScenario::number(block.value("address")),
                         QByteArray::fromHex(block.value("hex").toString().toLatin1()));
    }
    // The following keys are tested for presence, since converting a missing one would overwrite
    // the member's default with zeros.
    if (description.contains("version"))
        mouse->setVersion(QByteArray::fromHex(description.value("version").toString().toLatin1()));
    if (description.contains("receiverVersion"))
        mouse->setReceiverVersion(
            QByteArray::fromHex(description.value("receiverVersion").toString().toLatin1()));
    if (description.contains("links"))
        mouse->setLinkBytes(QByteArray::fromHex(description.value("links").toString().toLatin1()));
    if (description.contains("receiverRf"))
        mouse->setReceiverRfAddress(quint32(SimScenario::number(description.value("receiverRf"))));
    addScenarioOtaInterface(*mouse, description);
    linkScenarioBootMode(mouse, description);
    return mouse;
}

void SimTelinkMouse::registerScenarioFamily()
{
    SimScenario::registerFamily(QStringLiteral("telinkMouse"), &SimTelinkMouse::fromScenario);
}

SimTelinkMouse::CommandCodes SimTelinkMouse::nearLink21ECodes()
{
    CommandCodes codes;
    codes.read = 0xF6;
    codes.write = 0xF7;
    codes.version = 0xF1;
    codes.reset = 0xF5;
    codes.receiverReset[0] = 0xFE;
    codes.receiverReset[1] = 0xA7;
    codes.receiverVersion[0] = 0xE2;
    codes.receiverVersion[1] = 0xF1;
    // Makes the receiver's version command match on both bytes, E2 and F1; by default the first
    // byte alone decides.
    codes.receiverSecondByte = true;
    return codes;
}

// The codes not set here keep their defaults: no restart commands, and the second byte of the
// receiver's version command is ignored.
SimTelinkMouse::CommandCodes SimTelinkMouse::telink8373Codes()
{
    CommandCodes codes;
    codes.read = 0xA1;
    codes.write = 0xA2;
    codes.version = 0xA0;
    codes.receiverVersion[0] = 0xA7;
    return codes;
}

// Each block is 36 bytes of keys, 4 of rate and scan, 16 of DPI and 16 of name: 72 in all, which
// is why the second starts at 16 + 72 = 88. Changing a part's length would break that spacing.
QList<QPair<quint32, QByteArray>> SimTelinkMouse::telink8373Memory()
{
    // One block: left, right, middle, back, forward, the DPI cycle, the wheel up
    // and down (blank), the DPI button at the place of key id 8; 1000 reports and
    // key scan 4; levels 800 to 4000 with level 2; its name.
    const auto block = [](int dpiLevel, const QByteArray& name) {
        QByteArray bytes = raw({0x03, 0x00, 0x01, 0x00, 0x03, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04,
                                0x00, 0x08, 0x00, 0x01, 0x00, 0x03, 0x00, 0x10, 0x00, 0x03, 0x00,
                                0x08, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03,
                                0x00, 0x08, 0x00});
        bytes += raw({0x01, 0x04, 0x5A, 0xA5});
        // DPI values are stored plainly here, not in steps of 50: 20 03 is 0x0320, or 800. The
        // level byte again counts from 0.
        bytes += raw({0x04, dpiLevel, 0x20, 0x03, 0x40, 0x06, 0x60, 0x09, 0x80, 0x0C, 0xA0, 0x0F,
                      0x00, 0x00, 0x00, 0x00});
        bytes += name.leftJustified(16, '\0');
        return bytes;
    };
    return {{Telink8373ConfigWord, raw({0x00, 0x00, 0x00, 0x00})},
            {Telink8373FirstBlock, block(1, "CFG_TABLE_01")},
            {Telink8373SecondBlock, block(0, "Office")}};
}

void SimTelinkMouse::setCommandCodes(const CommandCodes& codes)
{
    QMutexLocker lock(&pumpMutex());
    m_codes = codes;
}

SimTelinkMouse::CommandCodes SimTelinkMouse::commandCodes() const
{
    QMutexLocker lock(&pumpMutex());
    return m_codes;
}

void SimTelinkMouse::setVersion(const QByteArray& replyBytes)
{
    QMutexLocker lock(&pumpMutex());
    // Kept at exactly four bytes, because answerLocked() puts them in place of four bytes of the
    // answer; another length would change the answer's size. The default 07 00 01 02 reads as
    // V2.1.0.7.
    m_version = replyBytes.left(4).leftJustified(4, '\0');
}

void SimTelinkMouse::setReceiverVersion(const QByteArray& replyBytes)
{
    QMutexLocker lock(&pumpMutex());
    m_receiverVersion = replyBytes.left(4).leftJustified(4, '\0');
}

void SimTelinkMouse::setQueryStatus(Query query, quint8 status)
{
    QMutexLocker lock(&pumpMutex());
    m_queryStatus.insert(query, status);
}

void SimTelinkMouse::setLinkBytes(const QByteArray& links)
{
    QMutexLocker lock(&pumpMutex());
    // Cut or zero-filled to eight bytes, the length GetLinks copies into its answer.
    m_links = links.left(LinkCount).leftJustified(LinkCount, '\0');
}

void SimTelinkMouse::setReceiverRfAddress(quint32 address)
{
    QMutexLocker lock(&pumpMutex());
    // Stored low byte first, as receiverRfAddress() and a receiver memory read expect: 0x11223344
    // becomes 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        m_receiverMemory[int(ReceiverRfAddress) + i] = char((address >> (8 * i)) & 0xFF);
}

quint32 SimTelinkMouse::receiverRfAddress() const
{
    QMutexLocker lock(&pumpMutex());
    return littleEndian32(m_receiverMemory, int(ReceiverRfAddress));
}

void SimTelinkMouse::setCrossScreen(const QVector<quint32>& receivers, const QVector<int>& arrangement,
                                    int current, int own)
{
    // Holds no lock here, since setLinkBytes() and setReceiverRfAddress() take it themselves.
    QByteArray table;
    for (quint32 rf : receivers) {
        for (int i = 0; i < 4; ++i)
            table.append(char((rf >> (8 * i)) & 0xFF));
    }
    // The RF buffer has room for eight addresses of four bytes; fewer are zero-filled, which also
    // clears earlier entries, and further ones are dropped.
    setMemory(RfBufferAddress, table.leftJustified(32, '\0').left(32));
    setMemory(HostIdAddress, QByteArray(1, char(current)));
    setLinkBytes(arrangementLinks(arrangement));
    // An index outside the list gives the address 0.
    setReceiverRfAddress(receivers.value(own));
}

// Each pair of neighbours becomes one byte, 0x80 + right * 8 + left, so receiver indexes must lie
// in 0-7 to keep their three bits apart. The order 1, 0, 2 gives 0x81 (left 1, right 0) and 0x90
// (left 0, right 2), then zeros. A single receiver n is its own left and right, hence n * 9:
// receiver 2 gives 0x92.
QByteArray SimTelinkMouse::arrangementLinks(const QVector<int>& arrangement)
{
    QByteArray links;
    if (arrangement.size() == 1)
        links.append(char(0x80 + arrangement.at(0) * 9));
    for (int i = 1; i < arrangement.size(); ++i) {
        const int left = arrangement.at(i - 1);
        const int right = arrangement.at(i);
        links.append(char(left == right ? 0 : 0x80 + right * 8 + left));
    }
    return links.leftJustified(LinkCount, '\0');
}

QByteArray SimTelinkMouse::linkBytes() const
{
    QMutexLocker lock(&pumpMutex());
    return m_links;
}

QList<SimTelinkMouse::HostSwitch> SimTelinkMouse::hostSwitches() const
{
    QMutexLocker lock(&pumpMutex());
    return m_hostSwitches;
}

void SimTelinkMouse::failExchange(int n)
{
    QMutexLocker lock(&pumpMutex());
    // Stored as an absolute exchange number: after 5 exchanges, n = 1 sets 6, and answerLocked()
    // raises its counter before comparing. 0 or less cancels.
    m_failAt = n > 0 ? m_exchanges + n : 0;
}

void SimTelinkMouse::unplugAtExchange(int n)
{
    QMutexLocker lock(&pumpMutex());
    // Counted like failExchange(); if both fall on the same exchange, the unplugging wins because
    // it is tested first.
    m_unplugAt = n > 0 ? m_exchanges + n : 0;
}

int SimTelinkMouse::exchanges() const
{
    QMutexLocker lock(&pumpMutex());
    return m_exchanges;
}

int SimTelinkMouse::restoreCount() const
{
    QMutexLocker lock(&pumpMutex());
    return m_restores;
}

// A query without a scripted status succeeds. Takes no lock, as answerLocked() calls it with the
// lock held.
quint8 SimTelinkMouse::statusOf(Query query) const
{
    return m_queryStatus.value(query, StatusDone);
}

// Returns true once the command is dealt with, even if no answer goes out. Receiver commands are
// tested before the mouse's own because they carry their own first byte instead of the prefix.
bool SimTelinkMouse::handleFamilyCommand(const QByteArray& report)
{
    Command command = Command::None;
    const quint8 code = byteAt(report, CommandByte);
    // A code of 0 means the part has no such restart command, so the zero test keeps a zero byte
    // in a frame from matching it.
    const bool reset = (m_codes.reset != 0 && byteAt(report, PrefixByte) == prefix() && code == m_codes.reset)
        || (m_codes.receiverReset[0] != 0 && byteAt(report, PrefixByte) == m_codes.receiverReset[0]
            && code == m_codes.receiverReset[1]);
    // A restart that enters the boot mode gets no answer and does not count as an exchange. If the
    // boot mode is not entered, the report is still tried as an ordinary command.
    if (reset && enterNearLinkBootModeLocked())
        return true;
    // For a mouse whose own prefix is A3, A3 A4 would be its memory read, so the receiver gives
    // way.
    if (byteAt(report, PrefixByte) == ReceiverMemoryHeader[0] && code == ReceiverMemoryHeader[1]
        && prefix() != ReceiverMemoryHeader[0]) {
        command = Command::ReceiverMemory;
    } else if (byteAt(report, PrefixByte) == m_codes.receiverVersion[0]
        && (!m_codes.receiverSecondByte || code == m_codes.receiverVersion[1])) {
        command = Command::ReceiverVersion;
    } else if (byteAt(report, PrefixByte) == prefix()) {
        if (code == m_codes.read)
            command = Command::Read;
        else if (code == m_codes.write)
            command = Command::Write;
        else if (code == m_codes.version)
            command = Command::Version;
        // A code already matched in m_codes wins over the fixed ones: the switch then gets 0,
        // which no case has.
        switch (command != Command::None ? 0 : code) {
        case BatteryCode: command = Command::Battery; break;
        case RestoreCode: command = Command::Restore; break;
        case HostSwitchCode: command = Command::HostSwitch; break;
        case SetLinksCode: command = Command::SetLinks; break;
        case GetLinksCode: command = Command::GetLinks; break;
        default: break;
        }
    }
    if (command == Command::None)
        return false;
    const QByteArray answer = answerLocked(command, report,
                                           command == Command::ReceiverMemory ? ReceiverMemoryPayload : HidPayload);
    // An empty answer means the mouse was unplugged at this exchange, so nothing is sent, yet the
    // command counts as handled.
    if (!answer.isEmpty())
        reply(answer);
    return true;
}

// The returned function captures this mouse by pointer, so the mouse must outlive it. It takes the
// pump's lock itself around answerLocked(). Frames it does not recognise give an empty list and do
// not count as exchanges.
std::function<QList<QByteArray>(const QByteArray&)> SimTelinkMouse::bleResponder()
{
    return [this](const QByteArray& frame) {
        Command command = Command::None;
        int payload = 1;
        switch (byteAt(frame, 0)) {
        case BleRead: command = Command::Read; break;
        case BleWrite: command = Command::Write; break;
        case BleVersion: command = Command::Version; break;
        case BleBattery: command = Command::Battery; break;
        case BleRestore: command = Command::Restore; break;
        case BleReportId:
            payload = HidPayload;
            if (byteAt(frame, PrefixByte) != BlePrefix)
                break;
            if (byteAt(frame, CommandByte) == HostSwitchCode)
                command = Command::HostSwitch;
            else if (byteAt(frame, CommandByte) == SetLinksCode)
                command = Command::SetLinks;
            else if (byteAt(frame, CommandByte) == GetLinksCode)
                command = Command::GetLinks;
            break;
        default: break;
        }
        if (command == Command::None)
            return QList<QByteArray>();
        QMutexLocker lock(&pumpMutex());
        // Padded because a short frame, such as the single byte of a battery query, would
        // otherwise yield fewer than the three bytes echoed into the answer, and the answer would
        // shrink.
        const QByteArray answer = answerLocked(command, frame.leftJustified(ReportSize, '\0'), payload);
        if (answer.isEmpty())
            return QList<QByteArray>();
        // With data starting at byte 4, a notification carries at most 17 bytes of a read; the
        // rest is cut off.
        return QList<QByteArray>{answer.left(BleNotificationSize)};
    };
}

QByteArray SimTelinkMouse::answerLocked(Command command, const QByteArray& frame, int payload)
{
    // Counted before the scripted checks, so refused exchanges and the one that unplugs the mouse
    // are included.
    ++m_exchanges;
    if (m_unplugAt != 0 && m_exchanges == m_unplugAt) {
        // Cleared so that the script fires once; m_failAt is handled the same way.
        m_unplugAt = 0;
        unplugLocked();
        return QByteArray();
    }
    QByteArray answer(ReportSize, '\0');
    // Echoes the request's bytes 1-3; several commands below overwrite them with their result.
    answer.replace(1, 3, frame.mid(1, 3));
    if (m_failAt != 0 && m_exchanges == m_failAt) {
        m_failAt = 0;
        return answer; // status 0: the mouse refuses and keeps what it has
    }

    // Decoded for every command, but used by the memory commands alone; for the others these bytes
    // mean something else.
    const int count = byteAt(frame, payload);
    const quint32 address = littleEndian32(frame, payload + RequestAddressByte);
    // The sum is taken in 64 bits because a 32-bit one could wrap: address 0xFFFFFFFF with count 2
    // would come out as 1 and pass.
    const bool inRange = count <= MaxTransfer && qint64(address) + count <= m_memory.size();
    switch (command) {
    case Command::Read:
        answer[0] = char(inRange ? StatusDone : 0);
        if (inRange)
            answer.replace(MemoryDataOffset, count, m_memory.mid(int(address), count));
        break;
    case Command::Write: {
        const int data = payload + RequestDataByte;
        // The data must also lie within the frame. Otherwise mid() would return fewer bytes than
        // it replaces and shrink the memory.
        const bool fits = inRange && data + count <= frame.size();
        answer[0] = char(fits ? StatusDone : 0);
        if (fits)
            m_memory.replace(int(address), count, frame.mid(data, count));
        break;
    }
    case Command::Version:
        answer[0] = char(statusOf(Query::Version));
        answer.replace(1, 4, m_version);
        break;
    case Command::ReceiverVersion:
        answer[0] = char(statusOf(Query::ReceiverVersion));
        answer.replace(1, 4, m_receiverVersion);
        break;
    case Command::ReceiverMemory: {
        // Checked against the receiver's own 256 bytes, not the mouse's memory: address 0xFE with
        // count 4 ends at 258 and is refused, while the RF address at 0x20 is within range.
        const bool held = count <= MaxTransfer && qint64(address) + count <= m_receiverMemory.size();
        answer[0] = char(held ? StatusDone : 0);
        if (held)
            answer.replace(MemoryDataOffset, count, m_receiverMemory.mid(int(address), count));
        break;
    }
    case Command::Battery:
        answer[0] = char(StatusDone);
        // Clears the echoed byte; the level goes into byte 2.
        answer[1] = 0;
        answer[2] = char(m_battery);
        break;
    case Command::Restore:
        answer[0] = char(StatusDone);
        // Resets the settings memory alone: link bytes, versions, recorded host switches and
        // scripted statuses stay as they are.
        restoreFactoryLocked();
        ++m_restores;
        break;
    case Command::HostSwitch: {
        const quint8 status = statusOf(Query::HostSwitch);
        answer[0] = char(status);
        // A refused switch is neither recorded nor allowed to change the host the mouse serves.
        if (status != StatusDone)
            break;
        HostSwitch change;
        // Both numbers arrive low byte first: 34 12 is 0x1234.
        change.a = quint16(byteAt(frame, payload) | (byteAt(frame, payload + 1) << 8));
        change.b = quint16(byteAt(frame, payload + 2) | (byteAt(frame, payload + 3) << 8));
        // Index 255 names the receiver by address, so the switch is recorded but the host byte
        // keeps its value.
        change.index = byteAt(frame, payload + SwitchIndexOffset);
        m_hostSwitches.append(change);
        // The mouse now serves that host.
        if (change.index != SwitchByAddress)
            m_memory[int(HostIdAddress)] = char(change.index);
        break;
    }
    case Command::SetLinks: {
        const quint8 status = statusOf(Query::SetLinks);
        answer[0] = char(status);
        // A refusal leaves the stored links untouched.
        if (status == StatusDone)
            m_links = frame.mid(payload, LinkCount).leftJustified(LinkCount, '\0');
        break;
    }
    case Command::GetLinks:
        // A refusal still carries the bytes, which are then no answer.
        answer[0] = char(statusOf(Query::GetLinks));
        answer.replace(1, LinkCount, m_links);
        break;
    case Command::None:
        break;
    }
    return answer;
}

void SimTelinkMouse::saveFlashLocked(QJsonObject& state) const
{
    // The base class writes its part first; the links are added because they live outside the
    // settings memory.
    SimMemoryDevice::saveFlashLocked(state);
    state.insert(QStringLiteral("links"), flashBytes(m_links));
}

bool SimTelinkMouse::restoreFlashLocked(const QJsonObject& state)
{
    QByteArray links;
    // The links are read into a local before the base class restores anything, so unreadable links
    // leave the whole mouse unchanged. m_links is replaced only after both steps succeed.
    if (!readFlashBytes(state.value(QStringLiteral("links")), LinkCount, &links)
        || !SimMemoryDevice::restoreFlashLocked(state))
        return false;
    m_links = links;
    return true;
}

/*
 * Adds a mouse's settings and queries to the memory device. The memory is filled from the factory
 * blocks at construction and again on the restore command, and a scenario may then write over it.
 * The command handler answers the version, battery, restore and key level queries from its fields,
 * and takes a memory command only to refuse one that touches an address set to fail; the rest
 * falls through to the base class. The setters take the pump lock, and the handler reads the same
 * fields with it held.
 */
#include "SimMouse.h"

#include "SimMemoryFrames.h"
#include "SimScenario.h"

#include <QJsonArray>
#include <QMutexLocker>

using namespace SimMemoryFrames;

namespace {

// Each value becomes two bytes, low byte first: 1600 is 0x0640 and gives 40 06. Bits above the
// sixteenth are cut off.
QByteArray le16List(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    return bytes;
}

} // namespace

SimMouse::SimMouse(quint16 vendorId, quint16 productId, const QString& serialNumber,
                   quint8 prefix)
    : SimMemoryDevice(vendorId, productId, serialNumber, prefix, MemorySize)
{
    restoreFactory();
}

QList<QPair<quint32, QByteArray>> SimMouse::factoryMemory(quint16 productId)
{
    // Only the areas that are not plain zero need a block, because restoreFactory() clears the
    // memory first. Blocks are written in list order, so a later one would win where two overlap.
    QList<QPair<quint32, QByteArray>> blocks;
    // Product id, then the configuration word: configuration 0 current and default.
    blocks.append({0x0004, raw({productId & 0xFF, productId >> 8})});
    blocks.append({0x002C, raw({0x00, 0x00, 0x00, 0x00})});
    // Key table: left, middle, right, DPI cycle+, disabled, the side buttons, two
    // disabled keys, the four wheel directions, the DIY key (the report-rate switch)
    // and a spare.
    blocks.append({0x0600, raw({0x03, 0x00, 0x01, 0x00, 0x03, 0x00, 0x04, 0x00, 0x03, 0x00, 0x02,
                                0x00, 0x08, 0x00, 0x03, 0x00, 0x07, 0x00, 0x00, 0x00, 0x03, 0x00,
                                0x08, 0x00, 0x03, 0x00, 0x10, 0x00, 0x07, 0x00, 0x00, 0x00, 0x07,
                                0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x00, 0x00,
                                0x00, 0x07, 0x00, 0x00, 0x00})});
    // Padded with zeros to 16 bytes, so the name fills 0x06F0 to 0x06FF.
    blocks.append({0x06F0, QByteArray("CFG1").leftJustified(16, '\0')});
    // 1000 Hz wireless and wired, key scan rate 1000 Hz.
    blocks.append({0x0880, raw({0x01, 0x03, 0x01, 0x00})});
    // Lift-off 1.1 mm, motion sync off.
    blocks.append({0x0884, raw({0x02, 0x00, 0x00, 0x00})});
    // Five DPI levels, level 3 current, then the light: mode 1, speed 3, 100 %.
    blocks.append({0x0888, le16List({400, 800, 1600, 3200, 6400, 800, 800})
                               + raw({0x04, 0x00, 0x02, 0x01, 0x03, 0x64, 0x00})});
    blocks.append({0x08B8, raw({0xFF, 0xFF, 0x00, 0x00})});
    // Debounce 4 ms / 4 ms, sleep after 10 minutes, both corrections on, angle 0,
    // glass tracking off.
    blocks.append({0x08C0, raw({0x06, 0x06, 0x0A, 0x00, 0x00, 0x00})});
    // Repeats the seven values of the table at 0x0888; a change to the factory levels has to be
    // made in both. The 16 bytes end at 0x08D7, right before the next block.
    blocks.append({0x08C8, le16List({400, 800, 1600, 3200, 6400, 800, 800}) + raw({0x00, 0x00})});
    // Low-battery prompt on; sensor mode per report rate.
    blocks.append({0x08D8, raw({0x00, 0x01, 0x00, 0x00})});
    blocks.append({0x08DC, raw({0x00, 0x00, 0x01, 0x03, 0x03, 0x04, 0x05, 0x00})});
    return blocks;
}

void SimMouse::restoreFactory()
{
    // Without this, whatever was written outside the factory blocks, such as macros, would survive
    // a reset. No lock is taken here: the constructor has no other users yet, and the command
    // handler already holds it.
    m_memory.fill('\0');
    for (const auto& block : factoryMemory(productId()))
        m_memory.replace(int(block.first), block.second.size(), block.second);
}

std::shared_ptr<SimDevice> SimMouse::fromScenario(const QJsonObject& description)
{
    // An entry without "vid" or "prefix" gets 0x24AE and 0xFF.
    auto mouse = std::make_shared<SimMouse>(
        quint16(SimScenario::number(description.value("vid"), 0x24AE)),
        quint16(SimScenario::number(description.value("pid"))),
        description.value("serial").toString(),
        quint8(SimScenario::number(description.value("prefix"), 0xFF)));
    applyScenario(*mouse, description);
    return mouse;
}

// Works on top of the present memory, so settings the scenario leaves out keep their factory
// values. A later restore command goes back to the factory blocks, not to the scenario's memory,
// and leaves the firmware number and battery alone.
void SimMouse::applyScenario(SimMouse& mouse, const QJsonObject& description)
{
    for (const QJsonValue& value : description.value("memory").toArray()) {
        const QJsonObject block = value.toObject();
        // fromHex() skips characters that are not hex digits, so "03 00 01 00" gives four bytes. A
        // block reaching past the end of the memory is dropped whole by setMemory().
        mouse.setMemory(SimScenario::number(block.value("address")),
                        QByteArray::fromHex(block.value("hex").toString().toLatin1()));
    }
    if (description.contains("firmware"))
        mouse.setFirmwareVersion(qint32(SimScenario::number(description.value("firmware"))));
    // Either entry sets both values: with "charging" alone the level becomes 80.
    if (description.contains("battery") || description.contains("charging"))
        mouse.setBattery(quint8(SimScenario::number(description.value("battery"), 80)),
                         quint8(SimScenario::number(description.value("charging"))));
}

void SimMouse::registerScenarioFamily()
{
    SimScenario::registerFamily(QStringLiteral("mouse"), &SimMouse::fromScenario);
}

void SimMouse::setFirmwareVersion(qint32 number)
{
    QMutexLocker lock(&pumpMutex());
    m_firmware = number;
}

void SimMouse::setBattery(quint8 level, quint8 chargeState)
{
    QMutexLocker lock(&pumpMutex());
    m_battery = level;
    m_chargeState = chargeState;
}

void SimMouse::setKeyLevel(quint8 leftLevel, quint8 leftState, quint8 rightLevel,
                           quint8 rightState)
{
    // The four bytes are sent in this order as bytes 1 to 4 of the key level answer.
    QMutexLocker lock(&pumpMutex());
    m_keyLevel[0] = leftLevel;
    m_keyLevel[1] = leftState;
    m_keyLevel[2] = rightLevel;
    m_keyLevel[3] = rightState;
}

void SimMouse::setQueryStatus(quint8 command, quint8 status)
{
    QMutexLocker lock(&pumpMutex());
    // Takes effect for the four queries the mouse answers itself. For the restore command, a
    // status other than StatusDone also keeps the reset from happening.
    m_queryStatus.insert(command, status);
}

void SimMouse::failReadsAt(quint32 address)
{
    QMutexLocker lock(&pumpMutex());
    m_failedReads.insert(address);
}

void SimMouse::failWritesAt(quint32 address)
{
    QMutexLocker lock(&pumpMutex());
    m_failedWrites.insert(address);
}

void SimMouse::clearFailures()
{
    QMutexLocker lock(&pumpMutex());
    m_failedReads.clear();
    m_failedWrites.clear();
    m_queryStatus.clear();
}

int SimMouse::restoreCount() const
{
    QMutexLocker lock(&pumpMutex());
    return m_restores;
}

bool SimMouse::touches(const QSet<quint32>& addresses, quint32 address, int count) const
{
    for (quint32 failed : addresses) {
        // The range is half open, and a count of 0 is treated as 1 so that an empty transfer at a
        // failing address is refused too. With 0x0605 failing, a read of 8 bytes at 0x0600 is
        // refused, while one of 5 ends at 0x0604 and passes.
        if (failed >= address && failed < address + quint32(qMax(count, 1)))
            return true;
    }
    return false;
}

bool SimMouse::handleFamilyCommand(const QByteArray& report)
{
    // A foreign prefix is left to the base class, which echoes it with the default status.
    if (quint8(report.at(PrefixByte)) != prefix())
        return false;
    const quint8 command = quint8(report.at(CommandByte));
    QByteArray answer(ReportSize, '\0');
    answer.replace(1, 3, report.mid(1, 3));
    const quint8 status = m_queryStatus.value(command, StatusDone);

    if (command == ReadMemory || command == WriteMemory) {
        const quint32 address = littleEndian32(report, AddressByte);
        const int count = quint8(report.at(CountByte));
        const QSet<quint32>& failed = command == ReadMemory ? m_failedReads : m_failedWrites;
        if (!touches(failed, address, count))
            return false;
        reply(answer); // status 0: the mouse refuses the transfer
        return true;
    }
    switch (command) {
    case VersionCommand:
        answer[0] = char(status);
        // Query data starts at byte 1 and overwrites the echoed header, unlike a memory read,
        // whose data starts at byte 4. The default firmware 105 is sent as 69 00 00 00.
        for (int i = 0; i < 4; ++i)
            answer[1 + i] = char(quint32(m_firmware) >> (8 * i));
        break;
    case BatteryCommand:
        answer[0] = char(status);
        answer[1] = char(m_chargeState);
        answer[2] = char(m_battery);
        break;
    case RestoreCommand:
        answer[0] = char(status);
        // Only resets really carried out are counted.
        if (status == StatusDone) {
            restoreFactory();
            ++m_restores;
        }
        break;
    case KeyLevelCommand:
        answer[0] = char(status);
        for (int i = 0; i < 4; ++i)
            answer[1 + i] = char(m_keyLevel[i]);
        break;
    default:
        // The answer prepared above is discarded, and the base class builds its own.
        return false;
    }
    reply(answer);
    return true;
}

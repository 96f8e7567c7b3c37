/*
 * Answers for a mouse whose memory holds several configuration blocks, in one of two layouts, by
 * filling the memory of the base device and stepping in only where this family differs.
 * handleFamilyCommand() answers version queries and scripted refusals and leaves other transfers
 * to the base. Feature reports for the optional update interface take two steps,
 * acceptsFeatureReport() and then handleFeatureReport(), joined by m_updateReport. The pump lock
 * guards the version answers, the scripted failures and the update session against calls from a
 * test.
 */
#include "SimNordic54Mouse.h"

#include "ConfigNameField.h"

#include "SimMemoryFrames.h"
#include "SimMouse.h"
#include "SimScenario.h"

#include <QJsonArray>
#include <QMutexLocker>

#include <utility>

using namespace SimMemoryFrames;

namespace {

// The receiver query has its command in the prefix's place, and its selector sits one byte earlier
// than that of the device query.
constexpr int DeviceSelectorByte = 3;
constexpr int ReceiverSelectorByte = 2;
constexpr int ChipIdByte = 7;

// Blocks follow one another from here: 0x600, 0xA00 and so on up to 0x2200 for the eighth Nordic54
// block, and 0x600, 0x700, 0x800 and 0x900 for the four WCH ones.
constexpr quint32 FirstBlock = 0x600;
constexpr quint32 Nordic54Stride = 0x400;
constexpr quint32 WchStride = 0x100;
// Both name offsets leave room for the 16-byte name inside the block: 1004 + 16 = 1020 of 1024
// bytes, and 236 + 16 = 252 of 256.
constexpr quint32 Nordic54NameOffset = 1004;
constexpr quint32 WchNameOffset = 236;
// The WCH block keeps the key table where the generic one does, and the
// settings from the report rate on 576 bytes lower.
constexpr quint32 KeyTableEnd = 0x40;
// Shifted down by 576, the range 0x280 to 0x2E4 becomes 0x40 to 0xA4: it starts right at the end
// of the key table and stops short of the name at 0xEC.
constexpr quint32 GenericSettingsStart = 0x280;
constexpr quint32 GenericSettingsEnd = 0x2E4;
constexpr quint32 WchShift = 576;
// The generic mouse's name field, which these layouts keep elsewhere.
constexpr quint32 GenericNameAddress = 0x6F0;

// Status notification bytes.
constexpr int DpiLevelByte = 2;
constexpr int BatteryStatusByte = 7;
constexpr int BatteryByte = 8;
constexpr int RateCodeByte = 11;
constexpr int ConfigurationByte = 12;

// The generic mouse's factory block at 0x600, as one image.
QByteArray genericBlock(quint16 productId)
{
    QByteArray block(int(Nordic54Stride), '\0');
    for (const auto& piece : SimMouse::factoryMemory(productId)) {
        // Pieces that start outside 0x600 to 0x9FF are no part of the block. The name is dropped
        // because copying it would leave stray text at offset 0xF0.
        if (piece.first < FirstBlock || piece.first >= FirstBlock + Nordic54Stride
            || piece.first == GenericNameAddress)
            continue;
        block.replace(int(piece.first - FirstBlock), piece.second.size(), piece.second);
    }
    return block;
}

} // namespace

SimNordic54Mouse::SimNordic54Mouse(quint16 vendorId, quint16 productId,
                                   const QString& serialNumber, quint8 prefix, Layout layout)
    : SimMemoryDevice(vendorId, productId, serialNumber, prefix, MemorySize)
    , m_layout(layout)
    , m_update(SimNordicUpdateSession::SmallChipType,
               QByteArray("factory image ").append(QByteArray::number(productId, 16)))
{
    // The pieces are applied in list order, so a later one wins where two overlap; factoryMemory()
    // relies on this for the first configuration's name.
    for (const auto& block : factoryMemory(layout, productId))
        m_memory.replace(int(block.first), block.second.size(), block.second);
    m_versions.insert(versionKey(Query::Device, 0), {106, 0, StatusDone});
    m_versions.insert(versionKey(Query::Device, 1), {212, 0, StatusDone});
    m_versions.insert(versionKey(Query::Receiver, 0), {301, 0, StatusDone});
    m_versions.insert(versionKey(Query::Receiver, 1), {212, 0, StatusDone});
}

int SimNordic54Mouse::configCount(Layout layout)
{
    return layout == Layout::Wch ? 4 : 8;
}

quint32 SimNordic54Mouse::blockAddress(Layout layout, int configuration)
{
    return FirstBlock
        + quint32(configuration) * (layout == Layout::Wch ? WchStride : Nordic54Stride);
}

quint32 SimNordic54Mouse::nameAddress(Layout layout, int configuration)
{
    return blockAddress(layout, configuration)
        + (layout == Layout::Wch ? WchNameOffset : Nordic54NameOffset);
}

quint32 SimNordic54Mouse::macroSlotSize(Layout layout)
{
    return layout == Layout::Wch ? 0x400 : 0x1000;
}

// Maps an offset in the generic block to this layout. With WCH, 0x280 becomes 0x40 and 0x2E0
// becomes 0xA0, while offsets below 0x280, such as those of the key table, come back unchanged;
// Nordic54 keeps them all.
quint32 SimNordic54Mouse::settingOffset(Layout layout, quint32 genericOffset)
{
    if (layout == Layout::Wch && genericOffset >= GenericSettingsStart)
        return genericOffset - WchShift;
    return genericOffset;
}

QList<QPair<quint32, QByteArray>> SimNordic54Mouse::factoryMemory(Layout layout, quint16 productId)
{
    QList<QPair<quint32, QByteArray>> blocks;
    // The product id is stored low byte first: 0x1234 gives 0x34 at address 4 and 0x12 at address
    // 5.
    blocks.append({0x0004, QByteArray(1, char(productId & 0xFF)).append(char(productId >> 8))});
    // Four zero bytes make configuration 0 both the current and the default one.
    blocks.append({ConfigWordAddress, QByteArray(4, '\0')});
    blocks.append({RadioAddress, le32Bytes(0x5A3C1E07)});
    blocks.append({SerialNumberAddress, le32Bytes(20261217)});
    const QByteArray generic = genericBlock(productId);
    QByteArray block = generic;
    if (layout == Layout::Wch) {
        // The short block is put together from two cuts of the generic one, the key table in place
        // and the settings moved down; the rest stays zero.
        block = QByteArray(int(WchStride), '\0');
        block.replace(0, int(KeyTableEnd), generic.left(int(KeyTableEnd)));
        block.replace(int(GenericSettingsStart - WchShift),
                      int(GenericSettingsEnd - GenericSettingsStart),
                      generic.mid(int(GenericSettingsStart),
                                  int(GenericSettingsEnd - GenericSettingsStart)));
    }
    for (int configuration = 0; configuration < configCount(layout); ++configuration)
        blocks.append({blockAddress(layout, configuration), block});
    // Must come after the blocks, whose zero bytes would otherwise wipe the name. The other
    // configurations start with an all-zero name field.
    blocks.append({nameAddress(layout, 0), QByteArray("CFG1").leftJustified(16, '\0')});
    return blocks;
}

int SimNordic54Mouse::versionKey(Query query, quint8 selector)
{
    // A selector fills at most the low eight bits, so bit 8 keeps the two kinds of query apart:
    // receiver selector 1 has key 0x101, device selector 1 has key 1.
    return (query == Query::Receiver ? 0x100 : 0) | selector;
}

void SimNordic54Mouse::setVersion(Query query, quint8 selector, quint32 value, quint8 chipId,
                                  quint8 status)
{
    QMutexLocker lock(&pumpMutex());
    m_versions.insert(versionKey(query, selector), {value, chipId, status});
}

void SimNordic54Mouse::pushStatus(const Status& status)
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(StatusReportId);
    report[DpiLevelByte] = char(status.dpiLevel);
    report[BatteryStatusByte] = char(status.batteryStatus);
    report[BatteryByte] = char(status.battery);
    report[RateCodeByte] = char(status.rateCode);
    report[ConfigurationByte] = char(status.configuration);
    pushReport(report);
}

// Refuses each read that covers this address until clearFailures(); failWritesAt() does the same
// for writes.
void SimNordic54Mouse::failReadsAt(quint32 address)
{
    QMutexLocker lock(&pumpMutex());
    m_failedReads.insert(address);
}

void SimNordic54Mouse::failWritesAt(quint32 address)
{
    QMutexLocker lock(&pumpMutex());
    m_failedWrites.insert(address);
}

// Refuses only the next writes that cover the address, as many as given. A second call for the
// same address replaces the count that was left.
void SimNordic54Mouse::refuseWritesAt(quint32 address, int times)
{
    QMutexLocker lock(&pumpMutex());
    m_refusedWrites.insert(address, times);
}

void SimNordic54Mouse::clearFailures()
{
    QMutexLocker lock(&pumpMutex());
    m_failedReads.clear();
    m_failedWrites.clear();
    m_refusedWrites.clear();
}

QString SimNordic54Mouse::configName(int configuration) const
{
    const QByteArray field = memory(nameAddress(m_layout, configuration), ConfigNameField::Size);
    // Configuration 0 is decoded whether or not its field counts as named; the others give an
    // empty string when it doesn't.
    return ConfigNameField::isNamed(field) || configuration == 0 ? ConfigNameField::decode(field) : QString();
}

int SimNordic54Mouse::currentConfiguration() const
{
    return quint8(memory(ConfigWordAddress, 1).at(0));
}

int SimNordic54Mouse::defaultConfiguration() const
{
    return quint8(memory(ConfigWordAddress + 1, 1).at(0));
}

void SimNordic54Mouse::setCurrentConfiguration(int configuration)
{
    // Writes a single byte, so the default configuration in the next byte stays as it was.
    setMemory(ConfigWordAddress, QByteArray(1, char(configuration)));
}

void SimNordic54Mouse::setConfigName(int configuration, const QString& name)
{
    setMemory(nameAddress(m_layout, configuration), ConfigNameField::encode(name));
}

bool SimNordic54Mouse::touches(const QSet<quint32>& addresses, quint32 address, int count) const
{
    for (quint32 failed : addresses) {
        // The range is half open: 8 bytes at 0x600 touch 0x607 but not 0x608. A count of 0 is
        // treated as 1, so such a transfer can still be refused at its own address.
        if (failed >= address && failed < address + quint32(qMax(count, 1)))
            return true;
    }
    return false;
}

QByteArray SimNordic54Mouse::versionReply(Query query, quint8 selector) const
{
    // A selector that was never set gets a default-constructed answer, so the query is still
    // answered.
    const VersionAnswer answer = m_versions.value(versionKey(query, selector));
    QByteArray reply(ReportSize, '\0');
    reply[0] = char(answer.status);
    reply.replace(1, 4, le32Bytes(answer.value));
    reply[ChipIdByte] = char(answer.chipId);
    return reply;
}

bool SimNordic54Mouse::handleFamilyCommand(const QByteArray& report)
{
    const quint8 first = quint8(report.at(PrefixByte));
    // Tested before the prefix, since this command stands in the prefix's place and would
    // otherwise be turned away as a report for another prefix.
    if (first == ReceiverVersionCommand) {
        reply(versionReply(Query::Receiver, quint8(report.at(ReceiverSelectorByte))));
        return true;
    }
    if (first != prefix())
        return false;
    const quint8 command = quint8(report.at(CommandByte));
    if (command == VersionCommand) {
        reply(versionReply(Query::Device, quint8(report.at(DeviceSelectorByte))));
        return true;
    }
    if (command == ReadMemory || command == WriteMemory) {
        const quint32 address = littleEndian32(report, AddressByte);
        const int count = quint8(report.at(CountByte));
        // The scripted failures are read without taking the pump lock here, so the caller must
        // hold it.
        const QSet<quint32>& failed = command == ReadMemory ? m_failedReads : m_failedWrites;
        bool refused = touches(failed, address, count);
        if (command == WriteMemory) {
            // One refused write uses up one count of one address: the loop ends at the first match
            // and doesn't run for a write that a lasting failure already refuses. After
            // refuseWritesAt(0x600, 2), two writes covering 0x600 are refused and the third
            // passes.
            for (auto it = m_refusedWrites.begin(); !refused && it != m_refusedWrites.end(); ++it) {
                if (it.value() > 0 && touches({it.key()}, address, count)) {
                    --it.value();
                    refused = true;
                }
            }
        }
        // Returning false hands the transfer to the base device, which is what lets an unscripted
        // read or write reach the memory.
        if (!refused)
            return false;
        QByteArray answer(ReportSize, '\0');
        // Bytes 1 to 3 of the request are repeated, so the host can match the refusal to its
        // transfer.
        answer.replace(1, 3, report.mid(1, 3));
        reply(answer); // status 0: the mouse refuses the transfer
        return true;
    }
    return false;
}

std::shared_ptr<SimDevice> SimNordic54Mouse::fromScenario(const QJsonObject& description)
{
    // Any value but "wch", or none, gives the Nordic54 layout.
    const Layout layout = description.value("layout").toString() == QLatin1String("wch")
        ? Layout::Wch
        : Layout::Nordic54;
    auto mouse = std::make_shared<SimNordic54Mouse>(
        quint16(SimScenario::number(description.value("vid"), 0x24AE)),
        quint16(SimScenario::number(description.value("pid"))),
        description.value("serial").toString(),
        quint8(SimScenario::number(description.value("prefix"), 0xFF)), layout);
    // These blocks are written over the factory memory, so a scenario lists only the bytes it
    // wants to differ.
    for (const QJsonValue& value : description.value("memory").toArray()) {
        const QJsonObject block = value.toObject();
        mouse->setMemory(SimScenario::number(block.value("address")),
                         QByteArray::fromHex(block.value("hex").toString().toLatin1()));
    }
    // The chip id travels with a version answer, so it has an effect only beside "firmware" or
    // "receiverFirmware". The first sets both device selectors, the second only receiver selector
    // 0; receiver selector 1 keeps 212.
    const quint8 chipId = quint8(SimScenario::number(description.value("chipId")));
    if (description.contains("firmware")) {
        const quint32 value = SimScenario::number(description.value("firmware"));
        mouse->setVersion(Query::Device, 0, value, chipId);
        mouse->setVersion(Query::Device, 1, value, chipId);
    }
    if (description.contains("receiverFirmware")) {
        const quint32 value = SimScenario::number(description.value("receiverFirmware"));
        mouse->setVersion(Query::Receiver, 0, value, chipId);
    }
    // The scenario's own collections must go in first: addUpdateInterface() can hold on to the
    // command and report paths only if they exist by then.
    if (description.contains("updateInterface")) {
        SimScenario::addCollections(*mouse, description);
        mouse->addUpdateInterface(int(SimScenario::number(description.value("updateInterface"))));
    }
    return mouse;
}

void SimNordic54Mouse::addUpdateInterface(int interfaceNumber)
{
    // The mouse is still opened on the collections it had: the update
    // collection is added last and would otherwise become its report path.
    if (!collections().isEmpty()) {
        setCommandPath(commandPath());
        setReportPath(reportPath());
    }
    addInterface(interfaceNumber,
                 QList<SimCollection>{SimNordicUpdateSession::collection(SimNordicUpdateSession::SmallChipType)});
    QMutexLocker lock(&pumpMutex());
    m_updateInterface = interfaceNumber;
    // The update collection was added last, so the last path is its path.
    m_updatePath = collections().last().path;
}

QByteArray SimNordic54Mouse::updatePath() const
{
    QMutexLocker lock(&pumpMutex());
    return m_updatePath;
}

// Hands out a copy, so a test can examine the session while the mouse goes on; changes to the
// mouse's own go through editUpdateTarget(), whose callback runs with the pump lock held.
SimNordicUpdateSession SimNordic54Mouse::updateTarget() const
{
    QMutexLocker lock(&pumpMutex());
    return m_update;
}

void SimNordic54Mouse::editUpdateTarget(const std::function<void(SimNordicUpdateSession&)>& change)
{
    QMutexLocker lock(&pumpMutex());
    change(m_update);
}

bool SimNordic54Mouse::acceptsFeatureReport(int interfaceNumber, const QByteArray& report)
{
    // Remembers where the report came in, as handleFeatureReport() isn't told the interface. A
    // negative m_updateInterface means there is no update interface, and nothing matches it.
    m_updateReport = m_updateInterface >= 0 && interfaceNumber == m_updateInterface;
    if (!m_updateReport)
        return SimMemoryDevice::acceptsFeatureReport(interfaceNumber, report);
    switch (m_update.admit(report)) {
    case SimNordicUpdateSession::Admission::Refused:
        return false;
    case SimNordicUpdateSession::Admission::Vanish:
        // The pump lock is already held while a report is being admitted, hence the Locked form.
        // The report that makes the part vanish is refused as well.
        unplugLocked();
        return false;
    default:
        return true;
    }
}

void SimNordic54Mouse::handleFeatureReport(const QByteArray& report)
{
    // The exchange comes first in the condition so that the mark is cleared whichever branch
    // follows, and can't carry over to a later report. A report on the update interface that is no
    // request goes to the base device like the others.
    if (!std::exchange(m_updateReport, false) || !SimNordicUpdateSession::isRequest(report)) {
        SimMemoryDevice::handleFeatureReport(report);
        return;
    }
    setFeatureAnswerLocked(SimNordicUpdateSession::ReportId, m_update.answer(report));
}

// Has to run before a scenario that names this family is loaded.
void SimNordic54Mouse::registerScenarioFamily()
{
    SimScenario::registerFamily(QStringLiteral("nordic54mouse"), &SimNordic54Mouse::fromScenario);
}

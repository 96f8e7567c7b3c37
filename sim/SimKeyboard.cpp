#include "SimKeyboard.h"

#include "SimScenario.h"

#include <QJsonArray>
#include <QMutexLocker>

namespace {

constexpr int PrefixByte = 1;
constexpr int CommandByte = 2;
constexpr int CountByte = 3;
constexpr int AddressByte = 4;
constexpr int WriteDataByte = 8;
constexpr int FnKey = 120;

quint32 littleEndian32(const QByteArray& bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes.at(offset + i));
    return value;
}

QByteArray raw(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

QByteArray le32(quint32 value)
{
    return raw({int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF),
                int(value >> 24)});
}

QByteArray triggerRecord(int travel, int press, int release, int continuous, int rapid, int deadZone)
{
    const quint32 w = quint32(travel & 0x3FF) | (quint32(press & 0x3FF) << 10)
        | (quint32(release & 0x3FF) << 20) | (quint32(continuous & 1) << 30)
        | (quint32(rapid & 1) << 31);
    return le32(w) + raw({deadZone, 0, 0, 0});
}

} // namespace

SimKeyboard::SimKeyboard(quint16 vendorId, quint16 productId, const QString& serialNumber,
                         quint8 prefix, Options options)
    : SimMemoryDevice(vendorId, productId, serialNumber, prefix, 0), m_options(options)
{
    restoreFactory();
}

QByteArray SimKeyboard::factoryKeyRecord(int layer, int key)
{
    QByteArray record(16, '\0');
    if (key == FnKey) {
        record[0] = 9;
        record[1] = 1;
        return record;
    }
    // Layer 0 and 2: letters and digits in matrix order; the Fn layers move
    // them by one.
    record[0] = 1;
    record[1] = 1;
    record[3] = char(0x04 + (key + (layer % 2)) % 0x60);
    return record;
}

QByteArray SimKeyboard::factoryTriggerRecord(int key)
{
    // 1.50 mm travel (2.00 mm on the WASD row), 0.30 mm sensitivities, 0.20 mm
    // dead zone, rapid trigger off.
    const int travel = (key >= 44 && key < 66) ? 200 : 150;
    return triggerRecord(travel, 30, 30, 0, 0, 20);
}

void SimKeyboard::restoreFactory()
{
    m_pages.clear();
    writeSparse(8, le32(quint32(m_options.firmware)));
    writeSparse(ConfigRecordAddress, raw({0x00, 0x00, 0x00, 0x05}));
    writeSparse(0x38, raw({0xFF, 0xFF, 0xFF, 0xFF}));
    writeSparse(0x3C, raw({0x00, 0x00, 0x00, 0x00}));
    for (int n = 0; n < Configurations; ++n) {
        const quint32 base = configBase(n);
        writeSparse(base + 4, raw({0x00, 0x00, 0x01, 0x01}));
        writeSparse(base + 28, raw({0x00}));
        writeSparse(base + 44, raw({0x01, 0x00, 0x01, 0x00}));
        writeSparse(base + 48, raw({0x0A, 0x00, 0x00, 0x00}));
        // The per-key records apply; the three global configurations.
        QByteArray global = raw({0x03, 0x00, 0x00, 0x00});
        for (int id = 0; id < 3; ++id)
            global += m_options.analog ? triggerRecord(100 + 50 * id, 20, 20, 0, 1, 10)
                                       : QByteArray(8, '\0');
        writeSparse(base + 140, global);
        QByteArray triggers;
        for (int k = 0; k < Keys; ++k)
            triggers += m_options.analog ? factoryTriggerRecord(k) : QByteArray(8, '\0');
        writeSparse(base + 256, triggers);
        // Rollers: volume up and down, mute on the click.
        writeSparse(base + 0x520, raw({2, 0xE9, 0x00}).leftJustified(16, '\0'));
        writeSparse(base + 0x530, raw({2, 0xEA, 0x00}).leftJustified(16, '\0'));
        writeSparse(base + 0x540, raw({2, 0xE2, 0x00}).leftJustified(16, '\0'));
        for (int layer = 0; layer < 4; ++layer) {
            QByteArray table;
            for (int k = 0; k < Keys; ++k)
                table += m_options.keyRecords.value(k, factoryKeyRecord(layer, k)).leftJustified(16, '\0', true);
            writeSparse(base + 0x1000 * quint32(layer + 1), table);
        }
    }
    const QByteArray shake = raw({7, 0, 7, 0, 7, 0, 7, 0});
    writeSparse(WasdShakeFirst, shake);
    writeSparse(WasdShakeSecond, shake);
}

QByteArray SimKeyboard::readSparse(quint32 address, int count) const
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const quint32 at = address + quint32(i);
        const auto page = m_pages.constFind(at / PageSize);
        bytes.append(page == m_pages.cend() ? '\0' : page->at(int(at % PageSize)));
    }
    return bytes;
}

void SimKeyboard::writeSparse(quint32 address, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i) {
        const quint32 at = address + quint32(i);
        QByteArray& page = m_pages[at / PageSize];
        if (page.isEmpty())
            page = QByteArray(int(PageSize), '\0');
        page[int(at % PageSize)] = bytes.at(i);
    }
}

QByteArray SimKeyboard::memory(quint32 address, int count) const
{
    QMutexLocker lock(&pumpMutex());
    return readSparse(address, count);
}

void SimKeyboard::setMemory(quint32 address, const QByteArray& bytes)
{
    QMutexLocker lock(&pumpMutex());
    writeSparse(address, bytes);
}

void SimKeyboard::failReadsAt(quint32 address)
{
    QMutexLocker lock(&pumpMutex());
    m_failedReads.insert(address);
}

void SimKeyboard::failWritesAt(quint32 address)
{
    QMutexLocker lock(&pumpMutex());
    m_failedWrites.insert(address);
}

void SimKeyboard::clearFailures()
{
    QMutexLocker lock(&pumpMutex());
    m_failedReads.clear();
    m_failedWrites.clear();
}

int SimKeyboard::restoreCount() const
{
    QMutexLocker lock(&pumpMutex());
    return m_restores;
}

bool SimKeyboard::touches(const QSet<quint32>& addresses, quint32 address, int count) const
{
    for (quint32 failed : addresses) {
        if (failed >= address && failed < address + quint32(qMax(count, 1)))
            return true;
    }
    return false;
}

bool SimKeyboard::handleFamilyCommand(const QByteArray& report)
{
    if (quint8(report.at(PrefixByte)) != prefix())
        return false;
    const quint8 command = quint8(report.at(CommandByte));
    QByteArray answer(ReportSize, '\0');
    answer.replace(1, 3, report.mid(1, 3));
    if (command == ReadMemory || command == WriteMemory) {
        const quint32 address = littleEndian32(report, AddressByte);
        const int count = quint8(report.at(CountByte));
        const QSet<quint32>& failed = command == ReadMemory ? m_failedReads : m_failedWrites;
        const bool fits = count <= MaxTransfer
            && (command == ReadMemory || WriteDataByte + count <= report.size());
        if (!touches(failed, address, count) && fits) {
            answer[0] = char(StatusDone);
            if (command == ReadMemory)
                answer.replace(MemoryDataOffset, count, readSparse(address, count));
            else
                writeSparse(address, report.mid(WriteDataByte, count));
        }
        reply(answer);
        return true;
    }
    if (command == RestoreCommand) {
        answer[0] = char(StatusDone);
        restoreFactory();
        ++m_restores;
        reply(answer);
        return true;
    }
    return false;
}

std::shared_ptr<SimDevice> SimKeyboard::fromScenario(const QJsonObject& description)
{
    Options options;
    options.analog = description.value("analog").toBool(false);
    if (description.contains("firmware"))
        options.firmware = qint32(SimScenario::number(description.value("firmware")));
    const QJsonObject keys = description.value("keys").toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        options.keyRecords.insert(it.key().toInt(), QByteArray::fromHex(it.value().toString().toLatin1()));
    auto keyboard = std::make_shared<SimKeyboard>(
        quint16(SimScenario::number(description.value("vid"), 0x24AE)),
        quint16(SimScenario::number(description.value("pid"))),
        description.value("serial").toString(),
        quint8(SimScenario::number(description.value("prefix"), 0xFF)), options);
    for (const QJsonValue& value : description.value("memory").toArray()) {
        const QJsonObject block = value.toObject();
        keyboard->setMemory(SimScenario::number(block.value("address")),
                            QByteArray::fromHex(block.value("hex").toString().toLatin1()));
    }
    return keyboard;
}

void SimKeyboard::registerScenarioFamily()
{
    SimScenario::registerFamily(QStringLiteral("keyboard"), &SimKeyboard::fromScenario);
}

/*
 * Simulates a configurable keyboard whose whole state, from key tables to sensor data, is a sparse
 * memory image kept in pages. restoreFactory() fills that image at construction and again on the
 * restore command; host reports enter through handleFamilyCommand(), which serves memory transfers
 * itself and passes the rest to the configuration and calibration handlers. A handler that takes a
 * command replies to it, also when it refuses. Tests reach the same image through memory() and
 * setMemory(), script failures and refusals, and push the notices a user's action would cause. The
 * public entry points take the pump lock, while readSparse(), writeSparse() and the handlers work
 * without taking it.
 */
#include "SimKeyboard.h"

#include "ConfigNameField.h"

#include "SimMemoryFrames.h"
#include "SimScenario.h"

#include <QJsonArray>
#include <QMutexLocker>

#include <cstring>
#include <functional>

using namespace SimMemoryFrames;

namespace {

constexpr int FnKey = 120;

// Packs a trigger setting into 8 bytes: travel in bits 0 to 9, press in 10 to 19, release in 20 to
// 29, then the two flags, followed by the dead zone and three zero bytes. The masks drop whatever
// exceeds a field, so distances stop at 1023. For example (150, 30, 30, 0, 0, 20) gives the word
// 0x01E07896, stored as 96 78 E0 01 14 00 00 00.
QByteArray triggerRecord(int travel, int press, int release, int continuous, int rapid, int deadZone)
{
    const quint32 w = quint32(travel & 0x3FF) | (quint32(press & 0x3FF) << 10)
        | (quint32(release & 0x3FF) << 20) | (quint32(continuous & 1) << 30)
        | (quint32(rapid & 1) << 31);
    return le32Bytes(w) + raw({deadZone, 0, 0, 0});
}

} // namespace

SimKeyboard::SimKeyboard(quint16 vendorId, quint16 productId, const QString& serialNumber,
                         quint8 prefix, Options options)
    : SimMemoryDevice(vendorId, productId, serialNumber, prefix, 0), m_options(options)
{
    // Reads m_options (firmware, analog, key records), so it can run only once the options are
    // stored.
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
    // The modulo keeps the code between 0x04 and 0x63. Key 0 gets 0x04 on layers 0 and 2 and 0x05
    // on layers 1 and 3; key 95 on layer 1 wraps round to 0x04.
    record[3] = char(0x04 + (key + (layer % 2)) % 0x60);
    return record;
}

// Distances are in hundredths of a millimetre. Keys 44 to 65 are row 2 of the matrix, which is 22
// keys wide (key / 22 is the row, key % 22 the column).
QByteArray SimKeyboard::factoryTriggerRecord(int key)
{
    // 1.50 mm travel (2.00 mm on the WASD row), 0.30 mm sensitivities, 0.20 mm
    // dead zone, rapid trigger off.
    const int travel = (key >= 44 && key < 66) ? 200 : 150;
    return triggerRecord(travel, 30, 30, 0, 0, 20);
}

// Dropping the pages makes every address not written below read as zero, so earlier writes,
// including a scenario's memory blocks, are lost. The calibration state is reset too, but scripted
// failures, refusals and the list of deleted light modes stay. Takes no lock itself.
void SimKeyboard::restoreFactory()
{
    m_pages.clear();
    writeSparse(8, le32Bytes(quint32(m_options.firmware)));
    // Byte 1 of this record is the current configuration and byte 2 the default one, so both start
    // at 0.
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
        // The first header byte holds the chosen global configuration; 3 lies outside 0 to 2, so
        // none is chosen. The three records have travels of 1.00, 1.50 and 2.00 mm. On a plain
        // keyboard writeLightImage() puts lights over these 28 bytes, so it has to run after this.
        for (int id = 0; id < 3; ++id)
            global += m_options.analog ? triggerRecord(100 + 50 * id, 20, 20, 0, 1, 10)
                                       : QByteArray(8, '\0');
        writeSparse(base + 140, global);
        QByteArray triggers;
        for (int k = 0; k < Keys; ++k)
            triggers += m_options.analog ? factoryTriggerRecord(k) : QByteArray(8, '\0');
        writeSparse(base + 256, triggers);
        // Rollers: volume up and down on the rotation, mute on the click, the
        // wheel up and down (vertical wheel 3 and 253) on scrolling forward and back.
        writeSparse(base + 0x520, raw({2, 0xE9, 0x00}).leftJustified(16, '\0'));
        writeSparse(base + 0x530, raw({2, 0xEA, 0x00}).leftJustified(16, '\0'));
        writeSparse(base + 0x540, raw({2, 0xE2, 0x00}).leftJustified(16, '\0'));
        writeSparse(base + 0x560, raw({4, 0, 0, 0, 0, 3, 0}).leftJustified(16, '\0'));
        writeSparse(base + 0x550, raw({4, 0, 0, 0, 0, 253, 0}).leftJustified(16, '\0'));
        for (int layer = 0; layer < 4; ++layer) {
            QByteArray table;
            // A record from the options replaces the factory one on all four layers. It is padded
            // or cut to exactly 16 bytes, since a record of another length would shift every key
            // after it in the table.
            for (int k = 0; k < Keys; ++k)
                table += m_options.keyRecords.value(k, factoryKeyRecord(layer, k)).leftJustified(16, '\0', true);
            writeSparse(base + 0x1000 * quint32(layer + 1), table);
        }
    }
    const QByteArray shake = raw({7, 0, 7, 0, 7, 0, 7, 0});
    writeSparse(WasdShakeFirst, shake);
    writeSparse(WasdShakeSecond, shake);
    writeLightImage();
    writeSensorImage();
    m_calibration = CalibrationState();
}

namespace {

QByteArray lightRecord(int brightness, int speed, int colorType, int r, int g, int b)
{
    return raw({brightness, speed, colorType, 0, r, g, b, 0});
}

// Values are stored low byte first, and negative ones in two's complement: -10 becomes F6 FF.
QByteArray le16Values(const std::function<int(int)>& value, int count)
{
    QByteArray bytes;
    for (int n = 0; n < count; ++n) {
        const int v = value(n);
        bytes.append(char(v & 0xFF));
        bytes.append(char((v >> 8) & 0xFF));
    }
    return bytes;
}

QByteArray byteValues(const std::function<int(int)>& value, int count)
{
    QByteArray bytes;
    for (int n = 0; n < count; ++n)
        bytes.append(char(value(n)));
    return bytes;
}

} // namespace

// Fills the light settings of each configuration, then the tables that the configurations share:
// custom light slots, key colours and macros.
void SimKeyboard::writeLightImage()
{
    for (int n = 0; n < Configurations; ++n) {
        const quint32 base = configBase(n);
        // Trend mode 100, brightness 3, speed 2.
        writeSparse(base + 8, raw({100, 3, 2, 0}));
        QByteArray trends;
        for (int i = 0; i < 10; ++i)
            trends += lightRecord(4, 2, i % 2, 25 * i, 255 - 25 * i, 0x80);
        writeSparse(base + 52, trends);
        writeSparse(base + 132, raw({0x01, 0x00, 0x02, 0x01}));
        QByteArray second;
        for (int i = 0; i < 3; ++i)
            second += lightRecord(5, 1, 1, 0x10 + i, 0x20, 0x30);
        writeSparse(base + 188, second);
        // An analog keyboard keeps its global rapid-trigger block where a plain
        // one has its charge, atmosphere and side lights.
        if (m_options.analog)
            continue;
        writeSparse(base + 136, lightRecord(4, 1, 1, 0xFF, 0x00, 0x80));
        writeSparse(base + 144, lightRecord(2, 3, 0, 0x00, 0xFF, 0x00));
        QByteArray sides;
        for (int i = 0; i < 4; ++i)
            sides += lightRecord(3, i, 1, 0x10 * i, 0x20, 0x30);
        writeSparse(base + 152, sides);
    }
    // Custom slots: 0 "Aurora" (type 1), 1 unnamed (type 2), the rest free.
    for (int i = 0; i < 15; ++i)
        writeSparse(CustomLightRecords + 32 * quint32(i), QByteArray(32, char(0xFF)));
    // Overwrites 20 of the slot's 32 bytes, a 12-byte name and 8 bytes of settings; the remaining
    // 12 keep the 0xFF fill. A slot that is 0xFF throughout is free, which is also what the delete
    // command leaves behind.
    writeSparse(CustomLightRecords,
                QByteArray("Aurora").leftJustified(12, '\0') + raw({1, 4, 0xFF, 0, 0, 0, 0, 0xFF}));
    writeSparse(CustomLightRecords + 32,
                QByteArray(12, char(0xFF)) + raw({2, 3, 0, 0xFF, 0, 0xFF, 0, 0}));
    writeSparse(KeyColourTables, QByteArray(2 * 1024, '\0'));
    QByteArray first;
    QByteArray green;
    for (int k = 0; k < Keys; ++k) {
        // Four bytes per key, with the key's index in the first, so that an entry read for the
        // wrong key shows: key 10 has 0A F5 40 00.
        first += raw({k, 255 - k, 0x40, 0});
        green += raw({0, 0xFF, 0, 0});
    }
    writeSparse(KeyColourTables, first);
    writeSparse(KeyColourTables + 1024, green);
    // Macro 0: press A, 100 ms, release A, played once.
    writeSparse(MacroSlots, raw({0x0A, 0x00, 0x01, 0x00, 0xC9, 0x00, 0x04, 0x00, 0x00, 0x04}));
    writeSparse(MacroNames, QByteArray("Copy A").leftJustified(16, '\0'));
}

// Gives each sensor chip a window of its own with tables of 20 entries. Many values are built from
// both the entry n and the chip c, so that a mix-up of either changes what is read. The tables
// from 0x100E to 0x10AE follow one another without gaps; lengthening one would overwrite the next.
void SimKeyboard::writeSensorImage()
{
    for (int c = 0; c < SensorChips; ++c) {
        const quint32 w = SensorBase + SensorWindow * quint32(c);
        writeSparse(w + 0x1000, raw({0x18, c}));
        writeSparse(w + 0x100E, byteValues([c](int n) { return 10 * c + n; }, 20));
        writeSparse(w + 0x1022, byteValues([c](int n) { return n + c; }, 20));
        writeSparse(w + 0x1036, le16Values([c](int n) { return (n - 10) * (c + 1); }, 20));
        writeSparse(w + 0x105E, le16Values([c](int n) { return 1000 + 10 * c + n; }, 20));
        writeSparse(w + 0x1086, le16Values([c](int) { return 1000 + 10 * c; }, 20));
        writeSparse(w + 0x10AE, le16Values([](int n) { return 2000 + n; }, 20));
        writeSparse(w + 0x2000, c == 0 ? raw({0xC5, 0x80}) : raw({0x02, 0x00}));
        writeSparse(w + 0x2002, raw({0x38, 0x02}));
        // Alternates two scales: 16, 200, 48, 400, 80, 600.
        writeSparse(w + 0x2004, le16Values([](int n) { return (n + 1) * (n % 2 ? 100 : 16); }, 6));
        writeSparse(w + 0x3050, le16Values([](int n) { return 300 + 5 * n; }, 20));
        writeSparse(w + 0x30F0, byteValues([](int n) { return 40 + n; }, 20));
        writeSparse(w + 0x3132, raw({0xF4, 0x01, 0x32, 0x00}) + byteValues([](int n) {
                        return n == 13 ? 0 : 10 + n;
                    }, 16));
        writeSparse(w + 0x3152, byteValues([](int n) { return 20 + n; }, 20));
        writeSparse(w + 0x3166, byteValues([](int n) { return 5 + n; }, 20));
        writeSparse(w + 0x317A, byteValues([](int n) { return 6 + n; }, 20));
        // These lie outside the chip's window, in a common area with 80 bytes per chip, of which
        // the 20 values fill the first 40.
        writeSparse(SampledMaxDeltas + 80 * quint32(c),
                    le16Values([c](int n) { return 400 + 10 * c + n; }, 20));
    }
}

// Sends a key's measurement as an input report, but only during calibration or the demo; otherwise
// nothing is sent and the result is false.
bool SimKeyboard::pushKeyNotice(int key, int normalisedDelta, int maxDeltaStatus, int sampleMaxDelta,
                                quint8 reportId)
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(reportId);
    report[1] = char(0x02);
    // Column in the upper five bits, row in the lower three: key 45 is column 1, row 2, which
    // gives 0x0A.
    report[2] = char(((key % 22) << 3) | (key / 22));
    report[3] = char((maxDeltaStatus & 0x03) << 3);
    report[4] = char(quint8(normalisedDelta));
    report.replace(12, 2, le16Values([sampleMaxDelta](int) { return sampleMaxDelta; }, 1));
    QMutexLocker lock(&pumpMutex());
    if (!m_calibration.calibrating && !m_calibration.demo)
        return false;
    pushLocked(reportPath(), report);
    return true;
}

// Selects a global trigger configuration as if on the keyboard itself, and tells the host. An id
// outside 0 to 2 selects none: the flag after the id becomes 0 and the report carries a zero
// record.
void SimKeyboard::switchGlobalRTConfig(int id)
{
    constexpr quint32 GlobalBlock = 140;
    constexpr int HeaderSize = 4;
    constexpr int RecordSize = 8;
    QMutexLocker lock(&pumpMutex());
    // Read through readSparse() because the pump lock is already held; currentConfiguration()
    // would take it a second time.
    const int configuration = quint8(readSparse(ConfigRecordAddress + 1, 1).at(0));
    const quint32 block = configBase(configuration) + GlobalBlock;
    writeSparse(block, QByteArray(1, char(id)) + QByteArray(1, char(id >= 0 && id <= 2 ? 1 : 0)));
    const QByteArray record = id >= 0 && id <= 2 ? readSparse(block + HeaderSize + quint32(RecordSize * id), RecordSize)
                                                 : QByteArray(RecordSize, '\0');
    QByteArray report(ReportSize, '\0');
    report[0] = char(0x07);
    report[1] = char(0x03);
    report[2] = char(id);
    // Bytes 3 to 6 carry the record's packed word and byte 7 its dead zone; the three zero bytes
    // at the record's end are not sent.
    report.replace(3, 4, record.left(4));
    report[7] = record.at(4);
    pushLocked(reportPath(), report);
}

QList<int> SimKeyboard::calibrationReportKeys()
{
    // The first key of each of the six rows, and 131 (5 * 22 + 21), the last column of the last
    // row.
    return {0, 22, 44, 66, 88, 110, 131};
}

void SimKeyboard::pushCalibrationReports()
{
    for (int k : calibrationReportKeys()) {
        QByteArray report(ReportSize, '\0');
        report[0] = char(0x07);
        report[1] = char(0x02);
        // Same packing as in pushKeyNotice(): key 131 is column 21, row 5, which gives 0xAD.
        report[2] = char(((k % 22) << 3) | (k / 22));
        // Max-delta state 2, saved once stored.
        report[3] = char(0x10);
        report[4] = char(k % 100);
        report[5] = char(k % 7);
        report.replace(6, 2, le16Values([k](int) { return 1000 + k; }, 1));
        report.replace(8, 2, le16Values([](int) { return 990; }, 1));
        report.replace(10, 2, le16Values([](int) { return 7; }, 1));
        report.replace(12, 2, le16Values([k](int) { return 300 + k; }, 1));
        pushLocked(reportPath(), report);
    }
}

// Returns whether the command belongs to calibration, not whether it succeeded: a refused one is
// answered with status 0 and still returns true, so that the caller looks no further. Sampling and
// saving are accepted only between EnterCalibration and LeaveCalibration.
bool SimKeyboard::handleCalibrationCommand(quint8 command, const QByteArray& report,
                                           QByteArray* answer)
{
    constexpr int PayloadByte = 3;
    constexpr int KeySetBytes = 18;
    // Relies on the calibration codes lying between these two; a code in the range without a case
    // below ends in the default branch.
    if (command < EnterCalibration || command > LeaveDemo)
        return false;
    bool accepted = true;
    // A scripted refusal comes before the switch, so the calibration state does not change.
    if (m_refusedCommands.contains(command)) {
        (*answer)[0] = 0;
        reply(*answer);
        return true;
    }
    switch (command) {
    case EnterCalibration:
        m_calibration.calibrating = true;
        m_calibration.mode = quint8(report.at(PayloadByte));
        break;
    case LeaveCalibration:
        m_calibration.calibrating = false;
        break;
    case SampleMaxDelta:
    case AtiCalibration:
        accepted = m_calibration.calibrating;
        if (accepted) {
            ++m_calibration.samplings;
            // Only this command brings parameters: 8 bytes after the 18-byte key set, from byte 21
            // of the report.
            if (command == AtiCalibration)
                m_calibration.atiParameters = report.mid(PayloadByte + KeySetBytes, 8);
        }
        break;
    case SaveMaxDeltaKeys:
    case SaveAtiKeys:
        // Each save replaces the key set stored before it; the sets are not merged.
        accepted = m_calibration.calibrating;
        if (accepted)
            (command == SaveAtiKeys ? m_calibration.atiKeys : m_calibration.maxDeltaKeys) =
                report.mid(PayloadByte, KeySetBytes);
        break;
    case EnterDemo:
        m_calibration.demo = true;
        break;
    case LeaveDemo:
        m_calibration.demo = false;
        break;
    default:
        return false;
    }
    (*answer)[0] = char(accepted ? StatusDone : 0);
    reply(*answer);
    // The reports follow the reply, so the host reads the command's answer ahead of the
    // measurements.
    if (accepted && (command == SampleMaxDelta || command == AtiCalibration))
        pushCalibrationReports();
    return true;
}

// Goes byte by byte, so a range may cross pages. Bytes of a page that was never written read as
// zero, and reading does not create the page.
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
    // Page by page: the factory image alone is thousands of bytes.
    int done = 0;
    while (done < bytes.size()) {
        const quint32 at = address + quint32(done);
        const int offset = int(at % PageSize);
        // Stops at the page's end: 10 bytes that start 4 bytes before it are written as 4 and then
        // 6.
        const int count = qMin(bytes.size() - done, int(PageSize) - offset);
        // The lookup inserts an empty array for a new page. It must grow to the full PageSize
        // before the copy, and readSparse() relies on every stored page having that size.
        QByteArray& page = m_pages[at / PageSize];
        if (page.isEmpty())
            page = QByteArray(int(PageSize), '\0');
        std::memcpy(page.data() + offset, bytes.constData() + done, size_t(count));
        done += count;
    }
}

// Takes the pump lock, so code that already holds it calls readSparse() instead; setMemory() and
// writeSparse() pair up the same way.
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

SimKeyboard::CalibrationState SimKeyboard::calibration() const
{
    QMutexLocker lock(&pumpMutex());
    return m_calibration;
}

// The refusal lasts: clearFailures() does not lift it. The calibration and restore commands heed
// it, whereas adding and deleting configurations go by the counted refusals of
// refuseCommandTimes().
void SimKeyboard::refuseCommand(quint8 command)
{
    QMutexLocker lock(&pumpMutex());
    m_refusedCommands.insert(command);
}

QList<int> SimKeyboard::deletedLightModes() const
{
    QMutexLocker lock(&pumpMutex());
    return m_deletedLightModes;
}

// One marked address fails every transfer that covers it. With 0x105 marked, 8 bytes from 0x100
// fail while 4 bytes from 0x100 pass. A transfer of no bytes counts as touching its start address.
bool SimKeyboard::touches(const QSet<quint32>& addresses, quint32 address, int count) const
{
    for (quint32 failed : addresses) {
        if (failed >= address && failed < address + quint32(qMax(count, 1)))
            return true;
    }
    return false;
}

// Returns false, without an answer, for a report with another prefix or a command that no branch
// knows.
bool SimKeyboard::handleFamilyCommand(const QByteArray& report)
{
    if (quint8(report.at(PrefixByte)) != prefix())
        return false;
    const quint8 command = quint8(report.at(CommandByte));
    QByteArray answer(ReportSize, '\0');
    // Bytes 1 to 3 of the request are echoed. Byte 0 is the status and stays 0, a failure, until a
    // branch sets StatusDone.
    answer.replace(1, 3, report.mid(1, 3));
    if (command == ReadMemory || command == WriteMemory) {
        const quint32 address = littleEndian32(report, AddressByte);
        const int count = quint8(report.at(CountByte));
        const QSet<quint32>& failed = command == ReadMemory ? m_failedReads : m_failedWrites;
        // A write must also carry as many data bytes as it announces. A transfer that does not fit
        // gets status 0 and leaves the memory as it was.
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
    if (command == m_options.deleteLightCommand) {
        // The byte that holds the length of a memory transfer holds the slot's index here. Slots 0
        // to 14 exist; a higher index is answered with status 0 and not recorded.
        const int index = quint8(report.at(CountByte));
        const bool known = index < 15;
        if (known) {
            writeSparse(CustomLightRecords + 32 * quint32(index), QByteArray(32, char(0xFF)));
            m_deletedLightModes.append(index);
        }
        answer[0] = char(known ? StatusDone : 0);
        reply(answer);
        return true;
    }
    if (handleConfigCommand(command, report, &answer))
        return true;
    if (handleCalibrationCommand(command, report, &answer))
        return true;
    if (command == RestoreCommand) {
        // A refused restore changes neither the memory nor the restore count.
        if (m_refusedCommands.contains(command)) {
            answer[0] = 0;
            reply(answer);
            return true;
        }
        answer[0] = char(StatusDone);
        restoreFactory();
        ++m_restores;
        reply(answer);
        return true;
    }
    return false;
}

SimKeyboard::Options SimKeyboard::optionsFromScenario(const QJsonObject& description)
{
    Options options;
    options.analog = description.value("analog").toBool(false);
    if (description.contains("deleteLightCommand"))
        options.deleteLightCommand = quint8(SimScenario::number(description.value("deleteLightCommand")));
    if (description.contains("firmware"))
        options.firmware = qint32(SimScenario::number(description.value("firmware")));
    // Maps decimal key numbers to records in hex. They become part of the options, so they survive
    // a restore command, unlike the blocks of loadScenarioMemory().
    const QJsonObject keys = description.value("keys").toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        options.keyRecords.insert(it.key().toInt(), QByteArray::fromHex(it.value().toString().toLatin1()));
    return options;
}

// Runs after the constructor has written the factory image, so the blocks lie on top of it; where
// two blocks overlap, the later one in the array wins.
void SimKeyboard::loadScenarioMemory(const QJsonObject& description)
{
    for (const QJsonValue& value : description.value("memory").toArray()) {
        const QJsonObject block = value.toObject();
        setMemory(SimScenario::number(block.value("address")),
                  QByteArray::fromHex(block.value("hex").toString().toLatin1()));
    }
}

std::shared_ptr<SimDevice> SimKeyboard::fromScenario(const QJsonObject& description)
{
    auto keyboard = std::make_shared<SimKeyboard>(
        quint16(SimScenario::number(description.value("vid"), 0x24AE)),
        quint16(SimScenario::number(description.value("pid"))),
        description.value("serial").toString(),
        quint8(SimScenario::number(description.value("prefix"), 0xFF)),
        optionsFromScenario(description));
    keyboard->loadScenarioMemory(description);
    return keyboard;
}

void SimKeyboard::registerScenarioFamily()
{
    SimScenario::registerFamily(QStringLiteral("keyboard"), &SimKeyboard::fromScenario);
}

void SimKeyboard::saveFlashLocked(QJsonObject& state) const
{
    // The flat memory of the base class is not the keyboard's: only the pages.
    SimDevice::saveFlashLocked(state);
    QJsonObject pages;
    // Each page is stored under its start address in hexadecimal, not its index, and only pages
    // that exist are saved.
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it)
        pages.insert(QString::number(it.key() * PageSize, 16), flashBytes(it.value()));
    state.insert(QStringLiteral("pages"), pages);
}

bool SimKeyboard::restoreFlashLocked(const QJsonObject& state)
{
    const QJsonValue value = state.value(QStringLiteral("pages"));
    if (!value.isObject())
        return false;
    const QJsonObject stored = value.toObject();
    // The pages are collected here first and replace m_pages only once each entry and the base
    // class's part have been accepted; a state that fails on the way leaves the present pages
    // alone.
    QMap<quint32, QByteArray> pages;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        bool ok = false;
        const quint32 address = it.key().toUInt(&ok, 16);
        QByteArray page;
        // An address inside a page is rejected, since the division below would drop its offset and
        // file the data under the page's start.
        if (!ok || address % PageSize != 0 || !readFlashBytes(it.value(), int(PageSize), &page))
            return false;
        pages.insert(address / PageSize, page);
    }
    if (!SimDevice::restoreFlashLocked(state))
        return false;
    m_pages = pages;
    return true;
}

void SimKeyboard::refuseCommandTimes(quint8 command, int times)
{
    QMutexLocker lock(&pumpMutex());
    m_refusalsLeft.insert(command, times);
}

// Uses up one refusal per call: after refuseCommandTimes(command, 2), two calls return true and
// the third returns false.
bool SimKeyboard::refusedOnce(quint8 command)
{
    auto left = m_refusalsLeft.find(command);
    if (left == m_refusalsLeft.end() || left.value() <= 0)
        return false;
    --left.value();
    return true;
}

// An unnamed configuration gives an empty string, except configuration 0, whose field is decoded
// either way.
QString SimKeyboard::configName(int configuration) const
{
    const QByteArray field = memory(configNameAddress(configuration), ConfigNameField::Size);
    return ConfigNameField::isNamed(field) || configuration == 0 ? ConfigNameField::decode(field) : QString();
}

void SimKeyboard::setConfigName(int configuration, const QString& name)
{
    // An empty name is stored as 0xFF bytes, the same mark the delete command leaves.
    setMemory(configNameAddress(configuration),
              name.isEmpty() ? QByteArray(ConfigNameField::Size, char(0xFF)) : ConfigNameField::encode(name));
}

int SimKeyboard::currentConfiguration() const
{
    return quint8(memory(ConfigRecordAddress + 1, 1).at(0));
}

int SimKeyboard::defaultConfiguration() const
{
    return quint8(memory(ConfigRecordAddress + 2, 1).at(0));
}

// Changes the configuration from the keyboard's side. The memory is updated before the report is
// pushed, under one lock, so a host that reads the record on receiving the report finds the new
// number.
void SimKeyboard::switchConfiguration(int configuration, quint8 reportId)
{
    QMutexLocker lock(&pumpMutex());
    writeSparse(ConfigRecordAddress + 1, QByteArray(1, char(configuration)));
    QByteArray report(ReportSize, '\0');
    report[0] = char(reportId);
    report[1] = char(0x01);
    report[2] = char(configuration);
    report[7] = char(1);  // battery status
    report[8] = char(80); // battery level
    pushLocked(reportPath(), report);
}

bool SimKeyboard::handleConfigCommand(quint8 command, const QByteArray& report, QByteArray* answer)
{
    const bool add = command == m_options.addConfigCommand;
    if (!add && command != m_options.deleteConfigCommand)
        return false;
    const int configuration = quint8(report.at(CountByte));
    // The range is tested first, so a command with an invalid number does not use up a scripted
    // refusal.
    bool taken = configuration < Configurations && !refusedOnce(command);
    if (taken && add) {
        const QByteArray field = report.mid(CountByte + 1, ConfigNameField::Size);
        // A report too short to hold the whole name field is refused, and the old name stays.
        taken = field.size() == ConfigNameField::Size;
        if (taken)
            writeSparse(configNameAddress(configuration), field);
    } else if (taken) {
        // Configuration 0 cannot be deleted. For the others only the name field is erased; their
        // keys, triggers and lights remain in memory.
        taken = configuration != 0;
        if (taken)
            writeSparse(configNameAddress(configuration), QByteArray(ConfigNameField::Size, char(0xFF)));
    }
    (*answer)[0] = char(taken ? StatusDone : 0);
    reply(*answer);
    return true;
}

// The Telink 8373 mice ("W180", "J10" and their kin) over the simulated mouse
// with the 8373's command codes (read A1, write A2) and memory image: the two
// configurations of 72 bytes, their names and the switch-back, DPI records,
// report rates, key entries with the places of key ids 3 and 8, versions and
// the 0xBC status reports.

#include "DeviceFactory.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "MouseForTelink8373.h"
#include "MouseTestData.h"
#include "SimHidBackend.h"
#include "SimTelinkMouse.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The fake clock, listing the pauses taken with sleepMs.
class PauseClock : public FakeClock
{
public:
    // The lock covers just the append and is released before the base call, so a thread that reads
    // sleeps() never waits for a pause to end.
    void sleepMs(int milliseconds) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_sleeps.append(milliseconds);
        }
        FakeClock::sleepMs(milliseconds);
    }
    // Returns a copy made under the lock, as the device code may pause on another thread while the
    // test reads the list. The list starts at construction and is not cleared, so pauses taken
    // while opening the device count too.
    QList<int> sleeps() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sleeps;
    }

private:
    // Mutable because the const sleeps() has to lock it.
    mutable QMutex m_mutex;
    QList<int> m_sleeps;
};

// Opens the cached state of the device class to the tests. The setters put the caches into a known
// state without any exchange, so that a later status report is compared with values the test has
// chosen.
class Probe8373 : public MouseForTelink8373
{
public:
    using MouseForTelink8373::MouseForTelink8373;
    int curConfig() const { return m_curConfigId; }
    void setCurConfigCache(int id) { m_curConfigId = id; }
    int curDpiLevel() const { return m_curDpiLevel; }
    int curReturnRate() const { return m_curReturnRate; }
    void setCurReturnRateCache(int index) { m_curReturnRate = index; }
    void setCurDpiLevelCache(int level) { m_curDpiLevel = level; }
    QVariantMap dpiCache() const { return m_dpiListInfo; }
};

// One memory read or write, decoded from a report the device sent. For a read, count is the number
// of bytes asked for and data stays empty.
struct Transfer
{
    bool write = false;
    int count = 0;
    quint32 address = 0;
    QByteArray data;
};

// Couples the device under test to a simulated mouse, with clock and HID backend replaced for the
// life of the rig. Both are process-wide installations, so two rigs must not live at the same
// time.
class Rig
{
public:
    explicit Rig(const QString& model = QStringLiteral("W180"))
    {
        // Clock and backend are installed before the mouse object is made, so whatever it asks of
        // them finds the simulated ones.
        Clock::install(&clock);
        HidBackend::install(&hid);
        sim = std::make_shared<SimTelinkMouse>(0x24AE, 0x18D8, QStringLiteral("SIM8373"), 0xFF);
        sim->setCommandCodes(SimTelinkMouse::telink8373Codes());
        // Each block is a start address with its bytes. Tests overwrite single places later with
        // setMemory, so the rest of the image keeps its starting values.
        for (const auto& block : SimTelinkMouse::telink8373Memory())
            sim->setMemory(block.first, block.second);
        sim->addInterface(2, {0x0E, 2});
        hid.addDevice(sim);
        mouse = std::make_unique<Probe8373>(model, QStringLiteral("wired"));
    }
    ~Rig()
    {
        // The mouse goes first, while the clock and the backend it works with are still installed.
        // After that the global pointers are taken back before the members they point to are
        // destroyed.
        mouse.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }
    // Opens the device and waits for its success signal. The spy has to exist before openDevice is
    // called, and wait() counts just what arrives after it starts, so the signal must come through
    // the event loop.
    bool open()
    {
        QSignalSpy opened(mouse.get(), &BaseDevice::emitOpenDeviceSucceed);
        mouse->openDevice(QString::fromUtf8(sim->commandPath()),
                          QString::fromUtf8(sim->reportPath()), QString(), "wired");
        if (!opened.wait(TestWait::Ms))
            return false;
        // Drops the traffic of the opening, so that indexes and counts in the tests begin with the
        // first call the test makes itself.
        sim->clearWrittenReports();
        return true;
    }
    // Decodes the memory commands from the written reports, in sending order. Byte 2 is the
    // command, byte 3 the count, bytes 4 to 7 the address with its lowest byte first, and the data
    // of a write starts at byte 8.
    QList<Transfer> transfers(bool writes) const
    {
        QList<Transfer> result;
        for (const QByteArray& frame : sim->writtenReports()) {
            const quint8 command = quint8(frame.at(2));
            // Reports with other commands are passed over, so the indexes here count memory
            // transfers alone. A test that wants no traffic at all looks at writtenReports()
            // instead.
            if (command != 0xA1 && command != 0xA2)
                continue;
            Transfer t;
            t.write = command == 0xA2;
            t.count = quint8(frame.at(3));
            // Runs from the highest address byte down: 80 00 00 00 in the frame is taken as 00,
            // 00, 00, 80 and gives 128.
            for (int i = 3; i >= 0; --i)
                t.address = (t.address << 8) | quint8(frame.at(4 + i));
            // Cut to the count, so that the unused rest of the report does not enter the
            // comparisons.
            if (t.write)
                t.data = frame.mid(8, t.count);
            if (t.write == writes)
                result.append(t);
        }
        return result;
    }
    // The start addresses alone, in sending order, for tests that check where the device reads or
    // writes and in which sequence.
    QList<quint32> addresses(bool writes) const
    {
        QList<quint32> result;
        for (const Transfer& t : transfers(writes))
            result.append(t.address);
        return result;
    }

    // The mouse is declared last, so it is built after the parts it uses and would also be
    // destroyed before them. The simulated mouse is shared with the backend it was added to.
    PauseClock clock;
    SimHidBackend hid;
    std::shared_ptr<SimTelinkMouse> sim;
    std::unique_ptr<Probe8373> mouse;
};

// A macro and not a function, because a failed QVERIFY2 returns from the function it stands in.
// Here that has to be the test itself, which must not go on with a closed device.
#define OPEN_8373_RIG(rig) QVERIFY2((rig).open(), "the simulated 8373 mouse did not open")

// Builds a status report of 65 bytes, with bytes 3 and 4 left at zero. The level byte counts from
// 0, so 1 means level 2. The rate is the mouse's own code and not the index: 0x01 is index 3, 0x02
// is index 2. The configuration is an index from 0.
QByteArray status(int code, int levelByte, int charge, int battery, int rate, int config)
{
    QByteArray report(65, '\0');
    report[0] = char(0xBC);
    report[1] = char(code);
    report[2] = char(levelByte);
    report[5] = char(charge);
    report[6] = char(battery);
    report[7] = char(rate);
    report[8] = char(config);
    return report;
}

// Writes the signals of a device as text lines into one list, so that a single comparison checks
// their values, their order and that no other logged signal came between them.
struct TelinkSignalLog
{
    explicit TelinkSignalLog(BaseDevice* device)
    {
        QObject::connect(device, &BaseDevice::emitDpiChange, [this](const QVariantMap& m) {
            lines.append("dpi " + m.value("DpiLevel").toString() + " " + m.value("DpiX").toString());
        });
        QObject::connect(device, &BaseDevice::emitReturnRateChange, [this](const QVariantMap& m) {
            lines.append("rate " + m.value("ReturnRate").toString());
        });
        QObject::connect(device, &BaseDevice::emitConfigChange, [this](const QVariantMap& m) {
            lines.append("config " + m.value("CurConfigID").toString() + " "
                         + m.value("ConfigName").toString());
        });
        QObject::connect(device, &BaseDevice::emitBattreyChange,
                         [this](const QString& b) { lines.append("battery " + b); });
        QObject::connect(device, &BaseDevice::emitCustomChange, [this](const QVariantMap& m) {
            lines.append("custom");
            custom.append(m);
        });
    }
    QStringList lines;
    // The maps behind the "custom" lines. Tests that clear lines leave this list alone, so its
    // index goes on counting from the start of the log.
    QList<QVariantMap> custom;
};

} // namespace

class tst_Telink8373 : public QObject
{
    Q_OBJECT

private slots:
    void factoryMakesTheClass();
    void secondConfigurationAddresses_data();
    void secondConfigurationAddresses();
    void configurationNames_data();
    void configurationNames();
    void dpiRecords();
    void reportRates();
    void keyEntries_data();
    void keyEntries();
    void storedEntries_data();
    void storedEntries();
    void versionsAndParameters();
    void statusReportSequence();
    void reportedConfigurations();
};

// The factory has to choose the class by the exact model name. The lower-case "w180" must not give
// this class, whether it gives another one or nothing, since qobject_cast yields null for both.
void tst_Telink8373::factoryMakesTheClass()
{
    for (const char* name : {"W360 Smart", "F10-L", "W30 Smart", "F10-M", "J10", "W180 Silent", "W180"}) {
        std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice(name, "wired"));
        QVERIFY2(qobject_cast<MouseForTelink8373*>(device.get()), name);
    }
    std::unique_ptr<BaseDevice> other(DeviceFactory::getDevice("w180", "wired"));
    QVERIFY(!qobject_cast<MouseForTelink8373*>(other.get()));
    MouseForTelink8373 mouse("W180", "wired");
    const QVariantMap limits = dataMap(mouse.getSupportParaInfo());
    QCOMPARE(limits.value("MaxConfigNum").toInt(), 2);
    QCOMPARE(limits.value("MaxMacroNum").toInt(), 0);
}

// The key area of configuration 2 starts at 16 + 72 = 88. The W180 keeps key 3 at offset 32 and
// key 8 at offset 12, so they lie at 120 and 100. The J10 has the two the other way round.
void tst_Telink8373::secondConfigurationAddresses_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<quint32>("key3");
    QTest::addColumn<quint32>("key8");
    QTest::newRow("W180") << "W180" << 120u << 100u;
    QTest::newRow("J10") << "J10" << 100u << 120u;
}

// Runs reads and writes after a switch, to show that each kind of address moves with the
// configuration while the word that selects it stays in place.
void tst_Telink8373::secondConfigurationAddresses()
{
    QFETCH(QString, model);
    QFETCH(quint32, key3);
    QFETCH(quint32, key8);
    Rig rig(model);
    OPEN_8373_RIG(rig);
    // Switching to configuration 2 (index 1) writes the word and moves every
    // address by 72.
    QVERIFY(rig.mouse->setCurConfig(1));
    // The selecting word at 12 lies outside both blocks and is not shifted. Its first byte is the
    // configuration index, so 01 selects configuration 2.
    QCOMPARE(rig.transfers(true).at(0).address, 12u);
    QCOMPARE(rig.transfers(true).at(0).data.toHex(), QByteArray("01000000"));
    rig.sim->clearWrittenReports();
    rig.mouse->getDPIListInfo();
    rig.mouse->getReturnRate();
    rig.mouse->getKeyInfoList({0}, 0);
    // In order of the calls: DPI record 56 + 72, rate word 52 + 72, then the key area in two reads
    // at 16 + 72 and 36 + 72. The key area is read in full although one key is asked for.
    QCOMPARE(rig.addresses(false), (QList<quint32>{128, 124, 88, 108}));
    rig.sim->clearWrittenReports();
    const QVariantMap combo{{"KeyCodeList", QVariantList{0x04}}, {"ModifyKeyList", QVariantList{0xE0}}};
    QVERIFY(rig.mouse->setKey({{"KeyID", 3}, {"KeyType", 15}, {"KeyInfo", combo}}));
    QVERIFY(rig.mouse->setKey({{"KeyID", 8}, {"KeyType", 4}, {"KeyInfo", QVariantMap{{"MouseKeyList", QVariantList{0xF1}}}}}));
    QCOMPARE(rig.addresses(true), (QList<quint32>{key3, key8}));
    // The kind of entry, the modifier E0, the key code 04 and a zero to fill the four bytes.
    QCOMPARE(rig.transfers(true).at(0).data.toHex(' '), QByteArray("0d e0 04 00"));
    // getCurConfigAdd with another number keeps the block.
    rig.mouse->getCurConfigAdd(3);
    rig.sim->clearWrittenReports();
    rig.mouse->getCurDPIGear();
    // The DPI record is still read at 56 + 72, so the odd number neither went back to the first
    // block nor moved on to a further one.
    QCOMPARE(rig.addresses(false), (QList<quint32>{128}));
}

// The rows set the two stored names and give the list expected from them. A second byte of FF
// marks a configuration as free and leaves it out, even the first one. A first byte of FF with
// another second byte still counts as present and gets the factory name.
void tst_Telink8373::configurationNames_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QVariantList>("list");
    const QVariantMap factory{{"ID", 0}, {"Name", "Factory Config"}};
    const QVariantMap office{{"ID", 1}, {"Name", "Office"}};
    // CFG_TABLE_01, CFG1, Default and a blank name all stand for an unnamed first configuration
    // and are shown as "Factory Config".
    QTest::newRow("CFG_TABLE_01") << QByteArray("CFG_TABLE_01") << QByteArray("Office") << QVariantList{factory, office};
    QTest::newRow("CFG1") << QByteArray("CFG1") << QByteArray("Office") << QVariantList{factory, office};
    QTest::newRow("Default") << QByteArray("Default") << QByteArray("Office") << QVariantList{factory, office};
    QTest::newRow("blank") << QByteArray("   ") << QByteArray("Office") << QVariantList{factory, office};
    QTest::newRow("erased first") << bytes({0xFF, 0x41}) << QByteArray("Office") << QVariantList{factory, office};
    QTest::newRow("own name, trimmed") << QByteArray("  Game  ") << QByteArray("Office")
                                       << QVariantList{QVariantMap{{"ID", 0}, {"Name", "Game"}}, office};
    QTest::newRow("second byte erased") << bytes({0x41, 0xFF}) << QByteArray("Office") << QVariantList{office};
    QTest::newRow("second free") << QByteArray("CFG1") << bytes({0x41, 0xFF}) << QVariantList{factory};
    // A name of sixteen characters fills its field without a closing zero, so its end has to come
    // from the field length and not from a terminator.
    QTest::newRow("sixteen characters") << QByteArray("CFG1") << QByteArray("ABCDEFGHIJKLMNOP")
                                        << QVariantList{factory, QVariantMap{{"ID", 1}, {"Name", "ABCDEFGHIJKLMNOP"}}};
}

// The names are changed after opening, so the list has to come from a fresh read of the mouse.
void tst_Telink8373::configurationNames()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QVariantList, list);
    Rig rig;
    OPEN_8373_RIG(rig);
    // Padded with zeros to the full 16 bytes, so that nothing of the name in the starting image
    // remains behind a shorter one. The fields lie 72 bytes apart, like the blocks they belong to.
    rig.sim->setMemory(72, first.leftJustified(16, '\0'));
    rig.sim->setMemory(144, second.leftJustified(16, '\0'));
    const ResultMap result = rig.mouse->getConfigInfo();
    QCOMPARE(result.value("code").toString(), QString("1"));
    QCOMPARE(result.value("DataList").toList(), list);
    // One read for each name, also when a configuration turns out to be free.
    QCOMPARE(rig.addresses(false), (QList<quint32>{72, 144}));
}

// Checks the DPI record at 56: the number of levels less one, the current level less one, then
// seven values of two bytes with the low byte first, 16 bytes in all. The steps build on each
// other, because the later write counts include the earlier writes.
void tst_Telink8373::dpiRecords()
{
    Rig rig;
    OPEN_8373_RIG(rig);
    ResultMap result = rig.mouse->getDPIListInfo();
    // Five levels are stored, and the list is still seven long with zeros for the unused places.
    QCOMPARE(dataMap(result).value("DPIListX").toList(),
             (QVariantList{800, 1600, 2400, 3200, 4000, 0, 0}));
    QCOMPARE(dataMap(result).value("Size").toInt(), 5);
    QCOMPARE(dataMap(result).value("CurDpiGear").toInt(), 2);
    // A read takes 20 bytes, four more than the record, and so reaches into the name that starts
    // at 72.
    QCOMPARE(rig.transfers(false).at(0).count, 20);

    // Five values and "Size" 5; the name behind the record stays.
    rig.sim->clearWrittenReports();
    QVERIFY(rig.mouse->setDPIListInfo({{"DPIListX", QVariantList{400, 800, 1200, 1600, 2000}},
                                       {"Size", 5}, {"CurDpiGear", 3}}));
    // Size 5 is stored as 04 and level 3 as 02. Then 400 is 0x0190, sent as 90 01, and the two
    // unused levels are zeros. The write must stop after 16 bytes, since 56 + 16 = 72 is where the
    // name begins.
    QCOMPARE(rig.transfers(true).at(0).data.toHex(' '),
             QByteArray("04 02 90 01 20 03 b0 04 40 06 d0 07 00 00 00 00"));
    QCOMPARE(rig.sim->memory(72, 12), QByteArray("CFG_TABLE_01"));
    // Defaults: seven levels, the current one from "CurIndex".
    QVERIFY(rig.mouse->setDPIListInfo({{"CurIndex", 2}}));
    // Without "Size" seven levels are assumed, stored as 06, and "CurIndex" 2 becomes 01. Missing
    // values are written as zeros, so this call overwrites the five set before.
    QCOMPARE(rig.transfers(true).at(1).data.toHex(), QByteArray("06010000000000000000000000000000"));

    // The level: one read and one write, then nothing for the same level.
    QVERIFY(rig.mouse->setCurDPIGear(3));
    QVERIFY(rig.mouse->setCurDPIGear(3));
    // Two record writes and one level write. The second call with level 3 also returns true, but
    // adds no transfer.
    QCOMPARE(rig.transfers(true).size(), 3);
    // A change of level sends 20 bytes, as many as a read of the record takes, where
    // setDPIListInfo sends 16.
    QCOMPARE(rig.transfers(true).at(2).count, 20);
    // The level is the second byte of the record, 56 + 1, and counts from 0.
    QCOMPARE(quint8(rig.sim->memory(57, 1).at(0)), quint8(2));
    // A blank record is not written.
    rig.sim->setMemory(56, QByteArray(4, '\0'));
    // Level 5 differs from the current level 3, so the call cannot end early as a repeated level
    // does. The zeroed start of the record is what makes it fail.
    QVERIFY(!rig.mouse->setCurDPIGear(5));
    QCOMPARE(rig.transfers(true).size(), 3);
}

// Callers use a rate index, the mouse keeps a code of its own, and the change signal carries
// reports per second: index 2 is code 02 and is signalled as 500.
void tst_Telink8373::reportRates()
{
    Rig rig;
    OPEN_8373_RIG(rig);
    ResultMap result = rig.mouse->getReturnRate();
    QCOMPARE(dataMap(result).value("ReturnRate"), QVariant(3));
    QCOMPARE(dataMap(result).value("WiredReturnRate"), QVariant(3));
    QSignalSpy notices(rig.mouse.get(), &BaseDevice::emitReturnRateChange);
    rig.sim->clearWrittenReports();
    // The read above has made index 3 the known rate, so setting it again succeeds without any
    // report being sent.
    QVERIFY(rig.mouse->setReturnRate(0, 3));
    QCOMPARE(rig.sim->writtenReports().size(), 0);
    QVERIFY(rig.mouse->setReturnRate(0, 2));
    // The rate is the first byte of a four-byte word, and the whole word is written for a change
    // of that one byte.
    QCOMPARE(rig.transfers(true).at(0).data.toHex(' '), QByteArray("02 04 5a a5"));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toMap().value("ReturnRate").toInt(), 500);
    // 2000 to 8000 reports: refused before any exchange.
    rig.sim->clearWrittenReports();
    // The indexes from 4 up are refused for writing, though a stored code for such a rate can be
    // read, as the check with 0x84 below shows.
    for (int index : {4, 5, 6, 7, -1})
        QVERIFY(!rig.mouse->setReturnRate(0, index));
    QCOMPARE(rig.sim->writtenReports().size(), 0);
    rig.sim->setMemory(52, bytes({0x84}));
    QCOMPARE(dataMap(rig.mouse->getReturnRate()).value("ReturnRate").toInt(), 4);
    // A code that matches no known rate is read as index 0 and not as a failed call.
    rig.sim->setMemory(52, bytes({0x33}));
    QCOMPARE(dataMap(rig.mouse->getReturnRate()).value("ReturnRate").toInt(), 0);
}

// Each row gives a key assignment, the address it must be written to and its four bytes. An entry
// lies at 16 + 4 * key id, so key 6 is at 16 + 24 = 40. On the W180 keys 3 and 8 trade places: key
// 3 goes to 48 and key 8 to 28.
void tst_Telink8373::keyEntries_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QVariantMap>("key");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("entry");
    const auto row = [](const char* name, const char* model, int keyId, int keyType,
                        const QVariantMap& info, quint32 address, const char* hex) {
        QTest::newRow(name) << QString(model)
                            << QVariantMap{{"KeyID", keyId}, {"KeyType", keyType}, {"KeyInfo", info}}
                            << address << QByteArray::fromHex(hex);
    };
    row("combination", "W180", 0, 15,
        {{"KeyCodeList", QVariantList{0x04}}, {"ModifyKeyList", QVariantList{0xE0}}}, 16, "0de00400");
    // Codes may come as text, either hexadecimal with a prefix or decimal: "224" is E0, so the
    // bytes match the row above.
    row("combination as text", "W180", 0, 15,
        {{"KeyCodeList", QVariantList{"0x04"}}, {"ModifyKeyList", QVariantList{"224"}}}, 16, "0de00400");
    // Two codes with two modifiers do not take the 0d form but one that starts with 02, as does
    // the empty combination below. Both forms must read back as key type 15.
    row("four values", "W180", 1, 15,
        {{"KeyCodeList", QVariantList{0x04, 0x05}}, {"ModifyKeyList", QVariantList{0xE0, 0xE2}}}, 20, "02000504");
    row("empty combination", "W180", 1, 15, {}, 20, "02000000");
    // The code 0x1234 is stored with its high byte first, unlike the values of the DPI record.
    row("consumer", "W180", 2, 2, {{"KeyCode", 0x1234}}, 24, "04001234");
    row("dpi function", "W180", 4, 50, {{"KeyCode", 3}}, 32, "08000300");
    row("key 3 on W180", "W180", 3, 50, {{"KeyCode", 1}}, 48, "08000100");
    row("key 8 on W180", "W180", 8, 4, {{"MouseKeyList", QVariantList{0xF0}}}, 28, "03000100");
    // Without a modifier the key code moves up into the second byte, and no gap is left for the
    // missing one.
    row("key 3 on J10", "J10", 3, 15, {{"KeyCodeList", QVariantList{0x04}}}, 28, "0d040000");
    row("key 8 on J10", "J10", 8, 4, {{"MouseKeyList", QVariantList{0xF0}}}, 48, "03000100");
    // The wheel flags: key 6 up-is-0, key 7 the other way round.
    row("vertical down on 6", "W180", 6, 6, {{"VerticalRoller", 255}}, 40, "0bff01ff");
    row("vertical up on 6", "W180", 6, 6, {{"VerticalRoller", 1}}, 40, "0bff00ff");
    // -1 and 255 name the same direction. The first byte of a wheel entry is 0b for vertical and
    // 0c for horizontal.
    row("vertical down on 7", "W180", 7, 6, {{"VerticalRoller", -1}}, 44, "0bff00ff");
    row("horizontal down on 6", "W180", 6, 7, {{"HorizontalRoller", 255}}, 40, "0cff01ff");
    row("horizontal down on 7", "W180", 7, 7, {{"HorizontalRoller", 255}}, 44, "0cff00ff");
    row("horizontal up on 7", "W180", 7, 7, {{"HorizontalRoller", 1}}, 44, "0cff01ff");
}

// Writes one key, compares the exact bytes and reads the key back, so the mapping from id to
// address has to agree in both directions.
void tst_Telink8373::keyEntries()
{
    QFETCH(QString, model);
    QFETCH(QVariantMap, key);
    QFETCH(quint32, address);
    QFETCH(QByteArray, entry);
    Rig rig(model);
    OPEN_8373_RIG(rig);
    QVERIFY(rig.mouse->setKey(key));
    const QList<Transfer> writes = rig.transfers(true);
    // A single write: the neighbouring entries are not sent along with the changed one.
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).address, address);
    QCOMPARE(writes.at(0).data.toHex(), entry.toHex());
    // Read back through the same place.
    const int keyId = key.value("KeyID").toInt();
    const QVariantMap read = rig.mouse->getKeyInfoList({keyId}, 0).value("DataList").toList().value(0).toMap();
    QCOMPARE(read.value("KeyType").toInt(), key.value("KeyType").toInt());
    if (key.value("KeyType").toInt() == 6 || key.value("KeyType").toInt() == 7) {
        const QString roller = key.value("KeyType").toInt() == 6 ? "VerticalRoller" : "HorizontalRoller";
        // Reading gives 1 or 255, so a direction that was set as -1 is expected back as 255.
        const int wanted = key.value("KeyInfo").toMap().value(roller).toInt() == 1 ? 1 : 255;
        QCOMPARE(read.value("KeyInfo").toMap().value(roller).toInt(), wanted);
    }
    // Key ids beyond the key area are refused without an exchange.
    rig.sim->clearWrittenReports();
    // The area holds 36 bytes, nine entries for ids 0 to 8. Id 9 would lead to 16 + 36 = 52, which
    // is the report rate word, so writing it would damage the rate setting.
    QVERIFY(!rig.mouse->setKey({{"KeyID", 9}, {"KeyType", 50}, {"KeyInfo", QVariantMap{{"KeyCode", 1}}}}));
    QCOMPARE(rig.sim->writtenReports().size(), 0);
    // In a list they are left out: no entry of the report-rate word is shown.
    const QVariantList listed = rig.mouse->getKeyInfoList({9, keyId, 12}, 0).value("DataList").toList();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.at(0).toMap().value("KeyID").toInt(), keyId);
}

// Entries are placed straight into the memory, including forms that setKey is not shown to write,
// such as erased ones. Offsets count from the key area at 16.
void tst_Telink8373::storedEntries_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("keyId");
    QTest::addColumn<int>("keyType");
    QTest::addColumn<QVariantMap>("info");
    const auto row = [](const char* name, int offset, const char* hex, int keyId, int keyType,
                        const QVariantMap& info) {
        QTest::newRow(name) << offset << QByteArray::fromHex(hex) << keyId << keyType << info;
    };
    // The trailing FF is filling and must not appear as a second key code.
    row("combination", 0, "0de004ff", 0, 15,
        {{"KeyCodeList", QVariantList{4}}, {"ModifyKeyList", QVariantList{0xE0}}});
    // An erased entry on a wheel key still reads as a vertical wheel entry in that key's own
    // direction: 1 for key 6, 255 for key 7.
    row("blank on 6", 24, "ffffffff", 6, 6, wheel(1, 0));
    row("blank on 7", 28, "ffffffff", 7, 6, wheel(255, 0));
    row("vertical 0 on 7", 28, "0bff00ff", 7, 6, wheel(255, 0));
    row("vertical 1 on 7", 28, "0bff01ff", 7, 6, wheel(1, 0));
    row("vertical 1 on 6", 24, "0bff01ff", 6, 6, wheel(255, 0));
    // A flag of FF is read like 00 and not like 01: up on key 6 here, and down on key 7 in the
    // horizontal row below.
    row("vertical FF on 6", 24, "0bffffff", 6, 6, wheel(1, 0));
    row("horizontal 1 on 6", 24, "0cff01ff", 6, 7, wheel(0, 255));
    row("horizontal 1 on 7", 28, "0cff01ff", 7, 7, wheel(0, 1));
    row("horizontal FF on 7", 28, "0cffffff", 7, 7, wheel(0, 255));
    // KeyID 8 of the W180 lives at offset 12, KeyID 3 at 32.
    row("key 8 at 12", 12, "08000200", 8, 50, {{"KeyCode", 2}});
    row("key 3 at 32", 32, "05000100", 3, 8, {{"MacroID", 1}});
}

// Compares the whole information map, so an extra or missing field fails a row as well as a wrong
// value does.
void tst_Telink8373::storedEntries()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, entry);
    QFETCH(int, keyId);
    QFETCH(int, keyType);
    QFETCH(QVariantMap, info);
    Rig rig;
    OPEN_8373_RIG(rig);
    // The device is on its first configuration, whose key area starts at 16, so offset 24 is
    // address 40.
    rig.sim->setMemory(16 + quint32(offset), entry);
    const ResultMap result = rig.mouse->getKeyInfoList({keyId}, 0);
    const QVariantMap read = result.value("DataList").toList().value(0).toMap();
    QCOMPARE(read.value("KeyType").toInt(), keyType);
    QCOMPARE(read.value("KeyInfo").toMap(), info);
    // The key area in two reads of 20 bytes, each after 100 ms.
    QCOMPARE(rig.addresses(false), (QList<quint32>{16, 36}));
    // The count covers the clock's whole list, so opening the device must not take a pause of 100
    // ms either.
    QCOMPARE(rig.clock.sleeps().count(100), 2);
}

// Mouse and receiver versions are read from the device, while the parameter list and the sleep
// time are answered without asking it.
void tst_Telink8373::versionsAndParameters()
{
    Rig rig;
    OPEN_8373_RIG(rig);
    rig.sim->setVersion(bytes({3, 12, 7, 0}));
    // Three of the four bytes are shown, as decimal numbers: 12 stays "12" and the last byte is
    // left out.
    QCOMPARE(dataMap(rig.mouse->getFWVersion()).value("Version").toString(), QString("V3.12.7"));
    // With status 2 the call reports a timeout, and the version read just before must not be
    // passed off as a fresh answer.
    rig.sim->setQueryStatus(SimTelinkMouse::Query::Version, 2);
    QCOMPARE(rig.mouse->getFWVersion().value("msg").toString(), QString("获取固件版本信息超时！"));
    rig.sim->setReceiverVersion(bytes({1, 0, 9, 0}));
    QCOMPARE(dataMap(rig.mouse->getDgFWVersion()).value("Version").toString(), QString("V1.0.9"));
    rig.sim->clearWrittenReports();
    const QVariantMap support = dataMap(rig.mouse->getSupportParameterInfo());
    QCOMPARE(support.value("silentHeightList").toList().size(), 11);
    // The list is present under two spellings of its name. The type is checked because an integer
    // would compare equal to a double of the same value.
    QCOMPARE(support.value("SilentHeightList").toList().first().userType(), int(QMetaType::Double));
    QCOMPARE(support.value("supReturnRate").toBool(), true);
    QCOMPARE(support.value("supKey").toBool(), false);
    QCOMPARE(rig.mouse->getSleepTime().value("code").toString(), QString("1"));
    QCOMPARE(rig.sim->writtenReports().size(), 0);
}

// The reports build on each other: the first one fills the caches, and each later one is judged by
// what it changes against them.
void tst_Telink8373::statusReportSequence()
{
    Rig rig;
    OPEN_8373_RIG(rig);
    TelinkSignalLog log(rig.mouse.get());
    // A report that does not begin with BC has to be ignored. Reports arrive in order, so had this
    // one been used, a "battery 50" would stand at the head of the list compared below.
    QByteArray other = status(0, 0, 0, 50, 1, 0);
    other[0] = char(0xBB);
    rig.sim->pushReport(other);
    // The first report reads the DPI record once and fills the caches silently.
    rig.sim->pushReport(status(9, 1, 1, 200, 0x01, 0));
    // A battery value of 200 is limited to 100. Level and rate differ from the unset caches here,
    // and yet no change is signalled.
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"battery 100", "custom"}), TestWait::Ms);
    // The record is needed because a report names the level but not its DPI value.
    QCOMPARE(rig.addresses(false), (QList<quint32>{56}));
    QCOMPARE(rig.mouse->curDpiLevel(), 2);
    QCOMPARE(rig.mouse->curReturnRate(), 3);
    QCOMPARE(rig.mouse->curConfig(), 0);
    QVariantMap custom = log.custom.at(0);
    QCOMPARE(custom.value("Electricity").toString(), QString("100"));
    QCOMPARE(custom.value("code"), QVariant(9));
    QCOMPARE(custom.value("CurConfigID"), QVariant(0));
    // Level and rate changes, in that order, before the battery.
    log.lines.clear();
    // Level byte 2 is level 3, whose value 2400 comes from the record read earlier. Rate code 0x02
    // is index 2, signalled as 500.
    rig.sim->pushReport(status(0, 2, 1, 80, 0x02, 0));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"dpi 3 2400", "rate 500", "battery 80", "custom"}),
                              TestWait::Ms);
    QCOMPARE(log.custom.at(1).value("ReturnRate"), QVariant(2));
    QCOMPARE(log.custom.at(1).value("DpiCurrentLevel"), QVariant(3));
    // Checked apart from the value, as a QVariant comparison may convert and would then let a
    // different type pass.
    QCOMPARE(log.custom.at(1).value("ReturnRate").userType(), int(QMetaType::Int));
    // 2000 reports: no rate signal, the index is kept.
    log.lines.clear();
    // The level and battery are the same as before, so the rate is the one change. The battery
    // line comes again all the same.
    rig.sim->pushReport(status(0, 2, 1, 80, 0x84, 0));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"battery 80", "custom"}), TestWait::Ms);
    QCOMPARE(log.custom.at(2).value("ReturnRate"), QVariant(4));
}

// Follows the configuration index through three reports: to a named one, back to the first, and to
// a free one.
void tst_Telink8373::reportedConfigurations()
{
    Rig rig;
    OPEN_8373_RIG(rig);
    TelinkSignalLog log(rig.mouse.get());
    // The caches are set by hand in place of a first report, so the next report counts as a change
    // and is not just used to fill them.
    rig.mouse->setCurConfigCache(0);
    rig.mouse->setCurDpiLevelCache(2);
    rig.mouse->setCurReturnRateCache(3);
    // Configuration 2 is named: the change is taken with its name, after 100 ms,
    // and the level and rate of that report are not looked at.
    rig.sim->pushReport(status(0, 4, 0, 60, 0x08, 1));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"config 1 Office", "battery 60", "custom"}),
                              TestWait::Ms);
    QVERIFY(rig.clock.sleeps().contains(100));
    QCOMPARE(rig.mouse->curConfig(), 1);
    // The report carried level byte 4 and rate code 0x08, and the map still shows the cached level
    // 2 and index 3.
    QCOMPARE(log.custom.at(0).value("DpiCurrentLevel"), QVariant(2));
    QCOMPARE(log.custom.at(0).value("ReturnRate"), QVariant(3));

    // Back to configuration 1, named "CFG1": taken as the factory configuration.
    rig.sim->setMemory(72, QByteArray("CFG1").leftJustified(16, '\0'));
    log.lines.clear();
    rig.sim->pushReport(status(0, 4, 0, 60, 0x08, 0));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"config 0 Factory Config", "battery 60", "custom"}),
                              TestWait::Ms);

    // Configuration 2 is free: the mouse is switched back, nothing is emitted.
    rig.sim->setMemory(144, bytes({0xFF, 0xFF}));
    rig.sim->clearWrittenReports();
    log.lines.clear();
    rig.sim->pushReport(status(0, 4, 0, 60, 0x08, 1));
    // The wait is for the write itself, because no signal tells that the mouse has been switched
    // back.
    QTRY_COMPARE_WITH_TIMEOUT(rig.transfers(true).size(), 1, TestWait::Ms);
    QCOMPARE(rig.transfers(true).at(0).address, 12u);
    QCOMPARE(quint8(rig.transfers(true).at(0).data.at(0)), quint8(0));
    // A marker report shows the free one raised nothing.
    rig.sim->pushReport(status(0, 1, 0, 61, 0x01, 0));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"battery 61", "custom"}), TestWait::Ms);
    QCOMPARE(rig.mouse->curConfig(), 0);
}

KBAY_TEST_MAIN(tst_Telink8373)
#include "tst_Telink8373.moc"

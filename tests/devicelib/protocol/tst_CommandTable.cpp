#include "BaseProtocol.h"
#include "CommandTable.h"
#include "MessageManager.h"
#include "ProtocolRig.h"
#include "TestMain.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The headers every device starts from, R the report id and P the prefix.
const char* const DefaultRows[] = {
    "1001 R A0", "1002 R A1", "1003 R A2", "1004 R A3 A4", "1005 R A3 A5", "1008 R A7",
    "1009 R AC A7", "1010 R AD 52", "1011 R B0", "1012 R B1", "1013 R CC",
    "2001 R P A1", "2002 R P A2", "2003 R P A3", "2004 R P A4", "2005 R P A5", "2007 R P A7",
    "2008 R P A8", "2010 R P AA", "2011 R P AD 52 3D", "2012 R P D1", "2013 R P E0",
    "2014 R P E1", "2015 R P D0", "2016 R P D5", "2017 R P D6", "2018 R P AE", "2019 R P AF",
    "2020 R P B0", "2021 R P B1", "2022 R P E3", "2023 R P E4",
    "2051 R P B0", "2052 R P B1", "2053 R P B3", "2054 R P B5", "2055 R P B2", "2056 R P B4",
    "2057 R P B6", "2058 R P B7", "2059 R P B0", "2060 R P B1", "2061 R P B2", "2062 R P B3",
    "2070 R P D1", "2071 R P D4",
    "4001 R C0", "4002 R C1", "4003 R C2", "4004 R C3", "4005 R D0", "4006 R C5", "4007 R C4",
    "4009 R AD 52 3D", "4011 R F0", "4012 R F1", "4013 R F2", "4014 R F3", "4015 R C5",
    "4016 R C6", "4017 R D1", "4018 R D2",
};

const QStringList StationRows = {"4008 R A1", "4009 R B2", "4016 R D0"};
const QStringList ScreenStationRows = {"4008 R B0", "4010 R C4"};
const QStringList HeadsetRows = {"1011 R 0D", "2003 R 0D 01", "5001 R 0A", "5002 R 0E 01"};
const QStringList BootKeyRows = {"2008 R P A8 86 79", "1012 R B1 86 79"};
const QStringList KeyboardChip2Rows = {"2001 R P A0", "1011 R A9", "2008 R B1 00",
                                       "2015 R P AE", "2016 R P A6", "2017 R P AF"};
const QStringList KeyboardChip2WirelessRows = {
    "2001 R P C0", "2002 R P C2", "2003 R P C3", "2004 R P C4", "2005 R P C5",
    "2007 R P C7", "2008 R P C8", "2010 R P CA", "2011 R P CD 52 3D", "2012 R P F1",
    "2015 R P CE", "2016 R P C6", "2017 R P CF"};
const QStringList P67Rows = {
    "2001 R P B1", "2002 R P B2", "2003 R P B3", "2004 R P B4", "2005 R P B5", "2007 R P B7",
    "2008 R P B8", "2010 R P BA", "2011 R P BD 52 3D", "2051 R P C0", "2052 R P C1",
    "2055 R P C2", "2053 R P C3", "2056 R P C4", "2054 R P C5", "2057 R P C6", "2058 R P C7",
    "2015 R P D0", "2070 R P D1", "2071 R P D4", "2016 R P D5", "2017 R P D6", "2013 R P E0",
    "2014 R P E1"};
const QStringList Lw760NlRows = {
    "1001 R F2", "1002 R F3", "1003 R F0", "1004 R F1 A4", "1005 R F1 A5", "1008 R F5",
    "1009 R FE A7", "1010 R FF 52", "1011 R E2 F1", "1012 R E3", "1013 R 9E", "2001 R P F3",
    "2002 R P F0", "2003 R P F1", "2004 R P F6", "2005 R P F7", "2007 R P F5", "2008 R P FA",
    "2010 R P F8", "2011 R P FF 52 3D"};
const QStringList Chip13Rows = {"2003 R P A0", "2004 R P A1", "2005 R P A2", "2011 R P A3",
                                "2015 R P A4", "2016 R P A5", "1010 R A6", "1011 R A7",
                                "1012 R B1", "1013 R C0"};
const QStringList InterruptRows = {
    "6001 R 00 00 A1", "6002 R 00 00 A2", "6003 R 00 00 A3", "6004 R 00 00 A4",
    "6005 R 00 00 A5", "6006 R 00 00 A6", "6007 R 00 00 A7", "6008 R 00 00 A8",
    "6009 R 00 00 A9", "6010 R 00 00 AA", "6011 R 00 00 AB", "6012 R 00 00 AC",
    "6013 R 00 00 AD", "6014 R 00 00 AE", "6015 R 00 00 AF", "6016 R 00 00 91",
    "6017 R 00 00 92"};
const QStringList LwBleRows = {"2003 05", "2004 02", "2005 01", "2011 03", "2010 04"};

// "2005 R P A5" with R and P filled in.
void apply(QMap<quint16, QByteArray>& table, const QString& row, quint8 r, quint8 p)
{
    const QStringList parts = row.split(' ');
    QByteArray header;
    for (int i = 1; i < parts.size(); ++i) {
        const QString& b = parts.at(i);
        header.append(char(b == "R" ? r : b == "P" ? p : quint8(b.toUInt(nullptr, 16))));
    }
    table.insert(quint16(parts.first().toUInt()), header);
}

QMap<quint16, QByteArray> expectedTable(const QList<QStringList>& steps, quint8 r, quint8 p)
{
    QMap<quint16, QByteArray> table;
    for (const char* row : DefaultRows)
        apply(table, QString::fromLatin1(row), r, p);
    for (const QStringList& step : steps)
        for (const QString& row : step)
            apply(table, row, r, p);
    return table;
}

QMap<quint16, QByteArray> rowsOf(const CommandTable& table)
{
    QMap<quint16, QByteArray> rows;
    for (quint16 id : table.ids())
        rows.insert(id, table.header(id));
    return rows;
}

} // namespace

class tst_CommandTable : public QObject
{
    Q_OBJECT
private slots:
    // Every row of a device's table, per connection, model, device type and chip.
    void build_data();
    void build();
    // The table a protocol object builds from its own report id and prefix.
    void protocolTable_data();
    void protocolTable();
    // Two devices keep their own tables: a later build must not change an earlier one.
    void tablesStayIndependent();
    // Builds from several threads share one working table; without the build lock
    // a table would come out with another device's rows.
    void concurrentBuilds();
};

void tst_CommandTable::build_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("chipType");
    QTest::addColumn<int>("reportId");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<QList<QStringList>>("steps");
    QTest::addColumn<int>("rowCount");

    using L = QList<QStringList>;
    QTest::newRow("wired mouse, ordinary model") << "wired" << "M100" << 1 << 3 << 6 << 0xFF << L{} << 62;
    QTest::newRow("wireless mouse, ordinary model") << "wireless" << "M100" << 1 << 3 << 6 << 0xA5 << L{} << 62;
    QTest::newRow("wired mouse, unlisted chip") << "wired" << "M100" << 1 << 99 << 0xBA << 0xFF << L{} << 62;
    QTest::newRow("mouse of chip type 2 is no keyboard") << "wired" << "M100" << 1 << 2 << 0xBA << 0xFF << L{} << 62;
    QTest::newRow("station, chip 15") << "wired" << "S1" << 4 << 15 << 6 << 0xFF << L{StationRows, BootKeyRows} << 63;
    QTest::newRow("station with screen, type 5") << "wired" << "S2" << 5 << 3 << 6 << 0xA5 << L{ScreenStationRows} << 64;
    QTest::newRow("station with screen, type 6") << "wired" << "S3" << 6 << 3 << 6 << 0xA5 << L{} << 62;
    QTest::newRow("headset") << "wired" << "H1" << 3 << 6 << 6 << 0xFF << L{HeadsetRows} << 64;
    QTest::newRow("chip 187") << "wireless" << "M2" << 1 << 187 << 6 << 0xA5 << L{BootKeyRows} << 62;
    QTest::newRow("keyboard chip 2 wired") << "wired" << "K1" << 0 << 2 << 0xBA << 0xFF << L{KeyboardChip2Rows} << 62;
    QTest::newRow("keyboard chip 2 wireless") << "wireless" << "K1" << 0 << 2 << 0xBA << 0xA5 << L{KeyboardChip2Rows, KeyboardChip2WirelessRows} << 62;
    QTest::newRow("keyboard chip 2 named P67 skips model rows") << "wired" << "P67" << 0 << 2 << 0xBA << 0xFF << L{KeyboardChip2Rows} << 62;
    QTest::newRow("P67") << "wired" << "P67" << 0 << 3 << 6 << 0xFF << L{P67Rows} << 62;
    QTest::newRow("P67 chip 13: chip rows win") << "wired" << "P67" << 0 << 13 << 0xBA << 0xFF << L{P67Rows, Chip13Rows} << 62;
    QTest::newRow("P67 chip 15: model rows win") << "wired" << "P67" << 1 << 15 << 6 << 0xFF << L{BootKeyRows, P67Rows} << 62;
    QTest::newRow("LW760 NL wireless") << "wireless" << "LW760 NL" << 1 << 7 << 0xBA << 0xF7 << L{Lw760NlRows} << 62;
    QTest::newRow("LW760 NL ble") << "ble" << "LW760 NL" << 1 << 7 << 8 << 0xA6 << L{Lw760NlRows, LwBleRows} << 62;
    QTest::newRow("other LW model over ble") << "ble" << "XLW9" << 1 << 3 << 8 << 0xA6 << L{LwBleRows} << 62;
    QTest::newRow("LW model wired has no ble rows") << "wired" << "XLW9" << 1 << 3 << 6 << 0xFF << L{} << 62;
    QTest::newRow("chip 13") << "wireless" << "M3" << 1 << 13 << 0xBA << 0xA5 << L{Chip13Rows} << 62;
    QTest::newRow("chip 18 interrupt commands") << "wired" << "M4" << 1 << 18 << 4 << 0xFF << L{InterruptRows} << 79;
    QTest::newRow("AIKeyboard ble") << "ble" << "AIKeyboard" << 0 << 3 << 6 << 0x00 << L{{"3001 R"}} << 63;
    QTest::newRow("AIKeyboard wired") << "wired" << "AIKeyboard" << 0 << 3 << 6 << 0xFF << L{{"3001 R"}} << 63;
}

void tst_CommandTable::build()
{
    QFETCH(QString, connectType);
    QFETCH(QString, deviceName);
    QFETCH(int, deviceType);
    QFETCH(int, chipType);
    QFETCH(int, reportId);
    QFETCH(int, prefix);
    QFETCH(QList<QStringList>, steps);
    QFETCH(int, rowCount);

    const CommandTable table = MessageManager::buildCommandTable(
        connectType, deviceName, deviceType, prefix, quint8(reportId), chipType);
    const auto expected = expectedTable(steps, quint8(reportId), quint8(prefix));
    const auto actual = rowsOf(table);

    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(actual.contains(it.key()), qPrintable(QString("missing %1").arg(it.key())));
        QCOMPARE(actual.value(it.key()).toHex(' '), it.value().toHex(' '));
    }
    for (quint16 id : actual.keys())
        QVERIFY2(expected.contains(id), qPrintable(QString("unexpected %1").arg(id)));
    QCOMPARE(table.size(), rowCount);
    for (quint16 neverStored : {1006, 1007, 2006, 2009})
        QVERIFY(table.header(neverStored).isEmpty());
}

void tst_CommandTable::protocolTable_data()
{
    QTest::addColumn<DeviceSpec>("spec");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("header");

    QTest::newRow("unlisted chip 2005") << DeviceSpec{"wired", "M100", 1, 99} << 2005 << QByteArray::fromHex("BAFFA5");
    QTest::newRow("unlisted chip 1004") << DeviceSpec{"wired", "M100", 1, 99} << 1004 << QByteArray::fromHex("BAA3A4");
    QTest::newRow("unlisted chip 2011") << DeviceSpec{"wired", "M100", 1, 99} << 2011 << QByteArray::fromHex("BAFFAD523D");
    QTest::newRow("LW760 NL ble 2003") << DeviceSpec{"ble", "LW760 NL", 1, 7} << 2003 << QByteArray::fromHex("05");
    QTest::newRow("LW760 NL ble 1012") << DeviceSpec{"ble", "LW760 NL", 1, 7} << 1012 << QByteArray::fromHex("08E3");
    QTest::newRow("chip 18 6001") << DeviceSpec{"wired", "M4", 1, 18} << 6001 << QByteArray::fromHex("040000A1");
    QTest::newRow("chip 3 has no 6001") << DeviceSpec{"wired", "M4", 1, 3} << 6001 << QByteArray();
    QTest::newRow("screen station prefix") << DeviceSpec{"wired", "S2", 5, 12} << 2004 << QByteArray::fromHex("55A5A4");
    QTest::newRow("AIKeyboard ble 3001") << DeviceSpec{"ble", "AIKeyboard", 0, 3} << 3001 << QByteArray::fromHex("06");
}

void tst_CommandTable::protocolTable()
{
    QFETCH(DeviceSpec, spec);
    QFETCH(int, id);
    QFETCH(QByteArray, header);
    const BaseProtocol protocol(nullptr, spec.infoMap(), nullptr, nullptr, nullptr);
    QCOMPARE(protocol.commandHeader(quint16(id)).toHex(' '), header.toHex(' '));
}

void tst_CommandTable::tablesStayIndependent()
{
    const BaseProtocol first(nullptr, DeviceSpec{"wired", "M4", 1, 18}.infoMap(), nullptr,
                             nullptr, nullptr);
    const CommandTable before = first.commands();
    const BaseProtocol second(nullptr, DeviceSpec{"ble", "LW760 NL", 0, 2}.infoMap(), nullptr,
                              nullptr, nullptr);
    QVERIFY(first.commands() == before);
    QCOMPARE(first.commands().size(), 79);
    QVERIFY(first.commands() != second.commands());
}

void tst_CommandTable::concurrentBuilds()
{
    struct Case
    {
        const char* connect;
        const char* name;
        int deviceType;
        int chip;
    };
    const Case cases[] = {{"wired", "M4", 1, 18}, {"ble", "LW760 NL", 1, 7},
                          {"wireless", "K1", 0, 2}, {"wired", "S2", 5, 3}};
    std::vector<CommandTable> expected;
    for (const Case& c : cases)
        expected.push_back(MessageManager::buildCommandTable(c.connect, c.name, c.deviceType,
                                                             0xA5, 6, c.chip));
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const Case& c = cases[t];
            for (int i = 0; i < 300; ++i) {
                if (MessageManager::buildCommandTable(c.connect, c.name, c.deviceType, 0xA5, 6,
                                                      c.chip)
                    != expected[std::size_t(t)])
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(mismatches.load(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_CommandTable)
#include "tst_CommandTable.moc"

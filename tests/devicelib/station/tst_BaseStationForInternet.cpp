// The internet-café station through the real transport on the simulated station:
// its configuration word and eight named configurations, support parameters,
// radio channel, battery estimate and its notices, one byte later than the plain
// station's.

#include "BaseStationForInternet.h"
#include "BatteryLifeEstimate.h"
#include "StationFixture.h"
#include "TestMain.h"
#include "TestWait.h"

namespace {

using CafeRig = StationRig<BaseStationForInternet>;
constexpr quint32 Word = BaseStationForInternet::ConfigWordAddress;

// The memory commands the station received: "r" for a read, "w <4 bytes>" for a write.
QStringList memoryCommands(const CafeRig& rig)
{
    QStringList commands;
    for (const QByteArray& report : rig.sim->writtenReports()) {
        if (report.size() < 8 || quint8(report.at(1)) != rig.model.prefix)
            continue;
        if (quint8(report.at(2)) == SimMemoryDevice::ReadMemory)
            commands.append(QStringLiteral("r"));
        else if (quint8(report.at(2)) == SimMemoryDevice::WriteMemory)
            commands.append(QStringLiteral("w ") + QString::fromLatin1(head(report.mid(8), 4).toHex()));
    }
    return commands;
}

class CafeSignalLog : public QObject
{
public:
    explicit CafeSignalLog(BaseDevice* device)
    {
        connect(device, &BaseDevice::emitConfigChange, this, [this](const QVariantMap& m) {
            lines.append(QStringLiteral("config %1 %2").arg(m.value("CurConfigID").toInt()).arg(m.value("ConfigName").toString()));
        });
        connect(device, &BaseDevice::emitDpiChange, this, [this](const QVariantMap& m) {
            lines.append(QStringLiteral("dpi %1").arg(m.value("DpiLevel").toInt()));
        });
        connect(device, &BaseDevice::emitReturnRateChange, this, [this](const QVariantMap& m) {
            lines.append(QStringLiteral("rate %1").arg(m.value("ReturnRate").toInt()));
        });
        connect(device, &BaseDevice::emitBattreyChange, this,
                [this](const QString& level) { lines.append(QStringLiteral("battery ") + level); });
        connect(device, &BaseDevice::emitCustomChange, this, [this](const QVariantMap& m) {
            lines.append(QStringLiteral("custom %1").arg(m.value("ReturnRate").toInt()));
        });
        connect(device, &BaseDevice::emitInternetChange, this, [this](const QVariantMap& m) {
            lines.append(QStringLiteral("internet %1").arg(m.value("code").toInt()));
            internets.append(m);
        });
        connect(device, &BaseDevice::emitLightChange, this,
                [this](int id) { lines.append(QStringLiteral("light %1").arg(id)); });
    }
    QStringList lines;
    QList<QVariantMap> internets;
};

} // namespace

class tst_BaseStationForInternet : public QObject
{
    Q_OBJECT

private slots:
    void configurationWord_data();
    void configurationWord();
    void configurationIdsOutsideTheEightAreRefused();
    void failedReadWritesNothing();
    void supportParametersAndBattery();
    void channel();
    void notices_data();
    void notices();
};

void tst_BaseStationForInternet::configurationWord_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<quint32>("block");
    QTest::addColumn<int>("defaultId");

    QTest::newRow("setCurConfig(5)") << "cur" << 5 << hex("00020000") << QStringList{"r", "w 01020000"}
                                     << quint32(0x1A00) << 5;
    QTest::newRow("setCurConfig(0) writes though current") << "cur" << 0 << hex("00010000")
                                                           << QStringList{"r", "w 00010000"} << quint32(0x600) << 0;
    QTest::newRow("setOnlyDefaultConfig(6)") << "only" << 6 << hex("03000000") << QStringList{"r", "w 03020000"}
                                             << quint32(0x600) << 0;
    QTest::newRow("setDefaultConfig(2)") << "default" << 2 << hex("00000000") << QStringList{"w 02020000"}
                                         << quint32(0xE00) << 2;
}

void tst_BaseStationForInternet::configurationWord()
{
    QFETCH(QString, operation);
    QFETCH(int, id);
    QFETCH(QByteArray, before);
    QFETCH(QStringList, commands);
    QFETCH(quint32, block);
    QFETCH(int, defaultId);
    CafeRig rig(cafeStation());
    OPEN_STATION(rig);
    // A new station object addresses the first user configuration.
    QCOMPARE(rig.station->getDefaultConfig().value("DataMap").toMap(),
             (QVariantMap{{"ID", 0}, {"Name", "User Config 1"}}));
    rig.sim->setMemory(Word, before);
    rig.clear();
    const bool done = operation == "cur" ? rig.station->setCurConfig(id)
        : operation == "only"            ? rig.station->setOnlyDefaultConfig(id)
                                         : rig.station->setDefaultConfig(id);
    QVERIFY(done);
    QCOMPARE(memoryCommands(rig), commands);
    QCOMPARE(rig.station->currentBlock(), block);
    const QVariantMap def = rig.station->getDefaultConfig();
    QCOMPARE(def.value("msg").toString(), QString::fromUtf8("获取默认配置成功！"));
    QCOMPARE(def.value("DataMap").toMap().value("ID").toInt(), defaultId);
    QCOMPARE(def.value("DataMap").toMap().value("Name").toString(), BaseStationForInternet::configName(defaultId));
    const QVariantList group = rig.station->getConfigInfo().value("DataList").toList();
    QCOMPARE(group.size(), 4);
    const int first = defaultId < 4 ? 0 : 4;
    QCOMPARE(group.first().toMap(), (QVariantMap{{"ID", first}, {"Name", BaseStationForInternet::configName(first)}}));
    QCOMPARE(group.last().toMap().value("ID").toInt(), first + 3);
}

void tst_BaseStationForInternet::configurationIdsOutsideTheEightAreRefused()
{
    CafeRig rig(cafeStation());
    OPEN_STATION(rig);
    for (int id : {-1, 8, 9}) {
        QVERIFY(!rig.station->setCurConfig(id));
        QVERIFY(!rig.station->setDefaultConfig(id));
        QVERIFY(!rig.station->setOnlyDefaultConfig(id));
    }
    QVERIFY(rig.written().isEmpty());
    QCOMPARE(rig.station->currentBlock(), quint32(0x600));
}

void tst_BaseStationForInternet::failedReadWritesNothing()
{
    CafeRig rig(cafeStation());
    OPEN_STATION(rig);
    rig.sim->failReadsAt(Word);
    QVERIFY(!rig.station->setCurConfig(5));
    QVERIFY(!rig.station->setOnlyDefaultConfig(5));
    QCOMPARE(memoryCommands(rig), (QStringList{"r", "r"}));
    QCOMPARE(rig.station->currentBlock(), quint32(0x600));
    rig.sim->failWritesAt(Word);
    QVERIFY(!rig.station->setDefaultConfig(6));
    QCOMPARE(rig.station->currentBlock(), quint32(0x600));
}

void tst_BaseStationForInternet::supportParametersAndBattery()
{
    CafeRig rig(cafeStation());
    const QVariantMap support = rig.station->getSupportParaInfo();
    QCOMPARE(support.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(support.value("DataMap").toMap(),
             (QVariantMap{{"MaxConfigNum", 4}, {"MaxMacroNum", 12}, {"MaxMacroBufLen", 1024}, {"MaxLightNum", 15}}));
    // Turbo, 1000 Hz, HyperCore, adaptive RF, scan code 3: a PRO table's entry.
    const QString hours = rig.station->getBatteryLife(3, 3, 0, 3, 0);
    QVERIFY(!hours.isEmpty());
    QCOMPARE(hours, estimateBatteryLifeInternet(3, 3, 0, 3, 0, 11, QStringLiteral("RQPR7PRO")));
    QCOMPARE(rig.station->getBatteryLife(3, 3, 0, 3, 2), QString());
    BaseStationForInternet rqpr5(QStringLiteral("RQPR5"), QStringLiteral("wired"));
    QCOMPARE(rqpr5.getBatteryLife(3, 3, 0, 3, 0), QString());
}

void tst_BaseStationForInternet::channel()
{
    CafeRig rig(cafeStation());
    OPEN_STATION(rig);
    QVERIFY(rig.station->setDgChannel(7));
    QCOMPARE(rig.written(3), (QList<QByteArray>{hex("06d107")}));
    QCOMPARE(rig.sim->channel(), quint8(7));
    rig.clear();
    QCOMPARE(rig.station->getDgChannel(), 7);
    QCOMPARE(rig.written(3), (QList<QByteArray>{hex("06d200")}));
    rig.sim->setChannel(0);
    QCOMPARE(rig.station->getDgChannel(), 0);
    rig.sim->refuseCommand(0xD2);
    QCOMPARE(rig.station->getDgChannel(), -1);
    rig.sim->refuseCommand(0xD1);
    QVERIFY(!rig.station->setDgChannel(3));
}

void tst_BaseStationForInternet::notices_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("expected");
    // c:dpi,battery,rateCode,configuration   m:pid   o   l:reportId,number
    const QStringList first{"battery 50", "custom 3", "internet 176"};
    QTest::newRow("first notice only records") << QStringList{"c:1,50,0x01,0"} << first;
    QTest::newRow("configuration change named by the addressed block")
        << QStringList{"c:0,50,0x01,0", "c:2,50,0x84,1", "c:2,50,0x84,1"}
        << first + QStringList{"config 1 User Config 1", "battery 50", "custom 4", "internet 176", "battery 50", "custom 4", "internet 176"};
    QTest::newRow("rate code 0x01 then 0x03")
        << QStringList{"c:0,50,0x08,0", "c:0,50,0x01,0", "c:0,50,0x03,0"}
        << QStringList{"battery 50", "custom 0", "internet 176", "rate 1000", "battery 50", "custom 3", "internet 176",
                       "rate 125", "battery 50", "custom 0", "internet 176"};
    QTest::newRow("dpi level beyond two entries is remembered unsignalled")
        << QStringList{"c:0,50,0x01,0", "c:2,50,0x01,0", "c:1,50,0x01,0"}
        << first + first + QStringList{"dpi 2"} + first;
    QTest::newRow("battery above 100") << QStringList{"c:0,180,0x01,0"} << QStringList{"battery 100", "custom 3", "internet 176"};
    QTest::newRow("mouse and code-only notices") << QStringList{"m:0x1234", "o"} << QStringList{"internet 177", "internet 179"};
    QTest::newRow("lighting numbers")
        << QStringList{"l:0xBC,5", "l:0x07,5", "l:0xBC,0", "l:0xBC,8", "l:0x07,0xB2", "l:0xBC,7"}
        << QStringList{"light 5", "light 5", "light 7"};
}

void tst_BaseStationForInternet::notices()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, expected);
    CafeRig rig(cafeStation());
    OPEN_STATION(rig);
    rig.station->setDpiListInfo({{"DPIListX", QVariantList{400, 800}}, {"DPIListY", QVariantList{400, 800}}});
    rig.station->setDeviceInfoValue("OldName", "RQ mouse");
    CafeSignalLog log(rig.station.get());
    rig.clock.clearSleeps();
    for (const QString& step : script) {
        const QStringList f = step.mid(2).split(',');
        auto n = [&f](int i) { return f.at(i).toUInt(nullptr, 0); };
        if (step.startsWith("c:")) {
            SimStation::MouseStatus s;
            s.dpiLevel = quint8(n(0));
            s.battery = quint8(n(1));
            s.rateCode = quint8(n(2));
            s.configuration = quint8(n(3));
            s.mousePid = 0x2222;
            rig.sim->pushCafeStatus(s);
        } else if (step.startsWith("m:")) {
            rig.sim->pushCafeMouse(quint16(n(0)));
        } else if (step == "o") {
            rig.sim->pushCafeCodeOnly();
        } else {
            rig.sim->pushLightNumber(quint8(n(0)), quint8(n(1)));
        }
    }
    // A lighting number last: its line comes after every line of the script.
    rig.sim->pushLightNumber(0xBC, 6);
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(QStringLiteral("light 6")), TestWait::Ms);
    QCOMPARE(log.lines.takeLast(), QStringLiteral("light 6"));
    QCOMPARE(log.lines, expected);
    if (expected.first().startsWith("config") || expected.contains("config 1 User Config 1"))
        QCOMPARE(rig.clock.count(BaseStation::ConfigChangePauseMs), 1);
    if (QTest::currentDataTag() == QLatin1String("dpi level beyond two entries is remembered unsignalled"))
        QCOMPARE(rig.station->curDpiLevel(), 2);
    for (const QVariantMap& m : log.internets) {
        QCOMPARE(m.value("OldName").toString(), QStringLiteral("RQ mouse"));
        QCOMPARE(m.value("OldDeviceType").toInt(), 0);
        if (m.value("code").toInt() == 177)
            QCOMPARE(m.value("MousePid").toInt(), 4660);
        if (m.value("code").toInt() == 176)
            QCOMPARE(m.value("MousePid").toInt(), 0x2222);
    }
}

KBAY_TEST_MAIN(tst_BaseStationForInternet)
#include "tst_BaseStationForInternet.moc"

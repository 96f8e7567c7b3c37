// The plain and the screen station through the real transport on the simulated
// station: configuration, version and reset, the twelve lighting operations with
// their frames on both command tables, and the status and lighting notices.

#include "BaseStation.h"
#include "StationFixture.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace {

using Rig = StationRig<BaseStation>;

// Every notice signal in the order it came, as one line each.
class SignalLog : public QObject
{
public:
    // The log is the context object of every connection, so the connections end with it, and
    // signals raised on another thread are delivered on the log's thread. Having one receiver for
    // them all also keeps the lines in the order the signals were raised. A log must not outlive
    // its use in the test that owns the device.
    explicit SignalLog(BaseDevice* device)
    {
        connect(device, &BaseDevice::emitConfigChange, this, [this](const QVariantMap& m) {
            lines.append(QStringLiteral("config %1 %2")
                             .arg(m.value("CurConfigID").toInt())
                             .arg(m.value("ConfigName").toString()));
        });
        connect(device, &BaseDevice::emitDpiChange, this, [this](const QVariantMap& m) {
            lines.append(QStringLiteral("dpi %1 %2 %3")
                             .arg(m.value("DpiLevel").toInt())
                             .arg(m.value("DpiX").toInt())
                             .arg(m.value("DpiY").toInt()));
        });
        connect(device, &BaseDevice::emitReturnRateChange, this, [this](const QVariantMap& m) {
            lines.append(QStringLiteral("rate %1").arg(m.value("ReturnRate").toInt()));
        });
        connect(device, &BaseDevice::emitBattreyChange, this,
                [this](const QString& level) { lines.append(QStringLiteral("battery ") + level); });
        connect(device, &BaseDevice::emitCustomChange, this, [this](const QVariantMap& m) {
            lines.append(QStringLiteral("custom"));
            customs.append(m);
        });
        connect(device, &BaseDevice::emitInternetChange, this, [this](const QVariantMap& m) {
            lines.append(QStringLiteral("internet %1").arg(m.value("code").toInt()));
            internets.append(m);
        });
        connect(device, &BaseDevice::emitLightChange, this,
                [this](int id) { lines.append(QStringLiteral("light %1").arg(id)); });
    }
    QStringList lines;
    // The full maps are kept beside the text lines, so that notices can compare their contents and
    // value types.
    QList<QVariantMap> customs;
    QList<QVariantMap> internets;
};

// Makes one status notice. Each number is cut to a byte; the battery state and the mouse pid are
// fixed, and notices expects that pid, 0x1234, back in the custom map.
SimStation::MouseStatus status(int dpi, int battery, int rateCode, int config, bool connected = true)
{
    SimStation::MouseStatus s;
    s.dpiLevel = quint8(dpi);
    s.battery = quint8(battery);
    s.rateCode = quint8(rateCode);
    s.configuration = quint8(config);
    s.batteryState = 1;
    s.mousePid = 0x1234;
    s.connected = connected;
    return s;
}

// B is 0x101 to show that only the low byte is sent: the expected frames end in 01 for it. The
// other values fit a byte, for example 80 as 0x50 and 40 as 0x28.
QVariantMap lightMap()
{
    return {{"ID", 3}, {"Brightness", 80}, {"Speed", 40}, {"R", 255}, {"G", 16}, {"B", 0x101}};
}

// The fake clock that stops one thread inside its read chain: at that thread's
// third wait (the second exchange of the chain, the station's exchange lock
// held, the simulator's lock free) it says so and waits until it is let go.
class ChainPauseClock : public StationClock
{
public:
    // Runs on whichever thread waits, so the fields shared with the test are atomics and
    // semaphores. The fake wait itself is still taken after the pause.
    void busyWaitUs(qint64 microseconds) override
    {
        // The thread is compared first, so waits counts only the paused thread's own waits and
        // those of opening the station do not matter. While pausedThread is null no thread
        // matches. The count passes 3 once, so there is one pause at most.
        if (QThread::currentThread() == pausedThread.load() && ++waits == 3) {
            inChain.release();
            // The wait has a limit, so a test that never lets go cannot hang the thread. resumed
            // tells the two endings apart: true when let go, false when the time ran out.
            resumed = resume.tryAcquire(1, TestWait::Ms);
        }
        StationClock::busyWaitUs(microseconds);
    }
    std::atomic<QThread*> pausedThread{nullptr};
    std::atomic<int> waits{0};
    std::atomic<bool> resumed{false};
    QSemaphore inChain;
    QSemaphore resume;
};

} // namespace

// Each test builds its own rig, since a rig installs the clock and the HID backend for the whole
// process and removes both when it ends. Tests that expect a refusal name the command byte, the
// one behind the report id, and the simulated station then rejects that command.
class tst_BaseStation : public QObject
{
    Q_OBJECT

private slots:
    void lightingFrames_data();
    void lightingFrames();
    void lightingAnswers();
    void singleLedReadWaitsBetweenItsExchanges();
    void configurationReport();
    void versionAndReset();
    void receiverVersionQuery_data();
    void receiverVersionQuery();
    void notices_data();
    void notices();
    void screenObjectFollowsTheProtocol();
    void screenOutlivesItsReadChain_data();
    void screenOutlivesItsReadChain();
};

// Builds every row twice, for the plain station (type 4) and the screen station (type 5). Apart
// from the on/off command both expect the same bytes behind the report id.
void tst_BaseStation::lightingFrames_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QList<QByteArray>>("frames"); // behind the report id, 8 bytes each

    const QList<int> types = {4, 5};
    for (int type : types) {
        auto row = [type](const char* name, Op op, QList<QByteArray> frames) {
            // The type is part of the row name, which keeps the names of the two passes distinct.
            QTest::addRow("%s type %d", name, type) << type << op << frames;
        };
        row("getDgCurLightModel", [](BaseDevice& d) { d.getDgCurLightModel(); }, {hex("c300000000000000")});
        row("changeDgCurLightModel", [](BaseDevice& d) { d.changeDgCurLightModel(3); }, {hex("c203000000000000")});
        row("getDgLogoCurLightModel", [](BaseDevice& d) { d.getDgLogoCurLightModel(); }, {hex("f300000000000000")});
        // The mode is cut to its low byte: 0x102 is sent as 02.
        row("changeDgLogoCurLightModel", [](BaseDevice& d) { d.changeDgLogoCurLightModel(0x102); }, {hex("f202000000000000")});
        row("getDgLightModelInfo", [](BaseDevice& d) { d.getDgLightModelInfo(3); }, {hex("c103000000000000")});
        row("getDgLogoLightModelInfo", [](BaseDevice& d) { d.getDgLogoLightModelInfo(4); }, {hex("f104000000000000")});
        // One call makes two exchanges for the same ID: the first asks for LED 0, the second for
        // LED 15 (0x0F).
        row("getDgSingleLightModelInfo", [](BaseDevice& d) { d.getDgSingleLightModelInfo(2); },
            {hex("c502000000000000"), hex("c5020f0000000000")});
        // The fields follow the command in the order ID, brightness, speed, R, G, B: 03 50 28 FF
        // 10 01.
        row("updateDgLightModeInfo", [](BaseDevice& d) { d.updateDgLightModeInfo(lightMap()); }, {hex("c0035028ff100100")});
        // Keys missing from the map are sent as 0, so a map with only an ID also writes zero
        // brightness, speed and colour.
        row("updateDgLightModeInfo ID only", [](BaseDevice& d) { d.updateDgLightModeInfo({{"ID", 3}}); }, {hex("c003000000000000")});
        row("updateDgLogoLightModeInfo", [](BaseDevice& d) { d.updateDgLogoLightModeInfo(lightMap()); }, {hex("f0035028ff100100")});
        row("setDgChargeLightModeInfo", [](BaseDevice& d) { d.setDgChargeLightModeInfo({{"Mode", 1}}); }, {hex("c501000000000000")});
        // The one operation whose command byte depends on the station: D0 on the plain one, C6 on
        // the one with a screen.
        row("setDgLightModeOnOffInfo", [](BaseDevice& d) { d.setDgLightModeOnOffInfo({{"ONOFF", 1}}); },
            {type == 4 ? hex("d001000000000000") : hex("c601000000000000")});
        row("updateSingleDgLightModeInfo",
            [](BaseDevice& d) {
                // In this frame the brightness comes after the colour, unlike in the C0 and F0
                // frames: ID 2, LED 0F, colour 01 02 03, then 90 as 5A.
                d.updateSingleDgLightModeInfo({{"ID", 2}, {"LED_NUM", 15}, {"R", 1}, {"G", 2}, {"B", 3}, {"Brightness", 90}});
            },
            {hex("c4020f0102035a00")});
    }
}

void tst_BaseStation::lightingFrames()
{
    QFETCH(int, deviceType);
    QFETCH(Op, op);
    QFETCH(QList<QByteArray>, frames);
    // The model decides the device type and the report id, so this choice selects the command
    // table under test.
    Rig rig(deviceType == 4 ? plainStation() : screenStation());
    OPEN_STATION(rig);
    op(*rig.station);
    QList<QByteArray> sent;
    for (const QByteArray& report : rig.sim->writtenReports()) {
        // The report id is checked here and then cut off, which lets both station types share the
        // expected frames although one uses BA and the other 06.
        QCOMPARE(quint8(report.at(0)), rig.model.reportId);
        sent.append(head(report.mid(1), 8));
    }
    // Comparing the whole list also catches an extra or missing frame, not just a wrong one.
    QCOMPARE(sent, frames);
}

void tst_BaseStation::lightingAnswers()
{
    Rig rig(screenStation());
    OPEN_STATION(rig);
    SimStation::Lighting lighting = rig.sim->lighting();
    lighting.stripMode = 4;
    lighting.chargeMode = 0;
    lighting.onOff = 1;
    lighting.logoMode = 2;
    // The five values are brightness, speed, R, G and B, as the answer for mode 3 below shows.
    lighting.strip[3] = {70, 20, 1, 2, 3};
    rig.sim->setLighting(lighting);

    const QVariantMap current = rig.station->getDgCurLightModel();
    QCOMPARE(current.value("code").toString(), QStringLiteral("1"));
    const QVariantMap data = current.value("DataMap").toMap();
    // One answer carries three settings: the strip mode as ModelID, the charge mode as Mode and
    // the on/off state as ONOFF.
    QCOMPARE(data, (QVariantMap{{"ModelID", 4}, {"Mode", 0}, {"ONOFF", 1}}));
    QCOMPARE(data.value("ModelID").userType(), int(QMetaType::Int));

    const QVariantMap logo = rig.station->getDgLogoCurLightModel().value("DataMap").toMap();
    // The logo answer has the mode alone, without the charge and on/off values.
    QCOMPARE(logo, (QVariantMap{{"ModelID", 2}}));

    const QVariantMap info = rig.station->getDgLightModelInfo(3);
    QCOMPARE(info.value("msg").toString(), QString::fromUtf8("获取接收器灯效模式成功！"));
    QCOMPARE(info.value("DataMap").toMap(),
             (QVariantMap{{"ModelID", 3}, {"Brightness", 70}, {"Speed", 20}, {"R", 1}, {"G", 2}, {"B", 3}}));

    // A write the station refuses is false; a read it refuses answers code "0".
    rig.sim->refuseCommand(0xC0);
    QVERIFY(!rig.station->updateDgLightModeInfo(lightMap()));
    rig.sim->refuseCommand(0xC3);
    const QVariantMap refused = rig.station->getDgCurLightModel();
    QCOMPARE(refused.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(refused.value("msg").toString(), QString::fromUtf8("获取当前灯效模式失败！"));
    QVERIFY(refused.value("DataMap").toMap().isEmpty());
    // The refusals hold for C0 and C3 only; the mode change uses C2 and must still reach the
    // station, which the simulator's own state confirms.
    QVERIFY(rig.station->changeDgCurLightModel(5));
    QCOMPARE(int(rig.sim->lighting().stripMode), 5);
}

void tst_BaseStation::singleLedReadWaitsBetweenItsExchanges()
{
    Rig rig(screenStation());
    OPEN_STATION(rig);
    // Pauses taken while opening are dropped, so that the count below covers this read alone.
    rig.clock.clearSleeps();
    const QVariantMap both = rig.station->getDgSingleLightModelInfo(2);
    QCOMPARE(both.value("code").toString(), QStringLiteral("1"));
    // The two LEDs are told apart by the digit in the key, and a single brightness serves for
    // both: LED 1 is red and LED 2 blue.
    QCOMPARE(both.value("DataMap").toMap(),
             (QVariantMap{{"R1", 0xFF}, {"G1", 0}, {"B1", 0}, {"Brightness", 90},
                          {"R2", 0}, {"G2", 0}, {"B2", 0xFF}}));
    // Two exchanges have one gap between them, so exactly one pause is expected.
    QCOMPARE(rig.clock.count(BaseStation::SingleLedPauseMs), 1);

    // The second exchange refused: the first LED's values stay in the answer.
    rig.sim->refuseCommand(0xC5);
    // Refusing C5 makes the read fail at its first exchange: the message speaks of the first LED
    // and the map stays empty.
    const QVariantMap first = rig.station->getDgSingleLightModelInfo(2);
    QCOMPARE(first.value("msg").toString(), QString::fromUtf8("获取第一个灯效模式失败！"));
    QVERIFY(first.value("DataMap").toMap().isEmpty());
}

void tst_BaseStation::configurationReport()
{
    {
        // The inner blocks end one rig before the next begins. With both alive, the first one's
        // destructor would remove the clock and backend the second had installed.
        Rig rig(screenStation());
        OPEN_STATION(rig);
        // The arguments are screen, network and battery, in the order of the flags checked below.
        rig.sim->setConfiguration(1, 0, 1);
        const QVariantMap result = rig.station->getBaseStationConfig();
        QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
        QCOMPARE(result.value("msg").toString(), QString::fromUtf8("获取底座配置成功！"));
        QCOMPARE(result.value("DataMap").toMap(),
                 (QVariantMap{{"isScreen", 1}, {"isNet", 0}, {"isBattery", 1}}));
        QCOMPARE(rig.written(3), (QList<QByteArray>{hex("06c400")}));
        rig.sim->refuseCommand(0xC4);
        QCOMPARE(rig.station->getBaseStationConfig().value("code").toString(), QStringLiteral("0"));
    }
    {
        // The plain station has no configuration report: no frame, all flags 0.
        Rig rig(plainStation());
        OPEN_STATION(rig);
        const QVariantMap result = rig.station->getBaseStationConfig();
        // Having no such report counts as success: the answer has code "1" with zeros, not a
        // failure.
        QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
        QCOMPARE(result.value("DataMap").toMap(),
                 (QVariantMap{{"isScreen", 0}, {"isNet", 0}, {"isBattery", 0}}));
        QVERIFY(rig.written().isEmpty());
    }
}

void tst_BaseStation::versionAndReset()
{
    // The frames are the first three bytes from the report id on. The two stations differ in every
    // command byte and, for the reset, in the byte after it: B2 00 against AD 52.
    struct Case
    {
        StationModel model;
        QByteArray versionFrame;
        QByteArray resetFrame;
    };
    const QList<Case> cases = {{plainStation(), hex("baa100"), hex("bab200")},
                               {screenStation(), hex("06b000"), hex("06ad52")}};
    for (const Case& c : cases) {
        Rig rig(c.model);
        OPEN_STATION(rig);
        // The parts are given lowest first, so 9, 2, 0, 1 reads V1.0.2.9.
        rig.sim->setVersion(9, 2, 0, 1);
        const QVariantMap version = rig.station->getBaseStandVersion();
        QCOMPARE(version.value("code").toString(), QStringLiteral("1"));
        QCOMPARE(version.value("DataMap").toMap().value("Version").toString(), QStringLiteral("V1.0.2.9"));
        // value(0) gives an empty array when nothing was written, so a missing frame fails the
        // comparison instead of stopping the program.
        QCOMPARE(rig.written(3).value(0), c.versionFrame);

        // Without this the version frame would still be first in the list and be compared with the
        // reset frame.
        rig.clear();
        rig.clock.clearSleeps();
        QSignalSpy reset(rig.station.get(), &BaseDevice::emitResDefaultSet);
        QVERIFY(rig.station->resStationDefaultSet());
        QCOMPARE(rig.written(3).value(0), c.resetFrame);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rig.clock.count(BaseStation::ResetSettleMs), 1);
        QCOMPARE(rig.sim->resets(), 1);

        // Refused: false, and the settle pause and the signal all the same.
        rig.sim->refuseCommand(quint8(c.resetFrame.at(1)));
        // The counts below are totals over both resets, so 2 means that the refused one added its
        // own pause and its own signal.
        QVERIFY(!rig.station->resStationDefaultSet());
        QCOMPARE(reset.count(), 2);
        QCOMPARE(rig.clock.count(BaseStation::ResetSettleMs), 2);
    }
}

void tst_BaseStation::receiverVersionQuery_data()
{
    QTest::addColumn<bool>("cafe");
    // The paired mouse's answer to selector 1: status, version value, chip id.
    QTest::addColumn<int>("mouseStatus");
    QTest::addColumn<int>("mouseValue");
    QTest::addColumn<int>("mouseChip");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QVariantMap>("data");
    const QString ok = QString::fromUtf8("获取dongle版本信息成功！");
    // Value 312 of chip 5 is one major lower, except on a café model.
    QTest::newRow("screen station, chip-5 mouse")
        << false << 1 << 312 << 5 << "1" << ok
        << QVariantMap{{"Version", "V1.0.2.9"}, {"VersionSec", "V2.12"}, {"ChipID", 5}};
    QTest::newRow("café station, chip-5 mouse")
        << true << 1 << 312 << 5 << "1" << ok
        << QVariantMap{{"Version", "V1.0.2.9"}, {"VersionSec", "V3.12"}, {"ChipID", 5}};
    // A mouse of another chip still reports its chip id, but the answer has no VersionSec.
    QTest::newRow("screen station, mouse of chip 20")
        << false << 1 << 312 << 20 << "1" << ok
        << QVariantMap{{"Version", "V1.0.2.9"}, {"ChipID", 20}};
    // Status 3 in place of 1 makes the whole answer a failure, yet the station's own version, read
    // before it, stays in the map.
    QTest::newRow("the paired mouse fails")
        << false << 3 << 312 << 5 << "0" << QString::fromUtf8("获版本信息失败！")
        << QVariantMap{{"Version", "V1.0.2.9"}};
}

// Fault caught: the station with a screen answers the receiver version query
// (the same frame as its own version command) with its version parts, and a
// station that reads them as one receiver version value shows V167777.37 for
// its firmware 1.0.2.9.
void tst_BaseStation::receiverVersionQuery()
{
    QFETCH(bool, cafe);
    QFETCH(int, mouseStatus);
    QFETCH(int, mouseValue);
    QFETCH(int, mouseChip);
    QFETCH(QString, code);
    QFETCH(QString, msg);
    QFETCH(QVariantMap, data);
    Rig rig(cafe ? cafeStation() : screenStation());
    OPEN_STATION(rig);
    // Two versions are set: this one is the station's own, and the call after it with the selector
    // 1 is that of the mouse.
    rig.sim->setVersion(9, 2, 0, 1);
    rig.sim->setVersion(SimNordic54Mouse::Query::Receiver, 1, quint32(mouseValue), quint8(mouseChip),
                        quint8(mouseStatus));
    const QVariantMap result = rig.station->getDgFWVersion();
    QCOMPARE(result.value("code").toString(), code);
    QCOMPARE(result.value("msg").toString(), msg);
    QCOMPARE(result.value("DataMap").toMap(), data);
    // The station's own version, then the mouse behind it.
    QCOMPARE(rig.written(3), (QList<QByteArray>{hex("06b000"), hex("06b001")}));

    // Refused: no version at all.
    rig.sim->refuseCommand(0xB0);
    // With B0 refused the first of the two reads already fails. The map is then empty, in contrast
    // to the row where only the mouse fails.
    const QVariantMap refused = rig.station->getDgFWVersion();
    QCOMPARE(refused.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(refused.value("msg").toString(), QString::fromUtf8("获取dongle版本信息失败！"));
    QVERIFY(refused.value("DataMap").toMap().isEmpty());
}

// Each script is a list of notices and each expected list the signal lines they cause. A status
// notice always ends in battery, custom and internet; a config, rate or dpi line comes before
// these three when a value differs from the notice before.
void tst_BaseStation::notices_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("expected");

    // s:dpi,battery,rateCode,configuration,connected   l:reportId,number
    QTest::newRow("first notice only records")
        << QStringList{"s:1,50,0x01,0,1"}
        << QStringList{"battery 50", "custom", "internet 176"};
    // DPI level, rate code and configuration all change at once, but only the configuration is
    // announced.
    QTest::newRow("configuration change alone, named")
        << QStringList{"s:0,50,0x01,0,1", "s:2,50,0x84,1,1"}
        << QStringList{"battery 50", "custom", "internet 176", "config 1 Game", "battery 50", "custom", "internet 176"};
    // The values passed over in the second notice were recorded all the same, so repeating it
    // brings no late dpi or rate line.
    QTest::newRow("the next notice compares with the new values")
        << QStringList{"s:0,50,0x01,0,1", "s:2,50,0x84,1,1", "s:2,50,0x84,1,1"}
        << QStringList{"battery 50", "custom", "internet 176", "config 1 Game", "battery 50", "custom", "internet 176",
                       "battery 50", "custom", "internet 176"};
    QTest::newRow("0x84 after 0x01 is 2000 Hz")
        << QStringList{"s:0,50,0x01,0,1", "s:0,50,0x84,0,1"}
        << QStringList{"battery 50", "custom", "internet 176", "rate 2000", "battery 50", "custom", "internet 176"};
    QTest::newRow("a code not in the table is 125 Hz")
        << QStringList{"s:0,50,0x01,0,1", "s:0,50,0x03,0,1"}
        << QStringList{"battery 50", "custom", "internet 176", "rate 125", "battery 50", "custom", "internet 176"};
    // The notice counts levels from 0 and the signal from 1: level 1 is announced as 2, with the
    // second entries of the lists, 800 and 900.
    QTest::newRow("dpi level from the cached lists")
        << QStringList{"s:0,50,0x01,0,1", "s:1,50,0x01,0,1"}
        << QStringList{"battery 50", "custom", "internet 176", "dpi 2 800 900", "battery 50", "custom", "internet 176"};
    // The lists have three entries, so level 5 has no values and the dpi line is left out; the
    // rest of the notice is still handled.
    QTest::newRow("dpi level beyond the lists")
        << QStringList{"s:0,50,0x01,0,1", "s:5,50,0x01,0,1"}
        << QStringList{"battery 50", "custom", "internet 176", "battery 50", "custom", "internet 176"};
    // A battery value of 150 is limited to 100, and an absent mouse changes the internet code from
    // 176 to 179.
    QTest::newRow("battery above 100, mouse absent")
        << QStringList{"s:0,150,0x01,0,0"}
        << QStringList{"battery 100", "custom", "internet 179"};
    // 0 and 7 are outside the range and give no line, nor does number 2 under the report id 0x05;
    // only 3 and 6 under 0xBC remain.
    QTest::newRow("lighting numbers 1 to 6")
        << QStringList{"l:0xBC,3", "l:0xBC,0", "l:0xBC,7", "l:0xBC,6", "l:0x05,2"}
        << QStringList{"light 3", "light 6"};
}

void tst_BaseStation::notices()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, expected);
    Rig rig(screenStation());
    // The name of configuration 1, four letters and 12 zeros, is put into the simulated memory
    // before the station opens; the rows with a configuration change expect it in their config
    // line.
    rig.sim->setMemory(SimNordic54Mouse::nameAddress(SimNordic54Mouse::Layout::Nordic54, 1),
                       QByteArray("Game").append(QByteArray(12, '\0')));
    OPEN_STATION(rig);
    // Puts the DPI lists straight into the station's cache, so the dpi rows do not depend on what
    // was read from the device.
    rig.station->setDpiListInfo({{"DPIListX", QVariantList{400, 800, 1600}},
                                 {"DPIListY", QVariantList{500, 900, 1700}}});
    rig.station->setDeviceInfoValue("OldName", "KX0");
    rig.station->setDeviceInfoValue("OldDeviceType", 1);
    SignalLog log(rig.station.get());
    rig.clock.clearSleeps();
    for (const QString& step : script) {
        const QStringList f = step.mid(2).split(',');
        // Base 0 lets the scripts mix decimal and 0x numbers: "50" is 50 and "0x84" is 132.
        auto n = [&f](int i) { return f.at(i).toUInt(nullptr, 0); };
        if (step.startsWith("s:"))
            rig.sim->pushStationStatus(status(int(n(0)), int(n(1)), int(n(2)), int(n(3)), n(4) != 0));
        else
            rig.sim->pushLightNumber(quint8(n(0)), quint8(n(1)));
    }
    // A lighting number last: its line comes after every line of the script.
    rig.sim->pushLightNumber(0xBC, 5);
    // Signals arrive some time after the push, and a row may expect that nothing comes. Waiting
    // for this last number shows that the script has been handled; no row uses 5 itself, so the
    // line cannot be mistaken.
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(QStringLiteral("light 5")), TestWait::Ms);
    QCOMPARE(log.lines.takeLast(), QStringLiteral("light 5"));
    QCOMPARE(log.lines, expected);
    // The pause belongs to the change and not to each notice: the row with three notices has one
    // configuration change and still expects one pause.
    if (expected.contains(QStringLiteral("config 1 Game")))
        QCOMPARE(rig.clock.count(BaseStation::ConfigChangePauseMs), 1);

    // The lighting row produces no status signals, so it has no maps to check.
    if (!log.customs.isEmpty()) {
        const QVariantMap custom = log.customs.last();
        QCOMPARE(custom, log.internets.last());
        QCOMPARE(custom.value("MousePid").toInt(), 0x1234);
        QCOMPARE(custom.value("OldName").toString(), QStringLiteral("KX0"));
        QCOMPARE(custom.value("OldDeviceType").userType(), int(QMetaType::Int));
        // The battery level is handed on as text, while the other values checked here are numbers.
        QCOMPARE(custom.value("Electricity").userType(), int(QMetaType::QString));
        QCOMPARE(custom.value("DeviceName").toString(), QStringLiteral("NQR8 PLUS"));
        const QString last = script.last();
        const quint32 rateCode = last.mid(2).split(',').at(2).toUInt(nullptr, 0);
        // ReturnRate in this map is an index, while the rate signal carries Hz: 0x84 is index 4
        // and 2000 Hz, and a code not in the table is index 0 and 125 Hz. The code is taken from
        // the last step, as custom is the last map.
        const int index = rateCode == 0x84 ? 4 : rateCode == 0x01 ? 3 : 0;
        QCOMPARE(custom.value("ReturnRate").toInt(), index);
    }
}

void tst_BaseStation::screenObjectFollowsTheProtocol()
{
    Rig rig(screenStation());
    OPEN_STATION(rig);
    // Despite its name, isBaseScreenNull answers true when a screen exists; here there is none
    // yet.
    QVERIFY(!rig.station->isBaseScreenNull());
    // No screen yet: the two tests send nothing.
    QVERIFY(!rig.station->setScreenSelfTest());
    QVERIFY(!rig.station->setLightTest());
    QVERIFY(!rig.station->setScreenLight(10));
    QVERIFY(rig.written().isEmpty());
    rig.station->setBaseScreenInit();
    QVERIFY(rig.station->isBaseScreenNull());
    // A second set-up must leave a screen in place, not remove the first and end with none.
    rig.station->setBaseScreenInit();
    QVERIFY(rig.station->isBaseScreenNull());
    // Closing deletes the protocol object; the screen goes with it.
    rig.station->closeDevice();
    // The screen may go a little after closeDevice returns, so the check is repeated while events
    // are processed.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.station->isBaseScreenNull(), TestWait::Ms);
}

void tst_BaseStation::screenOutlivesItsReadChain_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("unplug");
    // replace sets the screen up again during the chain, unplug removes the device and closes the
    // station; the last row does both, in that order.
    QTest::newRow("screen set up again") << true << false;
    QTest::newRow("unplugged and closed") << false << true;
    QTest::newRow("set up again, then unplugged and closed") << true << true;
}

// Fault caught: the GUI deletes the screen (a new screen set-up, or the close
// after an unplug) while the request worker is inside one of its read chains,
// which then goes on in freed memory; or the close waits forever on the chain.
void tst_BaseStation::screenOutlivesItsReadChain()
{
    QFETCH(bool, replace);
    QFETCH(bool, unplug);
    // Declared before the rig so that it is destroyed after it: the rig's destructor takes the
    // installed clock away while this one still exists.
    ChainPauseClock pauseClock;
    Rig rig(screenStation());
    // This must follow the rig's constructor, which installs the rig's own clock, and come before
    // the open, so that the whole session runs on the pausing clock.
    Clock::install(&pauseClock);
    OPEN_STATION(rig);
    rig.station->setBaseScreenInit();
    // A QPointer turns null when its object is destroyed, which lets the test see the screen's end
    // without keeping it alive.
    QPointer<BaseScreen> first = rig.station->screenObject();
    QVERIFY(first);

    // The worker writes this variable, so the test may read it only after the wait for the worker
    // has succeeded.
    ResultMap names;
    std::unique_ptr<QThread> worker(QThread::create([&] { names = rig.station->getImageName(); }));
    // Set before the start, otherwise the thread could pass its third wait before the clock knows
    // which thread to stop.
    pauseClock.pausedThread = worker.get();
    // A failed check still lets the chain go and waits for it.
    const auto letGo = qScopeGuard([&] {
        pauseClock.resume.release();
        worker->wait(TestWait::Ms);
    });
    worker->start();
    // From here the worker stands still inside its chain, and the steps below happen at a known
    // point of it.
    QVERIFY2(pauseClock.inChain.tryAcquire(1, TestWait::Ms), "the read chain did not start");

    if (replace) {
        rig.station->setBaseScreenInit();
        // The chain still runs on the first screen: it must be whole.
        QVERIFY(first);
        // The station must already hand out the new screen, although the chain is still using the
        // old one.
        QVERIFY(rig.station->screenObject() != first.data());
    }
    if (unplug) {
        // The device goes away before the chain continues, so its next exchange fails. The release
        // has to come before closeDevice: the close waits for the chain, and both would otherwise
        // stand until the pause times out.
        rig.sim->unplug();
        // The close waits for the chain, which goes on once let go.
        pauseClock.resume.release();
        rig.station->closeDevice();
        // Checked at once, without a retry: when closeDevice returns, the station no longer has a
        // screen.
        QVERIFY(!rig.station->isBaseScreenNull());
    } else {
        pauseClock.resume.release();
    }
    QVERIFY(worker->wait(TestWait::Ms));
    // True only if the chain was let go by the test. False means that the pause ran out, and the
    // steps above may then not have met a running chain.
    QVERIFY(pauseClock.resumed);
    // A chain that the device's loss cut off fails; one that ran on a replaced
    // screen ends as usual.
    QCOMPARE(names.value(QStringLiteral("code")).toString(), unplug ? QStringLiteral("0") : QStringLiteral("1"));
    // The screen that no one holds any more goes.
    if (replace || unplug)
        QTRY_VERIFY_WITH_TIMEOUT(!first, TestWait::Ms);
    // After the close a screen operation answers without a screen.
    if (unplug)
        QCOMPARE(rig.station->getImageName().value(QStringLiteral("code")).toString(), QStringLiteral("0"));
    else
        QCOMPARE(rig.station->getImageName().value(QStringLiteral("code")).toString(), QStringLiteral("1"));
}

// The generated moc code is included below because the class with Q_OBJECT is declared in this
// source file.
KBAY_TEST_MAIN(tst_BaseStation)
#include "tst_BaseStation.moc"

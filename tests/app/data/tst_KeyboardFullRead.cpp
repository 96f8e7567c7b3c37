// The full read of the demo keyboard: the device object the factory makes for
// the demo's Y700diy-98, opened on the demo scenario's simulated keyboard,
// read through the real keyboard class and the task executor, yields the data
// map the configuration manager turns into a profile.
#include "DeviceFactory.h"
#include "PipelineRig.h"
#include "ReadDataHandler.h"
#include "SimKeyboard.h"
#include "SimScenario.h"
#include "TaskInitializer.h"
#include "TestMain.h"
#include "TestWait.h"

// Runs a full keyboard read against a simulated device and checks the resulting map one entry per
// data row. init() builds the chain of rig, simulated keyboard, device object and reader again
// before each row, so rows share no state, and cleanup() takes it down in reverse.
// goldenKeyboardMap() reads everything and then picks out the piece its row names, while
// pausesBetweenTasks() looks at the progress, waiting time and queue of the same read.
class tst_KeyboardFullRead : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void goldenKeyboardMap_data();
    void goldenKeyboardMap();
    void pausesBetweenTasks();

private:
    // The members stand in build order: C++ destroys them in reverse, so the reader goes before
    // the keyboard it points to and the rig goes last, even without cleanup().
    std::unique_ptr<PipelineRig> m_rig;
    std::shared_ptr<SimKeyboard> m_sim;
    std::unique_ptr<BaseDevice> m_keyboard;
    std::unique_ptr<ReadDataHandler> m_reader;
};

void tst_KeyboardFullRead::init()
{
    m_rig = std::make_unique<PipelineRig>();
    QString error;
    QVERIFY2(SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), m_rig->backend, &error), qPrintable(error));
    for (const auto& device : m_rig->backend.devices()) {
        // The scenario may hold several devices, so the product id selects one. The cast gives
        // null if that device is not a SimKeyboard, which the check after the loop reports.
        if (device->productId() == 0x4805)
            m_sim = std::dynamic_pointer_cast<SimKeyboard>(device);
    }
    QVERIFY(m_sim);
    // The factory hands back a raw pointer, and the unique_ptr takes ownership of it here.
    m_keyboard.reset(DeviceFactory::getDevice(QStringLiteral("Y700diy-98"), QStringLiteral("wired")));
    QSignalSpy opened(m_keyboard.get(), &BaseDevice::emitOpenDeviceSucceed);
    m_keyboard->openDevice(QString::fromUtf8(m_sim->commandPath()), QString::fromUtf8(m_sim->reportPath()),
                           QString(), QStringLiteral("wired"));
    // wait() counts only signals that arrive while it runs the event loop. A success emitted
    // inside openDevice() itself would not satisfy it, so the opening has to be reported later.
    QVERIFY(opened.wait(TestWait::Ms));
    m_reader = std::make_unique<ReadDataHandler>();
    m_reader->setDevice(m_keyboard.get());
    // Comes last, so that waits from opening the keyboard do not count towards the total that
    // pausesBetweenTasks() checks.
    m_rig->clock.resetWaits();
}

void tst_KeyboardFullRead::cleanup()
{
    // The reader was given a plain pointer to the keyboard, so it must go first. Clearing m_sim
    // also matters: a pointer left from the previous row would let the check in init() pass when
    // the scenario no longer declares the keyboard.
    m_reader.reset();
    m_keyboard.reset();
    m_sim.reset();
    m_rig.reset();
}

void tst_KeyboardFullRead::goldenKeyboardMap_data()
{
    // A key is either an entry of the delivered map or a name with a slash, which
    // goldenKeyboardMap() resolves to part of an entry. Each new slash name needs a branch there.
    QTest::addColumn<QString>("key");
    // Compact JSON of the value inside a one-element array, so that bare numbers and null can be
    // written too: 0 becomes [0].
    QTest::addColumn<QByteArray>("expected");
    // The factory image of the simulated keyboard, as the keyboard tasks store it.
    QTest::newRow("seed deviceType") << "deviceType" << QByteArray("[0]");
    QTest::newRow("seed chipType") << "chipType" << QByteArray("[2]");
    QTest::newRow("firmware") << "CurFWVersion"
                              << QByteArray(R"([{"DataMap":{"Version":"V1.0.12"},"code":"1","msg":"获版本信息成功！"}])");
    QTest::newRow("sleepTime") << "sleepTime"
                               << QByteArray(R"([{"DataMap":{"SleepTime":10},"code":"1","msg":"获取休眠信息成功！"}])");
    // The Telink keyboard has no performance modes and no trigger travel.
    QTest::newRow("no performanceMode") << "performanceMode" << QByteArray("[null]");
    // An absent entry gives [null], and so does a misspelt key, so the names in these rows must
    // match the device's spelling exactly.
    QTest::newRow("no trigger records") << "triggerInfoList" << QByteArray("[null]");
    QTest::newRow("returnRate")
        << "returnRate"
        << QByteArray(R"([{"DataMap":{"WiredReturnRate":3,"Wireless8KSwitch":0,"WirelessReturnRate":3},)"
                      R"("code":"1","msg":"获取汇报率信息成功！"}])");
    QTest::newRow("curLightModel") << "curLightModel"
                                   << QByteArray(R"([{"DataMap":{"ModelID":100},"code":"1","msg":"获取当前灯效模式成功！"}])");
    // The Y700diy models have twelve trend modes: 110 and 111 from the second table.
    QTest::newRow("last trend mode") << "trendLightModelInfo/last"
                                     << QByteArray(R"([{"B":48,"Brightness":5,"ColorType":1,"G":32,"ID":111,"R":17,"Speed":1}])");
    QTest::newRow("trend ids") << "trendLightModelInfo/ids" << QByteArray("[[100,101,102,103,104,105,106,107,108,109,110,111]]");
    // Custom mode 0 (type 1) with its 132 key colours, mode 1 (type 2) as its record.
    QTest::newRow("solid custom mode")
        << "customLight/0"
        << QByteArray(R"([{"Brightness":4,"ID":0,"Name":"Aurora","Type":1,"code":"1","msg":"获取灯效模式详细信息失成功！"}])");
    // The number of colours, then the first and the last, in place of all 132.
    QTest::newRow("solid custom colours") << "customLight/0/colours"
                                          << QByteArray(R"([[132,{"B":64,"G":255,"R":0},{"B":64,"G":124,"R":131}]])");
    QTest::newRow("gradient custom mode")
        << "customLight/1"
        << QByteArray(R"([{"Brightness":3,"EndB":0,"EndG":0,"EndR":255,"ID":1,"Name":"LightModel1","StartB":0,)"
                      R"("StartG":255,"StartR":0,"Type":2}])");
    // Key steps carry Action, KeyCode and Type, the delay step only Delay and Type.
    QTest::newRow("macro")
        << "macro"
        << QByteArray(R"([{"DataList":[{"CycleNumber":1,"ID":0,"IgnoreDelay":false,"InfoList":[{"Action":1,"KeyCode":4,)"
                      R"("Type":0},{"Delay":100,"Type":2},{"Action":0,"KeyCode":4,"Type":0}],"Name":"Copy A","PlayType":1}]}])");
    // The names come from QVariantMap::keys(), so they are in sorted order, not the order in which
    // the layers were read.
    QTest::newRow("key layers") << "key/layers" << QByteArray(R"([["Win Default","Win Fn"]])");
    // The Telink keyboard's own lights beside the key backlight.
    QTest::newRow("backLightSwitch")
        << "backLightSwitch" << QByteArray(R"([{"DataMap":{"State":1},"code":"1","msg":"获取背光灯锁定状态成功！"}])");
    QTest::newRow("otherLightSwitch")
        << "otherLightSwitch"
        << QByteArray(R"([{"DataMap":{"AtmosphereLight":0,"ChargeLight":1,"SideLight":1},"code":"1","msg":"获取其它灯效开关信息成功！"}])");
    QTest::newRow("chargeLightModelInfo")
        << "chargeLightModelInfo"
        << QByteArray(R"([{"DataMap":{"B":128,"Brightness":4,"ColorType":1,"G":0,"R":255,"Speed":1},"code":"1",)"
                      R"("msg":"获取充电灯效模式信息成功！"}])");
    QTest::newRow("atmosphereLightModelInfo")
        << "atmosphereLightModelInfo"
        << QByteArray(R"([{"DataMap":{"B":0,"Brightness":2,"ColorType":0,"G":255,"R":0,"Speed":3},"code":"1",)"
                      R"("msg":"获取氛围灯效模式信息成功！"}])");
    QTest::newRow("CurSideLightModel")
        << "CurSideLightModel" << QByteArray(R"([{"DataMap":{"ModelID":2},"code":"1","msg":"获取侧边灯当前灯效模式成功！"}])");
    QTest::newRow("last side light mode")
        << "sideLightModelInfo/last" << QByteArray(R"([{"B":48,"Brightness":3,"ColorType":1,"G":32,"ID":3,"R":48,"Speed":3}])");
}

void tst_KeyboardFullRead::goldenKeyboardMap()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, expected);
    QSignalSpy delivered(m_reader.get(), &ReadDataHandler::emitReadDeviceData);
    QSignalSpy errors(m_reader.get(), &ReadDataHandler::readDataError);
    // The read finishes before this call returns, which is why the counts are checked straight
    // away without waiting.
    m_reader->readDeviceData(QStringLiteral("upload"));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(delivered.count(), 1);
    const QVariantMap map = delivered.at(0).at(0).toMap();
    // Three seed entries and fourteen executed tasks.
    QCOMPARE(map.size(), 17);
    const QVariantList trends = map.value("trendLightModelInfo").toMap().value("DataList").toList();
    const QVariantList lights = map.value("customLight").toMap().value("DataList").toList();
    // Checked before the branches, because at(0) and at(1) on a shorter list would assert instead
    // of failing the row.
    QCOMPARE(lights.size(), 2);
    QVariant value;
    if (key == QLatin1String("trendLightModelInfo/last")) {
        value = trends.last();
    } else if (key == QLatin1String("trendLightModelInfo/ids")) {
        QVariantList ids;
        for (const QVariant& trend : trends)
            ids.append(trend.toMap().value("ID"));
        value = ids;
    } else if (key == QLatin1String("customLight/0")) {
        QVariantMap solid = lights.at(0).toMap();
        // Works on a copy: without the colour list the row shows only the mode's own fields, and
        // the colours have a row to themselves.
        solid.remove("DataList");
        value = solid;
    } else if (key == QLatin1String("customLight/0/colours")) {
        const QVariantList colours = lights.at(0).toMap().value("DataList").toList();
        // Gives [132, first, last], which the wrapping array turns into [[132,{...},{...}]].
        value = QVariantList{colours.size(), colours.first(), colours.last()};
    } else if (key == QLatin1String("customLight/1")) {
        value = lights.at(1);
    } else if (key == QLatin1String("key/layers")) {
        value = QVariant(map.value("key").toMap().keys());
    } else if (key == QLatin1String("sideLightModelInfo/last")) {
        value = map.value("sideLightModelInfo").toMap().value("DataList").toList().last();
    } else {
        // value() returns an invalid QVariant for a missing key, which is written as null.
        value = map.value(key);
    }
    QCOMPARE(compact(value), expected);
}

// Fault caught: the tasks run without the full read's pause, or a task that
// the keyboard does not offer run and counted.
void tst_KeyboardFullRead::pausesBetweenTasks()
{
    QSignalSpy progress(m_reader.get(), &ReadDataHandler::readProgressChanged);
    m_reader->readDeviceData(QStringLiteral("upload"));
    // One progress signal for each executed task. The three seed entries of the map involve no
    // task and do not count.
    QCOMPARE(progress.count(), 14);
    QCOMPARE(progress.last().at(0).toInt(), 100);
    // 14 tasks at 50000 µs each make 700000 µs. This is a lower bound, so further waits on the
    // rig's clock do not fail it.
    QVERIFY2(m_rig->clock.waitedUs() >= 14 * 50000, qPrintable(QString::number(m_rig->clock.waitedUs())));
    // The initializer is a single shared instance, so a task left in its queue would outlive this
    // test's reader and keyboard.
    QCOMPARE(TaskInitializer::getInstance()->queuedTasks(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_KeyboardFullRead)
#include "tst_KeyboardFullRead.moc"

// The full read of a device's state: a simulated mouse read through the real
// mouse class yields the data map the configuration manager turns into a
// profile, with progress per task and the pauses between tasks; the first
// failure, or the mouse going away, ends the read without a map.
#include "PipelineRig.h"
#include "ReadDataHandler.h"
#include "TaskInitializer.h"
#include "TestMain.h"

class tst_FullRead : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<PipelineRig>();
        m_mouse = std::make_unique<OpenMouse>(*m_rig);
        QVERIFY(m_mouse->open());
        m_reader = std::make_unique<ReadDataHandler>();
        m_reader->setDevice(m_mouse->mouse.get());
        m_rig->clock.resetWaits();
    }
    void cleanup()
    {
        m_reader.reset();
        m_mouse.reset();
        m_rig.reset();
    }

    void goldenMouseMap_data();
    void goldenMouseMap();
    void progressAndPauses();
    void firstFailureEndsTheRead();
    void unplugDuringTheRead();
    void noDeviceNoSignal();

private:
    std::unique_ptr<PipelineRig> m_rig;
    std::unique_ptr<OpenMouse> m_mouse;
    std::unique_ptr<ReadDataHandler> m_reader;
};

void tst_FullRead::goldenMouseMap_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("expected");
    // The factory settings of the simulated mouse, as the mouse tasks store them.
    QTest::newRow("seed deviceType") << "deviceType" << QByteArray("[1]");
    QTest::newRow("seed deviceName") << "deviceName" << QByteArray(R"(["KX9PRO"])");
    QTest::newRow("seed chipType") << "chipType" << QByteArray("[9]");
    QTest::newRow("firmware") << "CurFWVersion"
                              << QByteArray(R"([{"DataMap":{"Version":"V1.5"},"code":"1","msg":"获版本信息成功！"}])");
    QTest::newRow("dpi") << "dpi"
                         << QByteArray(R"([{"DataMap":{"CurDpiGear":3,"DPIListX":[400,800,1600,3200,6400],)"
                                       R"("DPIListY":[400,800,1600,3200,6400],"Size":5},"code":"1","msg":"获取DPI信息成功！"}])");
    // Seven report rates: the three rates the mouse reports, under the profile's names.
    QTest::newRow("returnRate") << "returnRate"
                                << QByteArray(R"([{"returnRate":3,"wiredReturnRate":3,"wirelessReturnRate":3}])");
    QTest::newRow("parameter")
        << "parameter"
        << QByteArray(R"([{"DataMap":{"BtnLiftDelay":4,"BtnPressDelay":4,"GlassOver":0,"Linear":1,"MotionSync":0,)"
                      R"("Ripple":1,"SensorAngle":0,"SilentHeight":1,"SleepTime":10},"code":"1","msg":"获取参数列表信息成功"}])");
    QTest::newRow("keyScanRate") << "keyScanRate" << QByteArray(R"([{"DataMap":{"KeyScanRate":3}}])");
    QTest::newRow("sendPackageType") << "sendPackageType" << QByteArray(R"([{"DataMap":{"SendPackageType":0}}])");
    QTest::newRow("SwitchState") << "SwitchState"
                                 << QByteArray(R"([{"DataMap":{"SwitchState":1},"code":"1","msg":"获取低电提示开关成功！"}])");
    QTest::newRow("lightModelInfo")
        << "lightModelInfo"
        << QByteArray(R"([{"DataMap":{"B":0,"Brightness":100,"G":0,"ModelID":1,"R":255,"Speed":3},)"
                      R"("code":"1","msg":"获取当前灯光模式成功！"}])");
    QTest::newRow("rateVariantList")
        << "rateVariantList"
        << QByteArray(R"([{"DataList":[0,0,1,3,3,4,5],"code":"1","msg":"获取传感器模式信息成功！"}])");
    // The wireless 8K switch is the whole report-rate answer.
    QTest::newRow("wireless8KSwitch")
        << "wireless8KSwitch"
        << QByteArray(R"([{"DataMap":{"ReturnRate":3,"WiredReturnRate":3,"Wireless8KSwitch":3,"WirelessReturnRate":3},)"
                      R"("code":"1","msg":"获取汇报率信息成功！"}])");
    // The layout of the KX9PRO profile names its buttons, wheel directions and DIY key.
    QTest::newRow("key buttons") << "key/ids" << QByteArray("[[0,2,1,5,6,3,9,10,13]]");
    // A wired mouse has no receiver to ask; a mouse without macros stores none.
    QTest::newRow("no dongle version") << "CurDongleVersion" << QByteArray("[null]");
    QTest::newRow("no macro") << "macro" << QByteArray("[null]");
}

void tst_FullRead::goldenMouseMap()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, expected);
    QSignalSpy delivered(m_reader.get(), &ReadDataHandler::emitReadDeviceData);
    QSignalSpy errors(m_reader.get(), &ReadDataHandler::readDataError);
    m_reader->readDeviceData(QStringLiteral("upload"));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(delivered.count(), 1);
    QCOMPARE(delivered.at(0).at(1).toString(), QStringLiteral("upload"));
    const QVariantMap map = delivered.at(0).at(0).toMap();
    // Three seed entries and thirteen executed tasks, of which the macro task stores nothing.
    QCOMPARE(map.size(), 15);
    if (key == QLatin1String("key/ids")) {
        QVariantList ids;
        for (const QVariant& entry : map.value("key").toMap().value("DataList").toList())
            ids.append(entry.toMap().value("KeyID"));
        QCOMPARE(compact(ids), expected);
        return;
    }
    QCOMPARE(compact(map.value(key)), expected);
}

void tst_FullRead::progressAndPauses()
{
    QSignalSpy progress(m_reader.get(), &ReadDataHandler::readProgressChanged);
    m_reader->readDeviceData(QStringLiteral("upload"));
    QList<int> percents;
    for (const QList<QVariant>& p : progress)
        percents.append(p.at(0).toInt());
    QCOMPARE(percents, (QList<int>{7, 15, 23, 30, 38, 46, 53, 61, 69, 76, 84, 92, 100}));
    QCOMPARE(progress.at(2).at(1).toString(), QStringLiteral("回报率"));
    // Thirteen executed tasks, each followed by the full read's 50 ms pause.
    QVERIFY2(m_rig->clock.waitedUs() >= 13 * 50000, qPrintable(QString::number(m_rig->clock.waitedUs())));
}

void tst_FullRead::firstFailureEndsTheRead()
{
    // The firmware version is the first task: the mouse refuses it.
    m_mouse->sim->setQueryStatus(SimMouse::VersionCommand, 0);
    QSignalSpy delivered(m_reader.get(), &ReadDataHandler::emitReadDeviceData);
    QSignalSpy errors(m_reader.get(), &ReadDataHandler::readDataError);
    QSignalSpy progress(m_reader.get(), &ReadDataHandler::readProgressChanged);
    m_reader->readDeviceData(QStringLiteral("upload"));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(delivered.count(), 0);
    QCOMPARE(progress.count(), 0);
    TaskInitializer* executor = TaskInitializer::getInstance();
    QCOMPARE(executor->queuedTasks(), 0);
    QVERIFY(!executor->isRunning());
    QCOMPARE(executor->taskPauseMs.load(), TaskInitializer::DefaultPauseMs);
}

void tst_FullRead::unplugDuringTheRead()
{
    QSignalSpy delivered(m_reader.get(), &ReadDataHandler::emitReadDeviceData);
    QSignalSpy errors(m_reader.get(), &ReadDataHandler::readDataError);
    QSignalSpy progress(m_reader.get(), &ReadDataHandler::readProgressChanged);
    connect(m_reader.get(), &ReadDataHandler::readProgressChanged, this, [this](int percent) {
        if (percent >= 23)
            m_mouse->sim->unplug();
    });
    m_reader->readDeviceData(QStringLiteral("upload"));
    QCOMPARE(delivered.count(), 0);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(progress.count(), 3);
    QCOMPARE(TaskInitializer::getInstance()->queuedTasks(), 0);
    // The next read starts clean and fails at once on the absent mouse.
    m_reader->readDeviceData(QStringLiteral("again"));
    QCOMPARE(errors.count(), 2);
    QCOMPARE(delivered.count(), 0);
}

void tst_FullRead::noDeviceNoSignal()
{
    m_reader->setDevice(nullptr);
    QSignalSpy delivered(m_reader.get(), &ReadDataHandler::emitReadDeviceData);
    QSignalSpy errors(m_reader.get(), &ReadDataHandler::readDataError);
    m_reader->readDeviceData(QStringLiteral("upload"));
    QCOMPARE(delivered.count() + errors.count(), 0);
    QCOMPARE(m_rig->clock.waitCount(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_FullRead)
#include "tst_FullRead.moc"

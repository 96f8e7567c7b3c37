// Writing a profile to a simulated mouse through the worker: the settings reach
// the mouse's memory, progress carries the write type, every run ends with
// 100 % or an error, and a mouse that goes away or stops being current during
// the write ends it with an error instead of writing on.
#include "PipelineRig.h"
#include "ReadDataHandler.h"
#include "TaskInitializer.h"
#include "TestMain.h"

namespace {
QList<int> percents(const QSignalSpy& spy)
{
    QList<int> result;
    for (const QList<QVariant>& args : spy)
        result.append(args.at(0).toInt());
    return result;
}
} // namespace

class tst_ProfileWrite : public QObject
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

    void writeReachesTheMouse_data();
    void writeReachesTheMouse();
    void everyRunEnds_data();
    void everyRunEnds();
    void deviceGoesAwayDuringTheWrite_data();
    void deviceGoesAwayDuringTheWrite();

private:
    void runWrite(const QVariantMap& data, int writeType)
    {
        m_reader->writeDeviceData(data, writeType);
        while (m_reader->processNext()) {
        }
    }

    std::unique_ptr<PipelineRig> m_rig;
    std::unique_ptr<OpenMouse> m_mouse;
    std::unique_ptr<ReadDataHandler> m_reader;
};

void tst_ProfileWrite::writeReachesTheMouse_data()
{
    QTest::addColumn<int>("writeType");
    QTest::newRow("cloud profile, type 0") << 0;
    QTest::newRow("active profile, type 1") << 1;
}

void tst_ProfileWrite::writeReachesTheMouse()
{
    QFETCH(int, writeType);
    QSignalSpy progress(m_reader.get(), &ReadDataHandler::writeProgressChanged);
    QSignalSpy errors(m_reader.get(), &ReadDataHandler::writeDataError);
    runWrite({{"SleepTime", 3}, {"GlassOver", 1}, {"SilentHeight", 2.9}}, writeType);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(percents(progress), (QList<int>{33, 66, 100}));
    for (const QList<QVariant>& args : progress)
        QCOMPARE(args.at(2).toInt(), writeType);
    QCOMPARE(progress.at(0).at(1).toString(), QStringLiteral("设置玻璃面开关"));
    // Read back through the device: the values are on the mouse.
    const QVariantMap params = m_mouse->mouse->getParameterListInfo().value("DataMap").toMap();
    QCOMPARE(params.value("GlassOver").toInt(), 1);
    QCOMPARE(params.value("SilentHeight").toInt(), 2); // 2.9 is sent truncated
    QCOMPARE(m_mouse->mouse->getSleepTime().value("DataMap").toMap().value("SleepTime").toInt(), 3);
    // Three executed tasks with the mouse write's 50 ms pause.
    QVERIFY(m_rig->clock.waitedUs() >= 3 * 50000);
}

void tst_ProfileWrite::everyRunEnds_data()
{
    QTest::addColumn<QVariantMap>("data");
    QTest::addColumn<bool>("withDevice");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<int>("errors");
    // Nothing the mouse supports is in the profile: the run still reports its end.
    QTest::newRow("nothing to write") << QVariantMap{{"Unknown", 1}} << true << QList<int>{100} << 0;
    QTest::newRow("empty profile") << QVariantMap() << true << QList<int>{100} << 0;
    // The DPI task needs all three entries: a profile without the gear skips it.
    QTest::newRow("DPI without gear skipped")
        << QVariantMap{{"DPIListX", QVariantList{400}}, {"DPIListY", QVariantList{400}}} << true
        << QList<int>{100} << 0;
    QTest::newRow("no device") << QVariantMap{{"SleepTime", 3}} << false << QList<int>() << 1;
}

void tst_ProfileWrite::everyRunEnds()
{
    QFETCH(QVariantMap, data);
    QFETCH(bool, withDevice);
    QFETCH(QList<int>, progress);
    QFETCH(int, errors);
    if (!withDevice)
        m_reader->setDevice(nullptr);
    QSignalSpy progressSpy(m_reader.get(), &ReadDataHandler::writeProgressChanged);
    QSignalSpy errorSpy(m_reader.get(), &ReadDataHandler::writeDataError);
    runWrite(data, 1);
    QCOMPARE(percents(progressSpy), progress);
    QCOMPARE(errorSpy.count(), errors);
}

void tst_ProfileWrite::deviceGoesAwayDuringTheWrite_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse unplugged") << "unplug";
    QTest::newRow("another device selected") << "select";
    QTest::newRow("record released") << "release";
}

void tst_ProfileWrite::deviceGoesAwayDuringTheWrite()
{
    QFETCH(QString, how);
    Mouse other(QStringLiteral("KX9PRO"), QStringLiteral("wired"));
    QSignalSpy progress(m_reader.get(), &ReadDataHandler::writeProgressChanged);
    QSignalSpy errors(m_reader.get(), &ReadDataHandler::writeDataError);
    connect(m_reader.get(), &ReadDataHandler::writeProgressChanged, this, [&](int percent) {
        if (percent != 33)
            return;
        if (how == QLatin1String("unplug"))
            m_mouse->sim->unplug();
        else if (how == QLatin1String("select"))
            m_reader->setDevice(&other);
        else
            m_reader->releaseDevice(m_mouse->mouse.get());
    });
    m_mouse->sim->clearWrittenReports();
    runWrite({{"SleepTime", 3}, {"GlassOver", 1}, {"MotionSync", 1}}, 1);
    QCOMPARE(percents(progress), QList<int>{33});
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Write failed"));
    QCOMPARE(TaskInitializer::getInstance()->queuedTasks(), 0);
    // The write stopped: nothing went to the other device, and after a selection
    // change or a release the first mouse got no further command either.
    QCOMPARE(other.getDeviceInfo().value("DeviceName").toString(), QStringLiteral("KX9PRO"));
    if (how != QLatin1String("unplug")) {
        const int sent = m_mouse->sim->writtenReports().size();
        QVERIFY(sent > 0);
        runWrite({}, 1); // the next write finds no device of its own or the other
        QCOMPARE(m_mouse->sim->writtenReports().size(), sent);
    }
}

KBAY_TEST_GUILESS_MAIN(tst_ProfileWrite)
#include "tst_ProfileWrite.moc"

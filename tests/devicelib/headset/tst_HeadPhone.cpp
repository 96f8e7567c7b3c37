// The generic headset over the simulated headset: the query frames byte for
// byte, the reply tables, the single configuration, the system volume and
// microphone mute on the fake endpoints, and the volume monitor's notification
// from the audio system's thread.

#include "HeadPhone.h"
#include "HeadsetRig.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QThread>

// There is no shared fixture: each test builds its own rig first and the headset after it. Locals
// are destroyed in reverse order, so the headset goes while the simulated device and the fake
// audio system still exist.
class tst_HeadPhone : public QObject
{
    Q_OBJECT

private slots:
    void queryFrames_data();
    void queryFrames();
    void pairingReplies_data();
    void pairingReplies();
    void versionReplies_data();
    void versionReplies();
    void dongleReplies_data();
    void dongleReplies();
    void queriesBeforeOpen();
    void singleConfiguration();
    void everyVolumeRoundTrips();
    void unavailableEndpoints_data();
    void unavailableEndpoints();
    void microphoneMute();
    void monitorNotifiesQueuedOnGuiThread();
    void monitorRegistersOnce();
};

// Fault caught: a wrong check value or layout, which the headset ignores.
void tst_HeadPhone::queryFrames_data()
{
    QTest::addColumn<int>("query");
    QTest::addColumn<QByteArray>("check");
    // The check column holds the last two bytes of the frame. They differ between the rows because
    // the query byte differs.
    QTest::newRow("pairing state") << 0 << bytes({0x1A, 0xC0});
    QTest::newRow("firmware version") << 1 << bytes({0x18, 0xC8});
}

void tst_HeadPhone::queryFrames()
{
    QFETCH(int, query);
    QFETCH(QByteArray, check);
    HeadsetRig rig(QStringLiteral("RQPR3"));
    HeadPhone headset(QStringLiteral("RQPR3"), QStringLiteral("wired"));
    QVERIFY(rig.open(&headset));
    if (query == 0)
        headset.getDgPaiState();
    else
        headset.getFWVersion();
    const QList<QByteArray> written = rig.sim->writtenReports();
    // Exactly one report may go out per query; a repeated or an additional one would show here.
    QCOMPARE(written.size(), 1);
    // The frame is 64 bytes: 0x02, the query byte, 0x01, zeros up to index 61 and the check bytes
    // at 62 and 63. For the pairing state that reads 02 10 01, then 59 zeros, then 1A C0.
    QByteArray expected(64, '\0');
    expected[0] = 0x02;
    expected[1] = char(query == 0 ? 0x10 : 0x16);
    expected[2] = 0x01;
    expected.replace(62, 2, check);
    // Compares the first 64 bytes, so a longer report buffer does not matter here.
    QCOMPARE(written.first().left(64), expected);
    QCOMPARE(rig.sim->framesWithBadCheck(), 0);
}

void tst_HeadPhone::pairingReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::newRow("answered 0") << 1 << 0 << "1" << QStringLiteral("获配对状态信息成功！");
    // 255 is the largest value of the byte and has to come back as 255; passed through a signed
    // char it would turn into -1.
    QTest::newRow("answered 255") << 1 << 255 << "1" << QStringLiteral("获配对状态信息成功！");
    // The device holds state 1 in both failing rows, yet the result must carry no data: a state is
    // reported for status 1 alone, not for 2 or 3.
    QTest::newRow("time-out") << 2 << 1 << "0" << QStringLiteral("获配对状态信息超时！");
    QTest::newRow("error") << 3 << 1 << "0" << QStringLiteral("获配对状态信息失败！");
}

void tst_HeadPhone::pairingReplies()
{
    QFETCH(int, status);
    QFETCH(int, state);
    QFETCH(QString, code);
    QFETCH(QString, msg);
    HeadsetRig rig(QStringLiteral("RQPR3"));
    SimHeadset::State s;
    s.pairStatus = quint8(status);
    s.pairState = quint8(state);
    // The simulated headset answers from this state, so it has to be set before the query is sent.
    rig.sim->setState(s);
    HeadPhone headset(QStringLiteral("RQPR3"), QStringLiteral("wired"));
    QVERIFY(rig.open(&headset));
    const QVariantMap result = headset.getDgPaiState();
    QCOMPARE(result.value("code").toString(), code);
    QCOMPARE(result.value("msg").toString(), msg);
    const QVariantMap data = result.value("DataMap").toMap();
    if (code == QLatin1String("1")) {
        // toInt() would also accept a string holding digits, so the stored type is checked
        // separately.
        QCOMPARE(data.value("HPPaiState").userType(), int(QMetaType::Int));
        QCOMPARE(data.value("HPPaiState").toInt(), state);
    } else {
        QVERIFY(data.isEmpty());
    }
}

// Fault caught: the status byte tested before the answered byte, or a time-out
// taken for an error.
void tst_HeadPhone::versionReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("done");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("version");
    QTest::newRow("answered") << 1 << 1 << "1" << QStringLiteral("获版本信息成功！") << "V1.10";
    // The answered byte decides first: with done at 1 even status 2 is a success. With done at 0
    // the status separates the two failures, 2 for a time-out and 1 for an error.
    QTest::newRow("answered with status 2") << 2 << 1 << "1" << QStringLiteral("获版本信息成功！") << "V1.10";
    QTest::newRow("time-out") << 2 << 0 << "0" << QStringLiteral("获版本信息超时！") << "";
    QTest::newRow("error") << 1 << 0 << "0" << QStringLiteral("获版本信息失败！") << "";
}

void tst_HeadPhone::versionReplies()
{
    QFETCH(int, status);
    QFETCH(int, done);
    QFETCH(QString, code);
    QFETCH(QString, msg);
    QFETCH(QString, version);
    HeadsetRig rig(QStringLiteral("RQPR3"));
    SimHeadset::State s;
    s.versionStatus = quint8(status);
    s.versionDone = quint8(done);
    // The parts are joined as plain decimal numbers, so 1 and 10 give V1.10. A minor part of 10
    // tells this apart from a form that drops the last zero and gives V1.1.
    s.major = 1;
    s.minor = 10;
    rig.sim->setState(s);
    HeadPhone headset(QStringLiteral("RQPR3"), QStringLiteral("wired"));
    QVERIFY(rig.open(&headset));
    const QVariantMap result = headset.getFWVersion();
    QCOMPARE(result.value("code").toString(), code);
    QCOMPARE(result.value("msg").toString(), msg);
    QCOMPARE(result.value("DataMap").toMap().value("Version").toString(), version);
}

void tst_HeadPhone::dongleReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("version");
    // One number carries both parts: the hundreds are the major part and the remainder is the
    // minor part without padding. 105 gives 1 and 5, hence V1.5 and not V1.05; 1234 gives V12.34,
    // and 7 gives V0.7.
    QTest::newRow("105") << 1 << 105 << "1" << "V1.5";
    QTest::newRow("1234") << 1 << 1234 << "1" << "V12.34";
    QTest::newRow("100") << 1 << 100 << "1" << "V1.0";
    QTest::newRow("7") << 1 << 7 << "1" << "V0.7";
    QTest::newRow("time-out") << 2 << 105 << "0" << "";
}

void tst_HeadPhone::dongleReplies()
{
    QFETCH(int, status);
    QFETCH(int, number);
    QFETCH(QString, code);
    QFETCH(QString, version);
    HeadsetRig rig(QStringLiteral("RQPR3"));
    SimHeadset::State s;
    s.dongleStatus = quint8(status);
    s.dongleVersion = number;
    rig.sim->setState(s);
    HeadPhone headset(QStringLiteral("RQPR3"), QStringLiteral("wired"));
    QVERIFY(rig.open(&headset));
    const QVariantMap result = headset.getDgFWVersion();
    QCOMPARE(result.value("code").toString(), code);
    // On a time-out the map has no usable version, and toString() on a missing entry yields the
    // empty string that the row expects.
    QCOMPARE(result.value("DataMap").toMap().value("Version").toString(), version);
    if (status == 2)
        QCOMPARE(result.value("msg").toString(), QStringLiteral("获取dongle版本信息超时！"));
}

// Fault caught: a query touching the command protocol before the device is open.
void tst_HeadPhone::queriesBeforeOpen()
{
    // The rig is built but never opened for the headset. All three queries must then answer with
    // the failure code "0" and not wait or crash.
    HeadsetRig rig(QStringLiteral("RQPR3"));
    HeadPhone headset(QStringLiteral("RQPR3"), QStringLiteral("wired"));
    QCOMPARE(headset.getDgPaiState().value("code").toString(), QStringLiteral("0"));
    QCOMPARE(headset.getFWVersion().value("code").toString(), QStringLiteral("0"));
    QCOMPARE(headset.getDgFWVersion().value("code").toString(), QStringLiteral("0"));
}

void tst_HeadPhone::singleConfiguration()
{
    HeadsetRig rig(QStringLiteral("RQPR3"));
    HeadPhone headset(QStringLiteral("RQPR3"), QStringLiteral("wired"));
    const QVariant id = headset.getCurConfig().value("DataMap").toMap().value("ConfigID");
    QCOMPARE(id.userType(), int(QMetaType::Int));
    QCOMPARE(id.toInt(), 0);
    // The index plays no part in the name: a valid one, one past the end and a negative one give
    // the same answer.
    for (int index : {0, 5, -1})
        QCOMPARE(headset.getConfigName(index), QStringLiteral("Factory Config"));
    const QVariantList list = headset.getConfigInfo().value("DataList").toList();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().toMap().value("Name").toString(), QStringLiteral("Factory Config"));
    // With a single fixed configuration, both switching to another and adding one are refused.
    QVERIFY(!headset.setCurConfig(1));
    QVERIFY(!headset.addConfigInfo(QVariantMap()));
    QVERIFY(!headset.getLightModelInfo().contains("code"));
}

// Fault caught: a rounding that loses a level on the way to the scalar and back.
void tst_HeadPhone::everyVolumeRoundTrips()
{
    HeadsetRig rig(QStringLiteral("RQPR3"));
    HeadPhone headset(QStringLiteral("RQPR3"), QStringLiteral("wired"));
    // Every level has to survive, because few of them are exact as a float. 0.29f, for example,
    // lies just below 0.29, so multiplying it by 100 in double and cutting off the fraction would
    // give 28.
    for (int volume = 0; volume <= 100; ++volume) {
        headset.setMainVolumnValue(volume);
        QCOMPARE(headset.getMainVolumnValue(), volume);
    }
    // The second argument selects the direction: 1 reaches the recording endpoint, as the stored
    // capture level shows, and 0 the playback endpoint.
    QVERIFY(HeadPhone::setSystemVolume(40, 1, 0));
    QCOMPARE(HeadPhone::getSystemVolume(1, 0), 40);
    QCOMPARE(rig.audio.storedLevel(AudioEndpoints::Flow::Capture), 0.4f);
    // The audio system refuses a scalar outside 0.0 to 1.0.
    QVERIFY(!HeadPhone::setSystemVolume(101, 0, 0));
    // The refused 101 must leave the level at 100, where the loop ended.
    QCOMPARE(headset.getMainVolumnValue(), 100);
}

// Fault caught: an error escaping to the GUI, or a missing endpoint read as 0.
void tst_HeadPhone::unavailableEndpoints_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("no endpoint") << int(AudioEndpoints::Status::NoEndpoint);
    QTest::newRow("failed step") << int(AudioEndpoints::Status::Failed);
}

void tst_HeadPhone::unavailableEndpoints()
{
    QFETCH(int, state);
    HeadsetRig rig(QStringLiteral("RQPR3"));
    HeadPhone headset(QStringLiteral("RQPR3"), QStringLiteral("wired"));
    // The stored level is 30 percent, which differs from the fallback of 50. So the test can tell
    // a fallback from a read that still reached the endpoint, and can see whether the write of 80
    // got through.
    rig.audio.setMasterLevel(AudioEndpoints::Flow::Render, 0.3f);
    rig.audio.setState(AudioEndpoints::Flow::Render, AudioEndpoints::Status(state));
    rig.audio.setState(AudioEndpoints::Flow::Capture, AudioEndpoints::Status(state));
    QCOMPARE(headset.getMainVolumnValue(), 50);
    headset.setMainVolumnValue(80);
    QCOMPARE(rig.audio.storedLevel(AudioEndpoints::Flow::Render), 0.3f);
    // Without a usable endpoint the microphone is reported as on.
    QCOMPARE(headset.getMicOnOffValue(), 1);
    // Loading the settings normally starts the volume monitor. Here there is nothing to listen to,
    // so it must not claim to be running.
    headset.loadHpSettingInfo();
    QVERIFY(!headset.volumeMonitorRunning());
    QCOMPARE(HeadPhone::getSystemVolume(0, 1), 50);
}

void tst_HeadPhone::microphoneMute()
{
    HeadsetRig rig(QStringLiteral("RQPR3"));
    HeadPhone headset(QStringLiteral("RQPR3"), QStringLiteral("wired"));
    struct Case
    {
        int on;
        bool muted;
    };
    // Only 1 opens the microphone; 0 and 2 both mute it. The 1 before the 2 clears the mute, so
    // the third step cannot pass on a state left by the first.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, true}, Case{1, false}}) {
        headset.setMicOnOffValue(c.on);
        QCOMPARE(rig.audio.storedMute(AudioEndpoints::Flow::Capture), c.muted);
        QCOMPARE(headset.getMicOnOffValue(), c.muted ? 0 : 1);
    }
}

// Fault caught: the signal emitted into the GUI thread directly from the audio
// system's thread, or a level that is not clamped.
void tst_HeadPhone::monitorNotifiesQueuedOnGuiThread()
{
    HeadsetRig rig(QStringLiteral("RQPR3"));
    HeadPhone headset(QStringLiteral("RQPR3"), QStringLiteral("wired"));
    QList<int> levels;
    QList<QThread*> threads;
    // As the connection's context object, the receiver decides the thread in which the lambda
    // runs. It is declared after both lists and so is destroyed before them, which ends the
    // connection while the lists it writes to still exist.
    QObject receiver;
    // The GUI's audio page connects by the signature string: the name is fixed.
    QVERIFY(headset.metaObject()->indexOfSignal("systemVolumeChanged(int)") >= 0);
    connect(&headset, &HeadPhone::systemVolumeChanged, &receiver, [&](int level) {
        levels.append(level);
        threads.append(QThread::currentThread());
    });
    headset.loadHpSettingInfo();
    QVERIFY(headset.volumeMonitorRunning());
    // The scalar becomes a whole percentage: 0.285 is reported as 28, and the two ends of the
    // range as exactly 100 and 0.
    rig.audio.changeFromOutside(AudioEndpoints::Flow::Render, 0.285f);
    rig.audio.changeFromOutside(AudioEndpoints::Flow::Render, 1.0f);
    rig.audio.changeFromOutside(AudioEndpoints::Flow::Render, 0.0f);
    QVERIFY(levels.isEmpty()); // queued: nothing before the GUI thread's events run
    // Comparing the whole list also fixes the order, so no change may be merged with another or
    // overtake it.
    QTRY_COMPARE_WITH_TIMEOUT(levels, (QList<int>{28, 100, 0}), TestWait::Ms);
    for (QThread* thread : threads)
        QCOMPARE(thread, QThread::currentThread());
    // After the stop, a further change must add nothing to the three levels already received.
    headset.stopVolumeMonitor();
    rig.audio.changeFromOutside(AudioEndpoints::Flow::Render, 0.5f);
    // The fake calls its listeners on a thread it joins before it returns: a
    // signal they emitted is queued here by now.
    QCoreApplication::processEvents();
    QCOMPARE(levels.size(), 3);
}

void tst_HeadPhone::monitorRegistersOnce()
{
    HeadsetRig rig(QStringLiteral("RQPR3"));
    {
        HeadPhone headset(QStringLiteral("RQPR3"), QStringLiteral("wired"));
        // Stopping before any start has to be harmless.
        headset.stopVolumeMonitor();
        headset.startVolumeMonitor();
        // Starting by name works when the method is known to the meta-object system. The headset
        // lives in this thread, so the call runs at once, and the second start must not add a
        // second listener.
        QVERIFY(QMetaObject::invokeMethod(&headset, "startVolumeMonitor"));
        QCOMPARE(rig.audio.listenerCount(), 1);
    }
    // The destructor stops the monitor.
    QCOMPARE(rig.audio.listenerCount(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_HeadPhone)
#include "tst_HeadPhone.moc"

// Key calibration and demo mode on the simulated keyboard: each command's
// payload (mode byte, key-set bitmap, ATI block), the sampling's waits on the
// fake clock, the calibration reports while sampling, and the flags that make
// closing the device leave both modes.

#include "KeyboardFeatureRig.h"
#include "TestMain.h"
#include "TestWait.h"

class CalibrationKeyBoard : public TestKeyBoard
{
public:
    using TestKeyBoard::TestKeyBoard;
    bool calibrating() const { return m_inCalibration; }
    bool demo() const { return m_inDemoMode; }
};

using CalibrationRig = FeatureRig<CalibrationKeyBoard>;
using CalibrationCall = KeyBoardWrite;

class tst_KeyBoardCalibration : public QObject
{
    Q_OBJECT
private slots:
    void commandPayload_data();
    void commandPayload();
    void samplingWaits_data();
    void samplingWaits();
    void samplingPushesCalibrationReports();
    void flagsFollowTheKeyboardAndCloseLeavesBothModes();
};

void tst_KeyBoardCalibration::commandPayload_data()
{
    QTest::addColumn<CalibrationCall>("call");
    QTest::addColumn<QByteArray>("sent"); // header byte, then the payload
    const QByteArray all(18, char(0xFF));
    QTest::newRow("enter 0, true, false") << CalibrationCall([](KeyBoard& k) { return k.inCalibration(0, true, false); })
                                          << bytes({0xB0, 0x02});
    QTest::newRow("enter 1, false, true") << CalibrationCall([](KeyBoard& k) { return k.inCalibration(1, false, true); })
                                          << bytes({0xB0, 0x05});
    QTest::newRow("enter 2, true, true") << CalibrationCall([](KeyBoard& k) { return k.inCalibration(2, true, true); })
                                         << bytes({0xB0, 0x03});
    QTest::newRow("leave") << CalibrationCall([](KeyBoard& k) { return k.exitCalibration(); }) << bytes({0xB1});
    QTest::newRow("sample all keys") << CalibrationCall([](KeyBoard& k) { return k.inMaxDeltaCalib(); })
                                     << bytes({0xB3}) + all;
    QTest::newRow("save max deltas")
        << CalibrationCall([](KeyBoard& k) { return k.saveMaxDeltaCalib({0, 21, 22, 131}); })
        << bytes({0xB5, 0x01, 0x00, 0x20, 0x01}) + QByteArray(13, '\0') + bytes({0x20});
    QTest::newRow("save ATI of no key") << CalibrationCall([](KeyBoard& k) { return k.saveAtiCalib({}); })
                                        << bytes({0xB4}) + QByteArray(18, '\0');
    QTest::newRow("save ATI of keys outside the keyboard")
        << CalibrationCall([](KeyBoard& k) { return k.saveAtiCalib({-1, 132, 143}); })
        << bytes({0xB4}) + QByteArray(18, '\0');
    QTest::newRow("tune with parameters")
        << CalibrationCall([](KeyBoard& k) { return k.inAtiCalib({{"U1", 3}, {"U8", 300}}); })
        << bytes({0xB2}) + all + bytes({0x03, 0, 0, 0, 0, 0, 0, 0x2C});
    QTest::newRow("demo on") << CalibrationCall([](KeyBoard& k) { return k.inDemoMode(); }) << bytes({0xB6});
    QTest::newRow("demo off") << CalibrationCall([](KeyBoard& k) { return k.exitDemoMode(); }) << bytes({0xB7});
}

// Fault caught: a mode bit from the wrong argument, a key at the wrong bit of
// the bitmap (the two spare bits of each row), an ATI parameter misplaced.
void tst_KeyBoardCalibration::commandPayload()
{
    QFETCH(CalibrationCall, call);
    QFETCH(QByteArray, sent);
    CalibrationRig rig;
    QVERIFY(rig.open(false));
    QVERIFY(rig.keyboard->inCalibration(0, true, false));
    rig.clear();
    QVERIFY(call(*rig.keyboard));
    const QList<QByteArray> commands = rig.commands();
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands.first().left(sent.size()), sent);
    QCOMPARE(commands.first().mid(sent.size()), QByteArray(commands.first().size() - sent.size(), '\0'));
    if (sent.startsWith(char(0xB5)))
        QCOMPARE(rig.sim->calibration().maxDeltaKeys, sent.mid(1));
}

void tst_KeyBoardCalibration::samplingWaits_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<qint64>("waitMs");
    QTest::newRow("wired") << "wired" << qint64(500);
    QTest::newRow("wireless") << "wireless" << qint64(100);
}

// Fault caught: the sampling answered before the keyboard has sampled, or the
// wireless pause used on a wired keyboard.
void tst_KeyBoardCalibration::samplingWaits()
{
    QFETCH(QString, connectType);
    QFETCH(qint64, waitMs);
    CalibrationRig rig(QStringLiteral("Y700diy-98"), connectType);
    QVERIFY(rig.open(false));
    QVERIFY(rig.keyboard->inCalibration(0, true, false));
    rig.clock.resetWaits();
    QVERIFY(rig.keyboard->inMaxDeltaCalib());
    const qint64 waited = rig.clock.waitedUs();
    QVERIFY2(waited >= 2 * waitMs * 1000 && waited < 2 * waitMs * 1000 + 50000,
             qPrintable(QString::number(waited)));
}

// Fault caught: the keyboard's calibration reports not reaching the signal, or
// a key index decoded from the wrong bits.
void tst_KeyBoardCalibration::samplingPushesCalibrationReports()
{
    CalibrationRig rig;
    QVERIFY(rig.open(false));
    QSignalSpy samples(rig.keyboard.get(), &BaseDevice::emitCalibrationData);
    QVERIFY(!rig.keyboard->inMaxDeltaCalib()); // not calibrating: the keyboard refuses
    QVERIFY(rig.keyboard->inCalibration(0, true, false));
    QVERIFY(rig.keyboard->inMaxDeltaCalib());
    const QList<int> keys = SimKeyboard::calibrationReportKeys();
    QTRY_COMPARE_WITH_TIMEOUT(samples.size(), keys.size(), TestWait::Ms);
    for (int i = 0; i < keys.size(); ++i) {
        const QVariantMap sample = samples.at(i).at(0).toList().first().toMap();
        QCOMPARE(sample.value("KeyID").toInt(), keys.at(i));
        QCOMPARE(sample.value("SampleMaxDelta").toInt(), 300 + keys.at(i));
        QCOMPARE(sample.value("MaxDeltaStatus").toInt(), 2);
    }
}

// Fault caught: a mode recorded although the keyboard refused it, a failed
// exit that forgets the mode, a close that leaves the keyboard calibrating.
void tst_KeyBoardCalibration::flagsFollowTheKeyboardAndCloseLeavesBothModes()
{
    CalibrationRig rig;
    QVERIFY(rig.open(false));
    rig.sim->refuseCommand(SimKeyboard::EnterDemo);
    QVERIFY(!rig.keyboard->inDemoMode());
    QVERIFY(!rig.keyboard->demo());
    rig.sim->refuseCommand(SimKeyboard::LeaveCalibration);
    QVERIFY(rig.keyboard->inCalibration(0, true, false));
    QVERIFY(rig.keyboard->calibrating());
    QVERIFY(!rig.keyboard->exitCalibration());
    QVERIFY(rig.keyboard->calibrating());
    QVERIFY(rig.sim->calibration().calibrating);

    // A keyboard that accepts again: closing the device leaves both modes.
    CalibrationRig second;
    QVERIFY(second.open(false));
    QVERIFY(second.keyboard->inCalibration(1, false, false));
    QVERIFY(second.keyboard->inDemoMode());
    QVERIFY(second.keyboard->demo());
    QCOMPARE(second.sim->calibration().mode, quint8(0x04));
    second.clear();
    second.keyboard->closeDevice();
    const QList<QByteArray> commands = second.commands();
    QCOMPARE(commands.size(), 2);
    QCOMPARE(quint8(commands.at(0).at(0)), SimKeyboard::LeaveDemo);
    QCOMPARE(quint8(commands.at(1).at(0)), SimKeyboard::LeaveCalibration);
    QVERIFY(!second.sim->calibration().calibrating);
    QVERIFY(!second.sim->calibration().demo);
}

KBAY_TEST_GUILESS_MAIN(tst_KeyBoardCalibration)
#include "tst_KeyBoardCalibration.moc"

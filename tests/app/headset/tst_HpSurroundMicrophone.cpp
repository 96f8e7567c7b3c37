// The surround and microphone pages' managers on the kit-driven "TZ6": the
// sub-module a load selects from the headset's switches, the switch of each
// sub-module, the common panner level written to all eight channels before it
// is stored, the microphone switch inverted into the headset's mute flag and
// the refused input levels.

#include "HeadsetPagesRig.h"
#include "HpMicrophoneManager.h"
#include "HpSurroundManager.h"
#include "TestMain.h"

// Qt Test runs init() and cleanup() around each test function and each data row, so no row sees
// what another left on the headset. The tests drive a manager, then compare device->calls, the
// recorded calls as text, with the full expected list, so an extra, missing or reordered call
// fails.
class tst_HpSurroundMicrophone : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadSelectsSubmodule_data();
    void loadSelectsSubmodule();
    void switchOfEachSubmodule_data();
    void switchOfEachSubmodule();
    void commonPannerLevel();
    void speakerOutsideTheEight();
    void microphoneSwitchAndLevels_data();
    void microphoneSwitchAndLevels();
    void microphoneLoad();

private:
    // The managers are locals of the test functions, so they are gone before cleanup() frees the
    // rig they point into.
    std::unique_ptr<HeadsetPagesRig> rig;
};

void tst_HpSurroundMicrophone::init()
{
    rig = std::make_unique<HeadsetPagesRig>();
}

void tst_HpSurroundMicrophone::cleanup()
{
    rig.reset();
}

// Fault caught: a load showing another sub-module than the one the headset runs.
void tst_HpSurroundMicrophone::loadSelectsSubmodule_data()
{
    QTest::addColumn<QString>("switchOn");
    QTest::addColumn<int>("submodule");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("distance");
    QTest::newRow("surround panner on") << "surround" << 0 << true << 1;
    // With all three switches off the index is 0 as well, so only the "on" column tells this row
    // from the one above.
    QTest::newRow("all off: the panner, off") << "none" << 0 << false << 1;
    // Room type 3 is set on the headset for each row, but only this one expects it back; the
    // others expect 1, so the distance follows the room type only while spatial audio is on.
    QTest::newRow("spatial audio, far") << "room" << 1 << true << 3;
    QTest::newRow("virtual 7.1") << "virtual" << 2 << true << 1;
}

void tst_HpSurroundMicrophone::loadSelectsSubmodule()
{
    QFETCH(QString, switchOn);
    QFETCH(int, submodule);
    QFETCH(bool, on);
    QFETCH(int, distance);
    RecordingHeadset* device = rig->device.get();
    device->setSurroundOnOffValue(0);
    device->setRoomOnOffValue(0);
    device->setVirtualOnOffValue(0);
    device->setRoomTypeValue(3);
    // Each channel gets its own level, -6 for channel 0 up to 1 for channel 7, so two channels
    // read in swapped order would show.
    for (int channel = 0; channel < 8; ++channel)
        device->setSurroundValue(channel - 6, channel);
    if (switchOn == QLatin1String("surround"))
        device->setSurroundOnOffValue(1);
    else if (switchOn == QLatin1String("room"))
        device->setRoomOnOffValue(1);
    else if (switchOn == QLatin1String("virtual"))
        device->setVirtualOnOffValue(1);
    // Drops the setup's own calls, so that the empty list expected at the end proves that
    // loadInfo() writes nothing to the headset.
    device->calls.clear();

    HpSurroundManager surround(&rig->view, device, QStringLiteral("TZ6"));
    surround.loadInfo();
    QCOMPARE(surround.currentSubmoduleIndex(), submodule);
    QCOMPARE(surround.surroundSoundOn(), on);
    QCOMPARE(surround.spatialAudioOption(), distance);
    if (submodule == 0)
        QCOMPARE((QList<int>{surround.l(), surround.r(), surround.c(), surround.w(), surround.ls(), surround.rs(),
                             surround.lb(), surround.rb()}),
                 (QList<int>{-6, -5, -4, -3, -2, -1, 0, 1}));
    QCOMPARE(device->calls, QStringList());
}

// Fault caught: the spatial audio switch turning the panner on.
void tst_HpSurroundMicrophone::switchOfEachSubmodule_data()
{
    QTest::addColumn<int>("submodule");
    QTest::addColumn<QString>("call");
    QTest::newRow("panner") << 0 << "setSurroundOnOffValue(1)";
    QTest::newRow("spatial audio") << 1 << "setRoomOnOffValue(1)";
    QTest::newRow("virtual 7.1") << 2 << "setVirtualOnOffValue(1)";
}

void tst_HpSurroundMicrophone::switchOfEachSubmodule()
{
    QFETCH(int, submodule);
    QFETCH(QString, call);
    HpSurroundManager surround(&rig->view, rig->device.get(), QStringLiteral("TZ6"));
    // Selected before the calls are cleared, so whatever selecting may send is not counted as part
    // of the switch.
    surround.setCurrentSubmoduleIndex(submodule);
    rig->device->calls.clear();
    // One setter serves all three sub-modules: with index 1 it must arrive as
    // setRoomOnOffValue(1), not as the headset call of the same name.
    surround.setSurroundOnOffValue(1);
    QCOMPARE(rig->device->calls, QStringList{call});
    QVERIFY(surround.surroundSoundOn());
    // The headset keeps one of the three on.
    QCOMPARE((QList<int>{rig->device->getSurroundOnOffValue(), rig->device->getRoomOnOffValue(),
                         rig->device->getVirtualOnOffValue()})
                 .count(1),
             1);
}

// Fault caught: a member or the setting changed before the headset took all
// eight channels.
void tst_HpSurroundMicrophone::commonPannerLevel()
{
    HpSurroundManager surround(&rig->view, rig->device.get(), QStringLiteral("TZ6"));
    int callsWhenStored = -1;
    // The lambda runs inside the write, at the moment the member changes, and notes how many calls
    // the headset has had. Storing after the first channel would give 1 instead of 8, and a signal
    // that never fires leaves -1.
    connect(&surround, &HpSurroundManager::lChanged, this,
            [&] { callsWhenStored = rig->device->calls.size(); });
    surround.writeSyncSurroundPanner(-5);
    QStringList expected;
    for (int channel = 0; channel < 8; ++channel)
        expected << QStringLiteral("setSurroundValue(-5,%1)").arg(channel);
    QCOMPARE(rig->device->calls, expected);
    QCOMPARE(callsWhenStored, 8);
    QCOMPARE(surround.rb(), -5);
    QCOMPARE(surround.syncSurroundPanner(), -5);
    QCOMPARE(rig->settings.getValue(QStringLiteral("SurroundPanner"), false).toInt(), -5);
    for (int channel = 0; channel < 8; ++channel)
        QCOMPARE(rig->device->getSurroundValue(channel), -5);

    // The setting comes back on the next load of the panner.
    HpSurroundManager again(&rig->view, rig->device.get(), QStringLiteral("TZ6"));
    // This manager was never given a level itself, so without the load reading the setting it
    // could not report -5.
    again.loadInfo();
    QCOMPARE(again.syncSurroundPanner(), -5);
}

void tst_HpSurroundMicrophone::speakerOutsideTheEight()
{
    HpSurroundManager surround(&rig->view, rig->device.get(), QStringLiteral("TZ6"));
    QSignalSpy any(&surround, &HpSurroundManager::rbChanged);
    // Channels run from 0 to 7, so 8 is the first one past the end: the call still goes to the
    // headset, but rb, the last channel's member, must not change.
    surround.setSurroundValue(-5, 8);
    QCOMPARE(rig->device->calls, QStringList{"setSurroundValue(-5,8)"});
    QCOMPARE(any.count(), 0);
    surround.setOvraSurroundMode(0);
    QCOMPARE(rig->device->calls.size(), 1);
}

// Fault caught: the page's "on" sent as the headset's mute flag unchanged, or an
// input level outside 0...100 reaching the capture endpoint.
void tst_HpSurroundMicrophone::microphoneSwitchAndLevels_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("stored");
    QTest::newRow("microphone on") << "mic" << 1 << QStringList{"setMicOnOffValue(0)"} << 1;
    QTest::newRow("microphone off") << "mic" << 0 << QStringList{"setMicOnOffValue(1)"} << 0;
    // Only 1 counts as on: 2 is sent as mute flag 1, just like 0, yet micState() keeps the 2 as
    // given.
    QTest::newRow("microphone 2") << "mic" << 2 << QStringList{"setMicOnOffValue(1)"} << 2;
    QTest::newRow("input 0") << "input" << 0 << QStringList{"setMicInputValue(0)"} << 0;
    QTest::newRow("input 100") << "input" << 100 << QStringList{"setMicInputValue(100)"} << 100;
    // No call is expected, and 10 is the level a new manager reports while it has accepted none.
    QTest::newRow("input 101 refused") << "input" << 101 << QStringList() << 10;
    QTest::newRow("input -1 refused") << "input" << -1 << QStringList() << 10;
}

void tst_HpSurroundMicrophone::microphoneSwitchAndLevels()
{
    QFETCH(QString, setter);
    QFETCH(int, value);
    QFETCH(QStringList, calls);
    QFETCH(int, stored);
    HpMicrophoneManager microphone(rig->device.get());
    // Read before the setter runs, so that a refused level can be shown to leave the endpoint as
    // it was.
    const float capture = rig->headset.audio.storedLevel(AudioEndpoints::Flow::Capture);
    if (setter == QLatin1String("mic")) {
        microphone.setMicOnOffValue(value);
        QCOMPARE(microphone.micState(), stored);
    } else {
        microphone.setMicInputValue(value);
        QCOMPARE(microphone.micInputVal(), stored);
        // An empty call list marks a refused row. For an accepted one the stored level is a
        // fraction, so 100 is expected as 1.0, and rounding absorbs the float error.
        if (calls.isEmpty())
            QCOMPARE(rig->headset.audio.storedLevel(AudioEndpoints::Flow::Capture), capture);
        else
            QCOMPARE(qRound(rig->headset.audio.storedLevel(AudioEndpoints::Flow::Capture) * 100), value);
    }
    QCOMPARE(rig->device->calls, calls);
}

// Fault caught: a mute flag other than 1 read as microphone off.
void tst_HpSurroundMicrophone::microphoneLoad()
{
    RecordingHeadset* device = rig->device.get();
    // Only flag 1 means muted, so 2 has to load as micState() 1.
    device->setMicOnOffValue(2);
    device->setENCStateValue(1);
    device->setENCIntensityValue(40);
    device->setMagicOnOffValue(1);
    device->setMagicType(3);
    device->setMicInputValue(55);
    device->calls.clear();
    HpMicrophoneManager microphone(device);
    microphone.loadInfo();
    QCOMPARE(microphone.micState(), 1);
    QCOMPARE(microphone.ENCState(), 1);
    QCOMPARE(microphone.magicState(), 1);
    QCOMPARE(microphone.magicType(), 3);
    QCOMPARE(microphone.micInputVal(), 55);
    QCOMPARE(device->calls, QStringList());
    // Comes after the check that the load made no calls, because this one is recorded too. Loading
    // again into the same manager must replace the 1 it holds with 0.
    device->setMicOnOffValue(1);
    microphone.loadInfo();
    QCOMPARE(microphone.micState(), 0);
}

KBAY_TEST_MAIN(tst_HpSurroundMicrophone)
#include "tst_HpSurroundMicrophone.moc"

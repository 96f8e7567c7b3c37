// The "TZ6" in the running program over the simulated headset and the fakes of
// the sound kit's system layers: what the user changes on the audio, microphone
// and surround pages, and a page shown again, is written to (read from) the kit
// off the window's thread, and the page shows it once the kit has taken it.
#include "DeviceRequestQueue.h"
#include "HeadsetRunningRig.h"
#include "HpAudioManager.h"
#include "HpMicrophoneManager.h"
#include "HpSurroundManager.h"
#include "InteractiveManager.h"
#include "TestMain.h"
#include "WorkerQuiet.h"

class tst_HeadsetWritesProgram : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_rig = std::make_unique<HeadsetRunningRig>(); }
    void cleanup() { m_rig.reset(); }

    void changesWrittenOffTheWindowThread_data();
    void changesWrittenOffTheWindowThread();
    void pageShownAgainReadOffTheWindowThread();
    void quickChangesWrittenInTheirOrder();

private:
    HpAudioManager* audio() const { return m_rig->page<HpAudioManager>("hp_audio_manager"); }
    HpMicrophoneManager* microphone() const { return m_rig->page<HpMicrophoneManager>("hp_microphone_manager"); }
    HpSurroundManager* surround() const { return m_rig->page<HpSurroundManager>("hp_surround_manager"); }
    // The headset entered and the audio page shown with what the kit keeps
    // (the system volume at 50).
    bool openAudioPage()
    {
        return m_rig->enterDemoHeadset() && m_rig->show(InteractiveManager::HpAudio, QStringLiteral("HpAudioPage"))
            && QTest::qWaitFor([this] { return audio()->mainVolVal() == 50; }, HeadsetRunningRig::WaitMs);
    }

    std::unique_ptr<HeadsetRunningRig> m_rig;
};

void tst_HeadsetWritesProgram::changesWrittenOffTheWindowThread_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QString>("action");
    QTest::newRow("volume 80") << int(InteractiveManager::HpAudio) << "HpAudioPage" << "volume";
    QTest::newRow("EQ on, band 3 +6") << int(InteractiveManager::HpAudio) << "HpAudioPage" << "eq";
    QTest::newRow("balance locked, left 30") << int(InteractiveManager::HpAudio) << "HpAudioPage" << "balance";
    QTest::newRow("sidetone level 50") << int(InteractiveManager::HpMicrophone) << "HpMicrophonePage" << "sidetone";
    QTest::newRow("microphone level 0") << int(InteractiveManager::HpMicrophone) << "HpMicrophonePage" << "input";
    QTest::newRow("voice changer on") << int(InteractiveManager::HpMicrophone) << "HpMicrophonePage" << "voice";
    QTest::newRow("surround on, front left 70") << int(InteractiveManager::HpSurround) << "HpSurroundPage"
                                                << "surround";
}

// Fault caught: a setting of the headset written on the window's thread (the
// kit's registry key, shared memory and the system's endpoints: 15-21 ms of a
// frame for the volume or the sidetone), or a page that shows a value before
// the headset took it or never after.
void tst_HeadsetWritesProgram::changesWrittenOffTheWindowThread()
{
    QFETCH(int, page);
    QFETCH(QString, pageName);
    QFETCH(QString, action);
    QVERIFY(openAudioPage());
    if (page != InteractiveManager::HpAudio)
        QVERIFY(m_rig->show(page, pageName));
    // The page's own read answered.
    if (page == InteractiveManager::HpMicrophone)
        QTRY_COMPARE_WITH_TIMEOUT(microphone()->micInputVal(), 40, HeadsetRunningRig::WaitMs);
    if (page == InteractiveManager::HpSurround)
        QTRY_VERIFY_WITH_TIMEOUT(!surround()->surroundSoundOn(), HeadsetRunningRig::WaitMs);
    QVERIFY(WorkerQuiet::waitUntilQuiet(m_rig->program->list()->readDataHandler()->reader()));
    m_rig->registry.restartCounts();
    BaseDevice* headset = m_rig->device();
    QVERIFY(headset);

    std::function<bool()> shown;
    if (action == QLatin1String("volume")) {
        audio()->setMainVolumnValue(80);
        shown = [&] {
            return audio()->mainVolVal() == 80 && audio()->leftVolVal() == 80 && audio()->rightVolVal() == 80
                && qRound(m_rig->audio.storedLevel(AudioEndpoints::Flow::Render) * 100) == 80;
        };
    } else if (action == QLatin1String("eq")) {
        audio()->setEQStateValue(1);
        audio()->setEqValue(2, 6);
        shown = [&] { return audio()->eqState() == 1 && audio()->eqVal2() == 6; };
    } else if (action == QLatin1String("balance")) {
        audio()->setLockVolStateValue(1);
        audio()->setLeftVolumnValue(30);
        // Locked, the right channel keeps its distance and the master follows the louder one.
        shown = [&] {
            return audio()->lockState() == 1 && audio()->leftVolVal() == 30 && audio()->rightVolVal() == 30
                && audio()->mainVolVal() == 30;
        };
    } else if (action == QLatin1String("sidetone")) {
        microphone()->setMicSensitivityValue(50);
        shown = [&] { return microphone()->micSenVal() == 50 && microphone()->micSenState() == 1; };
    } else if (action == QLatin1String("input")) {
        microphone()->setMicInputValue(0);
        // The headset mutes the microphone at level 0.
        shown = [&] { return microphone()->micInputVal() == 0 && microphone()->micState() == 0; };
    } else if (action == QLatin1String("voice")) {
        microphone()->setMagicOnOffValue(1);
        // The kit switches noise reduction on with the voice changer.
        shown = [&] { return microphone()->magicState() == 1 && microphone()->ENCState() == 1; };
    } else {
        surround()->setSurroundOnOffValue(1);
        surround()->setSurroundValue(70, 0);
        shown = [&] { return surround()->surroundSoundOn() && surround()->l() == 70; };
    }
    QTRY_VERIFY_WITH_TIMEOUT(shown(), HeadsetRunningRig::WaitMs);
    QVERIFY(m_rig->registry.otherThreadWrites() > 0);
    QCOMPARE(m_rig->registry.windowThreadWrites(), 0);
    QCOMPARE(m_rig->warnings.take(), QStringList());
}

// Fault caught: the audio page shown again reads the kit's stored settings on
// the window's thread (17 ms of a frame), or shows its old values.
void tst_HeadsetWritesProgram::pageShownAgainReadOffTheWindowThread()
{
    QVERIFY(openAudioPage());
    // The system volume changes while the page is away; the page reads it again.
    QVERIFY(m_rig->program->showPage(InteractiveManager::HpMicrophone));
    QTRY_COMPARE_WITH_TIMEOUT(microphone()->micInputVal(), 40, HeadsetRunningRig::WaitMs);
    m_rig->registry.restartCounts();
    QVERIFY(m_rig->show(InteractiveManager::HpAudio, QStringLiteral("HpAudioPage")));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->registry.otherThreadReads() > 0, HeadsetRunningRig::WaitMs);
    QCOMPARE(m_rig->registry.windowThreadReads(), 0);
    QCOMPARE(audio()->mainVolVal(), 50);
}

// Fault caught: changes asked before the headset answered the first one
// computed from values it had not taken yet (the balance lost its lock), or
// were written out of order, so the last one asked is not what the kit keeps.
void tst_HeadsetWritesProgram::quickChangesWrittenInTheirOrder()
{
    QVERIFY(openAudioPage());
    m_rig->registry.restartCounts();
    audio()->setLockVolStateValue(1);
    audio()->setRightVolumnValue(40);
    for (int volume = 60; volume <= 90; volume += 10)
        audio()->setMainVolumnValue(volume);
    QTRY_COMPARE_WITH_TIMEOUT(audio()->mainVolVal(), 90, HeadsetRunningRig::WaitMs);
    // Locked: right 40 took the left along to 40, then the master from 40 to 90
    // (the channels follow the master's answer in the answers after it).
    QTRY_COMPARE_WITH_TIMEOUT(audio()->leftVolVal(), 90, HeadsetRunningRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(audio()->rightVolVal(), 90, HeadsetRunningRig::WaitMs);
    QCOMPARE(qRound(m_rig->audio.storedLevel(AudioEndpoints::Flow::Render) * 100), 90);
    QCOMPARE(m_rig->device()->getMainVolumnValue(), 90);
    QCOMPARE(m_rig->registry.windowThreadWrites(), 0);
}

KBAY_TEST_MAIN(tst_HeadsetWritesProgram)
#include "tst_HeadsetWritesProgram.moc"

// The microphone page of the "TZ6" in the running program over the simulated
// headset and the sound kit's stored settings: shown first it shows what the
// kit keeps; a value that changes on the headset's side after the user moved a
// control reaches the control; a change the kit does not keep leaves the
// control on the headset's value.
#include "HeadsetRunningRig.h"
#include "HpMicrophoneManager.h"
#include "InteractiveManager.h"
#include "TestMain.h"

namespace {

const QString MicrophonePage = QStringLiteral("HpMicrophonePage");

} // namespace

class tst_HeadsetMicrophoneProgram : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_rig = std::make_unique<HeadsetRunningRig>(); }
    void cleanup() { m_rig.reset(); }

    void shownFirstShowsTheKit_data();
    void shownFirstShowsTheKit();
    void headsetChangeReachesMovedControl_data();
    void headsetChangeReachesMovedControl();
    void headsetAnswerReachesOtherControls_data();
    void headsetAnswerReachesOtherControls();
    void unkeptLevelFollowsTheHeadset();

private:
    bool openMicrophonePage()
    {
        return m_rig->enterDemoHeadset() && m_rig->show(InteractiveManager::HpMicrophone, MicrophonePage);
    }
    QQuickItem* item(const QString& name) const { return m_rig->shown(MicrophonePage, name); }
    HpMicrophoneManager* microphone() const { return m_rig->page<HpMicrophoneManager>("hp_microphone_manager"); }
    bool checked(const QString& name) const { return m_rig->flag(MicrophonePage, name, "checked"); }
    bool blocked(const QString& name) const { return m_rig->flag(MicrophonePage, name, "blocked"); }
    int sliderValue(const QString& name) const { return m_rig->sliderValue(MicrophonePage, name); }
    int selectedVoice() const { return m_rig->chosenOf(MicrophonePage, QStringLiteral("voice"), 4, "selected"); }

    std::unique_ptr<HeadsetRunningRig> m_rig;
};

void tst_HeadsetMicrophoneProgram::shownFirstShowsTheKit_data()
{
    QTest::addColumn<int>("muted");
    QTest::addColumn<bool>("micOn");
    QTest::addColumn<int>("voice");
    QTest::newRow("microphone on") << 0 << true << 3;
    QTest::newRow("microphone muted") << 1 << false << 2;
    // Every mute value other than 1 is a microphone that is on.
    QTest::newRow("mute value 2") << 2 << true << 4;
}

// Fault caught: the page opened first showing its initial values (input and
// monitoring 10, strength 1, the first voice) instead of the kit's, the
// panels not covered while the microphone is muted, or a QML error on the way.
void tst_HeadsetMicrophoneProgram::shownFirstShowsTheKit()
{
    QFETCH(int, muted);
    QFETCH(bool, micOn);
    QFETCH(int, voice);
    m_rig->storeKitHeader([&](unsigned char* block) {
        block[KitHeaderBlock::MicMuted] = quint8(muted);
        block[KitHeaderBlock::EncOn] = 1;
        HeadsetRunningRig::putU32(block, KitHeaderBlock::EncIntensity, 30);
        block[KitHeaderBlock::MagicVoiceOn] = 1;
        block[KitHeaderBlock::MagicVoiceType] = quint8(voice);
        HeadsetRunningRig::putU32(block, KitHeaderBlock::MicVolume, 64);
        block[KitHeaderBlock::MicSensitivityOn] = 1;
        HeadsetRunningRig::putU32(block, KitHeaderBlock::MicSensitivity, 22);
    });
    QVERIFY(openMicrophonePage());
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(QStringLiteral("inputSlider")), 64, HeadsetRunningRig::WaitMs);
    QCOMPARE(checked(QStringLiteral("micSwitch")), micOn);
    QVERIFY(checked(QStringLiteral("encSwitch")));
    QCOMPARE(sliderValue(QStringLiteral("encSlider")), 30);
    QVERIFY(checked(QStringLiteral("magicSwitch")));
    QCOMPARE(selectedVoice(), voice - 1);
    QVERIFY(checked(QStringLiteral("monitorSwitch")));
    QCOMPARE(sliderValue(QStringLiteral("monitorSlider")), 22);
    QVERIFY(!blocked(QStringLiteral("monitorBlocker")));
    for (const char* cover : {"noiseBlocker", "magicBlocker", "attributeBlocker"})
        QVERIFY2(blocked(QString::fromLatin1(cover)) == !micOn, cover);
    QCOMPARE(m_rig->warnings.take(), QStringList());
}

void tst_HeadsetMicrophoneProgram::headsetChangeReachesMovedControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("input level buttons") << "input";
    QTest::newRow("noise strength") << "strength";
    QTest::newRow("voice") << "voice";
    QTest::newRow("microphone switch") << "mic";
}

// Fault caught: a control whose binding the user's move broke staying where the
// user left it when the headset's value changes afterwards.
void tst_HeadsetMicrophoneProgram::headsetChangeReachesMovedControl()
{
    QFETCH(QString, control);
    m_rig->storeKitHeader([](unsigned char* block) {
        block[KitHeaderBlock::EncOn] = 1;
        HeadsetRunningRig::putU32(block, KitHeaderBlock::EncIntensity, 20);
        block[KitHeaderBlock::MagicVoiceOn] = 1;
    });
    QVERIFY(openMicrophonePage());
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(QStringLiteral("inputSlider")), 40, HeadsetRunningRig::WaitMs);
    BaseDevice* headset = m_rig->device();
    QVERIFY(headset);

    if (control == QLatin1String("input")) {
        QQuickItem* input = item(QStringLiteral("inputSlider"));
        QVERIFY(m_rig->program->click(ProgramRig::shownIn(input, QStringLiteral("plus"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getMicInputValue(), 41, HeadsetRunningRig::WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(sliderValue(QStringLiteral("inputSlider")), 41, HeadsetRunningRig::WaitMs);
        // The kit's own panel sets the input level.
        headset->setMicInputValue(25);
        QVERIFY(m_rig->leaveAndReturn(InteractiveManager::HpMicrophone, MicrophonePage));
        QTRY_COMPARE_WITH_TIMEOUT(sliderValue(QStringLiteral("inputSlider")), 25, HeadsetRunningRig::WaitMs);
    } else if (control == QLatin1String("strength")) {
        QVERIFY(m_rig->dragUntil(item(QStringLiteral("encSlider")), 80,
                                 [headset] { return headset->getENCIntensityValue() > 60; }));
        QTRY_COMPARE_WITH_TIMEOUT(sliderValue(QStringLiteral("encSlider")), headset->getENCIntensityValue(),
                                  HeadsetRunningRig::WaitMs);
        // The voice changer switched on sets the headset's strength to 50.
        QVERIFY(m_rig->program->click(item(QStringLiteral("magicSwitch"))));
        QVERIFY(m_rig->program->click(item(QStringLiteral("magicSwitch"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getENCIntensityValue(), 50, HeadsetRunningRig::WaitMs);
        QVERIFY(m_rig->leaveAndReturn(InteractiveManager::HpMicrophone, MicrophonePage));
        QTRY_COMPARE_WITH_TIMEOUT(sliderValue(QStringLiteral("encSlider")), 50, HeadsetRunningRig::WaitMs);
    } else if (control == QLatin1String("voice")) {
        QVERIFY(m_rig->program->click(item(QStringLiteral("voice2"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getMagicType(), 3, HeadsetRunningRig::WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(selectedVoice(), 2, HeadsetRunningRig::WaitMs);
        headset->setMagicType(4);
        QVERIFY(m_rig->leaveAndReturn(InteractiveManager::HpMicrophone, MicrophonePage));
        QTRY_COMPARE_WITH_TIMEOUT(selectedVoice(), 3, HeadsetRunningRig::WaitMs);
    } else {
        QVERIFY(m_rig->program->click(item(QStringLiteral("micSwitch"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getMicOnOffValue(), 1, HeadsetRunningRig::WaitMs);
        QVERIFY(!checked(QStringLiteral("micSwitch")));
        QTRY_VERIFY_WITH_TIMEOUT(blocked(QStringLiteral("attributeBlocker")), HeadsetRunningRig::WaitMs);
        // The kit's own panel raises the input level, which unmutes.
        headset->setMicInputValue(30);
        QVERIFY(m_rig->leaveAndReturn(InteractiveManager::HpMicrophone, MicrophonePage));
        QTRY_VERIFY_WITH_TIMEOUT(checked(QStringLiteral("micSwitch")), HeadsetRunningRig::WaitMs);
        QVERIFY(!blocked(QStringLiteral("attributeBlocker")));
    }
    QCOMPARE(m_rig->warnings.take(), QStringList());
}

void tst_HeadsetMicrophoneProgram::headsetAnswerReachesOtherControls_data()
{
    QTest::addColumn<QString>("move");
    QTest::newRow("voice changer on") << "voice changer";
    QTest::newRow("input level to zero") << "input";
    QTest::newRow("monitoring level to zero") << "monitoring";
}

// Fault caught: the page showing what it asked for where the headset did more.
// The headset switches noise reduction on at strength 50 with the voice
// changer, mutes the microphone at input level 0 (and unmutes it above), and
// switches the monitoring off at level 0; the microphone switch, the noise
// reduction switch and strength and the monitoring switch must show it at once,
// not only after the user has left the page.
void tst_HeadsetMicrophoneProgram::headsetAnswerReachesOtherControls()
{
    QFETCH(QString, move);
    m_rig->storeKitHeader([](unsigned char* block) {
        HeadsetRunningRig::putU32(block, KitHeaderBlock::EncIntensity, 20);
        HeadsetRunningRig::putU32(block, KitHeaderBlock::MicVolume, 1);
        block[KitHeaderBlock::MicSensitivityOn] = 1;
        HeadsetRunningRig::putU32(block, KitHeaderBlock::MicSensitivity, 1);
    });
    QVERIFY(openMicrophonePage());
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(QStringLiteral("inputSlider")), 1, HeadsetRunningRig::WaitMs);
    QVERIFY(checked(QStringLiteral("micSwitch")));
    BaseDevice* headset = m_rig->device();

    if (move == QLatin1String("voice changer")) {
        QVERIFY(!checked(QStringLiteral("encSwitch")));
        QVERIFY(m_rig->program->click(item(QStringLiteral("magicSwitch"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getENCStateValue(), 1, HeadsetRunningRig::WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(checked(QStringLiteral("encSwitch")), HeadsetRunningRig::WaitMs);
        QCOMPARE(sliderValue(QStringLiteral("encSlider")), 50);
        QCOMPARE(microphone()->ENCState(), 1);
    } else if (move == QLatin1String("input")) {
        QQuickItem* input = item(QStringLiteral("inputSlider"));
        QVERIFY(m_rig->program->click(ProgramRig::shownIn(input, QStringLiteral("minus"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getMicOnOffValue(), 1, HeadsetRunningRig::WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!checked(QStringLiteral("micSwitch")), HeadsetRunningRig::WaitMs);
        QVERIFY(blocked(QStringLiteral("attributeBlocker")));
        // Muted, the panel is covered; the microphone switched on again
        // unmutes at the stored level 0, which the user raises.
        QVERIFY(m_rig->program->click(item(QStringLiteral("micSwitch"))));
        QTRY_VERIFY_WITH_TIMEOUT(!blocked(QStringLiteral("attributeBlocker")), HeadsetRunningRig::WaitMs);
        QVERIFY(m_rig->program->click(ProgramRig::shownIn(input, QStringLiteral("plus"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getMicInputValue(), 1, HeadsetRunningRig::WaitMs);
        QCOMPARE(headset->getMicOnOffValue(), 0);
        QVERIFY(checked(QStringLiteral("micSwitch")));
    } else {
        QVERIFY(checked(QStringLiteral("monitorSwitch")));
        QQuickItem* monitor = item(QStringLiteral("monitorSlider"));
        QVERIFY(m_rig->program->click(ProgramRig::shownIn(monitor, QStringLiteral("minus"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getMicSensitivityOnOffValue(), 0, HeadsetRunningRig::WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!checked(QStringLiteral("monitorSwitch")), HeadsetRunningRig::WaitMs);
        QVERIFY(blocked(QStringLiteral("monitorBlocker")));
    }
    QCOMPARE(m_rig->warnings.take(), QStringList());
}

// Fault caught: a level that the kit could not store shown after the kit has
// been read again. Without the right to write the kit's machine key the
// headset keeps the level for the run, so the slider keeps it; once the audio
// page has had the kit read again, the stored level is the headset's and the
// slider's.
void tst_HeadsetMicrophoneProgram::unkeptLevelFollowsTheHeadset()
{
    QVERIFY(openMicrophonePage());
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(QStringLiteral("inputSlider")), 40, HeadsetRunningRig::WaitMs);
    m_rig->registry.refuseMachineWrites(true);
    QQuickItem* input = item(QStringLiteral("inputSlider"));
    QVERIFY(m_rig->program->click(ProgramRig::shownIn(input, QStringLiteral("minus"))));
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->device()->getMicInputValue(), 39, HeadsetRunningRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(QStringLiteral("inputSlider")), 39, HeadsetRunningRig::WaitMs);
    QVERIFY(m_rig->show(InteractiveManager::HpAudio, QStringLiteral("HpAudioPage")));
    QVERIFY(m_rig->show(InteractiveManager::HpMicrophone, MicrophonePage));
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->device()->getMicInputValue(), 40, HeadsetRunningRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(QStringLiteral("inputSlider")), 40, HeadsetRunningRig::WaitMs);
    QCOMPARE(microphone()->micInputVal(), 40);
    QCOMPARE(m_rig->warnings.take(), QStringList());
}

KBAY_TEST_MAIN(tst_HeadsetMicrophoneProgram)
#include "tst_HeadsetMicrophoneProgram.moc"

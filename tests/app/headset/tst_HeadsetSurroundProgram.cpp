// The surround page of the "TZ6" in the running program over the simulated
// headset and the sound kit's stored settings: shown first it shows what the
// kit keeps; a value that changes on the headset's side after the user moved a
// control reaches the control; a change the kit does not keep leaves the
// control on the headset's value.
#include "HeadsetRunningRig.h"
#include "HpSurroundManager.h"
#include "InteractiveManager.h"
#include "TestMain.h"

namespace {

const QString SurroundPage = QStringLiteral("HpSurroundPage");

} // namespace

class tst_HeadsetSurroundProgram : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_rig = std::make_unique<HeadsetRunningRig>(); }
    void cleanup() { m_rig.reset(); }

    void shownFirstShowsTheKit_data();
    void shownFirstShowsTheKit();
    void headsetChangeReachesMovedControl_data();
    void headsetChangeReachesMovedControl();
    void refusedSyncReturnsToTheHeadset();
    void unkeptLevelFollowsTheHeadset();

private:
    bool openSurroundPage()
    {
        return m_rig->enterDemoHeadset() && m_rig->show(InteractiveManager::HpSurround, SurroundPage);
    }
    QQuickItem* item(const QString& name) const { return m_rig->shown(SurroundPage, name); }
    HpSurroundManager* surround() const { return m_rig->page<HpSurroundManager>("hp_surround_manager"); }
    bool checked(const QString& name) const { return m_rig->flag(SurroundPage, name, "checked"); }
    int level(int channel) const { return m_rig->sliderValue(SurroundPage, QStringLiteral("channel%1").arg(channel)); }
    int commonLevel() const { return m_rig->sliderValue(SurroundPage, QStringLiteral("syncPanner")); }
    QString title() const
    {
        QQuickItem* text = item(QStringLiteral("submoduleTitle"));
        return text ? text->property("text").toString() : QString();
    }

    std::unique_ptr<HeadsetRunningRig> m_rig;
};

void tst_HeadsetSurroundProgram::shownFirstShowsTheKit_data()
{
    QTest::addColumn<int>("onOffset");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("sync");
    QTest::newRow("panner on") << KitProcessingBlock::SurroundOn << 1 << "Surround panner" << true << -1 << false;
    QTest::newRow("panner synchronised") << KitProcessingBlock::SurroundOn << 1 << "Surround panner" << true << -1
                                         << true;
    QTest::newRow("spatial far") << KitProcessingBlock::SpatialOn << 3 << "Spatial audio" << true << 2 << false;
    QTest::newRow("spatial near") << KitProcessingBlock::SpatialOn << 1 << "Spatial audio" << true << 0 << false;
    QTest::newRow("virtual 7.1") << KitProcessingBlock::VirtualSurroundOn << 1 << "Virtual 7.1 surround sound"
                                 << true << -1 << false;
    QTest::newRow("all off") << -1 << 2 << "Surround panner" << false << -1 << false;
}

// Fault caught: the page opened first showing its initial values, or a sub-module
// other than the one the kit has on, or a QML error on the way (the pairs'
// cover inside their grid, which takes no anchored item).
void tst_HeadsetSurroundProgram::shownFirstShowsTheKit()
{
    QFETCH(int, onOffset);
    QFETCH(int, room);
    QFETCH(QString, caption);
    QFETCH(bool, on);
    QFETCH(int, distance);
    QFETCH(bool, sync);
    static const int levels[8] = {-3, 2, 0, 4, -13, -1, 1, -5};
    m_rig->storeKitProcessing([&](unsigned char* block) {
        if (onOffset >= 0)
            block[onOffset] = 1;
        block[KitProcessingBlock::RoomType] = quint8(room);
        for (int channel = 0; channel < 8; ++channel)
            block[KitProcessingBlock::PannerLevels + channel] = quint8(qint8(levels[channel]));
    });
    if (sync)
        m_rig->registry.setValue(HeadsetRunningRig::kitKey(), HeadPhoneForViroved::PannerSyncValue, 1u);
    QVERIFY(m_rig->enterDemoHeadset());
    // The common level the program stored last time.
    m_rig->program->settings()->setValue(QStringLiteral("SurroundPanner"), -4);
    QVERIFY(m_rig->show(InteractiveManager::HpSurround, SurroundPage));
    QTRY_COMPARE_WITH_TIMEOUT(title(), caption, HeadsetRunningRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(checked(QStringLiteral("surroundSwitch")), on, HeadsetRunningRig::WaitMs);
    if (caption == QLatin1String("Surround panner")) {
        for (int channel = 0; channel < 8; ++channel)
            QTRY_COMPARE_WITH_TIMEOUT(level(channel), levels[channel], HeadsetRunningRig::WaitMs);
        QCOMPARE(checked(QStringLiteral("syncSwitch")), sync);
        QCOMPARE(item(QStringLiteral("syncPanner"))->isVisible(), sync);
        if (sync)
            QCOMPARE(commonLevel(), -4);
    }
    for (int option = 0; distance >= 0 && option < 3; ++option) {
        QQuickItem* button = item(QStringLiteral("distance%1").arg(option));
        QVERIFY(button);
        QCOMPARE(button->property("highlighted").toBool(), option == distance);
    }
    QCOMPARE(m_rig->warnings.take(), QStringList());
}

void tst_HeadsetSurroundProgram::headsetChangeReachesMovedControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("speaker level") << "level";
    QTest::newRow("common level buttons") << "common";
    QTest::newRow("surround switch") << "switch";
    QTest::newRow("synchronize switch") << "sync";
}

// Fault caught: a control whose binding the user's move broke staying where the
// user left it when the headset's value changes afterwards (the common level's
// buttons assigned the slider's value from script).
void tst_HeadsetSurroundProgram::headsetChangeReachesMovedControl()
{
    QFETCH(QString, control);
    m_rig->storeKitProcessing([](unsigned char* block) { block[KitProcessingBlock::SurroundOn] = 1; });
    if (control == QLatin1String("common"))
        m_rig->registry.setValue(HeadsetRunningRig::kitKey(), HeadPhoneForViroved::PannerSyncValue, 1u);
    QVERIFY(openSurroundPage());
    QTRY_VERIFY_WITH_TIMEOUT(checked(QStringLiteral("surroundSwitch")), HeadsetRunningRig::WaitMs);
    BaseDevice* headset = m_rig->device();
    QVERIFY(headset);

    if (control == QLatin1String("level")) {
        QVERIFY(m_rig->dragUntil(item(QStringLiteral("channel2")), 3,
                                 [this] { return surround()->property("c").toInt() > 0; }));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getSurroundValue(2), surround()->property("c").toInt(),
                                  HeadsetRunningRig::WaitMs);
        // The kit's own panel sets the centre speaker elsewhere.
        headset->setSurroundValue(-6, 2);
        QVERIFY(m_rig->leaveAndReturn(InteractiveManager::HpSurround, SurroundPage));
        QTRY_COMPARE_WITH_TIMEOUT(level(2), -6, HeadsetRunningRig::WaitMs);
    } else if (control == QLatin1String("common")) {
        QTRY_VERIFY_WITH_TIMEOUT(checked(QStringLiteral("syncSwitch")), HeadsetRunningRig::WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(commonLevel(), 0, HeadsetRunningRig::WaitMs);
        QQuickItem* common = item(QStringLiteral("syncPanner"));
        QVERIFY(m_rig->program->click(ProgramRig::shownIn(common, QStringLiteral("plus"))));
        QVERIFY(m_rig->program->click(ProgramRig::shownIn(common, QStringLiteral("plus"))));
        QTRY_COMPARE_WITH_TIMEOUT(commonLevel(), 2, HeadsetRunningRig::WaitMs);
        // The buttons only move the slider: nothing reached the headset.
        QCOMPARE(headset->getSurroundValue(0), 0);
        // A common level stored meanwhile (another window of the program) is read
        // again when the user comes back to the page.
        m_rig->program->settings()->setValue(QStringLiteral("SurroundPanner"), -8);
        QVERIFY(m_rig->leaveAndReturn(InteractiveManager::HpSurround, SurroundPage));
        QTRY_COMPARE_WITH_TIMEOUT(surround()->syncSurroundPanner(), -8, HeadsetRunningRig::WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(commonLevel(), -8, HeadsetRunningRig::WaitMs);
    } else if (control == QLatin1String("switch")) {
        QVERIFY(m_rig->program->click(item(QStringLiteral("surroundSwitch"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getSurroundOnOffValue(), 0, HeadsetRunningRig::WaitMs);
        QVERIFY(m_rig->program->click(item(QStringLiteral("surroundSwitch"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getSurroundOnOffValue(), 1, HeadsetRunningRig::WaitMs);
        // The audio page's EQ switched on: the kit lets one mode be on at a time.
        QVERIFY(m_rig->show(InteractiveManager::HpAudio, QStringLiteral("HpAudioPage")));
        QVERIFY(m_rig->program->click(m_rig->shown(QStringLiteral("HpAudioPage"), QStringLiteral("eqSwitch"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getSurroundOnOffValue(), 0, HeadsetRunningRig::WaitMs);
        QVERIFY(m_rig->show(InteractiveManager::HpSurround, SurroundPage));
        QTRY_VERIFY_WITH_TIMEOUT(!checked(QStringLiteral("surroundSwitch")), HeadsetRunningRig::WaitMs);
    } else {
        QVERIFY(m_rig->program->click(item(QStringLiteral("syncSwitch"))));
        QTRY_COMPARE_WITH_TIMEOUT(headset->getSyncSurroundPannerValue(), 1, HeadsetRunningRig::WaitMs);
        // The page has the headset's answer.
        QTRY_VERIFY_WITH_TIMEOUT(surround()->sync(), HeadsetRunningRig::WaitMs);
        // The kit's own panel turns the synchronisation off again.
        headset->setSyncSurroundPannerValue(0);
        QVERIFY(m_rig->leaveAndReturn(InteractiveManager::HpSurround, SurroundPage));
        QTRY_VERIFY_WITH_TIMEOUT(!checked(QStringLiteral("syncSwitch")), HeadsetRunningRig::WaitMs);
        QVERIFY(!item(QStringLiteral("syncPanner"))->isVisible());
    }
    QCOMPARE(m_rig->warnings.take(), QStringList());
}

// Fault caught: the "Synchronize" switch left on when the kit could not store
// it. The synchronisation is a registry value only: without the right to write
// the machine key (a user without administrator rights) the headset keeps it
// off, and the switch must say so instead of showing a common slider that the
// headset does not follow.
void tst_HeadsetSurroundProgram::refusedSyncReturnsToTheHeadset()
{
    m_rig->storeKitProcessing([](unsigned char* block) { block[KitProcessingBlock::SurroundOn] = 1; });
    QVERIFY(openSurroundPage());
    QTRY_VERIFY_WITH_TIMEOUT(checked(QStringLiteral("surroundSwitch")), HeadsetRunningRig::WaitMs);
    m_rig->registry.refuseMachineWrites(true);
    QVERIFY(m_rig->program->click(item(QStringLiteral("syncSwitch"))));
    QTRY_VERIFY_WITH_TIMEOUT(!checked(QStringLiteral("syncSwitch")), HeadsetRunningRig::WaitMs);
    QCOMPARE(m_rig->device()->getSyncSurroundPannerValue(), 0);
    QVERIFY(!surround()->sync());
    QVERIFY(!item(QStringLiteral("syncPanner"))->isVisible());
    // Allowed again, the same click is kept.
    m_rig->registry.refuseMachineWrites(false);
    QVERIFY(m_rig->program->click(item(QStringLiteral("syncSwitch"))));
    QTRY_VERIFY_WITH_TIMEOUT(checked(QStringLiteral("syncSwitch")), HeadsetRunningRig::WaitMs);
    // The switch moves in the click; the page's state follows the headset's answer.
    QTRY_VERIFY_WITH_TIMEOUT(surround()->sync(), HeadsetRunningRig::WaitMs);
    QCOMPARE(m_rig->device()->getSyncSurroundPannerValue(), 1);
    QVERIFY(checked(QStringLiteral("syncSwitch")));
    QCOMPARE(m_rig->warnings.take(), QStringList());
}

// Fault caught: a level that the kit could not store shown after the kit has
// been read again. The headset keeps the level for the run (its packet still
// reaches the kit's bridge), so the slider keeps it; once the audio page has had
// the kit read again, the stored level is the headset's and the slider's.
void tst_HeadsetSurroundProgram::unkeptLevelFollowsTheHeadset()
{
    m_rig->storeKitProcessing([](unsigned char* block) {
        block[KitProcessingBlock::SurroundOn] = 1;
        block[KitProcessingBlock::PannerLevels + 1] = quint8(qint8(-2));
    });
    QVERIFY(openSurroundPage());
    QTRY_COMPARE_WITH_TIMEOUT(level(1), -2, HeadsetRunningRig::WaitMs);
    m_rig->registry.refuseMachineWrites(true);
    QVERIFY(m_rig->dragUntil(item(QStringLiteral("channel1")), 2,
                             [this] { return m_rig->device()->getSurroundValue(1) > 0; }));
    QCOMPARE(level(1), m_rig->device()->getSurroundValue(1));
    QVERIFY(m_rig->show(InteractiveManager::HpAudio, QStringLiteral("HpAudioPage")));
    QVERIFY(m_rig->show(InteractiveManager::HpSurround, SurroundPage));
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->device()->getSurroundValue(1), -2, HeadsetRunningRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(level(1), -2, HeadsetRunningRig::WaitMs);
    QCOMPARE(m_rig->warnings.take(), QStringList());
}

KBAY_TEST_MAIN(tst_HeadsetSurroundProgram)
#include "tst_HeadsetSurroundProgram.moc"

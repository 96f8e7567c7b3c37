// The lighting page's manager on the demo's "TZ6" headset in the program's own
// road: the headset entered through the device manager, whose rows make
// "st_lighting_manager" for it too; its light read through the data pipeline's
// headset light read and its modes and colours written with the headset's light
// command, checked on the simulated headset.
#include "HeadsetPagesRig.h"
#include "LightModeModel.h"
#include "STLightingManager.h"
#include "TestMain.h"

#include <QQmlContext>

class tst_StationHeadsetLighting : public QObject
{
    Q_OBJECT

private slots:
    void headsetZoneIsTheProfilesDefault();
    void readShowsTheHeadsetsLight_data();
    void readShowsTheHeadsetsLight();
    void modesAndColoursGoToTheHeadset();
};

namespace {

std::shared_ptr<SimHeadset> demoHeadset(const HeadsetProgramRig& rig)
{
    for (const auto& device : rig.headset.backend.devices()) {
        if (auto headset = std::dynamic_pointer_cast<SimHeadset>(device))
            return headset;
    }
    return nullptr;
}

void setLight(SimHeadset* headset, std::initializer_list<int> bytes)
{
    SimHeadset::State state = headset->state();
    state.light = QByteArray();
    for (int b : bytes)
        state.light.append(char(b));
    headset->setState(state);
}

QVector<int> lightOf(const SimHeadset* headset)
{
    QVector<int> bytes;
    for (char b : headset->state().light)
        bytes << quint8(b);
    return bytes;
}

// The demo's TZ6 entered, its lighting manager with the profile loaded.
STLightingManager* enterTz6(HeadsetProgramRig& rig)
{
    if (!rig.scan() || !rig.enter(QStringLiteral("TZ6")))
        return nullptr;
    auto* lighting = qobject_cast<STLightingManager*>(
        rig.view.rootContext()->contextProperty(QStringLiteral("st_lighting_manager")).value<QObject*>());
    if (lighting)
        lighting->loadProfileNow();
    return lighting;
}

} // namespace

// Fault caught: the headset shown as a station's light strip, whose reads and
// writes the headset does not have.
void tst_StationHeadsetLighting::headsetZoneIsTheProfilesDefault()
{
    HeadsetProgramRig rig(QStringLiteral(DEMO_SCENARIO));
    STLightingManager* lighting = enterTz6(rig);
    QVERIFY(lighting);
    QCOMPARE(lighting->deviceName(), QStringLiteral("TZ6"));
    QCOMPARE(lighting->lightType(), 2);
    QVERIFY(!lighting->hasNameplate());
    LightModeModel* model = lighting->lightModeModel();
    QCOMPARE(model->rowCount(), lighting->stripEntries().size());
    QVERIFY(model->rowCount() >= 2);
    QCOMPARE(model->get(0).name, QStringLiteral("Off"));
    // The headset has no settings of the station kind.
    QVERIFY(!rig.view.rootContext()->contextProperty(QStringLiteral("st_setting_manager")).value<QObject*>());
}

void tst_StationHeadsetLighting::readShowsTheHeadsetsLight_data()
{
    QTest::addColumn<int>("modelId");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("lightOff");
    QTest::newRow("mode 1, off as the headset reports it") << 1 << 1 << 1;
    QTest::newRow("mode 0") << 0 << 0 << 1;
    QTest::newRow("mode 4") << 4 << 0 << 1;
    QTest::newRow("mode 2, no row: the first") << 2 << 0 << 0;
}

// Faults caught: the headset's read answered through the station's light strip
// commands, a parameter read after the headset's answer, the speed or colour
// not taken from it, a brightness shown for the headset.
void tst_StationHeadsetLighting::readShowsTheHeadsetsLight()
{
    QFETCH(int, modelId);
    QFETCH(int, row);
    QFETCH(int, lightOff);
    HeadsetProgramRig rig(QStringLiteral(DEMO_SCENARIO));
    const std::shared_ptr<SimHeadset> headset = demoHeadset(rig);
    QVERIFY(headset);
    STLightingManager* lighting = enterTz6(rig);
    QVERIFY(lighting);
    setLight(headset.get(), {modelId, 7, 0x12, 0xAB, 0x05});
    lighting->setBrightness(40);
    lighting->setHasBrightness(true);
    QSignalSpy parameterReads(lighting, &STLightingManager::emitGetDgLightModelInfo);
    QSignalSpy singleReads(lighting, &STLightingManager::emitGetSingleDgLightModelInfo);
    QSignalSpy prompts(&rig.prompt, &PromptManager::displayPromptPopup);
    lighting->loadInfo();
    QTRY_COMPARE_WITH_TIMEOUT(lighting->speed(), 7, HeadsetProgramRig::WaitMs);
    QCOMPARE(lighting->latestColor(), QStringLiteral("#12AB05"));
    QCOMPARE(lighting->currentIndex(), row);
    QCOMPARE(lighting->lightOff(), lightOff);
    QVERIFY(lighting->hasSpeed());
    QVERIFY(lighting->hasChangeableColor());
    QVERIFY(!lighting->hasBrightness());
    QCOMPARE(lighting->brightness(), 0);
    QCOMPARE(lighting->gradientType(), 0);
    QCOMPARE(parameterReads.count(), 0);
    QCOMPARE(singleReads.count(), 0);
    QCOMPARE(prompts.count(), 0);
}

// Faults caught: a mode switch or colour change on the headset sent with the
// station's commands, the colour or speed left out of the headset's light
// command, the "Off" row not shown off after the switch.
void tst_StationHeadsetLighting::modesAndColoursGoToTheHeadset()
{
    HeadsetProgramRig rig(QStringLiteral(DEMO_SCENARIO));
    const std::shared_ptr<SimHeadset> headset = demoHeadset(rig);
    QVERIFY(headset);
    STLightingManager* lighting = enterTz6(rig);
    QVERIFY(lighting);
    setLight(headset.get(), {1, 12, 0xFF, 0x00, 0x00});
    lighting->loadInfo();
    QTRY_COMPARE_WITH_TIMEOUT(lighting->speed(), 12, HeadsetProgramRig::WaitMs);
    QCOMPARE(lighting->lightOff(), 1);
    QSignalSpy prompts(&rig.prompt, &PromptManager::displayPromptPopup);

    // The row of mode 1 chosen on the page: the headset's light with the shown speed and colour.
    const STLightEntry steady = lighting->stripEntries().at(1);
    lighting->switchLightMode(1);
    QTRY_VERIFY_WITH_TIMEOUT(!lighting->writing(), HeadsetProgramRig::WaitMs);
    QCOMPARE(lightOf(headset.get()), QVector<int>({steady.index, 12, 0xFF, 0x00, 0x00}));
    QCOMPARE(lighting->lightOff(), 0);
    QCOMPARE(lighting->currentIndex(), 1);
    QCOMPARE(lighting->hasBrightness(), steady.hasBrightness);
    QCOMPARE(lighting->hasChangeableColor(), steady.hasChangeableColor);

    // A colour and speed chosen on the page update the current mode.
    lighting->setLatestColor(QStringLiteral("#00c0ff"));
    lighting->setSpeed(3);
    lighting->updateCurrentLightMode();
    QTRY_VERIFY_WITH_TIMEOUT(!lighting->writing(), HeadsetProgramRig::WaitMs);
    QCOMPARE(lightOf(headset.get()), QVector<int>({steady.index, 3, 0x00, 0xC0, 0xFF}));

    // The "Off" row.
    lighting->switchLightMode(0);
    QTRY_VERIFY_WITH_TIMEOUT(!lighting->writing(), HeadsetProgramRig::WaitMs);
    QCOMPARE(lightOf(headset.get()).value(0), lighting->stripEntries().at(0).index);
    QCOMPARE(lighting->lightOff(), 1);
    QCOMPARE(lighting->currentIndex(), 0);
    QCOMPARE(prompts.count(), 0);

    // Read back through the pipeline, the headset shows what was written.
    lighting->switchLightMode(1);
    lighting->setSpeed(0);
    lighting->loadInfo();
    QTRY_COMPARE_WITH_TIMEOUT(lighting->speed(), 3, HeadsetProgramRig::WaitMs);
    QCOMPARE(lighting->latestColor(), QStringLiteral("#00C0FF"));
    QCOMPARE(lighting->currentIndex(), 1);
}

KBAY_TEST_MAIN(tst_StationHeadsetLighting)
#include "tst_StationHeadsetLighting.moc"

// The lighting page's manager on simulated stations in the running program: the
// read chain of each zone through the data pipeline, the single-LED road of the
// gradient models, the synchronisation of the café models, the station's own
// mode change and the off mode.
#include "LightModeModel.h"
#include "StationPagesRig.h"
#include "TestMain.h"

class tst_StationLightingPage : public QObject
{
    Q_OBJECT

private slots:
    void readChainPerZone_data();
    void readChainPerZone();
    void gradientEndsGoToTheirLeds();
    void syncWritesTheOtherZoneOnCafeModelsOnly_data();
    void syncWritesTheOtherZoneOnCafeModelsOnly();
    void stationModeChangeSwitchesTheRow();
    void modeZeroShowsTheZoneOff();
};

namespace {
bool ready(STLightingManager* lighting)
{
    if (!lighting)
        return false;
    lighting->loadProfileNow();
    return true;
}

// Switches the page to a zone and waits until that zone's read chain is over:
// the page has taken the zone's current mode, read after the switch, and the
// read of the mode's parameters that follows has been answered and handled.
bool switchedTo(StationPagesRig& st, STLightingManager* lighting, int zone)
{
    return st.readDone(lighting, &ReadDataHandler::emitGetDgCurLightModel, [lighting, zone] {
        lighting->switchLightType(zone);
    });
}
} // namespace

void tst_StationLightingPage::readChainPerZone_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("zone");
    QTest::addColumn<bool>("nameplate");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("row");
    // U6 PLUS, strip mode 2 (gradient entry): the single-LED read gives both ends.
    QTest::newRow("U6 PLUS strip") << 0 << 0 << true << 90 << 0 << QString() << "#FF0000" << 1;
    // U6 PLUS nameplate (its default zone), logo mode 3 (no gradient): its parameters.
    QTest::newRow("U6 PLUS nameplate") << 0 << 1 << true << 80 << 30 << "#000000" << QString() << 2;
    // RQPR7PRO strip mode 2: the parameter read of the light strip.
    QTest::newRow("RQPR7PRO strip") << 1 << 0 << true << 100 << 50 << "#5080FF" << QString() << 2;
}

// Faults caught: a zone read from the other zone's commands, the gradient models
// not taking the single-LED road, colours not in "#RRGGBB".
void tst_StationLightingPage::readChainPerZone()
{
    QFETCH(int, model);
    QFETCH(int, zone);
    QFETCH(bool, nameplate);
    QFETCH(int, brightness);
    QFETCH(int, speed);
    QFETCH(QString, colour);
    QFETCH(QString, start);
    QFETCH(int, row);
    StationPagesRig st(model == 0 ? u6Plus() : rqpr7Pro());
    SimStation::Lighting lighting = st.station->lighting();
    lighting.stripMode = 2;
    lighting.logoMode = 3;
    st.station->setLighting(lighting);
    QVERIFY(st.plug(false));
    STLightingManager* manager = st.lighting();
    QVERIFY(ready(manager));
    QVERIFY(st.readsSettled());
    QCOMPARE(manager->hasNameplate(), nameplate);
    QVERIFY(switchedTo(st, manager, zone));
    // The zone's brightness and its mode's speed come in separate answers.
    QTRY_COMPARE_WITH_TIMEOUT(manager->brightness(), brightness, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(manager->speed(), speed, ProgramRig::WaitMs);
    QCOMPARE(manager->lightOff(), 0);
    if (!colour.isEmpty())
        QCOMPARE(manager->latestColor(), colour);
    if (!start.isEmpty()) {
        QCOMPARE(manager->startColor(), start);
        QCOMPARE(manager->endColor(), QStringLiteral("#0000FF"));
    }
    QCOMPARE(manager->currentIndex(), row);
}

// Faults caught: the end colour written to LED 0, or through the parameter command.
void tst_StationLightingPage::gradientEndsGoToTheirLeds()
{
    StationPagesRig st(u6Plus());
    QVERIFY(st.plug(false));
    STLightingManager* manager = st.lighting();
    QVERIFY(ready(manager));
    QVERIFY(st.readsSettled());
    QVERIFY(switchedTo(st, manager, 0));
    manager->switchLightMode(0);
    // The mode written and its values read back.
    QTRY_VERIFY_WITH_TIMEOUT(!manager->writing(), ProgramRig::WaitMs);
    QVERIFY(st.readsSettled());
    QCOMPARE(st.station->lighting().stripMode, quint8(1));
    QCOMPARE(manager->gradientType(), 3);
    manager->setBrightness(40);
    for (bool end : {false, true}) {
        manager->setEndColorSet(end);
        manager->setLatestColor(end ? QStringLiteral("#102030") : QStringLiteral("#A0B0C0"));
        manager->updateCurrentLightMode();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!manager->writing(), ProgramRig::WaitMs);
    const auto leds = st.station->lighting().leds;
    const SimStation::Led first = leds.value({1, 0});
    const SimStation::Led last = leds.value({1, 15});
    QCOMPARE(QVector<int>({first.r, first.g, first.b, first.brightness}), QVector<int>({0xA0, 0xB0, 0xC0, 40}));
    QCOMPARE(QVector<int>({last.r, last.g, last.b, last.brightness}), QVector<int>({0x10, 0x20, 0x30, 40}));
}

void tst_StationLightingPage::syncWritesTheOtherZoneOnCafeModelsOnly_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("written");
    QTest::newRow("RQPR7PRO") << 1 << true;
    QTest::newRow("U6 PLUS") << 0 << false;
}

// Faults caught: the synchronisation writing on a model that has none, or not
// writing the nameplate on a café model.
void tst_StationLightingPage::syncWritesTheOtherZoneOnCafeModelsOnly()
{
    QFETCH(int, model);
    QFETCH(bool, written);
    StationPagesRig st(model == 0 ? u6Plus() : rqpr7Pro());
    SimStation::Lighting lighting = st.station->lighting();
    lighting.stripMode = 4;
    lighting.logoMode = 1;
    st.station->setLighting(lighting);
    QVERIFY(st.plug(false));
    STLightingManager* manager = st.lighting();
    QVERIFY(ready(manager));
    QVERIFY(st.readsSettled());
    QVERIFY(switchedTo(st, manager, 0));
    QTRY_VERIFY_WITH_TIMEOUT(manager->currentIndex() >= 0 && manager->brightness() > 0, ProgramRig::WaitMs);
    manager->writeBacklightSync();
    QVERIFY(manager->backlightSync());
    QTRY_VERIFY_WITH_TIMEOUT(!manager->writing(), ProgramRig::WaitMs);
    QCOMPARE(st.station->lighting().logoMode, quint8(written ? manager->stripEntries().at(manager->currentIndex()).index : 1));
}

// Faults caught: the station's mode number taken as a row (off by one), or not followed.
void tst_StationLightingPage::stationModeChangeSwitchesTheRow()
{
    StationPagesRig st(rqpr7Pro());
    QVERIFY(st.plug(false));
    STLightingManager* manager = st.lighting();
    QVERIFY(ready(manager));
    QVERIFY(st.readsSettled());
    QVERIFY(switchedTo(st, manager, 0));
    QTRY_VERIFY_WITH_TIMEOUT(manager->currentIndex() >= 0, ProgramRig::WaitMs);
    st.station->pushLightNumber(0xBC, 3);
    QTRY_COMPARE_WITH_TIMEOUT(manager->currentIndex(), 2, ProgramRig::WaitMs);
    QCOMPARE(int(st.station->lighting().stripMode), manager->stripEntries().at(2).index);
    // A number beyond the list changes nothing: the next number's row is the
    // only change that follows (the station's notices arrive in order).
    QSignalSpy rowChanges(manager, &STLightingManager::currentIndexChanged);
    st.station->pushLightNumber(0xBC, 7);
    st.station->pushLightNumber(0xBC, 2);
    QTRY_COMPARE_WITH_TIMEOUT(manager->currentIndex(), 1, ProgramRig::WaitMs);
    QCOMPARE(rowChanges.count(), 1);
    QCOMPARE(int(st.station->lighting().stripMode), manager->stripEntries().at(1).index);
}

// Faults caught: an off zone read for parameters, or shown with the last colour.
void tst_StationLightingPage::modeZeroShowsTheZoneOff()
{
    StationPagesRig st(rqpr7Pro());
    SimStation::Lighting lighting = st.station->lighting();
    lighting.stripMode = 0;
    st.station->setLighting(lighting);
    QVERIFY(st.plug(false));
    STLightingManager* manager = st.lighting();
    QVERIFY(ready(manager));
    QVERIFY(st.readsSettled());
    manager->setBrightness(55);
    QVERIFY(switchedTo(st, manager, 0));
    QTRY_COMPARE_WITH_TIMEOUT(manager->lightOff(), 1, ProgramRig::WaitMs);
    QCOMPARE(manager->currentIndex(), 0);
    QCOMPARE(manager->brightness(), 0);
    QCOMPARE(manager->speed(), 0);
    QCOMPARE(manager->latestColor(), QStringLiteral("#000000"));
}

KBAY_TEST_MAIN(tst_StationLightingPage)
#include "tst_StationLightingPage.moc"

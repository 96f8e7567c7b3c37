// The station lighting page as the first page of the station the user sees:
// the U6 PLUS opens on its nameplate light, an RQPR8 without a screen on its
// light strip, each showing the station's effect and brightness without a QML
// warning; the nameplate's brightness still follows the station after the
// user moved it; a refused effect, charge light or nameplate brightness leaves
// the control on the station's value and tells the user; the station's
// configuration is read while the window goes on; a station unplugged while it
// holds the answer to a write ends with one error and the station plugged back
// works; a colour picked while an effect switch waits ends on the page as the
// station keeps it.
#include "PromptManager.h"
#include "QmlWarningRecorder.h"
#include "StationPagesRig.h"
#include "TestMain.h"
#include "WindowThreadGaps.h"

#include <QColor>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>

#include <atomic>

#include <utility>

namespace {

// The station's commands the refusals name.
constexpr quint8 StripModeWrite = 0xC2;
constexpr quint8 ChargeLightWrite = 0xC5;
constexpr quint8 NameplateParameterWrite = 0xF0;
// The station's answer of its configuration (whether it has a screen).
constexpr quint8 ConfigurationRead = 0xC4;
// The report in which the station tells the effect chosen on the station itself.
constexpr quint8 LightNumberReport = 0xBC;

StationModel lightingModel(const QString& name)
{
    return name == QLatin1String("U6 PLUS") ? u6Plus() : rqpr8();
}

// The U6 PLUS's nameplate in "Meteor" (row 5) and the RQPR8's strip in
// "Breathing" (row 2), each at brightness 55, speed 30.
void litForTheTest(SimStation& station)
{
    SimStation::Lighting lighting = station.lighting();
    const SimStation::LightParams params{55, 30, 0x12, 0x34, 0x56};
    lighting.logoMode = 6;
    lighting.logo[6] = params;
    lighting.stripMode = 2;
    lighting.strip[2] = params;
    lighting.onOff = 1;
    lighting.chargeMode = 1;
    station.setLighting(lighting);
}

int brightnessShown(QQuickItem* page)
{
    QQuickItem* slider = shownItem(page, QStringLiteral("brightnessSlider"));
    return slider ? qRound(slider->property("value").toReal()) : -1;
}

int effectShown(QQuickItem* page)
{
    QQuickItem* grid = shownItem(page, QStringLiteral("modeGrid"));
    return grid ? grid->property("currentIndex").toInt() : -2;
}

} // namespace

class tst_StationLightingPageShown : public QObject
{
    Q_OBJECT

private slots:
    void shownFirst_data();
    void shownFirst();
    void nameplateBrightnessFollowsTheStationAfterAMove();
    void refusedWriteLeavesTheStationsValue_data();
    void refusedWriteLeavesTheStationsValue();
    void colourPlaneShowsTheColour_data();
    void colourPlaneShowsTheColour();
    void nameplateReadWhileTheWindowGoesOn_data();
    void nameplateReadWhileTheWindowGoesOn();
    void unpluggedWhileAWriteIsHeld_data();
    void unpluggedWhileAWriteIsHeld();
    void colourAskedWhileAnEffectSwitchWaits();

private:
    // The station plugged in and entered: the lighting page is the page it
    // opens, once the manager has read the model's profile.
    QQuickItem* entered(StationPagesRig& st);
};

QQuickItem* tst_StationLightingPageShown::entered(StationPagesRig& st)
{
    litForTheTest(*st.station);
    if (!st.plug(false) || !st.lighting())
        return nullptr;
    st.rig.clock.advanceMs(STLightingManager::LoadDelayMs);
    QQuickItem* page = shownPage(st, "STLightingPage");
    return page && st.readsSettledAndDrawn() ? page : nullptr;
}

void tst_StationLightingPageShown::shownFirst_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("effect");
    QTest::newRow("U6 PLUS, nameplate light") << "U6 PLUS" << 1 << 5;
    QTest::newRow("RQPR8 without a screen, light strip") << "RQPR8" << 0 << 2;
}

// Faults caught: the first page of a station that reads nothing, the wrong
// zone's effect or parameters shown, no zone buttons on a station with a
// nameplate, a QML warning, a picture of the page that does not load or never
// comes after the page's first frame.
void tst_StationLightingPageShown::shownFirst()
{
    QFETCH(QString, model);
    QFETCH(int, zone);
    QFETCH(int, effect);
    QmlWarningRecorder warnings;
    StationPagesRig st(lightingModel(model));
    QQuickItem* page = entered(st);
    QVERIFY(page);
    QCOMPARE(st.lighting()->lightType(), zone);
    QTRY_COMPARE_WITH_TIMEOUT(brightnessShown(page), 55, ProgramRig::WaitMs);
    QCOMPARE(effectShown(page), effect);
    QCOMPARE(shownItem(page, QStringLiteral("modeGrid"))->property("count").toInt(), 6);
    QCOMPARE(qRound(shownItem(page, QStringLiteral("speedSlider"))->property("value").toReal()), 30);
    QCOMPARE(textOf(shownItem(page, QStringLiteral("currentText"))), QStringLiteral("#123456"));
    QQuickItem* zoneButton = shownItem(page, QStringLiteral("zoneButton%1").arg(zone));
    QVERIFY(zoneButton && zoneButton->isVisible());
    QVERIFY(zoneButton->property("selected").toBool());
    // The station's pictures, loaded after the page's first frame, come.
    for (const auto& picture : {std::make_pair("stationPicture", "_0.png"), std::make_pair("rainbowPicture", "_0_rainbow.png")}) {
        QQuickItem* image = shownItem(page, QString::fromLatin1(picture.first));
        QVERIFY(image);
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1 /* Image.Ready */, ProgramRig::WaitMs);
        const QString source = image->property("source").toString();
        QVERIFY2(source.startsWith(QLatin1String("qrc:/Image/BackImage/")) && source.endsWith(QLatin1String(picture.second)),
                 qPrintable(source));
    }
    const QStringList broken = picturesNotLoaded(page);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    const QStringList shown = warnings.take();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
}

// Faults caught: a nameplate slider whose value the page assigned on the move,
// a move written to the light strip instead of the nameplate.
void tst_StationLightingPageShown::nameplateBrightnessFollowsTheStationAfterAMove()
{
    StationPagesRig st(u6Plus());
    QQuickItem* page = entered(st);
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(brightnessShown(page), 55, ProgramRig::WaitMs);
    QVERIFY(clickedAt(shownItem(page, QStringLiteral("brightnessSlider")), 0.2));
    const int moved = brightnessShown(page);
    QVERIFY2(moved < 40, qPrintable(QString::number(moved)));
    QTRY_COMPARE_WITH_TIMEOUT(int(st.station->lighting().logo.value(6).brightness), moved, ProgramRig::WaitMs);
    QCOMPARE(int(st.station->lighting().strip.value(2).brightness), 55);
    // The move's writes are over before the station changes on its own.
    QTRY_VERIFY_WITH_TIMEOUT(!st.lighting()->writing(), ProgramRig::WaitMs);
    // The station's own change: the nameplate's brightness changes and it reports its effect.
    SimStation::Lighting lighting = st.station->lighting();
    lighting.logo[6].brightness = 90;
    st.station->setLighting(lighting);
    st.station->pushLightNumber(LightNumberReport, 6);
    QTRY_COMPARE_WITH_TIMEOUT(brightnessShown(page), 90, ProgramRig::WaitMs);
    QCOMPARE(effectShown(page), 5);
}

void tst_StationLightingPageShown::refusedWriteLeavesTheStationsValue_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("command");
    // The tab the control is on, the control and where on it the user clicks.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<qreal>("at");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("light strip effect") << "RQPR8" << int(StripModeWrite) << 0 << "mode1" << 0.5
                                        << "Failed to switch lighting effect";
    QTest::newRow("charge light") << "RQPR8" << int(ChargeLightWrite) << 1 << "chargeChoice0" << 0.5
                                  << "Failed to set newLightMode";
    QTest::newRow("nameplate brightness") << "U6 PLUS" << int(NameplateParameterWrite) << 0 << "brightnessSlider"
                                          << 0.2 << "Failed to update current lighting effect";
}

// Faults caught: a refused write that leaves the user's choice in the control,
// or that the user is not told of.
void tst_StationLightingPageShown::refusedWriteLeavesTheStationsValue()
{
    QFETCH(QString, model);
    QFETCH(int, command);
    QFETCH(int, tab);
    QFETCH(QString, control);
    QFETCH(qreal, at);
    QFETCH(QString, prompt);
    StationPagesRig st(lightingModel(model));
    QQuickItem* page = entered(st);
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(brightnessShown(page), 55, ProgramRig::WaitMs);
    const int effect = effectShown(page);
    if (tab != 0)
        QVERIFY(clickedAt(shownItem(page, QStringLiteral("effectsTab%1").arg(tab))));
    // The charge light the station reports: ambient lighting.
    QQuickItem* ambient = shownItem(page, QStringLiteral("chargeChoice1"));
    QVERIFY(ambient);
    QVERIFY(ambient->property("selected").toBool());
    st.station->refuseCommand(quint8(command));
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    QVERIFY(clickedAt(shownItem(page, control), at));
    QTRY_VERIFY_WITH_TIMEOUT(promptTexts(prompts).contains(prompt), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(brightnessShown(page), 55, ProgramRig::WaitMs);
    QCOMPARE(effectShown(page), effect);
    QVERIFY(ambient->property("selected").toBool());
    const SimStation::Lighting lighting = st.station->lighting();
    QCOMPARE(int(lighting.stripMode), 2);
    QCOMPARE(int(lighting.chargeMode), 1);
    QCOMPARE(int(lighting.logo.value(6).brightness), 55);
}

void tst_StationLightingPageShown::colourPlaneShowsTheColour_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("U6 PLUS, nameplate light") << "U6 PLUS";
    QTest::newRow("RQPR8, light strip") << "RQPR8";
}

// Faults caught: a colour plane drawn over red whatever the colour on show
// (the station's own, a preset the user clicks), its mark and the hue
// slider's left where they were.
void tst_StationLightingPageShown::colourPlaneShowsTheColour()
{
    QFETCH(QString, model);
    StationPagesRig st(lightingModel(model));
    QQuickItem* page = entered(st);
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(textOf(shownItem(page, QStringLiteral("currentText"))), QStringLiteral("#123456"),
                              ProgramRig::WaitMs);
    QQuickItem* plane = shownItem(page, QStringLiteral("colorPlane"));
    QQuickItem* hue = shownItem(page, QStringLiteral("hueSlider"));
    QVERIFY(plane && hue);
    const auto showsColour = [&](const QColor& colour) {
        return qAbs(plane->property("hue").toReal() - colour.hsvHueF()) < 0.01
            && qAbs(hue->property("hue").toReal() - colour.hsvHueF()) < 0.01
            && qAbs(plane->property("saturation").toReal() - colour.hsvSaturationF()) < 0.01
            && qAbs(plane->property("value").toReal() - colour.valueF()) < 0.01;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(showsColour(QColor(0x12, 0x34, 0x56)),
                              qPrintable(QStringLiteral("plane hue %1 saturation %2 value %3, slider hue %4")
                                             .arg(plane->property("hue").toReal())
                                             .arg(plane->property("saturation").toReal())
                                             .arg(plane->property("value").toReal())
                                             .arg(hue->property("hue").toReal())),
                              ProgramRig::WaitMs);
    // The fifth preset, #00F0FF.
    QVERIFY(clickedAt(shownItem(page, QStringLiteral("preset4"))));
    QTRY_COMPARE_WITH_TIMEOUT(textOf(shownItem(page, QStringLiteral("currentText"))), QStringLiteral("#00F0FF"),
                              ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(showsColour(QColor(0x00, 0xF0, 0xFF)), ProgramRig::WaitMs);
    QCOMPARE(textOf(shownItem(page, QStringLiteral("currentText"))), QStringLiteral("#00F0FF"));
}

void tst_StationLightingPageShown::nameplateReadWhileTheWindowGoesOn_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("station without a screen: a nameplate light") << false;
    QTest::newRow("configuration refused: no nameplate zone") << true;
}

// Faults caught: the station's configuration read on the window's thread (the
// window frozen for as long as the station holds its answer), the nameplate
// zone offered before the station said so, a refused configuration shown as a
// nameplate or told as an error.
void tst_StationLightingPageShown::nameplateReadWhileTheWindowGoesOn()
{
    QFETCH(bool, refused);
    StationPagesRig st(rqpr8());
    litForTheTest(*st.station);
    if (refused)
        st.station->refuseCommand(ConfigurationRead);
    QVERIFY(st.plugListed(false));
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    // The worker is busy until the station holds its answers: the requests of
    // the entry wait in its queue, and the station's answers to them then stay
    // out until the test lets them come.
    QSemaphore busy;
    std::atomic<bool> working{false};
    QObject context;
    st.worker()->runListedExchange(st.device, &context, [&](BaseDevice*) {
        working = true;
        busy.tryAcquire(1, ProgramRig::WaitMs);
        return QVariant();
    }, [](const QVariant&) {});
    const auto letGo = qScopeGuard([&] {
        busy.release();
        st.station->holdAnswers(false);
    });
    QTRY_VERIFY_WITH_TIMEOUT(working, ProgramRig::WaitMs);
    WindowThreadGaps gaps;
    QVERIFY(st.enterStation());
    QPointer<STLightingManager> lighting = st.lighting();
    QVERIFY(lighting);
    QVERIFY(shownPage(st, "STLightingPage"));
    st.station->holdAnswers(true);
    busy.release();
    // The page opens and asks the station; the window draws it meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(st.station->heldAnswers(), 1, ProgramRig::WaitMs);
    QQuickItem* page = shownPage(st, "STLightingPage");
    QVERIFY(page);
    QVERIFY(ProgramRig::windowGoesOn(lighting));
    gaps.stop();
    QCOMPARE(st.station->heldAnswers(), 1);
    QVERIFY(!lighting->hasNameplate());
    QQuickItem* nameplateButton = shownItem(page, QStringLiteral("zoneButton1"));
    QVERIFY(!nameplateButton || !nameplateButton->isVisible());
    QVERIFY2(gaps.longestMs() < ProgramRig::WaitMs / 2, qPrintable(QString::number(gaps.longestMs())));

    // Let go: the page offers what the station said, and shows the zone's effect.
    st.station->holdAnswers(false);
    QTRY_COMPARE_WITH_TIMEOUT(lighting->hasNameplate(), !refused, ProgramRig::WaitMs);
    st.rig.clock.advanceMs(STLightingManager::LoadDelayMs);
    QVERIFY(st.readsSettledAndDrawn());
    nameplateButton = shownItem(page, QStringLiteral("zoneButton1"));
    QCOMPARE(nameplateButton && nameplateButton->isVisible(), !refused);
    QTRY_COMPARE_WITH_TIMEOUT(brightnessShown(page), 55, ProgramRig::WaitMs);
    QCOMPARE(effectShown(page), 2);
    QVERIFY2(prompts.isEmpty(), qPrintable(promptTexts(prompts).join(QLatin1Char('\n'))));
}

void tst_StationLightingPageShown::unpluggedWhileAWriteIsHeld_data()
{
    QTest::addColumn<QString>("model");
    // The tab the controls are on, the user's first change (held by the
    // station) and the change asked while it waits.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<qreal>("at");
    QTest::addColumn<QString>("then");
    QTest::addColumn<qreal>("thenAt");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("light strip effect") << "RQPR8" << 0 << "mode1" << 0.5 << "mode3" << 0.5
                                        << "Failed to switch lighting effect";
    QTest::newRow("charge light") << "RQPR8" << 1 << "chargeChoice0" << 0.5 << "chargeChoice1" << 0.5
                                  << "Failed to set newLightMode";
    QTest::newRow("nameplate brightness") << "U6 PLUS" << 0 << "brightnessSlider" << 0.2 << "brightnessSlider"
                                          << 0.8 << "Failed to update current lighting effect";
}

// Faults caught: a write whose answer comes after the page has gone touching
// the page or its manager, the change that never reached the station told as
// nothing (or once per change the user made meanwhile), the station plugged
// back not entered or its page not written.
void tst_StationLightingPageShown::unpluggedWhileAWriteIsHeld()
{
    QFETCH(QString, model);
    QFETCH(int, tab);
    QFETCH(QString, control);
    QFETCH(qreal, at);
    QFETCH(QString, then);
    QFETCH(qreal, thenAt);
    QFETCH(QString, prompt);
    StationPagesRig st(lightingModel(model));
    QQuickItem* page = entered(st);
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(brightnessShown(page), 55, ProgramRig::WaitMs);
    if (tab != 0)
        QVERIFY(clickedAt(shownItem(page, QStringLiteral("effectsTab%1").arg(tab))));
    QPointer<STLightingManager> lighting = st.lighting();
    QPointer<BaseDevice> device = st.device;
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);

    // The station holds its answer to the first change; the second waits behind it.
    st.station->holdAnswers(true);
    const auto letGo = qScopeGuard([&] { st.station->holdAnswers(false); });
    QVERIFY(clickedAt(shownItem(page, control), at));
    QTRY_COMPARE_WITH_TIMEOUT(st.station->heldAnswers(), 1, ProgramRig::WaitMs);
    QVERIFY(lighting->writing());
    QVERIFY(clickedAt(shownItem(page, then), thenAt));

    // Unplugged: the list loses the station, its page and managers go while
    // the write still waits.
    st.station->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(st.rig.rowOf(st.path) < 0, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(lighting.isNull(), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(st.rig.manager()->retiredManagerCount(), 0, ProgramRig::WaitMs);
    QCOMPARE(st.station->heldAnswers(), 1);
    QVERIFY(!promptTexts(prompts).contains(prompt));

    // The answer fails: the user is told once, the device object closes.
    st.station->holdAnswers(false);
    QTRY_VERIFY_WITH_TIMEOUT(promptTexts(prompts).contains(prompt), ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(device.isNull(), ProgramRig::WaitMs);
    QVERIFY(ProgramRig::windowGoesOn(st.rig.manager()));
    QCOMPARE(promptTexts(prompts), QStringList{prompt});

    // Plugged back, the station is entered anew and its page writes to it.
    prompts.clear();
    QVERIFY(st.plugBackIn());
    st.rig.clock.advanceMs(STLightingManager::LoadDelayMs);
    page = shownPage(st, "STLightingPage");
    QVERIFY(page && st.readsSettledAndDrawn());
    STLightingManager* again = st.lighting();
    QVERIFY(again && again != lighting.data());
    QVERIFY(clickedAt(shownItem(page, QStringLiteral("mode3"))));
    QTRY_COMPARE_WITH_TIMEOUT(effectShown(page), 3, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!again->writing(), ProgramRig::WaitMs);
    const SimStation::Lighting lit = st.station->lighting();
    QCOMPARE(int(again->lightType() == 1 ? lit.logoMode : lit.stripMode), again->stripEntries().at(3).index);
    QVERIFY2(prompts.isEmpty(), qPrintable(promptTexts(prompts).join(QLatin1Char('\n'))));
}

// Faults caught: a colour the user picks while the station has not yet taken
// the effect clicked before it not written to that effect, or the page left on
// what the station kept before the colour was written (the answer of a read
// asked before that write, shown after it).
void tst_StationLightingPageShown::colourAskedWhileAnEffectSwitchWaits()
{
    StationPagesRig st(rqpr8());
    QQuickItem* page = entered(st);
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(brightnessShown(page), 55, ProgramRig::WaitMs);
    // The sixth effect's (a colour of its own) values on the station.
    const int sixth = st.lighting()->stripEntries().at(5).index;
    SimStation::Lighting lighting = st.station->lighting();
    lighting.strip[sixth] = SimStation::LightParams{70, 80, 0x20, 0x40, 0x60};
    st.station->setLighting(lighting);

    // The station holds its answer to the effect; the colour waits behind it.
    st.station->holdAnswers(true);
    const auto letGo = qScopeGuard([&] { st.station->holdAnswers(false); });
    QVERIFY(clickedAt(shownItem(page, QStringLiteral("mode5"))));
    QTRY_COMPARE_WITH_TIMEOUT(st.station->heldAnswers(), 1, ProgramRig::WaitMs);
    // The fifth preset, #00F0FF.
    QVERIFY(clickedAt(shownItem(page, QStringLiteral("preset4"))));
    st.station->holdAnswers(false);

    // The colour goes to the sixth effect with the values the page showed
    // when the user picked it, and the page ends on what the station keeps.
    QTRY_COMPARE_WITH_TIMEOUT(int(st.station->lighting().strip.value(sixth).g), 0xF0, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!st.lighting()->writing(), ProgramRig::WaitMs);
    QVERIFY(st.readsSettledAndDrawn());
    const SimStation::Lighting ended = st.station->lighting();
    const SimStation::LightParams kept = ended.strip.value(sixth);
    QCOMPARE(int(ended.stripMode), sixth);
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(kept.brightness).arg(kept.speed)
                 .arg(STLightingManager::colorText(kept.r, kept.g, kept.b)),
             QStringLiteral("55 30 #00F0FF"));
    QCOMPARE(effectShown(page), 5);
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(brightnessShown(page))
                 .arg(qRound(shownItem(page, QStringLiteral("speedSlider"))->property("value").toReal()))
                 .arg(textOf(shownItem(page, QStringLiteral("currentText")))),
             QStringLiteral("55 30 #00F0FF"));
}

KBAY_TEST_MAIN(tst_StationLightingPageShown)
#include "tst_StationLightingPageShown.moc"

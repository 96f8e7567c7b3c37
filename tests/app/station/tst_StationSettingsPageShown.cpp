// The station settings page as the user sees it in the running program's main
// view: opened before any other page of the station it shows the station's
// versions, screen brightness, product colours and radio band without a QML
// warning; the brightness slider and the band buttons still follow the station
// after the user moved them; a write the station refuses leaves them on the
// station's value and tells the user.
#include "PromptManager.h"
#include "QmlWarningRecorder.h"
#include "StationPagesRig.h"
#include "TestMain.h"

#include <QPointer>

namespace {

constexpr int SettingsModuleId = 28;
constexpr int LightsModuleId = 27;
// The station's commands the refusals name.
constexpr quint8 ScreenBrightnessWrite = 0x06;
constexpr quint8 ChannelWrite = 0xD1;

// The two settings of the page the station holds.
enum class StationSetting { ScreenLight, Band };

StationModel settingsModel(const QString& name)
{
    for (const StationModel& model : {u6Plus(), nqr8Plus(), rqpr7Pro()}) {
        if (name == QLatin1String(model.name))
            return model;
    }
    return nqr8Plus();
}

// The station a setting of the page is tried on: the band is the café
// operator's (café edition, permission 1), the brightness the screen station's.
StationModel stationOf(StationSetting setting)
{
    return setting == StationSetting::Band ? rqpr7Pro() : nqr8Plus();
}

int stationValueOf(StationPagesRig& st, StationSetting setting)
{
    return setting == StationSetting::Band ? int(st.station->channel()) : int(st.station->screen().brightness);
}

void setOnStation(StationPagesRig& st, StationSetting setting, int value)
{
    if (setting == StationSetting::Band) {
        st.station->setChannel(quint8(value));
        return;
    }
    SimStation::Screen screen = st.station->screen();
    screen.brightness = quint8(value);
    st.station->setScreen(screen);
}

// What the page shows: the slider's value, or the band button marked current.
int shownValueOf(QQuickItem* page, StationSetting setting)
{
    if (setting == StationSetting::ScreenLight) {
        QQuickItem* slider = shownItem(page, QStringLiteral("screenLightSlider"));
        return slider ? qRound(slider->property("value").toReal()) : -1;
    }
    for (int band = 0; band < 8; ++band) {
        QQuickItem* button = shownItem(page, QStringLiteral("bandButton%1").arg(band));
        if (button && button->property("current").toBool())
            return band;
    }
    return -1;
}

// The user's move: a click on the slider at a quarter of its width, or on the
// band button `band`.
bool movedBy(QQuickItem* page, StationSetting setting, int band)
{
    if (setting == StationSetting::ScreenLight)
        return clickedAt(shownItem(page, QStringLiteral("screenLightSlider")), 0.25);
    return clickedAt(shownItem(page, QStringLiteral("bandButton%1").arg(band)));
}

} // namespace

Q_DECLARE_METATYPE(StationSetting)

class tst_StationSettingsPageShown : public QObject
{
    Q_OBJECT

private slots:
    void shownFirst_data();
    void shownFirst();
    void controlFollowsTheStationAfterAMove_data();
    void controlFollowsTheStationAfterAMove();
    void refusedWriteLeavesTheStationsValue_data();
    void refusedWriteLeavesTheStationsValue();
    void refusedResetIsTold();

private:
    // The station plugged in and entered, the settings page opened as the
    // first page the user opens.
    QQuickItem* openedFirst(StationPagesRig& st, bool screen);
    // The same, once the page shows the station's value of the setting.
    QQuickItem* openedOnTheStationsValue(StationPagesRig& st, StationSetting setting);
};

QQuickItem* tst_StationSettingsPageShown::openedFirst(StationPagesRig& st, bool screen)
{
    // The café edition offers the band to a user with permission.
    st.rig.window()->setPermission(1);
    if (!st.plug(screen) || !st.settings())
        return nullptr;
    QQuickItem* page = shownModule(st, SettingsModuleId, "STSettingPage");
    return page && st.readsSettled() ? page : nullptr;
}

QQuickItem* tst_StationSettingsPageShown::openedOnTheStationsValue(StationPagesRig& st, StationSetting setting)
{
    QQuickItem* page = openedFirst(st, setting == StationSetting::ScreenLight);
    const bool shown = page && QTest::qWaitFor([&] {
        return shownValueOf(page, setting) == stationValueOf(st, setting);
    }, ProgramRig::WaitMs);
    return shown ? page : nullptr;
}

void tst_StationSettingsPageShown::shownFirst_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("screen");
    // The whole version line: the station's firmware 1.0.2.9 (its version
    // parts 9, 2, 0, 1), on the stations with a screen and the café ones the
    // paired mouse's version behind it (value 312 of chip 5: one major lower
    // except on a café model), and the screen's last.
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("colours");
    QTest::addColumn<bool>("bandShown");
    QTest::newRow("NQR8 PLUS with its screen") << "NQR8 PLUS" << true << "Current Version: V1.0.2.9 - V2.12 - V1.0" << 2 << false;
    QTest::newRow("U6 PLUS") << "U6 PLUS" << false << "Current Version: V1.0.2.9" << 1 << false;
    QTest::newRow("RQPR7PRO, café operator") << "RQPR7PRO" << false << "Current Version: V1.0.2.9 - V3.12" << 2 << true;
}

// Faults caught: a page that reads nothing when it is the first one opened, a
// control that does not show the station's value, the station's version parts
// read as one receiver version value (V167777.37), the screen's brightness
// offered on a station without a screen, a QML warning of the page.
void tst_StationSettingsPageShown::shownFirst()
{
    QFETCH(QString, model);
    QFETCH(bool, screen);
    QFETCH(QString, version);
    QFETCH(int, colours);
    QFETCH(bool, bandShown);
    QmlWarningRecorder warnings;
    StationPagesRig st(settingsModel(model), screen);
    st.station->setVersion(9, 2, 0, 1);
    st.station->setVersion(SimNordic54Mouse::Query::Receiver, 1, 312, 5);
    st.station->setChannel(4);
    SimStation::Screen shownScreen = st.station->screen();
    shownScreen.brightness = 65;
    st.station->setScreen(shownScreen);
    // The colour the user chose for this model earlier.
    st.rig.settings()->setValue(model + QStringLiteral("_prodColorType"), 1);
    QQuickItem* page = openedFirst(st, screen);
    QVERIFY(page);

    QQuickItem* versionText = shownItem(page, QStringLiteral("versionText"));
    QVERIFY(versionText);
    QTRY_COMPARE_WITH_TIMEOUT(textOf(versionText), version, ProgramRig::WaitMs);
    QQuickItem* screenPanel = shownItem(page, QStringLiteral("screenLightPanel"));
    QVERIFY(screenPanel);
    QCOMPARE(screenPanel->isVisible(), screen);
    if (screen)
        QCOMPARE(shownValueOf(page, StationSetting::ScreenLight), 65);
    QQuickItem* bandPanel = shownItem(page, QStringLiteral("frequencyBandPanel"));
    QVERIFY(bandPanel);
    QCOMPARE(bandPanel->isVisible(), bandShown);
    // The band is read once the page's read has answered.
    if (bandShown)
        QTRY_COMPARE_WITH_TIMEOUT(shownValueOf(page, StationSetting::Band), 4, ProgramRig::WaitMs);
    // The model's colours, the one chosen marked.
    for (int colour = 0; colour < 3; ++colour) {
        QQuickItem* button = shownItem(page, QStringLiteral("colorButton%1").arg(colour));
        QCOMPARE(bool(button), colour < colours);
        QVERIFY(!button || button->property("checked").toBool() == (colour == 0));
    }
    // The café station offers its factory reset to the operator only.
    QVERIFY(shownItem(page, QStringLiteral("resetButton"))->isVisible());
    const QStringList shown = warnings.take();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
}

void tst_StationSettingsPageShown::controlFollowsTheStationAfterAMove_data()
{
    QTest::addColumn<StationSetting>("setting");
    // The band button the user clicks; the station's own later value.
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("stationsLater");
    QTest::newRow("screen brightness") << StationSetting::ScreenLight << 0 << 90;
    QTest::newRow("radio band") << StationSetting::Band << 3 << 6;
}

// Faults caught: a control whose value the page assigned on the user's move, so
// that it no longer follows the station; a move that does not reach the station.
void tst_StationSettingsPageShown::controlFollowsTheStationAfterAMove()
{
    QFETCH(StationSetting, setting);
    QFETCH(int, band);
    QFETCH(int, stationsLater);
    StationPagesRig st(stationOf(setting), setting == StationSetting::ScreenLight);
    QQuickItem* page = openedOnTheStationsValue(st, setting);
    QVERIFY(page);
    const int before = stationValueOf(st, setting);

    QVERIFY(movedBy(page, setting, band));
    // The band button is marked once the station took the band.
    if (setting == StationSetting::Band)
        QTRY_COMPARE_WITH_TIMEOUT(shownValueOf(page, setting), band, ProgramRig::WaitMs);
    const int moved = shownValueOf(page, setting);
    QVERIFY2(moved != before, qPrintable(QString::number(moved)));
    QTRY_COMPARE_WITH_TIMEOUT(stationValueOf(st, setting), moved, ProgramRig::WaitMs);

    // The station's own change; the page reads it when the user opens it again.
    setOnStation(st, setting, stationsLater);
    QVERIFY(shownModule(st, LightsModuleId, "STLightingPage"));
    QVERIFY(st.readsSettled());
    QCOMPARE(shownModule(st, SettingsModuleId, "STSettingPage"), page);
    QTRY_COMPARE_WITH_TIMEOUT(shownValueOf(page, setting), stationsLater, ProgramRig::WaitMs);
}

void tst_StationSettingsPageShown::refusedWriteLeavesTheStationsValue_data()
{
    QTest::addColumn<StationSetting>("setting");
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("screen brightness") << StationSetting::ScreenLight << 0 << "Fail to set screen light";
    QTest::newRow("radio band") << StationSetting::Band << 3 << "Failed to write frequency band";
}

// Faults caught: a refused write that leaves the user's value in the control
// (the manager keeping its value without telling the control to show it
// again), a refusal the user is not told of.
void tst_StationSettingsPageShown::refusedWriteLeavesTheStationsValue()
{
    QFETCH(StationSetting, setting);
    QFETCH(int, band);
    QFETCH(QString, prompt);
    StationPagesRig st(stationOf(setting), setting == StationSetting::ScreenLight);
    QQuickItem* page = openedOnTheStationsValue(st, setting);
    QVERIFY(page);
    const int before = stationValueOf(st, setting);
    if (setting == StationSetting::Band)
        st.station->refuseCommand(ChannelWrite);
    else
        st.station->refuseScreenCommand(ScreenBrightnessWrite);
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    QVERIFY(movedBy(page, setting, band));
    QTRY_VERIFY_WITH_TIMEOUT(promptTexts(prompts).contains(prompt), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownValueOf(page, setting), before, ProgramRig::WaitMs);
    QCOMPARE(stationValueOf(st, setting), before);
}

// Faults caught: a refused factory reset reported as done, or not at all; the
// question left open after the answer. The station's reset notification comes
// whatever the result and takes the user back to the device list, which may
// remove the page with its question before the check below.
void tst_StationSettingsPageShown::refusedResetIsTold()
{
    StationPagesRig st(nqr8Plus(), true);
    QQuickItem* page = openedFirst(st, true);
    QVERIFY(page);
    st.station->refuseCommand(0xAD);
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    QVERIFY(clickedAt(shownItem(page, QStringLiteral("resetButton"))));
    QPointer<QQuickItem> popup = shownItem(page, QStringLiteral("resetPopup"));
    QVERIFY(popup && popup->isVisible());
    QVERIFY(clickedAt(shownItem(popup, QStringLiteral("leftButton"))));
    QTRY_COMPARE_WITH_TIMEOUT(promptTexts(prompts), QStringList{QStringLiteral("Factory reset failed")},
                              ProgramRig::WaitMs);
    QCOMPARE(st.station->resets(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!popup || !popup->isVisible(), ProgramRig::WaitMs);
}

KBAY_TEST_MAIN(tst_StationSettingsPageShown)
#include "tst_StationSettingsPageShown.moc"

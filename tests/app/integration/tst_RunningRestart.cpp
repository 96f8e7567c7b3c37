// The program ended and started again on the same scenario and the same
// settings and cache folders, as a user quits and starts it: what the user set
// on a device (the mouse's DPI level, kept in the device's own memory) and the
// theme chosen with the title bar's button are still there.
#include "DpiModel.h"
#include "HpAudioManager.h"
#include "InteractiveManager.h"
#include "MSDpiManager.h"
#include "ScenarioProgramRig.h"
#include "SimMemoryDevice.h"
#include "TestMain.h"
#include "ThemeManager.h"

#include <QQuickWindow>

namespace {
// The demo's wired KX9PRO and the address of its current DPI level.
const QString restartMouseSerial = QStringLiteral("SIMKX9PRO01");
constexpr quint16 restartMousePid = 0x418A;
constexpr quint32 restartDpiLevelAddress = 0x898;

QString mousePath(const ScenarioProgramRig& rig)
{
    for (int row = 0; row < rig.rows(); ++row) {
        if (rig.list()->deviceModel()->get(row).value(QStringLiteral("pid")).toInt() == restartMousePid)
            return rig.pathAt(row);
    }
    return {};
}

quint8 dpiLevelOnTheMouse(const ScenarioProgramRig& rig)
{
    auto mouse = std::dynamic_pointer_cast<SimMemoryDevice>(rig.simDevice(restartMouseSerial));
    return mouse ? quint8(mouse->memory(restartDpiLevelAddress, 1).at(0)) : quint8(0xFF);
}

// An item of the page on show (the visual children of the main view).
QQuickItem* shownOnPage(const ScenarioProgramRig& rig, const char* page, const char* name)
{
    QQuickItem* shown = ScenarioProgramRig::findItem(rig.window()->rootObject(), QString::fromLatin1(page));
    return shown ? ScenarioProgramRig::findItem(shown, QString::fromLatin1(name)) : nullptr;
}

QString pathOfModel(const ScenarioProgramRig& rig, const QString& name)
{
    for (int row = 0; row < rig.rows(); ++row) {
        if (rig.nameAt(row) == name)
            return rig.pathAt(row);
    }
    return {};
}

// The audio page of the demo's TZ6, entered from the device list (left for it
// by the back button) and shown with its EQ switch, once it has read the headset.
HpAudioManager* shownAudioPage(ScenarioProgramRig& rig)
{
    if (!rig.onDeviceList()) {
        if (!rig.click(ScenarioProgramRig::findItem(rig.window()->rootObject(), QStringLiteral("backButton")))
            || !QTest::qWaitFor([&] { return rig.onDeviceList(); }, ScenarioProgramRig::WaitMs))
            return nullptr;
    }
    QString path;
    if (!QTest::qWaitFor([&] { path = pathOfModel(rig, QStringLiteral("TZ6")); return !path.isEmpty() && rig.openDevice(path); },
                         ScenarioProgramRig::WaitMs)
        || !rig.enter(path))
        return nullptr;
    auto* audio = qobject_cast<HpAudioManager*>(rig.manager()->pageManager(QStringLiteral("hp_audio_manager")));
    QVariantList menu = rig.manager()->menuList();
    int entry = -1;
    for (int i = 0; i < menu.size(); ++i) {
        if (menu.at(i).toMap().value(QStringLiteral("id_num")).toInt() == InteractiveManager::HpAudio)
            entry = i;
    }
    QQuickItem* page = rig.item("devicePage");
    if (!audio || entry < 0 || !page)
        return nullptr;
    rig.manager()->setPageIndex(InteractiveManager::HpAudio);
    QMetaObject::invokeMethod(page, "selectEntry", Q_ARG(QVariant, entry));
    if (!QTest::qWaitFor([&] { QQuickItem* eq = shownOnPage(rig, "HpAudioPage", "eqSwitch"); return eq && eq->isVisible(); },
                         ScenarioProgramRig::WaitMs))
        return nullptr;
    // The headset is read on the request worker.
    if (!QTest::qWaitFor([audio] { return audio->headsetRead(); }, ScenarioProgramRig::WaitMs))
        return nullptr;
    return audio;
}

// The DPI page of the entered mouse, once it has read the levels.
MSDpiManager* shownDpiPage(ScenarioProgramRig& rig)
{
    const QString path = mousePath(rig);
    if (path.isEmpty() || !rig.enter(path))
        return nullptr;
    auto* dpi = qobject_cast<MSDpiManager*>(rig.manager()->pageManager(QStringLiteral("ms_dpi_manager")));
    if (!dpi || !QTest::qWaitFor([&] { return dpi->dpiModel()->rowCount() > 2; }, ScenarioProgramRig::WaitMs))
        return nullptr;
    return dpi;
}
} // namespace

class tst_RunningRestart : public QObject
{
    Q_OBJECT

private slots:
    void settingsAndThemeSurviveARestart();
    void switchesTheDeviceDoesNotKeepSurviveARestart();
};

// Fault caught: a simulator that forgets the devices' memory at the end of the
// program, and a title bar that switches the theme without storing it.
void tst_RunningRestart::settingsAndThemeSurviveARestart()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    int chosenLevel = -1;
    quint8 storedLevel = 0;
    {
        ScenarioProgramRig rig(home.path(), QStringLiteral(KBAY_DEMO_SCENARIO));
        QVERIFY(rig.program);
        QTRY_VERIFY_WITH_TIMEOUT(!mousePath(rig).isEmpty() && rig.openDevice(mousePath(rig)), ScenarioProgramRig::WaitMs);
        QCOMPARE(rig.window()->skinMode(), 0);
        MSDpiManager* dpi = shownDpiPage(rig);
        QVERIFY(dpi);
        const int before = dpi->gridViewIndex();
        chosenLevel = before == 1 ? 2 : 1;

        // The user clicks another level of the DPI page's grid.
        QQuickItem* grid = ScenarioProgramRig::findItem(rig.window()->rootObject(), QStringLiteral("levelGrid"));
        QVERIFY(grid);
        QTRY_VERIFY_WITH_TIMEOUT(grid->isVisible() && grid->width() > 0, ScenarioProgramRig::WaitMs);
        QQuickItem* cell = nullptr;
        QVERIFY(QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, chosenLevel)));
        QVERIFY(cell);
        QQuickItem* button = ScenarioProgramRig::findItem(cell, QStringLiteral("levelButton"));
        QVERIFY(button);
        rig.click(button);
        QTRY_COMPARE_WITH_TIMEOUT(dpi->gridViewIndex(), chosenLevel, ScenarioProgramRig::WaitMs);
        storedLevel = dpiLevelOnTheMouse(rig);
        QCOMPARE(int(storedLevel), chosenLevel - 1);

        // The user switches to the dark theme with the title bar's button.
        QQuickItem* themeButton = rig.item("themeButton");
        QVERIFY(themeButton);
        rig.click(themeButton);
        QTRY_COMPARE_WITH_TIMEOUT(rig.window()->themeManager()->currentTheme(), QStringLiteral("DarkTheme.qml"),
                                  ScenarioProgramRig::WaitMs);
    }

    // Started again: the mouse still holds the level, the page shows it, the theme is dark.
    ScenarioProgramRig rig(home.path(), QStringLiteral(KBAY_DEMO_SCENARIO));
    QVERIFY(rig.program);
    QCOMPARE(dpiLevelOnTheMouse(rig), storedLevel);
    QCOMPARE(rig.window()->skinMode(), 1);
    QCOMPARE(rig.window()->themeManager()->currentTheme(), QStringLiteral("DarkTheme.qml"));
    QCOMPARE(rig.window()->themeManager()->themeFlag(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!mousePath(rig).isEmpty() && rig.openDevice(mousePath(rig)), ScenarioProgramRig::WaitMs);
    MSDpiManager* dpi = shownDpiPage(rig);
    QVERIFY(dpi);
    QTRY_COMPARE_WITH_TIMEOUT(dpi->gridViewIndex(), chosenLevel, ScenarioProgramRig::WaitMs);
}

// Faults caught: the independent X/Y switch of a DPI level whose axes agree,
// and the TZ6's "EQ adjustment" switch (kept by the sound kit's settings, not
// the headset), both off after a restart while the levels, the curve and the
// volume were kept.
void tst_RunningRestart::switchesTheDeviceDoesNotKeepSurviveARestart()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    int level = -1;
    int eqState = -1;
    {
        ScenarioProgramRig rig(home.path(), QStringLiteral(KBAY_DEMO_SCENARIO));
        QVERIFY(rig.program);
        QTRY_VERIFY_WITH_TIMEOUT(!mousePath(rig).isEmpty() && rig.openDevice(mousePath(rig)), ScenarioProgramRig::WaitMs);
        MSDpiManager* dpi = shownDpiPage(rig);
        QVERIFY(dpi);
        level = dpi->gridViewIndex();
        const DpiInfo shown = dpi->dpiModel()->get(level);
        QCOMPARE(shown.dpiX, shown.dpiY);
        QVERIFY(!dpi->curDpiXYOpen());
        QVERIFY(rig.click(shownOnPage(rig, "msDpiPage", "xyToggle")));
        QTRY_VERIFY_WITH_TIMEOUT(dpi->curDpiXYOpen(), ScenarioProgramRig::WaitMs);

        HpAudioManager* audio = shownAudioPage(rig);
        QVERIFY(audio);
        eqState = audio->eqState() == 1 ? 0 : 1;
        QVERIFY(rig.click(shownOnPage(rig, "HpAudioPage", "eqSwitch")));
        QTRY_COMPARE_WITH_TIMEOUT(audio->eqState(), eqState, ScenarioProgramRig::WaitMs);
    }

    ScenarioProgramRig rig(home.path(), QStringLiteral(KBAY_DEMO_SCENARIO));
    QVERIFY(rig.program);
    QTRY_VERIFY_WITH_TIMEOUT(!mousePath(rig).isEmpty() && rig.openDevice(mousePath(rig)), ScenarioProgramRig::WaitMs);
    MSDpiManager* dpi = shownDpiPage(rig);
    QVERIFY(dpi);
    QTRY_COMPARE_WITH_TIMEOUT(dpi->gridViewIndex(), level, ScenarioProgramRig::WaitMs);
    QVERIFY(dpi->curDpiXYOpen());
    QVERIFY(dpi->dpiModel()->get(level).openXY);
    QTRY_VERIFY_WITH_TIMEOUT(shownOnPage(rig, "msDpiPage", "xyToggle")
                                 && shownOnPage(rig, "msDpiPage", "xyToggle")->property("checked").toBool(),
                             ScenarioProgramRig::WaitMs);

    HpAudioManager* audio = shownAudioPage(rig);
    QVERIFY(audio);
    QCOMPARE(audio->eqState(), eqState);
    QCOMPARE(shownOnPage(rig, "HpAudioPage", "eqSwitch")->property("checked").toBool(), eqState == 1);
}

KBAY_TEST_MAIN(tst_RunningRestart)
#include "tst_RunningRestart.moc"

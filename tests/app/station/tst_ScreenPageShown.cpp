// The screen's picture page as the user of the NQR8 PLUS sees it in the running
// program's main view: it is the first page the station opens and shows the
// station's home page wallpaper and picture names without a QML warning; the
// wallpaper mark and the carousel's name still follow the station after the
// user changed them; a wallpaper, a name or a delete the station refuses
// leaves the page on the station's pictures and tells the user.
#include "PicModel.h"
#include "PromptManager.h"
#include "QmlWarningRecorder.h"
#include "QueuedSignalSpy.h"
#include "StationPagesRig.h"
#include "TestMain.h"

namespace {

constexpr int ScreenModuleId = 25;
constexpr int ScreenLightsModuleId = 27;
constexpr int PlayModuleId = 26;
// The screen's commands the refusals name.
constexpr quint8 BackgroundWrite = 0x08;
constexpr quint8 NameWrite = 0x0B;
constexpr quint8 PictureDelete = 0x0E;

const QString CommonWallpapers = QStringLiteral("qrc:/Image/Function/screenDevice/blackParamager_common");

// The screen of the NQR8 PLUS: the home page on wallpaper 2 and the pictures
// "Logo" and "Team".
SimStation::Screen screenWithTwoPictures()
{
    SimStation::Screen screen = screenWith({{0, "Data"}, {1, "Logo"}, {2, "Team"}}, {0, 1, 2}, 3);
    screen.background = 2;
    return screen;
}

QString slotNameOf(const SimStation& station, int slot)
{
    const QByteArray name = station.screen().names.at(size_t(slot));
    return QString::fromUtf8(name.left(name.indexOf('\0')));
}

QString centreName(QQuickItem* page)
{
    return textOf(shownItem(page, QStringLiteral("centreName")));
}

// The user's change of what the page shows, as the page offers it.
enum class ScreenChange { Wallpaper, PictureName, PictureDeleted };

// The carousel brought to the picture of that name by clicks on its right arrow.
bool carouselOn(QQuickItem* page, const QString& name)
{
    for (int click = 0; click < 8 && centreName(page) != name; ++click) {
        if (!clickedAt(shownItem(page, QStringLiteral("rightArrow"))))
            return false;
    }
    return centreName(page) == name;
}

// What the user does: a click on wallpaper 0; or, on the picture "Logo", a
// click on the rename button, the new name typed and confirmed; or a click on
// the delete button and on "Confirm Delete".
bool changedByTheUser(QQuickItem* page, ScreenChange change, const QString& name)
{
    if (change == ScreenChange::Wallpaper)
        return clickedAt(shownItem(page, QStringLiteral("wallpaper0")));
    if (!carouselOn(page, QStringLiteral("Logo")))
        return false;
    if (change == ScreenChange::PictureDeleted) {
        QQuickItem* popup = shownItem(page, QStringLiteral("deletePopup"));
        return clickedAt(shownItem(page, QStringLiteral("deleteButton"))) && popup && popup->isVisible()
               && clickedAt(shownItem(popup, QStringLiteral("rightButton")));
    }
    QQuickItem* popup = shownItem(page, QStringLiteral("renamePopup"));
    if (!clickedAt(shownItem(page, QStringLiteral("renameButton"))) || !popup || !popup->isVisible())
        return false;
    QQuickItem* field = shownItem(popup, QStringLiteral("nameField"));
    if (!clickedAt(field))
        return false;
    for (const QChar c : name)
        QTest::keyClick(field->window(), c.toLatin1());
    return clickedAt(shownItem(popup, QStringLiteral("confirmButton")));
}

} // namespace

Q_DECLARE_METATYPE(ScreenChange)

class tst_ScreenPageShown : public QObject
{
    Q_OBJECT

private slots:
    void shownFirst();
    void pageFollowsTheStationAfterTheUsersChange_data();
    void pageFollowsTheStationAfterTheUsersChange();
    void refusedChangeLeavesTheStationsPictures_data();
    void refusedChangeLeavesTheStationsPictures();
    void everyPictureShowsItsDisplayTime();

private:
    // The NQR8 PLUS with its screen plugged in and entered: the picture page
    // is the page it opens.
    QQuickItem* entered(StationPagesRig& st);
};

QQuickItem* tst_ScreenPageShown::entered(StationPagesRig& st)
{
    st.station->setScreen(screenWithTwoPictures());
    // The page's read chain ends with the display times.
    QueuedSignalSpy chainEnds(st.worker(), &ReadDataHandler::emitGetScreenTimeList);
    if (!st.plug(true) || !st.display())
        return nullptr;
    QQuickItem* page = shownPage(st, "SRDisplayPage");
    const bool read = page && QTest::qWaitFor([&] { return !chainEnds.isEmpty(); }, ProgramRig::WaitMs);
    return read && st.readsSettledAndDrawn() ? page : nullptr;
}

// Faults caught: a page that does not read the station when the station opens
// on it, a wallpaper mark or carousel that does not show the station's, the
// home page without its picture, a QML warning or a broken picture of the page.
void tst_ScreenPageShown::shownFirst()
{
    QmlWarningRecorder warnings;
    StationPagesRig st(nqr8Plus(), true);
    QQuickItem* page = entered(st);
    QVERIFY(page);
    QCOMPARE(st.rig.manager()->pageIndex(), ScreenModuleId);
    QCOMPARE(markedWallpaper(page), 2);
    QVERIFY(shownItem(page, QStringLiteral("wallpaper2")) && !shownItem(page, QStringLiteral("wallpaper3")));
    SRDisplayManager* display = st.display();
    QCOMPARE(display->picModel()->rowCount(), 3);
    QCOMPARE(display->picModel()->get(0).value("picPath").toString(), CommonWallpapers + QStringLiteral("2.png"));
    QCOMPARE(display->picModel()->get(2).value("name").toString(), QStringLiteral("Team"));
    QCOMPARE(centreName(page), QStringLiteral("HomePage"));
    QVERIFY(carouselOn(page, QStringLiteral("Logo")));
    const QStringList broken = picturesNotLoaded(page);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    const QStringList shown = warnings.take();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
}

void tst_ScreenPageShown::pageFollowsTheStationAfterTheUsersChange_data()
{
    QTest::addColumn<ScreenChange>("change");
    QTest::newRow("wallpaper") << ScreenChange::Wallpaper;
    QTest::newRow("picture name") << ScreenChange::PictureName;
}

// Faults caught: a wallpaper mark or a carousel name that stops following the
// station once the user changed it; a change that does not reach the station.
void tst_ScreenPageShown::pageFollowsTheStationAfterTheUsersChange()
{
    QFETCH(ScreenChange, change);
    StationPagesRig st(nqr8Plus(), true);
    QQuickItem* page = entered(st);
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(markedWallpaper(page), 2, ProgramRig::WaitMs);
    QVERIFY(changedByTheUser(page, change, QStringLiteral("Crew")));
    SimStation::Screen screen = st.station->screen();
    if (change == ScreenChange::Wallpaper) {
        QTRY_COMPARE_WITH_TIMEOUT(int(st.station->screen().background), 0, ProgramRig::WaitMs);
        QCOMPARE(markedWallpaper(page), 0);
        screen.background = 1;
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(slotNameOf(*st.station, 1), QStringLiteral("Crew"), ProgramRig::WaitMs);
        QCOMPARE(centreName(page), QStringLiteral("Crew"));
        screen.names[1] = slotName("Club");
    }
    // The station's own change; the page reads it when the user opens it again.
    st.station->setScreen(screen);
    QVERIFY(shownModule(st, ScreenLightsModuleId, "STLightingPage"));
    QVERIFY(st.readsSettled());
    QCOMPARE(shownModule(st, ScreenModuleId, "SRDisplayPage"), page);
    if (change == ScreenChange::Wallpaper) {
        QTRY_COMPARE_WITH_TIMEOUT(st.display()->picModel()->get(0).value("picPath").toString(),
                                  CommonWallpapers + QStringLiteral("1.png"), ProgramRig::WaitMs);
        QCOMPARE(markedWallpaper(page), 1);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(st.display()->picModel()->get(1).value("name").toString(), QStringLiteral("Club"),
                                  ProgramRig::WaitMs);
        QVERIFY(carouselOn(page, QStringLiteral("Club")));
    }
}

void tst_ScreenPageShown::refusedChangeLeavesTheStationsPictures_data()
{
    QTest::addColumn<ScreenChange>("change");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("wallpaper") << ScreenChange::Wallpaper << int(BackgroundWrite) << "Failed to set HomeBackground";
    QTest::newRow("picture name") << ScreenChange::PictureName << int(NameWrite) << "Failed to set the name.";
    QTest::newRow("picture deleted") << ScreenChange::PictureDeleted << int(PictureDelete)
                                     << "Failed to delete this picture";
}

// Faults caught: a refused wallpaper, name or delete shown as done, or not
// told to the user.
void tst_ScreenPageShown::refusedChangeLeavesTheStationsPictures()
{
    QFETCH(ScreenChange, change);
    QFETCH(int, command);
    QFETCH(QString, prompt);
    StationPagesRig st(nqr8Plus(), true);
    QQuickItem* page = entered(st);
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(markedWallpaper(page), 2, ProgramRig::WaitMs);
    st.station->refuseScreenCommand(quint8(command));
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    QVERIFY(changedByTheUser(page, change, QStringLiteral("Crew")));
    QTRY_VERIFY_WITH_TIMEOUT(promptTexts(prompts).contains(prompt), ProgramRig::WaitMs);
    QCOMPARE(markedWallpaper(page), 2);
    QCOMPARE(int(st.station->screen().background), 2);
    QCOMPARE(st.display()->picModel()->rowCount(), 3);
    QCOMPARE(slotNameOf(*st.station, 1), QStringLiteral("Logo"));
    if (change != ScreenChange::Wallpaper)
        QCOMPARE(centreName(page), QStringLiteral("Logo"));
}

// Fault caught: the display time fields of the play page left empty (a bare
// "s") for the pictures the station holds no time for, as the demo's station
// holds none at all.
void tst_ScreenPageShown::everyPictureShowsItsDisplayTime()
{
    QmlWarningRecorder warnings;
    StationPagesRig st(nqr8Plus(), true);
    SimStation::Screen screen = screenWithTwoPictures();
    // The home page has 7 s; the list of times ends there (255 marks its end).
    screen.times.fill(0x00FF);
    screen.times[0] = 7;
    st.station->setScreen(screen);
    QueuedSignalSpy chainEnds(st.worker(), &ReadDataHandler::emitGetScreenTimeList);
    QVERIFY(st.plug(true) && st.display());
    QVERIFY(shownPage(st, "SRDisplayPage"));
    QVERIFY(!chainEnds.isEmpty() || chainEnds.wait(ProgramRig::WaitMs));
    QVERIFY(st.readsSettled());
    QQuickItem* page = shownModule(st, PlayModuleId, "SRPlayShowPage");
    QVERIFY(page);
    const QStringList times{QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("3")};
    for (int row = 0; row < times.size(); ++row) {
        QQuickItem* field = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((field = shownItem(page, QStringLiteral("timeField%1").arg(row))) && field->isVisible(),
                                 ProgramRig::WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(field), times.at(row), ProgramRig::WaitMs);
    }
    const QStringList shown = warnings.take();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
}

KBAY_TEST_MAIN(tst_ScreenPageShown)
#include "tst_ScreenPageShown.moc"

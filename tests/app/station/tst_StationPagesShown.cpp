// The station pages as the user sees them in the running program's main view,
// on a simulated RQPR8 with its screen: the lighting page and the screen's
// picture page show the station's values with the model's effects and
// wallpapers; a control the user moved still follows the station; a write the
// station refuses leaves the control on the station's value; the text
// picture's colour controls are views of the page manager's colour; picture
// names that cannot be file names get their own prompt.
#include "DeviceManager.h"
#include "LightModeModel.h"
#include "PromptManager.h"
#include "ShownItem.h"
#include "SimPictureFiles.h"
#include "StationPagesRig.h"
#include "TestMain.h"
#include "WorkerHold.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>

#include <functional>

namespace {

constexpr int LightingPageId = 27;
constexpr int PicturePageId = 25;
constexpr int SettingsPageId = 28;
// The station's commands the refusals name.
constexpr quint8 StripParameterWrite = 0xC0;
constexpr quint8 StripSwitchWrite = 0xC6;
constexpr quint8 HomeBackgroundWrite = 0x08;

const QString HomeNamePrompt = QStringLiteral("Name cannot be the same as the home page name.");
const QString FileNamePrompt =
    QStringLiteral("A name cannot contain \"/\", \"\\\", \"..\" or control characters, nor begin with \".\".");
const QString EmptyNamePrompt = QStringLiteral("Please enter a name.");

// The RQPR8 lit in "Breathing" (row 2) at brightness 70, speed 40.
void litInBreathing(StationPagesRig& st)
{
    SimStation::Lighting lighting = st.station->lighting();
    lighting.stripMode = 2;
    lighting.onOff = 1;
    lighting.strip[2] = SimStation::LightParams{70, 40, 0x33, 0x66, 0xFF};
    st.station->setLighting(lighting);
}

QQuickItem* child(QQuickItem* page, const QString& name)
{
    return shownItem(page, name);
}

// The screen: the home page and one picture, the home page on wallpaper 1.
SimStation::Screen screenOnWallpaper(int background)
{
    SimStation::Screen screen;
    for (QByteArray& name : screen.names)
        name = QByteArray(24, char(0xFF));
    screen.names[0] = QByteArray("Data").append(QByteArray(20, '\0'));
    screen.names[1] = QByteArray("p1").append(QByteArray(22, '\0'));
    screen.order = {0, 1};
    screen.shown = 2;
    screen.background = quint8(background);
    return screen;
}

int wallpaperCount(QQuickItem* page)
{
    int count = 0;
    while (child(page, QStringLiteral("wallpaper%1").arg(count)))
        ++count;
    return count;
}

} // namespace

class tst_StationPagesShown : public QObject
{
    Q_OBJECT

private slots:
    void lightingPageShowsTheStation();
    void lightingControlFollowsTheStationAfterAMove();
    void pageOpenedWhileTheLastPageReads_data();
    void pageOpenedWhileTheLastPageReads();
    void lightingPageOpenedBeforeTheProfileIsLoaded();
    void refusedLightingWriteLeavesTheStationsValue_data();
    void refusedLightingWriteLeavesTheStationsValue();
    void screenPageFollowsTheStationsHomePage();
    void refusedHomePageLeavesTheStationsWallpaper();
    void textPictureColourControlsShowTheColour();
    void pictureNamePrompts_data();
    void pictureNamePrompts();

private:
    // The RQPR8 with its screen plugged in and entered.
    bool entered(StationPagesRig& st, int background = 1);
};

bool tst_StationPagesShown::entered(StationPagesRig& st, int background)
{
    // The café edition offers the screen pages to a user with permission.
    st.rig.window()->setPermission(1);
    litInBreathing(st);
    st.station->setScreen(screenOnWallpaper(background));
    if (!st.plug(true) || !st.lighting() || !st.display())
        return false;
    // The lighting manager reads the profile on its timer, which runs on the program's clock.
    st.rig.clock.advanceMs(STLightingManager::LoadDelayMs);
    return st.readsSettled();
}

// Faults caught: an RQPR8 without its effects (no device profile), the page not
// reading the station when it is opened, a control not showing the station's value.
void tst_StationPagesShown::lightingPageShowsTheStation()
{
    StationPagesRig st(rqpr8(), true);
    QVERIFY(entered(st));
    QQuickItem* page = shownModule(st, LightingPageId, "STLightingPage");
    QVERIFY(page);
    QQuickItem* grid = child(page, "modeGrid");
    QVERIFY(grid);
    QTRY_COMPARE_WITH_TIMEOUT(grid->property("count").toInt(), 6, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(child(page, "brightnessSlider")->property("value").toInt(), 70, ProgramRig::WaitMs);
    QCOMPARE(grid->property("currentIndex").toInt(), 2);
    QCOMPARE(child(page, "speedSlider")->property("value").toInt(), 40);
    QCOMPARE(textOf(child(page, "currentText")), QStringLiteral("#3366FF"));
    QVERIFY(child(page, "lightSwitch")->property("checked").toBool());
}

// Faults caught: a slider whose value the page assigned on a move, so that it
// no longer follows the station's later values.
void tst_StationPagesShown::lightingControlFollowsTheStationAfterAMove()
{
    StationPagesRig st(rqpr8(), true);
    QVERIFY(entered(st));
    QQuickItem* page = shownModule(st, LightingPageId, "STLightingPage");
    QQuickItem* slider = child(page, "brightnessSlider");
    QVERIFY(slider);
    QTRY_COMPARE_WITH_TIMEOUT(slider->property("value").toInt(), 70, ProgramRig::WaitMs);
    QVERIFY(st.readsSettledAndDrawn());
    QVERIFY(clickedAt(slider, 0.25));
    const int moved = slider->property("value").toInt();
    QVERIFY2(moved < 50, qPrintable(QString::number(moved)));
    QTRY_COMPARE_WITH_TIMEOUT(int(st.station->lighting().strip.value(2).brightness), moved, ProgramRig::WaitMs);
    // The move's writes are over before the station changes on its own.
    QTRY_VERIFY_WITH_TIMEOUT(!st.lighting()->writing(), ProgramRig::WaitMs);
    // The station's own change: its brightness changes and it reports its mode.
    SimStation::Lighting lighting = st.station->lighting();
    lighting.strip[2].brightness = 90;
    st.station->setLighting(lighting);
    st.station->pushLightNumber(0xBC, 3);
    QTRY_COMPARE_WITH_TIMEOUT(slider->property("value").toInt(), 90, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(st.lighting()->brightness(), 90, ProgramRig::WaitMs);
}

void tst_StationPagesShown::pageOpenedWhileTheLastPageReads_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("opened");
    QTest::addColumn<QByteArray>("openedPage");
    QTest::newRow("lighting page after the picture page") << PicturePageId << LightingPageId
                                                          << QByteArray("STLightingPage");
    QTest::newRow("picture page after the lighting page") << LightingPageId << PicturePageId
                                                          << QByteArray("SRDisplayPage");
}

// Faults caught: an answer of the read chain of the page the user left, taken
// after the user opened the next page, so that the left page's next read
// overtook the shown page's read, the worker dropped that read and the shown
// page stayed without the station's values.
void tst_StationPagesShown::pageOpenedWhileTheLastPageReads()
{
    QFETCH(int, left);
    QFETCH(int, opened);
    QFETCH(QByteArray, openedPage);
    StationPagesRig st(rqpr8(), true);
    QVERIFY(entered(st));
    QVERIFY(shownModule(st, SettingsPageId, "STSettingPage"));
    // Both pages are made (over the frames after the entry): a click shows them
    // in its turn, and the page shown reads then.
    QQuickItem* devicePage = st.rig.item("devicePage");
    QVERIFY(devicePage);
    QTRY_VERIFY_WITH_TIMEOUT(devicePage->property("allPagesMade").toBool(), ProgramRig::WaitMs);
    QVERIFY(st.readsSettled());
    // The home page the picture page showed on entering is no longer the station's.
    SimStation::Screen screen = st.station->screen();
    screen.background = 2;
    st.station->setScreen(screen);
    ReadDataHandler* worker = st.worker();
    WorkerHold hold(st.rig.clock, worker);
    // The user opens a page, which starts its read chain, and then the next
    // page before the program has handled the chain's first answer.
    QVERIFY(selectedModule(st, left));
    QVERIFY(hold.waitHeld());
    QCOMPARE(worker->queuedTaskCount(), 0);
    QVERIFY(selectedModule(st, opened));
    QCOMPARE(worker->queuedTaskCount(), 1);
    // The left page's answer is handled with the shown page's read waiting.
    QCoreApplication::processEvents();
    hold.release();
    QQuickItem* page = shownPage(st, openedPage.constData());
    QVERIFY(page);
    if (opened == LightingPageId) {
        QTRY_COMPARE_WITH_TIMEOUT(child(page, "brightnessSlider")->property("value").toInt(), 70, ProgramRig::WaitMs);
        QCOMPARE(child(page, "modeGrid")->property("currentIndex").toInt(), 2);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(markedWallpaper(page), 2, ProgramRig::WaitMs);
    }
    // The page left reads the station when it is shown again.
    QVERIFY(st.readsSettled());
    if (left == LightingPageId) {
        page = shownModule(st, LightingPageId, "STLightingPage");
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(child(page, "brightnessSlider")->property("value").toInt(), 70, ProgramRig::WaitMs);
    } else {
        page = shownModule(st, PicturePageId, "SRDisplayPage");
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(markedWallpaper(page), 2, ProgramRig::WaitMs);
    }
}

// Faults caught: the lighting page read before the manager's profile timer
// fired, so that the answer found no effects (no current row, the effects list
// refilled later without one) and a move of a control wrote nothing.
void tst_StationPagesShown::lightingPageOpenedBeforeTheProfileIsLoaded()
{
    StationPagesRig st(rqpr8(), true);
    st.rig.window()->setPermission(1);
    litInBreathing(st);
    st.station->setScreen(screenOnWallpaper(1));
    // Entered and the lighting page opened with the program's clock standing still.
    QVERIFY(st.plug(true));
    QQuickItem* page = shownModule(st, LightingPageId, "STLightingPage");
    QVERIFY(page);
    QQuickItem* grid = child(page, "modeGrid");
    QQuickItem* slider = child(page, "brightnessSlider");
    QVERIFY(grid && slider);
    QTRY_COMPARE_WITH_TIMEOUT(slider->property("value").toInt(), 70, ProgramRig::WaitMs);
    QCOMPARE(grid->property("count").toInt(), 6);
    QCOMPARE(grid->property("currentIndex").toInt(), 2);
    // The profile's timer changes nothing once the page has read.
    st.rig.clock.advanceMs(STLightingManager::LoadDelayMs);
    QVERIFY(st.readsSettledAndDrawn());
    QCOMPARE(st.lighting()->currentIndex(), 2);
    QVERIFY(clickedAt(slider, 0.25));
    const int moved = slider->property("value").toInt();
    QVERIFY2(moved < 50, qPrintable(QString::number(moved)));
    QTRY_COMPARE_WITH_TIMEOUT(int(st.station->lighting().strip.value(2).brightness), moved, ProgramRig::WaitMs);
    // The move's writes are over before the station changes on its own.
    QTRY_VERIFY_WITH_TIMEOUT(!st.lighting()->writing(), ProgramRig::WaitMs);
}

void tst_StationPagesShown::refusedLightingWriteLeavesTheStationsValue_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("stationValue");
    QTest::addColumn<QString>("prompt");
    // Where the user clicks, as a fraction of the control's width.
    QTest::addColumn<qreal>("at");
    QTest::newRow("brightness") << "brightnessSlider" << int(StripParameterWrite) << "value" << QVariant(70.0)
                                << "Failed to update current lighting effect" << 0.25;
    QTest::newRow("light switch") << "lightSwitch" << int(StripSwitchWrite) << "checked" << QVariant(true)
                                  << "Failed to set newLightSwitch" << 0.75;
}

// Faults caught: a refused write that leaves the user's value in the control
// (the manager keeping it, or the control not told to show the station's).
void tst_StationPagesShown::refusedLightingWriteLeavesTheStationsValue()
{
    QFETCH(QString, control);
    QFETCH(int, command);
    QFETCH(QString, property);
    QFETCH(QVariant, stationValue);
    QFETCH(QString, prompt);
    QFETCH(qreal, at);
    StationPagesRig st(rqpr8(), true);
    QVERIFY(entered(st));
    QQuickItem* page = shownModule(st, LightingPageId, "STLightingPage");
    QQuickItem* item = child(page, control);
    QVERIFY(item);
    QTRY_COMPARE_WITH_TIMEOUT(child(page, "brightnessSlider")->property("value").toInt(), 70, ProgramRig::WaitMs);
    QCOMPARE(item->property(property.toLatin1()), stationValue);
    QVERIFY(st.readsSettledAndDrawn());
    st.station->refuseCommand(quint8(command));
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    QVERIFY(clickedAt(item, at));
    QTRY_VERIFY_WITH_TIMEOUT(promptTexts(prompts).contains(prompt), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(item->property(property.toLatin1()), stationValue, ProgramRig::WaitMs);
    QCOMPARE(int(st.station->lighting().strip.value(2).brightness), 70);
    QCOMPARE(int(st.station->lighting().onOff), 1);
}

// Faults caught: an RQPR8 without its wallpapers, a wallpaper mark that stops
// following the station once the user chose one.
void tst_StationPagesShown::screenPageFollowsTheStationsHomePage()
{
    StationPagesRig st(rqpr8(), true);
    QVERIFY(entered(st, 1));
    QQuickItem* page = shownModule(st, PicturePageId, "SRDisplayPage");
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(wallpaperCount(page), 3, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(markedWallpaper(page), 1, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(st.display()->picModel()->get(0).value("picPath").toString(),
                              QStringLiteral("qrc:/Image/Function/screenDevice/blackParamager_Cybercafe1.png"),
                              ProgramRig::WaitMs);
    QVERIFY(st.readsSettledAndDrawn());
    QVERIFY(clickedAt(child(page, "wallpaper2")));
    QTRY_COMPARE_WITH_TIMEOUT(int(st.station->screen().background), 2, ProgramRig::WaitMs);
    QCOMPARE(markedWallpaper(page), 2);
    // The station's home page changes; the page reads it when the user opens it again.
    SimStation::Screen screen = st.station->screen();
    screen.background = 0;
    st.station->setScreen(screen);
    QVERIFY(shownModule(st, LightingPageId, "STLightingPage"));
    QVERIFY(st.readsSettled());
    QCOMPARE(shownModule(st, PicturePageId, "SRDisplayPage"), page);
    QTRY_COMPARE_WITH_TIMEOUT(markedWallpaper(page), 0, ProgramRig::WaitMs);
}

// Faults caught: a refused home page shown as chosen.
void tst_StationPagesShown::refusedHomePageLeavesTheStationsWallpaper()
{
    StationPagesRig st(rqpr8(), true);
    QVERIFY(entered(st, 1));
    QQuickItem* page = shownModule(st, PicturePageId, "SRDisplayPage");
    QTRY_COMPARE_WITH_TIMEOUT(markedWallpaper(page), 1, ProgramRig::WaitMs);
    QVERIFY(st.readsSettledAndDrawn());
    st.station->refuseScreenCommand(HomeBackgroundWrite);
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    QVERIFY(clickedAt(child(page, "wallpaper0")));
    QTRY_VERIFY_WITH_TIMEOUT(promptTexts(prompts).contains("Failed to set HomeBackground"), ProgramRig::WaitMs);
    QCOMPARE(markedWallpaper(page), 1);
    QCOMPARE(int(st.station->screen().background), 1);
}

// Faults caught: a text picture editor without its colour controls, a field or
// the plane that keeps the user's input instead of following the colour, a
// field left at "300" when the colour it gives is the one already held, the
// preview without its enlarged form.
void tst_StationPagesShown::textPictureColourControlsShowTheColour()
{
    StationPagesRig st(rqpr8(), true);
    QVERIFY(entered(st));
    QQuickItem* page = shownModule(st, PicturePageId, "SRDisplayPage");
    QVERIFY(page);
    page->setProperty("tabIndex", 2);
    QQuickItem* plane = child(page, "srColorPlane");
    QQuickItem* hue = child(page, "srHueSlider");
    QQuickItem* red = child(page, "srFieldR");
    QQuickItem* green = child(page, "srFieldG");
    QQuickItem* blue = child(page, "srFieldB");
    QQuickItem* swatch = child(page, "srSwatch");
    QQuickItem* latest = child(page, "srLatestText");
    QVERIFY(plane && hue && red && green && blue && swatch && latest);
    SRDisplayManager* display = st.display();
    // Created without a colour, the picker gives the plane's.
    QCOMPARE(display->latestColor(), QStringLiteral("#FF0000"));
    const auto fields = [&] { return QStringList{textOf(red), textOf(green), textOf(blue)}; };
    QTRY_COMPARE_WITH_TIMEOUT(fields(), (QStringList{"255", "0", "0"}), ProgramRig::WaitMs);
    QVERIFY(st.readsSettledAndDrawn());

    // The middle of the plane over red: half saturation, half brightness.
    QVERIFY(clickedAt(plane, 0.5, 0.5));
    const QColor picked(display->latestColor());
    QCOMPARE(picked.hsvHue(), 0);
    QVERIFY(qAbs(picked.hsvSaturationF() - 0.5) < 0.02 && qAbs(picked.valueF() - 0.5) < 0.02);
    const auto channels = [](const QColor& c) {
        return QStringList{QString::number(c.red()), QString::number(c.green()), QString::number(c.blue())};
    };
    QCOMPARE(fields(), channels(picked));
    QCOMPARE(textOf(latest), picked.name().toUpper());
    QCOMPARE(swatch->property("color").value<QColor>(), picked);

    // A value above 255 ends as 255; typed again where it changes nothing, the field still shows 255.
    QVERIFY(typedInto(red, "300"));
    QColor clamped = picked;
    clamped.setRed(255);
    QCOMPARE(display->latestColor(), clamped.name());
    QCOMPARE(textOf(red), QStringLiteral("255"));
    QVERIFY(typedInto(red, "300"));
    QCOMPARE(textOf(red), QStringLiteral("255"));

    // The colour changed past the controls: every control shows it.
    display->setLatestColor(QStringLiteral("#00F0FF"));
    QCOMPARE(fields(), (QStringList{"0", "240", "255"}));
    QCOMPARE(textOf(latest), QStringLiteral("#00F0FF"));
    QCOMPARE(swatch->property("color").value<QColor>(), QColor("#00F0FF"));
    QCOMPARE(plane->property("saturation").toReal(), 1.0);
    QCOMPARE(plane->property("value").toReal(), 1.0);
    QVERIFY(qAbs(hue->property("hue").toReal() - QColor("#00F0FF").hsvHueF()) < 0.01);
    QVERIFY(qAbs(plane->property("hue").toReal() - QColor("#00F0FF").hsvHueF()) < 0.01);

    // A preset: the text colour of the preview takes it.
    QVERIFY(clickedAt(child(page, "srPreset7")));
    QCOMPARE(display->latestColor(), QStringLiteral("#FA00FF"));
    QCOMPARE(fields(), (QStringList{"250", "0", "255"}));
    QQuickItem* panel = child(page, "SrTextPanel");
    QCOMPARE(panel->property("textColor").value<QColor>(), QColor("#FA00FF"));

    // "Preview" opens the enlarged preview, "Reduce" closes it.
    QQuickItem* enlarged = child(page, "srEnlargedPreview");
    QVERIFY(enlarged && !enlarged->isVisible());
    QVERIFY(clickedAt(child(page, "srPreviewTag")));
    QVERIFY(enlarged->isVisible());
    QCOMPARE(QSizeF(enlarged->width(), enlarged->height()), QSizeF(432, 243) * page->property("s").toReal());
    QVERIFY(clickedAt(child(page, "srReduceTag")));
    QVERIFY(!enlarged->isVisible());
}

void tst_StationPagesShown::pictureNamePrompts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("home page name") << "Data" << HomeNamePrompt;
    QTest::newRow("home page name, lower case") << "data" << HomeNamePrompt;
    QTest::newRow("slash") << "a/b" << FileNamePrompt;
    QTest::newRow("backslash") << "a\\b" << FileNamePrompt;
    QTest::newRow("parent folder") << "../up" << FileNamePrompt;
    QTest::newRow("two dots") << "a..b" << FileNamePrompt;
    QTest::newRow("leading dot") << ".hidden" << FileNamePrompt;
    QTest::newRow("tab") << "tab\tname" << FileNamePrompt;
    QTest::newRow("line feed") << "two\nlines" << FileNamePrompt;
    QTest::newRow("control byte") << QString("x") + QChar(0x01) << FileNamePrompt;
    QTest::newRow("blank") << "   " << EmptyNamePrompt;
    QTest::newRow("plain name") << "team 1" << QString();
    QTest::newRow("name with one dot") << "v1.2" << QString();
}

// Faults caught: a name that cannot be a file name told it is the home page's
// name, or taken; a file written outside the picture library.
void tst_StationPagesShown::pictureNamePrompts()
{
    QFETCH(QString, name);
    QFETCH(QString, prompt);
    StationPagesRig st(rqpr8(), true);
    QVERIFY(entered(st));
    SRDisplayManager* display = st.display();
    QDir().mkpath(display->pictureFolder());
    QVERIFY(SimPictureFiles::writePng(display->pictureFolder() + "source.png", 240, 135, Qt::blue));
    QVERIFY(st.readDone(display, &ReadDataHandler::emitGetScreenTimeList, [display] { display->loadInfo(PicturePageId); }));
    const int libraryId = display->devicePictureModel()->pictureIdByName("source");
    QVERIFY(libraryId > 0);
    // The carousel on the station's picture: a replace, a text picture and a rename are offered.
    display->picModel()->setCurrentIndex(1);
    const QStringList outside = QDir(display->pictureFolder() + "..").entryList(QDir::Files);
    const QStringList namePrompts{HomeNamePrompt, FileNamePrompt, EmptyNamePrompt};

    QImage text(432, 243, QImage::Format_ARGB32);
    text.fill(Qt::black);
    const QList<std::function<void()>> roads{
        [&] { display->renameDisplayedPic(name); },
        [&] { display->saveQmlRectangleImage(text, name); },
        [&] { display->uploadPictureFromFolder(libraryId, name); },
    };
    for (int road = 0; road < roads.size(); ++road) {
        QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
        roads.at(road)();
        QStringList shown = promptTexts(prompts);
        if (prompt.isEmpty()) {
            for (const QString& refusal : namePrompts)
                QVERIFY2(!shown.contains(refusal), qPrintable(QString::number(road) + ": " + refusal));
        } else {
            QCOMPARE(shown, QStringList{prompt});
        }
    }
    if (!prompt.isEmpty()) {
        QVERIFY(!display->uploading());
        QCOMPARE(QString::fromUtf8(st.station->screen().names[1].left(2)), QStringLiteral("p1"));
        QVERIFY(QFileInfo::exists(display->pictureFolder() + "source.png"));
    }
    QCOMPARE(QDir(display->pictureFolder() + "..").entryList(QDir::Files), outside);
}

KBAY_TEST_MAIN(tst_StationPagesShown)
#include "tst_StationPagesShown.moc"

// The per-application profiles in the running program, on the test platform's
// fake foreground window: the watcher the profiles manager made reports each
// program brought to the front, and the simulated mice follow their bindings.
#include "AppProfilesRig.h"
#include "FakeFileDialogs.h"
#include "GameAppConfigFile.h"
#include "PromptManager.h"
#include "SubConfigModel.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>

#include <cmath>

class tst_AppProfiles : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<AppProfilesRig>();
        m_rig->startFollowed();
    }
    void cleanup() { m_rig.reset(); }

    void boundProgramSwitchesEveryDeviceOfItsModel();
    void noConfigurationIsNeverApplied();
    void noProgramListedNoDeviceCall();
    void programListReadAfterTheFirstFrame();
    void programAddedFromTheFileDialog();
    void pageShowsTheBoundPrograms();
    void dropAnywhereOnATileBinds_data();
    void dropAnywhereOnATileBinds();

private:
    // The user's drag: press on the middle of `tile`, past the drag threshold,
    // on in steps to the point `at` (in parts of its size) of `target`, and
    // release there.
    void dragTo(QQuickItem* tile, QQuickItem* target, const QPointF& at)
    {
        QQuickWindow* view = m_rig->window();
        const QPointF start = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2));
        const QPointF end = target->mapToScene(QPointF(target->width() * at.x(), target->height() * at.y()));
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start.toPoint());
        const QPointF way = end - start;
        const qreal length = std::hypot(way.x(), way.y());
        QTest::mouseMove(view,
                         (start + way * ((QGuiApplication::styleHints()->startDragDistance() + 2) / length)).toPoint());
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(view, (start + way * step / 10).toPoint());
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, end.toPoint());
    }
    // A KX9 MAX V2 on configuration 2, listed, opened and entered.
    std::shared_ptr<SimNordic54Mouse> enterMouse()
    {
        auto mouse = m_rig->plugMouse(ProfilesRig::Kx9MaxV2Wired, "MOUSE", 2, 0);
        const QString path = ProfilesRig::pathOf(mouse);
        return m_rig->waitListedAndOpen(path) && m_rig->enter(path) ? mouse : nullptr;
    }
    std::unique_ptr<AppProfilesRig> m_rig;
};

// Faults caught: only the first device of the bound model switched (the device
// list's filter shows two devices of one model as one: with it off, as pairing
// turns it, both are open records); a device of a model in no binding switched
// or put on its default; the defaults not restored on every device of the model,
// each on its own.
void tst_AppProfiles::boundProgramSwitchesEveryDeviceOfItsModel()
{
    AppProfilesRig& rig = *m_rig;
    rig.list()->setIsFilterDevices(false);
    auto first = rig.plugMouse(ProfilesRig::Kx9MaxV2Wired, "FIRST", 0, 0);
    auto second = rig.plugMouse(ProfilesRig::Kx9MaxV2Wired, "SECOND", 1, 1);
    auto other = rig.plugMouse(AppProfilesRig::Kx2MaxV2Wired, "OTHER", 1, 1);
    QVERIFY(rig.waitListedAndOpen(ProfilesRig::pathOf(other)));
    QVERIFY(rig.waitListedAndOpen(ProfilesRig::pathOf(second)));
    QVERIFY(rig.select(ProfilesRig::pathOf(first)));
    ConfigureManager* profiles = rig.profiles();
    QCOMPARE(rig.modelOf(ProfilesRig::pathOf(second)), profiles->deviceName());

    profiles->addGameConfiguration("alpha", "/opt/alpha/alpha", "", "", false);
    // The configuration tile "Game" dropped on the application.
    profiles->updateGameAppConfigure(0, 2, "Game");
    QCOMPARE(profiles->appModel()->configModelAt(0)->rowCount(), 1);

    QVERIFY(rig.bringToFront("/opt/alpha/alpha", "Alpha"));
    QTRY_COMPARE_WITH_TIMEOUT(first->currentConfiguration(), 2, ProfilesRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(second->currentConfiguration(), 2, ProfilesRig::WaitMs);
    QCOMPARE(other->currentConfiguration(), 1);
    QCOMPARE(profiles->switchedDeviceNames(), QSet<QString>{profiles->deviceName()});

    other->clearWrittenReports();
    QVERIFY(rig.bringToFront("/usr/bin/editor", "notes"));
    QTRY_COMPARE_WITH_TIMEOUT(first->currentConfiguration(), 0, ProfilesRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(second->currentConfiguration(), 1, ProfilesRig::WaitMs);
    QCOMPARE(second->defaultConfiguration(), 1);
    QCOMPARE(other->currentConfiguration(), 1);
    QCOMPARE(AppProfilesRig::memoryWrites(*other), 0);
    // The manager's own selection is not moved by the switches.
    QCOMPARE(profiles->currentConfigId(), 0);
}

void tst_AppProfiles::noConfigurationIsNeverApplied()
{
    AppProfilesRig& rig = *m_rig;
    auto mouse = rig.plugMouse(ProfilesRig::Kx9MaxV2Wired, "MOUSE", 1, 1);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    profiles->addGameConfiguration("beta", "/opt/beta", "", "", false);
    profiles->appModel()->configModelAt(0)->append(rig.modelOf(ProfilesRig::pathOf(mouse)), 1, -1, QString());
    mouse->clearWrittenReports();
    QVERIFY(rig.bringToFront("/opt/beta", "Beta"));
    // Fault caught: configuration -1 sent to the device.
    QCOMPARE(AppProfilesRig::memoryWrites(*mouse), 0);
    QCOMPARE(mouse->currentConfiguration(), 1);
    QVERIFY(profiles->switchedDeviceNames().isEmpty());
}

void tst_AppProfiles::noProgramListedNoDeviceCall()
{
    AppProfilesRig& rig = *m_rig;
    auto mouse = rig.plugMouse(ProfilesRig::Kx9MaxV2Wired, "MOUSE", 2, 1);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    QCOMPARE(rig.profiles()->appModel()->rowCount(), 0);
    const int current = mouse->currentConfiguration();
    mouse->clearWrittenReports();
    QVERIFY(rig.bringToFront("/usr/bin/editor", "notes"));
    QVERIFY(rig.bringToFront("/usr/bin/VALORANT", "VALORANT"));
    // Fault caught: the defaults restored with nothing bound.
    QCOMPARE(AppProfilesRig::memoryWrites(*mouse), 0);
    QCOMPARE(mouse->currentConfiguration(), current);
}

// Faults caught: the installed programs' list read while the window is built
// (every desktop entry of the session, with its icon, before the first frame,
// for a list only the program picker shows); the list then not read at all, or
// a program picked from it that the foreground switching does not follow.
void tst_AppProfiles::programListReadAfterTheFirstFrame()
{
    AppProfilesRig& rig = *m_rig;
    // Installed while the window is being built: the first frame has not come yet.
    QVERIFY(!rig.window()->property("firstFrameDone").toBool());
    const QDir data(qEnvironmentVariable("XDG_DATA_HOME"));
    QVERIFY(data.mkpath("applications") && data.mkpath("bin"));
    const QString program = data.filePath("bin/start-tool");
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    QFile entry(data.filePath("applications/start-tool.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Start tool\nExec=" + program.toUtf8() + " %U\n");
    entry.close();
    QTRY_VERIFY_WITH_TIMEOUT(rig.window()->property("firstFrameDone").toBool(), ProfilesRig::WaitMs);

    AppGameManager* watcher = rig.profiles()->appGameManager();
    QVariantMap listed;
    for (const QVariant& application : watcher->getApplications()) {
        if (application.toMap().value("path").toString() == program)
            listed = application.toMap();
    }
    QVERIFY2(!listed.isEmpty(), "a program installed before the first frame is not listed");
    QCOMPARE(listed.value("name").toString(), QString("start-tool"));

    auto mouse = rig.plugMouse(ProfilesRig::Kx9MaxV2Wired, "MOUSE", 0, 0);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    profiles->addGameConfiguration(listed.value("name").toString(), program, listed.value("icon").toString(), "",
                                   false);
    profiles->updateGameAppConfigure(0, 2, "Game");
    QVERIFY(rig.bringToFront(program, "Start tool"));
    QTRY_COMPARE_WITH_TIMEOUT(mouse->currentConfiguration(), 2, ProfilesRig::WaitMs);
    QVERIFY(rig.bringToFront("/usr/bin/editor", "notes"));
    QTRY_COMPARE_WITH_TIMEOUT(mouse->currentConfiguration(), 0, ProfilesRig::WaitMs);
}

void tst_AppProfiles::programAddedFromTheFileDialog()
{
    AppProfilesRig& rig = *m_rig;
    FakeFileDialogs dialogs;
    FileDialogs* programDialogs = PointerCenter::getInstance()->fileDialogs();
    PointerCenter::getInstance()->setFileDialogs(&dialogs);
    ConfigureManager* profiles = rig.profiles();
    QSignalSpy repeats(profiles, &ConfigureManager::repeatAddGame);

    const QString program = QCoreApplication::applicationFilePath();
    dialogs.fileAnswers << program << "  " + program.toUpper() + " " << QString() << "/no/such/Game.exe";
    profiles->addGameAppFromFile();
    QCOMPARE(dialogs.asked.first(), QString("program|选择应用程序||可执行文件 (*.exe)"));
    QCOMPARE(profiles->appModel()->rowCount(), 1);
    QCOMPARE(profiles->appModel()->index(0).data(AppModel::AppNameRole).toString(),
             QFileInfo(program).baseName());
    // Fault caught: the same program listed twice when its path differs in case and blanks.
    profiles->addGameAppFromFile();
    QCOMPARE(repeats.size(), 1);
    profiles->addGameAppFromFile(); // cancelled
    profiles->addGameAppFromFile(); // no icon for a file that is not there
    QCOMPARE(dialogs.warnings, QStringList{"错误|无法获取应用程序图标"});
    QCOMPARE(profiles->appModel()->rowCount(), 1);

    // Saved: a new manager's load sees it.
    AppModel reloaded;
    QCOMPARE(GameAppConfigFile(GameAppConfigFile::standardPath()).load(reloaded, QString(), -1),
             GameAppConfigFile::LoadResult::Loaded);
    QCOMPARE(reloaded.rowCount(), 1);
    PointerCenter::getInstance()->setFileDialogs(programDialogs);
}

// Faults caught: the bound programs not shown on the page, or shown without
// their names or bound configurations; a configuration tile that cannot be
// dragged onto a program, or a drop that binds another program or
// configuration. With KBAY_SHOT_DIR set the page is saved there as a picture.
void tst_AppProfiles::pageShowsTheBoundPrograms()
{
    AppProfilesRig& rig = *m_rig;
    auto mouse = enterMouse();
    QVERIFY(mouse);
    ConfigureManager* profiles = rig.profiles();
    profiles->addGameConfiguration("alpha", "/opt/alpha/alpha", "", "", false);
    profiles->addGameConfiguration("notes", "/usr/bin/notes", "", "", false);
    profiles->updateGameAppConfigure(0, 2, "Game");
    QVERIFY(rig.openProfilesPage());
    QQuickItem* list = ProfilesRig::findItem(rig.profilesPage(), QStringLiteral("applicationList"));
    QVERIFY(list);
    QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), 2, ProfilesRig::WaitMs);
    QVERIFY(list->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(ProfilesRig::findItem(list, QStringLiteral("applicationTile1")) != nullptr,
                             ProfilesRig::WaitMs);
    QQuickItem* alpha = ProfilesRig::findItem(list, QStringLiteral("applicationTile0"));
    QQuickItem* notes = ProfilesRig::findItem(list, QStringLiteral("applicationTile1"));
    const QString model = profiles->deviceName();
    QTRY_COMPARE_WITH_TIMEOUT(
        ProfilesRig::findItem(alpha, QStringLiteral("applicationBinding0"))->property("text").toString(),
        QStringLiteral("Game  \u00B7  ") + model, ProfilesRig::WaitMs);
    QVERIFY(!ProfilesRig::findItem(notes, QStringLiteral("applicationBinding0")));

    // "Office" (row 2 beside the add tile) dragged onto "notes" with the mouse.
    QTRY_VERIFY_WITH_TIMEOUT(rig.profileTile(2) && rig.profileTile(2)->property("name").toString() == "Office",
                             ProfilesRig::WaitMs);
    QVERIFY(rig.drag(rig.profileTile(2), notes));
    SubConfigModel* bound = profiles->appModel()->configModelAt(1);
    QTRY_COMPARE_WITH_TIMEOUT(bound->rowCount(), 1, ProfilesRig::WaitMs);
    QCOMPARE(bound->find(model, profiles->deviceType()).configID, 1);
    QCOMPARE(bound->find(model, profiles->deviceType()).configName, QStringLiteral("Office"));
    QCOMPARE(profiles->appModel()->configModelAt(0)->find(model, profiles->deviceType()).configID, 2);
    QTRY_VERIFY_WITH_TIMEOUT(ProfilesRig::findItem(notes, QStringLiteral("applicationBinding0")), ProfilesRig::WaitMs);
    QCOMPARE(ProfilesRig::findItem(notes, QStringLiteral("applicationBinding0"))->property("text").toString(),
             QStringLiteral("Office  \u00B7  ") + model);
    // The drag was no click: the mouse stays on its configuration.
    QCOMPARE(mouse->currentConfiguration(), 2);
    const QString shots = qEnvironmentVariable("KBAY_SHOT_DIR");
    if (!shots.isEmpty()) {
        QTest::qWait(200); // a frame for the picture only; nothing is checked after it
        QVERIFY(rig.window()->grabWindow().save(QDir(shots).filePath("profiles_apps_light.png")));
    }
}

void tst_AppProfiles::dropAnywhereOnATileBinds_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("onTile");
    QTest::newRow("near the top edge") << QPointF(0.5, 0.05) << true;
    QTest::newRow("top left corner") << QPointF(0.05, 0.05) << true;
    QTest::newRow("bottom right corner") << QPointF(0.95, 0.95) << true;
    QTest::newRow("beside the tile, to its right") << QPointF(1.5, 0.5) << false;
    QTest::newRow("beside the tile, above it") << QPointF(0.5, -0.3) << false;
}

// Faults caught: a profile dropped on a program's tile bound only when the
// pointer was over the tile's lower part (the dragged picture trailing the
// pointer by the drag threshold); a profile let go beside every program that
// tells the user nothing.
void tst_AppProfiles::dropAnywhereOnATileBinds()
{
    QFETCH(QPointF, at);
    QFETCH(bool, onTile);
    AppProfilesRig& rig = *m_rig;
    auto mouse = enterMouse();
    QVERIFY(mouse);
    ConfigureManager* profiles = rig.profiles();
    profiles->addGameConfiguration("notes", "/usr/bin/notes", "", "", false);
    QVERIFY(rig.openProfilesPage());
    QQuickItem* list = ProfilesRig::findItem(rig.profilesPage(), QStringLiteral("applicationList"));
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(ProfilesRig::findItem(list, QStringLiteral("applicationTile0")) != nullptr,
                             ProfilesRig::WaitMs);
    QQuickItem* notes = ProfilesRig::findItem(list, QStringLiteral("applicationTile0"));
    QTRY_VERIFY_WITH_TIMEOUT(rig.profileTile(2) && rig.profileTile(2)->property("name").toString() == "Office",
                             ProfilesRig::WaitMs);
    QQuickItem* tile = rig.profileTile(2);
    QTRY_VERIFY_WITH_TIMEOUT(tile->isVisible() && notes->isVisible() && notes->width() > 0, ProfilesRig::WaitMs);

    QSignalSpy prompts(rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    dragTo(tile, notes, at);
    SubConfigModel* bound = profiles->appModel()->configModelAt(0);
    if (onTile) {
        QTRY_COMPARE_WITH_TIMEOUT(bound->rowCount(), 1, ProfilesRig::WaitMs);
        QCOMPARE(bound->find(profiles->deviceName(), profiles->deviceType()).configID, 1);
        QVERIFY(prompts.isEmpty());
        return;
    }
    // Let go beside the program: nothing is bound, and the user is told how.
    QTRY_VERIFY_WITH_TIMEOUT(!prompts.isEmpty(), ProfilesRig::WaitMs);
    QCOMPARE(prompts.first().at(0).toString(), QStringLiteral("tip"));
    QCOMPARE(prompts.first().at(1).toString(),
             QStringLiteral("Drag a profile onto a program: it is used while the program is in front"));
    QCOMPARE(bound->rowCount(), 0);
    // A click on a tile is no drag and tells nothing (the release is handled
    // within the click).
    prompts.clear();
    QVERIFY(rig.click(tile));
    QVERIFY(prompts.isEmpty());
}

KBAY_TEST_MAIN(tst_AppProfiles)
#include "tst_AppProfiles.moc"

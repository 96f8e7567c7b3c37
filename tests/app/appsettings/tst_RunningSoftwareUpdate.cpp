// The software update in the program as `main` builds it (KbayProgram): the
// settings manager the main window made and published as "config_set_HL" takes
// the badge from the update repository on the local https stand-in, answers an
// update check of a maintenance tool the test writes with the software-update
// popup and the stand-in's notes, fills the update-log popup, and shows the
// welcome page of this release once. Screenshots of the popup and the page go to
// shots/ in the test's working folder.

#include "ConfigSetManager.h"
#include "MaintenanceTool.h"
#include "MakerServicesStandIn.h"
#include "MemorySettingsStore.h"
#include "ProgramRig.h"
#include "QmlWarningRecorder.h"
#include "TestMain.h"
#include "UpdateRepositoryStandIn.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlContext>
#include <QSignalSpy>

class tst_RunningSoftwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void updateCheckShowsTheLatestNotes();
    void updateCheckShowsThatItWaits();
    void welcomePageOfThisRelease();
    void missingToolSaysWhatFailed();
    void answersBeforeThePopupsAreMadeAreShown();

private:
    using Area = MakerServicesStandIn::Area;
    // The program against the stand-in, with the repository's answers set first;
    // `hidden` starts it as "-mini" does.
    void startProgram(bool hidden = false);
    ConfigSetManager* manager() const { return m_rig->window()->configSetManager(); }
    QQuickItem* shown(const char* name) const { return m_rig->shown(QString::fromLatin1(name)); }
    bool shoot(const QString& name) const;

    std::unique_ptr<ProgramRig> m_rig;
    std::unique_ptr<MakerServicesStandIn> m_stand;
    UpdateRepositoryStandIn* m_repository = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QmlWarningRecorder> m_warnings;
};

void tst_RunningSoftwareUpdate::init()
{
    m_rig = std::make_unique<ProgramRig>();
    // The rig keeps the maker's real services out of reach through a closed
    // proxy; the stand-in on 127.0.0.1 is reached directly.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    m_stand = std::make_unique<MakerServicesStandIn>();
    QVERIFY(m_stand->start());
    m_repository = new UpdateRepositoryStandIn;
    m_stand->addService(Area::UpdateRepository, m_repository);
    m_folder = std::make_unique<QTemporaryDir>();
    m_warnings = std::make_unique<QmlWarningRecorder>();
}

void tst_RunningSoftwareUpdate::cleanup()
{
    m_rig.reset();
    m_stand.reset();
    m_warnings.reset();
}

void tst_RunningSoftwareUpdate::startProgram(bool hidden)
{
    KbayProgram::Platform platform = RunningProgramView::testPlatform(m_folder->filePath("translations"));
    auto* settings = new MemorySettingsStore; // the program owns it
    m_stand->pointProgramAt(settings);
    platform.settings = settings;
    m_rig->program = std::make_unique<KbayProgram>(platform, hidden);
}

bool tst_RunningSoftwareUpdate::shoot(const QString& name) const
{
    // Once the frame has taken the window's size after the start-up scaling.
    ViewHandler* window = m_rig->window();
    QQuickItem* frame = m_rig->shown(QStringLiteral("frame"));
    if (!QTest::qWaitForWindowExposed(window, TestWait::Ms) || !frame
        || !QTest::qWaitFor([&] { return qAbs(frame->mapToScene(QPointF(frame->width(), frame->height())).x()
                                              - (window->width() - frame->mapToScene(QPointF(0, 0)).x())) < 1.5; },
                            TestWait::Ms))
        return false;
    const QString folder = QDir::current().filePath(QStringLiteral("shots"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name);
    const bool saved = m_rig->window()->grabWindow().save(file);
    qInfo().noquote() << "screenshot:" << file << (saved ? "saved" : "not saved");
    return saved;
}

// Faults caught: the program's settings manager not published, the badge not
// taken from the repository the settings name, the software-update popup not
// opening on the check's answer or showing other notes than the repository's
// latest, "Update now" not starting the updater (or a failed updater ending
// the program), the update-log popup not showing the blocks, a QML warning.
void tst_RunningSoftwareUpdate::updateCheckShowsTheLatestNotes()
{
    m_repository->setVersion(QStringLiteral("1.0.20"));
    QJsonObject latest = UpdateRepositoryStandIn::package(
        "1.0.20", "2026-12-01",
        "Faster start of the program\nThe tray icon follows the system theme\nFirmware check of "
        "receivers <2.0 fixed\nNew language: Japanese",
        "程序启动更快\n托盘图标跟随系统主题");
    m_repository->setPackages({latest, UpdateRepositoryStandIn::package("1.0.19", "2026-10-01", "Cloud profiles")});
    startProgram();
    QVERIFY(manager());
    QCOMPARE(m_rig->window()->rootContext()->contextProperty("config_set_HL").value<QObject*>(),
             static_cast<QObject*>(manager()));
    QTRY_VERIFY_WITH_TIMEOUT(manager()->updated(), TestWait::Ms);

    // The tool beside the program: an update on the check; the updater fails.
    const QString ran = m_folder->filePath("updater-ran");
    const QString tool = MaintenanceTool::programPath(m_folder->path(), QStringLiteral("KBAYMaintenanceTool"));
    QFile script(tool);
    QVERIFY(script.open(QIODevice::WriteOnly));
    const QString answer = m_folder->filePath("answer.txt");
    auto answerWith = [&answer](const QByteArray& text) {
        QFile file(answer);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(answerWith("<updates><update name=\"K BAY\" version=\"1.0.20\"/></updates>\n"));
    script.write("#!/bin/sh\nif [ \"$1\" = \"--updater\" ]; then touch \"" + ran.toUtf8()
                 + "\"; exit 1; fi\ncat \"" + answer.toUtf8() + "\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    manager()->maintenanceTool()->setProgram(tool);

    // The user's road: the title bar's settings, "About the driver", the badge
    // beside "Check for updates" and on the page's entry.
    QVERIFY(m_rig->click(shown("settingsButton")));
    QTRY_VERIFY_WITH_TIMEOUT(shown("checkForUpdatesButton") && shown("checkForUpdatesButton")->isVisible(),
                             TestWait::Ms);
    QQuickItem* badge = ProgramRig::shownIn(shown("checkForUpdatesButton"), "newVersionBadge");
    QVERIFY(badge && badge->isVisible());
    QQuickItem* entryBadge = ProgramRig::shownIn(shown("settingsTab0"), "newVersionBadge");
    QVERIFY(entryBadge && entryBadge->isVisible());
    manager()->setUpdated(false); // the badges follow the manager
    QVERIFY(!badge->isVisible() && !entryBadge->isVisible());
    QVERIFY(m_rig->click(shown("checkForUpdatesButton")));
    QTRY_VERIFY_WITH_TIMEOUT(shown("softwareUpdatePopup") && shown("softwareUpdatePopup")->isVisible(), TestWait::Ms);
    QQuickItem* popup = shown("softwareUpdatePopup");
    QQuickItem* notes = ProgramRig::shownIn(popup, "notes");
    QVERIFY(notes);
    QTRY_COMPARE_WITH_TIMEOUT(notes->property("text").toString(),
                              QStringLiteral("• Faster start of the program\n• The tray icon follows the system "
                                             "theme\n• Firmware check of receivers <2.0 fixed\n• New language: "
                                             "Japanese"),
                              TestWait::Ms);
    QCOMPARE(ProgramRig::shownIn(popup, "latestVersion")->property("text").toString(),
             QStringLiteral("Latest version: 1.0.20"));
    // A value the manager changes reaches the popup.
    manager()->setSoftwareVersion(QStringLiteral("1.0.21"));
    QCOMPARE(ProgramRig::shownIn(popup, "latestVersion")->property("text").toString(),
             QStringLiteral("Latest version: 1.0.21"));
    manager()->setSoftwareVersion(QStringLiteral("1.0.20"));
    QVERIFY(shoot(QStringLiteral("software_update_popup.png")));

    QVERIFY(m_rig->click(ProgramRig::shownIn(popup, "updateNowButton")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ran), TestWait::Ms);
    QTRY_VERIFY_WITH_TIMEOUT(!manager()->maintenanceTool()->isChecking()
                                 && !popup->isVisible(),
                             TestWait::Ms);
    QVERIFY(m_rig->window()->isVisible()); // the program runs on

    QVERIFY(manager()->updated()); // the check's answer
    QVERIFY(badge->isVisible());
    QVERIFY(m_rig->click(shown("updateLogButton")));
    QQuickItem* log = shown("driverUpdateLogPopup");
    QVERIFY(log);
    QTRY_VERIFY_WITH_TIMEOUT(log->isVisible() && log->property("m_content").toString().contains("1.0.19（2026-10-01）"),
                             TestWait::Ms);
    QVERIFY(log->property("m_content").toString().contains("receivers &lt;2.0 fixed"));
    QVERIFY(shoot(QStringLiteral("software_update_log_popup.png")));
    QVERIFY(m_rig->click(ProgramRig::shownIn(log, "confirmButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!log->isVisible(), TestWait::Ms);

    // The other two answers have popups of their own.
    const QList<QPair<QByteArray, const char*>> others{{"Warning: no updates available\n", "noVersionPopup"},
                                                       {"Network error\n", "updateFailurePopup"}};
    for (const auto& other : others) {
        QVERIFY(answerWith(other.first));
        QVERIFY(m_rig->click(shown("checkForUpdatesButton")));
        QQuickItem* notice = shown(other.second);
        QVERIFY(notice);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), TestWait::Ms);
        QVERIFY(!popup->isVisible());
        QVERIFY(m_rig->click(ProgramRig::shownIn(notice, "rightButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), TestWait::Ms);
    }
    QCOMPARE(m_warnings->take(), QStringList());
}

// Faults caught: a check that waits for the tool showing nothing on the button
// (it looks like a dead click), a second click starting a second check, the
// button left waiting or without its answer once the tool ended; the update
// log popup empty while its log is fetched.
void tst_RunningSoftwareUpdate::updateCheckShowsThatItWaits()
{
    startProgram();
    QVERIFY(manager());
    // The tool notes each run and answers once the test lets it (a minute at the most).
    const QString runs = m_folder->filePath("runs");
    const QString go = m_folder->filePath("go");
    const QString tool = MaintenanceTool::programPath(m_folder->path(), QStringLiteral("KBAYMaintenanceTool"));
    QFile script(tool);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho run >> \"" + runs.toUtf8() + "\"\ni=0\nwhile [ ! -e \"" + go.toUtf8()
                 + "\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                   "echo 'Warning: no updates available'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    manager()->maintenanceTool()->setProgram(tool);
    auto runCount = [&runs]() {
        QFile file(runs);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };

    QVERIFY(m_rig->click(shown("settingsButton")));
    QTRY_VERIFY_WITH_TIMEOUT(shown("checkForUpdatesButton") && shown("checkForUpdatesButton")->isVisible(),
                             TestWait::Ms);
    QQuickItem* button = shown("checkForUpdatesButton");
    QVERIFY(m_rig->click(button));
    QVERIFY(manager()->checkingForUpdates());
    QCOMPARE(button->property("text").toString(), QStringLiteral("Checking…"));
    QVERIFY(!button->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(runCount(), 1, TestWait::Ms);
    for (int i = 0; i < 3; ++i)
        m_rig->click(button);
    QVERIFY(shoot(QStringLiteral("software_update_checking.png")));

    QFile release(go);
    QVERIFY(release.open(QIODevice::WriteOnly));
    release.close();
    QQuickItem* notice = shown("noVersionPopup");
    QVERIFY(notice);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), TestWait::Ms);
    QVERIFY(!manager()->checkingForUpdates());
    QCOMPARE(button->property("text").toString(), QStringLiteral("Check for updates"));
    QVERIFY(button->isEnabled());
    QCOMPARE(runCount(), 1);
    QVERIFY(m_rig->click(ProgramRig::shownIn(notice, "rightButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), TestWait::Ms);

    // The update log while the repository holds it back, then once it came.
    m_repository->setPackages({UpdateRepositoryStandIn::package("1.0.19", "2026-10-01", "Cloud profiles")});
    MakerServicesStandIn::Fault hold;
    hold.kind = MakerServicesStandIn::Fault::Never;
    m_stand->fail(Area::UpdateRepository, "software_update_log.json", hold);
    QVERIFY(m_rig->click(shown("updateLogButton")));
    QQuickItem* log = shown("driverUpdateLogPopup");
    QVERIFY(log);
    QTRY_VERIFY_WITH_TIMEOUT(log->isVisible(), TestWait::Ms);
    QVERIFY(log->property("m_content").toString().contains(QStringLiteral("Loading the update log…")));
    QVERIFY(shoot(QStringLiteral("software_update_log_loading.png")));
    QTRY_VERIFY_WITH_TIMEOUT(!m_stand->requests(Area::UpdateRepository, "software_update_log.json").isEmpty(),
                             TestWait::Ms);
    m_stand->releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(log->property("m_content").toString().contains(QStringLiteral("Cloud profiles")),
                             TestWait::Ms);
    QVERIFY(!log->property("m_content").toString().contains(QStringLiteral("Loading the update log…")));
    QCOMPARE(m_warnings->take(), QStringList());
}

// Faults caught: the welcome page of this major release not shown at start,
// shown without the release's texts, its button not acknowledging the release
// (shown again at the next start) or breaking the page's binding to the manager.
void tst_RunningSoftwareUpdate::welcomePageOfThisRelease()
{
    m_repository->setVersion(QStringLiteral("1.0.19"));
    const QJsonObject release{{"Version", "V1.0.19"},
                              {"Date", "2026-11-05"},
                              {"MajorUpdatesIncluded", true},
                              {"DescriptionEn_1", "A new home page that lists every device at a glance"},
                              {"DescriptionEn_2", "Profiles in the cloud: keep your settings with your account"},
                              {"DescriptionEn_3", "Lighting effects preview live\nPer-game profiles switch by themselves"},
                              {"DescriptionZh_1", "全新首页"}};
    QDir().mkpath(ConfigSetManager::softwareFolder());
    QFile log(QDir(ConfigSetManager::softwareFolder()).filePath("major_updates_log.json"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write(QJsonDocument(QJsonObject{{"Package", QJsonArray{release}}}).toJson());
    log.close();

    startProgram();
    QTRY_VERIFY_WITH_TIMEOUT(shown("welcomePage") && shown("welcomePage")->isVisible(), TestWait::Ms);
    QQuickItem* page = shown("welcomePage");
    QCOMPARE(ProgramRig::shownIn(page, "version")->property("text").toString(),
             QStringLiteral("Version 1.0.19    2026/11/05"));
    QTRY_VERIFY_WITH_TIMEOUT(ProgramRig::shownIn(page, "content3"), TestWait::Ms);
    QCOMPARE(ProgramRig::shownIn(page, "content3")->property("text").toString(),
             QStringLiteral("• Lighting effects preview live\n• Per-game profiles switch by themselves"));
    QTRY_COMPARE_WITH_TIMEOUT(ProgramRig::shownIn(page, "background")->property("status").toInt(),
                              1 /* Image.Ready */, TestWait::Ms);
    QVERIFY(shoot(QStringLiteral("welcome_page.png")));

    QVERIFY(m_rig->click(ProgramRig::shownIn(page, "startButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!page->isVisible(), TestWait::Ms);
    QVERIFY(!manager()->welcomePageVisible());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(log.readAll()).object();
    log.close();
    QCOMPARE(written.value("Package").toArray().first().toObject().value("Displayed"), QJsonValue(true));
    // The page still follows the manager after the click.
    manager()->setWelcomePageVisible(true);
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), TestWait::Ms);
    manager()->setWelcomePageVisible(false);

    // The next start shows it no more.
    m_rig->program.reset();
    startProgram();
    QTRY_VERIFY_WITH_TIMEOUT(shown("welcomePageLoader") && shown("welcomePage"), TestWait::Ms);
    QVERIFY(!shown("welcomePage")->isVisible());
    QVERIFY(!manager()->welcomePageVisible());
    QCOMPARE(m_warnings->take(), QStringList());
}

// Fault caught: a maintenance tool that is not there reported as an update
// server out of reach, so that the user checks a network that works.
void tst_RunningSoftwareUpdate::missingToolSaysWhatFailed()
{
    startProgram();
    const QString tool = m_folder->filePath("missing/KBAYMaintenanceTool");
    manager()->maintenanceTool()->setProgram(tool);
    QVERIFY(m_rig->click(shown("settingsButton")));
    QTRY_VERIFY_WITH_TIMEOUT(shown("checkForUpdatesButton") && shown("checkForUpdatesButton")->isVisible(),
                             TestWait::Ms);
    QVERIFY(m_rig->click(shown("checkForUpdatesButton")));
    QQuickItem* notice = shown("updateFailurePopup");
    QVERIFY(notice);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), TestWait::Ms);
    const QString text = notice->property("m_prompt").toString();
    QVERIFY2(text.contains(QStringLiteral("maintenance tool")) && text.contains(tool), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("server")), qPrintable(text));
    QVERIFY(m_rig->click(ProgramRig::shownIn(notice, "rightButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), TestWait::Ms);
    QCOMPARE(m_warnings->take(), QStringList());
}

// Faults caught: an answer that comes before the window's popups are made (a
// window started hidden draws no frame, so it makes none) lost, as a signal
// that no popup listened to yet; the account button clicked then doing nothing;
// the start's version check waiting for a frame that a hidden window never draws.
void tst_RunningSoftwareUpdate::answersBeforeThePopupsAreMadeAreShown()
{
    m_repository->setVersion(QStringLiteral("1.0.20"));
    startProgram(true);
    QQuickItem* root = m_rig->window()->rootObject();
    QVERIFY(root);
    QVERIFY(!m_rig->window()->isVisible());
    QVERIFY(!ProgramRig::shownIn(root, "softwareUpdatePopups"));
    QVERIFY(!ProgramRig::shownIn(root, "accountPopups"));

    // The check answers at once: the tool is missing.
    const QString tool = m_folder->filePath("missing/KBAYMaintenanceTool");
    manager()->maintenanceTool()->setProgram(tool);
    QSignalSpy failed(manager(), &ConfigSetManager::failUpdate);
    manager()->checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, TestWait::Ms);
    QVERIFY(!ProgramRig::shownIn(root, "softwareUpdatePopups"));

    // The account button, before the account popups are made: the login page opens.
    QQuickItem* titleBar = ProgramRig::shownIn(root, "titleBar");
    QVERIFY(titleBar);
    QVERIFY(QMetaObject::invokeMethod(titleBar, "accountRequested"));
    QQuickItem* login = ProgramRig::shownIn(root, "loginPage");
    QVERIFY(login);
    QVERIFY(login->isVisible());
    // The version file is fetched although no frame comes.
    QTRY_VERIFY_WITH_TIMEOUT(manager()->updated(), TestWait::Ms);
    QVERIFY(!ProgramRig::shownIn(root, "softwareUpdatePopups"));

    // Shown, the window makes the popups, and the failure is on screen.
    m_rig->window()->show();
    QTRY_VERIFY_WITH_TIMEOUT(ProgramRig::shownIn(root, "updateFailurePopup"), TestWait::Ms);
    QQuickItem* notice = ProgramRig::shownIn(root, "updateFailurePopup");
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), TestWait::Ms);
    const QString text = notice->property("m_prompt").toString();
    QVERIFY2(text.contains(QStringLiteral("maintenance tool")) && text.contains(tool), qPrintable(text));
    QVERIFY(m_rig->click(ProgramRig::shownIn(notice, "rightButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), TestWait::Ms);
    QCOMPARE(manager()->updateNotice(), QString());
    QCOMPARE(m_warnings->take(), QStringList());
}

KBAY_TEST_MAIN(tst_RunningSoftwareUpdate)
#include "tst_RunningSoftwareUpdate.moc"

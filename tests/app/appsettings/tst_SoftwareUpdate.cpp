// The software update of the settings manager: the new-version badge from the
// repository's version file, the release notes of the update-log popup and of
// the software-update popup, the local major-update log behind the welcome
// page, the update check through a maintenance tool the test writes, and the
// restart after the updater. The repository is the update area of the local
// https stand-in of the maker's services.

#include "ConfigSetManager.h"
#include "FakeProcessRunner.h"
#include "LanguageManager.h"
#include "MaintenanceTool.h"
#include "MakerServicesStandIn.h"
#include "MemorySettingsStore.h"
#include "TestMain.h"
#include "TestWait.h"
#include "UpdateManager.h"
#include "UpdateRepositoryStandIn.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

class tst_SoftwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void isNewerVersion_data();
    void isNewerVersion();
    void versionFileSetsTheBadge_data();
    void versionFileSetsTheBadge();
    void startUpDownloadsAreBothHandled();
    void updateLogPopupBlocks_data();
    void updateLogPopupBlocks();
    void failedUpdateLogSaysSo();
    void latestLogIsKeptForTheWelcomePage();
    void welcomePageOfAMajorRelease_data();
    void welcomePageOfAMajorRelease();
    void checkAnswers_data();
    void checkAnswers();
    void updaterThatFailsChangesNothing();
    void updaterThatSucceedsRestarts();

private:
    using Area = MakerServicesStandIn::Area;
    std::unique_ptr<LanguageManager> language(const QString& locale);
    // A manager as the main window makes it, once its start-up download of the
    // version file has ended.
    std::unique_ptr<ConfigSetManager> makeManager(LanguageManager* languages);
    QList<QByteArray> repositoryPaths() const;
    static void writeMajorLog(const QJsonObject& package);
    static QJsonObject readMajorLog();
    // A maintenance tool in the temporary folder that prints output.
    QString writeTool(const QByteArray& output);

    MakerServicesStandIn m_stand;
    UpdateRepositoryStandIn* m_repository = nullptr;
    MemorySettingsStore m_settings;
    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_SoftwareUpdate::initTestCase()
{
    QVERIFY(m_stand.start());
    m_repository = new UpdateRepositoryStandIn;
    m_stand.addService(Area::UpdateRepository, m_repository);
    m_stand.pointProgramAt(&m_settings);
}

void tst_SoftwareUpdate::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("XDG_DATA_HOME", m_home->filePath("data").toUtf8());
    m_repository->setVersion(QStringLiteral("1.0.19"));
    m_repository->setPackages({});
    m_stand.server().requests.clear();
    m_stand.clearFaults();
}

void tst_SoftwareUpdate::cleanup()
{
    m_stand.releaseHeld();
}

std::unique_ptr<LanguageManager> tst_SoftwareUpdate::language(const QString& locale)
{
    m_settings.setValue(QStringLiteral("Language"), locale);
    return std::make_unique<LanguageManager>(nullptr, &m_settings, nullptr, QLocale(locale));
}

std::unique_ptr<ConfigSetManager> tst_SoftwareUpdate::makeManager(LanguageManager* languages)
{
    auto manager = std::make_unique<ConfigSetManager>(nullptr, languages);
    QSignalSpy finished(manager->updateManager(), &UpdateManager::downloadFinished);
    if (!QTest::qWaitFor([&] { return finished.count() > 0; }, TestWait::Ms))
        qWarning("the version file download did not end");
    return manager;
}

QList<QByteArray> tst_SoftwareUpdate::repositoryPaths() const
{
    QList<QByteArray> paths;
    for (const NetTestRequest& request : m_stand.requests(Area::UpdateRepository))
        paths.append(MakerServicesStandIn::pathIn(Area::UpdateRepository, request));
    return paths;
}

void tst_SoftwareUpdate::writeMajorLog(const QJsonObject& package)
{
    QDir().mkpath(ConfigSetManager::softwareFolder());
    QFile file(QDir(ConfigSetManager::softwareFolder()).filePath("major_updates_log.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"Package", QJsonArray{package}}}).toJson());
}

QJsonObject tst_SoftwareUpdate::readMajorLog()
{
    QFile file(QDir(ConfigSetManager::softwareFolder()).filePath("major_updates_log.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString tst_SoftwareUpdate::writeTool(const QByteArray& output)
{
    const QString answer = m_home->filePath("answer.txt");
    QFile text(answer);
    if (!text.open(QIODevice::WriteOnly))
        return QString();
    text.write(output);
    text.close();
    const QString path = MaintenanceTool::programPath(m_home->path(), QStringLiteral("KBAYMaintenanceTool"));
    QFile tool(path);
    if (!tool.open(QIODevice::WriteOnly))
        return QString();
    tool.write("#!/bin/sh\ncat \"" + answer.toUtf8() + "\"\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void tst_SoftwareUpdate::isNewerVersion_data()
{
    QTest::addColumn<QString>("remote");
    QTest::addColumn<bool>("newer");
    QTest::newRow("next patch") << "1.0.20" << true;
    QTest::newRow("parts are numbers") << "1.0.9" << false;
    QTest::newRow("one more part") << "1.0.19.1" << true;
    QTest::newRow("a zero part more") << "1.0.19.0" << false;
    QTest::newRow("same") << "1.0.19" << false;
    QTest::newRow("next minor") << "1.1" << true;
    QTest::newRow("older major") << "0.9.99" << false;
    QTest::newRow("text part counts 0") << "1.0.x" << false;
    QTest::newRow("empty") << "" << false;
}

// Faults caught: versions compared as text ("1.0.9" newer than "1.0.19"), a
// trailing zero part taken for a newer version, a missing part not counted 0.
void tst_SoftwareUpdate::isNewerVersion()
{
    QFETCH(QString, remote);
    QTEST(ConfigSetManager::isNewerVersion(remote), "newer");
}

void tst_SoftwareUpdate::versionFileSetsTheBadge_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("isPush");
    QTest::addColumn<bool>("badge");
    QTest::newRow("newer, pushed") << "1.0.20" << "1" << true;
    QTest::newRow("newer, not pushed") << "1.0.20" << "0" << false;
    QTest::newRow("older, pushed") << "1.0.9" << "1" << false;
    QTest::newRow("no version file") << "" << "1" << false;
}

// Faults caught: the badge shown for a version the service does not announce
// or for an older one, the version file fetched from anywhere but the
// repository's https address, a TLS below 1.2.
void tst_SoftwareUpdate::versionFileSetsTheBadge()
{
    QFETCH(QString, version);
    QFETCH(QString, isPush);
    m_repository->setVersion(version, isPush); // none: the repository answers 404
    auto languages = language("en_US");
    auto manager = makeManager(languages.get());
    QTEST(manager->updated(), "badge");
    QCOMPARE(repositoryPaths(), QList<QByteArray>{"version.json"});
    const NetTestRequest request = m_stand.requests(Area::UpdateRepository).first();
    QVERIFY(request.secure);
    QVERIFY(request.protocol == QSsl::TlsV1_2 || request.protocol == QSsl::TlsV1_3);
    QCOMPARE(request.query(), QByteArray()); // no cache breaker on the version file
    QCOMPARE(manager->downloadFilePath(), QDir(ConfigSetManager::softwareFolder()).filePath("version.json"));
}

// Fault caught: a request made while another download runs replacing it, so
// that one of the two answers is never handled (the version file at start and
// the latest release behind it).
void tst_SoftwareUpdate::startUpDownloadsAreBothHandled()
{
    m_repository->setVersion(QStringLiteral("1.0.20"));
    m_repository->setPackages({UpdateRepositoryStandIn::package("V1.0.20", "2026-12-01", "Quieter fan")});
    MakerServicesStandIn::Fault held;
    held.kind = MakerServicesStandIn::Fault::Never;
    m_stand.fail(Area::UpdateRepository, "version.json", held);
    auto languages = language("en_US");
    ConfigSetManager manager(nullptr, languages.get());
    QTRY_COMPARE_WITH_TIMEOUT(repositoryPaths().size(), 1, TestWait::Ms);
    manager.getRemoteDriverUpdateLog(true);
    QCOMPARE(repositoryPaths(), QList<QByteArray>{"version.json"}); // waits behind the running one
    QSignalSpy version(&manager, &ConfigSetManager::softwareVersionChanged);
    m_stand.releaseHeld();
    QVERIFY(version.wait(TestWait::Ms));
    QVERIFY(manager.updated());
    QCOMPARE(manager.softwareVersion(), QStringLiteral("V1.0.20"));
    QCOMPARE(repositoryPaths(), (QList<QByteArray>{"version.json", "software_update_log.json"}));
    QVERIFY(m_stand.requests(Area::UpdateRepository).last().query().startsWith("key="));
}

void tst_SoftwareUpdate::updateLogPopupBlocks_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("notes");
    const QString head = "<span style=\"font-size: 14px;\">1.0.20（2026-12-01）<br><br></span>";
    QTest::newRow("English: no tint")
        << "en_US" << head + "• Fix &lt;b&gt;a&lt;/b&gt; &amp; more<br>• b<br><br>";
    QTest::newRow("Chinese: grey notes")
        << "zh_CN" << head + "<span style='color: #9A9EA6 ;'>• 修复 &lt;i&gt;<br><br> </span>";
    QTest::newRow("Japanese without its notes: English, no tint")
        << "ja_JP" << head + "• Fix &lt;b&gt;a&lt;/b&gt; &amp; more<br>• b<br><br>";
}

// Faults caught: markup of the web's notes rendered as markup, notes out of
// order or in the wrong language, the English notes tinted grey, raw line
// feeds in the rich text, the popup opened after the notes instead of before.
void tst_SoftwareUpdate::updateLogPopupBlocks()
{
    QFETCH(QString, locale);
    QJsonObject newest = UpdateRepositoryStandIn::package("1.0.20", "2026-12-01", "Fix <b>a</b> & more\nb",
                                                          "修复 <i>");
    m_repository->setPackages({newest, UpdateRepositoryStandIn::package("1.0.19", "2026-10-01", "Second"),
                               UpdateRepositoryStandIn::package("1.0.18", "2026-08-01", "Third")});
    auto languages = language(locale);
    auto manager = makeManager(languages.get());
    QStringList order;
    connect(manager.get(), &ConfigSetManager::driverUpdateLogCleared, this, [&] { order << "cleared"; });
    connect(manager.get(), &ConfigSetManager::driverUpdateLogPopupOpened, this, [&] { order << "opened"; });
    QSignalSpy blocks(manager.get(), &ConfigSetManager::driverUpdateLogAppended);
    manager->openDriverUpdateLogPopup();
    QCOMPARE(order, (QStringList{"cleared", "opened"}));
    QTRY_COMPARE_WITH_TIMEOUT(blocks.count(), 3, TestWait::Ms);
    QFETCH(QString, notes);
    QCOMPARE(blocks.at(0).at(0).toString(), notes);
    QVERIFY(blocks.at(1).at(0).toString().contains("1.0.19（2026-10-01）"));
    QVERIFY(blocks.at(2).at(0).toString().contains("1.0.18（2026-08-01）"));
    QCOMPARE(manager->downloadKind(), int(ConfigSetManager::WholeLogDownload));
    QVERIFY(m_stand.requests(Area::UpdateRepository).last().query().startsWith("key="));
}

// Fault caught: an update-log popup left empty, without a word, when the log
// could not be fetched.
void tst_SoftwareUpdate::failedUpdateLogSaysSo()
{
    auto languages = language("en_US");
    auto manager = makeManager(languages.get());
    MakerServicesStandIn::Fault down;
    down.kind = MakerServicesStandIn::Fault::NetworkDown;
    m_stand.fail(Area::UpdateRepository, "software_update_log.json", down);
    QSignalSpy blocks(manager.get(), &ConfigSetManager::driverUpdateLogAppended);
    manager->openDriverUpdateLogPopup();
    QTRY_COMPARE_WITH_TIMEOUT(blocks.count(), 1, TestWait::Ms);
    QCOMPARE(blocks.first().first().toString(), UpdateManager::releaseNotesUnavailableBlock());
}

// Faults caught: the latest release's version or notes not taken, notes with
// markup for the plain-text popup, an empty log clearing what is shown, the
// welcome page's acknowledgement carried over to a new release, a torn file.
void tst_SoftwareUpdate::latestLogIsKeptForTheWelcomePage()
{
    auto languages = language("en_US");
    auto manager = makeManager(languages.get());
    QJsonObject release = UpdateRepositoryStandIn::package("V1.0.20", "2026-12-01", "Quieter <fan>\nLonger battery");
    release.insert("MajorUpdatesIncluded", true);
    release.insert("Displayed", true);
    m_repository->setPackages({release});
    QSignalSpy finished(manager->updateManager(), &UpdateManager::downloadFinished);
    manager->getRemoteDriverUpdateLog();
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(manager->softwareVersion(), QStringLiteral("V1.0.20"));
    QCOMPARE(manager->latestUpdateLog(), QStringLiteral("• Quieter <fan>\n• Longer battery"));
    QJsonObject kept = release;
    kept.insert("Displayed", false);
    QCOMPARE(readMajorLog(), (QJsonObject{{"Package", QJsonArray{kept}}}));

    m_repository->setPackages({});
    manager->getRemoteDriverUpdateLog(true);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(manager->softwareVersion(), QStringLiteral("V1.0.20"));
    QCOMPARE(manager->latestUpdateLog(), QStringLiteral("• Quieter <fan>\n• Longer battery"));
    QCOMPARE(readMajorLog(), (QJsonObject{{"Package", QJsonArray{QJsonObject{{"Displayed", false}}}}}));
}

void tst_SoftwareUpdate::welcomePageOfAMajorRelease_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("major");
    QTest::addColumn<QJsonValue>("displayed");
    QTest::addColumn<bool>("shown");
    QTest::newRow("this release, major, not seen") << "V1.0.19" << true << QJsonValue(QJsonValue::Undefined) << true;
    QTest::newRow("seen") << "V1.0.19" << true << QJsonValue(true) << false;
    QTest::newRow("not major") << "V1.0.19" << false << QJsonValue(false) << false;
    QTest::newRow("another release") << "V1.0.20" << true << QJsonValue(false) << false;
}

// Faults caught: the welcome page shown for a release that is not this
// program's, not major or already seen; shown again after it was
// acknowledged; its texts in another language or without their bullets.
void tst_SoftwareUpdate::welcomePageOfAMajorRelease()
{
    QFETCH(QString, version);
    QFETCH(bool, major);
    QFETCH(QJsonValue, displayed);
    QJsonObject release{{"Version", version},
                        {"Date", "2024-11-05"},
                        {"MajorUpdatesIncluded", major},
                        {"DescriptionEn_1", "Pages redrawn\nDark theme"},
                        {"DescriptionZh_1", "界面重绘"},
                        {"DescriptionEn_2", "Faster start"},
                        {"DescriptionEn_3", "Cloud profiles"}};
    if (!displayed.isUndefined())
        release.insert("Displayed", displayed);
    writeMajorLog(release);
    auto languages = language("en_US");
    {
        auto manager = makeManager(languages.get());
        QFETCH(bool, shown);
        QCOMPARE(manager->welcomePageVisible(), shown);
        QCOMPARE(manager->softwareVersion(), version.mid(1));
        QCOMPARE(manager->date(), QStringLiteral("2024/11/05"));
        QCOMPARE(manager->welcomePageContent1(), QStringLiteral("• Pages redrawn\n• Dark theme"));
        QCOMPARE(manager->welcomePageContent2(), QStringLiteral("• Faster start"));
        QCOMPARE(manager->welcomePageContent3(), QStringLiteral("• Cloud profiles"));
        if (!shown)
            return;
        manager->setDisplayed();
        QCOMPARE(readMajorLog().value("Package").toArray().first().toObject().value("Displayed"), QJsonValue(true));
        QVERIFY(manager->welcomePageVisible()); // the page hides itself
    }
    auto next = makeManager(languages.get());
    QVERIFY(!next->welcomePageVisible());
}

void tst_SoftwareUpdate::checkAnswers_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("badgeBefore");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("badgeAfter");
    QTest::addColumn<bool>("notesFetched");
    QTest::newRow("update") << QByteArray("<updates><update version=\"1.0.20\"/></updates>") << false << "lowVersion"
                            << true << true;
    QTest::newRow("no updates available keeps the badge")
        << QByteArray("Warning: no updates available") << true << "noVersion" << true << false;
    QTest::newRow("empty version clears the badge")
        << QByteArray("<updates><update version=\"\"/></updates>") << true << "noVersion" << false << false;
    QTest::newRow("network error") << QByteArray("Network error") << true << "failUpdate" << true << false;
    QTest::newRow("remote tree") << QByteArray("Cannot retrieve remote tree") << false << "failUpdate" << false
                                 << false;
    QTest::newRow("tool missing") << QByteArray() << false << "failUpdate" << false << false;
}

// Faults caught: an unreachable repository told as "no new version", a check
// that ends with no answer or with two, the badge not following the tool's
// answer, the latest notes not fetched for the software-update popup.
void tst_SoftwareUpdate::checkAnswers()
{
    QFETCH(QByteArray, output);
    QFETCH(bool, badgeBefore);
    m_repository->setPackages({UpdateRepositoryStandIn::package("1.0.20", "2026-12-01", "Quieter fan")});
    auto languages = language("en_US");
    auto manager = makeManager(languages.get());
    manager->setUpdated(badgeBefore);
    const QString tool = QTest::currentDataTag() == QByteArray("tool missing")
        ? m_home->filePath("KBAYMaintenanceTool")
        : writeTool(output);
    QVERIFY(!tool.isEmpty());
    manager->maintenanceTool()->setProgram(tool);
    QStringList answers;
    connect(manager.get(), &ConfigSetManager::noVersion, this, [&] { answers << "noVersion"; });
    connect(manager.get(), &ConfigSetManager::lowVersion, this, [&] { answers << "lowVersion"; });
    connect(manager.get(), &ConfigSetManager::failUpdate, this, [&] { answers << "failUpdate"; });
    manager->checkForUpdates();
    QTRY_VERIFY_WITH_TIMEOUT(!answers.isEmpty(), TestWait::Ms);
    QFETCH(QString, signal);
    QCOMPARE(answers, QStringList{signal});
    QTEST(manager->updated(), "badgeAfter");
    QFETCH(bool, notesFetched);
    if (notesFetched) {
        QTRY_COMPARE_WITH_TIMEOUT(manager->latestUpdateLog(), QStringLiteral("• Quieter fan"), TestWait::Ms);
        QCOMPARE(manager->downloadKind(), int(ConfigSetManager::LatestLogDownload));
    }
    QCOMPARE(repositoryPaths().contains("software_update_log.json"), notesFetched);
    QCOMPARE(answers.size(), 1);
}

// Faults caught: a restart after an updater that failed or crashed, which
// would start the old program half replaced or quit for nothing.
void tst_SoftwareUpdate::updaterThatFailsChangesNothing()
{
    auto languages = language("en_US");
    auto manager = makeManager(languages.get());
    FakeProcessRunner runner;
    ProcessRunner::install(&runner);
    const auto uninstall = qScopeGuard([] { ProcessRunner::install(nullptr); });
    ProcessRunner::Result crashed = FakeProcessRunner::exitedWith(0);
    crashed.finished = false;
    for (const ProcessRunner::Result& end : {FakeProcessRunner::exitedWith(2), crashed}) {
        manager->performUpdate();
        QCOMPARE(runner.runningRuns().size(), 1);
        QCOMPARE(runner.calls().last().arguments, QStringList{"--updater"});
        QVERIFY(runner.finish(runner.runningRuns().first(), end));
    }
    QVERIFY(runner.detachedStarts().isEmpty());
    // The program goes on: its event loops still run.
    QSignalSpy tick(manager.get(), &QObject::objectNameChanged);
    QTimer::singleShot(0, manager.get(), [&] { manager->setObjectName("still running"); });
    QVERIFY(tick.wait(TestWait::Ms));
}

// Fault caught: an applied update that leaves the old program running, or
// quits without starting the updated one.
void tst_SoftwareUpdate::updaterThatSucceedsRestarts()
{
    auto languages = language("en_US");
    auto manager = makeManager(languages.get());
    FakeProcessRunner runner;
    ProcessRunner::install(&runner);
    const auto uninstall = qScopeGuard([] { ProcessRunner::install(nullptr); });
    manager->softwareUpdates();
    QCOMPARE(runner.runningRuns().size(), 1);
    const ProcessRunner::Handle updater = runner.runningRuns().first();
    // The program's own event loop, as main runs it; the cap ends it with 99.
    QTimer::singleShot(0, manager.get(), [&] { runner.finish(updater, FakeProcessRunner::exitedWith(0)); });
    QTimer cap;
    cap.setSingleShot(true);
    connect(&cap, &QTimer::timeout, this, [] { QCoreApplication::exit(99); });
    cap.start(TestWait::Ms);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(runner.detachedStarts(), QStringList{QCoreApplication::applicationFilePath()});
}

KBAY_TEST_MAIN(tst_SoftwareUpdate)
#include "tst_SoftwareUpdate.moc"

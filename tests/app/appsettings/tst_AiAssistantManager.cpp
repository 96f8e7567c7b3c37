// The AI-assistant launcher: whether the desktop has the assistant (its URL
// scheme's handler), opening it, the installer query to the AI-assistant
// service and the installer download on the local https stand-in of the
// maker's services. On Linux a downloaded installer is never started: the user
// is told where it was saved, and the assistant still reads as not installed.
#include "AiAssistantManager.h"
#include "AiServiceStandIn.h"
#include "AppConstants.h"
#include "ClockTimer.h"
#include "FakeClock.h"
#include "FakeInstallerCheck.h"
#include "FakeProcessRunner.h"
#include "FakeUrlOpener.h"
#include "FakeUrlSchemeHandlers.h"
#include "MakerServicesStandIn.h"
#include "MemorySettingsStore.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class tst_AiAssistantManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void query_data();
    void query();
    void installedFromTheHandler_data();
    void installedFromTheHandler();
    void installedThroughTheDesktop_data();
    void installedThroughTheDesktop();
    void openTheAssistant();
    void refusedQueryDownloadsNothing_data();
    void refusedQueryDownloadsNothing();
    void completedDownloadStartsNothing_data();
    void completedDownloadStartsNothing();
    void trustedInstallerIsStarted();
    void plainHttpInstallerIsNotFetched();
    void unknownSizeAndCancel();

private:
    QString folder() const
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("aiSortware"));
    }
    // The manager's check 100 ms after construction, on the fake clock.
    void passCheckDelay()
    {
        m_clock.advanceUs(qint64(AiAssistantManager::CheckDelayMs) * 1000);
        ClockTimer::processDue();
    }

    QTemporaryDir m_home;
    FakeClock m_clock;
    std::unique_ptr<MakerServicesStandIn> m_stand;
    AiServiceStandIn* m_service = nullptr;
    MemorySettingsStore m_settings;
    PromptManager m_prompts;
    FakeUrlOpener m_opener;
    std::unique_ptr<FakeProcessRunner> m_runner;
    FakeUrlSchemeHandlers m_handlers;
    std::unique_ptr<QSignalSpy> m_shown;
};

void tst_AiAssistantManager::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_DIRS", m_home.filePath("etc").toUtf8());
    qputenv("XDG_DATA_DIRS", m_home.filePath("share").toUtf8());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    PointerCenter::getInstance()->setPromptManager(&m_prompts);
    PointerCenter::getInstance()->setUrlOpener(&m_opener);
    m_shown = std::make_unique<QSignalSpy>(&m_prompts, &PromptManager::displayPromptPopup);
}

void tst_AiAssistantManager::init()
{
    Clock::install(&m_clock);
    m_runner = std::make_unique<FakeProcessRunner>();
    ProcessRunner::install(m_runner.get());
    m_handlers = FakeUrlSchemeHandlers();
    UrlSchemeHandlers::install(&m_handlers);
    m_stand = std::make_unique<MakerServicesStandIn>();
    QVERIFY(m_stand->start());
    m_service = AiServiceStandIn::addTo(m_stand.get());
    m_stand->pointProgramAt(&m_settings);
    m_shown->clear();
    m_opener.opened.clear();
    m_opener.accepts = true;
    QDir(folder()).removeRecursively();
}

void tst_AiAssistantManager::cleanup()
{
    m_stand.reset();
    InstallerCheck::install(nullptr);
    UrlSchemeHandlers::install(nullptr);
    ProcessRunner::install(nullptr);
    m_runner.reset();
    Clock::install(nullptr);
}

void tst_AiAssistantManager::query_data()
{
    QTest::addColumn<QString>("cpu");
    QTest::addColumn<QString>("architecture");
    QTest::newRow("x86_64") << "x86_64" << "x64";
    QTest::newRow("amd64") << "amd64" << "x64";
    QTest::newRow("i386") << "i386" << "x86";
    QTest::newRow("i686") << "i686" << "x86";
    QTest::newRow("aarch64") << "aarch64" << "arm64";
    QTest::newRow("arm64") << "arm64" << "arm64";
    QTest::newRow("armv7l") << "armv7l" << "arm64";
    QTest::newRow("mips: no request") << "mips" << "";
    QTest::newRow("riscv64: no request") << "riscv64" << "";
}

// Faults caught: a CPU mapped to the wrong installer, the platform word or the
// time stamp missing from the address, a request sent for a CPU the service has
// no installer for, the query without its "lang" header or content type, or
// sent anywhere but the service address of the settings.
void tst_AiAssistantManager::query()
{
    QFETCH(QString, cpu);
    QFETCH(QString, architecture);
    const QString golden = architecture.isEmpty()
        ? QString()
        : QStringLiteral("https://ai.test/v1/update/latestAiOffice/win/%1?t=1700000000123").arg(architecture);
    QCOMPARE(AiAssistantManager::installerQueryUrl(QStringLiteral("https://ai.test/"), cpu, 1700000000123), golden);

    AiAssistantManager manager;
    manager.setCpuArchitecture(cpu);
    QString address = QStringLiteral("no answer");
    manager.getAiAssistantUrl([&address](const QString& given) { address = given; });
    QTRY_VERIFY_WITH_TIMEOUT(address != QLatin1String("no answer"), TestWait::Ms);
    const QList<NetTestRequest> seen = m_stand->requests(MakerServicesStandIn::Area::AiAssistant);
    if (architecture.isEmpty()) {
        QCOMPARE(address, QString());
        QCOMPARE(seen.size(), 0);
        return;
    }
    QCOMPARE(address, m_service->installerAddress());
    QCOMPARE(seen.size(), 1);
    const NetTestRequest& request = seen.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path(), "/ai/v1/update/latestAiOffice/win/" + architecture.toLatin1());
    QVERIFY2(request.query().startsWith("t=") && request.query().mid(2).toLongLong() > 0, request.query());
    QCOMPARE(request.header("lang"), QByteArray("zh"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
    QVERIFY(request.secure);
    QVERIFY(request.protocol == QSsl::TlsV1_2 || request.protocol == QSsl::TlsV1_3);
}

void tst_AiAssistantManager::installedFromTheHandler_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("installed");
    QTest::newRow("quoted program with arguments") << "\"@program\" %u" << true;
    QTest::newRow("quoted program alone") << "\"@program\"" << true;
    QTest::newRow("unquoted program alone") << "@program" << true;
    QTest::newRow("unquoted program with arguments: read as a whole") << "@program %u" << false;
    QTest::newRow("quoted program that is gone") << "\"@program.gone\" %u" << false;
    QTest::newRow("a folder") << "\"@folder\" %u" << false;
    QTest::newRow("no handler") << "" << false;
}

// Faults caught: the desktop asked before the window is up or never, the
// arguments of a quoted command taken as part of the path, an unquoted
// command cut at its first space, a handler whose program is gone (or is a
// folder) reading as installed.
void tst_AiAssistantManager::installedFromTheHandler()
{
    QFETCH(QString, command);
    QFETCH(bool, installed);
    const QString program = m_home.filePath("bin/Zorvi AI");
    QVERIFY(QDir().mkpath(m_home.filePath("bin/folder")));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    m_handlers.setOpenCommand(QStringLiteral("zorvi-ai-assistant"),
                              QString(command).replace("@program", program).replace("@folder", m_home.filePath("bin/folder")));

    AiAssistantManager manager;
    QSignalSpy changed(&manager, &AiAssistantManager::installedChanged);
    QCOMPARE(manager.installed(), false);
    QCOMPARE(m_handlers.lookups(), 0);
    m_clock.advanceUs(99 * 1000);
    ClockTimer::processDue();
    QCOMPARE(m_handlers.lookups(), 0);
    passCheckDelay();
    QTRY_COMPARE_WITH_TIMEOUT(m_handlers.lookups(), 1, TestWait::Ms);
    QCOMPARE(manager.installed(), installed);
    QCOMPARE(changed.count(), installed ? 1 : 0);
}

void tst_AiAssistantManager::installedThroughTheDesktop_data()
{
    QTest::addColumn<QString>("exec");
    QTest::newRow("quoted Exec") << "\"@program\" --open %u";
    QTest::newRow("unquoted Exec") << "@bin/zorvi-ai %u";
}

// Fault caught: the desktop's handler found by the XDG lookup but its command
// not read back by the manager (an unquoted Exec handed on unquoted reads as
// not installed), so the button would offer a download of what is there.
void tst_AiAssistantManager::installedThroughTheDesktop()
{
    QFETCH(QString, exec);
    UrlSchemeHandlers::install(nullptr);
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    qputenv("XDG_DATA_HOME", tree.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", tree.filePath("config").toUtf8());
    const QString bin = tree.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    for (const QString& name : {QStringLiteral("Zorvi AI"), QStringLiteral("zorvi-ai")}) {
        QFile program(QDir(bin).filePath(name));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    }
    QVERIFY(QDir().mkpath(tree.filePath("data/applications")));
    QFile entry(tree.filePath("data/applications/zorvi-ai-assistant.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Zorvi AI\nMimeType=x-scheme-handler/zorvi-ai-assistant;\nExec="
                + QString(exec).replace("@program", QDir(bin).filePath("Zorvi AI")).replace("@bin", bin).toUtf8() + "\n");
    entry.close();

    AiAssistantManager manager;
    passCheckDelay();
    QTRY_VERIFY_WITH_TIMEOUT(manager.installed(), TestWait::Ms);
    qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
}

// Faults caught: the assistant opened through anything but its launch address,
// a refusal of the desktop left without the error prompt, or shown for a
// shorter or longer time than 3000 ms.
void tst_AiAssistantManager::openTheAssistant()
{
    AiAssistantManager manager;
    manager.openAiAssistant();
    QCOMPARE(m_opener.opened, QList<QUrl>{QUrl(QStringLiteral("zorvi-ai-assistant://open"))});
    QCOMPARE(m_shown->count(), 0);

    m_opener.accepts = false;
    manager.openAiAssistant();
    QCOMPARE(m_opener.opened.size(), 2);
    QCOMPARE(m_shown->count(), 1);
    QCOMPARE(m_shown->first().at(0).toString(), QStringLiteral("error"));
    QCOMPARE(m_shown->first().at(1).toString(), QStringLiteral("Failed to open AI assistant"));
    QCOMPARE(m_prompts.isTimerActive(), true);
    m_clock.advanceUs(2999 * 1000);
    ClockTimer::processDue();
    QVERIFY(m_prompts.isTimerActive());
    m_clock.advanceUs(1000);
    ClockTimer::processDue();
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompts.isTimerActive(), TestWait::Ms);
}

void tst_AiAssistantManager::refusedQueryDownloadsNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("code 500") << int(MakerServicesStandIn::Fault::Code) << 500;
    QTest::newRow("code 0") << int(MakerServicesStandIn::Fault::Code) << 0;
    QTest::newRow("code as a text") << int(MakerServicesStandIn::Fault::CodeNotNumber) << 0;
    QTest::newRow("not JSON") << int(MakerServicesStandIn::Fault::Html) << 0;
    QTest::newRow("cut short") << int(MakerServicesStandIn::Fault::Truncated) << 0;
    QTest::newRow("service down") << int(MakerServicesStandIn::Fault::NetworkDown) << 0;
}

// Faults caught: a reply other than code 200 taken for an installer address
// (a download started from whatever "data" holds), the folder emptied for a
// download that never starts, a success signal, or the user left without a word.
void tst_AiAssistantManager::refusedQueryDownloadsNothing()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    MakerServicesStandIn::Fault fault;
    fault.kind = static_cast<MakerServicesStandIn::Fault::Kind>(kind);
    fault.code = code;
    m_stand->fail(MakerServicesStandIn::Area::AiAssistant, "v1/update/latestAiOffice/win/x64", fault);
    QVERIFY(QDir().mkpath(folder()));
    QFile kept(QDir(folder()).filePath(QStringLiteral("kept.exe")));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();

    AiAssistantManager manager;
    manager.setCpuArchitecture(QStringLiteral("x86_64"));
    QSignalSpy succeeded(&manager, &AiAssistantManager::downloadSuccessed);
    QSignalSpy failed(&manager, &AiAssistantManager::downloadError);
    QSignalSpy downloading(&manager, &AiAssistantManager::downloadingChanged);
    manager.downloadAiAssistant();
    QTRY_VERIFY_WITH_TIMEOUT(!manager.asking(), TestWait::Ms);
    QCOMPARE(m_stand->requests(MakerServicesStandIn::Area::AiAssistant).size(), 1);
    QCOMPARE(m_service->fileRequests(), 0);
    QCOMPARE(succeeded.count(), 0);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(downloading.count(), 2);
    QVERIFY(!manager.downloading());
    QVERIFY(QFile::exists(kept.fileName()));
    QCOMPARE(m_shown->count(), 1);
    QCOMPARE(m_shown->first().at(0).toString(), QStringLiteral("error"));
    QCOMPARE(m_runner->detachedStarts(), QStringList());
}

void tst_AiAssistantManager::completedDownloadStartsNothing_data()
{
    QTest::addColumn<QByteArray>("escapedName");
    QTest::addColumn<QString>("savedName");
    QTest::newRow("name with spaces") << QByteArray("ZorviAI%20Setup%201.2.exe") << "ZorviAI Setup 1.2.exe";
    // Decoded, the name would climb out of the folder: the file stays in it.
    QTest::newRow("name that climbs out") << QByteArray("..%2F..%2Fsetup.exe") << "setup.exe";
}

// Faults caught: a downloaded installer started on Linux, where nothing checks
// its signature (the process layer sees no start); a completed download
// reported as an installed assistant; the installer looked for at a path made
// again from the decoded address rather than where it was written; the file
// outside "aiSortware" or not whole; no progress; the user not told where the
// file is.
void tst_AiAssistantManager::completedDownloadStartsNothing()
{
    QFETCH(QByteArray, escapedName);
    QFETCH(QString, savedName);
    m_service->setInstaller(escapedName, QByteArray("MZ") + QByteArray(300 * 1024, 'q'));

    AiAssistantManager manager;
    manager.setCpuArchitecture(QStringLiteral("x86_64"));
    passCheckDelay();
    QSignalSpy succeeded(&manager, &AiAssistantManager::downloadSuccessed);
    QSignalSpy failed(&manager, &AiAssistantManager::downloadError);
    QSignalSpy progress(&manager, &AiAssistantManager::progressValueChanged);
    QSignalSpy installed(&manager, &AiAssistantManager::installedChanged);
    manager.downloadAiAssistant();
    QVERIFY(manager.downloading());
    QVERIFY(succeeded.wait(TestWait::Ms));
    QCOMPARE(failed.count(), 0);
    QVERIFY(!manager.downloading());

    const QString saved = QDir(folder()).filePath(savedName);
    QCOMPARE(manager.installerPath(), saved);
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), m_service->installerBytes());
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{savedName});
    QVERIFY(progress.count() >= 1);
    QCOMPARE(manager.progressValue(), m_service->installerBytes().size());
    QCOMPARE(manager.progressMaxValue(), m_service->installerBytes().size());

    QCOMPARE(m_runner->detachedStarts(), QStringList());
    QCOMPARE(m_runner->calls().size(), 0);
    QCOMPARE(manager.installed(), false);
    QCOMPARE(installed.count(), 0);
    QCOMPARE(m_shown->count(), 1);
    QCOMPARE(m_shown->first().at(0).toString(), QStringLiteral("tip"));
    QCOMPARE(m_shown->first().at(1).toString(),
             QStringLiteral("The AI assistant installer was saved to %1").arg(QDir::toNativeSeparators(saved)));
}

// Faults caught: the launch step bypassing the installer check or the process
// layer, the installer started with arguments or from another path, a start
// that fails left without the saved-to prompt.
void tst_AiAssistantManager::trustedInstallerIsStarted()
{
    FakeInstallerCheck check;
    InstallerCheck::install(&check);
    const QString saved = QDir(folder()).filePath(QStringLiteral("ZorviAI Setup 1.2.exe"));
    check.trust(saved);

    AiAssistantManager manager;
    manager.setCpuArchitecture(QStringLiteral("aarch64"));
    QSignalSpy succeeded(&manager, &AiAssistantManager::downloadSuccessed);
    manager.downloadAiAssistant();
    QTRY_VERIFY_WITH_TIMEOUT(!manager.asking(), TestWait::Ms);
    QVERIFY(succeeded.wait(TestWait::Ms));
    QCOMPARE(check.asked(), QStringList{saved});
    QCOMPARE(m_runner->detachedStarts(), QStringList{saved});
    QCOMPARE(m_shown->count(), 0);
    QCOMPARE(manager.installed(), false);

    m_runner->refuseStart(saved);
    manager.downloadAiAssistant();
    QTRY_VERIFY_WITH_TIMEOUT(!manager.asking(), TestWait::Ms);
    QVERIFY(succeeded.wait(TestWait::Ms));
    QCOMPARE(m_runner->detachedStarts(), (QStringList{saved, saved}));
    QCOMPARE(m_shown->count(), 1);
    QVERIFY(m_shown->first().at(1).toString().endsWith(QDir::toNativeSeparators(saved)));
    InstallerCheck::install(nullptr);
}

// Faults caught: an installer address over plain http fetched at all (the
// service's answer could have been changed on the way), or its refusal left
// without the download's error and the progress bar left up.
void tst_AiAssistantManager::plainHttpInstallerIsNotFetched()
{
    NetTestServer plain;
    QVERIFY(plain.start());
    NetTestResponse installer;
    installer.body = "MZ plain";
    plain.route("/setup.exe", installer);
    m_service->setInstallerAddress(plain.baseUrl() + QStringLiteral("/setup.exe"));
    QVERIFY(m_service->installerAddress().startsWith(QLatin1String("http://")));

    AiAssistantManager manager;
    manager.setCpuArchitecture(QStringLiteral("x86_64"));
    QSignalSpy failed(&manager, &AiAssistantManager::downloadError);
    QSignalSpy succeeded(&manager, &AiAssistantManager::downloadSuccessed);
    manager.downloadAiAssistant();
    QTRY_VERIFY_WITH_TIMEOUT(!manager.asking(), TestWait::Ms);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, TestWait::Ms);
    QCOMPARE(succeeded.count(), 0);
    QVERIFY(!manager.downloading());
    QCOMPARE(plain.requests.size(), 0);
    QVERIFY(!QFile::exists(QDir(folder()).filePath(QStringLiteral("setup.exe"))));
    QCOMPARE(m_runner->detachedStarts(), QStringList());
    QCOMPARE(m_shown->count(), 1);
    QCOMPARE(m_shown->first().at(0).toString(), QStringLiteral("error"));
}

// Faults caught: a size the server did not announce (-1) shown as anything
// else, the two progress signals out of order or skipped for an unchanged
// value, a cancelled download leaving the progress bar up.
void tst_AiAssistantManager::unknownSizeAndCancel()
{
    AiAssistantManager manager;
    QStringList order;
    connect(&manager, &AiAssistantManager::progressValueChanged, this, [&] { order << "value"; });
    connect(&manager, &AiAssistantManager::progressMaxValueChanged, this, [&] { order << "max"; });
    manager.slot_Progress(4096, -1);
    manager.slot_Progress(4096, -1);
    QCOMPARE(manager.progressValue(), 4096);
    QCOMPARE(manager.progressMaxValue(), -1);
    QCOMPARE(order, (QStringList{"value", "max", "value", "max"}));

    MakerServicesStandIn::Fault never;
    never.kind = MakerServicesStandIn::Fault::Never;
    m_stand->fail(MakerServicesStandIn::Area::AiAssistant, "files/ZorviAI%20Setup%201.2.exe", never);
    manager.setCpuArchitecture(QStringLiteral("x86_64"));
    QSignalSpy failed(&manager, &AiAssistantManager::downloadError);
    QSignalSpy succeeded(&manager, &AiAssistantManager::downloadSuccessed);
    manager.downloadAiAssistant();
    QVERIFY(manager.downloading());
    QTRY_COMPARE_WITH_TIMEOUT(m_service->fileRequests(), 1, TestWait::Ms);
    // A second double click while it runs asks nothing more.
    manager.downloadAiAssistant();
    QVERIFY(!manager.asking());
    QCOMPARE(m_service->queries(), 1);
    manager.cancelDownloadAiAssistant();
    QVERIFY(!manager.downloading());
    m_stand->releaseHeld();
    QCOMPARE(failed.count(), 0);
    QCOMPARE(succeeded.count(), 0);

    // Cancelled while the service is asked: its answer starts no download.
    MakerServicesStandIn::Fault late;
    late.kind = MakerServicesStandIn::Fault::Late;
    late.delayMs = 200;
    m_stand->fail(MakerServicesStandIn::Area::AiAssistant, "v1/update/latestAiOffice/win/x64", late);
    manager.downloadAiAssistant();
    QVERIFY(manager.downloading());
    QVERIFY(manager.asking());
    QTRY_COMPARE_WITH_TIMEOUT(m_service->queries(), 2, TestWait::Ms);
    manager.cancelDownloadAiAssistant();
    QVERIFY(!manager.asking());
    QVERIFY(!manager.downloading());
    QCOMPARE(m_service->fileRequests(), 1);
    QCOMPARE(m_shown->count(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_AiAssistantManager)
#include "tst_AiAssistantManager.moc"

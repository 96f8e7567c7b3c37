// The kit library's process, elevation and single-instance exports on the fake
// programs and registry, and the single-instance names in lock folders of the
// test's own (two sessions, one machine).

#include "FakeProcessRunner.h"
#include "FakeRegistry.h"
#include "FakeSingleInstance.h"
#include "LinuxSingleInstance.h"
#include "TestMain.h"
#include "VuqEcdApi.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class tst_KitProcessExports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runningTaskByNameIgnoringCase();
    void startTask_data();
    void startTask();
    void startTaskWithoutInstallPathStartsNothing();
    void killTaskEndsOnlyOwnPrograms();
    void elevation();
    void namesPerSessionAndMachine();
    void callersNameStaysInItsFolder();
    void unclaimableNameIsNeverTaken();
    void debugOutputIsCut();

private:
    std::unique_ptr<FakeProcessRunner> programs;
    std::unique_ptr<FakeRegistry> registry;
    QTemporaryDir folder;
};

void tst_KitProcessExports::init()
{
    programs = std::make_unique<FakeProcessRunner>();
    registry = std::make_unique<FakeRegistry>();
    ProcessRunner::install(programs.get());
    Registry::install(registry.get());
}

void tst_KitProcessExports::cleanup()
{
    SingleInstance::install(nullptr);
    Registry::install(nullptr);
    ProcessRunner::install(nullptr);
}

// Fault caught: the audio engine missed because its name is written in
// capitals, or a name with a folder matching.
void tst_KitProcessExports::runningTaskByNameIgnoringCase()
{
    programs->addRunning(QStringLiteral("C:\\Windows\\System32\\audiodg.exe"));
    QCOMPARE(_is_task_running(L"AUDIODG.EXE"), 1);
    QCOMPARE(_is_task_running(L"System32\\audiodg.exe"), 0);
    QCOMPARE(_is_task_running(L"other.exe"), 0);
}

void tst_KitProcessExports::startTask_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("relativeFolder");
    QTest::addColumn<QStringList>("started");
    QTest::newRow("arguments split by quotes")
        << "tool" << "a \"b c\" d\\\"e \"\"" << false << QStringList{"a", "b c", "d\"e", ""};
    QTest::newRow("no arguments") << "tool" << "" << false << QStringList{};
    QTest::newRow("a name climbing out") << "../x" << "" << false << QStringList{"-"};
    QTest::newRow("a name with a folder") << "bin/tool" << "" << false << QStringList{"-"};
    QTest::newRow("a relative folder") << "tool" << "" << true << QStringList{"-"};
}

// Fault caught: a command line handed to a shell, split otherwise than its
// quotes say, or a program started from outside the folder it was named in
// ("-": nothing starts).
void tst_KitProcessExports::startTask()
{
    QFETCH(QString, name);
    QFETCH(QString, arguments);
    QFETCH(bool, relativeFolder);
    QFETCH(QStringList, started);
    const QString directory = relativeFolder ? QStringLiteral("relative/folder") : folder.path();
    const std::wstring wideName = name.toStdWString();
    const std::wstring wideArguments = arguments.toStdWString();
    const std::wstring wideDirectory = directory.toStdWString();
    _start_task(wideName.c_str(), wideArguments.c_str(), 1, wideDirectory.c_str());
    if (started == QStringList{"-"}) {
        QVERIFY(programs->detachedStarts().isEmpty());
        return;
    }
    QCOMPARE(programs->detachedStarts(), QStringList{QDir(folder.path()).filePath(name)});
    QCOMPARE(programs->detachedArguments(), QList<QStringList>{started});
}

// Fault caught: a program started from the current folder when the kit's
// InstallPath is missing.
void tst_KitProcessExports::startTaskWithoutInstallPathStartsNothing()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("_start_task failed")));
    _start_task(L"tool", nullptr, 1, nullptr);
    QVERIFY(programs->detachedStarts().isEmpty());
    registry->setValue(QStringLiteral("SOFTWARE\\VuqSoundKit"), QStringLiteral("InstallPath"), folder.path());
    _start_task(L"tool", nullptr, 1, nullptr);
    QCOMPARE(programs->detachedStarts(), QStringList{QDir(folder.path()).filePath(QStringLiteral("tool"))});
}

// Fault caught: a process of another program that happens to share the name
// ended (the library ends only what it started).
void tst_KitProcessExports::killTaskEndsOnlyOwnPrograms()
{
    const ProcessRunner::Handle foreign = programs->addRunning(QStringLiteral("/usr/bin/tool"));
    const std::wstring wideDirectory = folder.path().toStdWString();
    _start_task(L"tool", nullptr, 1, wideDirectory.c_str());
    QCOMPARE(programs->findByName(QStringLiteral("tool")).size(), 2);
    _kill_task(L"TOOL");
    QCOMPARE(programs->findByName(QStringLiteral("tool")), QList<ProcessRunner::Handle>{foreign});
    QVERIFY(programs->isRunning(foreign));
}

// Fault caught: elevation answered from anything but the runner, or a refused
// relaunch reported as accepted.
void tst_KitProcessExports::elevation()
{
    QCOMPARE(_IsRunningAsAdmin(), 0);
    programs->setElevated(true);
    QCOMPARE(_IsRunningAsAdmin(), 1);
    QCOMPARE(_RestartAsAdmin(), 0);
    programs->setRelaunchAccepted(true);
    QCOMPARE(_RestartAsAdmin(), 1);
    QCOMPARE(programs->relaunchCount(), 2);
    ProcessRunner::install(nullptr);
    QCOMPARE(_IsRunningAsAdmin(), geteuid() == 0 ? 1 : 0);
}

// Fault caught: a session's name seen by another session, a machine-wide name
// not, or a claim that does not hold against a second one in this process.
void tst_KitProcessExports::namesPerSessionAndMachine()
{
    if (geteuid() == 0)
        qputenv("SUDO_UID", "0");
    const QString machine = folder.filePath(QStringLiteral("machine"));
    QDir().mkpath(machine);
    QDir().mkpath(folder.filePath(QStringLiteral("session1")));
    QDir().mkpath(folder.filePath(QStringLiteral("session2")));
    LinuxSingleInstance first(folder.filePath(QStringLiteral("session1")), machine);
    LinuxSingleInstance second(folder.filePath(QStringLiteral("session2")), machine);
    SingleInstance::install(&first);
    QCOMPARE(_IsGlobalMutexExist(L"{37D7A8B1-8C95-46B1-A9B9-CE4F429F8828}"), -1);
    QCOMPARE(_IsAlreadyRun(L"{37D7A8B1-8C95-46B1-A9B9-CE4F429F8828}"), 0);
    QCOMPARE(_IsAlreadyRun(L"{37D7A8B1-8C95-46B1-A9B9-CE4F429F8828}"), 1);
    QCOMPARE(_IsGlobalMutexExist(L"{37D7A8B1-8C95-46B1-A9B9-CE4F429F8828}"), 0);
    QCOMPARE(_IsAlreadyRun(L"Global\\kit"), 0);
    SingleInstance::install(&second);
    QCOMPARE(_IsGlobalMutexExist(L"{37D7A8B1-8C95-46B1-A9B9-CE4F429F8828}"), -1);
    QCOMPARE(_IsGlobalMutexExist(L"Global\\kit"), 0);
    QCOMPARE(_IsAlreadyRun(L"Global\\kit"), 1);
}

// Fault caught: a caller's name that places the lock file elsewhere (another
// folder, a file of the caller's choosing).
void tst_KitProcessExports::callersNameStaysInItsFolder()
{
    const QString session = folder.filePath(QStringLiteral("names"));
    QDir().mkpath(session);
    for (const QString& name : {QStringLiteral("../../evil"), QStringLiteral(".."), QStringLiteral("a/b\\c"),
                                QStringLiteral("Global\\../x")}) {
        const QString path = SingleInstance::lockPath(name, session, session);
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(session).absoluteFilePath());
        QVERIFY(!QFileInfo(path).fileName().contains(QLatin1Char('/')));
        QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1String("kit-mutex-")));
    }
}

// Fault caught: a name that cannot be claimed answered "taken by this call",
// so that a second bridge would run beside the first.
void tst_KitProcessExports::unclaimableNameIsNeverTaken()
{
    if (geteuid() == 0)
        qputenv("SUDO_UID", "0");
    FakeSingleInstance names;
    SingleInstance::install(&names);
    names.failName(QStringLiteral("kit"), 5);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be claimed")));
    QCOMPARE(_IsAlreadyRun(L"kit"), 1);
    QCOMPARE(_IsGlobalMutexExist(L"kit"), 5);
}

// Fault caught: a message longer than the debugger's 255 characters written
// past its buffer or dropped.
void tst_KitProcessExports::debugOutputIsCut()
{
    QTemporaryFile capture;
    QVERIFY(capture.open());
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(capture.handle(), 2);
    const std::string narrow(300, 'n');
    _dbg("%s", narrow.c_str());
    const std::wstring wide(300, L'w');
    _dbgw(L"%ls", wide.c_str());
    _dbgw(L"volume %d", 55);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    capture.seek(0);
    const QList<QByteArray> lines = capture.readAll().split('\n');
    QCOMPARE(lines.value(0), QByteArray(255, 'n'));
    QCOMPARE(lines.value(1), QByteArray(255, 'w'));
    QCOMPARE(lines.value(2), QByteArray("volume 55"));
}

KBAY_TEST_GUILESS_MAIN(tst_KitProcessExports)
#include "tst_KitProcessExports.moc"

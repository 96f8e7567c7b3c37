// The bridge program's start-up on the fakes (elevation, relaunch, the single
// instance), its stop signal, and the real sndcli run by a normal user.

#include "BridgeRig.h"
#include "KitBridgeProgram.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {
// What start-up printed into a temporary file.
QByteArray printed(std::FILE* out)
{
    std::fflush(out);
    std::rewind(out);
    QByteArray text;
    char chunk[256];
    size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, out)) > 0)
        text.append(chunk, int(read));
    return text;
}

// The libraries of the build tree that a program loads, as the loader resolves
// them for the caller.
QStringList buildTreeLibraries(const QString& program)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(TestWait::Ms) || ldd.exitCode() != 0)
        return {};
    const QString buildRoot = QFileInfo(QStringLiteral(KBAY_BUILD_ROOT)).canonicalFilePath() + QLatin1Char('/');
    QStringList libraries;
    static const QRegularExpression resolved(QStringLiteral("=>\\s+(\\S+)\\s+\\("));
    for (const QString& line : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = resolved.match(line);
        if (!match.hasMatch())
            continue;
        const QString library = QFileInfo(match.captured(1)).canonicalFilePath();
        if (library.startsWith(buildRoot))
            libraries << library;
    }
    return libraries;
}

// A copy of the program and of the build tree's libraries it loads in a fresh
// folder under /tmp that every user may enter and read: the build tree may lie
// under a folder only its owner may enter, and TMPDIR may point into one.
bool copyForEveryone(const QString& program, QTemporaryDir* folder, QString* copy, QString* why)
{
    if (!folder->isValid()) {
        *why = folder->errorString();
        return false;
    }
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions runnable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup
        | QFileDevice::ExeOther;
    if (!QFile::setPermissions(folder->path(), runnable)) {
        *why = QStringLiteral("cannot open ") + folder->path() + QStringLiteral(" to every user");
        return false;
    }
    const QStringList libraries = buildTreeLibraries(program);
    if (libraries.isEmpty()) {
        *why = QStringLiteral("ldd names no library of the build tree for ") + program;
        return false;
    }
    *copy = QDir(folder->path()).filePath(QFileInfo(program).fileName());
    QStringList files{program};
    files << libraries;
    for (const QString& file : files) {
        const QString target = QDir(folder->path()).filePath(QFileInfo(file).fileName());
        if (!QFile::copy(file, target) || !QFile::setPermissions(target, file == program ? runnable : readable)) {
            *why = QStringLiteral("cannot copy ") + file + QStringLiteral(" to ") + target;
            return false;
        }
    }
    return true;
}
} // namespace

class tst_KitBridgeProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUp_data();
    void startUp();
    void stopSignalEndsTheRun();
    void realProgramRunByANormalUser();
};

void tst_KitBridgeProgram::initTestCase()
{
    if (geteuid() == 0)
        qputenv("SUDO_UID", "0");
}

void tst_KitBridgeProgram::startUp_data()
{
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<bool>("relaunchAccepted");
    QTest::addColumn<QString>("nameState");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    const QByteArray notAdmin("not run as ADMIN\r\nrestart to run as ADMIN\r\n");
    QTest::newRow("relaunch accepted") << false << true << "free" << 1 << notAdmin + "exit current proccess\r\n";
    QTest::newRow("relaunch refused") << false << false << "free" << -1 << notAdmin + "CAN'T run as ADMIN\r\n";
    QTest::newRow("second instance") << true << false << "held" << 0 << QByteArray();
    QTest::newRow("name not to be claimed") << true << false << "failing" << 0 << QByteArray();
    QTest::newRow("single instance") << true << false << "free" << int(KitBridgeProgram::KeepRunning)
                                     << QByteArray();
}

// Fault caught: the console texts or exit codes a caller relies on changing,
// a name claimed without elevation, or a bridge running beside another one
// (also when the name cannot be claimed at all).
void tst_KitBridgeProgram::startUp()
{
    QFETCH(bool, elevated);
    QFETCH(bool, relaunchAccepted);
    QFETCH(QString, nameState);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    BridgeRig rig;
    rig.programs.setElevated(elevated);
    rig.programs.setRelaunchAccepted(relaunchAccepted);
    if (nameState == QLatin1String("held"))
        rig.names.holdElsewhere(KitBridge::InstanceName);
    if (nameState == QLatin1String("failing"))
        rig.names.failName(KitBridge::InstanceName, 5);
    std::FILE* out = std::tmpfile();
    QVERIFY(out);
    QCOMPARE(KitBridgeProgram::startUp(out), exitCode);
    QCOMPARE(printed(out), output);
    std::fclose(out);
    QCOMPARE(rig.programs.relaunchCount(), elevated ? 0 : 1);
    QCOMPARE(rig.names.claimedHere(KitBridge::InstanceName), exitCode == KitBridgeProgram::KeepRunning);
}

// Fault caught: a bridge that cannot be stopped in order (it only ever ended
// when killed).
void tst_KitBridgeProgram::stopSignalEndsTheRun()
{
    BridgeRig rig;
    rig.programs.setElevated(true);
    std::atomic<bool> stop{false};
    KitBridgeProgram::installStopSignals(&stop);
    std::atomic<int> result{-100};
    std::thread program([&] { result = KitBridgeProgram::run(stdout, stop); });
    std::raise(SIGTERM);
    QVERIFY(stop.load());
    program.join();
    QCOMPARE(result.load(), 0);
    std::signal(SIGTERM, SIG_DFL);
}

// Fault caught: the real program going on without elevation, or printing or
// ending otherwise than its callers expect. Run by root, the test hands the
// program to user 65534 as a copy that user can read, with its libraries
// beside it, wherever the build tree lies.
void tst_KitBridgeProgram::realProgramRunByANormalUser()
{
    QProcess sndcli;
    QTemporaryDir folder(QStringLiteral("/tmp/kbay-sndcli-XXXXXX"));
    if (geteuid() == 0) {
        QString copy;
        QString why;
        QVERIFY2(copyForEveryone(QStringLiteral(SNDCLI_FILE), &folder, &copy, &why), qPrintable(why));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), folder.path());
        sndcli.setProcessEnvironment(environment);
        sndcli.setWorkingDirectory(folder.path());
        sndcli.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                 QStringLiteral("--clear-groups"), copy});
    } else
        sndcli.start(QStringLiteral(SNDCLI_FILE), QStringList());
    QVERIFY2(sndcli.waitForFinished(TestWait::Ms), qPrintable(sndcli.errorString()));
    const QByteArray output = sndcli.readAllStandardOutput();
    const QByteArray expected("not run as ADMIN\r\nrestart to run as ADMIN\r\nCAN'T run as ADMIN\r\n");
    if (output != expected)
        qWarning().noquote() << "sndcli wrote to its error output:" << sndcli.readAllStandardError();
    QCOMPARE(output, expected);
    QCOMPARE(sndcli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sndcli.exitCode(), 255);
}

KBAY_TEST_GUILESS_MAIN(tst_KitBridgeProgram)
#include "tst_KitBridgeProgram.moc"

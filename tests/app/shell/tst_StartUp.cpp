#include "TestMain.h"
#include "TestWait.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>

// Starts the real program: "-mini" anywhere in an argument starts it hidden, and a
// second start hands "Show first window." to the first and ends with 0.
class tst_StartUp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hiddenStart_data();
    void hiddenStart();
    void secondStartBringsFirstForward();
    void secondStartWithoutAnswerExitsZero();
    void systemSignalQuitsInOrder_data();
    void systemSignalQuitsInOrder();

private:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime);
        env.insert("XDG_CONFIG_HOME", m_config);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        env.remove("KBAY_SIMULATE");
        return env;
    }
    QString logFile() const
    {
        return QDir(m_config).filePath("kbay/log/" + QDate::currentDate().toString("yyyy_MM_dd") + ".txt");
    }
    QByteArray log() const
    {
        QFile file(logFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Its error output still reaches the test's own, and is kept for the
    // message of a start that ends before it was seen.
    std::unique_ptr<QProcess> start(const QStringList& arguments, const QString& program = QString(KBAY_EXECUTABLE))
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        QProcess* started = process.get();
        QObject::connect(started, &QProcess::readyReadStandardError, started, [this, started] {
            const QByteArray text = started->readAllStandardError();
            std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
            m_errors[started] += text;
        });
        process->start(program, arguments);
        return process;
    }
    // Waits until the log holds `text`. Empty when it came; else why not: a
    // program that ended first (it could not start, or crashed) is told at once,
    // with its exit and its error output, instead of after the whole wait.
    QString waitForLog(QProcess& process, const QByteArray& text)
    {
        const bool seen = QTest::qWaitFor(
            [&] { return log().contains(text) || process.state() == QProcess::NotRunning; }, TestWait::Ms);
        if (log().contains(text))
            return QString();
        if (!seen)
            return QStringLiteral("\"%1\" not in the log within %2 ms").arg(QString::fromUtf8(text)).arg(TestWait::Ms);
        m_errors[&process] += process.readAllStandardError();
        const QString end = process.error() == QProcess::FailedToStart
            ? QStringLiteral("could not be started (%1)").arg(process.errorString())
            : process.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed (signal %1)").arg(process.exitCode())
                                                           : QStringLiteral("exited with %1").arg(process.exitCode());
        return QStringLiteral("the program %1 before \"%2\" was in the log; its error output:\n%3")
            .arg(end, QString::fromUtf8(text), QString::fromLocal8Bit(m_errors.value(&process)));
    }
    void stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_runtime;
    QString m_config;
    QHash<const QProcess*, QByteArray> m_errors;
};

void tst_StartUp::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_runtime = m_dir->filePath("run");
    m_config = m_dir->filePath("config");
    QVERIFY(QDir().mkpath(m_runtime));
    QVERIFY(QDir().mkpath(m_config));
    ::chmod(QFile::encodeName(m_runtime).constData(), 0700);
}

void tst_StartUp::cleanup()
{
    m_dir.reset();
    m_errors.clear();
}

void tst_StartUp::hiddenStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("-mini") << QStringList{"-mini"} << true;
    QTest::newRow("--mini") << QStringList{"--mini"} << true;
    QTest::newRow("inside other text") << QStringList{"x", "a-minib"} << true;
    QTest::newRow("capitals do not count") << QStringList{"-MINI"} << false;
    QTest::newRow("no argument") << QStringList{} << false;
}

void tst_StartUp::hiddenStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, hidden);
    auto first = start(arguments);
    QVERIFY(first->waitForStarted(TestWait::Ms));
    const QString why = waitForLog(*first, "Main window");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(log().contains("Main window hidden at start"), hidden);
    QCOMPARE(log().contains("Main window shown"), !hidden);
    stop(*first);
}

void tst_StartUp::secondStartBringsFirstForward()
{
    auto first = start({"-mini"});
    QVERIFY(first->waitForStarted(TestWait::Ms));
    const QString why = waitForLog(*first, "Main window hidden at start");
    QVERIFY2(why.isEmpty(), qPrintable(why));

    auto second = start({});
    QVERIFY(second->waitForFinished(TestWait::Ms));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    const QString forward = waitForLog(*first, "Main window brought forward by a second start");
    QVERIFY2(forward.isEmpty(), qPrintable(forward));
    QCOMPARE(first->state(), QProcess::Running);
    // The second start created no window of its own.
    QCOMPARE(log().count("Main window hidden at start") + log().count("Main window shown"), 1);
    stop(*first);
}

void tst_StartUp::secondStartWithoutAnswerExitsZero()
{
    // A process that holds the instance lock but never answers: the lock file is
    // held by a child that only sleeps.
    auto first = start({"-mini"});
    QVERIFY(first->waitForStarted(TestWait::Ms));
    const QString why = waitForLog(*first, "Main window hidden at start");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    ::kill(pid_t(first->processId()), SIGSTOP); // the first instance stops answering
    QElapsedTimer elapsed;
    elapsed.start();
    auto second = start({});
    QVERIFY(second->waitForFinished(TestWait::Ms));
    ::kill(pid_t(first->processId()), SIGCONT);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(elapsed.elapsed() < 20000);
    stop(*first);
}

void tst_StartUp::systemSignalQuitsInOrder_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM, a logout") << int(SIGTERM);
    QTest::newRow("SIGINT, Ctrl+C") << int(SIGINT);
}

// Fault caught: the program killed by a logout's SIGTERM (exit 143) without its
// own quit, so that nothing held for aboutToQuit is written.
void tst_StartUp::systemSignalQuitsInOrder()
{
    QFETCH(int, number);
    auto program = start({});
    QVERIFY(program->waitForStarted(TestWait::Ms));
    const QString why = waitForLog(*program, "Main window shown");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    ::kill(pid_t(program->processId()), number);
    QVERIFY(program->waitForFinished(TestWait::Ms));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QVERIFY(log().contains(QStringLiteral("Quit requested by signal %1").arg(number).toUtf8()));
}

KBAY_TEST_GUILESS_MAIN(tst_StartUp)
#include "tst_StartUp.moc"

#include "LogFile.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// The log is the one record a user can send when something went wrong: its line
// format must stay exact, warnings must stay out, a fatal message must be on disk
// before the program dies, and no secret may reach it.
class tst_LogFile : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void lineFormat_data();
    void lineFormat();
    void redaction_data();
    void redaction();
    void recordsAndDropsByLevel();
    void appendsAcrossSetUpsAndIsPrivate();
    void wholeLinesFromTwoThreads();
    void fatalIsWrittenThenAborts();
    void unusableFolderInstallsNothing();

private:
    static QString logFileIn(const QString& folder)
    {
        return QDir(folder).filePath(QDate::currentDate().toString("yyyy_MM_dd") + ".txt");
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

void tst_LogFile::cleanup()
{
    qInstallMessageHandler(nullptr);
}

void tst_LogFile::lineFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QString>("expected");

    const QString t = "2026-03-04 05:06:07.089";
    QTest::newRow("debug without context") << int(QtDebugMsg) << QByteArray() << 0 << QByteArray()
                                           << t + " Debug: hello (:0, )";
    QTest::newRow("info") << int(QtInfoMsg) << QByteArray() << 0 << QByteArray() << t + " Info: hello (:0, )";
    QTest::newRow("critical with context") << int(QtCriticalMsg) << QByteArray("a.cpp") << 12 << QByteArray("void f()")
                                           << t + " Critical: hello (a.cpp:12, void f())";
    QTest::newRow("fatal") << int(QtFatalMsg) << QByteArray() << 0 << QByteArray() << t + " Fatal: hello (:0, )";
    QTest::newRow("other type has no word") << 42 << QByteArray() << 0 << QByteArray() << t + " : hello (:0, )";
}

void tst_LogFile::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QByteArray, function);
    QFETCH(QString, expected);
    QMessageLogContext context(file.isEmpty() ? nullptr : file.constData(), line,
                               function.isEmpty() ? nullptr : function.constData(), nullptr);
    QCOMPARE(LogFile::formatLine("2026-03-04 05:06:07.089", QtMsgType(type), context, "hello"), expected);
}

void tst_LogFile::redaction_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bearer header") << "Authorization: Bearer eyJhbGciOi.abc-123" << "Authorization: ***";
    QTest::newRow("bearer alone") << "sent with Bearer abc.def" << "sent with Bearer ***";
    QTest::newRow("json password") << R"({"account":"a@b.c","password":"hunter2"})"
                                   << R"({"account":"a@b.c","password":***})";
    QTest::newRow("query token") << "url?token=abc123&x=1" << "url?token=***&x=1";
    QTest::newRow("auth code") << "authCode: 884422" << "authCode: ***";
    QTest::newRow("service reply code stays") << R"({"code":1,"msg":"ok"})" << R"({"code":1,"msg":"ok"})";
    QTest::newRow("plain text stays") << "Switch DPI successfully" << "Switch DPI successfully";
}

void tst_LogFile::redaction()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(LogFile::redactSecrets(message), expected);
}

void tst_LogFile::recordsAndDropsByLevel()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("cfg/log");
    QVERIFY(LogFile::setUp(folder));
    const QString path = logFileIn(folder);
    QCOMPARE(LogFile::fileName(), path);

    qWarning("a warning");
    QCOMPARE(read(path), QByteArray());
    qDebug("first");
    qInfo("second");
    qCritical("third password=secret");
    const QList<QByteArray> lines = read(path).split('\n');
    QCOMPARE(lines.size(), 4); // three lines and the empty rest after the last end
    QVERIFY(lines.last().isEmpty());
    const QRegularExpression shape(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (Debug|Info|Critical): .* \(.*:\d+, .*\)$)");
    for (int i = 0; i < 3; ++i)
        QVERIFY2(shape.match(QString::fromUtf8(lines[i])).hasMatch(), lines[i].constData());
    QVERIFY(lines[0].contains(" Debug: first ("));
    QVERIFY(lines[1].contains(" Info: second ("));
    QVERIFY(lines[2].contains(" Critical: third password=*** ("));
    QVERIFY(!read(path).contains("secret"));
    QVERIFY(!read(path).contains("a warning"));
}

void tst_LogFile::appendsAcrossSetUpsAndIsPrivate()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("log");
    QVERIFY(LogFile::setUp(folder));
    qInfo("run one");
    qInstallMessageHandler(nullptr);
    QVERIFY(LogFile::setUp(folder));
    qInfo("run two");
    const QByteArray content = read(logFileIn(folder));
    QVERIFY(content.indexOf("run one") >= 0);
    QVERIFY(content.indexOf("run two") > content.indexOf("run one"));
    QCOMPARE(QFileInfo(logFileIn(folder)).permissions() & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(logFileIn(folder)).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
}

void tst_LogFile::wholeLinesFromTwoThreads()
{
    QTemporaryDir dir;
    QVERIFY(LogFile::setUp(dir.path()));
    const int perThread = 200;
    QThread* worker = QThread::create([] {
        for (int i = 0; i < perThread; ++i)
            qCritical("worker line %d", i);
    });
    worker->start();
    for (int i = 0; i < perThread; ++i)
        qDebug("gui line %d", i);
    worker->wait();
    delete worker;
    const QList<QByteArray> lines = read(logFileIn(dir.path())).split('\n');
    QCOMPARE(lines.size(), 2 * perThread + 1);
    const QRegularExpression whole(R"(^\S+ \S+ (Debug: gui|Critical: worker) line \d+ \(.*\)$)");
    for (int i = 0; i < 2 * perThread; ++i)
        QVERIFY2(whole.match(QString::fromUtf8(lines[i])).hasMatch(), lines[i].constData());
}

void tst_LogFile::fatalIsWrittenThenAborts()
{
    QTemporaryDir dir;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--fatal-child", dir.path()});
    QVERIFY(child.waitForFinished(TestWait::Ms));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QByteArray content = read(logFileIn(dir.path()));
    QVERIFY2(content.contains(" Info: before the end ("), content.constData());
    QVERIFY2(content.contains(" Fatal: the end ("), content.constData());
    QVERIFY(!content.contains("after the end"));
}

void tst_LogFile::unusableFolderInstallsNothing()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("log"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    QVERIFY(!LogFile::setUp(dir.filePath("log")));
    QtMessageHandler previous = qInstallMessageHandler(nullptr);
    QVERIFY(previous != &LogFile::messageHandler);
}

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--fatal-child") {
        QCoreApplication app(argc, argv);
        if (!LogFile::setUp(QString::fromLocal8Bit(argv[2])))
            return 2;
        qInfo("before the end");
        qFatal("the end");
        qInfo("after the end");
        return 3;
    }
    QCoreApplication app(argc, argv);
    tst_LogFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LogFile.moc"

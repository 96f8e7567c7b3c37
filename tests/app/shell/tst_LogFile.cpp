/*
 * Checks the log in pieces and as the installed message handler. The table tests pass fixed input
 * to the functions that format a line, hide secrets and shorten paths; the others set the log up
 * in a temporary folder, send messages through Qt and read the dated file back. The handler is
 * shared by the whole process, so it is taken out after each test. The program also serves as its
 * own child: started with a special argument it logs a fatal message and dies, and the parent test
 * reads the file left behind.
 */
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
// format must stay exact, Qt's warnings (a QML error among them) must be in it,
// a fatal message must be on disk before the program dies, and neither a secret
// nor the folder the program was built or installed in may reach it.
class tst_LogFile : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void lineFormat_data();
    void lineFormat();
    void redaction_data();
    void redaction();
    void knownSecretsRedacted();
    void relativePaths_data();
    void relativePaths();
    void contextFile_data();
    void contextFile();
    void recordsEveryLevel();
    void appendsAcrossSetUpsAndIsPrivate();
    void wholeLinesFromTwoThreads();
    void fatalIsWrittenThenAborts();
    void unusableFolderInstallsNothing();

private:
    static QString logFileIn(const QString& folder)
    {
        // Builds the expected name from today's date, so 4 March 2026 gives 2026_03_04.txt.
        return QDir(folder).filePath(QDate::currentDate().toString("yyyy_MM_dd") + ".txt");
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a missing log shows up as a failed
        // content check in the calling test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

void tst_LogFile::cleanup()
{
    // Null brings Qt's own handler back. Otherwise the messages of later tests would still go to
    // the log of a test whose temporary folder is gone.
    qInstallMessageHandler(nullptr);
}

void tst_LogFile::lineFormat_data()
{
    // The type is a plain int because one row uses 42, which is no Qt message type; lineFormat
    // casts it.
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QString>("expected");

    // The time is handed to formatLine as text, so whole lines can be compared without reading a
    // clock.
    const QString t = "2026-03-04 05:06:07.089";
    QTest::newRow("debug without context") << int(QtDebugMsg) << QByteArray() << 0 << QByteArray()
                                           << t + " Debug: hello (:0, )";
    QTest::newRow("info") << int(QtInfoMsg) << QByteArray() << 0 << QByteArray() << t + " Info: hello (:0, )";
    QTest::newRow("critical with context") << int(QtCriticalMsg) << QByteArray("a.cpp") << 12 << QByteArray("void f()")
                                           << t + " Critical: hello (a.cpp:12, void f())";
    // A resource address stays whole, since it tells nothing about the folder the program was
    // built in. The source path in the next row is cut to its last part for that reason.
    QTest::newRow("warning of a QML file") << int(QtWarningMsg) << QByteArray("qrc:/Page.qml") << 7 << QByteArray()
                                           << t + " Warning: hello (qrc:/Page.qml:7, )";
    QTest::newRow("source path by its file name") << int(QtDebugMsg) << QByteArray("/home/dev/kbay/app/shell/a.cpp")
                                                  << 3 << QByteArray("f") << t + " Debug: hello (a.cpp:3, f)";
    QTest::newRow("fatal") << int(QtFatalMsg) << QByteArray() << 0 << QByteArray() << t + " Fatal: hello (:0, )";
    // An unknown type leaves the word empty but keeps the space and the colon, so the parts of the
    // line stay in place.
    QTest::newRow("other type has no word") << 42 << QByteArray() << 0 << QByteArray() << t + " : hello (:0, )";
}

void tst_LogFile::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QByteArray, function);
    QFETCH(QString, expected);
    // The context keeps bare pointers, so both byte arrays must outlive it. Empty ones are passed
    // as null, which is what Qt itself hands over when a message has no context.
    QMessageLogContext context(file.isEmpty() ? nullptr : file.constData(), line,
                               function.isEmpty() ? nullptr : function.constData(), nullptr);
    QCOMPARE(LogFile::formatLine("2026-03-04 05:06:07.089", QtMsgType(type), context, "hello"), expected);
}

void tst_LogFile::redaction_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    // After the header name the whole value goes, the word Bearer included. In the next row there
    // is no such name, so the word stays and only what follows it is hidden.
    QTest::newRow("bearer header") << "Authorization: Bearer eyJhbGciOi.abc-123" << "Authorization: ***";
    QTest::newRow("bearer alone") << "sent with Bearer abc.def" << "sent with Bearer ***";
    // The quotes around the value go with it, while the account beside it stays readable.
    QTest::newRow("json password") << R"({"account":"a@b.c","password":"hunter2"})"
                                   << R"({"account":"a@b.c","password":***})";
    // The hidden part ends at the ampersand, so the other parameters are kept for whoever reads
    // the log.
    QTest::newRow("query token") << "url?token=abc123&x=1" << "url?token=***&x=1";
    QTest::newRow("auth code") << "authCode: 884422" << "authCode: ***";
    // A bare "code" is not treated as a secret, although "authCode" is: the reply codes of a
    // service are needed to understand a failure.
    QTest::newRow("service reply code stays") << R"({"code":1,"msg":"ok"})" << R"({"code":1,"msg":"ok"})";
    QTest::newRow("plain text stays") << "Switch DPI successfully" << "Switch DPI successfully";
}

void tst_LogFile::redaction()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(LogFile::redactSecrets(message), expected);
}

// Fault caught: a QR uuid or a session token that Qt's own messages quote in a
// whole address (an image that failed to load) reaching the file.
void tst_LogFile::knownSecretsRedacted()
{
    LogFile::noteSecret(QStringLiteral("0a1b2c3d4e5f"));
    LogFile::noteSecret(QStringLiteral("abc")); // too short to be kept
    // No telling word such as "token" stands near this value, so it can be found only because the
    // exact text was noted before.
    QCOMPARE(LogFile::redactSecrets("QML Image: Cannot open: https://qr.test/connect/qrcode/0a1b2c3d4e5f"),
             QStringLiteral("QML Image: Cannot open: https://qr.test/connect/qrcode/***"));
    // Hiding such a short text would blank out parts of ordinary words.
    QCOMPARE(LogFile::redactSecrets("abc stays"), QStringLiteral("abc stays"));
    // Noted secrets are kept outside this test object, so the value is taken back here. The next
    // check proves that it then passes unchanged.
    LogFile::forgetSecret(QStringLiteral("0a1b2c3d4e5f"));
    QCOMPARE(LogFile::redactSecrets("0a1b2c3d4e5f"), QStringLiteral("0a1b2c3d4e5f"));
}

void tst_LogFile::relativePaths_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    // The folder is cut together with the slash after it, so what remains is a relative path.
    QTest::newRow("a file of the program") << "installer missing: /opt/kbay/default/AudioDriver/TZ6/TZ6-.exe"
                                           << "/opt/kbay" << "installer missing: default/AudioDriver/TZ6/TZ6-.exe";
    // The slash at the end of the given folder does not matter for the match. Nothing is left
    // after the cut, so a dot stands for the folder.
    QTest::newRow("the folder itself") << "started in /opt/kbay" << "/opt/kbay/" << "started in .";
    // A match counts only where the folder name ends. A following "2" or ".old" makes it another
    // folder.
    QTest::newRow("a longer name stays") << "beside /opt/kbay2/x and /opt/kbay.old" << "/opt/kbay"
                                         << "beside /opt/kbay2/x and /opt/kbay.old";
    QTest::newRow("other paths stay") << "settings in /home/u/.config/kbay" << "/opt/kbay"
                                      << "settings in /home/u/.config/kbay";
    QTest::newRow("no folder known") << "in /opt/kbay/x" << "" << "in /opt/kbay/x";
    // Cutting the root would strip the first slash of absolute paths and turn /opt/kbay/x into the
    // misleading opt/kbay/x.
    QTest::newRow("the root is no folder to shorten") << "in /opt/kbay/x" << "/" << "in /opt/kbay/x";
}

void tst_LogFile::relativePaths()
{
    QFETCH(QString, message);
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(LogFile::relativePaths(message, folder), expected);
}

void tst_LogFile::contextFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QByteArray() << "";
    QTest::newRow("QML in the resources") << QByteArray("qrc:/DeviceList/Thumbnail.qml") << "qrc:/DeviceList/Thumbnail.qml";
    // A file address is cut to its last part like a plain absolute path, since it names the same
    // private folders.
    QTest::newRow("QML on disk") << QByteArray("file:///home/dev/kbay/app/qml/Page.qml") << "Page.qml";
    QTest::newRow("absolute source path") << QByteArray("/home/dev/kbay/app/shell/LogFile.cpp") << "LogFile.cpp";
    QTest::newRow("plain name") << QByteArray("LogFile.cpp") << "LogFile.cpp";
}

void tst_LogFile::contextFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    // An empty QByteArray still gives a pointer to an empty string, so null has to be passed
    // explicitly for the "none" row.
    QCOMPARE(LogFile::contextFile(file.isEmpty() ? nullptr : file.constData()), expected);
}

void tst_LogFile::recordsEveryLevel()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("cfg/log");
    // Neither cfg nor log exists yet, so setUp has to create both levels.
    QVERIFY(LogFile::setUp(folder));
    const QString path = logFileIn(folder);
    QCOMPARE(LogFile::fileName(), path);

    qWarning("a warning");
    qDebug("first");
    qInfo("second");
    qCritical("third password=secret");
    // A message of the program's folder names its files relative to it.
    qDebug("in %s", qPrintable(QCoreApplication::applicationDirPath() + "/default/x.exe"));
    // The file is read while the handler is still installed, so each line has to be on disk once
    // its call returns and not only when the log is closed.
    const QList<QByteArray> lines = read(path).split('\n');
    QCOMPARE(lines.size(), 6); // five lines and the empty rest after the last end
    QVERIFY(lines.last().isEmpty());
    // File and function may be empty, as Qt leaves them out in some builds, but the colon, the
    // line number and the comma must be there.
    const QRegularExpression shape(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (Warning|Debug|Info|Critical): .* \(.*:\d+, .*\)$)");
    for (int i = 0; i < 5; ++i)
        QVERIFY2(shape.match(QString::fromUtf8(lines[i])).hasMatch(), lines[i].constData());
    QVERIFY(lines[0].contains(" Warning: a warning ("));
    QVERIFY(lines[1].contains(" Debug: first ("));
    QVERIFY(lines[2].contains(" Info: second ("));
    QVERIFY(lines[3].contains(" Critical: third password=*** ("));
    QVERIFY2(lines[4].contains(" Debug: in default/x.exe ("), lines[4].constData());
    QVERIFY(!read(path).contains("secret"));
}

void tst_LogFile::appendsAcrossSetUpsAndIsPrivate()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("log");
    QVERIFY(LogFile::setUp(folder));
    qInfo("run one");
    // Taking the handler out between the two calls stands for a program that ended and was started
    // again on the same day.
    qInstallMessageHandler(nullptr);
    QVERIFY(LogFile::setUp(folder));
    qInfo("run two");
    const QByteArray content = read(logFileIn(folder));
    QVERIFY(content.indexOf("run one") >= 0);
    // The first text must still be there and come earlier, which rules out both a fresh file and
    // writing from the start.
    QVERIFY(content.indexOf("run two") > content.indexOf("run one"));
    // Qt gives each class of user one hex digit in its permission flags. The mask 0x0077 covers
    // group and others, so no read, write or execute right may be left for them.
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
    // Started before the loop below so that the two threads can write at the same time.
    worker->start();
    for (int i = 0; i < perThread; ++i)
        qDebug("gui line %d", i);
    // The thread must have ended before it is deleted, and its last lines must be written before
    // the file is read.
    worker->wait();
    delete worker;
    const QList<QByteArray> lines = read(logFileIn(dir.path())).split('\n');
    // Two times 200 lines and the empty piece after the last line end make 401. The order of the
    // lines is left open; only their wholeness is checked.
    QCOMPARE(lines.size(), 2 * perThread + 1);
    const QRegularExpression whole(R"(^\S+ \S+ (Debug: gui|Critical: worker) line \d+ \(.*\)$)");
    for (int i = 0; i < 2 * perThread; ++i)
        QVERIFY2(whole.match(QString::fromUtf8(lines[i])).hasMatch(), lines[i].constData());
}

void tst_LogFile::fatalIsWrittenThenAborts()
{
    QTemporaryDir dir;
    QProcess child;
    // A fatal message ends the process that sends it, so it is sent in a second copy of this
    // program.
    child.start(QCoreApplication::applicationFilePath(), {"--fatal-child", dir.path()});
    QVERIFY(child.waitForFinished(TestWait::Ms));
    // An abort counts as a crash exit. The child's own return values 2 and 3 would be normal exits
    // and fail here.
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
    // Installing a handler returns the one before it, which is how the current one is read. A
    // failed setUp must not have left its own in place, or messages would go to a log that cannot
    // be written.
    QtMessageHandler previous = qInstallMessageHandler(nullptr);
    QVERIFY(previous != &LogFile::messageHandler);
}

int main(int argc, char** argv)
{
    // Tested before QtTest sees the arguments, as it would try to read them as its own options.
    if (argc == 3 && QByteArray(argv[1]) == "--fatal-child") {
        QCoreApplication app(argc, argv);
        if (!LogFile::setUp(QString::fromLocal8Bit(argv[2])))
            return 2;
        qInfo("before the end");
        qFatal("the end");
        qInfo("after the end");
        // Reached only if the fatal message did not end the process.
        return 3;
    }
    QCoreApplication app(argc, argv);
    tst_LogFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LogFile.moc"

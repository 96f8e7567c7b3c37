#include "DataLogger.h"
#include "TestMain.h"
#include "TestWait.h"
#include "WorkerThread.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

int modeOf(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

} // namespace

class tst_DataLogger : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void metaObjectOrder();
    void appendsThenOneFlush_data();
    void appendsThenOneFlush();
    void emptyFlushLeavesNoFile();
    void unwritablePathKeepsLines();
    void createdFileIsOwnerOnly();
    void existingFileKeepsItsMode();
    void queuedFlushRunsOnWorkerThread();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
};

void tst_DataLogger::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Users connect by name and by index: the signal comes first, then the two slots.
void tst_DataLogger::metaObjectOrder()
{
    const QMetaObject& mo = DataLogger::staticMetaObject;
    QCOMPARE(mo.methodCount() - mo.methodOffset(), 3);
    QCOMPARE(mo.method(mo.methodOffset()).methodSignature(), QByteArray("flushBufferToFileSignal()"));
    QCOMPARE(mo.method(mo.methodOffset()).methodType(), QMetaMethod::Signal);
    QCOMPARE(mo.method(mo.methodOffset() + 1).methodSignature(), QByteArray("appendData(QString)"));
    QCOMPARE(mo.method(mo.methodOffset() + 1).methodType(), QMetaMethod::Slot);
    QCOMPARE(mo.method(mo.methodOffset() + 2).methodSignature(), QByteArray("flushBufferToFile()"));
    QCOMPARE(mo.method(mo.methodOffset() + 2).methodType(), QMetaMethod::Slot);
}

void tst_DataLogger::appendsThenOneFlush_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("no file yet") << false << QByteArray();
    QTest::newRow("existing lines") << true << QByteArray("old 1\nold 2\n");
    QTest::newRow("existing partial line") << true << QByteArray("partial");
}

// Catches a flush that truncates the log, drops or reorders lines, or writes
// them without their line ends; and an append that does not request a flush.
void tst_DataLogger::appendsThenOneFlush()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, before);

    const QString file = path(QStringLiteral("traffic.log"));
    if (fileExists)
        writeFile(file, before);

    DataLogger logger(file);
    QSignalSpy requests(&logger, &DataLogger::flushBufferToFileSignal);
    logger.appendData(QStringLiteral("BA A5 01"));
    logger.appendData(QStringLiteral("01 00 7F"));
    logger.appendData(QStringLiteral("设备 ok"));
    QCOMPARE(requests.count(), 3);
    QCOMPARE(QFile::exists(file), fileExists); // nothing is written before the flush

    logger.flushBufferToFile();
    QCOMPARE(contents(file), before + QStringLiteral("BA A5 01\n01 00 7F\n设备 ok\n").toUtf8());

    // The buffer is empty now: another flush adds nothing.
    logger.flushBufferToFile();
    QCOMPARE(contents(file), before + QStringLiteral("BA A5 01\n01 00 7F\n设备 ok\n").toUtf8());
}

void tst_DataLogger::emptyFlushLeavesNoFile()
{
    const QString file = path(QStringLiteral("traffic.log"));
    DataLogger logger(file);
    logger.flushBufferToFile();
    QVERIFY(!QFile::exists(file));
}

// Catches a failed flush that throws the lines away: they must reach the file
// once the path is writable.
void tst_DataLogger::unwritablePathKeepsLines()
{
    const QString missing = path(QStringLiteral("no-such-dir/traffic.log"));
    const QString good = path(QStringLiteral("traffic.log"));

    DataLogger logger(missing);
    logger.appendData(QStringLiteral("line 1"));
    logger.appendData(QStringLiteral("line 2"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error opening file: .+")));
    logger.flushBufferToFile();
    QVERIFY(!QFile::exists(missing));

    logger.appendData(QStringLiteral("line 3"));
    logger.setFileFath(good);
    logger.flushBufferToFile();
    QCOMPARE(contents(good), QByteArray("line 1\nline 2\nline 3\n"));
}

// The log holds raw device traffic: other users of the computer must not read it.
void tst_DataLogger::createdFileIsOwnerOnly()
{
    const QString file = path(QStringLiteral("traffic.log"));
    DataLogger logger(file);
    logger.appendData(QStringLiteral("line"));
    logger.flushBufferToFile();
    QCOMPARE(modeOf(file), 0600);
}

// A file the user created keeps the mode the user gave it.
void tst_DataLogger::existingFileKeepsItsMode()
{
    const QString file = path(QStringLiteral("traffic.log"));
    writeFile(file, QByteArray());
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);

    DataLogger logger(file);
    logger.appendData(QStringLiteral("line"));
    logger.flushBufferToFile();
    QCOMPARE(contents(file), QByteArray("line\n"));
    QCOMPARE(modeOf(file), 0640);
}

// Catches a flush that runs inside appendData (on the appending thread) instead
// of in the worker's event loop: while the worker is held, nothing is written.
void tst_DataLogger::queuedFlushRunsOnWorkerThread()
{
    const QString file = path(QStringLiteral("traffic.log"));
    DataLogger logger(file);
    WorkerThread worker(&logger);
    QCOMPARE(worker.logger(), &logger);
    logger.moveToThread(&worker);
    connect(&logger, &DataLogger::flushBufferToFileSignal, &logger, &DataLogger::flushBufferToFile,
            Qt::QueuedConnection);
    worker.start();

    QSemaphore held;
    QSemaphore release;
    QMetaObject::invokeMethod(&logger, [&] {
        held.release();
        release.acquire();
    });
    QVERIFY(held.tryAcquire(1, TestWait::Ms));

    logger.appendData(QStringLiteral("a"));
    logger.appendData(QStringLiteral("b"));
    logger.appendData(QStringLiteral("c"));
    QVERIFY(!QFile::exists(file));

    release.release();
    QTRY_COMPARE_WITH_TIMEOUT(contents(file), QByteArray("a\nb\nc\n"), TestWait::Ms);

    // Later appends are flushed too, one request each.
    logger.appendData(QStringLiteral("d"));
    QTRY_COMPARE_WITH_TIMEOUT(contents(file), QByteArray("a\nb\nc\nd\n"), TestWait::Ms);

    worker.quit();
    QVERIFY(worker.wait(TestWait::Ms));
}

KBAY_TEST_GUILESS_MAIN(tst_DataLogger)
#include "tst_DataLogger.moc"

#include "HttpDownload.h"
#include "HttpSecurity.h"
#include "NetTestServer.h"
#include "FullDisk.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class tst_HttpDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void savesIntoItsEmptiedFolder();
    void badFolderNameTouchesNothing_data();
    void badFolderNameTouchesNothing();
    void fileNameFromUrlStaysInTheFolder_data();
    void fileNameFromUrlStaysInTheFolder();
    void urlWithoutFileNameDoesNothing();
    void cancelHalfWayEmitsNothing();
    void failedDownloadDeletesTheFile();
    void boundsEndTheInstallerDownload_data();
    void boundsEndTheInstallerDownload();
    void fullDiskFailsTheDownload();
    void redirects_data();
    void redirects();
    void plainHttpIsRefusedAndReported_data();
    void plainHttpIsRefusedAndReported();

private:
    QString configDir() const { return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation); }
    void writeFile(const QString& path, const QByteArray& data);
    // Downloads a small file with the same object into a folder of its own and
    // waits for its end: its request goes out behind anything the object sent
    // before, and its report comes behind anything it queued before.
    void downloadAfter(HttpDownload& download, QSignalSpy& finished);

    QTemporaryDir m_certDir;
    // The installer server speaks https; the plain one only shows the refusal.
    NetTestServer m_server;
    NetTestServer m_plain;
};

void tst_HttpDownload::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("kbay-net-download-%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(QDir().mkpath(configDir()));
    QSslCertificate certificate;
    QSslKey key;
    QVERIFY(m_certDir.isValid());
    QVERIFY2(NetTestServer::makeCertificate(m_certDir.path(), &certificate, &key),
             "openssl could not make a certificate");
    QVERIFY(m_server.startTls(certificate, key));
    QVERIFY(m_plain.start());
    // Trust the throw-away certificate for this test process only.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates({certificate});
    QSslConfiguration::setDefaultConfiguration(ssl);
}

void tst_HttpDownload::cleanupTestCase()
{
    QDir(configDir()).removeRecursively();
}

void tst_HttpDownload::init()
{
    m_server.requests.clear();
    m_server.setHandler(nullptr);
    m_plain.requests.clear();
    // The settings file beside the download folders: it must survive every download.
    writeFile(QDir(configDir()).filePath(QStringLiteral("configs/config.json")), "{}");
}

void tst_HttpDownload::downloadAfter(HttpDownload& download, QSignalSpy& finished)
{
    NetTestResponse reply;
    reply.body = "after";
    m_server.route("/after.exe", reply);
    const int ends = finished.count();
    download.startDownload(m_server.baseUrl() + "/after.exe", QStringLiteral("afterFolder"));
    QVERIFY(finished.count() > ends || finished.wait(TestWait::Ms));
    QCOMPARE(m_server.requests.last().path(), QByteArray("/after.exe"));
    m_server.requests.removeLast();
}

void tst_HttpDownload::writeFile(const QString& path, const QByteArray& data)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Catches: the cache breaker missing, an old file left in the folder, the
// folder emptied beyond itself, the body not saved whole.
void tst_HttpDownload::savesIntoItsEmptiedFolder()
{
    NetTestResponse reply;
    reply.body = QByteArray(200000, 'i');
    reply.chunks = 3;
    reply.chunkGapMs = 150;
    m_server.route("/v1/files/KBayAssistant_Setup.exe", reply);
    const QString folder = QDir(configDir()).filePath(QStringLiteral("aiSortware"));
    writeFile(QDir(folder).filePath(QStringLiteral("old_installer.exe")), "old");

    HttpDownload download;
    QSignalSpy progress(&download, &HttpDownload::sig_SaveProcess);
    QSignalSpy finished(&download, &HttpDownload::sig_SortFinished);
    QSignalSpy failed(&download, &HttpDownload::sig_DownloadError);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    download.startDownload(m_server.baseUrl() + "/v1/files/KBayAssistant_Setup.exe", QStringLiteral("aiSortware"));
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(failed.count(), 0);

    const NetTestRequest seen = m_server.requests.value(0);
    QVERIFY2(seen.query().startsWith("t="), seen.target.constData());
    const qint64 stamp = seen.query().mid(2).toLongLong();
    QVERIFY(stamp >= before && stamp <= QDateTime::currentMSecsSinceEpoch());

    const QString saved = QDir(folder).filePath(QStringLiteral("KBayAssistant_Setup.exe"));
    QCOMPARE(download.filePath(), saved);
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), reply.body);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("KBayAssistant_Setup.exe")});
    QVERIFY(QFile::exists(QDir(configDir()).filePath(QStringLiteral("configs/config.json"))));

    QVERIFY(progress.count() >= 2);
    QCOMPARE(progress.last().at(0).toLongLong(), qlonglong(reply.body.size()));
    QCOMPARE(progress.last().at(1).toLongLong(), qlonglong(reply.body.size()));
}

void tst_HttpDownload::badFolderNameTouchesNothing_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("empty: the configuration location itself") << QString();
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("nested path") << QStringLiteral("aiSortware/sub");
    QTest::newRow("climbs out") << QStringLiteral("../elsewhere");
    QTest::newRow("backslash path") << QStringLiteral("..\\elsewhere");
    QTest::newRow("settings folder by path") << QStringLiteral("./configs");
}

// Catches: a folder argument that turns the "empty the folder" step against
// the settings (or anything above them).
void tst_HttpDownload::badFolderNameTouchesNothing()
{
    QFETCH(QString, folder);
    NetTestResponse reply;
    reply.body = "x";
    m_server.route("/setup.exe", reply);

    HttpDownload download;
    QSignalSpy finished(&download, &HttpDownload::sig_SortFinished);
    QSignalSpy failed(&download, &HttpDownload::sig_DownloadError);
    download.startDownload(m_server.baseUrl() + "/setup.exe", folder);
    downloadAfter(download, finished);
    QVERIFY(m_server.requests.isEmpty());
    QCOMPARE(finished.count() + failed.count(), 1); // the later download's end only
    QVERIFY(QFile::exists(QDir(configDir()).filePath(QStringLiteral("configs/config.json"))));
}

void tst_HttpDownload::fileNameFromUrlStaysInTheFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("encoded slashes") << QStringLiteral("/dl/..%2F..%2Fconfigs%2Fevil.exe");
    QTest::newRow("encoded backslashes") << QStringLiteral("/dl/..%5C..%5Cevil.exe");
}

// Catches: a decoded file name that climbs out of the download folder.
void tst_HttpDownload::fileNameFromUrlStaysInTheFolder()
{
    QFETCH(QString, path);
    m_server.setHandler([](const NetTestRequest&) {
        NetTestResponse reply;
        reply.body = "payload";
        return reply;
    });

    HttpDownload download;
    QSignalSpy finished(&download, &HttpDownload::sig_SortFinished);
    download.startDownload(m_server.baseUrl() + path, QStringLiteral("aiSortware"));
    QVERIFY(finished.wait(TestWait::Ms));
    const QString folder = QDir(configDir()).filePath(QStringLiteral("aiSortware"));
    QCOMPARE(QFileInfo(download.filePath()).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QCOMPARE(QFileInfo(download.filePath()).fileName(), QStringLiteral("evil.exe"));
    QVERIFY(!QFile::exists(QDir(configDir()).filePath(QStringLiteral("configs/evil.exe"))));
    QVERIFY(!QFile::exists(QDir(configDir()).filePath(QStringLiteral("evil.exe"))));
}

// Catches: a download that cannot name its file still emptying the folder or
// sending the request.
void tst_HttpDownload::urlWithoutFileNameDoesNothing()
{
    const QString folder = QDir(configDir()).filePath(QStringLiteral("aiSortware"));
    writeFile(QDir(folder).filePath(QStringLiteral("installer.exe")), "kept");
    HttpDownload download;
    QSignalSpy finished(&download, &HttpDownload::sig_SortFinished);
    QSignalSpy failed(&download, &HttpDownload::sig_DownloadError);
    download.startDownload(m_server.baseUrl() + "/v1/files/", QStringLiteral("aiSortware"));
    downloadAfter(download, finished);
    QVERIFY(m_server.requests.isEmpty());
    QCOMPARE(finished.count() + failed.count(), 1); // the later download's end only
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("installer.exe"))));
}

// Catches: a cancelled download reported as finished or as failed.
void tst_HttpDownload::cancelHalfWayEmitsNothing()
{
    NetTestResponse reply;
    reply.body = QByteArray(100000, 'c');
    reply.chunks = 10;
    reply.chunkGapMs = 150;
    m_server.route("/big.exe", reply);

    HttpDownload download;
    QSignalSpy progress(&download, &HttpDownload::sig_SaveProcess);
    QSignalSpy finished(&download, &HttpDownload::sig_SortFinished);
    QSignalSpy failed(&download, &HttpDownload::sig_DownloadError);
    connect(&download, &HttpDownload::sig_SaveProcess, &download, &HttpDownload::cancelDownload);
    download.startDownload(m_server.baseUrl() + "/big.exe", QStringLiteral("aiSortware"));
    QVERIFY(progress.wait(TestWait::Ms));
    disconnect(&download, &HttpDownload::sig_SaveProcess, &download, &HttpDownload::cancelDownload);
    // The cancelled transfer is over: the object takes the next download, whose
    // end comes behind anything the cancelled one left queued.
    downloadAfter(download, finished);
    QCOMPARE(finished.count(), 1); // the later download's end only
    QCOMPARE(failed.count(), 0);
}

// Catches: a partial file left behind after an error.
void tst_HttpDownload::failedDownloadDeletesTheFile()
{
    HttpDownload download;
    QSignalSpy failed(&download, &HttpDownload::sig_DownloadError);
    download.startDownload(m_server.baseUrl() + "/missing.exe", QStringLiteral("aiSortware"));
    QVERIFY(failed.wait(TestWait::Ms));
    QVERIFY(!QFile::exists(QDir(configDir()).filePath(QStringLiteral("aiSortware/missing.exe"))));
}

void tst_HttpDownload::boundsEndTheInstallerDownload_data()
{
    QTest::addColumn<bool>("endless");
    QTest::addColumn<QString>("reason");
    QTest::newRow("endless installer") << true << "larger than 1 MiB";
    QTest::newRow("installer that stalls after 100 bytes") << false << "nothing came for 2 s";
}

// Faults caught: an installer download without a size bound that fills the
// disk, or without a stall bound that never ends; either ending in no report,
// two, or a finished installer; the partial file left.
void tst_HttpDownload::boundsEndTheInstallerDownload()
{
    QFETCH(bool, endless);
    QFETCH(QString, reason);
    HttpSecurity::setDownloadBounds({1024 * 1024, 2000});
    m_server.route("/bounded.exe", endless ? NetTestResponse::endlessBody() : NetTestResponse::stalledAfter(100));
    HttpDownload download;
    QSignalSpy finished(&download, &HttpDownload::sig_SortFinished);
    QSignalSpy failed(&download, &HttpDownload::sig_DownloadError);
    download.startDownload(m_server.baseUrl() + "/bounded.exe", QStringLiteral("aiSortware"));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, TestWait::Ms);
    HttpSecurity::setDownloadBounds(HttpSecurity::defaultDownloadBounds());
    QCoreApplication::processEvents();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(finished.count(), 0);
    QVERIFY2(download.failure().contains(reason), qPrintable(download.failure()));
    QVERIFY(!download.isRunning());
    QVERIFY(!QFile::exists(QDir(configDir()).filePath(QStringLiteral("aiSortware/bounded.exe"))));
}

// Catches: the end of the body left in the file's buffer and lost at the close
// on a full disk while the download reported itself finished.
void tst_HttpDownload::fullDiskFailsTheDownload()
{
    NetTestResponse reply;
    reply.body = QByteArray(8000, 'z');
    m_server.route("/full.exe", reply);
    HttpDownload download;
    QSignalSpy finished(&download, &HttpDownload::sig_SortFinished);
    QSignalSpy failed(&download, &HttpDownload::sig_DownloadError);
    {
        FullDisk disk(1000);
        QVERIFY(disk.isActive());
        download.startDownload(m_server.baseUrl() + "/full.exe", QStringLiteral("aiSortware"));
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() + failed.count() > 0, TestWait::Ms);
    }
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!QFile::exists(QDir(configDir()).filePath(QStringLiteral("aiSortware/full.exe"))));
}

void tst_HttpDownload::redirects_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("ok");
    QTest::newRow("relative, followed") << QByteArray("mirror/setup.exe") << true;
    QTest::newRow("to another scheme, refused") << QByteArray("ftp://127.0.0.1/setup.exe") << false;
    QTest::newRow("down to plain http, refused") << (m_plain.baseUrl() + "/dl/mirror/setup.exe").toUtf8() << false;
    QTest::newRow("without Location, refused") << QByteArray() << false;
}

// Catches: a redirect's own body saved as the installer, or a redirect
// followed outside the policy.
void tst_HttpDownload::redirects()
{
    QFETCH(QByteArray, location);
    QFETCH(bool, ok);
    m_server.setHandler([location](const NetTestRequest& request) {
        NetTestResponse reply;
        if (request.path() == "/dl/setup.exe") {
            reply.status = 302;
            reply.body = "redirect page";
            if (!location.isEmpty())
                reply.headers.append({"Location", location});
        } else if (request.path() == "/dl/mirror/setup.exe") {
            reply.body = "the installer";
        } else {
            reply.status = 404;
        }
        return reply;
    });

    HttpDownload download;
    QSignalSpy finished(&download, &HttpDownload::sig_SortFinished);
    QSignalSpy failed(&download, &HttpDownload::sig_DownloadError);
    download.startDownload(m_server.baseUrl() + "/dl/setup.exe", QStringLiteral("aiSortware"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, TestWait::Ms);
    QCOMPARE(finished.count(), ok ? 1 : 0);
    const QString saved = QDir(configDir()).filePath(QStringLiteral("aiSortware/setup.exe"));
    if (ok) {
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the installer"));
    } else {
        QVERIFY(!QFile::exists(saved));
    }
}

void tst_HttpDownload::plainHttpIsRefusedAndReported_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("installer") << QStringLiteral("/v1/files/KBayAssistant_Setup.exe");
    QTest::newRow("installer with a query") << QStringLiteral("/v1/files/setup.exe?channel=office");
}

// Fault caught: an installer fetched over plain http, where anyone on the way
// can replace the program the user runs next; or a refusal the page never hears of.
void tst_HttpDownload::plainHttpIsRefusedAndReported()
{
    QFETCH(QString, path);
    NetTestResponse reply;
    reply.body = "not to be fetched";
    m_plain.route(path.section('?', 0, 0).toUtf8(), reply);
    const QString folder = QDir(configDir()).filePath(QStringLiteral("aiSortware"));
    writeFile(QDir(folder).filePath(QStringLiteral("kept.exe")), "kept");

    HttpDownload download;
    QSignalSpy finished(&download, &HttpDownload::sig_SortFinished);
    QSignalSpy failed(&download, &HttpDownload::sig_DownloadError);
    download.startDownload(m_plain.baseUrl() + path, QStringLiteral("aiSortware"));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(m_plain.requests.size(), 0);
    // Refused before the folder was emptied.
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("kept.exe"))));
}

KBAY_TEST_MAIN(tst_HttpDownload)
#include "tst_HttpDownload.moc"

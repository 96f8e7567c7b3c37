/*
 * Runs HttpServerHandler against two local servers, one plain and one TLS, and checks both what
 * the servers received and what the handler reported. A test sets the answer for a path, starts a
 * post or download, waits on a signal spy for the end, then looks at the signal's arguments, the
 * recorded requests and the file on disk. The servers and the temporary folder are shared by the
 * tests, while each test makes its own handler. To show that nothing more was sent, some tests
 * start a later download and check that its request is the only one, or the last one, recorded.
 */
#include "HttpServerHandler.h"
#include "HttpSecurity.h"
#include "FullDisk.h"
#include "NetTestLog.h"
#include "NetTestServer.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

// QtTest calls the private slots in the order declared here. A slot whose name ends in _data fills
// the table for the test of the same name, which then runs once per row.
class tst_HttpServerHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void postSendsJsonAndReportsBody();
    void postFailsOnServerError();
    void downloadSavesWithItsHeadersAndProgress();
    void downloadIntoMissingFolderFailsAtOnce();
    void secondDownloadWhileRunningFailsAtOnce();
    void failedDownloadLeavesNoFile_data();
    void failedDownloadLeavesNoFile();
    void fullDiskFailsTheDownload();
    void redirectPolicy_data();
    void redirectPolicy();
    void tlsErrorFailsTheDownload();
    void downloadBoundsEndTheDownload_data();
    void downloadBoundsEndTheDownload();

private:
    // Holds the certificate files as well as the downloads, and is removed with the test object.
    QTemporaryDir m_dir;
    // The certificate of m_tls and the sole authority the process accepts, so a server with
    // another certificate fails the handshake.
    QSslCertificate m_cert;
    QSslKey m_key;
    NetTestServer m_plain;
    NetTestServer m_tls;
};

void tst_HttpServerHandler::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(NetTestServer::makeCertificate(m_dir.path(), &m_cert, &m_key), "openssl could not make a certificate");
    QVERIFY(m_plain.start());
    QVERIFY(m_tls.startTls(m_cert, m_key));
    // The handler builds its own requests: trust the throw-away certificate
    // for this test process only.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // This replaces the list of authorities instead of adding to it. It has to happen before a
    // test sends its first request, since a request takes the default configuration in force at
    // that time.
    ssl.setCaCertificates({m_cert});
    QSslConfiguration::setDefaultConfiguration(ssl);
}

// Runs before each test and before each data row, so request counts and value(0) refer to the
// current run. Routes set by earlier tests are not cleared here, and the tests mostly use paths of
// their own.
void tst_HttpServerHandler::init()
{
    m_plain.requests.clear();
    m_tls.requests.clear();
}

// Catches: a missing "lang" or content type, or a body lost on success.
void tst_HttpServerHandler::postSendsJsonAndReportsBody()
{
    NetTestResponse reply;
    reply.body = R"({"code":200,"msg":"ok"})";
    m_tls.route("/v1/update/latestAiOffice/", reply);

    HttpServerHandler handler;
    QSignalSpy finished(&handler, &HttpServerHandler::httpRequestFinished);
    handler.post(m_tls.baseUrl() + "/v1/update/latestAiOffice/", R"({"version":"1.0.19"})");
    // QSignalSpy::wait needs an emission that comes after it is called. The test therefore also
    // relies on post returning before it reports, unlike the download failures below that are
    // reported within the call.
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(finished.at(0).at(1).toByteArray(), reply.body);

    // value(0) gives an empty request if none was recorded, so the comparisons below fail with a
    // message where at(0) would assert.
    const NetTestRequest seen = m_tls.requests.value(0);
    QCOMPARE(seen.method, QByteArray("POST"));
    QCOMPARE(seen.header("lang"), QByteArray("zh"));
    QCOMPARE(seen.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(seen.body, QByteArray(R"({"version":"1.0.19"})"));
}

// Catches: an error body passed on as if it were the answer.
void tst_HttpServerHandler::postFailsOnServerError()
{
    NetTestResponse reply;
    reply.status = 500;
    reply.body = R"({"code":500,"msg":"broken"})";
    m_plain.route("/broken", reply);

    HttpServerHandler handler;
    QSignalSpy finished(&handler, &HttpServerHandler::httpRequestFinished);
    handler.post(m_plain.baseUrl() + "/broken", "{}");
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    // The flag alone is not enough: a caller that parses the second argument must not find the
    // server's error JSON there.
    QVERIFY(finished.at(0).at(1).toByteArray().isEmpty());
}

// Catches: the download headers missing, progress not passed on, the file
// not holding the body.
void tst_HttpServerHandler::downloadSavesWithItsHeadersAndProgress()
{
    NetTestResponse reply;
    // Three chunks with 150 ms between them spread the arrival out, so progress is reported more
    // than once. A body that came in one go could give a single report and miss the count of two
    // below.
    reply.body = QByteArray(300000, 'z');
    reply.chunks = 3;
    reply.chunkGapMs = 150;
    m_plain.route("/LW760/app.zip", reply);

    const QString savePath = m_dir.filePath(QStringLiteral("app.zip"));
    HttpServerHandler handler;
    QSignalSpy progress(&handler, &HttpServerHandler::downloadProgress);
    QSignalSpy finished(&handler, &HttpServerHandler::downloadFinished);
    handler.download(m_plain.baseUrl() + "/LW760/app.zip?key=20260101120000", savePath);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(finished.at(0).at(1).toString(), savePath);

    QFile file(savePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), reply.body);
    QVERIFY(progress.count() >= 2);
    QCOMPARE(progress.last().at(0).toLongLong(), qlonglong(reply.body.size()));
    // The second number is the announced total. At the end both numbers equal the body's 300000
    // bytes, so a progress bar built on them reaches its full width.
    QCOMPARE(progress.last().at(1).toLongLong(), qlonglong(reply.body.size()));

    const NetTestRequest seen = m_plain.requests.value(0);
    // The target is compared with its query, so the key has to reach the server unchanged.
    QCOMPARE(seen.target, QByteArray("/LW760/app.zip?key=20260101120000"));
    QCOMPARE(seen.header("Accept"), QByteArray("application/zip, application/x-zip-compressed, application/x-zip"));
    QVERIFY(seen.header("User-Agent").contains("Chrome/58.0.3029.110"));
}

// Catches: a request sent although the file could not be opened, or the
// failure reported later than the call.
void tst_HttpServerHandler::downloadIntoMissingFolderFailsAtOnce()
{
    HttpServerHandler handler;
    QSignalSpy finished(&handler, &HttpServerHandler::downloadFinished);
    const QString savePath = m_dir.filePath(QStringLiteral("no/such/folder/version.json"));
    handler.download(m_plain.baseUrl() + "/x", savePath);
    // Checked without waiting: the event loop has not run since the call, so the signal must have
    // been emitted inside download().
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    // This early failure still names the save path, whereas a download that fails after its
    // request was sent reports an empty one (see failedDownloadLeavesNoFile).
    QCOMPARE(finished.at(0).at(1).toString(), savePath);
    // A download started after the call goes out behind anything the call sent.
    NetTestResponse after;
    after.body = "after";
    m_plain.route("/after", after);
    handler.download(m_plain.baseUrl() + "/after", m_dir.filePath(QStringLiteral("after.bin")));
    // The count is looked at first because wait() would run into its timeout if the second end had
    // already been reported.
    QVERIFY(finished.count() == 2 || finished.wait(TestWait::Ms));
    QCOMPARE(finished.at(1).at(0).toBool(), true);
    QCOMPARE(m_plain.requests.size(), 1);
    QCOMPARE(m_plain.requests.first().path(), QByteArray("/after"));
}

// Catches: a second download truncating the file of the running one.
void tst_HttpServerHandler::secondDownloadWhileRunningFailsAtOnce()
{
    NetTestResponse slow;
    // The delay keeps the first download under way while the second is started.
    slow.delayMs = 200;
    slow.body = "first";
    m_plain.route("/first", slow);

    HttpServerHandler handler;
    QSignalSpy finished(&handler, &HttpServerHandler::downloadFinished);
    const QString first = m_dir.filePath(QStringLiteral("first.bin"));
    handler.download(m_plain.baseUrl() + "/first", first);
    handler.download(m_plain.baseUrl() + "/second", m_dir.filePath(QStringLiteral("second.bin")));
    // The one report so far belongs to the second call, since the first download cannot end before
    // the event loop runs. It has no route on the server because it should be turned down before a
    // request is made.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.at(1).at(0).toBool(), true);
    // The later report carries the first path, which shows that the refused call did not replace
    // the running download's state.
    QCOMPARE(finished.at(1).at(1).toString(), first);
}

void tst_HttpServerHandler::failedDownloadLeavesNoFile_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location");
    QTest::newRow("404") << 404 << QByteArray();
    // A status in the 300 range that leads nowhere must count as a failure, not as a finished
    // download with an odd body.
    QTest::newRow("304 without Location") << 304 << QByteArray();
    QTest::newRow("302 to a file address") << 302 << QByteArray("file:///etc/passwd");
}

// Catches: a partial or error body left at the save path.
void tst_HttpServerHandler::failedDownloadLeavesNoFile()
{
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    NetTestResponse reply;
    reply.status = status;
    reply.body = "error page";
    // An empty location in the table means no header at all, which differs from a header with an
    // empty value.
    if (!location.isEmpty())
        reply.headers.append({"Location", location});
    m_plain.route("/fw/version.json", reply);

    const QString savePath = m_dir.filePath(QStringLiteral("version.json"));
    HttpServerHandler handler;
    QSignalSpy finished(&handler, &HttpServerHandler::downloadFinished);
    handler.download(m_plain.baseUrl() + "/fw/version.json", savePath);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(finished.at(0).at(1).toString().isEmpty());
    QVERIFY(!QFile::exists(savePath));
}

// Catches: the end of the body left in the file's buffer and lost at the close
// on a full disk while the download reported success.
void tst_HttpServerHandler::fullDiskFailsTheDownload()
{
    NetTestResponse reply;
    // A body this small can sit whole in the file's write buffer, so the write error may first
    // show when the buffer is flushed. A much larger body would already fail while it is being
    // written.
    reply.body = QByteArray(8000, 'z');
    m_plain.route("/LW760/full.zip", reply);
    const QString savePath = m_dir.filePath(QStringLiteral("full.zip"));
    HttpServerHandler handler;
    QSignalSpy finished(&handler, &HttpServerHandler::downloadFinished);
    {
        // The inner block limits the life of the full disk to the download itself; the checks run
        // after it is gone.
        FullDisk disk(1000);
        QVERIFY(disk.isActive());
        handler.download(m_plain.baseUrl() + "/LW760/full.zip", savePath);
        QVERIFY(finished.wait(TestWait::Ms));
    }
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(!QFile::exists(savePath));
}

void tst_HttpServerHandler::redirectPolicy_data()
{
    QTest::addColumn<bool>("startTls");
    // A comma-separated list with one word per redirect. The request that follows the last word
    // gets the final body.
    QTest::addColumn<QString>("hops"); // how each hop answers, see redirectPolicy
    QTest::addColumn<bool>("ok");
    // The total over both servers, first request included.
    QTest::addColumn<int>("requests");

    QTest::newRow("302 absolute to a second URL") << false << QStringLiteral("abs") << true << 2;
    QTest::newRow("relative Location resolved against the request") << false << QStringLiteral("rel") << true << 2;
    QTest::newRow("five hops followed") << false << QStringLiteral("rel,rel,rel,rel,rel") << true << 6;
    // Five redirects are the limit. With five, the requests are the first one plus five hops, 6 in
    // all, and the last gets the body. With six, the sixth request is again answered by a
    // redirect, which is not followed, so the count is also 6 but the download fails.
    QTest::newRow("six hops refused") << false << QStringLiteral("rel,rel,rel,rel,rel,rel") << false << 6;
    QTest::newRow("https to https followed") << true << QStringLiteral("rel") << true << 2;
    // One request only: the refusal has to come before the plain server is contacted, not after
    // its answer.
    QTest::newRow("https to http refused") << true << QStringLiteral("down") << false << 1;
    QTest::newRow("http to https followed") << false << QStringLiteral("up") << true << 2;
    QTest::newRow("ftp refused") << false << QStringLiteral("ftp") << false << 1;
}

// Catches: redirects taken unresolved, to other schemes, from https down to
// http, or without end.
void tst_HttpServerHandler::redirectPolicy()
{
    QFETCH(bool, startTls);
    QFETCH(QString, hops);
    QFETCH(bool, ok);
    QFETCH(int, requests);

    const QStringList steps = hops.split(QLatin1Char(','));
    // One counter for both servers, so a chain that changes server keeps its place. For "up", the
    // plain server answers index 0 with a redirect, and the TLS server then sees index 1, past the
    // single step, and sends the final body.
    int served = 0;
    auto handlerFor = [&](NetTestServer* self) {
        // self is copied because it is a parameter of the outer lambda and would be gone when a
        // request arrives. The rest is held by reference and lives as long as the test function.
        return [&, self](const NetTestRequest& request) {
            NetTestResponse response;
            const int index = served++;
            if (index >= steps.size()) {
                response.body = "final body";
                return response;
            }
            response.status = 302;
            response.body = "redirect body";
            const QString step = steps.at(index);
            QByteArray location;
            if (step == QLatin1String("abs"))
                location = self->baseUrl().toLatin1() + "/second/app.zip";
            else if (step == QLatin1String("rel"))
                location = "hop" + QByteArray::number(index) + ".zip";
            else if (step == QLatin1String("down"))
                location = m_plain.baseUrl().toLatin1() + "/plain.zip";
            else if (step == QLatin1String("up"))
                location = m_tls.baseUrl().toLatin1() + "/secure.zip";
            else
                location = "ftp://127.0.0.1/app.zip";
            Q_UNUSED(request)
            response.headers.append({"Location", location});
            return response;
        };
    };
    m_plain.setHandler(handlerFor(&m_plain));
    m_tls.setHandler(handlerFor(&m_tls));

    const QString savePath = m_dir.filePath(QStringLiteral("redirected.zip"));
    HttpServerHandler handler;
    QSignalSpy finished(&handler, &HttpServerHandler::downloadFinished);
    handler.download((startTls ? m_tls.baseUrl() : m_plain.baseUrl()) + "/fw/app.zip", savePath);
    QVERIFY(finished.wait(TestWait::Ms));
    // The handlers refer to locals of this function and would go on counting steps, so they are
    // taken off before the /after downloads.
    m_plain.setHandler(nullptr);
    m_tls.setHandler(nullptr);
    // A download on each server after the end goes out behind any further hop
    // the handler might still have sent.
    const QList<NetTestServer*> servers{&m_plain, &m_tls};
    for (NetTestServer* server : servers) {
        NetTestResponse after;
        after.body = "after";
        server->route("/after", after);
        const int ends = finished.count();
        handler.download(server->baseUrl() + "/after", m_dir.filePath(QStringLiteral("after.bin")));
        QVERIFY(finished.count() > ends || finished.wait(TestWait::Ms));
        QCOMPARE(finished.last().at(0).toBool(), true);
        QCOMPARE(server->requests.last().path(), QByteArray("/after"));
        // Taken out again so that the total below counts the redirect chain alone.
        server->requests.removeLast();
    }

    // One end for the tested download and one for each /after download, 3 in all; a chain that
    // reported twice would give more.
    QCOMPARE(finished.count(), 1 + servers.size());
    QCOMPARE(finished.at(0).at(0).toBool(), ok);
    QCOMPARE(m_plain.requests.size() + m_tls.requests.size(), requests);
    if (ok) {
        QFile file(savePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("final body"));
    } else {
        QVERIFY(!QFile::exists(savePath));
    }
    // True for two rows, the plain and the TLS one. The second request must have gone to the
    // folder of the first.
    if (hops == QLatin1String("rel")) {
        const QList<NetTestRequest>& seen = startTls ? m_tls.requests : m_plain.requests;
        QCOMPARE(seen.value(1).path(), QByteArray("/fw/hop0.zip"));
    }
}

// Catches: a certificate error ignored by the download.
void tst_HttpServerHandler::tlsErrorFailsTheDownload()
{
    QSslCertificate otherCert;
    QSslKey otherKey;
    // A second certificate, which is not in the list of authorities set in initTestCase.
    QVERIFY(NetTestServer::makeCertificate(m_dir.path(), &otherCert, &otherKey));
    NetTestServer untrusted;
    QVERIFY(untrusted.startTls(otherCert, otherKey));

    NetTestLog log;
    const QString savePath = m_dir.filePath(QStringLiteral("untrusted.zip"));
    HttpServerHandler handler;
    QSignalSpy finished(&handler, &HttpServerHandler::downloadFinished);
    handler.download(untrusted.baseUrl() + "/app.zip", savePath);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(!QFile::exists(savePath));
    // The connection has to break during the handshake, before any HTTP request, with its headers
    // and address, is sent.
    QVERIFY(untrusted.requests.isEmpty());
    QVERIFY(log.contains(QStringLiteral("errorString:")));
}

void tst_HttpServerHandler::downloadBoundsEndTheDownload_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reason");
    QTest::newRow("endless body") << "endless" << "larger than 1 MiB";
    QTest::newRow("announced larger than the bound") << "announced" << "larger than 1 MiB";
    QTest::newRow("stalled after 100 bytes") << "stalled" << "nothing came for 2 s";
    QTest::newRow("silent from the start") << "silent" << "nothing came for 2 s";
}

// Faults caught: a download without a size bound that writes an endless body
// to the disk, one without a stall bound whose progress stays where it stopped
// for good; either ending in no report, in two, or in a success; the reason
// not told; the partial file left behind.
void tst_HttpServerHandler::downloadBoundsEndTheDownload()
{
    QFETCH(QString, answer);
    QFETCH(QString, reason);
    // Two seconds without a byte: far below the program's 30, so that no test
    // waits long, and far above a loaded machine's pause between chunks.
    HttpSecurity::setDownloadBounds({1024 * 1024, 2000});
    // Stands as it is for the "stalled" row; the branches below change it for the others.
    NetTestResponse reply = NetTestResponse::stalledAfter(100);
    if (answer == QLatin1String("endless")) {
        reply = NetTestResponse::endlessBody();
    } else if (answer == QLatin1String("announced")) {
        // 2097152 bytes, twice the bound.
        reply.body = QByteArray(2 * 1024 * 1024, 'a');
        reply.chunks = 1;
    } else if (answer == QLatin1String("silent")) {
        // Ten minutes, so the two-second stall bound ends the download long before the server
        // would answer.
        reply.delayMs = 10 * 60 * 1000;
    }
    m_plain.route("/KX9/app.zip", reply);
    const QString savePath = m_dir.filePath(QStringLiteral("bounded.zip"));
    HttpServerHandler handler;
    QSignalSpy finished(&handler, &HttpServerHandler::downloadFinished);
    handler.download(m_plain.baseUrl() + "/KX9/app.zip", savePath);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWait::Ms);
    // Put back ahead of the checks, because a failing check returns from the function at once and
    // would leave the small bounds to the tests that follow.
    HttpSecurity::setDownloadBounds(HttpSecurity::defaultDownloadBounds());
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY2(handler.failure().contains(reason), qPrintable(handler.failure()));
    QVERIFY(!QFile::exists(savePath));
    QVERIFY(!handler.isDownloading());
    // Nothing after the end.
    QCoreApplication::processEvents();
    // Ending the transfer can itself lead to a further finish or error signal from the network
    // reply; a second report to the caller would show up here.
    QCOMPARE(finished.count(), 1);
}

KBAY_TEST_MAIN(tst_HttpServerHandler)
#include "tst_HttpServerHandler.moc"

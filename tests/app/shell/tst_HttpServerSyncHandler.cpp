/*
 * Exercises the static and callback forms of HttpServerSyncHandler, and HttpSecurity::hardened,
 * mostly against two local test servers, one speaking plain HTTP and one TLS. A test sets up
 * canned replies by path, sends requests, then checks both what the caller got back and what the
 * server recorded. The Waited helpers turn the callback calls into blocking ones by processing
 * events until the callback has run. The servers and the certificate are shared by the whole
 * class, so their state is reset before each test. Tests that prove something did not happen first
 * let the connections drain or send a later request, so a stray callback or request has had its
 * chance to show up.
 */
#include "HttpSecurity.h"
#include "HttpServerSyncHandler.h"
#include "NetTestLog.h"
#include "NetTestServer.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// The requests return at once; these wait (up to TestWait::Ms) for the outcome
// the way a caller's callback gets it.
namespace Waited {

using Start = std::function<HttpServerSyncHandler::PendingRequest(HttpServerSyncHandler::HeaderResultCallback)>;

// Calls start at once and processes events until the callback has stored its result or
// TestWait::Ms has passed. In the second case the caller gets a default-constructed result. The
// value returned by start is dropped, so a request begun here cannot be abandoned by the caller.
HttpSyncHeaderResult run(const Start& start)
{
    struct State
    {
        bool ended = false;
        HttpSyncHeaderResult result;
    };
    // Shared ownership matters: if the wait gives up first, this function returns while the
    // callback may still be stored somewhere. The captured pointer keeps the state alive, so a
    // late call writes to valid memory and not to a dead stack frame.
    auto state = std::make_shared<State>();
    start([state](const HttpSyncHeaderResult& result) {
        state->result = result;
        state->ended = true;
    });
    QTest::qWaitFor([state]() { return state->ended; }, TestWait::Ms);
    return state->result;
}

// Adapts a header callback to the form without headers, so that run can serve both kinds. The
// header list passed on is empty, and the callers below return only ok and body. done is captured
// by value because the returned function outlives this call.
HttpServerSyncHandler::ResultCallback plain(const HttpServerSyncHandler::HeaderResultCallback& done)
{
    return [done](const HttpSyncResult& result) { done({result.ok, {}, result.body}); };
}

HttpSyncResult syncGet(const QNetworkRequest& request, int timeoutMs)
{
    // Capturing by reference is enough here, because run invokes this lambda before it returns.
    // Only the callback handed on to asyncGet lives longer, and that one holds its own copies.
    const HttpSyncHeaderResult result = run([&](HttpServerSyncHandler::HeaderResultCallback done) {
        return HttpServerSyncHandler::asyncGet(request, timeoutMs, nullptr, plain(done));
    });
    return {result.ok, result.body};
}

HttpSyncResult syncGet(const QString& url, int timeoutMs)
{
    return syncGet(QNetworkRequest(QUrl(url)), timeoutMs);
}

HttpSyncResult syncPost(const QNetworkRequest& request, const QByteArray& data, int timeoutMs)
{
    const HttpSyncHeaderResult result = run([&](HttpServerSyncHandler::HeaderResultCallback done) {
        return HttpServerSyncHandler::asyncPost(request, data, timeoutMs, nullptr, plain(done));
    });
    return {result.ok, result.body};
}

// Posts an empty body through the three-argument overload, so the handler is given an empty
// QByteArray rather than no data argument at all.
HttpSyncResult syncPost(const QNetworkRequest& request, int timeoutMs)
{
    return syncPost(request, QByteArray(), timeoutMs);
}

HttpSyncResult syncPost(const QString& url, const QByteArray& data, int timeoutMs)
{
    // Goes to the overload of asyncPost that takes a URL string and does not build a request
    // first. A test can therefore see which headers are added when the caller has set none.
    const HttpSyncHeaderResult result = run([&](HttpServerSyncHandler::HeaderResultCallback done) {
        return HttpServerSyncHandler::asyncPost(url, data, timeoutMs, nullptr, plain(done));
    });
    return {result.ok, result.body};
}

HttpSyncHeaderResult syncPostWithHeaders(const QNetworkRequest& request, const QByteArray& data, int timeoutMs)
{
    return run([&](HttpServerSyncHandler::HeaderResultCallback done) {
        return HttpServerSyncHandler::asyncPostWithHeaders(request, data, timeoutMs, nullptr, done);
    });
}

// The shared pointer is passed through to the asynchronous call; the parts and their devices have
// to stay alive until the upload has been read.
HttpSyncResult syncPostMultiPart(const QNetworkRequest& request, const QSharedPointer<QHttpMultiPart>& multiPart,
                                 int timeoutMs)
{
    const HttpSyncHeaderResult result = run([&](HttpServerSyncHandler::HeaderResultCallback done) {
        return HttpServerSyncHandler::asyncPostMultiPart(request, multiPart, timeoutMs, nullptr, plain(done));
    });
    return {result.ok, result.body};
}

} // namespace Waited

// QtTest runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, which supplies its rows. A new test therefore needs its slot declared here as well as
// defined below.
class tst_HttpServerSyncHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void accountRequestKeepsItsHeadersOverTls();
    void outcomeFollowsStatus_data();
    void outcomeFollowsStatus();
    void postForms();
    void postWithHeadersKeepsOrder();
    void multipartUploadCarriesItsPart();
    void timeOutEndsTheWait();
    void lateReplyAfterTimeOutChangesNothing();
    void callbackFormCallsExactlyOnce_data();
    void callbackFormCallsExactlyOnce();
    void zeroTimeOutWaitsForTheReply();
    void failedRequestLogsWithoutSecrets();
    void credentialsNeverOverPlainHttp_data();
    void credentialsNeverOverPlainHttp();
    void untrustedCertificateFails();
    void goneContextAbandonsTheRequest_data();
    void goneContextAbandonsTheRequest();
    void concurrentRequestsAreIndependent();
    void tlsFloorIsRaised_data();
    void tlsFloorIsRaised();

private:
    QNetworkRequest trusted(const QString& path) const;

    // Holds the generated certificate files and the upload's source file. It is declared before
    // the servers, so it is destroyed after them.
    QTemporaryDir m_dir;
    QSslCertificate m_cert;
    QSslKey m_key;
    NetTestServer m_plain;
    NetTestServer m_tls;
};

// Runs once before the tests; if a check fails here, QtTest runs none of them. The certificate has
// to exist before the TLS server starts with it.
void tst_HttpServerSyncHandler::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(NetTestServer::makeCertificate(m_dir.path(), &m_cert, &m_key), "openssl could not make a certificate");
    QVERIFY(m_plain.start());
    QVERIFY(m_tls.startTls(m_cert, m_key));
}

// Runs before each test and before each data row. Checks such as requests.size() being 1 count
// from an empty list, so a request left over from the previous row would break them.
void tst_HttpServerSyncHandler::init()
{
    m_plain.requests.clear();
    m_tls.requests.clear();
    m_plain.setHandler(nullptr);
    m_tls.setHandler(nullptr);
}

// The throw-away certificate is trusted by this request only.
QNetworkRequest tst_HttpServerSyncHandler::trusted(const QString& path) const
{
    QNetworkRequest request(QUrl(m_tls.baseUrl() + path));
    // sslConfiguration() returns a copy, so the changed copy has to be set on the request again.
    // setCaCertificates replaces the list, which leaves m_cert as the only accepted root.
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setCaCertificates({m_cert});
    request.setSslConfiguration(ssl);
    return request;
}

// Catches: a header of the service convention lost or doubled on the way, or
// the caller's TLS 1.1 floor reaching the wire.
void tst_HttpServerSyncHandler::accountRequestKeepsItsHeadersOverTls()
{
    NetTestResponse reply;
    reply.body = R"({"code":200,"msg":"ok","data":{}})";
    m_tls.route("/authLogin/logout", reply);

    QNetworkRequest request = trusted(QStringLiteral("/authLogin/logout"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json;charset=UTF-8"));
    request.setRawHeader("lang", "zh");
    request.setRawHeader("Authorization", "Bearer token-123");
    request.setRawHeader("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                       "Chrome/91.0.4472.124 Safari/537.36");
    request.setRawHeader("Accept", "application/xml, text/xml, */*; q=0.01");
    request.setRawHeader("Accept-Language", "en-US,en;q=0.9");
    request.setRawHeader("Connection", "keep-alive");
    request.setTransferTimeout(TestWait::Ms);
    // Starts from the configuration that trusted() has set, not from a new one; otherwise the test
    // certificate would no longer be accepted and the request would fail before any header could
    // be checked.
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setProtocol(QSsl::TlsV1_1OrLater);
    request.setSslConfiguration(ssl);

    const HttpSyncResult result = Waited::syncGet(request, TestWait::Ms);
    QVERIFY(result.ok);
    QCOMPARE(result.body, reply.body);

    QCOMPARE(m_tls.requests.size(), 1);
    const NetTestRequest seen = m_tls.requests.first();
    QCOMPARE(seen.method, QByteArray("GET"));
    QCOMPARE(seen.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
    QCOMPARE(seen.header("lang"), QByteArray("zh"));
    QCOMPARE(seen.header("Authorization"), QByteArray("Bearer token-123"));
    // header() alone would not reveal a header sent twice, so the count is checked too.
    QCOMPARE(seen.headerCount("Authorization"), 1);
    QVERIFY(seen.header("User-Agent").contains("Chrome/91.0.4472.124"));
    QCOMPARE(seen.header("Accept"), QByteArray("application/xml, text/xml, */*; q=0.01"));
    QCOMPARE(seen.header("Accept-Language"), QByteArray("en-US,en;q=0.9"));
    // The request asked for TLS 1.1 or later. The protocol recorded by the server is the
    // negotiated one, and it must be 1.2 or 1.3.
    QVERIFY(seen.protocol == QSsl::TlsV1_2 || seen.protocol == QSsl::TlsV1_3);
}

void tst_HttpServerSyncHandler::outcomeFollowsStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");

    QTest::newRow("200 is success") << 200 << QByteArray("hello") << true;
    QTest::newRow("404 fails with the error body") << 404 << QByteArray("missing") << false;
    QTest::newRow("500 fails with the error body") << 500 << QByteArray(R"({"code":500})") << false;
    // A redirect status counts as ok, and the caller gets the redirect's own body, "moved", rather
    // than that of the target.
    QTest::newRow("302 is not followed and counts as success") << 302 << QByteArray("moved") << true;
}

// Catches: error bodies dropped, HTTP errors taken for success, a redirect
// silently followed by the blocking calls.
void tst_HttpServerSyncHandler::outcomeFollowsStatus()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);

    NetTestResponse reply;
    reply.status = status;
    reply.body = body;
    // The target is on the same server, so following the redirect would add a second entry to
    // m_plain.requests and fail the size check below.
    if (status == 302)
        reply.headers.append({"Location", m_plain.baseUrl().toLatin1() + "/elsewhere"});
    m_plain.route("/v1/ads/openApi/list", reply);

    // Has to exist before the request starts, since the log line is written while the request
    // runs.
    NetTestLog log;
    const HttpSyncResult result = Waited::syncGet(m_plain.baseUrl() + "/v1/ads/openApi/list", TestWait::Ms);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.body, body);
    QCOMPARE(m_plain.requests.size(), 1);
    if (status == 302)
        QVERIFY(log.contains(QStringLiteral("Redirected to:")));
}

// Catches: a wrong method, body or content type on the three POST forms.
void tst_HttpServerSyncHandler::postForms()
{
    NetTestResponse reply;
    reply.body = R"({"code":200})";
    m_plain.route("/v1/driver/config3/get", reply);

    const QByteArray json = R"({"deviceName":"LW760"})";
    // The URL form: the test sets no content type, so the one checked below was added on the
    // sending side, and exactly once.
    HttpSyncResult result = Waited::syncPost(m_plain.baseUrl() + "/v1/driver/config3/get", json, TestWait::Ms);
    QVERIFY(result.ok);
    QCOMPARE(m_plain.requests.size(), 1);
    // takeFirst empties the list again, so the second request below is also the first entry when
    // it is looked up.
    NetTestRequest seen = m_plain.requests.takeFirst();
    QCOMPARE(seen.method, QByteArray("POST"));
    QCOMPARE(seen.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
    QCOMPARE(seen.headerCount("Content-Type"), 1);
    QCOMPARE(seen.body, json);

    QNetworkRequest request(QUrl(m_plain.baseUrl() + "/v1/driver/config3/get"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json;charset=UTF-8"));
    // The form without data must still go out as a POST, with an explicit Content-Length of 0 and
    // the content type set by the caller.
    result = Waited::syncPost(request, TestWait::Ms);
    QVERIFY(result.ok);
    QCOMPARE(result.body, reply.body);
    seen = m_plain.requests.takeFirst();
    QCOMPARE(seen.method, QByteArray("POST"));
    QCOMPARE(seen.header("Content-Length"), QByteArray("0"));
    QVERIFY(seen.body.isEmpty());
}

// Catches: response headers reordered, or left over from a timed-out request.
void tst_HttpServerSyncHandler::postWithHeadersKeepsOrder()
{
    NetTestResponse reply;
    // The order is deliberately neither alphabetical nor numeric. Sorted names would come back as
    // X-First, X-Second, X-Third and fail the comparison.
    reply.headers = {{"X-Third", "3"}, {"X-First", "1"}, {"X-Second", "2"}};
    reply.body = "{}";
    m_plain.route("/headers", reply);
    NetTestResponse slow;
    slow.delayMs = 2000;
    m_plain.route("/slow", slow);

    QNetworkRequest request(QUrl(m_plain.baseUrl() + "/headers"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    const HttpSyncHeaderResult result = Waited::syncPostWithHeaders(request, "{}", TestWait::Ms);
    QVERIFY(result.ok);
    QList<QByteArray> names;
    for (const auto& pair : result.headers) {
        // The reply may carry other headers besides the ones set here, so only the X- names are
        // compared.
        if (pair.first.startsWith("X-"))
            names << pair.first;
    }
    // The extra parentheses keep the commas in the braces from being read as further macro
    // arguments.
    QCOMPARE(names, (QList<QByteArray>{"X-Third", "X-First", "X-Second"}));

    request.setUrl(QUrl(m_plain.baseUrl() + "/slow"));
    // The limit of 50 ms expires long before the server's 2000 ms delay. The result must then be
    // empty throughout, with nothing of the earlier successful reply in it.
    const HttpSyncHeaderResult late = Waited::syncPostWithHeaders(request, "{}", 50);
    QVERIFY(!late.ok);
    QVERIFY(late.headers.isEmpty());
    QVERIFY(late.body.isEmpty());
}

// Catches: the upload's part losing its file name, its token or its content.
void tst_HttpServerSyncHandler::multipartUploadCarriesItsPart()
{
    NetTestResponse reply;
    reply.body = R"({"code":200,"data":"file-id"})";
    m_tls.route("/v1/file/upload", reply);

    // The name on disk differs from the file name given in the part, so the test shows that the
    // declared name is the one sent.
    QFile profile(m_dir.filePath(QStringLiteral("local name.json")));
    QVERIFY(profile.open(QIODevice::WriteOnly));
    profile.write(R"({"DPI":800})");
    // Closing flushes the content, so the second QFile opened below reads the complete file.
    profile.close();

    auto multiPart = QSharedPointer<QHttpMultiPart>::create(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QVariant(QStringLiteral("form-data; name=\"file\"; filename=\"profile.json\"")));
    // The token sits in the part's own header, not in the request's, so the server finds it inside
    // the body.
    part.setRawHeader("Authorization", "Bearer token-123");
    // setBodyDevice does not take ownership, and the device is read while the upload runs. As a
    // child of multiPart the file lives exactly as long as the parts that refer to it.
    auto* file = new QFile(profile.fileName(), multiPart.data());
    QVERIFY(file->open(QIODevice::ReadOnly));
    part.setBodyDevice(file);
    multiPart->append(part);

    const HttpSyncResult result
        = Waited::syncPostMultiPart(trusted(QStringLiteral("/v1/file/upload")), multiPart, TestWait::Ms);
    QVERIFY(result.ok);
    QCOMPARE(result.body, reply.body);
    QCOMPARE(m_tls.requests.size(), 1);
    const NetTestRequest seen = m_tls.requests.first();
    QVERIFY(seen.header("Content-Type").startsWith("multipart/form-data"));
    QVERIFY(seen.body.contains(R"(form-data; name="file"; filename="profile.json")"));
    QVERIFY(seen.body.contains("Authorization: Bearer token-123"));
    QVERIFY(seen.body.contains(R"({"DPI":800})"));
}

// Catches: a time-out that does not end the wait, or leaves a body behind.
void tst_HttpServerSyncHandler::timeOutEndsTheWait()
{
    NetTestResponse slow;
    slow.delayMs = 3000;
    slow.body = "too late";
    m_plain.route("/slow", slow);

    QElapsedTimer clock;
    clock.start();
    const HttpSyncResult result = Waited::syncGet(m_plain.baseUrl() + "/slow", 100);
    QVERIFY(!result.ok);
    QVERIFY(result.body.isEmpty());
    // The bound lies between the two times: ending at the 100 ms limit leaves 1900 ms of slack for
    // a slow machine, while waiting for the reply would take at least 3000 ms.
    QVERIFY(clock.elapsed() < 2000);
}

// Catches: the reply's handlers writing into a caller's outputs after the
// call has given up on it.
void tst_HttpServerSyncHandler::lateReplyAfterTimeOutChangesNothing()
{
    NetTestResponse late;
    // A held reply goes out only on releaseHeld(), so the test decides the order of time-out and
    // answer and does not depend on a delay.
    late.held = true;
    late.body = "late body";
    m_plain.route("/late", late);
    NetTestResponse next;
    next.body = "next";
    m_plain.route("/next", next);

    int calls = 0;
    // Starts as a success with a body, so the checks below pass only if the time-out callback has
    // overwritten both values.
    HttpSyncResult first{true, "stale"};
    // Calls asyncGet directly because Waited::run would hide how often the callback runs; calls
    // counts each one.
    HttpServerSyncHandler::asyncGet(QNetworkRequest(QUrl(m_plain.baseUrl() + "/late")), 50, nullptr,
                                    [&](const HttpSyncResult& result) {
                                        ++calls;
                                        first = result;
                                    });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWait::Ms);
    QVERIFY(!first.ok);
    QVERIFY(first.body.isEmpty());
    // The server answers now, unless the call's connection is gone already; a
    // later request ends behind that answer.
    m_plain.releaseHeld();
    // With no connection open, the held answer has been delivered or dropped. The count is
    // compared again only after that, when a second callback would already have shown.
    QTRY_COMPARE_WITH_TIMEOUT(m_plain.openConnections(), 0, TestWait::Ms);
    QVERIFY(Waited::syncGet(m_plain.baseUrl() + "/next", TestWait::Ms).ok);
    QCOMPARE(calls, 1);
    QVERIFY(first.body.isEmpty());
}

void tst_HttpServerSyncHandler::callbackFormCallsExactlyOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("successes");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("error");

    // successes and errors are counts for one request; the test sends two and expects twice as
    // many.
    QTest::newRow("success") << 200 << 0 << TestWait::Ms << 1 << 0 << int(QNetworkReply::NoError);
    QTest::newRow("404") << 404 << 0 << TestWait::Ms << 0 << 1 << int(QNetworkReply::ContentNotFoundError);
    // The limit ends at 50 ms and the server answers at 400 ms, so the answer comes after the
    // error callback has already run.
    QTest::newRow("time-out, reply arrives later") << 200 << 400 << 50 << 0 << 1 << int(QNetworkReply::TimeoutError);
}

// Catches: two callbacks for one request (error and finished, or time-out and
// a late reply).
void tst_HttpServerSyncHandler::callbackFormCallsExactlyOnce()
{
    QFETCH(int, status);
    QFETCH(int, delayMs);
    QFETCH(int, timeoutMs);
    QFETCH(int, successes);
    QFETCH(int, errors);
    QFETCH(int, error);

    NetTestResponse reply;
    reply.status = status;
    reply.delayMs = delayMs;
    reply.body = "payload";
    m_plain.route("/cb", reply);

    // One handler serves both rounds and the final request, so anything an earlier request left
    // behind in it would affect the later ones.
    HttpServerSyncHandler handler;
    int successCount = 0;
    int errorCount = 0;
    // -1 is no QNetworkReply error code, so it stays recognisable as long as no error callback has
    // run.
    int lastError = -1;
    QNetworkRequest request(QUrl(m_plain.baseUrl() + "/cb"));
    for (int round = 0; round < 2; ++round) {
        auto onSuccess = [&](const HttpHeaderList&, const QByteArray& body) {
            ++successCount;
            // A failing QCOMPARE returns only from this lambda; the failure is still recorded, and
            // the counter has been raised before it so that the wait below can end.
            QCOMPARE(body, QByteArray("payload"));
        };
        auto onError = [&](const HttpHeaderList&, const QNetworkReply::NetworkError& code, const QByteArray&) {
            ++errorCount;
            lastError = code;
        };
        // The first round sends a GET and the second a POST, so both callback forms go through the
        // same row.
        if (round == 0)
            handler.get(request, onSuccess, onError, timeoutMs);
        else
            handler.post(request, "{}", onSuccess, onError, timeoutMs);
        // Waits for the total so far, 1 after the GET and 2 after the POST, so the rounds never
        // overlap and lastError belongs to the latest one.
        QTRY_COMPARE_WITH_TIMEOUT(successCount + errorCount, round + 1, TestWait::Ms);
    }
    // Every answer is out (the late ones too), and a later request of the same
    // handler ends behind them.
    QTRY_COMPARE_WITH_TIMEOUT(m_plain.openConnections(), 0, TestWait::Ms);
    NetTestResponse next;
    next.body = "next";
    m_plain.route("/next", next);
    bool nextEnded = false;
    handler.get(
        QNetworkRequest(QUrl(m_plain.baseUrl() + "/next")),
        [&](const HttpHeaderList&, const QByteArray&) { nextEnded = true; },
        [&](const HttpHeaderList&, const QNetworkReply::NetworkError&, const QByteArray&) { nextEnded = true; },
        TestWait::Ms);
    QTRY_VERIFY_WITH_TIMEOUT(nextEnded, TestWait::Ms);
    // For the 404 row this means 0 successes and 2 errors. A request reporting both an error and
    // an end would push the total past 2.
    QCOMPARE(successCount, 2 * successes);
    QCOMPARE(errorCount, 2 * errors);
    // In the success row no error callback runs and lastError stays -1, so there is no code to
    // compare.
    if (errors)
        QCOMPARE(lastError, error);
}

// Catches: a time-out of 0 taken as "fail at once".
void tst_HttpServerSyncHandler::zeroTimeOutWaitsForTheReply()
{
    NetTestResponse reply;
    // With a delay of 200 ms, a limit of 0 taken literally would expire well before the reply. The
    // wait in Waited::run still ends after TestWait::Ms.
    reply.delayMs = 200;
    reply.body = "eventually";
    m_plain.route("/eventually", reply);
    const HttpSyncResult result = Waited::syncGet(m_plain.baseUrl() + "/eventually", 0);
    QVERIFY(result.ok);
    QCOMPARE(result.body, QByteArray("eventually"));
}

// Catches: a token in the query or user info reaching the log file.
void tst_HttpServerSyncHandler::failedRequestLogsWithoutSecrets()
{
    NetTestLog log;
    // No route is set for this path, and the checks below expect the 404 error. The query, the
    // fragment and the user info are there only to see whether they turn up in the log.
    QUrl url(m_plain.baseUrl() + "/missing/page?token=SECRET-TOKEN#frag");
    url.setUserName(QStringLiteral("someone"));
    url.setPassword(QStringLiteral("SECRET-PASSWORD"));
    QVERIFY(!Waited::syncGet(QNetworkRequest(url), TestWait::Ms).ok);

    QVERIFY(log.contains(QStringLiteral("NetworkError Code: ContentNotFoundError")));
    QVERIFY(log.contains(QStringLiteral("NetworkError: ContentNotFoundError")));
    QVERIFY(log.contains(QStringLiteral("Error:")));
    // The path must follow the host directly, with no user info before the host and no port after
    // it.
    QVERIFY(log.contains(QStringLiteral("get url: http://127.0.0.1/missing/page")));
    const QString all = log.lines().join(QLatin1Char('\n'));
    // Both the token and the password contain SECRET, so one search covers them; the user name
    // needs its own check. On failure the whole log is printed.
    QVERIFY2(!all.contains(QStringLiteral("SECRET")), qPrintable(all));
    QVERIFY(!all.contains(QStringLiteral("someone")));
}

void tst_HttpServerSyncHandler::credentialsNeverOverPlainHttp_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("GET with Authorization") << QStringLiteral("get");
    QTest::newRow("POST with a password field") << QStringLiteral("password");
    QTest::newRow("multipart upload") << QStringLiteral("multipart");
    QTest::newRow("callback POST with Authorization") << QStringLiteral("callback");
}

// Catches: the user's token or password leaving over plain http when an
// endpoint setting points to http.
void tst_HttpServerSyncHandler::credentialsNeverOverPlainHttp()
{
    QFETCH(QString, form);
    QNetworkRequest request(QUrl(m_plain.baseUrl() + "/authLogin/login"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json;charset=UTF-8"));

    // Starts as true so that each form has to turn it false; a branch that did nothing would fail
    // the test.
    bool ok = true;
    if (form == QLatin1String("get")) {
        request.setRawHeader("Authorization", "Bearer token-123");
        ok = Waited::syncGet(request, TestWait::Ms).ok;
    } else if (form == QLatin1String("password")) {
        // The password key is nested inside "user" and written with a capital P, so looking only
        // at top-level or lower-case keys would miss it.
        ok = Waited::syncPost(request, R"({"account":"a","user":{"Password":"x"}})", TestWait::Ms).ok;
    } else if (form == QLatin1String("multipart")) {
        auto multiPart = QSharedPointer<QHttpMultiPart>::create(QHttpMultiPart::FormDataType);
        QHttpPart part;
        // Here the request itself carries no credentials; the token is found only in the header of
        // the part.
        part.setRawHeader("Authorization", "Bearer token-123");
        part.setBody("{}");
        multiPart->append(part);
        ok = Waited::syncPostMultiPart(request, multiPart, TestWait::Ms).ok;
    } else {
        request.setRawHeader("Authorization", "Bearer token-123");
        HttpServerSyncHandler handler;
        int errors = 0;
        handler.post(
            request, "{}", [&](const HttpHeaderList&, const QByteArray&) { ok = true; },
            [&](const HttpHeaderList&, const QNetworkReply::NetworkError&, const QByteArray&) { ++errors; }, TestWait::Ms);
        // Cleared after post() has returned, so from here it can become true only through the
        // success callback during the wait. The refusal has to arrive as one error callback.
        ok = false;
        QTRY_COMPARE_WITH_TIMEOUT(errors, 1, TestWait::Ms);
    }
    QVERIFY(!ok);
    // A request without credentials, sent after the refused one, reaches the
    // server behind anything the refused one might have sent.
    QVERIFY(m_plain.roundTrip());
    // The list must be empty even after the round trip, so no trace of the refused request may
    // have reached the server.
    QVERIFY(m_plain.requests.isEmpty());
}

// Catches: certificate errors ignored anywhere on the way.
void tst_HttpServerSyncHandler::untrustedCertificateFails()
{
    QSslCertificate otherCert;
    QSslKey otherKey;
    QVERIFY(NetTestServer::makeCertificate(m_dir.path(), &otherCert, &otherKey));
    NetTestServer untrusted;
    QVERIFY(untrusted.startTls(otherCert, otherKey));
    NetTestResponse reply;
    reply.body = "should not arrive";
    untrusted.route("/x", reply);

    QNetworkRequest request(QUrl(untrusted.baseUrl() + "/x"));
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setCaCertificates({m_cert}); // trusts the other certificate, not this one
    // The caller also asks for no verification at all, and the request must fail all the same.
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    request.setSslConfiguration(ssl);
    const HttpSyncResult result = Waited::syncGet(request, TestWait::Ms);
    QVERIFY(!result.ok);
    QVERIFY(result.body.isEmpty());
    // The connection has to break off during the TLS handshake, before any HTTP request, and with
    // it any header, is sent.
    QVERIFY(untrusted.requests.isEmpty());
}

void tst_HttpServerSyncHandler::goneContextAbandonsTheRequest_data()
{
    QTest::addColumn<bool>("destroyContext");
    QTest::newRow("context destroyed") << true;
    QTest::newRow("request abandoned") << false;
}

// Catches: a callback running after its page or manager is gone, or after the
// request was given up (it would work on an object that no longer exists or
// apply a reply nobody waits for); the connection left open.
void tst_HttpServerSyncHandler::goneContextAbandonsTheRequest()
{
    QFETCH(bool, destroyContext);
    NetTestResponse late;
    late.held = true;
    late.body = "after the end";
    m_plain.route("/gone", late);
    NetTestResponse next;
    next.body = "next";
    m_plain.route("/next", next);

    // A plain pointer, because one row deletes it in mid-request and the other only at the end.
    auto* context = new QObject;
    int calls = 0;
    const HttpServerSyncHandler::PendingRequest pending = HttpServerSyncHandler::asyncGet(
        QNetworkRequest(QUrl(m_plain.baseUrl() + "/gone")), TestWait::Ms, context,
        [&calls](const HttpSyncResult&) { ++calls; });
    QVERIFY(HttpServerSyncHandler::isPending(pending));
    // Waits until the server has the request, so that it is truly under way when it is dropped and
    // not merely queued.
    QTRY_VERIFY_WITH_TIMEOUT(!m_plain.requests.isEmpty(), TestWait::Ms);
    if (destroyContext)
        delete context;
    else
        HttpServerSyncHandler::abandon(pending);
    // Checked without processing events in between: the request must stop being pending as soon as
    // the context is deleted or abandon() returns.
    QVERIFY(!HttpServerSyncHandler::isPending(pending));
    // The reply is still held at this point, so the connection can only have been closed from the
    // client's side.
    QTRY_COMPARE_WITH_TIMEOUT(m_plain.openConnections(), 0, TestWait::Ms);
    m_plain.releaseHeld();
    QVERIFY(Waited::syncGet(m_plain.baseUrl() + "/next", TestWait::Ms).ok);
    QCOMPARE(calls, 0);
    if (!destroyContext)
        delete context;
}

// Catches: shared state between two requests that wait at the same time.
void tst_HttpServerSyncHandler::concurrentRequestsAreIndependent()
{
    NetTestResponse outer;
    outer.delayMs = 200;
    outer.body = "outer";
    m_plain.route("/outer", outer);
    NetTestResponse inner;
    inner.body = "inner";
    m_plain.route("/inner", inner);

    HttpSyncResult innerResult;
    HttpSyncResult outerResult;
    int ended = 0;
    HttpServerSyncHandler::asyncGet(m_plain.baseUrl() + "/outer", TestWait::Ms, nullptr,
                                    [&](const HttpSyncResult& result) {
                                        outerResult = result;
                                        ++ended;
                                    });
    // Starts the inner request after 20 ms, while the outer one still waits for its 200 ms reply.
    // The inner one can thus finish first, and mixed-up results would show as swapped bodies.
    QTimer::singleShot(20, qApp, [&]() {
        HttpServerSyncHandler::asyncGet(m_plain.baseUrl() + "/inner", TestWait::Ms, nullptr,
                                        [&](const HttpSyncResult& result) {
                                            innerResult = result;
                                            ++ended;
                                        });
    });
    QTRY_COMPARE_WITH_TIMEOUT(ended, 2, TestWait::Ms);
    QVERIFY(outerResult.ok);
    QCOMPARE(outerResult.body, QByteArray("outer"));
    QVERIFY(innerResult.ok);
    QCOMPARE(innerResult.body, QByteArray("inner"));
}

void tst_HttpServerSyncHandler::tlsFloorIsRaised_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("sent");
    QTest::newRow("TLS 1.1 or later") << int(QSsl::TlsV1_1OrLater) << int(QSsl::TlsV1_2OrLater);
    QTest::newRow("any protocol") << int(QSsl::AnyProtocol) << int(QSsl::TlsV1_2OrLater);
    QTest::newRow("TLS 1.0") << int(QSsl::TlsV1_0) << int(QSsl::TlsV1_2OrLater);
    // The floor only raises a choice: a stricter one, such as TLS 1.3 or later, must come back
    // unchanged.
    QTest::newRow("TLS 1.3 or later kept") << int(QSsl::TlsV1_3OrLater) << int(QSsl::TlsV1_3OrLater);
}

// Catches: a caller's weak protocol choice or switched-off verification passing through.
void tst_HttpServerSyncHandler::tlsFloorIsRaised()
{
    QFETCH(int, asked);
    QFETCH(int, sent);
    // Nothing is sent to this address; the test only inspects the request that hardened() returns.
    QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1/")));
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setProtocol(QSsl::SslProtocol(asked));
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    request.setSslConfiguration(ssl);
    const QNetworkRequest hardened = HttpSecurity::hardened(request);
    // For the TLS 1.0 row, asked is TlsV1_0 and the result must be TlsV1_2OrLater, so a single old
    // version becomes an open-ended range.
    QCOMPARE(int(hardened.sslConfiguration().protocol()), sent);
    QCOMPARE(hardened.sslConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);
    // The caller sets no redirect policy, so the manual one must come from hardened(). It matches
    // the 302 row above, where the redirect is handed back and not followed.
    QCOMPARE(hardened.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
             int(QNetworkRequest::ManualRedirectPolicy));
}

// The moc file is included after this because the Q_OBJECT class is defined in a .cpp file, and
// the generated code needs to see that definition.
KBAY_TEST_MAIN(tst_HttpServerSyncHandler)
#include "tst_HttpServerSyncHandler.moc"

#include "HttpServerSyncHandler.h"
#include "NetTestServer.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

// On its own because a real quit leaves the thread's event loops unable to
// run again: no other test may follow it in this process.
class tst_HttpSyncQuit : public QObject
{
    Q_OBJECT

private slots:
    void quitDuringBlockingCallLeavesNoHandlerBehind();
};

// Catches: the blocking call's handlers still connected after the
// application quit ended the wait; they would write into the outputs of a
// call that has returned.
void tst_HttpSyncQuit::quitDuringBlockingCallLeavesNoHandlerBehind()
{
    NetTestServer server;
    QVERIFY(server.start());
    // The server holds its answer until the call has returned, so only the quit
    // or the time-out can end the wait.
    NetTestResponse late;
    late.held = true;
    late.body = "after quit";
    server.route("/v1/driver/config3/get", late);
    NetTestResponse next;
    next.body = "next";
    server.route("/next", next);

    // The quit comes once the request has reached the server: the call's own
    // wait is running then. A timer of a fixed length could fire before the
    // call has started to wait on a loaded machine, and its quit would be lost.
    QTimer quitter;
    QObject::connect(&quitter, &QTimer::timeout, &server, [&] {
        if (!server.requests.isEmpty()) {
            quitter.stop();
            QCoreApplication::quit();
        }
    });
    quitter.start(5);
    HttpServerSyncHandler handler;
    HttpHeaderList headers;
    QByteArray body;
    QElapsedTimer clock;
    clock.start();
    const bool ok = handler.post(QNetworkRequest(QUrl(server.baseUrl() + "/v1/driver/config3/get")), "{}", headers,
                                 body, TestWait::Ms);
    QVERIFY(!ok);
    QVERIFY(clock.elapsed() < TestWait::Ms / 2); // the quit ended it, not the time-out

    body = "untouched";
    headers = {{"X-Untouched", "1"}};
    // The late answer goes out now, unless its connection is gone already. The
    // event loops cannot run after the quit, but QTRY's waits process events
    // without one: a leftover handler would run there, ahead of the end of a
    // later request of the same handler.
    server.releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, TestWait::Ms);
    bool nextEnded = false;
    handler.get(
        QNetworkRequest(QUrl(server.baseUrl() + "/next")),
        [&](const HttpHeaderList&, const QByteArray&) { nextEnded = true; },
        [&](const HttpHeaderList&, const QNetworkReply::NetworkError&, const QByteArray&) { nextEnded = true; },
        TestWait::Ms);
    QTRY_VERIFY_WITH_TIMEOUT(nextEnded, TestWait::Ms);
    QCOMPARE(body, QByteArray("untouched"));
    QCOMPARE(headers.size(), 1);
}

KBAY_TEST_MAIN(tst_HttpSyncQuit)
#include "tst_HttpSyncQuit.moc"

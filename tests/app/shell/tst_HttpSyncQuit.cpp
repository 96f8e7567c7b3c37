#include "HttpServerSyncHandler.h"
#include "NetTestServer.h"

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
    NetTestResponse late;
    late.delayMs = 1000;
    late.body = "after quit";
    server.route("/v1/driver/config3/get", late);

    QTimer::singleShot(50, qApp, &QCoreApplication::quit);
    HttpServerSyncHandler handler;
    HttpHeaderList headers;
    QByteArray body;
    QElapsedTimer clock;
    clock.start();
    const bool ok = handler.post(QNetworkRequest(QUrl(server.baseUrl() + "/v1/driver/config3/get")), "{}", headers,
                                 body, 5000);
    QVERIFY(!ok);
    QVERIFY(clock.elapsed() < 900);

    body = "untouched";
    headers = {{"X-Untouched", "1"}};
    // qWait processes events without an event loop, so the server can still
    // answer and a leftover handler would run now.
    QTest::qWait(1300);
    QCOMPARE(body, QByteArray("untouched"));
    QCOMPARE(headers.size(), 1);
}

QTEST_MAIN(tst_HttpSyncQuit)
#include "tst_HttpSyncQuit.moc"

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
    void quitDuringRequestLeavesNoHandlerBehind();
};

// Catches: a request's handler still connected after the application quit and
// the program's objects went; it would run on a destroyed manager.
void tst_HttpSyncQuit::quitDuringRequestLeavesNoHandlerBehind()
{
    NetTestServer server;
    QVERIFY(server.start());
    // The server holds its answer until the program's objects are gone.
    NetTestResponse late;
    late.held = true;
    late.body = "after quit";
    server.route("/v1/driver/config3/get", late);
    NetTestResponse next;
    next.body = "next";
    server.route("/next", next);

    auto* owner = new QObject;
    int calls = 0;
    HttpServerSyncHandler::asyncPost(QNetworkRequest(QUrl(server.baseUrl() + "/v1/driver/config3/get")), "{}",
                                     TestWait::Ms, owner, [&calls](const HttpSyncResult&) { ++calls; });
    QTRY_VERIFY_WITH_TIMEOUT(!server.requests.isEmpty(), TestWait::Ms);
    QCoreApplication::quit();
    delete owner;

    // The late answer goes out now, unless its connection is gone already. The
    // event loops cannot run after the quit, but QTRY's waits process events
    // without one: a leftover handler would run there, ahead of the end of a
    // later request.
    server.releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, TestWait::Ms);
    bool nextEnded = false;
    HttpServerSyncHandler::asyncGet(QNetworkRequest(QUrl(server.baseUrl() + "/next")), TestWait::Ms, nullptr,
                                    [&nextEnded](const HttpSyncResult&) { nextEnded = true; });
    QTRY_VERIFY_WITH_TIMEOUT(nextEnded, TestWait::Ms);
    QCOMPARE(calls, 0);
}

KBAY_TEST_MAIN(tst_HttpSyncQuit)
#include "tst_HttpSyncQuit.moc"

#include "LanTestFullBacklog.h"
#include "LanTestPoolSide.h"
#include "LanTestTls.h"
#include "PeerNetConnectPool.h"
#include "PeerNetThreadPool.h"
#include "TestMain.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>

namespace {

constexpr int poolWaitMs = 60000;

} // namespace

// The registry of one thread's connections: one connection per key or
// descriptor, the lookups, release on the next pass of the loop, and closing
// everything when the pool goes.
class tst_PeerNetConnectPool : public QObject
{
    Q_OBJECT

private slots:
    // Two requests for one host and port leave one connection; once it is
    // gone the key is free for a new one. The same host written differently is
    // another key. A second connection per key would double every message.
    void oneConnectionPerKey()
    {
        PoolSide server(1000000000, 1999999999);
        PoolSide client(1, 999999999);
        const quint16 port = server.listen();
        client.onThread([&] {
            client.pool->createConnect(client.runHere(), "127.0.0.1", port);
            client.pool->createConnect(client.runHere(), "127.0.0.1", port);
        });
        QCOMPARE(client.connectCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(client.connected.load(), 1, poolWaitMs);
        const QPointer<PeerNetConnect> first = client.pool->connectForHostAndPort("127.0.0.1", port);
        QVERIFY(first);
        QCOMPARE(client.pool->hostAndPortForConnect(first), qMakePair(QStringLiteral("127.0.0.1"), port));
        QCOMPARE(client.pool->socketDescriptorForConnect(first), qintptr(0));

        client.onThread([&] { client.pool->createConnect(client.runHere(), "localhost", port); });
        QCOMPARE(client.connectCount(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(client.connected.load(), 2, poolWaitMs);

        first->close();
        QTRY_COMPARE_WITH_TIMEOUT(client.readyToDelete.load(), 1, poolWaitMs);
        QVERIFY(!client.pool->connectForHostAndPort("127.0.0.1", port));
        client.onThread([&] { client.pool->createConnect(client.runHere(), "127.0.0.1", port); });
        QTRY_COMPARE_WITH_TIMEOUT(client.connected.load(), 3, poolWaitMs);
        QCOMPARE(client.connectCount(), 2);
    }

    // A connection held for a send from another thread stays whole after its
    // pool let it go, and goes on its own thread once the holder drops it. A
    // guard alone would let its thread delete it under the sender.
    void heldConnectionOutlivesItsRelease()
    {
        PoolSide server(1000000000, 1999999999);
        PoolSide client(1, 999999999);
        const quint16 port = server.listen();
        client.connectTo(port);
        QTRY_COMPARE_WITH_TIMEOUT(client.connected.load(), 1, poolWaitMs);
        QVERIFY(!client.pool->heldConnectForHostAndPort("127.0.0.1", quint16(port + 1)));
        QSharedPointer<PeerNetConnect> held = client.pool->heldConnectForHostAndPort("127.0.0.1", port);
        QVERIFY(held);
        const QPointer<PeerNetConnect> guard = held.data();
        QCOMPARE(client.pool->connectForHostAndPort("127.0.0.1", port), guard);

        held->close();
        QTRY_COMPARE_WITH_TIMEOUT(client.readyToDelete.load(), 1, poolWaitMs);
        QVERIFY(!client.pool->heldConnectForHostAndPort("127.0.0.1", port));
        // The pool's own reference goes on the next pass of its thread's loop.
        client.onThread([] {});
        QVERIFY(guard);
        QCOMPARE(held->peerAddress(), guard->peerAddress());
        held.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!guard, poolWaitMs);
    }

    // Two pools over TLS, each side with its own certificate and the other's
    // approved: a request reaches the server's pool whole and its reply comes
    // back to the request's callback, and each connection names the peer it
    // proved. A handshake that never completes, a certificate refused between
    // approved peers or a package held back by the peer rule would leave the
    // request unanswered.
    void requestAndReplyOverTls()
    {
        PoolSide server(1000000000, 1999999999);
        PoolSide client(1, 999999999);
        server.poolSettings->packageReceivedCallback = [](const QPointer<PeerNetConnect>& connect,
                                                          const QPointer<PeerNetConnectPool>&,
                                                          const QSharedPointer<PeerNetPackage>& package) {
            connect->replyPayloadData(package->randomFlag, package->payloadData + " back");
        };
        client.handRepliesToRequests();
        const quint16 port = server.listen();
        client.connectTo(port);
        QTRY_COMPARE_WITH_TIMEOUT(client.connected.load(), 1, poolWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.connected.load(), 1, poolWaitMs);

        std::atomic<int> replies{0};
        QByteArray reply;
        QString clientSees;
        QString serverSees;
        const QByteArray payload(3 * 1048576 + 5, 'r');
        client.onThread([&] {
            const QPointer<PeerNetConnect> connect = client.pool->connectForHostAndPort("127.0.0.1", port);
            clientSees = connect->peerFingerprint();
            connect->sendPayloadData("ask", payload, {},
                [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) {
                    reply = package->payloadData;
                    ++replies;
                });
        });
        QTRY_COMPARE_WITH_TIMEOUT(replies.load(), 1, poolWaitMs);
        QCOMPARE(reply, payload + " back");
        server.onThread([&] { serverSees = server.pool->connectForSocketDescriptor(server.lastDescriptor)->peerFingerprint(); });
        QCOMPARE(clientSees, LanTestTls::server()->identity().fingerprint());
        QCOMPARE(serverSees, LanTestTls::client()->identity().fingerprint());
    }

    // The key of an IPv6 host splits at its last colon; an accepted
    // connection has a descriptor and no key.
    void lookups()
    {
        PoolSide server(1000000000, 1999999999);
        PoolSide client(1, 999999999);
        QPair<QString, quint16> hostAndPort;
        client.onFailed = [&](const QPointer<PeerNetConnect>& connect) {
            hostAndPort = client.pool->hostAndPortForConnect(connect);
        };
        // The address has no scope: the attempt fails, soon or after its wait.
        client.onThread([&] { client.pool->createConnect(client.runHere(), "fe80::1", 33333); });
        QTRY_COMPARE_WITH_TIMEOUT(client.readyToDelete.load(), 1, poolWaitMs);
        QCOMPARE(hostAndPort, qMakePair(QStringLiteral("fe80::1"), quint16(33333)));
        client.onFailed = nullptr;

        const quint16 port = server.listen();
        client.onThread([&] { client.pool->createConnect(client.runHere(), "127.0.0.1", port); });
        QTRY_COMPARE_WITH_TIMEOUT(server.connected.load(), 1, poolWaitMs);
        const QPointer<PeerNetConnect> accepted = server.pool->connectForSocketDescriptor(server.lastDescriptor);
        QVERIFY(accepted);
        QCOMPARE(server.pool->socketDescriptorForConnect(accepted), server.lastDescriptor.load());
        QCOMPARE(server.pool->hostAndPortForConnect(accepted), qMakePair(QString(), quint16(0)));
    }

    // A ready-to-delete report for a connection the pool does not hold is
    // logged and changes nothing.
    void foreignConnectionChangesNothing()
    {
        PoolSide first(1, 999999999);
        PoolSide second(1, 999999999);
        const quint16 port = first.listen();
        second.onThread([&] { second.pool->createConnect(second.runHere(), "127.0.0.1", port); });
        QTRY_COMPARE_WITH_TIMEOUT(first.connected.load(), 1, poolWaitMs);
        const QPointer<PeerNetConnect> foreign = second.pool->connectForHostAndPort("127.0.0.1", port);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("PeerNetConnectPool::onReadyToDelete: error: connect not contains"));
        first.onThread([&] { first.pool->onReadyToDelete(foreign); });
        QCOMPARE(first.connectCount(), 1);
        QCOMPARE(second.connectCount(), 1);
    }

    // A connection that reported ready to delete is unregistered at once but
    // still exists until the thread's loop runs again: its own close handling
    // is still on the stack.
    void releasedOnTheNextPass()
    {
        PoolSide server(1000000000, 1999999999);
        PoolSide client(1, 999999999);
        const quint16 port = server.listen();
        client.onThread([&] { client.pool->createConnect(client.runHere(), "127.0.0.1", port); });
        QTRY_COMPARE_WITH_TIMEOUT(client.connected.load(), 1, poolWaitMs);
        QPointer<PeerNetConnect> connect = client.pool->connectForHostAndPort("127.0.0.1", port);
        bool aliveAfterClose = false;
        client.onThread([&] {
            connect->close();
            aliveAfterClose = !connect.isNull();
        });
        QVERIFY(aliveAfterClose);
        QCOMPARE(client.connectCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(connect.isNull(), poolWaitMs);
    }

    // Destroying a pool closes its connecting and its connected connections.
    void destroyingClosesAll()
    {
        LanTestFullBacklog silent;
        QVERIFY(silent.isReady());
        PoolSide server(1000000000, 1999999999);
        auto client = std::make_unique<PoolSide>(1, 999999999);
        const quint16 port = server.listen();
        client->onThread([&] { client->pool->createConnect(client->runHere(), "127.0.0.1", port); });
        QTRY_COMPARE_WITH_TIMEOUT(client->connected.load(), 1, poolWaitMs);
        client->onThread([&] { client->pool->createConnect(client->runHere(), "127.0.0.1", silent.port()); });
        QCOMPARE(client->connectCount(), 2);
        int released = 0;
        client->onThread([&] {
            client->pool.reset();
            released = client->readyToDelete.load();
        });
        QCOMPARE(released, 2);
        QTRY_COMPARE_WITH_TIMEOUT(server.readyToDelete.load(), 1, poolWaitMs);
        QCOMPARE(client->timeouts.load(), 0);
        client.reset();
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetConnectPool)
#include "tst_PeerNetConnectPool.moc"

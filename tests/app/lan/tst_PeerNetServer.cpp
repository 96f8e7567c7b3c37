#include "LanTestLog.h"
#include "LanTestServices.h"
#include "LanTestTls.h"
#include "PeerNetPackage.h"
#include "PeerNetServer.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

constexpr int serverWaitMs = 60000;

// The reply of a request to the server, or null when it failed.
QSharedPointer<PeerNetPackage> askServer(const QSharedPointer<PeerNetClient>& client, quint16 port,
    const QString& action, const QVariantMap& map)
{
    QSharedPointer<PeerNetPackage> reply;
    client->waitForSendVariantMapData(LanTestServices::host(), port, action, map, {},
        [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) { reply = package; }, {});
    return reply;
}

QVariantMap replyMap(const QSharedPointer<PeerNetPackage>& reply)
{
    return reply ? QJsonDocument::fromJson(reply->payloadData).object().toVariantMap() : QVariantMap();
}

} // namespace

class tst_PeerNetServer : public QObject
{
    Q_OBJECT

private slots:
    // Servers of one process share their threads, and a fresh socket pool
    // takes connections in turn from its first thread; a server making pools
    // of its own, or a rotation that skips the first thread, would show here.
    void serversShareThreadsAndTakeConnectionsInTurn()
    {
        // The threads that the connections were accepted on, in order.
        QMutex mutex;
        QList<QThread*> accepted;
        const auto acceptedCount = [&] {
            QMutexLocker locker(&mutex);
            return accepted.size();
        };
        const auto first = LanTestServices::server();
        first->serverSettings()->connectToHostSucceedCallback = [&](const QPointer<PeerNetConnect>& connect) {
            QMutexLocker locker(&mutex);
            accepted.append(connect->thread());
        };
        const auto second = LanTestServices::server();
        second->serverSettings()->socketThreadCount = 2;
        QVERIFY(first->begin());
        QVERIFY(second->begin());
        QCOMPARE(first->socketThreads().size(), 4);
        QCOMPARE(second->socketThreads(), first->socketThreads());

        QList<QSharedPointer<LanTestTls::RawLink>> sockets;
        for (int index = 0; index < 5; ++index) {
            sockets.append(LanTestTls::connectRaw(LanTestTls::client(), first->listeningPort()));
            QVERIFY(sockets.last());
            QTRY_COMPARE_WITH_TIMEOUT(acceptedCount(), index + 1, serverWaitMs);
        }
        const QList<QThread*> threads = first->socketThreads();
        QCOMPARE(accepted, (QList<QThread*>{threads[0], threads[1], threads[2], threads[3], threads[0]}));
    }

    // What reaches the owner: a package for no registered action is dropped
    // with its log line and never answered; without a processor every package
    // goes to packageReceivedCallback, or is logged when that is empty; the
    // synchronous progress callback runs on the connection's own thread with
    // the package. Packages reaching the wrong place or thread would show.
    void routing()
    {
        LanTestLog log;
        LanTestEchoProcessor processor;
        const auto server = LanTestServices::server();
        server->registerProcessor(&processor);
        QMutex mutex;
        QThread* progressThread = nullptr;
        QByteArray progressPayload;
        server->serverSettings()->packageReceivingCallback2 = [&](const QPointer<PeerNetConnect>&,
                                                                  const QSharedPointer<PeerNetPackage>& package,
                                                                  qint32, qint64, qint64, qint64) {
            QMutexLocker locker(&mutex);
            progressThread = QThread::currentThread();
            progressPayload = package->payloadData;
        };
        QVERIFY(server->begin());
        const auto client = LanTestServices::client();
        client->connectSettings()->waitReplyTimeoutMs = 1000;
        QVERIFY(client->begin());
        const quint16 port = server->listeningPort();

        const QVariantMap echoed = replyMap(askServer(client, port, "echo", {{"n", 3}}));
        QCOMPARE(echoed.value("n").toInt(), 3);
        {
            QMutexLocker locker(&mutex);
            QVERIFY(server->socketThreads().contains(progressThread));
            QCOMPARE(progressPayload, QByteArray("{\"n\":3}"));
        }
        // The slot learns who asks: the connection's address and proven id.
        QCOMPARE(processor.lastPeerAddress(), LanTestServices::host());
        QCOMPARE(processor.lastPeerId(), LanTestTls::client()->identity().fingerprint());

        QVERIFY(!askServer(client, port, "nope", {}));
        QVERIFY(log.contains("PeerNetServer::onPackageReceived: processor is enable, but package targetActionFlag not match: nope"));
        QVERIFY(!askServer(client, port, "", {}));
        QVERIFY(log.contains("PeerNetServer::onPackageReceived: processor is enable, but package targetActionFlag is empty"));
        QCOMPARE(processor.echoes.load(), 1);

        const auto bare = LanTestServices::server();
        QVERIFY(bare->begin());
        client->sendVariantMapData(LanTestServices::host(), bare->listeningPort(), "echo", {}, {}, {}, {});
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("onPackageReceived: serverSettings_->packageReceivedCallback is null"),
            serverWaitMs);

        const auto withCallback = LanTestServices::server();
        std::atomic<int> received{0};
        withCallback->serverSettings()->packageReceivedCallback = [&](const QPointer<PeerNetConnect>& connect,
                                                                      const QSharedPointer<PeerNetPackage>& package) {
            if (package->targetActionFlag() == "echo" && connect)
                ++received;
        };
        QVERIFY(withCallback->begin());
        client->sendVariantMapData(LanTestServices::host(), withCallback->listeningPort(), "echo", {}, {}, {}, {});
        QTRY_COMPARE_WITH_TIMEOUT(received.load(), 1, serverWaitMs);
    }

    // Registration: after begin (also a failed one) nothing changes; of two
    // processors with one action the first keeps it; a processor without
    // actions is named. A failed listen keeps no pools.
    void registration()
    {
        LanTestLog log;
        LanTestEchoProcessor first(QStringLiteral("first"));
        LanTestEchoProcessor second(QStringLiteral("second"));
        PeerNetProcessor empty(false);
        const auto server = LanTestServices::server();
        server->registerProcessor(&first);
        server->registerProcessor(&second);
        QVERIFY(log.contains("PeerNetServer::registerProcessor: double register: echo"));
        server->registerProcessor(&empty);
        QVERIFY(log.contains("PeerNetServer::registerProcessor: no available slots in processor: PeerNetProcessor"));
        QVERIFY(server->begin());
        const auto client = LanTestServices::client();
        QVERIFY(client->begin());
        QCOMPARE(replyMap(askServer(client, server->listeningPort(), "echo", {})).value("by").toString(),
            QStringLiteral("first"));
        QCOMPARE(second.echoes.load(), 0);

        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost));
        const auto refused = PeerNetServer::createServer(taken.serverPort(), QHostAddress::LocalHost, false,
            LanTestTls::server());
        QVERIFY(!refused->begin());
        QCOMPARE(refused->connectPoolCount(), 0);
        LanTestEchoProcessor late;
        refused->registerProcessor(&late);
        server->registerProcessor(&late);
        QCOMPARE(log.count("PeerNetServer::registerProcessor: please use registerProcessor befor begin()"), 2);
        QCOMPARE(server->connectPoolCount(), 4);
    }

    // A server holds at most its maximum of connections: one more is closed
    // at once, and a place that frees up takes a new one again. A server that
    // keeps accepting would let a flood of connections hold its memory.
    void connectionCap()
    {
        LanTestLog log;
        const auto server = LanTestServices::server();
        server->serverSettings()->maximumConnectionCount = 2;
        QVERIFY(server->begin());
        const quint16 port = server->listeningPort();
        auto first = LanTestTls::connectRaw(LanTestTls::client(), port);
        const auto second = LanTestTls::connectRaw(LanTestTls::client(), port);
        QVERIFY(first && second);
        QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 2, serverWaitMs);
        QVERIFY(!LanTestTls::connectRaw(LanTestTls::client(), port));
        QVERIFY(log.contains("PeerNetServer::incomingConnection: already 2 connections"));
        QCOMPARE(server->connectionCount(), 2);
        first->disconnectFromHost();
        first.reset();
        QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 1, serverWaitMs);
        QVERIFY(LanTestTls::connectRaw(LanTestTls::client(), port));
    }

    // A file lands in the folder the server chose, under its own name, and
    // the slot learns where.
    void fileIntoChosenFolder()
    {
        QTemporaryDir source;
        QTemporaryDir folder;
        QVERIFY(source.isValid() && folder.isValid());
        QByteArray content(300 * 1024, Qt::Uninitialized);
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i * 13);
        const QString path = source.filePath("report.bin");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }
        LanTestEchoProcessor processor;
        const auto server = LanTestServices::server(true);
        server->connectSettings()->setFilePathProviderToDir(folder.path());
        server->registerProcessor(&processor);
        QVERIFY(server->begin());
        const auto client = LanTestServices::client(true);
        QVERIFY(client->begin());
        QSharedPointer<PeerNetPackage> reply;
        QVERIFY(client->waitForSendFileData(LanTestServices::host(), server->listeningPort(), "store", QFileInfo(path),
            {}, [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) { reply = package; },
            {}));
        const QString landed = QDir(folder.path()).filePath("report.bin");
        QCOMPARE(replyMap(reply).value("path").toString(), landed);
        QFile file(landed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    // A peer whose certificate nobody approved: its request, its file and its
    // connection events reach nothing, and its connection is closed; only its
    // pairing request reaches the pairing slot, which learns its proven id.
    void unapprovedPeerReachesOnlyThePairingRequest()
    {
        QTemporaryDir source;
        QTemporaryDir folder;
        const QString path = source.filePath("secret.bin");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(5000, 's'));
        }
        LanTestEchoProcessor processor;
        const auto server = LanTestServices::server(true);
        server->connectSettings()->setFilePathProviderToDir(folder.path());
        server->registerProcessor(&processor);
        std::atomic<int> events{0};
        const auto countEvent = [&](const QPointer<PeerNetConnect>&) { ++events; };
        server->serverSettings()->connectToHostSucceedCallback = countEvent;
        server->serverSettings()->remoteHostClosedCallback = countEvent;
        server->serverSettings()->readyToDeleteCallback = countEvent;
        QVERIFY(server->begin());
        const quint16 port = server->listeningPort();

        const auto stranger = LanTestServices::client(true, LanTestTls::stranger());
        QVERIFY(stranger->begin());
        const QVariantMap pairing = replyMap(askServer(stranger, port, "peerNetPairingRequest", {{"name", "pc"}}));
        QCOMPARE(pairing.value("asked").toString(), QStringLiteral("pc"));
        QCOMPARE(processor.pairingRequests.load(), 1);
        QCOMPARE(processor.lastPeerId(), LanTestTls::stranger()->identity().fingerprint());

        QVERIFY(!askServer(stranger, port, "echo", {{"n", 1}}));
        QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, serverWaitMs);
        QCOMPARE(stranger->waitForSendFileData(LanTestServices::host(), port, "store", QFileInfo(path), {}, {}, {}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, serverWaitMs);
        QCOMPARE(processor.echoes.load(), 0);
        QCOMPARE(processor.stores.load(), 0);
        QVERIFY(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

        QCOMPARE(events.load(), 0);
        // The approved client's events do arrive: the counter counts.
        const auto client = LanTestServices::client();
        QVERIFY(client->begin());
        QVERIFY(askServer(client, port, "echo", {}));
        QTRY_COMPARE_WITH_TIMEOUT(events.load(), 1, serverWaitMs);
        QCOMPARE(processor.echoes.load(), 1);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetServer)
#include "tst_PeerNetServer.moc"

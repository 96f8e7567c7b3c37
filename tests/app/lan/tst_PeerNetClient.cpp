#include "LanTestFullBacklog.h"
#include "LanTestLog.h"
#include "LanTestServices.h"
#include "LanTestTls.h"
#include "PeerNetClient.h"
#include "PeerNetPackage.h"
#include "PeerNetTrustStore.h"
#include "TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int clientWaitMs = 60000;

// A server slot that sends requests back over the connection it serves.
class CallBackProcessor : public PeerNetProcessor
{
    Q_OBJECT

public:
    CallBackProcessor()
        : PeerNetProcessor(false)
    {
    }

public slots:
    void callBack(const QVariantMap& received, QVariantMap& send)
    {
        Q_UNUSED(received)
        const QPointer<PeerNetConnect> connect = currentThreadConnect();
        connect->putVariantMapData(QStringLiteral("nomatch"), {});
        connect->putVariantMapData(QStringLiteral("echo"), {{"back", 1}});
        send.insert(QStringLiteral("called"), true);
    }
};

// A server slot that answers the address the connection it serves came from.
class SenderAddressProcessor : public PeerNetProcessor
{
    Q_OBJECT

public:
    SenderAddressProcessor()
        : PeerNetProcessor(false)
    {
    }

public slots:
    void whoIsThere(const QVariantMap& received, QVariantMap& send)
    {
        Q_UNUSED(received)
        send.insert(QStringLiteral("from"), currentThreadConnect()->peerHostAddress().toString());
    }
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

bool writeFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i * 31 + 7);
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.constData(), qMin<qint64>(block.size(), size - written));
    return file.flush();
}

} // namespace

class tst_PeerNetClient : public QObject
{
    Q_OBJECT

private slots:
    // Before begin every operation logs and fails at once, the fail callback
    // once with no connection; a client that sent anyway or never answered
    // its caller would show here.
    void operationsBeforeBegin()
    {
        LanTestLog log;
        const auto client = LanTestServices::client();
        int failures = 0;
        bool nullConnection = false;
        const auto fail = [&](const QPointer<PeerNetConnect>& connect) {
            ++failures;
            nullConnection = connect.isNull();
        };
        QCOMPARE(client->sendPayloadData(LanTestServices::host(), 1, "echo", "x", {}, {}, fail), 0);
        QCOMPARE(failures, 1);
        QVERIFY(nullConnection);
        QVERIFY(log.contains("PeerNetClient::sendPayloadData: this client need to begin:"));
        QCOMPARE(client->sendPayloadData(LanTestServices::host(), 1, "echo", "x", {}, {}, {}), 0);
        QCOMPARE(log.count("PeerNetClient::sendPayloadData: this client need to begin:"), 2);
        QCOMPARE(client->waitForSendFileData(LanTestServices::host(), 1, "store", QFileInfo(), {}, {}, fail), 0);
        QCOMPARE(failures, 2);
        QVERIFY(log.contains("PeerNetClient::waitForSendFileData: this client need to begin:"));
        QVERIFY(!client->waitForCreateConnect(LanTestServices::host(), 1, 10));
        QVERIFY(log.contains("PeerNetClient::waitForCreateConnect: this client need to begin:"));
        QVERIFY(!client->getConnect(LanTestServices::host(), 1));
        QVERIFY(log.contains("PeerNetClient::getConnect: this client need to begin:"));
    }

    // How long a connection wait lasts: a refusal ends it as soon as the
    // connection reports it, a host that never answers (a listener with a full
    // backlog) after the wait time, -1 after the settings' connect time-out.
    void connectWaits_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("waitTime");
        QTest::addColumn<int>("connectTimeout");
        QTest::addColumn<int>("atLeastMs");
        QTest::newRow("nothing listens") << "closed" << clientWaitMs << 15000 << 0;
        QTest::newRow("silent host, wait given") << "silent" << 1500 << 15000 << 1500;
        QTest::newRow("silent host, -1") << "silent" << -1 << 1500 << 1400;
    }
    void connectWaits()
    {
        QFETCH(QString, target);
        QFETCH(int, waitTime);
        QFETCH(int, connectTimeout);
        QFETCH(int, atLeastMs);
        LanTestFullBacklog silent;
        QVERIFY(silent.isReady());
        const quint16 port = target == "closed" ? closedPort() : silent.port();
        const auto client = LanTestServices::client();
        client->connectSettings()->connectToHostTimeoutMs = connectTimeout;
        QVERIFY(client->begin());
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!client->waitForCreateConnect(LanTestServices::host(), port, waitTime));
        QVERIFY2(elapsed.elapsed() >= atLeastMs, qPrintable(QString::number(elapsed.elapsed())));
        if (target == "closed")
            QVERIFY2(elapsed.elapsed() < clientWaitMs / 2, qPrintable(QString::number(elapsed.elapsed())));
    }

    // A client given a local address connects from it, so a server that checks
    // the sender against the address discovery announced (the clipboard's
    // message server) takes it; without one a connection on loopback comes
    // from 127.0.0.1 whatever the target. An address the machine lacks fails
    // the connection at once, reported, instead of connecting from another.
    // Over the plain scheme an accepted connection also knows the sender's
    // address by the time it serves a request (it was empty).
    void connectsFromTheLocalAddress_data()
    {
        QTest::addColumn<QString>("localAddress");
        QTest::addColumn<QString>("seenFrom");
        QTest::newRow("given") << "127.0.0.2" << "127.0.0.2";
        QTest::newRow("none") << "" << "127.0.0.1";
        QTest::newRow("not this machine's") << "192.0.2.1" << "";
    }
    void connectsFromTheLocalAddress()
    {
        QFETCH(QString, localAddress);
        QFETCH(QString, seenFrom);
        LanTestLog log;
        SenderAddressProcessor processor;
        const auto server = PeerNetServer::createServer(0, QHostAddress(QStringLiteral("127.0.0.3")), false,
            LanTestTls::plain());
        server->registerProcessor(&processor);
        QVERIFY(server->begin());
        const auto client = LanTestServices::client(false, LanTestTls::plain());
        client->connectSettings()->localAddress = QHostAddress(localAddress);
        QVERIFY(client->begin());
        QString answer;
        int failures = 0;
        client->waitForSendVariantMapData(QStringLiteral("127.0.0.3"), server->listeningPort(), "whoIsThere", {}, {},
            [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) {
                answer = QJsonDocument::fromJson(package->payloadData).object().value(QStringLiteral("from")).toString();
            },
            [&](const QPointer<PeerNetConnect>&) { ++failures; });
        QCOMPARE(answer, seenFrom);
        if (seenFrom.isEmpty()) {
            QCOMPARE(failures, 1);
            QVERIFY(log.contains("PeerNetConnect::startSocket: cannot connect from 192.0.2.1"));
        }
    }

    // Connections are reused: a second wait finds the first connection, and
    // without on-demand connecting getConnect makes none. Threads are shared:
    // the second client's counts change nothing while the first lives.
    void connectionsAndThreadsAreShared()
    {
        const auto server = LanTestServices::server();
        QVERIFY(server->begin());
        const quint16 port = server->listeningPort();
        const auto client = LanTestServices::client();
        client->clientSettings()->socketThreadCount = 2;
        QVERIFY(client->begin());
        QVERIFY(!client->containsConnect(LanTestServices::host(), port));
        QVERIFY(client->waitForCreateConnect(LanTestServices::host(), port, -1));
        QVERIFY(client->waitForCreateConnect(LanTestServices::host(), port, -1));
        QVERIFY(client->containsConnect(LanTestServices::host(), port));
        QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 1, clientWaitMs);
        QVERIFY(client->getConnect(LanTestServices::host(), port));

        // Two callers waiting for one new peer at once both learn that it is
        // connected; a waiter replacing the other's would leave one to fail.
        const auto other = LanTestServices::server();
        QVERIFY(other->begin());
        std::atomic<int> connected{0};
        std::vector<std::thread> waiting;
        for (int caller = 0; caller < 2; ++caller)
            waiting.emplace_back([&] {
                if (client->waitForCreateConnect(LanTestServices::host(), other->listeningPort(), clientWaitMs))
                    ++connected;
            });
        for (std::thread& thread : waiting)
            thread.join();
        QCOMPARE(connected.load(), 2);

        const auto second = LanTestServices::client();
        second->clientSettings()->socketThreadCount = 3;
        second->clientSettings()->createConnectOnDemand = false;
        QVERIFY(second->begin());
        QCOMPARE(second->socketThreads(), client->socketThreads());
        QCOMPARE(second->socketThreads().size(), 2);
        QVERIFY(!second->getConnect(LanTestServices::host(), port));
        QVERIFY(!second->containsConnect(LanTestServices::host(), port));
        QCOMPARE(server->connectionCount(), 1);
        QCOMPARE(other->connectionCount(), 1);
    }

    // The client's own processors: registered only before begin, the first of
    // two with one action keeps it, and a request the peer sends back for no
    // registered action is logged and never reaches packageReceivedCallback.
    void requestsFromThePeer()
    {
        LanTestLog log;
        CallBackProcessor callBack;
        const auto server = LanTestServices::server();
        server->registerProcessor(&callBack);
        QVERIFY(server->begin());

        LanTestEchoProcessor first(QStringLiteral("first"));
        LanTestEchoProcessor second(QStringLiteral("second"));
        const auto client = LanTestServices::client();
        client->registerProcessor(&first);
        client->registerProcessor(&second);
        QVERIFY(log.contains("PeerNetClient::registerProcessor: double register: echo"));
        std::atomic<int> received{0};
        client->clientSettings()->packageReceivedCallback = [&](const QPointer<PeerNetConnect>&, const QString&,
                                                                 const quint16&, const QSharedPointer<PeerNetPackage>&) {
            ++received;
        };
        QVERIFY(client->begin());
        LanTestEchoProcessor late;
        client->registerProcessor(&late);
        QVERIFY(log.contains("PeerNetClient::registerProcessor: please use registerProcessor befor begin()"));

        QVERIFY(client->waitForSendVariantMapData(LanTestServices::host(), server->listeningPort(), "callBack", {}, {},
            {}, {}));
        QTRY_COMPARE_WITH_TIMEOUT(first.echoes.load(), 1, clientWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            log.contains("PeerNetClient::onPackageReceived: processor is enable, but package targetActionFlag not match: nomatch"),
            clientWaitMs);
        QCOMPARE(second.echoes.load(), 0);
        QCOMPARE(late.echoes.load(), 0);
        QCOMPARE(received.load(), 0);
    }

    // Destroying the client or the server while a file is on its way: the
    // client's waiting request fails, the client's before its destructor
    // returns, and the server reports no file. A request left waiting, a
    // callback after the destructor or a crash in a late event would show.
    void destroyedMidTransfer_data()
    {
        QTest::addColumn<bool>("destroyClient");
        QTest::newRow("client destroyed") << true;
        QTest::newRow("server destroyed") << false;
    }
    void destroyedMidTransfer()
    {
        QFETCH(bool, destroyClient);
        QTemporaryDir source;
        QTemporaryDir folder;
        const QString path = source.filePath("big.bin");
        // With the server gone the rest is still far from sent when its
        // connections close.
        QVERIFY(writeFile(path, 128 * 1024 * 1024));
        LanTestEchoProcessor processor;
        auto server = LanTestServices::server(true);
        server->connectSettings()->setFilePathProviderToDir(folder.path());
        server->registerProcessor(&processor);
        // The server's connection thread holds at the file's third chunk until
        // the test lets it go, so the transfer is still on its way when one
        // side goes, however fast the connection is.
        std::mutex gateMutex;
        std::condition_variable gateChanged;
        bool gateOpen = false;
        std::atomic<int> chunksArrived{0};
        server->serverSettings()->packageReceivingCallback2 = [&](const QPointer<PeerNetConnect>&,
                                                                  const QSharedPointer<PeerNetPackage>& package,
                                                                  qint32, qint64, qint64, qint64) {
            if (package->packageFlag != PeerNetPackage::FileDataTransport || ++chunksArrived != 3)
                return;
            std::unique_lock<std::mutex> lock(gateMutex);
            gateChanged.wait(lock, [&] { return gateOpen; });
        };
        const auto openGate = [&] {
            std::lock_guard<std::mutex> lock(gateMutex);
            gateOpen = true;
            gateChanged.notify_all();
        };
        const auto gateOpener = qScopeGuard(openGate);
        QVERIFY(server->begin());
        auto client = LanTestServices::client(true);
        std::atomic<int> progress{0};
        client->clientSettings()->packageSendingCallback = [&](const QPointer<PeerNetConnect>&, const QString&,
                                                                const quint16&, const qint32&, const qint64&,
                                                                const qint64&, const qint64&) { ++progress; };
        QVERIFY(client->begin());
        std::atomic<int> failed{0};
        std::atomic<int> succeeded{0};
        QVERIFY(client->sendFileData(LanTestServices::host(), server->listeningPort(), "store", QFileInfo(path), {},
                    [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>&) { ++succeeded; },
                    [&](const QPointer<PeerNetConnect>&) { ++failed; })
            != 0);
        QVERIFY(QTest::qWaitFor([&] { return progress.load() >= 2 && chunksArrived.load() >= 3; }, clientWaitMs));
        if (destroyClient) {
            client.reset();
            QCOMPARE(failed.load(), 1);
            openGate();
        } else {
            openGate();
            server.reset();
            QTRY_COMPARE_WITH_TIMEOUT(failed.load(), 1, clientWaitMs);
        }
        QCOMPARE(succeeded.load(), 0);
        QCOMPARE(processor.stores.load(), 0);
    }

    // A file that does not open sends nothing and calls neither callback; the
    // waiting form must still return (0) instead of waiting for ever.
    void waitingSendOfAMissingFileReturns()
    {
        LanTestEchoProcessor processor;
        const auto server = LanTestServices::server(true);
        server->registerProcessor(&processor);
        QVERIFY(server->begin());
        const auto client = LanTestServices::client(true);
        QVERIFY(client->begin());
        QTemporaryDir folder;
        int calls = 0;
        QCOMPARE(client->waitForSendFileData(LanTestServices::host(), server->listeningPort(), "store",
                     QFileInfo(folder.filePath("missing.bin")), {},
                     [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>&) { ++calls; },
                     [&](const QPointer<PeerNetConnect>&) { ++calls; }),
            0);
        QCOMPARE(calls, 0);
        QCOMPARE(processor.stores.load(), 0);
    }

    // An approved peer's address answered by another certificate: the
    // connection is closed as a failed attempt, nothing is sent and no slot
    // runs there. The expectation comes from the settings or, by default,
    // from the trust store's host names.
    void anotherCertificateAtAnApprovedAddress_data()
    {
        QTest::addColumn<bool>("fromTrustStore");
        QTest::addColumn<bool>("refused");
        QTest::newRow("expected by the settings") << false << true;
        QTest::newRow("expected by the trust store") << true << true;
        QTest::newRow("the expected certificate") << false << false;
    }
    void anotherCertificateAtAnApprovedAddress()
    {
        QFETCH(bool, fromTrustStore);
        QFETCH(bool, refused);
        LanTestLog log;
        LanTestEchoProcessor processor;
        const auto server = LanTestServices::server();
        server->registerProcessor(&processor);
        QVERIFY(server->begin());
        const quint16 port = server->listeningPort();

        QTemporaryDir folder;
        QSharedPointer<PeerNetTls> scheme = LanTestTls::client();
        if (fromTrustStore) {
            // An installation that approved the stranger under this address.
            scheme = PeerNetTls::fromFolder(folder.path());
            scheme->trustStore()->add(LanTestTls::server()->identity().fingerprint(), "server",
                QDateTime::currentDateTimeUtc());
            scheme->trustStore()->add(LanTestTls::stranger()->identity().fingerprint(), LanTestServices::host(),
                QDateTime::currentDateTimeUtc());
        }
        const auto client = LanTestServices::client(false, scheme);
        const QString expected = (refused ? LanTestTls::stranger() : LanTestTls::server())->identity().fingerprint();
        if (!fromTrustStore)
            client->clientSettings()->expectedPeerIds = [expected](const QString&, quint16) {
                return QStringList{expected.toUpper()};
            };
        std::atomic<int> errors{0};
        client->clientSettings()->connectToHostErrorCallback = [&](const QPointer<PeerNetConnect>&, const QString&,
                                                                    const quint16&) { ++errors; };
        QVERIFY(client->begin());
        int failures = 0;
        const qint32 flag = client->waitForSendVariantMapData(LanTestServices::host(), port, "echo", {{"n", 1}}, {},
            {}, [&](const QPointer<PeerNetConnect>&) { ++failures; });
        if (!refused) {
            QVERIFY(flag > 0);
            QCOMPARE(processor.echoes.load(), 1);
            return;
        }
        QCOMPARE(flag, 0);
        QCOMPARE(failures, 1);
        QVERIFY(log.contains("instead of the approved peer of that address"));
        QTRY_VERIFY_WITH_TIMEOUT(errors.load() >= 1, clientWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, clientWaitMs);
        QCOMPARE(processor.echoes.load(), 0);
    }

    // A server whose certificate this side never approved gets only the
    // pairing request: anything else fails here before it is sent, and its
    // connection causes no callback.
    void unapprovedServerGetsNothing()
    {
        LanTestLog log;
        LanTestEchoProcessor processor;
        const auto server = LanTestServices::server();
        server->registerProcessor(&processor);
        QVERIFY(server->begin());
        QTemporaryDir folder;
        const auto client = LanTestServices::client(false, PeerNetTls::fromFolder(folder.path()));
        std::atomic<int> succeeded{0};
        client->clientSettings()->connectToHostSucceedCallback = [&](const QPointer<PeerNetConnect>&, const QString&,
                                                                      const quint16&) { ++succeeded; };
        QVERIFY(client->begin());
        QVERIFY(client->waitForCreateConnect(LanTestServices::host(), server->listeningPort(), -1));
        int failures = 0;
        QCOMPARE(client->sendVariantMapData(LanTestServices::host(), server->listeningPort(), "echo", {}, {}, {},
                     [&](const QPointer<PeerNetConnect>& connect) { failures += connect ? 1 : 100; }),
            0);
        QCOMPARE(failures, 1);
        QVERIFY(log.contains("is not approved; only the pairing request goes to it"));
        QVERIFY(!log.contains("PeerNetServer::onPackageReceived"));
        QCOMPARE(succeeded.load(), 0);
        QCOMPARE(processor.echoes.load(), 0);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetClient)
#include "tst_PeerNetClient.moc"

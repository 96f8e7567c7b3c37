#include "LanTestEndpoint.h"
#include "LanTestFullBacklog.h"
#include "LanTestTls.h"
#include "LanTestPackages.h"
#include "PeerNetFakeClock.h"
#include "PeerNetPackage.h"
#include "TestMain.h"

#include <QHostAddress>
#include <QMutex>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <thread>
#include <vector>

namespace {

constexpr int waitMs = 60000;
constexpr qint32 serverFirst = 1000000000;
constexpr qint32 serverLast = 1999999999;
constexpr qint32 clientFirst = 1;
constexpr qint32 clientLast = 999999999;

// A raw socket on the test's thread, for streams no connection would send:
// over TLS with the approved client's certificate, so what is under test is
// the stream and not the peer; null when it did not get through.
QSharedPointer<LanTestTls::RawLink> sendRaw(quint16 port, const QByteArray& bytes)
{
    const QSharedPointer<LanTestTls::RawLink> socket = LanTestTls::connectRaw(LanTestTls::client(), port, waitMs);
    if (!socket)
        return {};
    socket->write(bytes);
    return socket->waitForBytesWritten(waitMs) ? socket : QSharedPointer<LanTestTls::RawLink>();
}

// A server that answers every request with its payload and "!".
void answerEveryRequest(LanTestEndpoint& server)
{
    server.onReceived = [](const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>& package) {
        connect->replyPayloadData(package->randomFlag, package->payloadData + "!");
    };
}

} // namespace

// What a request's callbacks saw, written on the connection's thread.
struct RequestOutcome
{
    std::atomic<int> succeeded{0};
    std::atomic<int> failed{0};
    QMutex mutex;
    QByteArray reply;

    PeerNetConnect::ReplySucceedCallback onSucceed()
    {
        return [this](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) {
            {
                QMutexLocker locker(&mutex);
                reply = package->payloadData;
            }
            ++succeeded;
        };
    }
    PeerNetConnect::ReplyFailCallback onFail()
    {
        return [this](const QPointer<PeerNetConnect>&) { ++failed; };
    }
    QByteArray replyPayload()
    {
        QMutexLocker locker(&mutex);
        return reply;
    }
};

// Connections on 127.0.0.1: messages small and chunked, requests with their
// replies and time-outs, release, and streams that break only their own
// connection.
class tst_PeerNetConnect : public QObject
{
    Q_OBJECT

private slots:
    // A small payload travels as one package, a 3 MiB payload as three that the
    // receiver pulls one at a time; the reply comes back to the request's own
    // callback. A fault in the pulling would stall the message or deliver it
    // cut; a wrong flag would hand the reply to the wrong request.
    void requestAndReply_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<LanTestEndpoint::Progress>>("progress");
        const qint64 mib = 1048576;
        QTest::newRow("small") << 10 << QList<LanTestEndpoint::Progress>{{1, 0, 10, 10}};
        QTest::newRow("3 MiB") << int(3 * mib)
                               << QList<LanTestEndpoint::Progress>{
                                      {1, 0, mib, 3 * mib}, {1, mib, mib, 3 * mib}, {1, 2 * mib, mib, 3 * mib}};
    }
    void requestAndReply()
    {
        QFETCH(int, size);
        QFETCH(QList<LanTestEndpoint::Progress>, progress);
        LanTestEndpoint server(serverFirst, serverLast);
        LanTestEndpoint client(clientFirst, clientLast);
        answerEveryRequest(server);
        client.connectTo(server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, waitMs);

        QByteArray payload(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            payload[i] = char(i % 251);
        RequestOutcome outcome;
        const qint32 flag =
            client.firstConnect()->sendPayloadData("echo", payload, {{"n", 1}}, outcome.onSucceed(), outcome.onFail());
        QCOMPARE(flag, 1);
        QTRY_COMPARE_WITH_TIMEOUT(outcome.succeeded.load(), 1, waitMs);
        QCOMPARE(outcome.replyPayload(), payload + "!");
        QCOMPARE(outcome.failed.load(), 0);

        const auto received = server.received();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first()->targetActionFlag(), QStringLiteral("echo"));
        QCOMPARE(received.first()->appendData().value("n").toInt(), 1);
        QCOMPARE(received.first()->payloadData.size(), size);
        QCOMPARE(client.sendingProgress(), progress);
        // Nothing is left to send or to wait for.
        int pending = -1;
        int waiting = -1;
        client.onThread([&] {
            pending = client.firstConnect()->pendingSendCount();
            waiting = client.firstConnect()->waitReplyCount();
        });
        QCOMPARE(pending, 0);
        QCOMPARE(waiting, 0);
    }

    // A request whose reply does not come fails once its wait has passed on
    // the clock (the settings may shorten it), and its entry goes: a late
    // reply is dropped and later requests are still answered. Without the
    // check a caller would wait forever.
    void replyTimeOut_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("default wait") << 30000;
        QTest::newRow("shortened wait") << 2000;
    }
    void replyTimeOut()
    {
        QFETCH(int, timeoutMs);
        PeerNetFakeClock clock;
        PeerNetClock::install(&clock);
        {
            LanTestEndpoint server(serverFirst, serverLast);
            LanTestEndpoint client(clientFirst, clientLast);
            client.settings->waitReplyTimeoutMs = timeoutMs;
            client.connectTo(server.listen());
            QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, waitMs);

            RequestOutcome late;
            client.firstConnect()->sendPayloadData("slow", "question", {}, late.onSucceed(), late.onFail());
            QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), 1, waitMs);
            clock.advanceMs(timeoutMs + 1);
            QTRY_COMPARE_WITH_TIMEOUT(late.failed.load(), 1, waitMs);
            int waiting = -1;
            client.onThread([&] { waiting = client.firstConnect()->waitReplyCount(); });
            QCOMPARE(waiting, 0);

            // The late reply, then an answered request behind it on the stream.
            const QSharedPointer<PeerNetConnect> serverSide = server.firstConnect();
            QVERIFY(serverSide->replyPayloadData(server.received().first()->randomFlag, "too late") != 0);
            answerEveryRequest(server);
            RequestOutcome next;
            client.firstConnect()->sendPayloadData("fast", "question", {}, next.onSucceed(), next.onFail());
            QTRY_COMPARE_WITH_TIMEOUT(next.succeeded.load(), 1, waitMs);
            QCOMPARE(late.succeeded.load(), 0);
            QCOMPARE(late.failed.load(), 1);
        }
        PeerNetClock::install(nullptr);
    }

    // A reply under the last flag of this side's range is still a reply.
    void replyUnderTheLastFlag()
    {
        LanTestEndpoint server(serverFirst, serverLast);
        LanTestEndpoint client(clientLast, clientLast);
        answerEveryRequest(server);
        client.connectTo(server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, waitMs);
        RequestOutcome outcome;
        QCOMPARE(client.firstConnect()->sendPayloadData("echo", "x", {}, outcome.onSucceed(), outcome.onFail()),
            clientLast);
        QTRY_COMPARE_WITH_TIMEOUT(outcome.succeeded.load(), 1, waitMs);
        QCOMPARE(server.received().size(), 1);
    }

    // Closing a connection fails each waiting request once and reports ready
    // to delete once; a second close does nothing.
    void closeFailsWaitingRequests()
    {
        LanTestEndpoint server(serverFirst, serverLast);
        LanTestEndpoint client(clientFirst, clientLast);
        client.connectTo(server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, waitMs);
        const QSharedPointer<PeerNetConnect> connect = client.firstConnect();
        RequestOutcome first;
        RequestOutcome second;
        connect->sendPayloadData("a", "1", {}, first.onSucceed(), first.onFail());
        connect->sendPayloadData("b", "2", {}, second.onSucceed(), second.onFail());
        QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), 2, waitMs);
        connect->close();
        QTRY_COMPARE_WITH_TIMEOUT(client.readyToDeleteCount.load(), 1, waitMs);
        connect->close();
        client.onThread([] {});
        QCOMPARE(first.failed.load(), 1);
        QCOMPARE(second.failed.load(), 1);
        QCOMPARE(client.readyToDeleteCount.load(), 1);
        QVERIFY(connect->isAbandoned());
        QCOMPARE(connect->sendPayloadData("c", "3", {}), 0);
        // The server sees the peer go.
        QTRY_COMPARE_WITH_TIMEOUT(server.remoteClosedCount.load(), 1, waitMs);
    }

    // A connection attempt to a port where nothing listens reports its error
    // and is released.
    void connectionRefused()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        LanTestEndpoint client(clientFirst, clientLast);
        client.connectTo(port);
        QTRY_COMPARE_WITH_TIMEOUT(client.readyToDeleteCount.load(), 1, waitMs);
        QCOMPARE(client.connectErrorCount.load(), 1);
        QCOMPARE(client.connectedCount.load(), 0);
    }

    // A listener whose backlog is full never answers a new connection: the
    // attempt times out after the settings' wait, reports it and is released,
    // instead of hanging on for the system's own minutes of retries.
    void connectTimeOutOnAFullBacklog()
    {
        LanTestFullBacklog listener;
        QVERIFY(listener.isReady());
        LanTestEndpoint client(clientFirst, clientLast);
        client.settings->connectToHostTimeoutMs = 1000;
        client.connectTo(listener.port());
        QTRY_COMPARE_WITH_TIMEOUT(client.readyToDeleteCount.load(), 1, waitMs);
        QCOMPARE(client.connectTimeoutCount.load(), 1);
        QCOMPARE(client.connectedCount.load(), 0);
        QCOMPARE(client.connectErrorCount.load(), 0);
    }

    // One stray byte before a valid package is skipped and the package is
    // delivered.
    void strayByteBeforeAPackage()
    {
        LanTestEndpoint server(serverFirst, serverLast);
        const quint16 port = server.listen();
        QSharedPointer<LanTestTls::RawLink> raw;
        QVERIFY(raw = sendRaw(port,
            "\x01" + LanTestPackages::wire(PeerNetPackage::createPackagesFromPayloadData("hello", "world", {}, 5, -1, false))));
        QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), 1, waitMs);
        QCOMPARE(server.received().first()->payloadData, QByteArray("world"));
        QCOMPARE(server.readyToDeleteCount.load(), 0);
    }

    // A data request for a message this side does not send is logged and
    // changes nothing: the connection goes on with the next package.
    void dataRequestForAnUnknownMessage()
    {
        static QMutex logMutex;
        static QStringList log;
        log.clear();
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            QMutexLocker locker(&logMutex);
            log << text;
        });
        LanTestEndpoint server(serverFirst, serverLast);
        QSharedPointer<LanTestTls::RawLink> raw;
        QVERIFY(raw = sendRaw(server.listen(),
            PeerNetPackage::createDataRequestPackage(77)->wireBytes()
                + LanTestPackages::wire(PeerNetPackage::createPackagesFromPayloadData("next", "after", {}, 78, -1, false))));
        QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), 1, waitMs);
        qInstallMessageHandler(previous);
        QMutexLocker locker(&logMutex);
        QVERIFY2(log.contains("PeerNetConnect::onTcpSocketReadyRead: no contains randonFlag: 77"), qPrintable(log.join('\n')));
        QCOMPARE(server.readyToDeleteCount.load(), 0);
    }

    // A malformed stream closes its own connection and no other: a connection
    // on the same thread goes on to complete a request. Going on reading (or
    // closing the whole server) would let one broken peer stall or cut off
    // everyone else.
    void malformedStreamClosesOnlyItsConnection_data()
    {
        QTest::addColumn<QByteArray>("stream");
        PeerNetPackage header;
        header.packageFlag = PeerNetPackage::DataTransport;
        header.randomFlag = 7;
        PeerNetPackage tooLarge = header;
        tooLarge.payloadDataTotalSize = 300 * 1024 * 1024;
        tooLarge.payloadDataCurrentSize = 10;
        PeerNetPackage lyingCount = header;
        const QByteArray block = qCompress(QByteArray(4000, 'z'), 4);
        lyingCount.payloadDataFormat = PeerNetPackage::Compressed;
        lyingCount.payloadDataTotalSize = 3000;
        lyingCount.payloadDataCurrentSize = block.size();
        PeerNetPackage firstChunk = header;
        firstChunk.payloadDataTotalSize = 100;
        firstChunk.payloadDataCurrentSize = 10;
        PeerNetPackage wrongChunk = firstChunk;
        wrongChunk.payloadDataTotalSize = 200;
        QTest::newRow("0x7D and garbage") << QByteArray("\x7d") + QByteArray(100, 'g');
        QTest::newRow("more than 64 KiB of stray bytes") << QByteArray(64 * 1024 + 10, 'g');
        QTest::newRow("payload above the limit") << tooLarge.headerBytes() + QByteArray(10, 'x');
        QTest::newRow("block larger than its count") << lyingCount.headerBytes() + block;
        QTest::newRow("chunk that does not join")
            << firstChunk.headerBytes() + QByteArray(10, 'a') + wrongChunk.headerBytes() + QByteArray(10, 'b');
    }
    void malformedStreamClosesOnlyItsConnection()
    {
        QFETCH(QByteArray, stream);
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        LanTestEndpoint server(serverFirst, serverLast);
        LanTestEndpoint client(clientFirst, clientLast);
        answerEveryRequest(server);
        const quint16 port = server.listen();
        client.connectTo(port);
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, waitMs);

        QSharedPointer<LanTestTls::RawLink> raw;
        QVERIFY(raw = sendRaw(port, stream));
        QTRY_COMPARE_WITH_TIMEOUT(server.readyToDeleteCount.load(), 1, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(raw->state(), QAbstractSocket::UnconnectedState, waitMs);

        RequestOutcome outcome;
        client.firstConnect()->sendPayloadData("echo", "still here", {}, outcome.onSucceed(), outcome.onFail());
        QTRY_COMPARE_WITH_TIMEOUT(outcome.succeeded.load(), 1, waitMs);
        QCOMPARE(outcome.replyPayload(), QByteArray("still here!"));
        QCOMPARE(server.readyToDeleteCount.load(), 1);
        qInstallMessageHandler(previous);
    }

    // A peer whose certificate is not approved may send the pairing request
    // (one whole message of at most 4 KiB to its slot) and nothing else: any
    // other package closes its connection before it is dispatched or a file is
    // written, and an approved connection on the same thread goes on. Serving a
    // stranger's requests or files would hand the LAN to any host that reaches
    // the port.
    void strangerMaySendOnlyThePairingRequest_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("delivered");
        const QString pairing = PeerNetPeerPolicy::pairingRequestAction();
        auto message = [](const QString& target, int size, qint64 split = -1) {
            return PeerNetPackage::createPackagesFromPayloadData(target, QByteArray(size, 'p'), {}, 5, split, false)
                .first()->wireBytes();
        };
        static QTemporaryFile file;
        file.open();
        file.write("abc");
        file.flush();
        QTest::newRow("pairing request") << message(pairing, 1000) << true;
        QTest::newRow("pairing request over 4 KiB") << message(pairing, 5000) << false;
        QTest::newRow("pairing request in parts") << message(pairing, 3000, 1000) << false;
        QTest::newRow("message to another slot") << message("echo", 10) << false;
        QTest::newRow("data request") << PeerNetPackage::createDataRequestPackage(5)->wireBytes() << false;
        QTest::newRow("file") << PeerNetPackage::createFileDataPackage(pairing, QFileInfo(file.fileName()), "abc", {}, 5,
                                     false)->wireBytes()
                              << false;
        QTest::newRow("file data request") << PeerNetPackage::createFileDataRequestPackage(5)->wireBytes() << false;
    }
    void strangerMaySendOnlyThePairingRequest()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, delivered);
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        QTemporaryDir folder;
        LanTestEndpoint server(serverFirst, serverLast);
        LanTestEndpoint client(clientFirst, clientLast);
        server.settings->fileTransferEnabled = true;
        server.settings->setFilePathProviderToDir(folder.path());
        answerEveryRequest(server);
        const quint16 port = server.listen();
        client.connectTo(port);
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, waitMs);

        const QSharedPointer<LanTestTls::RawLink> stranger = LanTestTls::connectRaw(LanTestTls::stranger(), port, waitMs);
        QVERIFY(stranger);
        stranger->write(stream);
        QVERIFY(stranger->waitForBytesWritten(waitMs));
        if (delivered) {
            QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), 1, waitMs);
            QCOMPARE(server.received().first()->targetActionFlag(), PeerNetPeerPolicy::pairingRequestAction());
            QCOMPARE(server.received().first()->payloadData.size(), 1000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(server.readyToDeleteCount.load(), 1, waitMs);
            QTRY_COMPARE_WITH_TIMEOUT(stranger->state(), QAbstractSocket::UnconnectedState, waitMs);
        }

        RequestOutcome outcome;
        client.firstConnect()->sendPayloadData("echo", "approved", {}, outcome.onSucceed(), outcome.onFail());
        QTRY_COMPARE_WITH_TIMEOUT(outcome.succeeded.load(), 1, waitMs);
        QCOMPARE(outcome.replyPayload(), QByteArray("approved!"));
        // Only the approved client's request was served, and no file landed.
        QCOMPARE(server.received().size(), delivered ? 2 : 1);
        QCOMPARE(server.readyToDeleteCount.load(), delivered ? 0 : 1);
        QVERIFY(QDir(folder.path()).isEmpty());
        qInstallMessageHandler(previous);
    }

    // A handshake that never starts, is cut off or is not TLS at all ends that
    // connection only (after the handshake wait, shortened here): nothing of it
    // is dispatched and an approved connection on the same thread goes on. A
    // stalled handshake kept forever would let idle sockets exhaust the server.
    void brokenHandshakeClosesOnlyItsConnection_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::newRow("never started") << QByteArray();
        // A TLS record announcing a client hello of 512 bytes, then 20 of them.
        QTest::newRow("cut off") << QByteArray::fromHex("160301020001000200fc0303") + QByteArray(20, '\x11');
        QTest::newRow("plain package") << LanTestPackages::wire(
            PeerNetPackage::createPackagesFromPayloadData("echo", "plain", {}, 5, -1, false));
    }
    void brokenHandshakeClosesOnlyItsConnection()
    {
        QFETCH(QByteArray, stream);
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        LanTestEndpoint server(serverFirst, serverLast);
        LanTestEndpoint client(clientFirst, clientLast);
        answerEveryRequest(server);
        const quint16 port = server.listen();
        client.connectTo(port);
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.connectedCount.load(), 1, waitMs);
        // Sockets accepted from now on wait this long for their handshake.
        const QSharedPointer<PeerNetTls> scheme = server.settings->tls;
        const int handshakeMs = scheme->handshakeTimeoutMs();
        scheme->setHandshakeTimeoutMs(300);

        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(raw.waitForConnected(waitMs));
        raw.write(stream);
        QVERIFY(stream.isEmpty() || raw.waitForBytesWritten(waitMs));
        QTRY_COMPARE_WITH_TIMEOUT(server.readyToDeleteCount.load(), 1, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(raw.state(), QAbstractSocket::UnconnectedState, waitMs);
        scheme->setHandshakeTimeoutMs(handshakeMs);

        RequestOutcome outcome;
        client.firstConnect()->sendPayloadData("echo", "approved", {}, outcome.onSucceed(), outcome.onFail());
        QTRY_COMPARE_WITH_TIMEOUT(outcome.succeeded.load(), 1, waitMs);
        QCOMPARE(server.received().size(), 1);
        QCOMPARE(server.readyToDeleteCount.load(), 1);
        qInstallMessageHandler(previous);
    }

    // Four threads send on one connection while the peer closes it: every send
    // that returned a flag gets its fail callback exactly once (also one that
    // was on its way to the connection's thread when it closed), nothing
    // crashes, and the connection is deleted on its own thread once the
    // senders let go.
    void sendersOnFourThreadsWhileThePeerCloses()
    {
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        LanTestEndpoint server(serverFirst, serverLast);
        LanTestEndpoint client(clientFirst, clientLast);
        std::atomic<int> seen{0};
        server.onReceived = [&seen](const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>&) {
            if (++seen == 50)
                connect->close();
        };
        client.connectTo(server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, waitMs);

        QSharedPointer<PeerNetConnect> connect = client.firstConnect();
        std::atomic<QThread*> deletedOn{nullptr};
        QObject::connect(connect.data(), &QObject::destroyed, connect.data(),
            [&deletedOn] { deletedOn = QThread::currentThread(); }, Qt::DirectConnection);
        QThread* connectThread = nullptr;
        client.onThread([&] { connectThread = QThread::currentThread(); });

        std::atomic<int> accepted{0};
        RequestOutcome outcome;
        std::vector<std::thread> senders;
        for (int sender = 0; sender < 4; ++sender) {
            senders.emplace_back([&, hold = connect] {
                for (int i = 0; i < 300; ++i) {
                    if (hold->sendPayloadData("x", QByteArray(1024, 'x'), {}, outcome.onSucceed(), outcome.onFail()))
                        ++accepted;
                }
            });
        }
        for (std::thread& sender : senders)
            sender.join();
        QTRY_COMPARE_WITH_TIMEOUT(client.readyToDeleteCount.load(), 1, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(outcome.failed.load(), accepted.load(), waitMs);
        QCOMPARE(outcome.succeeded.load(), 0);
        QVERIFY(seen.load() >= 50);

        connect.clear();
        QTRY_VERIFY_WITH_TIMEOUT(deletedOn.load() != nullptr, waitMs);
        QCOMPARE(deletedOn.load(), connectThread);
        qInstallMessageHandler(previous);
    }
};


KBAY_TEST_GUILESS_MAIN(tst_PeerNetConnect)
#include "tst_PeerNetConnect.moc"

#include "LanTestLog.h"
#include "LanTestServices.h"
#include "LanTestTls.h"
#include "PeerNetServer.h"
#include "PeerNetSocket.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int strangerWaitMs = 60000;

QHostAddress loopback(int host)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
}

// Connections that strangers hold open against a server, kept up for as long
// as the load lives, on a thread of their own: sockets with a certificate the
// server never approved that finish the handshake and stay silent, and plain
// TCP sockets that never start one. Each leaves from one of a few loopback
// addresses and comes back a second after the server closed it.
class StrangerLoad : public QObject
{
public:
    StrangerLoad(quint16 port, int idle, int handshakeless, int firstHost, int hosts)
        : port_(port)
        , idle_(idle)
        , handshakeless_(handshakeless)
        , firstHost_(firstHost)
        , hosts_(hosts)
    {
        moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(this, [this] {
            for (int index = 0; index < idle_; ++index)
                openIdle(index);
            for (int index = 0; index < handshakeless_; ++index)
                openHandshakeless(index);
        });
    }
    ~StrangerLoad() override
    {
        QMetaObject::invokeMethod(this, [this] {
            stopped_ = true;
            idleSockets_.clear();
            plainSockets_.clear();
        }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    std::atomic<int> handshakes{0};
    std::atomic<int> accepted{0};
    std::atomic<int> closedByServer{0};

private:
    void again(const std::function<void()>& open)
    {
        if (!stopped_)
            QTimer::singleShot(1000, this, open);
    }
    void openIdle(int index)
    {
        auto socket = std::make_shared<PeerNetSocket>(LanTestTls::stranger());
        if (idleSockets_.size() <= size_t(index))
            idleSockets_.resize(size_t(index) + 1);
        if (idleSockets_[size_t(index)])
            idleSockets_[size_t(index)]->disconnect(this);
        idleSockets_[size_t(index)] = socket;
        PeerNetSocket* raw = socket.get();
        connect(raw, &PeerNetSocket::ready, this, [this] { ++handshakes; });
        connect(raw, &QIODevice::readyRead, this, [raw] { raw->readAll(); });
        connect(raw, &PeerNetSocket::ended, this, [this, raw, index] {
            ++closedByServer;
            raw->disconnect(this);
            again([this, index] { openIdle(index); });
        });
        if (!raw->bindTo(loopback(firstHost_ + index % hosts_)) || !raw->connectToPeer(QStringLiteral("127.0.0.1"), port_))
            again([this, index] { openIdle(index); });
    }
    void openHandshakeless(int index)
    {
        auto socket = std::make_shared<QTcpSocket>();
        if (plainSockets_.size() <= size_t(index))
            plainSockets_.resize(size_t(index) + 1);
        if (plainSockets_[size_t(index)])
            plainSockets_[size_t(index)]->disconnect(this);
        plainSockets_[size_t(index)] = socket;
        QTcpSocket* raw = socket.get();
        connect(raw, &QTcpSocket::connected, this, [this] { ++accepted; });
        connect(raw, &QTcpSocket::disconnected, this, [this, raw, index] {
            ++closedByServer;
            raw->disconnect(this);
            again([this, index] { openHandshakeless(index); });
        });
        connect(raw, &QAbstractSocket::errorOccurred, this, [this, raw, index](QAbstractSocket::SocketError) {
            if (raw->state() != QAbstractSocket::UnconnectedState)
                return;
            raw->disconnect(this);
            again([this, index] { openHandshakeless(index); });
        });
        raw->bind(loopback(firstHost_ + hosts_ + index % hosts_), 0);
        raw->connectToHost(QHostAddress::LocalHost, port_);
    }

    QThread thread_;
    const quint16 port_;
    const int idle_;
    const int handshakeless_;
    const int firstHost_;
    const int hosts_;
    bool stopped_ = false;
    std::vector<std::shared_ptr<PeerNetSocket>> idleSockets_;
    std::vector<std::shared_ptr<QTcpSocket>> plainSockets_;
};

// The reply of an echo to the server, or null when it failed.
bool echoes(const QSharedPointer<PeerNetClient>& client, quint16 port, int round)
{
    bool answered = false;
    client->waitForSendVariantMapData(LanTestServices::host(), port, "echo", {{"round", round}}, {},
        [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) {
            answered = QJsonDocument::fromJson(package->payloadData).object().value("round").toInt() == round;
        },
        {});
    return answered;
}

// A stranger of the scheme, through its handshake from the address.
std::unique_ptr<LanTestTls::RawLink> strangerFrom(int host, quint16 port)
{
    auto link = std::make_unique<LanTestTls::RawLink>(LanTestTls::stranger());
    if (!link->socket.bindTo(loopback(host)) || !link->socket.connectToPeer(QStringLiteral("127.0.0.1"), port))
        return {};
    LanTestTls::runUntil([&link] { return link->ended || link->socket.isReady(); }, strangerWaitMs);
    return link;
}

} // namespace

// What strangers can do to a server: connections whose certificate nobody
// approved, or that never finish a handshake, hold a bounded share of its
// places and only for a while, so approved peers are served beside them.
class tst_PeerNetStrangers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LanTestTls::schemes(); }

    // 64 silent strangers and 64 sockets that never start a handshake, from
    // eight loopback addresses, coming back whenever they are closed: an
    // approved client, on its kept connection and on new ones, has every
    // request answered within 2 s, every second for 30 s. A server that let
    // them keep their places would refuse the new connections or leave them
    // unanswered (the time is the load's own duration).
    void strangersBlockNothing()
    {
        LanTestLog log(true);
        LanTestEchoProcessor processor;
        const auto server = LanTestServices::server();
        server->registerProcessor(&processor);
        QVERIFY(server->begin());
        const quint16 port = server->listeningPort();
        const auto kept = LanTestServices::client();
        QVERIFY(kept->begin());

        StrangerLoad load(port, 64, 64, 2, 4);
        QTRY_VERIFY_WITH_TIMEOUT(load.handshakes.load() >= 16 && load.accepted.load() >= 16, strangerWaitMs);
        int slowest = 0;
        for (int round = 0; round < 30; ++round) {
            QElapsedTimer taken;
            taken.start();
            // Every other request on a new connection, which must get a place.
            const auto fresh = round % 2 ? LanTestServices::client() : QSharedPointer<PeerNetClient>();
            if (fresh)
                QVERIFY(fresh->begin());
            const bool answered = echoes(fresh ? fresh : kept, port, round);
            const int elapsed = int(taken.elapsed());
            slowest = std::max(slowest, elapsed);
            QVERIFY2(answered && elapsed <= 2000,
                     qPrintable(QStringLiteral("request %1 took %2 ms, answered: %3").arg(round).arg(elapsed).arg(answered)));
            QVERIFY(server->connectionCount() <= 64);
            QTest::qWait(std::max(0, 1000 - elapsed));
        }
        // Past the quiet log: the figures of the run.
        std::fprintf(stderr, "slowest request %d ms; strangers' handshakes %d, handshake-less accepted %d, closed by the server %d\n",
                     slowest, load.handshakes.load(), load.accepted.load(), load.closedByServer.load());
        // The strangers were there and were closed again and again.
        QVERIFY(load.closedByServer.load() > 64);
        QCOMPARE(processor.echoes.load(), 30);
    }

    // Unapproved connections from one address stop at its cap, and all of
    // them at the unapproved share, while an approved peer still gets a place
    // beside them; a newcomer from a quieter address takes the place of the
    // oldest of the busiest one.
    void unapprovedShare_data()
    {
        QTest::addColumn<int>("perAddress");
        QTest::addColumn<int>("share");
        QTest::addColumn<QList<int>>("hosts");
        QTest::addColumn<QList<bool>>("ready");
        QTest::newRow("one address up to its cap") << 2 << 16 << QList<int>{2, 2, 2} << QList<bool>{true, true, false};
        QTest::newRow("the share in all") << 2 << 3 << QList<int>{2, 3, 4, 4} << QList<bool>{true, true, true, false};
        QTest::newRow("a quieter address takes the oldest place of the busiest")
            << 3 << 3 << QList<int>{2, 2, 3, 4} << QList<bool>{false, true, true, true};
    }
    void unapprovedShare()
    {
        QFETCH(int, perAddress);
        QFETCH(int, share);
        QFETCH(QList<int>, hosts);
        QFETCH(QList<bool>, ready);
        LanTestLog log(true);
        LanTestEchoProcessor processor;
        const auto server = LanTestServices::server();
        server->serverSettings()->maximumUnapprovedConnectionsPerAddress = perAddress;
        server->serverSettings()->maximumUnapprovedConnectionCount = share;
        server->registerProcessor(&processor);
        QVERIFY(server->begin());
        const quint16 port = server->listeningPort();
        std::vector<std::unique_ptr<LanTestTls::RawLink>> links;
        for (int host : hosts) {
            links.push_back(strangerFrom(host, port));
            QVERIFY(links.back());
            // Each place is taken before the next stranger comes.
            QTRY_VERIFY_WITH_TIMEOUT(links.back()->ended || server->connectionCount() >= int(links.size())
                                         || log.contains("unapproved connection"), strangerWaitMs);
        }
        for (size_t index = 0; index < links.size(); ++index) {
            if (ready.at(int(index)))
                QVERIFY2(links[index]->state() == QAbstractSocket::ConnectedState, qPrintable(QString::number(index)));
            else
                QTRY_VERIFY2_WITH_TIMEOUT(links[index]->ended, qPrintable(QString::number(index)), strangerWaitMs);
        }
        // The approved client is served beside them.
        const auto client = LanTestServices::client();
        QVERIFY(client->begin());
        QVERIFY(echoes(client, port, 1));
    }

    // A stranger must send its pairing request soon after its handshake: one
    // that stays silent is closed when the window ends, one that asks in time
    // stays connected beyond it.
    void strangerMustAskForPairingInTime()
    {
        LanTestLog log(true);
        LanTestEchoProcessor processor;
        const auto server = LanTestServices::server();
        server->connectSettings()->pairingRequestWindowMs = 300;
        server->registerProcessor(&processor);
        QVERIFY(server->begin());
        const quint16 port = server->listeningPort();

        const auto asking = LanTestServices::client(false, LanTestTls::stranger());
        QVERIFY(asking->begin());
        QVERIFY(asking->waitForSendVariantMapData(LanTestServices::host(), port, "peerNetPairingRequest",
                                                  {{"name", "pc"}}, {}, {}, {}));
        const auto silent = strangerFrom(3, port);
        QVERIFY(silent && silent->socket.isReady());
        QTRY_VERIFY_WITH_TIMEOUT(silent->ended, strangerWaitMs);
        QVERIFY(log.contains("sent no pairing request within 300 ms"));
        QCOMPARE(log.count("sent no pairing request within"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 1, strangerWaitMs);
        QCOMPARE(processor.pairingRequests.load(), 1);
    }
};

KBAY_TEST_MAIN(tst_PeerNetStrangers)
#include "tst_PeerNetStrangers.moc"

#include "LanTestDiscovery.h"
#include "LanTestServices.h"
#include "PeerNetFakeClock.h"
#include "PeerNetLan.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace LanTestDiscovery;

namespace {

// The library's log lines of a test, for the rejections it must name.
QMutex logMutex;
QStringList logLines;

void captureLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker locker(&logMutex);
    logLines.append(text);
}

bool logged(const QString& start)
{
    QMutexLocker locker(&logMutex);
    for (const QString& line : qAsConst(logLines)) {
        if (line.startsWith(start))
            return true;
    }
    return false;
}

} // namespace

// LAN node discovery in a network namespace of its own: two objects on the
// loopback interface (from 127.0.0.2 and 127.0.0.3) and a hand-made peer
// (127.0.0.5) that sends datagrams of its choosing.
class tst_PeerNetLan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LAN_TEST_SKIP_OUTSIDE_NAMESPACE(); }

    void init()
    {
        QMutexLocker locker(&logMutex);
        logLines.clear();
    }

    // Two objects see each other and themselves come online, see a newer
    // datagram as active and each other go offline by the offline datagram;
    // the one that ends reports every node it knew, itself included. Catches
    // a table keyed or refreshed wrongly, a lost offline datagram and a node
    // never answered.
    void twoObjectsOnlineActiveOffline()
    {
        Node first(QStringLiteral("127.0.0.2"), LanTestTls::server());
        auto second = std::make_unique<Node>(QStringLiteral("127.0.0.3"), LanTestTls::client());
        QVERIFY(first.begin());
        QVERIFY(second->begin());
        const QString firstMark = first.lan->nodeMarkSummary();
        const QString secondMark = second->lan->nodeMarkSummary();
        QTRY_VERIFY_WITH_TIMEOUT(first.knows(secondMark) && first.knows(firstMark), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(second->knows(firstMark) && second->knows(secondMark), waitMs);

        const PeerNetLanNode heard = first.node(secondMark);
        QCOMPARE(heard.dutyMark, QStringLiteral("duty"));
        QCOMPARE(heard.ipList, QList<QHostAddress>{QHostAddress(QStringLiteral("127.0.0.3"))});
        QCOMPARE(heard.reachableAddress, QHostAddress(QStringLiteral("127.0.0.3")));
        QCOMPARE(heard.fingerprint, LanTestTls::client()->identity().fingerprint());
        QVERIFY(heard.trusted);
        QVERIFY(!heard.isSelf);
        QVERIFY(first.node(firstMark).isSelf);
        QCOMPARE(first.lan->availableLanNodes().size(), 2);

        const int before = heard.dataPackageIndex;
        second->lan->checkNow();
        QTRY_VERIFY_WITH_TIMEOUT(first.node(secondMark).dataPackageIndex > before, waitMs);
        QVERIFY(first.reported(first.active).contains(secondMark));

        second.reset();
        QTRY_VERIFY_WITH_TIMEOUT(first.reported(first.offline).contains(secondMark), waitMs);
        QVERIFY(!first.knows(secondMark));
        QVERIFY(first.knows(firstMark));
    }

    // The object that ends reports each node it knew, itself included.
    void endReportsEveryKnownNode()
    {
        auto node = std::make_unique<Node>(QStringLiteral("127.0.0.2"), LanTestTls::server());
        QVERIFY(node->begin());
        RawPeer peer;
        peer.send(datagramOf(QStringLiteral("raw-node"), 1, {QStringLiteral("127.0.0.5")}));
        const QString own = node->lan->nodeMarkSummary();
        QTRY_VERIFY_WITH_TIMEOUT(node->knows(own) && node->knows(QStringLiteral("raw-node")), waitMs);
        node->lan.reset();
        QStringList reported = node->reported(node->offline);
        reported.sort();
        QStringList expected{own, QStringLiteral("raw-node")};
        expected.sort();
        QCOMPARE(reported, expected);
        // Its last datagram said so.
        QJsonObject last;
        for (;;) {
            const QByteArray datagram = peer.nextFrom(QStringLiteral("127.0.0.2"));
            QVERIFY(!datagram.isEmpty());
            last = QJsonDocument::fromJson(datagram).object();
            if (last.value(QStringLiteral("requestOffline")).toBool())
                break;
        }
        QCOMPARE(last.value(QStringLiteral("requestFeedback")).toBool(), false);
    }

    // The first datagram: one compact JSON object with its keys in ascending
    // order, index 1, this node's fingerprint; each later one carries the next
    // index, the append data set meanwhile, and an object that hears only itself
    // sends no feedback (the index after its first online datagram is 2).
    // Catches a changed wire form, a skipped index and a node answering itself.
    void datagramFormAndTheSelfNode()
    {
        RawPeer peer;
        Node node(QStringLiteral("127.0.0.2"), LanTestTls::server());
        // No periodic datagram comes between the ones the test sends.
        node.settings->checkInterval = 3600000;
        QVERIFY(node.begin());
        const QString own = node.lan->nodeMarkSummary();
        const QByteArray first = peer.nextFrom(QStringLiteral("127.0.0.2"));
        const QByteArray expected = "{\"appendData\":null,\"certificateFingerprint\":\""
            + LanTestTls::server()->identity().fingerprint().toLatin1()
            + "\",\"dataPackageIndex\":1,\"dutyMark\":\"duty\",\"ipList\":[\"127.0.0.2\"],\"nodeMarkSummary\":\""
            + own.toLatin1() + "\",\"requestFeedback\":true,\"requestOffline\":false}";
        QCOMPARE(first, expected);
        QTRY_VERIFY_WITH_TIMEOUT(node.knows(own), waitMs);
        QVERIFY(node.node(own).isSelf);

        node.lan->setAppendData(QStringLiteral("clipboard on"));
        node.lan->sendOnline();
        const QJsonObject second = QJsonDocument::fromJson(peer.nextFrom(QStringLiteral("127.0.0.2"))).object();
        QCOMPARE(second.value(QStringLiteral("dataPackageIndex")).toInt(), 2);
        QCOMPARE(second.value(QStringLiteral("appendData")).toString(), QStringLiteral("clipboard on"));
    }

    // A node heard for the first time is answered at once, outside the
    // interval, with a datagram that asks for no feedback.
    void aNewNodeIsAnswered()
    {
        RawPeer peer;
        Node node(QStringLiteral("127.0.0.2"), LanTestTls::server());
        node.settings->checkInterval = 3600000;
        QVERIFY(node.begin());
        QCOMPARE(QJsonDocument::fromJson(peer.nextFrom(QStringLiteral("127.0.0.2"))).object()
                     .value(QStringLiteral("dataPackageIndex")).toInt(), 1);
        QByteArray asking = datagramOf(QStringLiteral("raw-node"), 1, {QStringLiteral("127.0.0.5")});
        asking.replace("\"requestFeedback\":false", "\"requestFeedback\":true");
        peer.send(asking);
        QJsonObject answer;
        do {
            answer = QJsonDocument::fromJson(peer.nextFrom(QStringLiteral("127.0.0.2"))).object();
        } while (!answer.isEmpty() && answer.value(QStringLiteral("dataPackageIndex")).toInt() < 2);
        QCOMPARE(answer.value(QStringLiteral("dataPackageIndex")).toInt(), 2);
        QCOMPARE(answer.value(QStringLiteral("requestFeedback")).toBool(), false);
        QCOMPARE(answer.value(QStringLiteral("requestOffline")).toBool(), false);
    }

    // With a 2000 ms check and a 7000 ms time-out a node that falls silent is
    // reported offline 7 to 9 s after its last accepted datagram; a datagram
    // whose index is not newer does not count as a sign of life. On the fake
    // clock, each check step run by the test.
    void silentNodeGoesOffline_data()
    {
        QTest::addColumn<bool>("repeatsItsIndex");
        QTest::newRow("silent") << false;
        QTest::newRow("repeats an index that is not newer") << true;
    }
    void silentNodeGoesOffline()
    {
        QFETCH(bool, repeatsItsIndex);
        PeerNetFakeClock clock;
        PeerNetClock::install(&clock);
        {
            Node node(QStringLiteral("127.0.0.2"), LanTestTls::server());
            QVERIFY(node.begin());
            RawPeer peer;
            peer.send(datagramOf(QStringLiteral("silent-node"), 5, {QStringLiteral("127.0.0.5")}));
            QTRY_VERIFY_WITH_TIMEOUT(node.knows(QStringLiteral("silent-node")), waitMs);
            const qint64 lastHeard = clock.nowMs();
            qint64 offlineAfter = -1;
            for (int step = 1; step <= 6 && offlineAfter < 0; ++step) {
                clock.advanceMs(2000);
                if (repeatsItsIndex && step == 2) {
                    peer.send(datagramOf(QStringLiteral("silent-node"), 5, {QStringLiteral("127.0.0.5")}));
                    peer.send(datagramOf(QStringLiteral("silent-node"), 3, {QStringLiteral("127.0.0.5")}));
                    peer.send(datagramOf(QStringLiteral("marker"), 1, {QStringLiteral("127.0.0.5")}));
                    QTRY_VERIFY_WITH_TIMEOUT(node.knows(QStringLiteral("marker")), waitMs);
                    QCOMPARE(node.node(QStringLiteral("silent-node")).lastSeenTime, lastHeard);
                }
                node.lan->checkNow();
                if (node.reported(node.offline).contains(QStringLiteral("silent-node")))
                    offlineAfter = clock.nowMs() - lastHeard;
            }
            QVERIFY2(offlineAfter >= 7000 && offlineAfter <= 9000, qPrintable(QString::number(offlineAfter)));
            QVERIFY(!node.knows(QStringLiteral("silent-node")));
        }
        PeerNetClock::install(nullptr);
    }

    // Datagrams that must not make a node: each rejection names its reason
    // (data1 without a summary, data2 without an index, data3 without an
    // address), a datagram over 8 KiB is dropped unread, an offline datagram
    // of an unknown node changes nothing. A well-formed datagram sent after
    // each shows that it was read.
    void datagramsThatMakeNoNode_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("logLine");
        const QString summaryOnly = QStringLiteral("refused");
        QTest::newRow("no summary") << datagramOf(QString(), 1, {QStringLiteral("127.0.0.5")})
                                    << "PeerNetLan::onUdpSocketReadyRead: error data1:";
        QTest::newRow("no index") << datagramOf(summaryOnly, 0, {QStringLiteral("127.0.0.5")})
                                  << "PeerNetLan::onUdpSocketReadyRead: error data2:";
        QTest::newRow("no address") << datagramOf(summaryOnly, 1, {}) << "PeerNetLan::onUdpSocketReadyRead: error data3:";
        QTest::newRow("no address that parses")
            << datagramOf(summaryOnly, 1, {QStringLiteral("not an address")})
            << "PeerNetLan::onUdpSocketReadyRead: error data3:";
        QTest::newRow("not JSON") << QByteArray("\x01\x02 hello\n") << "PeerNetLan::onUdpSocketReadyRead: error data1:";
        QByteArray large = datagramOf(summaryOnly, 1, {QStringLiteral("127.0.0.5")});
        large.insert(1, "\"padding\":\"" + QByteArray(8300, 'p') + "\",");
        QTest::newRow("over 8 KiB") << large << QString();
        QTest::newRow("offline of an unknown node")
            << datagramOf(summaryOnly, 1, {QStringLiteral("127.0.0.5")}, QString(), true) << QString();
    }
    void datagramsThatMakeNoNode()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, logLine);
        QtMessageHandler previous = qInstallMessageHandler(captureLog);
        Node node(QStringLiteral("127.0.0.2"), LanTestTls::server());
        QVERIFY(node.begin());
        RawPeer peer;
        peer.send(datagram);
        peer.send(datagramOf(QStringLiteral("marker"), 1, {QStringLiteral("127.0.0.5")}));
        QTRY_VERIFY_WITH_TIMEOUT(node.knows(QStringLiteral("marker")), waitMs);
        qInstallMessageHandler(previous);
        QVERIFY(!node.knows(QStringLiteral("refused")));
        QVERIFY(!node.knows(QString()));
        QCOMPARE(node.reported(node.offline), QStringList());
        if (!logLine.isEmpty())
            QVERIFY2(logged(logLine), qPrintable(logLine));
    }

    // The reachable address is the datagram's sender when the node announced
    // it, never an address only claimed: the answers and the connections of
    // the clipboard cannot be sent elsewhere. A node keeps at most 32
    // addresses.
    void reachableAddressIsTheSender_data()
    {
        QTest::addColumn<QStringList>("ipList");
        QTest::addColumn<QString>("reachable");
        QTest::addColumn<int>("kept");
        QTest::newRow("its own address") << QStringList{QStringLiteral("127.0.0.5")} << "127.0.0.5" << 1;
        QTest::newRow("a claimed address only") << QStringList{QStringLiteral("10.1.2.3")} << QString() << 1;
        QTest::newRow("another loopback address") << QStringList{QStringLiteral("127.0.0.9")} << QString() << 1;
        QTest::newRow("claimed first, its own second")
            << QStringList{QStringLiteral("10.1.2.3"), QStringLiteral("127.0.0.5")} << "127.0.0.5" << 2;
        QStringList many;
        for (int i = 1; i <= 40; ++i)
            many.append(QStringLiteral("10.0.0.%1").arg(i));
        QTest::newRow("40 addresses") << many << QString() << 32;
    }
    void reachableAddressIsTheSender()
    {
        QFETCH(QStringList, ipList);
        QFETCH(QString, reachable);
        QFETCH(int, kept);
        Node node(QStringLiteral("127.0.0.2"), LanTestTls::server());
        QVERIFY(node.begin());
        RawPeer peer;
        peer.send(datagramOf(QStringLiteral("claiming"), 1, ipList));
        QTRY_VERIFY_WITH_TIMEOUT(node.knows(QStringLiteral("claiming")), waitMs);
        const PeerNetLanNode heard = node.node(QStringLiteral("claiming"));
        QCOMPARE(heard.reachableAddress, reachable.isEmpty() ? QHostAddress() : QHostAddress(reachable));
        QCOMPARE(heard.ipList.size(), kept);
        QCOMPARE(heard.ipList.first(), QHostAddress(ipList.first()));
    }

    // A node is trusted only when the fingerprint it names is approved; an
    // unknown, a malformed or a missing one leaves it untrusted (the user may
    // approve it), and a datagram of a known node that names another
    // certificate is not taken as the node's.
    void trustedOnlyByAnApprovedFingerprint_data()
    {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("trusted");
        const QString approved = LanTestTls::client()->identity().fingerprint();
        QTest::newRow("approved") << approved << approved << true;
        QTest::newRow("approved, in capitals") << approved.toUpper() << approved << true;
        const QString unknown = LanTestTls::plain()->identity().fingerprint();
        QTest::newRow("unknown") << unknown << unknown << false;
        QTest::newRow("malformed") << QStringLiteral("not-a-fingerprint") << QString() << false;
        QTest::newRow("none") << QString() << QString() << false;
    }
    void trustedOnlyByAnApprovedFingerprint()
    {
        QFETCH(QString, fingerprint);
        QFETCH(QString, kept);
        QFETCH(bool, trusted);
        Node node(QStringLiteral("127.0.0.2"), LanTestTls::server());
        QVERIFY(node.begin());
        RawPeer peer;
        const QStringList ipList{QStringLiteral("127.0.0.5")};
        peer.send(datagramOf(QStringLiteral("named"), 1, ipList, fingerprint));
        QTRY_VERIFY_WITH_TIMEOUT(node.knows(QStringLiteral("named")), waitMs);
        QCOMPARE(node.node(QStringLiteral("named")).fingerprint, kept);
        QCOMPARE(node.node(QStringLiteral("named")).trusted, trusted);

        // Another certificate under the same summary: ignored.
        peer.send(datagramOf(QStringLiteral("named"), 2, ipList, LanTestTls::stranger()->identity().fingerprint()));
        peer.send(datagramOf(QStringLiteral("named"), 3, ipList, fingerprint));
        QTRY_COMPARE_WITH_TIMEOUT(node.node(QStringLiteral("named")).dataPackageIndex, 3, waitMs);
        QCOMPARE(node.reported(node.active), QStringList{QStringLiteral("named")});
        QCOMPARE(node.node(QStringLiteral("named")).fingerprint, kept);
    }

    // A trusted node's reachable address answered by another certificate,
    // itself approved but recorded under no host name there: the client
    // closes that connection as a failed attempt and nothing is served; the
    // node's own certificate is served. Catches a client that only asks the
    // trust store's host names, which would take any approved peer here.
    void aTrustedNodeMustProveItsFingerprint_data()
    {
        QTest::addColumn<bool>("nodeCertificate");
        QTest::newRow("another approved certificate") << false;
        QTest::newRow("the node's certificate") << true;
    }
    void aTrustedNodeMustProveItsFingerprint()
    {
        QFETCH(bool, nodeCertificate);
        Node node(QStringLiteral("127.0.0.2"), LanTestTls::client());
        QVERIFY(node.begin());
        RawPeer peer;
        const QString nodeAddress = QStringLiteral("127.0.0.5");
        peer.send(datagramOf(QStringLiteral("paired"), 1, {nodeAddress}, LanTestTls::server()->identity().fingerprint()));
        QTRY_VERIFY_WITH_TIMEOUT(node.knows(QStringLiteral("paired")), waitMs);
        QVERIFY(node.node(QStringLiteral("paired")).trusted);
        QCOMPARE(node.node(QStringLiteral("paired")).reachableAddress, QHostAddress(nodeAddress));
        QCOMPARE(PeerNetLan::trustedFingerprintsAt(QHostAddress(nodeAddress)),
                 QStringList{LanTestTls::server()->identity().fingerprint()});

        LanTestEchoProcessor processor;
        const auto server = PeerNetServer::createServer(0, QHostAddress(nodeAddress), false,
                                                        nodeCertificate ? LanTestTls::server() : LanTestTls::client());
        server->registerProcessor(&processor);
        QVERIFY(server->begin());
        const auto client = LanTestServices::client();
        QVERIFY(client->begin());
        int failures = 0;
        QtMessageHandler previous = qInstallMessageHandler(captureLog);
        const qint32 flag = client->waitForSendVariantMapData(nodeAddress, server->listeningPort(), "echo", {{"n", 1}},
            {}, {}, [&](const QPointer<PeerNetConnect>&) { ++failures; });
        qInstallMessageHandler(previous);
        if (nodeCertificate) {
            QVERIFY(flag > 0);
            QCOMPARE(processor.echoes.load(), 1);
            return;
        }
        QCOMPARE(flag, 0);
        QCOMPARE(failures, 1);
        QVERIFY(logged("PeerNetClient::onConnectToHostSucceed: the peer at"));
        QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, waitMs);
        QCOMPARE(processor.echoes.load(), 0);
    }

    // The table holds at most 256 nodes; a node past that is not recorded
    // and one line says so at the next check step.
    void theTableIsBounded()
    {
        QtMessageHandler previous = qInstallMessageHandler(captureLog);
        Node node(QStringLiteral("127.0.0.2"), LanTestTls::server());
        node.settings->nodesMaximum = 8;
        QVERIFY(node.begin());
        RawPeer peer;
        for (int i = 0; i < 20; ++i)
            peer.send(datagramOf(QStringLiteral("node-%1").arg(i), 1, {QStringLiteral("127.0.0.5")}));
        QTRY_VERIFY_WITH_TIMEOUT(node.lan->availableLanNodes().size() == 8, waitMs);
        // The table may be full before the later datagrams are read: the line
        // comes at the first check step after one of them was dropped.
        const QString line = QStringLiteral("PeerNetLan: the node table holds 8 nodes; dropped");
        QTRY_VERIFY_WITH_TIMEOUT((node.lan->checkNow(), logged(line)), waitMs);
        qInstallMessageHandler(previous);
        QCOMPARE(node.lan->availableLanNodes().size(), 8);
        QCOMPARE(PeerNetLanSettings().nodesMaximum, 256);
    }

    // The real interface collection in the namespace: the loopback interface
    // is never listed, so the single fallback entry stands in, an object with
    // it sends nothing when it checks, yet hears the others.
    void theRealCollectionHasOnlyTheFallback()
    {
        const QList<LanAddressEntry> entries = PeerNetLan::collectAddressEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().address, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(entries.first().displayName, QStringLiteral("LocalHost"));
        QCOMPARE(entries.first().interfaceIndex, 0);
        QCOMPARE(PeerNetLan::localLanIp(), QStringLiteral("0.0.0.0"));

        RawPeer peer;
        Node real(QString(), LanTestTls::server());
        QVERIFY(real.begin());
        real.lan->checkNow();
        Node other(QStringLiteral("127.0.0.3"), LanTestTls::client());
        QVERIFY(other.begin());
        // The first datagram on the group is the other's: the real one sent none.
        QHostAddress from;
        const QByteArray first = peer.next(&from);
        QCOMPARE(QHostAddress(from.toIPv4Address()), QHostAddress(QStringLiteral("127.0.0.3")));
        QCOMPARE(QJsonDocument::fromJson(first).object().value(QStringLiteral("nodeMarkSummary")).toString(),
                 other.lan->nodeMarkSummary());
        QTRY_VERIFY_WITH_TIMEOUT(real.knows(other.lan->nodeMarkSummary()), waitMs);
    }

    // Which interfaces count as virtual adapters: by a word in the
    // human-readable name (not the system name) or by the vendor part of the
    // hardware address in either notation; and the four host-only adapters
    // that localLanIp leaves out.
    void virtualInterfaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<bool>("isVirtual");
        QTest::newRow("ethernet") << "eth0" << "3C:97:0E:11:22:33" << false;
        QTest::newRow("VMware name") << "VMware Network Adapter VMnet8" << "3C:97:0E:11:22:33" << true;
        QTest::newRow("VirtualBox name") << "VirtualBox Host-Only Ethernet Adapter" << "" << true;
        QTest::newRow("word virtual") << "Microsoft Virtual Wi-Fi" << "" << true;
        QTest::newRow("vbox") << "vboxnet0" << "" << true;
        QTest::newRow("hyper-v") << "vEthernet (Hyper-V)" << "" << true;
        QTest::newRow("wsl") << "vEthernet (WSL)" << "" << true;
        QTest::newRow("pseudo") << "Teredo Tunneling Pseudo-Interface" << "" << true;
        QTest::newRow("tunnel") << "tunnel0" << "" << true;
        QTest::newRow("loopback") << "Loopback Pseudo" << "" << true;
        QTest::newRow("VMware vendor") << "ens33" << "00:0c:29:aa:bb:cc" << true;
        QTest::newRow("VMware vendor, dashes") << "Ethernet" << "00-50-56-C0-00-08" << true;
        QTest::newRow("VirtualBox vendor") << "enp0s3" << "08:00:27:12:34:56" << true;
        QTest::newRow("Hyper-V vendor") << "eth1" << "00:15:5D:01:02:03" << true;
        QTest::newRow("Parallels vendor") << "eth2" << "00:1C:14:01:02:03" << true;
        QTest::newRow("close to a vendor") << "eth3" << "00:50:57:01:02:03" << false;
    }
    void virtualInterfaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, mac);
        QFETCH(bool, isVirtual);
        QCOMPARE(PeerNetLan::isVirtualInterface(name, mac), isVirtual);
    }

    void virtualMacAddresses_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<bool>("listed");
        QTest::newRow("VMnet1") << "00:50:56:C0:00:01" << true;
        QTest::newRow("VMnet8") << "00:50:56:C0:00:08" << true;
        QTest::newRow("VirtualBox 1D") << "0A:00:27:00:00:1D" << true;
        QTest::newRow("VirtualBox 18") << "0A:00:27:00:00:18" << true;
        QTest::newRow("lower case") << "00:50:56:c0:00:08" << false;
        QTest::newRow("another VMware") << "00:50:56:C0:00:02" << false;
    }
    void virtualMacAddresses()
    {
        QFETCH(QString, mac);
        QFETCH(bool, listed);
        QCOMPARE(PeerNetLan::isVirtualMacAddress(mac), listed);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetLan)
#include "tst_PeerNetLan.moc"

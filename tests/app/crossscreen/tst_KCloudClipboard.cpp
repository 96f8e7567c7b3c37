// The clipboard link's texts and the clipboard sharing controller's choices on
// a played LAN: which node becomes the peer, what the cross-screen manager is
// told, and that nothing goes to a PC this PC's user did not approve.

#include "CloudClipboardRig.h"
#include "FakeHostName.h"
#include "KCloudClipboardMgr.h"
#include "KLanNodeDll4Qt.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QNetworkInterface>
#include <QScopeGuard>
#include <QTest>

namespace {
const QString Own = QStringLiteral("000000ff");
const QString Peer = QStringLiteral("00000001");
// This PC's app data: receivers [1, 255], arrangement [1, 0].
const QString OwnAppData = QStringLiteral("00000001000000ff-0100");
} // namespace

class tst_KCloudClipboard : public QObject
{
    Q_OBJECT
private slots:
    void userInfoAndAppData_data();
    void userInfoAndAppData();
    void linkStart();
    void otherGroupAndOwnNodePairWithNobody();
    void peerNamingThisReceiverPairs();
    void peerWithoutAppDataPairsByRfBuffer();
    void secondPeerWhilePairedIsOnlyAcknowledged();
    void offlineAndBackKeepsTheManager();
    void appDataPieces();
    void lanMapNamesAndOwnAddress();
    void unapprovedNodesGetNothing();
    void lanAddressSetting_data();
    void lanAddressSetting();
};

// Faults caught: the pid not in lowercase hex without zeros, the RF address not
// padded to 8 digits or signed, arrangement entries not two digits, app data
// sent for an empty buffer.
void tst_KCloudClipboard::userInfoAndAppData_data()
{
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("rf");
    QTest::addColumn<QVector<int>>("rfBuffer");
    QTest::addColumn<QVector<int>>("arrangement");
    QTest::addColumn<QString>("userInfo");
    QTest::addColumn<QString>("appData");
    QTest::newRow("example") << 1234 << 255 << QVector<int>{1, 2} << QVector<int>{1, 0}
                             << QStringLiteral("4d2-000000ff-DESK") << QStringLiteral("0000000100000002-0100");
    QTest::newRow("all bits") << 0x24ae << -1 << QVector<int>{-1, 0x12ab34cd} << QVector<int>{7, 1}
                              << QStringLiteral("24ae-ffffffff-DESK") << QStringLiteral("ffffffff12ab34cd-0701");
    QTest::newRow("no arrangement") << 1 << 1 << QVector<int>{1} << QVector<int>{}
                                    << QStringLiteral("1-00000001-DESK") << QString();
}

void tst_KCloudClipboard::userInfoAndAppData()
{
    QFETCH(int, pid);
    QFETCH(int, rf);
    QFETCH(QVector<int>, rfBuffer);
    QFETCH(QVector<int>, arrangement);
    QFETCH(QString, userInfo);
    QFETCH(QString, appData);
    QCOMPARE(KCloudClipboardMgr::userInfo(pid, rf, QStringLiteral("DESK")), userInfo);
    QCOMPARE(KCloudClipboardMgr::appData(rfBuffer, arrangement), appData);
}

// Faults caught: a start without identity or host name touching the
// controller, the user info not reaching discovery's duty mark, the app data
// not announced, the clipboard sent while sharing is stopped.
void tst_KCloudClipboard::linkStart()
{
    CloudClipboardRig rig(QStringLiteral("127.0.57"));
    FakeHostName host(QStringLiteral("DESK-1"));
    HostName::install(&host);
    KCloudClipboardMgr link(rig.controller.get());

    QVERIFY(!link.start());
    QVERIFY(!rig.controller->isRunning());
    link.setDeviceInfo(255, 1234, {1, 255}, {1, 0});
    host.name.clear();
    QVERIFY(!link.start());
    QVERIFY(!rig.controller->isRunning());
    QVERIFY(!link.sendClipboardTo(rig.address(3)));

    host.name = QStringLiteral("DESK-1");
    QVERIFY(link.start());
    QVERIFY(rig.controller->isRunning());
    QCOMPARE(rig.lan->dutyMark, QStringLiteral("4d2-000000ff-DESK-1"));
    QCOMPARE(rig.lan->announced, QStringList{OwnAppData});
    QCOMPARE(rig.controller->rfBuffer(), (QStringList{"00000001", "000000ff"}));
    // The delayed resends announce the same data again.
    QTRY_COMPARE_WITH_TIMEOUT(rig.lan->announced.size(), 4, 60000);
    QVERIFY(link.stop());
    QVERIFY(!rig.controller->isRunning());
    HostName::install(nullptr);
}

// Faults caught: a node of another mouse or this PC's own node taken as the peer.
void tst_KCloudClipboard::otherGroupAndOwnNodePairWithNobody()
{
    CloudClipboardRig rig(QStringLiteral("127.0.57"));
    rig.start();
    QSignalSpy arrangements(rig.controller.get(), &KCloudClipboard::sigUpdateRFBuffer);
    rig.approve(QStringLiteral("other"));
    rig.lan->arrive(FakeLanNode::node(QStringLiteral("other"), QStringLiteral("99-00000001-PC-2"), rig.address(3),
                                      OwnAppData));
    rig.lan->arrive(FakeLanNode::node(QStringLiteral("self2"), CloudClipboardRig::userInfo(Own), rig.address(2),
                                      OwnAppData, true));
    QCOMPARE(rig.managersMade, 0);
    QCOMPARE(arrangements.count(), 0);
    QVERIFY(!rig.controller->isConnected());
}

// Faults caught (result 2): the peer's RF buffer and arrangement not handed to
// the cross-screen manager, this PC's own app data not cleared, no manager for
// the approved peer or one aimed at the wrong addresses or certificate.
void tst_KCloudClipboard::peerNamingThisReceiverPairs()
{
    CloudClipboardRig rig(QStringLiteral("127.0.57"));
    rig.start();
    rig.controller->setAppData(OwnAppData);
    QSignalSpy arrangements(rig.controller.get(), &KCloudClipboard::sigUpdateRFBuffer);
    QSignalSpy connectIp(rig.controller.get(), &KCloudClipboard::sigConnectIP);
    QSignalSpy connected(rig.controller.get(), &KCloudClipboard::sigConnectChanged);
    rig.approve(QStringLiteral("peer"));
    rig.lan->arrive(FakeLanNode::node(QStringLiteral("peer"), CloudClipboardRig::userInfo(Peer, "PC-2"),
                                      rig.address(3), QStringLiteral("000000ff0000000100000002-000102")));

    QCOMPARE(arrangements.count(), 1);
    QCOMPARE(arrangements.at(0).at(0).toStringList(), (QStringList{"000000ff", "00000001", "00000002"}));
    QCOMPARE(arrangements.at(0).at(1).toByteArray(), QByteArray::fromHex("000102"));
    QCOMPARE(rig.lan->announced.last(), QString());
    QCOMPARE(connectIp.count(), 1);
    QCOMPARE(connectIp.at(0).at(0).toString(), rig.address(3));
    QCOMPARE(rig.managersMade, 1);
    QCOMPARE(rig.manager()->endpoints.localIp, rig.address(2));
    QCOMPARE(rig.manager()->endpoints.remoteIp, rig.address(3));
    QCOMPARE(rig.manager()->endpoints.remoteMsgPort, quint16(33333));
    QCOMPARE(rig.manager()->endpoints.remoteFilePort, quint16(34333));
    QCOMPARE(rig.manager()->endpoints.remotePeerId, FakeLanNode::fingerprintOf("peer"));
    QCOMPARE(connected.last(), (QVariantList{true, rig.address(3)}));
    QVERIFY(rig.controller->sendClipboard(rig.address(3)));
    QCOMPARE(rig.manager()->sentTo, QStringList{rig.address(3) + ":33333"});

    // Stopping ends the pairing once.
    connected.clear();
    rig.controller->stop();
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0), (QVariantList{false, QString()}));
    QVERIFY(!rig.controller->manager());
}

// Faults caught (result 1): a peer announcing no app data not recognised by
// its receiver in this PC's RF buffer.
void tst_KCloudClipboard::peerWithoutAppDataPairsByRfBuffer()
{
    CloudClipboardRig rig(QStringLiteral("127.0.57"));
    rig.start();
    rig.controller->setAppData(OwnAppData);
    rig.approve(QStringLiteral("peer"));
    QSignalSpy arrangements(rig.controller.get(), &KCloudClipboard::sigUpdateRFBuffer);
    rig.lan->arrive(FakeLanNode::node(QStringLiteral("peer"), CloudClipboardRig::userInfo(Peer, "PC-2"),
                                      rig.address(3)));
    QCOMPARE(arrangements.count(), 0);
    QCOMPARE(rig.managersMade, 1);
    QCOMPARE(rig.controller->remoteIp(), rig.address(3));
    QCOMPARE(rig.lan->announced.last(), OwnAppData);
}

// Faults caught: a second qualifying peer displacing the paired one.
void tst_KCloudClipboard::secondPeerWhilePairedIsOnlyAcknowledged()
{
    CloudClipboardRig rig(QStringLiteral("127.0.57"));
    rig.start();
    rig.controller->setAppData(OwnAppData);
    rig.approve(QStringLiteral("peer"));
    rig.approve(QStringLiteral("third"), QStringLiteral("PC-3"));
    rig.lan->arrive(FakeLanNode::node(QStringLiteral("peer"), CloudClipboardRig::userInfo(Peer, "PC-2"),
                                      rig.address(3)));
    QSignalSpy connected(rig.controller.get(), &KCloudClipboard::sigConnectChanged);
    rig.lan->arrive(FakeLanNode::node(QStringLiteral("third"), CloudClipboardRig::userInfo(Peer, "PC-3"),
                                      rig.address(4)));
    QCOMPARE(rig.managersMade, 1);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0), (QVariantList{true, rig.address(3)}));
}

// Faults caught: the paired peer's silence not reported, or its return making
// a new manager (the clipboard state of the old one lost).
void tst_KCloudClipboard::offlineAndBackKeepsTheManager()
{
    CloudClipboardRig rig(QStringLiteral("127.0.57"));
    rig.start();
    rig.controller->setAppData(OwnAppData);
    rig.approve(QStringLiteral("peer"));
    const KLanNode peer = FakeLanNode::node(QStringLiteral("peer"), CloudClipboardRig::userInfo(Peer, "PC-2"),
                                            rig.address(3));
    rig.lan->arrive(peer);
    KOLEClipboardMgr* first = rig.controller->manager();
    QSignalSpy connected(rig.controller.get(), &KCloudClipboard::sigConnectChanged);
    rig.lan->leave(QStringLiteral("peer"));
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0), (QVariantList{false, rig.address(3)}));
    QVERIFY(!rig.controller->isConnected());
    QCOMPARE(rig.controller->manager(), first);

    rig.lan->arrive(peer);
    QCOMPARE(connected.count(), 2);
    QCOMPARE(connected.at(1), (QVariantList{true, rig.address(3)}));
    QCOMPARE(rig.managersMade, 1);
    QCOMPARE(rig.controller->manager(), first);
}

// Faults caught: an app data of 12 digits losing its short last piece, text
// without "-" touching the RF buffer or building a map.
void tst_KCloudClipboard::appDataPieces()
{
    CloudClipboardRig rig(QStringLiteral("127.0.57"));
    rig.start();
    QSignalSpy maps(rig.controller.get(), &KCloudClipboard::sigUpdateDevice);
    rig.controller->setAppData(QStringLiteral("plain"));
    QCOMPARE(rig.lan->announced, QStringList{"plain"});
    QVERIFY(rig.controller->rfBuffer().isEmpty());
    QCOMPARE(maps.count(), 0);
    rig.controller->setAppData(QStringLiteral("000000FF0000-00"));
    QCOMPARE(rig.controller->rfBuffer(), (QStringList{"000000ff", "0000"}));
    QCOMPARE(rig.lan->announced.last(), QStringLiteral("000000FF0000-00"));
}

// Faults caught: a host name with "-" cut to its first part, a map emitted that
// does not hold this PC's address (another PC's view of the LAN).
void tst_KCloudClipboard::lanMapNamesAndOwnAddress()
{
    CloudClipboardRig rig(QStringLiteral("127.0.57"));
    QSignalSpy maps(rig.controller.get(), &KCloudClipboard::sigUpdateDevice);
    rig.controller->setUserInfo(CloudClipboardRig::userInfo(Own));
    rig.controller->begin(1);
    // No own node yet: this PC's address is unknown, the map goes out.
    rig.lan->arrive(FakeLanNode::node(QStringLiteral("peer"), CloudClipboardRig::userInfo(Peer, "PC-2-b"),
                                      rig.address(3)));
    rig.controller->setAppData(OwnAppData);
    QVERIFY(maps.count() >= 1);
    using LanMap = QMap<int, QStringList>;
    QCOMPARE(maps.last().at(0).value<LanMap>(), (LanMap{{0, {rig.address(3), "PC-2-b"}}}));

    // This PC's own node at an address its receiver's entry does not have: not
    // emitted.
    maps.clear();
    rig.lan->arrive(FakeLanNode::node(QStringLiteral("self"), QStringLiteral("4d2-000000aa-DESK"), rig.address(2),
                                      QString(), true));
    QCOMPARE(maps.count(), 0);
    // With its own receiver: both PCs named.
    rig.lan->nodes.last().dutyMark = CloudClipboardRig::userInfo(Own);
    rig.controller->setAppData(OwnAppData);
    QCOMPARE(maps.last().at(0).value<LanMap>(),
             (LanMap{{0, {rig.address(3), "PC-2-b"}}, {1, {rig.address(2), "DESK"}}}));
}

// Faults caught: a node that only announces the mouse's receiver getting a
// manager or the clipboard, or taking the row of the approved PC, so that an
// edge switch sends the clipboard to it.
void tst_KCloudClipboard::unapprovedNodesGetNothing()
{
    CloudClipboardRig rig(QStringLiteral("127.0.57"));
    rig.start();
    rig.controller->setAppData(OwnAppData);
    rig.lan->arrive(FakeLanNode::node(QStringLiteral("peer"), CloudClipboardRig::userInfo(Peer, "PC-2"),
                                      rig.address(3)));
    QCOMPARE(rig.managersMade, 0);
    QVERIFY(!rig.controller->isConnected());
    QVERIFY(!rig.controller->sendClipboard(rig.address(3)));
    // It names its row and is offered for pairing.
    QCOMPARE(rig.controller->deviceMap().value(0), (QStringList{rig.address(3), QStringLiteral("PC-2")}));
    QCOMPARE(rig.controller->pairing()->candidateAddresses(), QStringList{rig.address(3)});

    // Approved (as the pairing does), it is taken up.
    rig.approve(QStringLiteral("peer"));
    rig.controller->setAppData(OwnAppData);
    QCOMPARE(rig.managersMade, 1);
    QVERIFY(rig.controller->pairing()->candidateAddresses().isEmpty());

    // A third node claims the same receiver: the row stays the approved PC's,
    // and the clipboard goes only there.
    rig.lan->arrive(FakeLanNode::node(QStringLiteral("intruder"), CloudClipboardRig::userInfo(Peer, "EVIL"),
                                      rig.address(5)));
    QCOMPARE(rig.controller->deviceMap().value(0), (QStringList{rig.address(3), QStringLiteral("PC-2")}));
    QVERIFY(!rig.controller->sendClipboard(rig.address(5)));
    QVERIFY(rig.controller->sendClipboard(rig.address(3)));
    QCOMPARE(rig.manager()->sentTo, QStringList{rig.address(3) + ":33333"});
    QCOMPARE(rig.managersMade, 1);
}

// Faults caught: KBAY_LAN_ADDRESS not reaching the controller, or anything but
// an IPv4 address taken; the clipboard clients of the approved peer connecting
// from the system's choice (on a loopback LAN 127.0.0.1, which the peer's
// message server refuses) although an address was given; an address of
// 127.0.0.0/8 that no interface lists getting no loopback interface to send on.
void tst_KCloudClipboard::lanAddressSetting_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("lanAddress");
    QTest::newRow("unset") << QString() << QString();
    QTest::newRow("loopback") << QStringLiteral("127.0.57.2") << QStringLiteral("127.0.57.2");
    QTest::newRow("spaces around") << QStringLiteral(" 10.1.2.3 ") << QStringLiteral("10.1.2.3");
    QTest::newRow("IPv6") << QStringLiteral("fe80::1") << QString();
    QTest::newRow("a name") << QStringLiteral("desk") << QString();
}

void tst_KCloudClipboard::lanAddressSetting()
{
    QFETCH(QString, variable);
    QFETCH(QString, lanAddress);
    if (variable.isNull())
        qunsetenv(KCloudClipboard::LanAddressVariable);
    else
        qputenv(KCloudClipboard::LanAddressVariable, variable.toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv(KCloudClipboard::LanAddressVariable); });
    CloudClipboardRig rig(QStringLiteral("127.0.57"));
    QCOMPARE(rig.controller->lanAddress().toString(), lanAddress);
    rig.start();
    rig.approve(QStringLiteral("peer"));
    rig.lan->arrive(FakeLanNode::node(QStringLiteral("peer"), CloudClipboardRig::userInfo(Peer, "PC-2"),
                                      rig.address(3), QStringLiteral("000000ff0000000100000002-000102")));
    QCOMPARE(rig.managersMade, 1);
    QCOMPARE(rig.manager()->endpoints.sourceIp, lanAddress);

    const LanAddressEntry entry = KLanNodeDll4Qt::addressEntryFor(QHostAddress(QStringLiteral("127.0.0.3")));
    QCOMPARE(entry.address.toString(), QStringLiteral("127.0.0.3"));
    QCOMPARE(entry.netmask.toString(), QStringLiteral("255.0.0.0"));
    QCOMPARE(entry.subnet.toString(), QStringLiteral("127.0.0.0"));
    QVERIFY(QNetworkInterface::interfaceFromIndex(entry.interfaceIndex).flags().testFlag(QNetworkInterface::IsLoopBack));
}

KBAY_TEST_MAIN(tst_KCloudClipboard)
#include "tst_KCloudClipboard.moc"

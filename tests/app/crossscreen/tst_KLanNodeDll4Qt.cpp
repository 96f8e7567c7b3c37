// The discovery facade over the real LAN library, in a network namespace of its
// own (only loopback; see tests/app/lan/netns/run-in-lan-namespace.sh): two
// facades on 127.0.0.2 and 127.0.0.3 meet, a changed append data reaches the
// peer at once, and a silent node is reported offline after the time-out.

#include "KLanNodeDll4Qt.h"
#include "LanTestDiscovery.h"
#include "PeerNetFakeClock.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTest>

using namespace LanTestDiscovery;

namespace {
// A facade sending from one loopback address, with a scheme of the LAN tests.
std::unique_ptr<KLanNodeDll4Qt> facade(const QString& address, const QSharedPointer<PeerNetTls>& tls)
{
    auto lan = std::make_unique<KLanNodeDll4Qt>();
    lan->setAddressEntryCollection([address] { return QList<LanAddressEntry>{loopbackEntry(address)}; });
    lan->setTls(tls);
    return lan;
}

KLanNode find(const KLanNodeDll4Qt& lan, const QString& dutyMark)
{
    for (const KLanNode& node : lan.availableLanNodes()) {
        if (node.dutyMark == dutyMark)
            return node;
    }
    return KLanNode();
}
} // namespace

class tst_KLanNodeDll4Qt : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        const QString why = whyNotInNamespace();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }
    void twoFacadesMeet();
    void appendDataReachesThePeerAtOnce();
    void silentNodeGoesOffline();
};

// Faults caught: the own node not reported or not marked, a peer's duty mark,
// address or certificate lost in the conversion, a second begin replacing the
// first, an end that does not report the known nodes offline.
void tst_KLanNodeDll4Qt::twoFacadesMeet()
{
    const auto a = facade(QStringLiteral("127.0.0.2"), LanTestTls::server());
    const auto b = facade(QStringLiteral("127.0.0.3"), LanTestTls::client());
    QVERIFY(a->availableLanNodes().isEmpty());
    QVERIFY(!a->end());
    QSignalSpy online(a.get(), &KLanNodeDll4Qt::lanNodeOnlineCallback);
    QVERIFY(a->begin(QStringLiteral("4d2-000000ff-PC-A")));
    QVERIFY(!a->begin(QStringLiteral("other")));
    QVERIFY(b->begin(QStringLiteral("4d2-00000001-PC-B")));

    QTRY_VERIFY_WITH_TIMEOUT(find(*a, QStringLiteral("4d2-00000001-PC-B")).isSelf == false
                                 && !find(*a, QStringLiteral("4d2-00000001-PC-B")).nodeMarkSummary.isEmpty(),
                             waitMs);
    const KLanNode self = find(*a, QStringLiteral("4d2-000000ff-PC-A"));
    QVERIFY(self.isSelf);
    QCOMPARE(self.address(), QStringLiteral("127.0.0.2"));
    const KLanNode peer = find(*a, QStringLiteral("4d2-00000001-PC-B"));
    QCOMPARE(peer.address(), QStringLiteral("127.0.0.3"));
    QCOMPARE(peer.fingerprint, LanTestTls::client()->identity().fingerprint());
    QVERIFY(peer.trusted);
    QTRY_VERIFY_WITH_TIMEOUT(online.count() >= 2, waitMs);
    QVERIFY(online.at(0).at(0).value<KLanNode>().isSelf || online.at(1).at(0).value<KLanNode>().isSelf);
    a->printLanNodeList();

    QSignalSpy offline(a.get(), &KLanNodeDll4Qt::lanNodeOfflineCallback);
    QVERIFY(a->end());
    QCOMPARE(offline.count(), 2);
    QVERIFY(!a->isRunning());
    QVERIFY(a->availableLanNodes().isEmpty());
}

// Faults caught: a new append data waiting for the next check (2000 ms) before
// the peers hear it.
void tst_KLanNodeDll4Qt::appendDataReachesThePeerAtOnce()
{
    const auto a = facade(QStringLiteral("127.0.0.2"), LanTestTls::server());
    const auto b = facade(QStringLiteral("127.0.0.3"), LanTestTls::client());
    QVERIFY(a->begin(QStringLiteral("4d2-000000ff-PC-A")));
    QVERIFY(b->begin(QStringLiteral("4d2-00000001-PC-B")));
    const QString markOfA = QStringLiteral("4d2-000000ff-PC-A");
    QTRY_VERIFY_WITH_TIMEOUT(!find(*b, markOfA).nodeMarkSummary.isEmpty(), waitMs);

    // The datagram right after the last one b heard carries the new value: it
    // was sent at once, not by the check that follows.
    const int heard = find(*b, markOfA).dataPackageIndex;
    a->setAppendData(QStringLiteral("00000001000000ff-0100"));
    QTRY_VERIFY_WITH_TIMEOUT(find(*b, markOfA).appendData.toString() == QStringLiteral("00000001000000ff-0100"),
                             waitMs);
    QCOMPARE(find(*b, markOfA).dataPackageIndex, heard + 1);
}

// Faults caught: a silent node kept (or dropped too early): with a 2000 ms check
// and a 7000 ms time-out it goes at the first check after 7 s of silence, at
// most about 9 s, followed by the list change. Time is the LAN library's fake
// clock; a check shows itself by the own node's next datagram.
void tst_KLanNodeDll4Qt::silentNodeGoesOffline()
{
    PeerNetFakeClock clock;
    PeerNetClock::install(&clock);
    {
        const auto a = facade(QStringLiteral("127.0.0.2"), LanTestTls::server());
        QSignalSpy offline(a.get(), &KLanNodeDll4Qt::lanNodeOfflineCallback);
        QSignalSpy changed(a.get(), &KLanNodeDll4Qt::lanNodeListChangedCallback);
        QVERIFY(a->begin(QStringLiteral("4d2-000000ff-PC-A")));
        RawPeer peer;
        peer.send(datagramOf(QStringLiteral("silent"), 1, {QStringLiteral("127.0.0.5")}));
        QTRY_VERIFY_WITH_TIMEOUT(!find(*a, QStringLiteral("raw")).nodeMarkSummary.isEmpty(), waitMs);
        const auto ownIndex = [&a] { return find(*a, QStringLiteral("4d2-000000ff-PC-A")).dataPackageIndex; };
        const auto twoChecksLater = [&](int from) {
            return QTest::qWaitFor([&] { return ownIndex() >= from + 2; }, waitMs);
        };

        clock.advanceMs(6000);
        QVERIFY(twoChecksLater(ownIndex()));
        QCOMPARE(offline.count(), 0);
        const int changes = changed.count();

        clock.advanceMs(2500);
        QTRY_COMPARE_WITH_TIMEOUT(offline.count(), 1, waitMs);
        QCOMPARE(offline.at(0).at(0).value<KLanNode>().nodeMarkSummary, QStringLiteral("silent"));
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() > changes, waitMs);
        QVERIFY(find(*a, QStringLiteral("raw")).nodeMarkSummary.isEmpty());
    }
    PeerNetClock::install(nullptr);
}

KBAY_TEST_GUILESS_MAIN(tst_KLanNodeDll4Qt)
#include "tst_KLanNodeDll4Qt.moc"

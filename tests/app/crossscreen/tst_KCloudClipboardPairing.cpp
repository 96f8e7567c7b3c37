// The approval of another PC for clipboard sharing between two controllers of
// this process, each with its own certificate and trust store, over real TLS
// connections on loopback addresses of their own (127.0.58.2 and .3; two cases
// on 127.0.59 and 127.0.60).

#include "CloudClipboardRig.h"
#include "ClockTimer.h"
#include "FakeClock.h"
#include "PeerNetClient.h"
#include "PeerNetPeerPolicy.h"
#include "TestMain.h"

#include <QScopeGuard>

#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace {
constexpr int WaitMs = 60000;
const QString AppData = QStringLiteral("00000001000000ff-0100");

// Counts, while it lives, the log lines that contain each of its texts (a
// pairing step is logged once the other side took it).
class LogLines
{
public:
    explicit LogLines(const QStringList& texts)
    {
        texts_ = texts;
        counts_ = std::vector<QAtomicInteger<int>>(size_t(texts.size()));
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            for (int i = 0; i < texts_.size(); ++i) {
                if (text.contains(texts_.at(i)))
                    ++counts_[size_t(i)];
            }
            previous_(type, context, text);
        });
    }
    ~LogLines() { qInstallMessageHandler(previous_); }
    int count(int text) const { return counts_[size_t(text)].loadRelaxed(); }

private:
    static inline QStringList texts_;
    static inline std::vector<QAtomicInteger<int>> counts_;
    static inline QtMessageHandler previous_ = nullptr;
};
} // namespace

class tst_KCloudClipboardPairing : public QObject
{
    Q_OBJECT
private slots:
    void pairingCodes();
    void acceptedOnBothSidesShares();
    void refusedStoresNothing();
    void unansweredStoresNothing();
    void refusedAsksAgainOnlyAfterThePause();
    void requestsWaitOnePerAddress();

private:
    // Two PCs of one mouse that hear each other: a (receiver 000000ff, .2) and
    // b (receiver 00000001, .3).
    struct Pair
    {
        // On a loopback subnet of its own where a case needs ports no other
        // case's servers may still hold.
        explicit Pair(const QString& folderOfA = QString(), const QString& subnet = QStringLiteral("127.0.58"))
            : a(subnet, folderOfA, 2)
            , b(subnet, QString(), 3)
        {
            a.start(1, QStringLiteral("000000ff"), QStringLiteral("PC-A"));
            b.start(1, QStringLiteral("00000001"), QStringLiteral("PC-B"));
            a.controller->setAppData(AppData);
            b.controller->setAppData(AppData);
            KLanNode seenByA = FakeLanNode::node(QStringLiteral("b"), CloudClipboardRig::userInfo("00000001", "PC-B"),
                                                 b.address(3));
            seenByA.fingerprint = b.tls->identity().fingerprint();
            KLanNode seenByB = FakeLanNode::node(QStringLiteral("a"), CloudClipboardRig::userInfo("000000ff", "PC-A"),
                                                 a.address(2));
            seenByB.fingerprint = a.tls->identity().fingerprint();
            a.lan->arrive(seenByA);
            b.lan->arrive(seenByB);
        }
        bool aTrustsB() const { return a.tls->trustStore()->contains(b.tls->identity().fingerprint()); }
        bool bTrustsA() const { return b.tls->trustStore()->contains(a.tls->identity().fingerprint()); }

        CloudClipboardRig a;
        CloudClipboardRig b;
    };
};

// Faults caught: a code that depends on which side computes it, more or fewer
// than six digits, a code that ignores one of the certificates.
void tst_KCloudClipboardPairing::pairingCodes()
{
    const QString first = FakeLanNode::fingerprintOf("first");
    const QString second = FakeLanNode::fingerprintOf("second");
    const QString code = KCloudClipboardPairing::pairingCode(first, second);
    QCOMPARE(code.size(), 6);
    QVERIFY(code.toInt() < 1000000);
    QCOMPARE(KCloudClipboardPairing::pairingCode(second, first.toUpper()), code);
    QVERIFY(KCloudClipboardPairing::pairingCode(first, FakeLanNode::fingerprintOf("third")) != code);
    QVERIFY(KCloudClipboardPairing::pairingCode(first, QStringLiteral("not a fingerprint")).isEmpty());
    // The first 20 bits of SHA-256 over both fingerprints' bytes, below 10^6.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromHex(qMin(first, second).toLatin1()) + QByteArray::fromHex(qMax(first, second).toLatin1()),
        QCryptographicHash::Sha256);
    const quint32 bits = (quint32(quint8(digest[0])) << 12) | (quint32(quint8(digest[1])) << 4)
        | (quint32(quint8(digest[2])) >> 4);
    QCOMPARE(code.toUInt(), bits % 1000000);
}

// Faults caught: a manager before the user approved, a question that differs
// between the two PCs, an approval on one side only storing anything, the
// approved peer not taken up, the approval forgotten after a restart.
void tst_KCloudClipboardPairing::acceptedOnBothSidesShares()
{
    QTemporaryDir folderOfA;
    const QString identityOfA = folderOfA.filePath(QStringLiteral("a"));
    {
        Pair pcs(identityOfA);
        QCOMPARE(pcs.a.managersMade, 0);
        QCOMPARE(pcs.b.managersMade, 0);
        QCOMPARE(pcs.a.controller->pairing()->candidateAddresses(), QStringList{pcs.b.address(3)});

        KCloudClipboardPairing* askA = pcs.a.controller->pairing();
        KCloudClipboardPairing* askB = pcs.b.controller->pairing();
        QVERIFY(askA->requestPairing(pcs.b.address(3)));
        QVERIFY(askA->questionShown());
        QTRY_VERIFY_WITH_TIMEOUT(askB->questionShown(), WaitMs);
        QCOMPARE(askB->code(), askA->code());
        QCOMPARE(askB->code().size(), 6);
        QCOMPARE(askA->peerHostName(), QStringLiteral("PC-B"));
        QCOMPARE(askA->peerAddress(), pcs.b.address(3));
        QCOMPARE(askB->peerHostName(), QStringLiteral("PC-A"));
        QCOMPARE(askB->peerAddress(), pcs.a.address(2));

        askA->accept();
        QVERIFY(askA->waitingForPeer());
        QVERIFY(!pcs.aTrustsB());
        QCOMPARE(pcs.a.managersMade, 0);
        askB->accept();
        QTRY_VERIFY_WITH_TIMEOUT(pcs.bTrustsA(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(pcs.aTrustsB(), WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(pcs.a.managersMade, 1, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(pcs.b.managersMade, 1, WaitMs);
        QCOMPARE(pcs.a.manager()->endpoints.remoteIp, pcs.b.address(3));
        QCOMPARE(pcs.b.manager()->endpoints.remoteIp, pcs.a.address(2));
        QVERIFY(!askA->questionShown());
        QVERIFY(!askB->questionShown());
        QVERIFY(pcs.a.controller->sendClipboard(pcs.b.address(3)));
    }
    // PC a starts again with its identity and trust store: b is shared with at
    // once.
    CloudClipboardRig again(QStringLiteral("127.0.58"), identityOfA, 2);
    again.start(1, QStringLiteral("000000ff"), QStringLiteral("PC-A"));
    again.controller->setAppData(AppData);
    QCOMPARE(again.tls->trustStore()->peers().size(), 1);
    KLanNode b = FakeLanNode::node(QStringLiteral("b"), CloudClipboardRig::userInfo("00000001", "PC-B"),
                                   again.address(3));
    b.fingerprint = again.tls->trustStore()->peers().first().fingerprint;
    again.lan->arrive(b);
    QCOMPARE(again.managersMade, 1);
}

// Faults caught: a refusal on the other PC leaving this one's question open or
// storing a certificate, a manager for the refused peer.
void tst_KCloudClipboardPairing::refusedStoresNothing()
{
    Pair pcs;
    QSignalSpy refused(pcs.a.controller->pairing(), &KCloudClipboardPairing::pairingRefused);
    QVERIFY(pcs.a.controller->pairing()->requestPairing(pcs.b.address(3)));
    QTRY_VERIFY_WITH_TIMEOUT(pcs.b.controller->pairing()->questionShown(), WaitMs);
    pcs.a.controller->pairing()->accept();
    pcs.b.controller->pairing()->refuse();
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, WaitMs);
    QVERIFY(!pcs.a.controller->pairing()->questionShown());
    QVERIFY(!pcs.b.controller->pairing()->questionShown());
    QVERIFY(!pcs.aTrustsB());
    QVERIFY(!pcs.bTrustsA());
    QCOMPARE(pcs.a.managersMade, 0);
    QCOMPARE(pcs.b.managersMade, 0);
    // Still a candidate: the user may ask again.
    QCOMPARE(pcs.a.controller->pairing()->candidateAddresses(), QStringList{pcs.b.address(3)});
}

// Faults caught: a question without answer kept open for ever, or ending in an
// approval.
void tst_KCloudClipboardPairing::unansweredStoresNothing()
{
    FakeClock clock;
    Clock::install(&clock);
    {
        Pair pcs;
        QVERIFY(pcs.a.controller->pairing()->requestPairing(pcs.b.address(3)));
        QTRY_VERIFY_WITH_TIMEOUT(pcs.b.controller->pairing()->questionShown(), WaitMs);
        pcs.b.controller->pairing()->accept();
        clock.advanceUs(qint64(KCloudClipboardPairing::AnswerTimeoutMs) * 1000 + 1000);
        ClockTimer::processDue();
        QVERIFY(!pcs.a.controller->pairing()->questionShown());
        QTRY_VERIFY_WITH_TIMEOUT(!pcs.b.controller->pairing()->questionShown(), WaitMs);
        QVERIFY(!pcs.aTrustsB());
        QVERIFY(!pcs.bTrustsA());
        QCOMPARE(pcs.a.managersMade + pcs.b.managersMade, 0);
    }
    Clock::install(nullptr);
}

// Faults caught: a PC refused here putting its question up again at once (a
// stranger could keep the user answering), or never again.
void tst_KCloudClipboardPairing::refusedAsksAgainOnlyAfterThePause()
{
    const LogLines lines({QStringLiteral("refused a short while ago"), QStringLiteral("pairing: refuse to 127.0.59.3")});
    FakeClock clock;
    Clock::install(&clock);
    const auto uninstall = qScopeGuard([] { Clock::install(nullptr); });
    Pair pcs(QString(), QStringLiteral("127.0.59"));
    KCloudClipboardPairing* asking = pcs.a.controller->pairing();
    KCloudClipboardPairing* asked = pcs.b.controller->pairing();
    QVERIFY(asking->requestPairing(pcs.b.address(3)));
    QTRY_VERIFY_WITH_TIMEOUT(asked->questionShown(), WaitMs);
    asked->refuse();
    QTRY_VERIFY_WITH_TIMEOUT(!asking->questionShown(), WaitMs);

    // Within the pause the request is refused unasked.
    QVERIFY(asking->requestPairing(pcs.b.address(3)));
    QTRY_COMPARE_WITH_TIMEOUT(lines.count(0), 1, WaitMs);
    QVERIFY(!asked->questionShown());
    asking->refuse();
    // That refusal reaches the other side before the next request does.
    QTRY_COMPARE_WITH_TIMEOUT(lines.count(1), 1, WaitMs);

    // After it the user is asked again.
    clock.advanceUs(qint64(asked->refusedPauseMs()) * 1000 + 1000);
    QVERIFY(asking->requestPairing(pcs.b.address(3)));
    QTRY_VERIFY_WITH_TIMEOUT(asked->questionShown(), WaitMs);
    QCOMPARE(asked->peerAddress(), pcs.a.address(2));
}

// Faults caught: a request that arrives while a question is open replacing it
// or lost, a second waiting request from one address asked twice, a waiting
// request not asked once the open question ends, a request whose sender gave
// up (its refusal came) still waiting and put to the user.
void tst_KCloudClipboardPairing::requestsWaitOnePerAddress()
{
    const LogLines lines({QStringLiteral("pairing: request to 127.0.60.3"), QStringLiteral("pairing: refuse to 127.0.60.3"),
                          QStringLiteral("refused from 127.0.60.4 which has one open already"),
                          QStringLiteral("the waiting request of 127.0.60.4 was given up")});
    const QString subnet = QStringLiteral("127.0.60");
    Pair pcs(QString(), subnet);
    CloudClipboardRig c(subnet, QString(), 4);
    c.start(1, QStringLiteral("000000ff"), QStringLiteral("PC-C"));
    c.controller->setAppData(AppData);
    KLanNode seenByC =
        FakeLanNode::node(QStringLiteral("b"), CloudClipboardRig::userInfo("00000001", "PC-B"), pcs.b.address(3));
    seenByC.fingerprint = pcs.b.tls->identity().fingerprint();
    c.lan->arrive(seenByC);
    KLanNode seenByB =
        FakeLanNode::node(QStringLiteral("c"), CloudClipboardRig::userInfo("000000ff", "PC-C"), c.address(4));
    seenByB.fingerprint = c.tls->identity().fingerprint();
    pcs.b.lan->arrive(seenByB);

    KCloudClipboardPairing* asked = pcs.b.controller->pairing();
    KCloudClipboardPairing* fromC = c.controller->pairing();
    QVERIFY(pcs.a.controller->pairing()->requestPairing(pcs.b.address(3)));
    QTRY_VERIFY_WITH_TIMEOUT(asked->questionShown(), WaitMs);
    QCOMPARE(asked->peerAddress(), pcs.a.address(2));

    // C's request waits while A's question is open.
    QVERIFY(fromC->requestPairing(pcs.b.address(3)));
    QTRY_COMPARE_WITH_TIMEOUT(lines.count(0), 2, WaitMs);
    QCOMPARE(asked->peerAddress(), pcs.a.address(2));
    QTRY_COMPARE_WITH_TIMEOUT(asked->waitingRequestCount(), 1, WaitMs);
    // C gives up on its side: its request leaves the queue.
    fromC->refuse();
    QTRY_COMPARE_WITH_TIMEOUT(lines.count(3), 1, WaitMs);
    QCOMPARE(asked->waitingRequestCount(), 0);
    // C asks again, and again while that request waits: one request of C's waits.
    QVERIFY(fromC->requestPairing(pcs.b.address(3)));
    QTRY_COMPARE_WITH_TIMEOUT(asked->waitingRequestCount(), 1, WaitMs);
    // A second request of C's while that one waits (the step as C's pairing
    // sends it, from C's address and certificate) is refused.
    const QSharedPointer<PeerNetClient> againFromC = PeerNetClient::createClient(false, c.tls);
    againFromC->connectSettings()->localAddress = QHostAddress(c.address(4));
    const QString bId = pcs.b.tls->identity().fingerprint();
    againFromC->clientSettings()->expectedPeerIds = [bId](const QString&, quint16) { return QStringList{bId}; };
    againFromC->begin();
    // (The answer of a PC not approved yet is not taken: the step counts as sent.)
    againFromC->waitForSendVariantMapData(pcs.b.address(3), asked->port(), PeerNetPeerPolicy::pairingRequestAction(),
        QVariantMap{{QStringLiteral("step"), QStringLiteral("request")}}, {}, {}, {});
    QTRY_COMPARE_WITH_TIMEOUT(lines.count(2), 1, WaitMs);
    QCOMPARE(asked->waitingRequestCount(), 1);
    QCOMPARE(asked->peerAddress(), pcs.a.address(2));

    // Once A's question ends, C's is asked, once.
    asked->refuse();
    QVERIFY(asked->questionShown());
    QCOMPARE(asked->peerAddress(), c.address(4));
    asked->refuse();
    QVERIFY(!asked->questionShown());
}

KBAY_TEST_MAIN(tst_KCloudClipboardPairing)
#include "tst_KCloudClipboardPairing.moc"

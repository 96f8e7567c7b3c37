#include "PeerNetPackage.h"
#include "PeerNetPeerPolicy.h"
#include "TestMain.h"

#include <QTest>

// What a peer whose certificate is not approved may make this side read and
// dispatch: the pairing request, whole and small, and nothing else.
class tst_PeerNetPeerPolicy : public QObject
{
    Q_OBJECT

private slots:
    // Each refused row is a way a stranger could reach a slot, make this side
    // write (a data request for the next chunk, a file) or make it hold more
    // than the pairing request needs.
    void strangersSendOnlyThePairingRequest_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("metaTotal");
        QTest::addColumn<qint64>("metaCurrent");
        QTest::addColumn<qint64>("payloadTotal");
        QTest::addColumn<qint64>("payloadCurrent");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("allowed");
        const QString pairing = PeerNetPeerPolicy::pairingRequestAction();
        QTest::newRow("pairing request") << 1 << 60LL << 60LL << 200LL << 200LL << true << pairing << true;
        QTest::newRow("pairing request of 4 KiB") << 1 << 96LL << 96LL << 4000LL << 4000LL << true << pairing << true;
        QTest::newRow("pairing request without payload") << 1 << 60LL << 60LL << -1LL << -1LL << true << pairing << true;
        QTest::newRow("one byte over 4 KiB") << 1 << 97LL << 97LL << 4000LL << 4000LL << true << pairing << false;
        QTest::newRow("a huge announced payload") << 1 << 60LL << 60LL << 256LL * 1024 * 1024 << 1024LL << false
                                                  << pairing << false;
        QTest::newRow("another slot") << 1 << 60LL << 60LL << 200LL << 200LL << true << "clipboard" << false;
        QTest::newRow("no target action") << 1 << 60LL << 60LL << 200LL << 200LL << true << "" << false;
        QTest::newRow("no metadata") << 1 << -1LL << -1LL << 200LL << 200LL << true << pairing << false;
        QTest::newRow("a chunk of a longer request") << 1 << 60LL << 60LL << 2000LL << 1000LL << false << pairing
                                                     << false;
        QTest::newRow("data request") << 2 << -1LL << -1LL << -1LL << -1LL << true << "" << false;
        QTest::newRow("file data") << 3 << 60LL << 60LL << 200LL << 200LL << true << pairing << false;
        QTest::newRow("file data request") << 4 << -1LL << -1LL << -1LL << -1LL << true << "" << false;
    }
    void strangersSendOnlyThePairingRequest()
    {
        QFETCH(int, kind);
        QFETCH(qint64, metaTotal);
        QFETCH(qint64, metaCurrent);
        QFETCH(qint64, payloadTotal);
        QFETCH(qint64, payloadCurrent);
        QFETCH(bool, complete);
        QFETCH(QString, action);
        QFETCH(bool, allowed);
        const PeerNetPeerPolicy stranger = PeerNetPeerPolicy::pairingOnly();
        const bool header = stranger.allowsHeader(kind, metaTotal, metaCurrent, payloadTotal, payloadCurrent);
        const qint64 total = qMax<qint64>(metaTotal, 0) + qMax<qint64>(payloadTotal, 0);
        const bool package = stranger.allowsPackage(kind, complete, action, total);
        QCOMPARE(header && package, allowed);
        // An approved peer is held only by the connection's own limits.
        const PeerNetPeerPolicy approved = PeerNetPeerPolicy::open();
        QVERIFY(approved.allowsHeader(kind, metaTotal, metaCurrent, payloadTotal, payloadCurrent));
        QVERIFY(approved.allowsPackage(kind, complete, action, total));
    }

    // The same rule on packages as they come off a stream: the first package
    // of the message as the receiver reads it, and its header against the
    // stranger's limits, which must refuse an oversized request before its
    // body is read.
    void packagesOffTheStream_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("payloadBytes");
        QTest::addColumn<qint64>("splitSize");
        QTest::addColumn<bool>("headerWithinLimits");
        QTest::addColumn<bool>("allowed");
        const QString pairing = PeerNetPeerPolicy::pairingRequestAction();
        QTest::newRow("pairing request") << pairing << 300 << -1LL << true << true;
        QTest::newRow("pairing request in two parts") << pairing << 300 << 150LL << true << false;
        QTest::newRow("pairing request of 5000 bytes") << pairing << 5000 << -1LL << false << false;
        QTest::newRow("clipboard message") << "clipboard" << 300 << -1LL << true << false;
    }
    void packagesOffTheStream()
    {
        QFETCH(QString, action);
        QFETCH(int, payloadBytes);
        QFETCH(qint64, splitSize);
        QFETCH(bool, headerWithinLimits);
        QFETCH(bool, allowed);
        const auto parts = PeerNetPackage::createPackagesFromPayloadData(
            action, QByteArray(payloadBytes, 'p'), { { QStringLiteral("host"), QStringLiteral("pc") } }, 7, splitSize, false);
        QVERIFY(!parts.isEmpty());
        QByteArray stream = parts.first()->wireBytes();
        QCOMPARE(PeerNetPackage::checkReceiveBuffer(stream), 0);
        const PeerNetPeerPolicy stranger = PeerNetPeerPolicy::pairingOnly();
        QCOMPARE(PeerNetPackage::checkHeaderLimits(stream, stranger.limits(PeerNetLimits())).isEmpty(),
                 headerWithinLimits);
        QVERIFY(PeerNetPackage::checkHeaderLimits(stream, PeerNetPeerPolicy::open().limits(PeerNetLimits())).isEmpty());
        const auto package = PeerNetPackage::readPackage(stream);
        QVERIFY(package && package->refreshPackage());
        QCOMPARE(stranger.allows(*package), allowed);
        QVERIFY(PeerNetPeerPolicy::open().allows(*package));
        // Requests for the next part or chunk never come from a stranger.
        QVERIFY(!stranger.allows(*PeerNetPackage::createDataRequestPackage(7)));
        QVERIFY(!stranger.allows(*PeerNetPackage::createFileDataRequestPackage(7)));
        QCOMPARE(stranger.limits(PeerNetLimits()).partialMessagesPerConnection, 0);
        QCOMPARE(stranger.limits(PeerNetLimits()).incomingFilesPerConnection, 0);
    }
};

KBAY_TEST_APPLESS_MAIN(tst_PeerNetPeerPolicy)
#include "tst_PeerNetPeerPolicy.moc"

#include "LanTestSocketRig.h"
#include "LanTestStranger.h"
#include "PeerNetIdentity.h"
#include "PeerNetSocket.h"
#include "PeerNetTls.h"
#include "PeerNetTrustStore.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

QByteArray patterned(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4093) & 0xff);
    return bytes;
}

} // namespace

// The stream that every LAN connection runs over: TLS through libssl on a
// socket of its own (or plain), with the pinned-certificate rule of the
// scheme. Real sockets on 127.0.0.1, against our own sockets and QSslSocket.
class tst_PeerNetSocket : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir root_;
    PeerNetIdentity server_;
    PeerNetIdentity client_;

    QSharedPointer<PeerNetTrustStore> storeOf(const QString& name, const QStringList& trusted)
    {
        return trustStoreIn(root_.path(), name, trusted);
    }

    PeerNetIdentity stranger(const QString& name, long notBeforeDays, long notAfterDays, bool signedByAuthority)
    {
        const QString folder = QDir(root_.path()).filePath(name);
        writeStrangerIdentity(folder, notBeforeDays, notAfterDays, signedByAuthority);
        return PeerNetIdentity::loadOrCreate(folder);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<PeerNetSocket::EndReason>();
        server_ = PeerNetIdentity::loadOrCreate(QDir(root_.path()).filePath(QStringLiteral("server")));
        client_ = PeerNetIdentity::loadOrCreate(QDir(root_.path()).filePath(QStringLiteral("client")));
        QVERIFY(server_.isValid() && client_.isValid());
    }

    // Both sides must prove their certificate and learn exactly the other's,
    // agree on TLS 1.3 with AES-128-GCM over an X25519 key exchange (whatever
    // the system's OpenSSL configuration prefers), and carry several MiB both ways intact
    // (more than the kernel takes at once, so the write queue and libssl's
    // retries are used); a close ends the other side as closed by its peer.
    // With TLS off the same holds in the clear, without fingerprints.
    void provesAndCarriesBothWays_data()
    {
        QTest::addColumn<bool>("overTls");
        QTest::newRow("TLS") << true;
        QTest::newRow("lanRequireTls off") << false;
    }
    void provesAndCarriesBothWays()
    {
        QFETCH(bool, overTls);
        auto serverTls = QSharedPointer<PeerNetTls>::create(server_, storeOf(QStringLiteral("s"), {client_.fingerprint()}), overTls);
        auto clientTls = QSharedPointer<PeerNetTls>::create(client_, storeOf(QStringLiteral("c"), {server_.fingerprint()}), overTls);
        SocketRigServer listener(serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        PeerNetSocket client(clientTls);
        QSignalSpy ready(&client, &PeerNetSocket::ready);
        QByteArray clientReceived;
        connect(&client, &QIODevice::readyRead, this, [&] { clientReceived += client.readAll(); });
        const QByteArray upload = patterned(9 * 1024 * 1024 + 17);
        // Written before the handshake ends: it waits for it.
        client.write(upload.left(1000));
        QVERIFY(client.connectToPeer(QStringLiteral("127.0.0.1"), listener.serverPort()));
        QVERIFY(ready.wait(TestWait::Ms));
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1 && listener.sockets[0]->isReady(), TestWait::Ms);
        PeerNetSocket* accepted = listener.sockets[0].get();
        if (overTls) {
            QCOMPARE(client.peerFingerprint(), server_.fingerprint());
            QCOMPARE(accepted->peerFingerprint(), client_.fingerprint());
            QVERIFY(client.sessionCipher().startsWith(QStringLiteral("TLS_AES_128_GCM_SHA256, TLSv1.3")));
            QCOMPARE(client.sessionGroup(), QStringLiteral("x25519"));
            QCOMPARE(accepted->sessionGroup(), QStringLiteral("x25519"));
        } else {
            QVERIFY(client.peerFingerprint().isEmpty() && accepted->peerFingerprint().isEmpty());
        }
        QCOMPARE(accepted->peerAddress(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(client.peerPort(), listener.serverPort());

        client.write(upload.mid(1000));
        QTRY_COMPARE_WITH_TIMEOUT(listener.received.size(), upload.size(), TestWait::Ms);
        QVERIFY(listener.received == upload);
        const QByteArray download = patterned(5 * 1024 * 1024).right(3 * 1024 * 1024 + 5);
        accepted->write(download);
        QTRY_COMPARE_WITH_TIMEOUT(clientReceived.size(), download.size(), TestWait::Ms);
        QVERIFY(clientReceived == download);
        QCOMPARE(accepted->bytesToWrite(), qint64(0));

        QSignalSpy clientEnded(&client, &PeerNetSocket::ended);
        accepted->close();
        QVERIFY(clientEnded.wait(TestWait::Ms));
        QCOMPARE(clientEnded.at(0).at(0).value<PeerNetSocket::EndReason>(), PeerNetSocket::EndReason::RemoteHostClosed);
    }

    // Against another TLS stack (QSslSocket, a test-only oracle) on TLS 1.3,
    // where libssl seals and opens every record of ours: several MiB go both
    // ways intact and a close ends the peer's stream.
    void carriesAgainstQSslSocket()
    {
        auto serverTls = QSharedPointer<PeerNetTls>::create(server_, storeOf(QStringLiteral("qs"), {client_.fingerprint()}));
        auto clientTls = QSharedPointer<PeerNetTls>::create(client_, storeOf(QStringLiteral("qc"), {server_.fingerprint()}));
        SocketRigServer listener(serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        auto peer = QSharedPointer<QSslSocket>::create();
        peer->setSslConfiguration(foreignClientConfiguration(client_));
        QSignalSpy encrypted(peer.data(), &QSslSocket::encrypted);
        peer->connectToHostEncrypted(QStringLiteral("127.0.0.1"), listener.serverPort());
        QVERIFY(encrypted.wait(TestWait::Ms));
        QCOMPARE(peer->sessionProtocol(), QSsl::TlsV1_3);
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1 && listener.sockets[0]->isReady(), TestWait::Ms);
        PeerNetSocket* accepted = listener.sockets[0].get();

        const QByteArray upload = patterned(3 * 1024 * 1024 + 11);
        peer->write(upload);
        QTRY_COMPARE_WITH_TIMEOUT(listener.received.size(), upload.size(), TestWait::Ms);
        QVERIFY(listener.received == upload);
        QByteArray downloaded;
        connect(peer.data(), &QIODevice::readyRead, this, [&] { downloaded += peer->readAll(); });
        const QByteArray download = patterned(2 * 1024 * 1024 + 1).right(2 * 1024 * 1024 - 3);
        accepted->writeBlock(download);
        accepted->write("!");
        QTRY_COMPARE_WITH_TIMEOUT(downloaded.size(), download.size() + 1, TestWait::Ms);
        QVERIFY(downloaded == download + "!");
        QSignalSpy disconnected(peer.data(), &QAbstractSocket::disconnected);
        accepted->close();
        QVERIFY(disconnected.wait(TestWait::Ms));
    }

    // Our server side ends the handshakes of the refused rows (the same
    // rows the QSslSocket side of the scheme is held to).
    void refusedHandshakes_data()
    {
        addRefusedHandshakeRows();
    }
    void refusedHandshakes()
    {
        QFETCH(QString, client);
        const PeerNetIdentity clientIdentity = refusedHandshakeIdentity(root_.path(), client, client_);
        QVERIFY(clientIdentity.isValid());
        auto serverTls = QSharedPointer<PeerNetTls>::create(server_, storeOf(QStringLiteral("refusing-") + client, {clientIdentity.fingerprint()}));
        SocketRigServer listener(serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));

        QSslSocket socket;
        if (refusedHandshakeIsStranger(client))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is refused:")));
        startRefusedHandshakeClient(socket, clientIdentity, client, listener.serverPort());

        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1
                                     && listener.ends[0] == PeerNetSocket::EndReason::HandshakeFailed,
                                 TestWait::Ms);
        QVERIFY(!listener.sockets[0]->isReady());
        QVERIFY(listener.sockets[0]->peerFingerprint().isEmpty());
        QVERIFY(listener.received.isEmpty());
    }

    // Our client side holds the server to the same rule: an expired server
    // certificate ends the handshake though its fingerprint is approved.
    void clientRefusesAnExpiredServer()
    {
        const PeerNetIdentity expired = stranger(QStringLiteral("expired-server"), -30, -1, false);
        auto serverTls = QSharedPointer<PeerNetTls>::create(expired, storeOf(QStringLiteral("expired-server"), {client_.fingerprint()}));
        auto clientTls = QSharedPointer<PeerNetTls>::create(client_, storeOf(QStringLiteral("trusts-expired"), {expired.fingerprint()}));
        SocketRigServer listener(serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        PeerNetSocket client(clientTls);
        QSignalSpy ended(&client, &PeerNetSocket::ended);
        QSignalSpy ready(&client, &PeerNetSocket::ready);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is refused:.*expired")));
        QVERIFY(client.connectToPeer(QStringLiteral("127.0.0.1"), listener.serverPort()));
        QVERIFY(ended.wait(TestWait::Ms));
        QCOMPARE(ended.at(0).at(0).value<PeerNetSocket::EndReason>(), PeerNetSocket::EndReason::HandshakeFailed);
        QCOMPARE(ready.count(), 0);
        QVERIFY(client.peerFingerprint().isEmpty());
    }

    // A handshake cut off halfway and one that never goes on each end their
    // own socket (the second when the handshake time is up), while an
    // established one beside them still carries bytes.
    void brokenHandshakesEndOnlyTheirSocket()
    {
        auto serverTls = QSharedPointer<PeerNetTls>::create(server_, storeOf(QStringLiteral("beside"), {client_.fingerprint()}));
        auto clientTls = QSharedPointer<PeerNetTls>::create(client_, QSharedPointer<PeerNetTrustStore>());
        SocketRigServer listener(serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        PeerNetSocket good(clientTls);
        QVERIFY(good.connectToPeer(QStringLiteral("127.0.0.1"), listener.serverPort()));
        QTRY_VERIFY_WITH_TIMEOUT(good.isReady() && listener.sockets.size() == 1 && listener.sockets[0]->isReady(), TestWait::Ms);

        QTcpSocket cut;
        cut.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 2, TestWait::Ms);
        cut.write(QByteArray::fromHex("160301020001000200030385"));
        QVERIFY(cut.waitForBytesWritten(TestWait::Ms));
        cut.close();
        QTRY_COMPARE_WITH_TIMEOUT(listener.ends[1], PeerNetSocket::EndReason::HandshakeFailed, TestWait::Ms);

        serverTls->setHandshakeTimeoutMs(200);
        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 3, TestWait::Ms);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not finish within 200 ms")));
        QTRY_COMPARE_WITH_TIMEOUT(listener.ends[2], PeerNetSocket::EndReason::HandshakeFailed, TestWait::Ms);

        QCOMPARE(listener.ends[0], PeerNetSocket::EndReason::None);
        good.write("still here");
        QTRY_COMPARE_WITH_TIMEOUT(listener.received, QByteArray("still here"), TestWait::Ms);
    }

    // A connection the peer refuses, or an address it cannot reach, ends as a
    // failed attempt: the pools report those as a connection error, not as a
    // peer that went away.
    void failedAttempts()
    {
        auto tls = QSharedPointer<PeerNetTls>::create(client_, QSharedPointer<PeerNetTrustStore>());
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        PeerNetSocket refused(tls);
        QSignalSpy refusedEnded(&refused, &PeerNetSocket::ended);
        QVERIFY(refused.connectToPeer(QStringLiteral("127.0.0.1"), port));
        QVERIFY(refusedEnded.wait(TestWait::Ms));
        QCOMPARE(refusedEnded.at(0).at(0).value<PeerNetSocket::EndReason>(), PeerNetSocket::EndReason::ConnectionRefused);

        PeerNetSocket unreachable(tls);
        QSignalSpy unreachableEnded(&unreachable, &PeerNetSocket::ended);
        QVERIFY(unreachable.connectToPeer(QStringLiteral("fe80::1"), 33333));
        QVERIFY(unreachableEnded.wait(TestWait::Ms));
        QCOMPARE(unreachableEnded.at(0).at(0).value<PeerNetSocket::EndReason>(), PeerNetSocket::EndReason::ConnectFailed);

        PeerNetSocket noIdentity(QSharedPointer<PeerNetTls>::create(PeerNetIdentity(), QSharedPointer<PeerNetTrustStore>()));
        QVERIFY(!noIdentity.connectToPeer(QStringLiteral("127.0.0.1"), port));
    }
};

KBAY_TEST_MAIN(tst_PeerNetSocket)
#include "tst_PeerNetSocket.moc"

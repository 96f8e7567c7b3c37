#include "LanTestStranger.h"
#include "PeerNetIdentity.h"
#include "PeerNetTls.h"
#include "PeerNetTrustStore.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <vector>

namespace {

// A listener that hands every accepted socket to the TLS scheme's server side,
// as the library's listener does.
class TlsRigServer : public QTcpServer
{
public:
    explicit TlsRigServer(const PeerNetTls* tls)
        : tls_(tls)
    {
    }
    std::vector<QSharedPointer<QSslSocket>> sockets;

protected:
    void incomingConnection(qintptr socketDescriptor) override
    {
        auto socket = tls_->createSocket();
        if (tls_->startServer(socket.data(), socketDescriptor))
            sockets.push_back(socket);
    }

private:
    const PeerNetTls* tls_;
};

// Sends a few bytes one way and reads them on the other side.
bool tlsCarries(QTcpSocket* from, QTcpSocket* to, const QByteArray& bytes)
{
    from->write(bytes);
    QByteArray received;
    QElapsedTimer waited;
    waited.start();
    while (received.size() < bytes.size() && waited.elapsed() < TestWait::Ms) {
        if (to->bytesAvailable() == 0)
            to->waitForReadyRead(100);
        received += to->readAll();
        QCoreApplication::processEvents();
    }
    return received == bytes;
}

// A client in Python's ssl module, as a foreign peer speaks: it presents its
// own certificate, pins the server's by loading it as its only authority, and
// prints the SHA-256 of the certificate the server presented. "1.1" makes it
// offer TLS 1.1 alone, with the security level lowered so that its own OpenSSL
// allows it: the refusal must come from our side.
const char PythonClient[] = R"(
import hashlib, socket, ssl, sys
port, certificate, key, pinned, version = sys.argv[1:6]
context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
context.check_hostname = False
context.load_verify_locations(cafile=pinned)
context.load_cert_chain(certificate, key)
if version == "1.1":
    context.set_ciphers("DEFAULT:@SECLEVEL=0")
    context.minimum_version = ssl.TLSVersion.TLSv1_1
    context.maximum_version = ssl.TLSVersion.TLSv1_1
with socket.create_connection(("127.0.0.1", int(port)), timeout=60) as raw:
    with context.wrap_socket(raw) as tls:
        print(hashlib.sha256(tls.getpeercert(binary_form=True)).hexdigest(), tls.version())
        tls.sendall(b"hello")
        tls.recv(1)
)";

// A server in Python's ssl module that asks for the client's certificate and
// trusts only the pinned one; it prints its port, then the SHA-256 of the
// certificate the client proved.
const char PythonServer[] = R"(
import hashlib, socket, ssl, sys
certificate, key, pinned = sys.argv[1:4]
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.verify_mode = ssl.CERT_REQUIRED
context.load_verify_locations(cafile=pinned)
context.load_cert_chain(certificate, key)
with socket.create_server(("127.0.0.1", 0)) as listener:
    print(listener.getsockname()[1], flush=True)
    listener.settimeout(60)
    raw, _ = listener.accept()
    with context.wrap_socket(raw, server_side=True) as tls:
        print(hashlib.sha256(tls.getpeercert(binary_form=True)).hexdigest(), flush=True)
        tls.sendall(b"hello")
        tls.recv(1)
)";

} // namespace

// The TLS that every LAN connection runs in, on real sockets over 127.0.0.1: who
// a connection proved, whether that peer is trusted, and which handshakes end.
class tst_PeerNetTls : public QObject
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

private slots:
    void initTestCase()
    {
        server_ = PeerNetIdentity::loadOrCreate(QDir(root_.path()).filePath(QStringLiteral("server")));
        client_ = PeerNetIdentity::loadOrCreate(QDir(root_.path()).filePath(QStringLiteral("client")));
        QVERIFY(server_.isValid() && client_.isValid());
    }

    // Two approved installations must complete the handshake and each must
    // learn exactly the other's peer id; a mix-up here would let one PC pass
    // for another.
    void approvedPeersProveEachOther()
    {
        const PeerNetTls serverTls(server_, storeOf(QStringLiteral("server-trust"), { client_.fingerprint() }));
        const PeerNetTls clientTls(client_, storeOf(QStringLiteral("client-trust"), { server_.fingerprint() }));
        TlsRigServer listener(&serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const auto client = clientTls.createSocket();
        QVERIFY(!clientTls.isReady(client.data()));
        QVERIFY(clientTls.startClient(client.data(), QStringLiteral("127.0.0.1"), listener.serverPort()));
        QTRY_VERIFY_WITH_TIMEOUT(client->isEncrypted(), TestWait::Ms);
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1 && listener.sockets[0]->isEncrypted(), TestWait::Ms);
        QSslSocket* accepted = listener.sockets[0].data();

        QCOMPARE(PeerNetTls::peerFingerprint(client.data()), server_.fingerprint());
        QCOMPARE(PeerNetTls::peerFingerprint(accepted), client_.fingerprint());
        QVERIFY(clientTls.isTrusted(client.data()));
        QVERIFY(serverTls.isTrusted(accepted));
        QVERIFY(serverTls.policyFor(accepted).allowsEverything());
        QVERIFY(client->sessionProtocol() >= QSsl::TlsV1_2);
        QVERIFY(serverTls.isReady(accepted));
        QVERIFY(tlsCarries(client.data(), accepted, "request"));
        QVERIFY(tlsCarries(accepted, client.data(), "reply"));
    }

    // The scheme a program makes from its data folder keeps its identity and
    // the approvals the pairing step added across a restart; losing either
    // would make approved PCs strangers again.
    void schemeOfAFolderSurvivesARestart()
    {
        const QString serverFolder = QDir(root_.path()).filePath(QStringLiteral("restart-server"));
        const QString clientFolder = QDir(root_.path()).filePath(QStringLiteral("restart-client"));
        const auto clientTls = PeerNetTls::fromFolder(clientFolder);
        QString serverFingerprint;
        {
            const auto first = PeerNetTls::fromFolder(serverFolder);
            QVERIFY(first->isUsable());
            serverFingerprint = first->identity().fingerprint();
            QVERIFY(first->trustStore()->add(clientTls->identity().fingerprint(), QStringLiteral("client-pc"),
                                             QDateTime::currentDateTimeUtc()));
        }
        const auto serverTls = PeerNetTls::fromFolder(serverFolder);
        QCOMPARE(serverTls->identity().fingerprint(), serverFingerprint);
        PeerNetTls::install(serverTls);
        QCOMPARE(PeerNetTls::current(), serverTls);
        PeerNetTls::install(nullptr);

        TlsRigServer listener(serverTls.data());
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const auto client = clientTls->createSocket();
        clientTls->startClient(client.data(), QStringLiteral("127.0.0.1"), listener.serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1 && listener.sockets[0]->isEncrypted(), TestWait::Ms);
        QVERIFY(serverTls->isTrusted(listener.sockets[0].data()));
        // Not approved the other way round: the client sees a stranger.
        QTRY_VERIFY_WITH_TIMEOUT(client->isEncrypted(), TestWait::Ms);
        QVERIFY(!clientTls->isTrusted(client.data()));
        QCOMPARE(PeerNetTls::peerFingerprint(client.data()), serverFingerprint);
    }

    // A stranger's handshake completes (it must be able to ask for pairing),
    // but the server knows it is not approved and lets it send only the
    // pairing request.
    void strangerIsLimitedToThePairingRequest()
    {
        const PeerNetTls serverTls(server_, storeOf(QStringLiteral("nobody"), {}));
        const PeerNetTls clientTls(client_, storeOf(QStringLiteral("client-trust2"), { server_.fingerprint() }));
        TlsRigServer listener(&serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const auto client = clientTls.createSocket();
        clientTls.startClient(client.data(), QStringLiteral("127.0.0.1"), listener.serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1 && listener.sockets[0]->isEncrypted(), TestWait::Ms);
        QSslSocket* accepted = listener.sockets[0].data();
        QCOMPARE(PeerNetTls::peerFingerprint(accepted), client_.fingerprint());
        QVERIFY(!serverTls.isTrusted(accepted));
        const PeerNetPeerPolicy policy = serverTls.policyFor(accepted);
        QVERIFY(!policy.allowsEverything());
        QVERIFY(policy.allowsPackage(1, true, PeerNetPeerPolicy::pairingRequestAction(), 300));
        QVERIFY(!policy.allowsPackage(1, true, QStringLiteral("clipboard"), 300));
    }

    // Handshakes the server must end: no certificate (anyone could connect),
    // an outdated protocol, and certificates whose errors are not the lone
    // self-signed kind, even when their fingerprint is approved: ignoring all
    // errors blindly would let these through.
    void refusedHandshakes_data()
    {
        addRefusedHandshakeRows();
    }
    void refusedHandshakes()
    {
        QFETCH(QString, client);
        const PeerNetIdentity clientIdentity = refusedHandshakeIdentity(root_.path(), client, client_);
        QVERIFY(clientIdentity.isValid());
        const PeerNetTls serverTls(server_, storeOf(QStringLiteral("refusing-") + client, { clientIdentity.fingerprint() }));
        const PeerNetTls clientTls(clientIdentity, {});
        TlsRigServer listener(&serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));

        QSslSocket socket;
        if (refusedHandshakeIsStranger(client))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is refused:")));
        startRefusedHandshakeClient(socket, clientTls, client, listener.serverPort());

        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1
                                     && listener.sockets[0]->state() == QAbstractSocket::UnconnectedState,
                                 TestWait::Ms);
        QVERIFY(!listener.sockets[0]->isEncrypted());
        QVERIFY(PeerNetTls::peerFingerprint(listener.sockets[0].data()).isEmpty());
        QVERIFY(!serverTls.isTrusted(listener.sockets[0].data()));
    }

    // The client side holds the server to the same rule: an expired server
    // certificate ends the handshake even when its fingerprint is approved.
    void clientRefusesAnExpiredServer()
    {
        const QString folder = QDir(root_.path()).filePath(QStringLiteral("expired-server"));
        writeStrangerIdentity(folder, -30, -1, false);
        const PeerNetIdentity expired = PeerNetIdentity::loadOrCreate(folder);
        const PeerNetTls serverTls(expired, storeOf(QStringLiteral("expired-server"), { client_.fingerprint() }));
        const PeerNetTls clientTls(client_, storeOf(QStringLiteral("trusts-expired"), { expired.fingerprint() }));
        TlsRigServer listener(&serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const auto client = clientTls.createSocket();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is refused:.*expired")));
        clientTls.startClient(client.data(), QStringLiteral("127.0.0.1"), listener.serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(client->state() == QAbstractSocket::UnconnectedState, TestWait::Ms);
        QVERIFY(!client->isEncrypted());
        QVERIFY(!clientTls.isTrusted(client.data()));
    }

    // A foreign peer in Python handles our certificates as they are (it pins
    // ours and proves its own); offering only TLS 1.1 it is refused by our
    // side, not by its own library.
    void foreignPeerInPython_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("TLS 1.2 or later") << "default" << true;
        QTest::newRow("TLS 1.1 only") << "1.1" << false;
    }
    void foreignPeerInPython()
    {
        QFETCH(QString, version);
        QFETCH(bool, accepted);
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        const PeerNetTls serverTls(server_, storeOf(QStringLiteral("python-") + version, { client_.fingerprint() }));
        TlsRigServer listener(&serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        QProcess peer;
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(python, { QStringLiteral("-c"), QString::fromLatin1(PythonClient), QString::number(listener.serverPort()),
                             client_.certificatePath(), client_.keyPath(), server_.certificatePath(), version });
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1, TestWait::Ms);
        QSslSocket* socket = listener.sockets[0].data();
        QTRY_VERIFY_WITH_TIMEOUT(socket->isEncrypted() || socket->state() == QAbstractSocket::UnconnectedState, TestWait::Ms);
        QCOMPARE(socket->isEncrypted(), accepted);
        if (accepted) {
            QCOMPARE(PeerNetTls::peerFingerprint(socket), client_.fingerprint());
            QVERIFY(serverTls.isTrusted(socket));
            QTRY_VERIFY_WITH_TIMEOUT(socket->bytesAvailable() >= 5, TestWait::Ms);
            QCOMPARE(socket->readAll(), QByteArray("hello"));
            socket->write("!");
        }
        QTRY_VERIFY_WITH_TIMEOUT(peer.state() == QProcess::NotRunning, TestWait::Ms);
        const QString output = QString::fromUtf8(peer.readAll());
        QCOMPARE(peer.exitCode() == 0, accepted);
        if (accepted)
            QVERIFY2(output.startsWith(server_.fingerprint()), qPrintable(output));
        else
            QVERIFY2(output.contains(QRegularExpression(QStringLiteral("PROTOCOL_VERSION|UNEXPECTED_EOF"))), qPrintable(output));
    }

    // Our client side against a foreign server that demands a client
    // certificate: each proves its own and learns the other's.
    void foreignServerInPython()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        QProcess peer;
        peer.start(python, { QStringLiteral("-c"), QString::fromLatin1(PythonServer), server_.certificatePath(),
                             server_.keyPath(), client_.certificatePath() });
        QTRY_VERIFY_WITH_TIMEOUT(peer.canReadLine() || peer.state() == QProcess::NotRunning, TestWait::Ms);
        const quint16 port = quint16(peer.readLine().trimmed().toUInt());
        QVERIFY2(port > 0, peer.readAllStandardError().constData());
        const PeerNetTls clientTls(client_, storeOf(QStringLiteral("trusts-python"), { server_.fingerprint() }));
        const auto client = clientTls.createSocket();
        clientTls.startClient(client.data(), QStringLiteral("127.0.0.1"), port);
        QTRY_VERIFY_WITH_TIMEOUT(client->isEncrypted(), TestWait::Ms);
        QCOMPARE(PeerNetTls::peerFingerprint(client.data()), server_.fingerprint());
        QVERIFY(clientTls.isTrusted(client.data()));
        QTRY_VERIFY_WITH_TIMEOUT(client->bytesAvailable() >= 5, TestWait::Ms);
        QCOMPARE(client->readAll(), QByteArray("hello"));
        client->write("!");
        QTRY_VERIFY_WITH_TIMEOUT(peer.state() == QProcess::NotRunning, TestWait::Ms);
        QCOMPARE(peer.exitCode(), 0);
        QCOMPARE(QString::fromLatin1(peer.readLine().trimmed()), client_.fingerprint());
    }

    // A handshake cut off halfway and one that never goes on must each close
    // only their own socket (the second once the handshake time is up), while
    // an established connection beside them goes on working.
    void brokenHandshakesCloseOnlyTheirSocket()
    {
        PeerNetTls serverTls(server_, storeOf(QStringLiteral("beside"), { client_.fingerprint() }));
        const PeerNetTls clientTls(client_, {});
        serverTls.setHandshakeTimeoutMs(10 * TestWait::Ms);
        TlsRigServer listener(&serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const auto good = clientTls.createSocket();
        clientTls.startClient(good.data(), QStringLiteral("127.0.0.1"), listener.serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1 && listener.sockets[0]->isEncrypted(), TestWait::Ms);

        // The start of a ClientHello record, then the peer goes away.
        QTcpSocket cut;
        cut.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 2, TestWait::Ms);
        cut.write(QByteArray::fromHex("160301020001000200030385"));
        QVERIFY(cut.waitForBytesWritten(TestWait::Ms));
        cut.close();
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets[1]->state() == QAbstractSocket::UnconnectedState, TestWait::Ms);

        // Silence after the connection; the time-out ends it.
        serverTls.setHandshakeTimeoutMs(200);
        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 3, TestWait::Ms);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not finish within 200 ms")));
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets[2]->state() == QAbstractSocket::UnconnectedState, TestWait::Ms);
        QTRY_VERIFY_WITH_TIMEOUT(silent.state() == QAbstractSocket::UnconnectedState, TestWait::Ms);

        QSslSocket* established = listener.sockets[0].data();
        QVERIFY(established->isEncrypted());
        QVERIFY(tlsCarries(good.data(), established, "still here"));
        QVERIFY(tlsCarries(established, good.data(), "and answered"));
    }

    // With "lanRequireTls" off the sockets are plain, every peer may send
    // anything, and the warning says so once, not per connection.
    void plainSocketsWhenTlsIsOff()
    {
        static int warnings = 0;
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.contains(QLatin1String("lanRequireTls is off")))
                ++warnings;
            previous(type, context, text);
        });
        PeerNetTls::install(nullptr);
        PeerNetTls::setLanRequireTls(false);
        QCOMPARE(warnings, 1);
        QVERIFY(!PeerNetTls::current()->requireTls());
        QVERIFY(PeerNetTls::current()->isUsable());
        const PeerNetTls serverTls(server_, {}, false);
        const PeerNetTls clientTls(client_, {}, false);
        PeerNetTls::setLanRequireTls(false);
        qInstallMessageHandler(previous);
        QCOMPARE(warnings, 1);

        TlsRigServer listener(&serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const auto client = clientTls.createSocket();
        QVERIFY(clientTls.startClient(client.data(), QStringLiteral("127.0.0.1"), listener.serverPort()));
        QTRY_VERIFY_WITH_TIMEOUT(clientTls.isReady(client.data()), TestWait::Ms);
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1, TestWait::Ms);
        QSslSocket* accepted = listener.sockets[0].data();
        QVERIFY(serverTls.isReady(accepted));
        QVERIFY(!accepted->isEncrypted());
        QVERIFY(PeerNetTls::peerFingerprint(accepted).isEmpty());
        QVERIFY(serverTls.policyFor(accepted).allowsEverything());
        QVERIFY(tlsCarries(client.data(), accepted, "plain"));
        PeerNetTls::setLanRequireTls(true);
        PeerNetTls::install(nullptr);
    }

    // Without a usable identity TLS cannot run: nothing is accepted or opened
    // in the clear instead.
    void noIdentityNoConnection()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no usable LAN identity")));
        const PeerNetTls tls(PeerNetIdentity(), {});
        QVERIFY(!tls.isUsable());
        const auto socket = tls.createSocket();
        QVERIFY(!tls.startClient(socket.data(), QStringLiteral("127.0.0.1"), 1));
        QVERIFY(!tls.startServer(socket.data(), 0));
        QCOMPARE(socket->state(), QAbstractSocket::UnconnectedState);
    }
};

KBAY_TEST_MAIN(tst_PeerNetTls)
#include "tst_PeerNetTls.moc"

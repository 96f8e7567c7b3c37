#include "LanTestSocketRig.h"
#include "LanTestStranger.h"
#include "PeerNetIdentity.h"
#include "PeerNetSocket.h"
#include "PeerNetTls.h"
#include "PeerNetTrustStore.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <vector>

namespace {

// A client socket of the program's own that gathers what it reads.
struct RigClient
{
    explicit RigClient(QSharedPointer<PeerNetTls> tls)
        : socket(std::move(tls))
    {
        QObject::connect(&socket, &QIODevice::readyRead, [this] { received += socket.readAll(); });
    }
    PeerNetSocket socket;
    QByteArray received;
};

// A client in Python's ssl module, as a foreign peer speaks: it presents its
// own certificate, pins the server's by loading it as its only authority, and
// prints the SHA-256 of the certificate the server presented. "1.1" makes it
// offer that version alone, with the security level lowered so that its own OpenSSL
// allows it: the refusal must come from our side.
const char PythonClient[] = R"(
import hashlib, socket, ssl, sys
port, certificate, key, pinned, version = sys.argv[1:6]
context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
context.check_hostname = False
context.load_verify_locations(cafile=pinned)
context.load_cert_chain(certificate, key)
if version in ("1.1", "1.2"):
    only = ssl.TLSVersion.TLSv1_1 if version == "1.1" else ssl.TLSVersion.TLSv1_2
    context.set_ciphers("DEFAULT:@SECLEVEL=0")
    context.minimum_version = only
    context.maximum_version = only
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
        auto serverTls = QSharedPointer<PeerNetTls>::create(server_, storeOf(QStringLiteral("server-trust"), { client_.fingerprint() }));
        auto clientTls = QSharedPointer<PeerNetTls>::create(client_, storeOf(QStringLiteral("client-trust"), { server_.fingerprint() }));
        SocketRigServer listener(serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        RigClient client(clientTls);
        QVERIFY(!client.socket.isReady());
        QVERIFY(client.socket.connectToPeer(QStringLiteral("127.0.0.1"), listener.serverPort()));
        QTRY_VERIFY_WITH_TIMEOUT(client.socket.isReady(), TestWait::Ms);
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1 && listener.sockets[0]->isReady(), TestWait::Ms);
        PeerNetSocket* accepted = listener.sockets[0].get();

        QCOMPARE(client.socket.peerFingerprint(), server_.fingerprint());
        QCOMPARE(accepted->peerFingerprint(), client_.fingerprint());
        QVERIFY(clientTls->policyForFingerprint(client.socket.peerFingerprint()).allowsEverything());
        QVERIFY(serverTls->policyForFingerprint(accepted->peerFingerprint()).allowsEverything());
        QVERIFY(client.socket.sessionCipher().endsWith(QLatin1String("TLSv1.3")));
        client.socket.write("request");
        QTRY_COMPARE_WITH_TIMEOUT(listener.received, QByteArray("request"), TestWait::Ms);
        accepted->write("reply");
        QTRY_COMPARE_WITH_TIMEOUT(client.received, QByteArray("reply"), TestWait::Ms);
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

        SocketRigServer listener(serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        RigClient client(clientTls);
        QVERIFY(client.socket.connectToPeer(QStringLiteral("127.0.0.1"), listener.serverPort()));
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1 && listener.sockets[0]->isReady(), TestWait::Ms);
        QVERIFY(serverTls->policyForFingerprint(listener.sockets[0]->peerFingerprint()).allowsEverything());
        // Not approved the other way round: the client sees a stranger.
        QTRY_VERIFY_WITH_TIMEOUT(client.socket.isReady(), TestWait::Ms);
        QCOMPARE(client.socket.peerFingerprint(), serverFingerprint);
        QVERIFY(!clientTls->policyForFingerprint(client.socket.peerFingerprint()).allowsEverything());
    }

    // A stranger's handshake completes (it must be able to ask for pairing),
    // but the server knows it is not approved and lets it send only the
    // pairing request.
    void strangerIsLimitedToThePairingRequest()
    {
        auto serverTls = QSharedPointer<PeerNetTls>::create(server_, storeOf(QStringLiteral("nobody"), {}));
        auto clientTls = QSharedPointer<PeerNetTls>::create(client_, storeOf(QStringLiteral("client-trust2"), { server_.fingerprint() }));
        SocketRigServer listener(serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        RigClient client(clientTls);
        QVERIFY(client.socket.connectToPeer(QStringLiteral("127.0.0.1"), listener.serverPort()));
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1 && listener.sockets[0]->isReady(), TestWait::Ms);
        PeerNetSocket* accepted = listener.sockets[0].get();
        QCOMPARE(accepted->peerFingerprint(), client_.fingerprint());
        const PeerNetPeerPolicy policy = serverTls->policyForFingerprint(accepted->peerFingerprint());
        QVERIFY(!policy.allowsEverything());
        QVERIFY(policy.allowsPackage(1, true, PeerNetPeerPolicy::pairingRequestAction(), 300));
        QVERIFY(!policy.allowsPackage(1, true, QStringLiteral("clipboard"), 300));
    }

    // A foreign peer in Python handles our certificates as they are (it pins
    // ours and proves its own) on TLS 1.3; offering only TLS 1.2 or 1.1 it is
    // refused by our side, not by its own library.
    void foreignPeerInPython_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("TLS 1.3") << "default" << true;
        QTest::newRow("TLS 1.2 only") << "1.2" << false;
        QTest::newRow("TLS 1.1 only") << "1.1" << false;
    }
    void foreignPeerInPython()
    {
        QFETCH(QString, version);
        QFETCH(bool, accepted);
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        auto serverTls = QSharedPointer<PeerNetTls>::create(server_, storeOf(QStringLiteral("python-") + version, { client_.fingerprint() }));
        SocketRigServer listener(serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        QProcess peer;
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(python, { QStringLiteral("-c"), QString::fromLatin1(PythonClient), QString::number(listener.serverPort()),
                             client_.certificatePath(), client_.keyPath(), server_.certificatePath(), version });
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1, TestWait::Ms);
        PeerNetSocket* socket = listener.sockets[0].get();
        QTRY_VERIFY_WITH_TIMEOUT(socket->isReady() || listener.ends[0] != PeerNetSocket::EndReason::None, TestWait::Ms);
        QCOMPARE(socket->isReady(), accepted);
        if (accepted) {
            QCOMPARE(socket->peerFingerprint(), client_.fingerprint());
            QVERIFY(serverTls->policyForFingerprint(socket->peerFingerprint()).allowsEverything());
            QTRY_COMPARE_WITH_TIMEOUT(listener.received, QByteArray("hello"), TestWait::Ms);
            socket->write("!");
        } else {
            QCOMPARE(listener.ends[0], PeerNetSocket::EndReason::HandshakeFailed);
        }
        QTRY_VERIFY_WITH_TIMEOUT(peer.state() == QProcess::NotRunning, TestWait::Ms);
        const QString output = QString::fromUtf8(peer.readAll());
        QVERIFY2((peer.exitCode() == 0) == accepted, qPrintable(output));
        if (accepted)
            QVERIFY2(output.startsWith(server_.fingerprint() + QStringLiteral(" TLSv1.3")), qPrintable(output));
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
        auto clientTls = QSharedPointer<PeerNetTls>::create(client_, storeOf(QStringLiteral("trusts-python"), { server_.fingerprint() }));
        RigClient client(clientTls);
        QVERIFY(client.socket.connectToPeer(QStringLiteral("127.0.0.1"), port));
        QTRY_VERIFY_WITH_TIMEOUT(client.socket.isReady(), TestWait::Ms);
        QCOMPARE(client.socket.peerFingerprint(), server_.fingerprint());
        QVERIFY(clientTls->policyForFingerprint(client.socket.peerFingerprint()).allowsEverything());
        QTRY_COMPARE_WITH_TIMEOUT(client.received, QByteArray("hello"), TestWait::Ms);
        client.socket.write("!");
        QTRY_VERIFY_WITH_TIMEOUT(peer.state() == QProcess::NotRunning, TestWait::Ms);
        QCOMPARE(peer.exitCode(), 0);
        QCOMPARE(QString::fromLatin1(peer.readLine().trimmed()), client_.fingerprint());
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
        auto serverTls = QSharedPointer<PeerNetTls>::create(server_, QSharedPointer<PeerNetTrustStore>(), false);
        auto clientTls = QSharedPointer<PeerNetTls>::create(client_, QSharedPointer<PeerNetTrustStore>(), false);
        PeerNetTls::setLanRequireTls(false);
        qInstallMessageHandler(previous);
        QCOMPARE(warnings, 1);

        SocketRigServer listener(serverTls);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        RigClient client(clientTls);
        QVERIFY(client.socket.connectToPeer(QStringLiteral("127.0.0.1"), listener.serverPort()));
        QTRY_VERIFY_WITH_TIMEOUT(client.socket.isReady(), TestWait::Ms);
        QTRY_VERIFY_WITH_TIMEOUT(listener.sockets.size() == 1 && listener.sockets[0]->isReady(), TestWait::Ms);
        PeerNetSocket* accepted = listener.sockets[0].get();
        QVERIFY(accepted->sessionCipher().isEmpty());
        QVERIFY(accepted->peerFingerprint().isEmpty());
        QVERIFY(serverTls->policyForFingerprint(accepted->peerFingerprint()).allowsEverything());
        client.socket.write("plain");
        QTRY_COMPARE_WITH_TIMEOUT(listener.received, QByteArray("plain"), TestWait::Ms);
        PeerNetTls::setLanRequireTls(true);
        PeerNetTls::install(nullptr);
    }

    // Without a usable identity TLS cannot run: nothing is accepted or opened
    // in the clear instead.
    void noIdentityNoConnection()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no usable LAN identity")));
        auto tls = QSharedPointer<PeerNetTls>::create(PeerNetIdentity(), QSharedPointer<PeerNetTrustStore>());
        QVERIFY(!tls->isUsable());
        QVERIFY(!tls->sslContext());
        PeerNetSocket client(tls);
        QVERIFY(!client.connectToPeer(QStringLiteral("127.0.0.1"), 1));
        PeerNetSocket server(tls);
        QVERIFY(!server.adoptDescriptor(0));
        QVERIFY(!client.isReady() && !server.isReady());
    }
};

KBAY_TEST_MAIN(tst_PeerNetTls)
#include "tst_PeerNetTls.moc"

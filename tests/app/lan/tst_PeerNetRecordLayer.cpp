#include "LanTestStranger.h"
#include "PeerNetIdentity.h"
#include "PeerNetRecordReader.h"
#include "PeerNetRecordWriter.h"
#include "PeerNetTls.h"
#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/ssl.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>

namespace {

QByteArray recordTestBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 977) & 0xff);
    return bytes;
}

// Two libssl sessions of the LAN's TLS contexts over a pair of connected
// sockets, the handshake done: one side takes its records over, the other
// stays libssl, the reference for the bytes on the wire.
class RecordSessionPair
{
public:
    RecordSessionPair(ssl_ctx_st* serverContext, ssl_ctx_st* clientContext, const std::function<void(SSL*)>& tuneClient = {},
                bool serverReadsItself = false)
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, descriptors_) != 0)
            return;
        server_ = SSL_new(serverContext);
        client_ = SSL_new(clientContext);
        SSL_set_fd(server_, descriptors_[0]);
        SSL_set_fd(client_, descriptors_[1]);
        SSL_set_accept_state(server_);
        SSL_set_connect_state(client_);
        // A side that reads its records itself must find none in libssl.
        SSL_set_read_ahead(serverReadsItself ? server_ : client_, 0);
        if (tuneClient)
            tuneClient(client_);
        int serverDone = 0;
        int clientDone = 0;
        for (int round = 0; round < 1000 && (serverDone != 1 || clientDone != 1); ++round) {
            if (clientDone != 1)
                clientDone = SSL_do_handshake(client_);
            if (serverDone != 1)
                serverDone = SSL_do_handshake(server_);
        }
        handshaken_ = serverDone == 1 && clientDone == 1;
        // From here on a read or write waits, as on a connection's thread.
        for (int descriptor : descriptors_)
            ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    }
    ~RecordSessionPair()
    {
        SSL_free(server_);
        SSL_free(client_);
        for (int descriptor : descriptors_)
            if (descriptor >= 0)
                ::close(descriptor);
    }
    bool handshaken() const { return handshaken_; }
    SSL* server() const { return server_; }
    SSL* client() const { return client_; }
    int serverSocket() const { return descriptors_[0]; }
    int clientSocket() const { return descriptors_[1]; }

private:
    int descriptors_[2] = {-1, -1};
    SSL* server_ = nullptr;
    SSL* client_ = nullptr;
    bool handshaken_ = false;
};

bool writeAllToSocket(int descriptor, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// libssl writes in parts on the LAN's contexts.
bool sslWriteAll(SSL* ssl, const QByteArray& bytes)
{
    for (int done = 0; done < bytes.size();) {
        const int written = SSL_write(ssl, bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// What libssl reads on a session until expected bytes came or the stream ended.
QByteArray sslReadUpTo(SSL* ssl, int expected, int* lastError = nullptr)
{
    QByteArray received;
    char buffer[65536];
    while (received.size() < expected) {
        const int got = SSL_read(ssl, buffer, sizeof(buffer));
        if (got <= 0) {
            if (lastError)
                *lastError = SSL_get_error(ssl, got);
            break;
        }
        received.append(buffer, got);
    }
    return received;
}

// What the reader gives from a socket until expected bytes came, the stream
// ended or the reader stopped.
QByteArray readerReadUpTo(PeerNetRecordReader& reader, int descriptor, int expected)
{
    QByteArray received;
    QByteArray buffer(300 * 1024, Qt::Uninitialized);
    while (received.size() < expected && !reader.failed() && !reader.closed()) {
        const qint64 got = reader.read(buffer.data(), buffer.size());
        received.append(buffer.constData(), int(got));
        if (got > 0 || reader.failed() || reader.closed())
            continue;
        size_t room = 0;
        char* into = reader.room(room);
        const ssize_t arrived = ::read(descriptor, into, room);
        if (arrived <= 0)
            break;
        reader.filled(size_t(arrived));
    }
    return received;
}

} // namespace

// A connection over TLS 1.3 seals and opens its records itself once libssl
// has made the handshake. libssl on the other end is the reference: what one
// side seals, libssl must read as sent (and the other way round), key updates
// and the end of the session included; whatever does not authenticate or
// breaks TLS's bounds stops the reader. Real sessions of the LAN's contexts
// on a socket pair.
class tst_PeerNetRecordLayer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir root_;
    QSharedPointer<PeerNetTls> serverTls_;
    QSharedPointer<PeerNetTls> clientTls_;

private slots:
    void initTestCase()
    {
        const PeerNetIdentity server = PeerNetIdentity::loadOrCreate(QDir(root_.path()).filePath("server"));
        const PeerNetIdentity client = PeerNetIdentity::loadOrCreate(QDir(root_.path()).filePath("client"));
        QVERIFY(server.isValid() && client.isValid());
        serverTls_ = QSharedPointer<PeerNetTls>::create(server, trustStoreIn(root_.path(), "s", {client.fingerprint()}), true);
        clientTls_ = QSharedPointer<PeerNetTls>::create(client, trustStoreIn(root_.path(), "c", {server.fingerprint()}), true);
        QVERIFY(serverTls_->sslContext() && clientTls_->sslContext());
    }

    // Sealed by either side, read by libssl as written, across record and
    // key boundaries (a key every 3 records: libssl follows the updates).
    void libsslReadsWhatIsSealed_data()
    {
        QTest::addColumn<bool>("serverSeals");
        QTest::addColumn<int>("size");
        QTest::addColumn<quint64>("recordsPerKey");
        QTest::newRow("client, one byte") << false << 1 << PeerNetRecordWriter::defaultRecordsPerKey;
        QTest::newRow("client, one full record") << false << 16384 << PeerNetRecordWriter::defaultRecordsPerKey;
        QTest::newRow("server, a record and a byte") << true << 16385 << PeerNetRecordWriter::defaultRecordsPerKey;
        QTest::newRow("server, 1 MiB and 7") << true << (1 << 20) + 7 << PeerNetRecordWriter::defaultRecordsPerKey;
        QTest::newRow("client, a key every 3 records") << false << 20 * 16384 + 5 << quint64(3);
    }
    void libsslReadsWhatIsSealed()
    {
        QFETCH(bool, serverSeals);
        QFETCH(int, size);
        QFETCH(quint64, recordsPerKey);
        RecordSessionPair pair(serverTls_->sslContext(), clientTls_->sslContext());
        QVERIFY(pair.handshaken());
        SSL* sealing = serverSeals ? pair.server() : pair.client();
        SSL* reading = serverSeals ? pair.client() : pair.server();
        auto writer = PeerNetRecordWriter::takeOver(sealing);
        QVERIFY(writer);
        writer->setRecordsPerKey(recordsPerKey);
        const QByteArray sent = recordTestBytes(size);
        PeerNetRecordBytes records;
        QVERIFY(writer->seal(sent.constData(), sent.size(), records));
        // A key update is a record of its own: 5 bytes of header, 4 + 1 of message,
        // its type and tag.
        QCOMPARE(qint64(records.size()), PeerNetRecordWriter::sealedSize(size) + 27 * writer->keyUpdates());
        QVERIFY(writer->sealCloseNotify(records));
        const int descriptor = serverSeals ? pair.serverSocket() : pair.clientSocket();
        std::thread sender([&] { writeAllToSocket(descriptor, records.data(), records.size()); });
        int lastError = 0;
        const QByteArray received = sslReadUpTo(reading, size + 1, &lastError);
        sender.join();
        QCOMPARE(received.size(), size);
        QVERIFY(received == sent);
        // The close_notify: libssl sees the session ended on purpose.
        QCOMPARE(lastError, SSL_ERROR_ZERO_RETURN);
        // Two records of data under each key, the third its update: 21 records
        // of data make 10 updates.
        if (recordsPerKey == 3)
            QCOMPARE(writer->keyUpdates(), 10);
        // libssl on the sealing side may write nothing any more.
        QVERIFY(SSL_write(sealing, "x", 1) <= 0);
    }

    // What libssl sends, the reader opens as sent: data straight into the
    // caller's buffer and into one it has too little room for, a key update
    // the peer asks to be answered, and the end of the session.
    void readerOpensWhatLibsslSends()
    {
        RecordSessionPair pair(serverTls_->sslContext(), clientTls_->sslContext(), {}, true);
        QVERIFY(pair.handshaken());
        auto writer = PeerNetRecordWriter::takeOver(pair.server());
        auto reader = PeerNetRecordReader::takeOver(pair.server());
        QVERIFY(writer && reader);
        const QByteArray first = recordTestBytes(700 * 1024 + 3);
        const QByteArray second = recordTestBytes(40 * 1024).right(33 * 1024 + 1);
        std::thread sender([&] {
            sslWriteAll(pair.client(), first);
            SSL_key_update(pair.client(), SSL_KEY_UPDATE_REQUESTED);
            sslWriteAll(pair.client(), second);
            SSL_shutdown(pair.client());
        });
        const QByteArray received = readerReadUpTo(*reader, pair.serverSocket(), first.size() + second.size());
        QVERIFY2(!reader->failed(), qPrintable(reader->error()));
        QCOMPARE(received.size(), first.size() + second.size());
        QVERIFY(received == first + second);
        QVERIFY(reader->takeKeyUpdateRequest());
        QVERIFY(!reader->takeKeyUpdateRequest());
        // Past the last byte only the close_notify is left.
        QCOMPARE(readerReadUpTo(*reader, pair.serverSocket(), 1), QByteArray());
        QVERIFY(reader->closed());
        QVERIFY(!reader->failed());
        sender.join();

        // The answer: this side's next records come under its next key, and
        // libssl, having asked for it, reads them.
        PeerNetRecordBytes records;
        QVERIFY(writer->sealKeyUpdate(records));
        QVERIFY(writer->seal("after", 5, records));
        QVERIFY(writeAllToSocket(pair.serverSocket(), records.data(), records.size()));
        QCOMPARE(sslReadUpTo(pair.client(), 5), QByteArray("after"));
    }

    // A server that sends session tickets after the handshake (as another
    // TLS 1.3 stack may): the client's reader passes over them.
    void readerPassesOverSessionTickets()
    {
        std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ticketing(SSL_CTX_new(TLS_method()), SSL_CTX_free);
        SSL_CTX_use_certificate(ticketing.get(), SSL_CTX_get0_certificate(serverTls_->sslContext()));
        SSL_CTX_use_PrivateKey(ticketing.get(), SSL_CTX_get0_privatekey(serverTls_->sslContext()));
        SSL_CTX_set_verify(ticketing.get(), SSL_VERIFY_NONE, nullptr);
        SSL_CTX_set_num_tickets(ticketing.get(), 2);
        RecordSessionPair pair(ticketing.get(), clientTls_->sslContext());
        QVERIFY(pair.handshaken());
        // libssl wrote the tickets under the server's key: it keeps writing.
        QVERIFY(!PeerNetRecordWriter::takeOver(pair.server()));
        auto writer = PeerNetRecordWriter::takeOver(pair.client());
        auto reader = PeerNetRecordReader::takeOver(pair.client());
        QVERIFY(writer && reader);
        const QByteArray sent = recordTestBytes(100 * 1024);
        std::thread sender([&] { sslWriteAll(pair.server(), sent); });
        const QByteArray received = readerReadUpTo(*reader, pair.clientSocket(), sent.size());
        sender.join();
        QVERIFY(!reader->failed());
        QVERIFY(received == sent);
    }

    // A record changed on its way, one longer than TLS allows, one of
    // another outer type: the reader stops with why, gives nothing of it.
    void readerRefusesBrokenRecords_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("why");
        QTest::newRow("a byte of the sealed data changed") << 0 << "did not authenticate";
        QTest::newRow("a length past 16 KiB and its padding") << 1 << "bytes";
        QTest::newRow("a record of type 20 after the handshake") << 2 << "type 20";
        QTest::newRow("the header's length changed") << 3 << "did not authenticate";
    }
    void readerRefusesBrokenRecords()
    {
        QFETCH(int, damage);
        QFETCH(QString, why);
        RecordSessionPair pair(serverTls_->sslContext(), clientTls_->sslContext(), {}, true);
        QVERIFY(pair.handshaken());
        auto writer = PeerNetRecordWriter::takeOver(pair.client());
        auto reader = PeerNetRecordReader::takeOver(pair.server());
        QVERIFY(writer && reader);
        PeerNetRecordBytes records;
        QVERIFY(writer->seal("kept", 4, records));
        const size_t damaged = records.size();
        QVERIFY(writer->seal(recordTestBytes(300).constData(), 300, records));
        switch (damage) {
        case 0:
            records[damaged + 5 + 100] ^= 0x20;
            break;
        case 1:
            records[damaged + 3] = char(0x48);
            records[damaged + 4] = char(0x00);
            break;
        case 2:
            records[damaged] = char(20);
            break;
        default:
            records[damaged + 4] = char(records[damaged + 4] - 1);
            records.push_back(0);
            break;
        }
        records.resize(records.size() + 0x4900, 0);
        std::thread sender([&] { writeAllToSocket(pair.clientSocket(), records.data(), records.size()); });
        const QByteArray received = readerReadUpTo(*reader, pair.serverSocket(), 1000);
        ::shutdown(pair.serverSocket(), SHUT_RDWR);
        sender.join();
        QCOMPARE(received, QByteArray("kept"));
        QVERIFY(reader->failed());
        QVERIFY2(reader->error().contains(why), qPrintable(reader->error()));
    }

    // Sessions these records are not made for stay with libssl.
    void otherSessionsStayWithLibssl_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("TLS 1.2") << 0;
        QTest::newRow("TLS 1.3 with ChaCha20") << 1;
    }
    void otherSessionsStayWithLibssl()
    {
        QFETCH(int, kind);
        RecordSessionPair pair(serverTls_->sslContext(), clientTls_->sslContext(), [kind](SSL* client) {
            if (kind == 0)
                SSL_set_max_proto_version(client, TLS1_2_VERSION);
            else
                SSL_set_ciphersuites(client, "TLS_CHACHA20_POLY1305_SHA256");
        });
        QVERIFY(pair.handshaken());
        QVERIFY(!PeerNetRecordCipher::suits(pair.client()));
        QVERIFY(!PeerNetRecordWriter::takeOver(pair.client()));
        QVERIFY(!PeerNetRecordReader::takeOver(pair.server()));
        // libssl still writes on both.
        QCOMPARE(SSL_write(pair.client(), "ok", 2), 2);
        QCOMPARE(sslReadUpTo(pair.server(), 2), QByteArray("ok"));
    }
};

KBAY_TEST_MAIN(tst_PeerNetRecordLayer)
#include "tst_PeerNetRecordLayer.moc"

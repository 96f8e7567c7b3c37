/*
 * Serves files from memory over HTTPS on a loopback port, with a self-signed certificate made at
 * each start. start() listens at once and leaves the slow work to a thread, whose result returns
 * through a queued call to takeMade(). Connections that arrive before then wait as bare
 * descriptors and are greeted once the result is in. Each connection carries one request: greet()
 * collects its head, answer() replies and closes. Apart from the maker thread's own work, the
 * members are used on the service's thread.
 */
#include "SimFirmwareService.h"

#include <QDebug>
#include <QSharedPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QUrl>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <utility>

#include <unistd.h>

const QByteArray SimFirmwareService::FirmwarePath = "/ZorviDriver/Firmware/";

namespace {

// A request head larger than this is not a request of the program's.
constexpr int LargestRequestHead = 16 * 1024;
// Counted from now, while the start of validity is set one hour back, so the certificate spans 49
// hours and tolerates a clock that is slightly behind.
constexpr int CertificateValidityDays = 2;

// One deleter for all the OpenSSL types held in unique_ptr here, so that every early return frees
// them.
struct OpenSslFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
};

QByteArray bioContents(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The pointer refers to the BIO's own memory; the bytes are copied so that the result outlives
    // the BIO.
    return size > 0 ? QByteArray(data, int(size)) : QByteArray();
}

bool addExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, because it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, OpenSslFree> extension(
        X509V3_EXT_conf_nid(nullptr, &context, nid, const_cast<char*>(value)));
    // X509_add_ext stores a copy, so the extension made here is still ours to free.
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

} // namespace

// What the service's thread made, handed to the service on its own thread.
struct SimFirmwareService::Made
{
    QSslCertificate certificate;
    QSslKey key;
    QMap<QString, QByteArray> files;
    // Stays false when the certificate failed; the other fields are then not to be used.
    bool made = false;
};

SimFirmwareService::SimFirmwareService(QObject* parent)
    : QTcpServer(parent)
{
}

SimFirmwareService::~SimFirmwareService()
{
    // Destroying a joinable std::thread ends the program, and the thread still uses this object,
    // so the destructor blocks until certificate and files are done.
    if (m_maker.joinable())
        m_maker.join();
    // What still waits for the service is closed unanswered.
    for (qintptr descriptor : qAsConst(m_waiting))
        ::close(int(descriptor));
}

bool SimFirmwareService::makeCertificate(Made& made)
{
    std::unique_ptr<EVP_PKEY, OpenSslFree> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, OpenSslFree> x509(X509_new());
    unsigned char serial[16];
    if (!key || !x509 || RAND_bytes(serial, sizeof serial) != 1)
        return false;
    serial[0] &= 0x7F; // a positive serial number
    BIGNUM* serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    const unsigned char* commonName = reinterpret_cast<const unsigned char*>("127.0.0.1");
    // A name of its own: a second service of the same run must not be taken
    // for the issuer of the first one's certificate, or the other way round.
    const QByteArray unit = "K BAY demo firmware service " + QByteArray(reinterpret_cast<const char*>(serial), 8).toHex();
    // The chain stops at the first failure, and its order matters: the issuer is copied from the
    // finished subject, and the signature comes last because it covers every field before it.
    const bool filled = serialNumber && BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(x509.get()))
        && X509_set_version(x509.get(), X509_VERSION_3)
        && X509_gmtime_adj(X509_getm_notBefore(x509.get()), -60 * 60)
        && X509_time_adj_ex(X509_getm_notAfter(x509.get()), CertificateValidityDays, 0, nullptr)
        && X509_NAME_add_entry_by_txt(X509_get_subject_name(x509.get()), "CN", MBSTRING_ASC, commonName, -1, -1, 0)
        && X509_NAME_add_entry_by_txt(X509_get_subject_name(x509.get()), "OU", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>(unit.constData()), -1, -1, 0)
        && X509_set_issuer_name(x509.get(), X509_get_subject_name(x509.get()))
        && X509_set_pubkey(x509.get(), key.get())
        && addExtension(x509.get(), NID_basic_constraints, "critical,CA:TRUE")
        && addExtension(x509.get(), NID_subject_alt_name, "IP:127.0.0.1")
        && X509_sign(x509.get(), key.get(), EVP_sha256()) > 0;
    // The certificate holds its own copy of the number, so this is freed on success and failure
    // alike; BN_free accepts null.
    BN_free(serialNumber);
    if (!filled)
        return false;
    // Key and certificate cross from OpenSSL to Qt as PEM text, the key through a BIO meant for
    // secrets.
    std::unique_ptr<BIO, OpenSslFree> keyBio(BIO_new(BIO_s_secmem()));
    std::unique_ptr<BIO, OpenSslFree> certificateBio(BIO_new(BIO_s_mem()));
    if (!keyBio || !certificateBio
        || PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1
        || PEM_write_bio_X509(certificateBio.get(), x509.get()) != 1)
        return false;
    QByteArray keyPem = bioContents(keyBio.get());
    made.key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    // The key's text is overwritten as soon as QSslKey has parsed it.
    keyPem.fill('\0');
    made.certificate = QSslCertificate(bioContents(certificateBio.get()), QSsl::Pem);
    return !made.key.isNull() && !made.certificate.isNull();
}

bool SimFirmwareService::start(Setup setup)
{
    // The thread stays joinable until the destructor joins it, so a service can be started once
    // only, even if the certificate failed and the port was closed again.
    if (m_maker.joinable() || isListening()) {
        m_error = QStringLiteral("the service was started already");
        return false;
    }
    // Port 0 lets the system pick a free one, so several services can run side by side;
    // firmwareBaseUrl() is usable from here on.
    if (!listen(QHostAddress::LocalHost, 0)) {
        m_error = QStringLiteral("no port on 127.0.0.1: %1").arg(errorString());
        return false;
    }
    m_maker = std::thread([this, setup = std::move(setup)] {
        auto made = std::make_shared<Made>();
        made->made = makeCertificate(*made);
        if (made->made && setup.trustInThisRun) {
            // The default configuration is copied, extended and set again. Sockets take it when
            // they are created, so only those made afterwards trust the certificate; doing it
            // before ready() lets a listener connect straight away.
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificate(made->certificate);
            QSslConfiguration::setDefaultConfiguration(ssl);
        }
        if (made->made && setup.files)
            made->files = setup.files();
        // Queued to the service: the destructor waits for this thread before
        // the service's own events go.
        QMetaObject::invokeMethod(this, [this, made] { takeMade(made); }, Qt::QueuedConnection);
    });
    return true;
}

bool SimFirmwareService::start()
{
    return start(Setup());
}

void SimFirmwareService::takeMade(const std::shared_ptr<const Made>& made)
{
    // Set on failure too: later connections are then closed by greet() rather than left waiting.
    m_ready = true;
    if (made->made) {
        m_made = made;
        // A file from the setup replaces one that serve() stored earlier under the same path.
        for (auto file = made->files.constBegin(); file != made->files.constEnd(); ++file)
            m_files.insert(file.key(), file.value());
    } else {
        m_error = QStringLiteral("libcrypto could not make the service's certificate");
        close();
    }
    // The list is emptied before the descriptors are handed on, so the destructor cannot close one
    // that a socket now owns.
    const QList<qintptr> waiting = std::exchange(m_waiting, {});
    for (qintptr descriptor : waiting)
        greet(descriptor);
    // Emitted after a failure as well, so a listener has to look at error().
    emit ready();
}

QString SimFirmwareService::firmwareBaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()) + QString::fromLatin1(FirmwarePath);
}

QSslCertificate SimFirmwareService::certificate() const
{
    return m_made ? m_made->certificate : QSslCertificate();
}

void SimFirmwareService::trustInThisRun() const
{
    // Before ready(), or after a failure, there is no certificate and the call does nothing.
    if (!m_made)
        return;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificate(m_made->certificate);
    QSslConfiguration::setDefaultConfiguration(ssl);
}

void SimFirmwareService::serve(const QString& path, const QByteArray& body)
{
    m_files.insert(path, body);
}

void SimFirmwareService::incomingConnection(qintptr descriptor)
{
    // The TLS handshake needs the certificate, so until it exists the client is connected but
    // hears nothing.
    if (!m_ready)
        m_waiting << descriptor;
    else
        greet(descriptor);
}

void SimFirmwareService::greet(qintptr descriptor)
{
    // Without a certificate the service answers nothing.
    if (!m_made) {
        ::close(int(descriptor));
        return;
    }
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        // The socket did not take the descriptor over, so it is closed by hand.
        delete socket;
        ::close(int(descriptor));
        return;
    }
    socket->setLocalCertificate(m_made->certificate);
    socket->setPrivateKey(m_made->key);
    // The client is not asked for a certificate.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Shared with the lambda below, because a request head may arrive in several pieces and must
    // survive between calls.
    auto head = QSharedPointer<QByteArray>::create();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, head]() {
        head->append(socket->readAll());
        const int end = head->indexOf("\r\n\r\n");
        if (end < 0) {
            // The limit applies only while the blank line that ends the head is missing, so a
            // client cannot make the buffer grow for ever.
            if (head->size() > LargestRequestHead)
                socket->disconnectFromHost();
            return;
        }
        const QList<QByteArray> requestLine = head->left(head->indexOf("\r\n")).split(' ');
        head->clear();
        // Further bytes from this client are ignored. The connection to deleteLater stays, since
        // its receiver is the socket and not the service.
        socket->disconnect(this);
        // The target is the second word of the request line; a line without one gives an empty
        // target, which ends in a 404.
        answer(socket, requestLine.value(1));
    });
    socket->startServerEncryption();
}

void SimFirmwareService::answer(QTcpSocket* socket, const QByteArray& target)
{
    const int query = target.indexOf('?');
    // The query is cut off before decoding, so an encoded question mark stays part of the name.
    // With "A%20B/app.zip?x=1" below the firmware area, the file looked up is "A B/app.zip".
    const QString path = QUrl::fromPercentEncoding(query < 0 ? target : target.left(query));
    const QString firmwareArea = QString::fromLatin1(FirmwarePath);
    const QString file = path.startsWith(firmwareArea) ? path.mid(firmwareArea.size()) : QString();
    // Every request is recorded, found or not; one outside the firmware area is recorded as an
    // empty name.
    m_requested << file;
    const auto found = m_files.constFind(file);
    const bool known = !file.isEmpty() && found != m_files.constEnd();
    const QByteArray body = known ? found.value() : QByteArray("not found");
    QByteArray reply = known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(reply);
    socket->write(body);
    // Qt sends what is still buffered before it closes, and the disconnected signal then deletes
    // the socket.
    socket->disconnectFromHost();
}

#pragma once

// The TLS stream of the file-transfer benchmarks: the plain copy's loop of
// bench/LoopbackCopy.h through libssl on the sockets themselves (SSL_read and
// SSL_write, no Qt), TLS 1.3 with the LAN tests' server installation's
// certificate and the suite the LAN's sockets agree on, its records written
// through a buffer of 256 KiB (BIO_f_buffer) rather than one kernel write per
// 16 KiB record. What libssl itself allows on this machine when one thread
// per side does all of that side's work: the LAN's transfer is measured
// against it.

#include "LoopbackCopy.h"

#include "LanTestTls.h"
#include "PeerNetIdentity.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <memory>

namespace {

// Opens either end of a libssl stream: TLS 1.3 with TLS_AES_128_GCM_SHA256,
// no session tickets.
class LibsslChannels
{
public:
    LibsslChannels()
        : context_(SSL_CTX_new(TLS_method()), SSL_CTX_free)
    {
        const PeerNetIdentity& identity = LanTestTls::server()->identity();
        const QByteArray certificate = identity.certificate().toPem();
        const QByteArray key = identity.privateKey().toPem();
        std::unique_ptr<BIO, decltype(&BIO_free)> certificateBio(BIO_new_mem_buf(certificate.constData(), certificate.size()), BIO_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new_mem_buf(key.constData(), key.size()), BIO_free);
        std::unique_ptr<X509, decltype(&X509_free)> x509(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr), X509_free);
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> privateKey(
            PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
        usable_ = context_ && x509 && privateKey && SSL_CTX_set_min_proto_version(context_.get(), TLS1_3_VERSION) == 1
            && SSL_CTX_set_ciphersuites(context_.get(), "TLS_AES_128_GCM_SHA256") == 1
            // No session tickets: the sender never reads, and unread bytes at
            // its close would reset the connection under the receiver.
            && SSL_CTX_set_num_tickets(context_.get(), 0) == 1
            && SSL_CTX_use_certificate(context_.get(), x509.get()) == 1
            && SSL_CTX_use_PrivateKey(context_.get(), privateKey.get()) == 1;
    }

    bool open(int socket, bool accepting, LoopbackChannel& channel)
    {
        std::shared_ptr<SSL> ssl(usable_ ? SSL_new(context_.get()) : nullptr, SSL_free);
        BIO* in = ssl ? BIO_new_socket(socket, BIO_NOCLOSE) : nullptr;
        BIO* buffer = in ? BIO_new(BIO_f_buffer()) : nullptr;
        BIO* out = buffer ? BIO_new_socket(socket, BIO_NOCLOSE) : nullptr;
        if (!out) {
            BIO_free(in);
            BIO_free(buffer);
            return false;
        }
        BIO_set_write_buffer_size(buffer, bufferBytes);
        SSL_set_bio(ssl.get(), in, BIO_push(buffer, out));
        if ((accepting ? SSL_accept(ssl.get()) : SSL_connect(ssl.get())) != 1)
            return false;
        channel.read = [ssl](void* data, size_t size) -> ssize_t { return SSL_read(ssl.get(), data, int(size)); };
        channel.write = [ssl](const void* data, size_t size) -> ssize_t {
            return SSL_write(ssl.get(), data, int(size));
        };
        channel.end = [ssl] {
            BIO_flush(SSL_get_wbio(ssl.get()));
            SSL_shutdown(ssl.get());
            BIO_flush(SSL_get_wbio(ssl.get()));
        };
        return true;
    }

private:
    static constexpr int bufferBytes = 256 * 1024;
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
    bool usable_ = false;
};

// The file as one libssl stream over loopback: seconds as loopbackCopy gives them.
inline double libsslStreamCopy(const QString& source, const QString& target)
{
    LibsslChannels channels;
    return loopbackCopy(source, target, [&](int socket, bool accepting, LoopbackChannel& channel) {
        return channels.open(socket, accepting, channel);
    });
}

} // namespace

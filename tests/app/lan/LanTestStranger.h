#pragma once

// Certificates that the pinned rule must refuse, for the TLS tests of the LAN
// library: made with libcrypto as a stranger would, written where
// PeerNetIdentity looks for them.

#include "PeerNetIdentity.h"
#include "PeerNetTls.h"
#include "PeerNetTrustStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QString>
#include <QTest>

#include <cstdio>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

// A trust store of its own in root (name.json), approving the fingerprints
// given, for one case of a TLS test.
inline QSharedPointer<PeerNetTrustStore> trustStoreIn(const QString& root, const QString& name, const QStringList& trusted)
{
    auto store = QSharedPointer<PeerNetTrustStore>::create(QDir(root).filePath(name + QStringLiteral(".json")));
    store->load();
    for (const QString& fingerprint : trusted)
        store->add(fingerprint, name, QDateTime::currentDateTimeUtc());
    return store;
}

// A stranger's identity whose certificate is valid only in the given days
// relative to now, written where PeerNetIdentity looks for it; signed by its
// own key, or by an authority's that the peer does not know.
inline void writeStrangerIdentity(const QString& folder, long notBeforeDays, long notAfterDays, bool signedByAuthority)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    EVP_PKEY* authority = signedByAuthority ? EVP_EC_gen("P-256") : nullptr;
    X509* certificate = X509_new();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 7);
    X509_time_adj_ex(X509_getm_notBefore(certificate), notBeforeDays, 0, nullptr);
    X509_time_adj_ex(X509_getm_notAfter(certificate), notAfterDays, 0, nullptr);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("stranger"), -1, -1, 0);
    if (authority) {
        X509_NAME* issuer = X509_NAME_new();
        X509_NAME_add_entry_by_txt(issuer, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("authority"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, issuer);
        X509_NAME_free(issuer);
    } else {
        X509_set_issuer_name(certificate, X509_get_subject_name(certificate));
    }
    X509_set_pubkey(certificate, key);
    X509_sign(certificate, authority ? authority : key, EVP_sha256());
    QDir().mkpath(folder);
    FILE* keyFile = std::fopen(QFile::encodeName(QDir(folder).filePath(PeerNetIdentity::keyFileName())).constData(), "w");
    PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyFile);
    FILE* certificateFile
        = std::fopen(QFile::encodeName(QDir(folder).filePath(PeerNetIdentity::certificateFileName())).constData(), "w");
    PEM_write_X509(certificateFile, certificate);
    std::fclose(certificateFile);
    for (const QString& name : { PeerNetIdentity::keyFileName(), PeerNetIdentity::certificateFileName() })
        QFile::setPermissions(QDir(folder).filePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    X509_free(certificate);
    EVP_PKEY_free(key);
    EVP_PKEY_free(authority);
}


// The handshakes a server side must end, even when the fingerprint is approved:
// no certificate, an outdated protocol, and certificates whose errors are not
// the lone self-signed kind. A rule that let every error pass would accept them.
inline void addRefusedHandshakeRows()
{
    QTest::addColumn<QString>("client");
    QTest::newRow("no certificate") << "none";
    QTest::newRow("TLS 1.1") << "tls11";
    QTest::newRow("TLS 1.2") << "tls12";
    QTest::newRow("expired certificate") << "expired";
    QTest::newRow("certificate not yet valid") << "future";
    QTest::newRow("certificate of an unknown authority") << "authority";
}

// Whether the row's client presents a stranger's certificate, which the server
// logs as refused.
inline bool refusedHandshakeIsStranger(const QString& row)
{
    return row != QLatin1String("none") && row != QLatin1String("tls11") && row != QLatin1String("tls12");
}

// The identity the row's client presents: its own, or a stranger's made in a
// folder of that name under root.
inline PeerNetIdentity refusedHandshakeIdentity(const QString& root, const QString& row, const PeerNetIdentity& own)
{
    if (!refusedHandshakeIsStranger(row))
        return own;
    const QString folder = QDir(root).filePath(row);
    if (row == QLatin1String("expired"))
        writeStrangerIdentity(folder, -30, -1, false);
    else if (row == QLatin1String("future"))
        writeStrangerIdentity(folder, 1, 30, false);
    else
        writeStrangerIdentity(folder, -1, 30, true);
    return PeerNetIdentity::loadOrCreate(folder);
}

// A foreign TLS stack (Qt's) for a client that presents identity and takes
// any server: the oracle the program's own socket is tried against.
inline QSslConfiguration foreignClientConfiguration(const PeerNetIdentity& identity)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_3OrLater);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setLocalCertificate(identity.certificate());
    configuration.setPrivateKey(identity.privateKey());
    configuration.setCaCertificates({});
    return configuration;
}

// Sets the row's client socket up and starts its handshake; it accepts
// anything, so that the server alone must refuse.
inline void startRefusedHandshakeClient(QSslSocket& socket, const PeerNetIdentity& identity, const QString& row, quint16 port)
{
    QSslConfiguration configuration = foreignClientConfiguration(identity);
    if (row == QLatin1String("none")) {
        configuration.setLocalCertificate(QSslCertificate());
        configuration.setPrivateKey(QSslKey());
    } else if (row == QLatin1String("tls11")) {
        configuration.setProtocol(QSsl::TlsV1_1);
    } else if (row == QLatin1String("tls12")) {
        configuration.setProtocol(QSsl::TlsV1_2);
    }
    socket.setSslConfiguration(configuration);
    QObject::connect(&socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), &socket,
                     [&socket]() { socket.ignoreSslErrors(); });
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
}

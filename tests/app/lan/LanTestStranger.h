#pragma once

// Certificates that the pinned rule must refuse, for the TLS tests of the LAN
// library: made with libcrypto as a stranger would, written where
// PeerNetIdentity looks for them.

#include "PeerNetIdentity.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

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


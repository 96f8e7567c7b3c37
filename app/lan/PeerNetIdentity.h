#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// This installation's identity on the LAN: an EC P-256 key and a self-signed
// certificate, made at first use and kept in the user's data folder as two files
// of mode 0600. Peers know it by the SHA-256 fingerprint of the certificate (64
// lower-case hex digits), which is what they approve. The key never leaves the
// key file and this object: it is not logged, shown or sent.
class PeerNetIdentity
{
public:
    static QString keyFileName() { return QStringLiteral("lan-identity.key"); }
    static QString certificateFileName() { return QStringLiteral("lan-identity.crt"); }

    // The folder of the user's identity (the program's data folder).
    static QString defaultFolder();

    // Loads the identity kept in folder, or makes one when neither file is there.
    // A pair that cannot be used as it stands (one file missing, a file of
    // another owner or readable by others, a key that does not parse or does not
    // belong to the certificate) is refused and left untouched: peers have
    // approved that identity, and a silent new one would lock them out or let a
    // changed file pass unnoticed. The result is then invalid and error() says why.
    static PeerNetIdentity loadOrCreate(const QString& folder);

    // The fingerprint that a certificate proves, in the form used for peer ids.
    static QString fingerprintOf(const QSslCertificate& certificate);

    bool isValid() const { return !certificate_.isNull() && !key_.isNull(); }
    // True when loadOrCreate made this identity now.
    bool isNew() const { return created_; }
    QString error() const { return error_; }

    QSslCertificate certificate() const { return certificate_; }
    QSslKey privateKey() const { return key_; }
    QString fingerprint() const { return fingerprint_; }
    // The two files (for a peer process that reads them itself).
    QString certificatePath() const { return certificatePath_; }
    QString keyPath() const { return keyPath_; }

private:
    static bool create(PeerNetIdentity* identity);
    static bool load(PeerNetIdentity* identity);

    QSslCertificate certificate_;
    QSslKey key_;
    QString fingerprint_;
    QString certificatePath_;
    QString keyPath_;
    QString error_;
    bool created_ = false;
};

#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QReadWriteLock>
#include <QString>

// One approved peer: the fingerprint of its certificate, the host name it had
// when the user approved it and when that was.
struct PeerNetTrustedPeer
{
    QString fingerprint;
    QString hostName;
    QDateTime approvedAt;
};

// The peers the user approved, kept in a file of mode 0600 in the user's data
// folder. Connections of every thread look peers up; the approval step adds and
// removes them. A file of another owner or one others can read is refused:
// nobody is trusted and nothing is written over it. A file that does not parse
// is moved aside to "<file>.bak" (never overwritten) and the store starts empty.
class PeerNetTrustStore
{
public:
    static QString defaultFileName() { return QStringLiteral("lan-trusted-peers.json"); }

    explicit PeerNetTrustStore(const QString& filePath);

    // Reads the file; true when it was usable or missing (an empty store).
    bool load();
    QString filePath() const { return filePath_; }
    // Empty while the store is usable; otherwise why the file is refused.
    QString error() const;
    // Where a file that did not parse was moved, empty when none was.
    QString brokenFileBackup() const;

    // A fingerprint in the form PeerNetIdentity gives (64 hex digits, any case);
    // false for anything else, for a refused store or a failed write.
    bool add(const QString& fingerprint, const QString& hostName, const QDateTime& approvedAt);
    bool remove(const QString& fingerprint);
    bool contains(const QString& fingerprint) const;
    // The entry of fingerprint; false when the peer is not approved.
    bool lookup(const QString& fingerprint, PeerNetTrustedPeer* peer) const;
    QList<PeerNetTrustedPeer> peers() const;

    static QString normalizedFingerprint(const QString& fingerprint);

private:
    bool saveLocked(const QHash<QString, PeerNetTrustedPeer>& peers);

    const QString filePath_;
    mutable QReadWriteLock lock_;
    QHash<QString, PeerNetTrustedPeer> peers_;
    QString error_;
    QString brokenFileBackup_;
    bool refused_ = false;
};

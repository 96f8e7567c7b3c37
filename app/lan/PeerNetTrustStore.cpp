/*
 * Keeps approved certificate fingerprints in memory and mirrors them to a versioned JSON file.
 * load() fills the set from disk, and the other methods answer from memory. Fingerprints pass
 * through one normalizing step before they serve as hash keys, so upper and lower case name the
 * same peer. A change is built on a copy, written to disk and then made visible. One read-write
 * lock guards the set and the load state.
 */
#include "PeerNetTrustStore.h"

#include "PeerNetPrivateFile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int FormatVersion = 1;

// Stops at the first thing that does not fit. By then peers may hold earlier entries, so the
// caller passes a scratch hash and drops it on failure.
bool parse(const QByteArray& contents, QHash<QString, PeerNetTrustedPeer>* peers)
{
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(contents, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    // toInt() gives 0 for a missing or non-numeric version, which differs from 1, so such a file
    // is turned down too.
    if (root.value(QStringLiteral("version")).toInt() != FormatVersion || !root.value(QStringLiteral("peers")).isArray())
        return false;
    for (const QJsonValue& value : root.value(QStringLiteral("peers")).toArray()) {
        const QJsonObject entry = value.toObject();
        PeerNetTrustedPeer peer;
        peer.fingerprint = PeerNetTrustStore::normalizedFingerprint(entry.value(QStringLiteral("fingerprint")).toString());
        peer.hostName = entry.value(QStringLiteral("hostName")).toString();
        peer.approvedAt = QDateTime::fromString(entry.value(QStringLiteral("approvedAt")).toString(), Qt::ISODateWithMs);
        // One bad entry fails the whole file. An element that is not an object ends here as well,
        // since toObject() makes it an empty object without a fingerprint.
        if (peer.fingerprint.isEmpty() || !peer.approvedAt.isValid())
            return false;
        // Entries with the same normalized fingerprint collapse into one; the last in the file
        // wins.
        peers->insert(peer.fingerprint, peer);
    }
    return true;
}

QString freeBackupPath(const QString& filePath)
{
    QString backup = filePath + QStringLiteral(".bak");
    // exists() follows links and is false for a dangling one, hence the symlink test. With
    // a.json.bak and a.json.bak.1 taken, the loop ends at a.json.bak.2.
    for (int number = 1; QFile::exists(backup) || QFileInfo(backup).isSymLink(); ++number)
        backup = QStringLiteral("%1.bak.%2").arg(filePath).arg(number);
    return backup;
}

} // namespace

PeerNetTrustStore::PeerNetTrustStore(const QString& filePath)
    : filePath_(filePath)
{
}

// An empty result means rejected, and callers test for it; a string of 63 hex digits gives one.
QString PeerNetTrustStore::normalizedFingerprint(const QString& fingerprint)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{64}$"));
    const QString lower = fingerprint.toLower();
    return form.match(lower).hasMatch() ? lower : QString();
}

bool PeerNetTrustStore::load()
{
    // Held through the file access, so readers never see the set cleared but not yet refilled.
    QWriteLocker locker(&lock_);
    peers_.clear();
    error_.clear();
    refused_ = false;
    QString reason;
    const auto state = PeerNetPrivateFile::check(filePath_, &reason);
    if (state == PeerNetPrivateFile::State::Missing)
        return true;
    QByteArray contents;
    if (state == PeerNetPrivateFile::State::Refused || !PeerNetPrivateFile::read(filePath_, &contents, &reason)) {
        // Makes add() and remove() return false until another load() resets it, which keeps them
        // from writing over the refused file.
        refused_ = true;
        error_ = QStringLiteral("the file of approved peers %1 %2").arg(filePath_, reason);
        qWarning().noquote() << "PeerNetTrustStore::load:" << error_ << "; no peer is trusted and the file is left as it is";
        return false;
    }
    QHash<QString, PeerNetTrustedPeer> peers;
    if (!parse(contents, &peers)) {
        const QString backup = freeBackupPath(filePath_);
        // QFile::rename() does not replace an existing target, so a name taken since the search
        // makes this fail and the store is refused.
        if (!QFile::rename(filePath_, backup)) {
            refused_ = true;
            error_ = QStringLiteral("the file of approved peers %1 does not parse and cannot be moved to %2")
                         .arg(filePath_, backup);
            qWarning().noquote() << "PeerNetTrustStore::load:" << error_ << "; no peer is trusted";
            return false;
        }
        brokenFileBackup_ = backup;
        qWarning().noquote() << "PeerNetTrustStore::load: the file of approved peers" << filePath_
                             << "does not parse; it is kept as" << backup << "and no peer is trusted until approved again";
        // refused_ stays false: the bad file is out of the way, so the next add() can write a new
        // one.
        return true;
    }
    peers_ = peers;
    return true;
}

QString PeerNetTrustStore::error() const
{
    QReadLocker locker(&lock_);
    return error_;
}

QString PeerNetTrustStore::brokenFileBackup() const
{
    QReadLocker locker(&lock_);
    return brokenFileBackup_;
}

bool PeerNetTrustStore::add(const QString& fingerprint, const QString& hostName, const QDateTime& approvedAt)
{
    const QString key = normalizedFingerprint(fingerprint);
    if (key.isEmpty() || !approvedAt.isValid()) {
        qWarning().noquote() << "PeerNetTrustStore::add: not a certificate fingerprint:" << fingerprint;
        return false;
    }
    QWriteLocker locker(&lock_);
    if (refused_)
        return false;
    // A copy, because saveLocked() can fail and peers_ must then stay as it was. Adding a known
    // fingerprint replaces its host name and time.
    QHash<QString, PeerNetTrustedPeer> peers = peers_;
    peers.insert(key, PeerNetTrustedPeer { key, hostName, approvedAt.toUTC() });
    return saveLocked(peers);
}

bool PeerNetTrustStore::remove(const QString& fingerprint)
{
    const QString key = normalizedFingerprint(fingerprint);
    QWriteLocker locker(&lock_);
    // A malformed fingerprint gives an empty key, which is never stored, so contains() turns it
    // down.
    if (refused_ || !peers_.contains(key))
        return false;
    QHash<QString, PeerNetTrustedPeer> peers = peers_;
    peers.remove(key);
    return saveLocked(peers);
}

bool PeerNetTrustStore::contains(const QString& fingerprint) const
{
    return lookup(fingerprint, nullptr);
}

bool PeerNetTrustStore::lookup(const QString& fingerprint, PeerNetTrustedPeer* peer) const
{
    const QString key = normalizedFingerprint(fingerprint);
    // Must outlast the copy into peer, since found points into peers_. When nothing is found, peer
    // is left untouched.
    QReadLocker locker(&lock_);
    const auto found = peers_.constFind(key);
    if (key.isEmpty() || found == peers_.constEnd())
        return false;
    if (peer)
        *peer = found.value();
    return true;
}

QList<PeerNetTrustedPeer> PeerNetTrustStore::peers() const
{
    QReadLocker locker(&lock_);
    QList<PeerNetTrustedPeer> list = peers_.values();
    std::sort(list.begin(), list.end(),
              [](const PeerNetTrustedPeer& a, const PeerNetTrustedPeer& b) { return a.fingerprint < b.fingerprint; });
    return list;
}

// The caller must hold lock_ for writing. Locking again here would hang, as QReadWriteLock is not
// recursive by default.
bool PeerNetTrustStore::saveLocked(const QHash<QString, PeerNetTrustedPeer>& peers)
{
    QList<QString> keys = peers.keys();
    // QHash has no stable order; sorting gives the same set the same order in the file.
    std::sort(keys.begin(), keys.end());
    QJsonArray entries;
    for (const QString& key : keys) {
        const PeerNetTrustedPeer& peer = peers[key];
        entries.append(QJsonObject { { QStringLiteral("fingerprint"), peer.fingerprint },
                                     { QStringLiteral("hostName"), peer.hostName },
                                     { QStringLiteral("approvedAt"), peer.approvedAt.toUTC().toString(Qt::ISODateWithMs) } });
    }
    const QJsonObject root { { QStringLiteral("version"), FormatVersion }, { QStringLiteral("peers"), entries } };
    QString reason;
    if (!PeerNetPrivateFile::write(filePath_, QJsonDocument(root).toJson(), &reason)) {
        qWarning().noquote() << "PeerNetTrustStore: the file of approved peers" << filePath_ << reason;
        return false;
    }
    // Comes after the write, so a failed save does not leave a peer trusted in memory alone.
    peers_ = peers;
    return true;
}

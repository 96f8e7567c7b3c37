#pragma once

#include <QByteArray>
#include <QString>

// Files only this user may read: the LAN identity's key and certificate and the
// store of approved peers. They are written whole (QSaveFile) with mode 0600, and
// read only when they are regular files owned by this user that nobody else can
// read or write.
class PeerNetPrivateFile
{
public:
    enum class State {
        Missing,   // nothing at the path
        Usable,    // a regular file of this user, mode 0600 or stricter
        Refused    // another owner, group or other bits set, or not a regular file
    };

    // Why a file is refused, for the log; empty when it is usable or missing.
    static State check(const QString& path, QString* reason = nullptr);
    // Reads a usable file; false with the reason when it is missing, refused or
    // unreadable.
    static bool read(const QString& path, QByteArray* contents, QString* reason);
    // Replaces the file atomically with mode 0600; the folder is made 0700 when
    // it does not exist yet.
    static bool write(const QString& path, const QByteArray& contents, QString* reason);
};

#pragma once

#include "PeerNetLimits.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QFileDevice>
#include <QHash>
#include <QString>

#include <memory>

class QFile;

// The files that one connection receives, and the rules that keep them inside
// their receive folder. A peer names the file, announces its size and sends it
// chunk by chunk; none of that is trusted:
// - the name is reduced to its last component after "/" or "\" and refused when
//   empty, ".", "..", over 255 bytes or holding control characters;
// - the folder is the user's own (owner checked, not writable by others); the
//   default folder, under the user's cache folder, is created and kept 0700;
// - nothing is written through a symbolic link, onto a device, pipe or folder,
//   onto a file with another hard link, or onto a path that another transfer of
//   this process is receiving;
// - the announced size stays within the file limit and the folder's free space,
//   and no chunk carries the file past it;
// - the finished file gets owner read and write plus the read bits that the
//   sender gives its group and others, and the sender's access and
//   modification times.
// Used on the connection's thread; bytesWritten() may be read from any thread.
class PeerNetReceivedFiles
{
public:
    explicit PeerNetReceivedFiles(const PeerNetLimits& limits = PeerNetLimits());
    ~PeerNetReceivedFiles();
    PeerNetReceivedFiles(const PeerNetReceivedFiles&) = delete;
    PeerNetReceivedFiles& operator=(const PeerNetReceivedFiles&) = delete;

    // "<user cache folder>/PeerNetReceivedFile": where files land when the
    // receiver chose no folder (the cache rather than the small in-memory
    // runtime folder, as a file may be large).
    static QString defaultFolder();
    // The last component of a received name, or an empty string when it cannot
    // name a file of the folder.
    static QString safeFileName(const QString& receivedName);
    // The path of a received file in `folder`, as the settings' path providers
    // give it: the folder and the received name's safe last component; an empty
    // path (which refuses the file) when the name is refused or no folder is known.
    static QString filePathIn(const QString& folder, const QString& receivedName);
    // Creates a missing folder (0700) or checks an existing one: a folder that
    // is not a folder, belongs to another user or is writable by group or
    // others is refused; with makePrivate (the default folder) an own folder is
    // set to 0700 instead of being refused.
    static bool prepareFolder(const QString& folder, bool makePrivate, QString* error = nullptr);
    // Owner read and write plus the sender's read bits for group and others.
    static QFileDevice::Permissions maskedPermissions(QFileDevice::Permissions senderPermissions);

    // Opens the file of a new transfer at `path` (an absolute path in the
    // receive folder) with the announced size; an existing regular file there is
    // replaced. False, with the reason, when any rule refuses it; nothing has
    // been written then.
    bool begin(qint32 randomFlag, const QString& path, qint64 fileSize, QString* error = nullptr);
    // Appends a chunk at the transfer's position. False when the transfer is
    // unknown, the chunk would carry the file past its size or the write fails:
    // the transfer is then ended (its file is left as written).
    bool write(qint32 randomFlag, const QByteArray& chunk, QString* error = nullptr);
    // As write, but the chunk is written on a thread of its own while this one
    // goes on (the disk takes one chunk while the next arrives); the next
    // writeAhead, finish or abort of the transfer waits for it first, and its
    // failure ends the transfer there. The position counts it at once,
    // bytesWritten() once it is written.
    bool writeAhead(qint32 randomFlag, const QByteArray& chunk, QString* error = nullptr);
    // As writeAhead, for `length` bytes of `block` from `offset` on: a part of
    // a chunk written while the rest of it arrives. The writer keeps a shared
    // reference of the block and reads only that part of it.
    bool writeAhead(qint32 randomFlag, const QByteArray& block, int offset, int length, QString* error = nullptr);
    // Waits until what was handed to the transfer's writer is written; false
    // when that failed (the transfer is then ended) or the transfer is unknown.
    bool waitForWrites(qint32 randomFlag, QString* error = nullptr);
    // The transfer has reached its announced size (written or being written).
    bool isComplete(qint32 randomFlag) const;
    // Applies the permissions and times to the complete file and closes it.
    bool finish(qint32 randomFlag, QFileDevice::Permissions senderPermissions, const QDateTime& lastRead,
                const QDateTime& lastModified, QString* error = nullptr);
    // Ends a transfer without finishing it (the peer left, a rule refused a chunk).
    void abort(qint32 randomFlag);

    bool contains(qint32 randomFlag) const { return files_.contains(randomFlag); }
    int count() const { return files_.size(); }
    QString path(qint32 randomFlag) const;
    qint64 position(qint32 randomFlag) const;
    // File bytes that this connection has written so far, over all its files.
    qint64 bytesWritten() const { return bytesWritten_.loadAcquire(); }

private:
    struct Incoming;

    static bool claimPath(const QString& path);
    static void releasePath(const QString& path);
    bool fail(qint32 randomFlag, QString* error, const QString& reason);

    PeerNetLimits limits_;
    QHash<qint32, std::shared_ptr<Incoming>> files_;
    QAtomicInteger<qint64> bytesWritten_{0};
};

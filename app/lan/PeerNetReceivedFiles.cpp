/*
 * Receives files from a peer into a folder, with one writer thread for each transfer that has
 * data. begin checks the size, the path, the folder and the opened file, claims the path for the
 * whole process and records the transfer under its randomFlag; writeAhead hands over chunks in
 * file order, and finish sets mode and times. While a chunk is being written the file belongs to
 * the writer thread, and settle gives it back, so settle comes before each new chunk and before
 * the end. Removing a transfer from files_ lets ~Incoming wait for the writer, close the file and
 * free the path.
 */
#include "PeerNetReceivedFiles.h"

#include "FileWriter.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int maximumNameBytes = 255;
constexpr mode_t privateFolderMode = 0700;
constexpr mode_t newFileMode = 0600;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Paths that a transfer of this process is writing: a second transfer to the
// same path, from this or another connection, would interleave two files.
QMutex& claimedPathsMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString>& claimedPaths()
{
    static QSet<QString> paths;
    return paths;
}

// Bits without an entry in the table, such as ReadUser, are dropped. Owner read and write with
// group and other read give 0644.
mode_t unixMode(QFileDevice::Permissions permissions)
{
    static constexpr struct {
        QFileDevice::Permission qt;
        mode_t unix;
    } bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto& bit : bits) {
        if (permissions & bit.qt)
            mode |= bit.unix;
    }
    return mode;
}

} // namespace

// One transfer. The fields from chunk to failure are shared with the writer thread under mutex;
// size and position belong to the calling side alone, and file passes between the two by way of
// writing.
struct PeerNetReceivedFiles::Incoming
{
    QString path;
    qint64 size = 0;
    // Up to here the chunks are written or being written.
    qint64 position = 0;
    std::unique_ptr<QFile> file;
    // The thread that writes this file's chunks while the next one arrives,
    // made with the first chunk and kept until the transfer ends (a thread a
    // chunk cost a file transfer a third of its speed).
    std::thread writer;
    std::mutex mutex;
    std::condition_variable changed;
    // The chunk (or the part of a block) being written, and the reason the
    // last one failed.
    QByteArray chunk;
    int chunkOffset = 0;
    int chunkLength = 0;
    bool writing = false;
    bool stopping = false;
    QString failure;

    // The reason the chunk being written failed, empty when none failed;
    // afterwards the file is this thread's again.
    QString settle()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Returns at once when nothing is being written, as for a transfer that had no chunk yet.
        // The swap empties failure, so one error is reported once.
        changed.wait(lock, [this] { return !writing; });
        QString result;
        result.swap(failure);
        return result;
    }

    // Hands a chunk to the writer; the one before was settled.
    void post(const QByteArray& bytes, int offset, int length, QAtomicInteger<qint64>* bytesWritten)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            chunk = bytes;
            chunkOffset = offset;
            chunkLength = length;
            writing = true;
        }
        // The thread keeps the bytesWritten pointer of the first call; a different one passed
        // later would not be used.
        if (!writer.joinable())
            writer = std::thread([this, bytesWritten] { writeChunks(bytesWritten); });
        changed.notify_all();
    }

    void writeChunks(QAtomicInteger<qint64>* bytesWritten)
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return writing || stopping; });
            // Stops only with no chunk pending, so a posted chunk is still written after stopping
            // is set.
            if (!writing)
                return;
            // The shared copy keeps the block alive during the unlocked write. Afterwards it is
            // destroyed with the lock held again, so once settle returns, the writer has no
            // reference to the block.
            const QByteArray bytes = chunk;
            const int offset = chunkOffset;
            const int length = chunkLength;
            lock.unlock();
            QString error;
            QString why;
            const qint64 written = FileWriter::current().write(file->handle(), bytes.constData() + offset, length, &why);
            bytesWritten->fetchAndAddOrdered(written);
            if (written < length)
                error = QStringLiteral("received file %1: %2").arg(path, why);
            lock.lock();
            failure = error;
            chunk.clear();
            writing = false;
            changed.notify_all();
        }
    }

    ~Incoming()
    {
        // The order matters: the thread uses this object, so it is joined before the members go,
        // and a std::thread still joinable would end the program. The path is freed after the file
        // is closed, so a new transfer cannot claim it while this one still has it open.
        settle();
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        if (writer.joinable())
            writer.join();
        if (file)
            file->close();
        PeerNetReceivedFiles::releasePath(path);
    }
};

PeerNetReceivedFiles::PeerNetReceivedFiles(const PeerNetLimits& limits) : limits_(limits)
{
}

PeerNetReceivedFiles::~PeerNetReceivedFiles() = default;

// Empty when the platform names neither a cache nor a runtime location; the folder is not made
// here.
QString PeerNetReceivedFiles::defaultFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("PeerNetReceivedFile"));
}

QString PeerNetReceivedFiles::safeFileName(const QString& receivedName)
{
    // Both separators count, whatever the sender's system: ../../a.txt and C:\docs\a.txt give
    // a.txt, and docs/ gives an empty name, which is refused.
    const int cut = std::max(receivedName.lastIndexOf(QLatin1Char('/')), receivedName.lastIndexOf(QLatin1Char('\\')));
    const QString name = receivedName.mid(cut + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    // Counted in UTF-8 bytes, not characters: 128 letters of two bytes each make 256 and are
    // refused.
    if (name.toUtf8().size() > maximumNameBytes)
        return {};
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return {};
    }
    return name;
}

QString PeerNetReceivedFiles::filePathIn(const QString& folder, const QString& receivedName)
{
    const QString name = safeFileName(receivedName);
    if (folder.isEmpty() || name.isEmpty())
        return {};
    return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

bool PeerNetReceivedFiles::prepareFolder(const QString& folder, bool makePrivate, QString* error)
{
    auto refuse = [error, &folder](const QString& why) {
        if (error)
            *error = QStringLiteral("receive folder %1: %2").arg(folder, why);
        return false;
    };
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return refuse(QStringLiteral("not an absolute path"));
    const QByteArray native = QFile::encodeName(QDir::cleanPath(folder));
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        if (errno != ENOENT)
            return refuse(systemError());
        // Missing parents are made as QDir makes them; the folder itself is
        // the user's alone from its first moment.
        const QString parent = QFileInfo(QDir::cleanPath(folder)).path();
        if (!QDir().mkpath(parent))
            return refuse(QStringLiteral("its parent cannot be made"));
        // EEXIST is accepted because another process or thread may make the folder in between; the
        // stat after it then judges what is there.
        if (::mkdir(native.constData(), privateFolderMode) != 0 && errno != EEXIST)
            return refuse(systemError());
        if (::stat(native.constData(), &info) != 0)
            return refuse(systemError());
    }
    if (!S_ISDIR(info.st_mode))
        return refuse(QStringLiteral("not a folder"));
    if (info.st_uid != ::geteuid())
        return refuse(QStringLiteral("owned by another user"));
    // A private folder is set to 0700, special bits cleared too. Another folder is left as it is
    // and refused if group or others may write: 0755 passes, 0775 does not.
    if (makePrivate) {
        if ((info.st_mode & 07777) != privateFolderMode && ::chmod(native.constData(), privateFolderMode) != 0)
            return refuse(systemError());
    } else if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        return refuse(QStringLiteral("writable by other users"));
    }
    return true;
}

// The owner can read and write whatever the sender had, and of the rest just group and other read
// pass: 0777 becomes 0644, 0400 becomes 0600.
QFileDevice::Permissions PeerNetReceivedFiles::maskedPermissions(QFileDevice::Permissions senderPermissions)
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
           | (senderPermissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

// Compares the text exactly, so the caller must pass the cleaned path, as begin does. Does not
// wait for a taken path to come free.
bool PeerNetReceivedFiles::claimPath(const QString& path)
{
    QMutexLocker lock(&claimedPathsMutex());
    if (claimedPaths().contains(path))
        return false;
    claimedPaths().insert(path);
    return true;
}

void PeerNetReceivedFiles::releasePath(const QString& path)
{
    if (path.isEmpty())
        return;
    QMutexLocker lock(&claimedPathsMutex());
    claimedPaths().remove(path);
}

// Ends the transfer as well as reporting. The file is closed when the last reference goes, which
// in writeAhead is the local one, so incoming stays usable there until the return.
bool PeerNetReceivedFiles::fail(qint32 randomFlag, QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    files_.remove(randomFlag);
    return false;
}

bool PeerNetReceivedFiles::begin(qint32 randomFlag, const QString& path, qint64 fileSize, QString* error)
{
    auto refuse = [error, &path](const QString& why) {
        if (error)
            *error = QStringLiteral("received file %1: %2").arg(path, why);
        return false;
    };
    if (files_.contains(randomFlag))
        return refuse(QStringLiteral("transfer %1 is already receiving").arg(randomFlag));
    if (files_.size() >= limits_.incomingFilesPerConnection)
        return refuse(QStringLiteral("over %1 files at once").arg(limits_.incomingFilesPerConnection));
    // Size 0 is allowed: such a transfer is complete at once and needs no chunk.
    if (fileSize < 0 || fileSize > limits_.fileMaximumBytes)
        return refuse(QStringLiteral("announced size %1 outside 0 to %2").arg(fileSize).arg(limits_.fileMaximumBytes));
    // The provider's path must name a file directly in a folder: a name that
    // still carries a folder step or a control character is refused here too.
    if (!QDir::isAbsolutePath(path))
        return refuse(QStringLiteral("not an absolute path"));
    const QString cleanPath = QDir::cleanPath(path);
    const QFileInfo where(cleanPath);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Refused rather than repaired: /in/../a.txt changes when cleaned, and a name like a\b would
    // lose its first part in safeFileName.
    if (safeFileName(name) != name || cleanPath != path)
        return refuse(QStringLiteral("not a plain file name in a folder"));
    const QString folder = where.path();
    QString folderError;
    if (!prepareFolder(folder, QDir::cleanPath(defaultFolder()) == folder, &folderError))
        return refuse(folderError);
    // A check of the moment; no room is set aside, so a later write can still run out of it and
    // fail through settle.
    const QStorageInfo storage(folder);
    if (storage.isValid() && fileSize > storage.bytesAvailable())
        return refuse(QStringLiteral("%1 bytes, the folder has %2 free").arg(fileSize).arg(storage.bytesAvailable()));
    if (!claimPath(cleanPath))
        return refuse(QStringLiteral("another transfer is receiving this path"));

    auto incoming = std::make_shared<Incoming>();
    // From here each refusal frees the claim, because ~Incoming releases the path stored here.
    incoming->path = cleanPath;
    incoming->size = fileSize;

    const QByteArray native = QFile::encodeName(cleanPath);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return refuse(QStringLiteral("exists and is not a regular file"));
    // No following of a link planted after the check, and no blocking on a pipe
    // put there: the opened file itself is checked once more.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, newFileMode);
    if (fd < 0)
        return refuse(systemError());
    // Until the QFile has taken the descriptor over, nothing else closes it, so refusals from here
    // on go through this.
    auto closeRefused = [fd, &refuse](const QString& why) {
        ::close(fd);
        return refuse(why);
    };
    // These checks read the descriptor, so they hold for the file that will be written, and they
    // come before the truncation so that a refused file keeps its content.
    if (::fstat(fd, &info) != 0)
        return closeRefused(systemError());
    if (!S_ISREG(info.st_mode))
        return closeRefused(QStringLiteral("exists and is not a regular file"));
    if (info.st_nlink > 1)
        return closeRefused(QStringLiteral("has another hard link"));
    if (info.st_uid != ::geteuid())
        return closeRefused(QStringLiteral("owned by another user"));
    // O_NONBLOCK was needed for the open alone. fchmod is needed because the mode given to open
    // applies to new files only. The last ftruncate sets the full length without writing data.
    const int flags = ::fcntl(fd, F_GETFL);
    // An earlier file's bytes are dropped first. A new file is not cut to 0:
    // on ext4 a file cut to 0 is written out to the disk when it is closed (its
    // guard for files replaced by truncation), which held a received 256 MiB
    // file's finish up for a tenth of a second.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::fchmod(fd, newFileMode) != 0
        || (info.st_size > 0 && ::ftruncate(fd, 0) != 0) || ::ftruncate(fd, fileSize) != 0)
        return closeRefused(systemError());

    incoming->file = std::make_unique<QFile>();
    if (!incoming->file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return closeRefused(incoming->file->errorString());
    files_.insert(randomFlag, incoming);
    return true;
}

bool PeerNetReceivedFiles::write(qint32 randomFlag, const QByteArray& chunk, QString* error)
{
    // writeAhead alone reports a chunk's failure with a later call; waiting here gives it for this
    // chunk.
    return writeAhead(randomFlag, chunk, error) && waitForWrites(randomFlag, error);
}

bool PeerNetReceivedFiles::waitForWrites(qint32 randomFlag, QString* error)
{
    const auto found = files_.constFind(randomFlag);
    if (found == files_.constEnd()) {
        if (error)
            *error = QStringLiteral("no file is receiving under %1").arg(randomFlag);
        return false;
    }
    const QString failed = (*found)->settle();
    return failed.isEmpty() || fail(randomFlag, error, failed);
}

bool PeerNetReceivedFiles::writeAhead(qint32 randomFlag, const QByteArray& chunk, QString* error)
{
    return writeAhead(randomFlag, chunk, 0, chunk.size(), error);
}

bool PeerNetReceivedFiles::writeAhead(qint32 randomFlag, const QByteArray& block, int offset, int length,
                                      QString* error)
{
    const auto found = files_.constFind(randomFlag);
    if (found == files_.constEnd()) {
        if (error)
            *error = QStringLiteral("no file is receiving under %1").arg(randomFlag);
        return false;
    }
    const std::shared_ptr<Incoming> incoming = *found;
    // Written as a subtraction so that offset plus length cannot overflow. In a block of 100,
    // offset 60 with length 50 is refused, as 60 is above 50.
    if (offset < 0 || length < 0 || offset > block.size() - length)
        return fail(randomFlag, error, QStringLiteral("received file %1: a part outside its block").arg(incoming->path));
    if (length > incoming->size - incoming->position)
        return fail(randomFlag, error,
                    QStringLiteral("received file %1: a chunk of %2 bytes at %3 passes its size %4")
                        .arg(incoming->path).arg(length).arg(incoming->position).arg(incoming->size));
    // Waits for the chunk before, so at most one is in flight per transfer, and an error seen here
    // belongs to that earlier chunk.
    const QString failed = incoming->settle();
    if (!failed.isEmpty())
        return fail(randomFlag, error, failed);
    incoming->position += length;
    // The Incoming, and so the file and this object, outlive the write: every
    // way of ending a transfer settles it first.
    incoming->post(block, offset, length, &bytesWritten_);
    return true;
}

// Goes by the bytes handed over, not by those on the disk: true may come before the last write
// ends, and finish is what learns whether it failed.
bool PeerNetReceivedFiles::isComplete(qint32 randomFlag) const
{
    const auto found = files_.constFind(randomFlag);
    return found != files_.constEnd() && (*found)->position == (*found)->size;
}

bool PeerNetReceivedFiles::finish(qint32 randomFlag, QFileDevice::Permissions senderPermissions,
                                  const QDateTime& lastRead, const QDateTime& lastModified, QString* error)
{
    const auto found = files_.constFind(randomFlag);
    // An incomplete transfer stays in files_ and can go on; a complete one is removed below
    // whatever comes of it.
    if (found == files_.constEnd() || (*found)->position != (*found)->size) {
        if (error)
            *error = QStringLiteral("no complete file under %1").arg(randomFlag);
        return false;
    }
    const std::shared_ptr<Incoming> incoming = *found;
    files_.remove(randomFlag);
    const QString failed = incoming->settle();
    if (!failed.isEmpty()) {
        if (error)
            *error = failed;
        return false;
    }
    QFile& file = *incoming->file;
    // Through the open file: the path could have been swapped for a link since.
    bool ok = ::fchmod(file.handle(), unixMode(maskedPermissions(senderPermissions))) == 0;
    QString why = ok ? QString() : systemError();
    // Set after the last write, which would itself change the modification time. An invalid time
    // is skipped, and of several errors the last one is reported.
    if (lastRead.isValid() && !file.setFileTime(lastRead, QFileDevice::FileAccessTime)) {
        ok = false;
        why = file.errorString();
    }
    if (lastModified.isValid() && !file.setFileTime(lastModified, QFileDevice::FileModificationTime)) {
        ok = false;
        why = file.errorString();
    }
    file.close();
    if (!ok && error)
        *error = QStringLiteral("received file %1: %2").arg(incoming->path, why);
    return ok;
}

// Waits for a chunk being written, through ~Incoming. The file is not deleted here and keeps its
// announced length; an unknown flag does nothing.
void PeerNetReceivedFiles::abort(qint32 randomFlag)
{
    files_.remove(randomFlag);
}

QString PeerNetReceivedFiles::path(qint32 randomFlag) const
{
    const auto found = files_.constFind(randomFlag);
    return found == files_.constEnd() ? QString() : (*found)->path;
}

qint64 PeerNetReceivedFiles::position(qint32 randomFlag) const
{
    const auto found = files_.constFind(randomFlag);
    // -1 sets an unknown transfer apart from one that has no bytes yet.
    return found == files_.constEnd() ? -1 : (*found)->position;
}

/*
 * Takes and queries a write lock on a whole lock file. tryLock opens the file, checks what it
 * opened, locks it and keeps the descriptor in m_fd, which stands for the lock until unlock closes
 * it. probe uses a descriptor of its own and leaves nothing behind.
 */
#include "LinuxInstanceLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString systemError()
{
    // Reads errno, so it must run before another system call can change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

LinuxInstanceLock::~LinuxInstanceLock()
{
    unlock();
}

InstanceLock::Result LinuxInstanceLock::tryLock(const QString& path, QString* error)
{
    if (m_fd >= 0)
        return Result::Locked;
    const QByteArray native = QFile::encodeName(path);
    // A write lock needs a descriptor open for writing. O_CLOEXEC keeps it out of programs started
    // later, which would otherwise share the open file and keep the lock alive.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, QStringLiteral("cannot open %1: %2").arg(path, systemError()));
        return Result::Failed;
    }
    struct stat info {};
    // Checks the open descriptor, not the path, so the file examined is the one that gets locked.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        setError(error, QStringLiteral("%1 is not a regular file of this user").arg(path));
        ::close(fd);
        return Result::Failed;
    }
    // The zeroed start and length cover the whole file however long it is, and these locks require
    // l_pid to be 0.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        // Both errno values mean a conflicting lock. errno is used up here and in the message
        // before close can overwrite it.
        const bool held = errno == EAGAIN || errno == EACCES;
        setError(error, held ? QStringLiteral("held by another instance")
                             : QStringLiteral("cannot lock %1: %2").arg(path, systemError()));
        ::close(fd);
        return held ? Result::HeldElsewhere : Result::Failed;
    }
    m_fd = fd;
    return Result::Locked;
}

void LinuxInstanceLock::unlock()
{
    if (m_fd < 0)
        return;
    // Closing the file releases its lock.
    ::close(m_fd);
    // Makes a second unlock, such as the destructor's, do nothing. The file itself stays on disk.
    m_fd = -1;
}

bool LinuxInstanceLock::isLocked() const
{
    return m_fd >= 0;
}

LinuxInstanceLock::Probe LinuxInstanceLock::probe(const QString& path, int* error)
{
    const QByteArray native = QFile::encodeName(path);
    // Without O_CREAT, asking about a name creates no file.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return Probe::Free;
        if (error)
            *error = errno;
        return Probe::Failed;
    }
    // Asks whether a write lock could be set; nothing is taken.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const int asked = ::fcntl(fd, F_OFD_GETLK, &whole);
    const int reason = errno;
    ::close(fd);
    if (asked != 0) {
        if (error)
            *error = reason;
        return Probe::Failed;
    }
    // The system sets l_type to F_UNLCK when the lock could be placed, and otherwise describes the
    // lock in the way. The answer can be outdated at once; only tryLock settles who holds the
    // file.
    return whole.l_type == F_UNLCK ? Probe::Free : Probe::Held;
}

#include "LinuxInstanceLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, QStringLiteral("cannot open %1: %2").arg(path, systemError()));
        return Result::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        setError(error, QStringLiteral("%1 is not a regular file of this user").arg(path));
        ::close(fd);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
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
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool LinuxInstanceLock::isLocked() const
{
    return m_fd >= 0;
}

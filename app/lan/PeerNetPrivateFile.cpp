/*
 * Checks, reads and replaces private files through POSIX calls and Qt. read opens a file only
 * after check has found it Usable, and write fills a temporary file that commit puts in place of
 * the old one. The reasons are sentence endings without the file's path, so a caller that logs
 * them has to name the file itself.
 */
#include "PeerNetPrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

PeerNetPrivateFile::State PeerNetPrivateFile::check(const QString& path, QString* reason)
{
    struct stat status {};
    const QByteArray native = QFile::encodeName(path);
    // lstat examines the entry itself and does not follow a symbolic link, so a link is refused
    // below as not regular, even if its target would pass.
    if (::lstat(native.constData(), &status) != 0) {
        // Only an absent entry counts as Missing; other errors, such as a folder that may not be
        // searched, give Refused.
        if (errno == ENOENT)
            return State::Missing;
        if (reason)
            *reason = QStringLiteral("cannot be examined: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return State::Refused;
    }
    if (!S_ISREG(status.st_mode)) {
        if (reason)
            *reason = QStringLiteral("is not a regular file");
        return State::Refused;
    }
    if (status.st_uid != ::geteuid()) {
        if (reason)
            *reason = QStringLiteral("belongs to user id %1, not to this user (%2)").arg(status.st_uid).arg(::geteuid());
        return State::Refused;
    }
    // Mode 0640 leaves 0040 under this mask and is refused; 0600 and 0400 leave 0 and pass.
    if (status.st_mode & (S_IRWXG | S_IRWXO)) {
        // The mask 07777 drops the file type bits, and the rest is printed as four octal digits,
        // for example 0644.
        if (reason)
            *reason = QStringLiteral("has mode %1; only its owner may read or write it (0600)")
                          .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
        return State::Refused;
    }
    return State::Usable;
}

bool PeerNetPrivateFile::read(const QString& path, QByteArray* contents, QString* reason)
{
    // check accepts a null reason, but this method writes through reason and contents directly, so
    // both must be valid pointers.
    QString why;
    const State state = check(path, &why);
    if (state == State::Missing) {
        *reason = QStringLiteral("is missing");
        return false;
    }
    if (state == State::Refused) {
        *reason = why;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("cannot be read: %1").arg(file.errorString());
        return false;
    }
    *contents = file.readAll();
    return true;
}

bool PeerNetPrivateFile::write(const QString& path, const QByteArray& contents, QString* reason)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder)) {
            *reason = QStringLiteral("its folder %1 cannot be made").arg(folder);
            return false;
        }
        // Only a folder made just now gets this mode; an existing one keeps its own. Parents that
        // mkpath made along the way are not changed here.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = QStringLiteral("cannot be written: %1").arg(file.errorString());
        return false;
    }
    // The temporary file takes the final mode before any byte is written, so the
    // contents are never readable by others, not even for a moment.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *reason = QStringLiteral("cannot be made private: %1").arg(file.errorString());
        file.cancelWriting();
        return false;
    }
    // A short write skips commit, and without a successful commit the previous file stays at the
    // path untouched.
    if (file.write(contents) != contents.size() || !file.commit()) {
        *reason = QStringLiteral("cannot be written: %1").arg(file.errorString());
        return false;
    }
    return true;
}

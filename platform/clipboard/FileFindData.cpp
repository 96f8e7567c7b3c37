#include "FileFindData.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
// 100 ns intervals from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t unixEpochAsFileTime = 116444736000000000ull;
} // namespace

QString FileFindData::fileName() const
{
    int length = 0;
    while (length < nameUnits && cFileName[length] != 0)
        ++length;
    return QString::fromUtf16(cFileName, length);
}

FileTime FileFindData::fromUnixTime(std::int64_t seconds, std::int64_t nanoseconds)
{
    const std::int64_t intervals = seconds * 10000000 + nanoseconds / 100;
    const std::int64_t value = std::int64_t(unixEpochAsFileTime) + intervals;
    return FileTime::fromValue(value > 0 ? std::uint64_t(value) : 0);
}

bool FileFindData::find(const QString& path, FileFindData* data)
{
    if (!data || path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct statx info {};
    if (::statx(AT_FDCWD, native.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return false;
    FileFindData found;
    const bool isFolder = S_ISDIR(info.stx_mode);
    if (isFolder)
        found.dwFileAttributes = 0x10;
    else if (!(info.stx_mode & S_IWUSR))
        found.dwFileAttributes = 0x01;
    else
        found.dwFileAttributes = 0x80;
    const statx_timestamp created = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_ctime;
    found.ftCreationTime = fromUnixTime(created.tv_sec, created.tv_nsec);
    found.ftLastAccessTime = fromUnixTime(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
    found.ftLastWriteTime = fromUnixTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    const std::uint64_t size = isFolder ? 0 : info.stx_size;
    found.nFileSizeHigh = std::uint32_t(size >> 32);
    found.nFileSizeLow = std::uint32_t(size & 0xFFFFFFFFu);
    const QString name = QFileInfo(path).fileName();
    const int units = std::min<int>(name.size(), nameUnits - 1);
    std::copy_n(reinterpret_cast<const char16_t*>(name.utf16()), units, found.cFileName);
    *data = found;
    return true;
}

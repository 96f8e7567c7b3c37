#pragma once

#include <QString>

#include <cstdint>

// A file time: 100-nanosecond intervals since 1 January 1601 (UTC), kept as a
// low and a high 32-bit half.
struct FileTime
{
    std::uint32_t dwLowDateTime = 0;
    std::uint32_t dwHighDateTime = 0;

    std::uint64_t value() const { return (std::uint64_t(dwHighDateTime) << 32) | dwLowDateTime; }
    static FileTime fromValue(std::uint64_t value)
    {
        return FileTime{std::uint32_t(value & 0xFFFFFFFFu), std::uint32_t(value >> 32)};
    }
};

// What a search for one path reports of the entry found there, field by field
// as the peers' file lists carry it: attributes (0x10 a folder, 0x01 a file
// without write permission, else 0x80), the three times, the size in two
// halves, two reserved words and the entry's name (at most 259 UTF-16 units,
// zero-terminated; no short name on this system).
struct FileFindData
{
    static constexpr int nameUnits = 260;
    static constexpr int alternateNameUnits = 14;

    std::uint32_t dwFileAttributes = 0;
    FileTime ftCreationTime;
    FileTime ftLastAccessTime;
    FileTime ftLastWriteTime;
    std::uint32_t nFileSizeHigh = 0;
    std::uint32_t nFileSizeLow = 0;
    std::uint32_t dwReserved0 = 0;
    std::uint32_t dwReserved1 = 0;
    char16_t cFileName[nameUnits] = {};
    char16_t cAlternateFileName[alternateNameUnits] = {};

    std::uint64_t fileSize() const { return (std::uint64_t(nFileSizeHigh) << 32) | nFileSizeLow; }
    QString fileName() const;

    // The entry at `path` (links followed), from stat(): false, leaving `data`
    // as it was, when there is nothing there. The creation time is the birth
    // time where the file system keeps one, else the last change.
    static bool find(const QString& path, FileFindData* data);
    // Seconds and nanoseconds since 1970 as a file time.
    static FileTime fromUnixTime(std::int64_t seconds, std::int64_t nanoseconds);
};

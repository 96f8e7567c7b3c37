#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

// The file group descriptor of virtual files on the clipboard: a 32-bit count,
// then one 592-byte record per entry (folders included), little-endian:
//   0 flags, 4 class id (16), 20 size (8), 28 point (8), 36 attributes,
//   40 creation time, 48 last access time, 56 last write time (8 each),
//   64 size high, 68 size low, 72 name (260 UTF-16 units, zero-terminated).
class OleFileGroupDescriptor
{
public:
    static constexpr int countBytes = 4;
    static constexpr int recordBytes = 592;
    static constexpr int flagsOffset = 0;
    static constexpr int attributesOffset = 36;
    static constexpr int creationTimeOffset = 40;
    static constexpr int accessTimeOffset = 48;
    static constexpr int writeTimeOffset = 56;
    static constexpr int sizeHighOffset = 64;
    static constexpr int sizeLowOffset = 68;
    static constexpr int nameOffset = 72;
    static constexpr int nameUnits = 260;

    struct Entry
    {
        std::uint32_t flags = 0;
        std::uint32_t attributes = 0;
        std::uint64_t creationTime = 0;
        std::uint64_t accessTime = 0;
        std::uint64_t writeTime = 0;
        std::uint64_t fileSize = 0;
        QString name;

        bool isFolder() const { return attributes & 0x10; }
    };

    // The descriptor bytes. A name of nameUnits units or more does not fit its
    // field: it is written empty, and `tooLong` (when given) counts such names.
    static QByteArray build(const QVector<Entry>& entries, int* tooLong = nullptr);
    // The entries of descriptor bytes; false when the bytes are shorter than
    // their count says.
    static bool parse(const QByteArray& bytes, QVector<Entry>* entries);
};

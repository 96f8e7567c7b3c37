#include "ExeVersionInfo.h"

#include <QFile>
#include <QVector>

#include <cstring>

namespace {
constexpr quint32 dosNewHeaderOffset = 0x3C;
constexpr quint32 coffHeaderSize = 20;
constexpr quint16 pe32Magic = 0x10B;
constexpr quint16 pe32PlusMagic = 0x20B;
constexpr quint32 pe32DirectoriesOffset = 96;
constexpr quint32 pe32PlusDirectoriesOffset = 112;
constexpr quint32 resourceDirectoryIndex = 2;
constexpr quint32 sectionHeaderSize = 40;
constexpr quint32 resourceTypeVersion = 16;
constexpr quint32 subdirectoryFlag = 0x80000000u;
// A version block is a few kilobytes; nesting deeper than this is no version block.
constexpr int versionBlockDepthLimit = 4;
constexpr int resourceEntryLimit = 4096;

// Bounded little-endian reads over the image; any read past the end fails.
class Bytes
{
public:
    Bytes(const uchar* data, qint64 size) : m_data(data), m_size(size) {}
    bool has(qint64 offset, qint64 length) const { return offset >= 0 && length >= 0 && offset + length <= m_size; }
    bool u16(qint64 offset, quint16& out) const
    {
        if (!has(offset, 2))
            return false;
        out = quint16(m_data[offset] | (m_data[offset + 1] << 8));
        return true;
    }
    bool u32(qint64 offset, quint32& out) const
    {
        if (!has(offset, 4))
            return false;
        out = quint32(m_data[offset]) | (quint32(m_data[offset + 1]) << 8) | (quint32(m_data[offset + 2]) << 16)
            | (quint32(m_data[offset + 3]) << 24);
        return true;
    }
    // UTF-16 text from offset up to its terminating zero or `end`; `next` is the
    // offset after the zero.
    QString text(qint64 offset, qint64 end, qint64* next = nullptr) const
    {
        QString out;
        quint16 unit = 0;
        while (offset + 2 <= end && u16(offset, unit)) {
            offset += 2;
            if (unit == 0)
                break;
            out.append(QChar(unit));
        }
        if (next)
            *next = offset;
        return out;
    }

private:
    const uchar* m_data;
    qint64 m_size;
};

struct Section
{
    quint32 virtualAddress = 0;
    quint32 virtualSize = 0;
    quint32 rawSize = 0;
    quint32 rawOffset = 0;
};

struct VersionNode
{
    QString key;
    qint64 valueOffset = 0;
    qint64 valueBytes = 0;
    bool isText = false;
    QVector<VersionNode> children;
};

qint64 alignedTo4(qint64 offset, qint64 base)
{
    return base + ((offset - base + 3) & ~qint64(3));
}

// One block: length, value length, type, key, value, children.
bool parseVersionNode(const Bytes& bytes, qint64 offset, qint64 end, qint64 base, int depth, VersionNode& node)
{
    quint16 length = 0, valueLength = 0, type = 0;
    if (depth > versionBlockDepthLimit || !bytes.u16(offset, length) || !bytes.u16(offset + 2, valueLength)
        || !bytes.u16(offset + 4, type) || length < 6 || offset + length > end)
        return false;
    const qint64 blockEnd = offset + length;
    qint64 afterKey = 0;
    node.key = bytes.text(offset + 6, blockEnd, &afterKey);
    node.isText = type == 1;
    node.valueOffset = alignedTo4(afterKey, base);
    node.valueBytes = qMin<qint64>(node.isText ? qint64(valueLength) * 2 : valueLength,
                                   qMax<qint64>(0, blockEnd - node.valueOffset));
    qint64 child = alignedTo4(node.valueOffset + node.valueBytes, base);
    while (child + 6 <= blockEnd) {
        VersionNode next;
        quint16 childLength = 0;
        if (!bytes.u16(child, childLength) || childLength == 0 || !parseVersionNode(bytes, child, blockEnd, base, depth + 1, next))
            break;
        node.children.append(next);
        child = alignedTo4(child + childLength, base);
    }
    return true;
}

const VersionNode* childNamed(const VersionNode& node, const QString& key)
{
    for (const VersionNode& child : node.children) {
        if (child.key.compare(key, Qt::CaseInsensitive) == 0)
            return &child;
    }
    return nullptr;
}

// The resource data of the version block: offset and size in the file.
bool findVersionResource(const Bytes& bytes, qint64& offset, qint64& size)
{
    quint16 magic = 0, sectionCount = 0, optionalSize = 0;
    quint32 peOffset = 0, signature = 0;
    if (!bytes.u16(0, magic) || magic != 0x5A4D || !bytes.u32(dosNewHeaderOffset, peOffset)
        || !bytes.u32(peOffset, signature) || signature != 0x00004550)
        return false;
    const qint64 coff = qint64(peOffset) + 4;
    const qint64 optional = coff + coffHeaderSize;
    if (!bytes.u16(coff + 2, sectionCount) || !bytes.u16(coff + 16, optionalSize) || !bytes.u16(optional, magic))
        return false;
    const quint32 directories = magic == pe32Magic ? pe32DirectoriesOffset
        : magic == pe32PlusMagic                   ? pe32PlusDirectoriesOffset
                                                   : 0;
    quint32 directoryCount = 0, resourceRva = 0;
    if (!directories || !bytes.u32(optional + directories - 4, directoryCount)
        || directoryCount <= resourceDirectoryIndex
        || directories + (resourceDirectoryIndex + 1) * 8 > optionalSize
        || !bytes.u32(optional + directories + resourceDirectoryIndex * 8, resourceRva) || resourceRva == 0)
        return false;

    QVector<Section> sections;
    for (quint16 i = 0; i < sectionCount; ++i) {
        const qint64 at = optional + optionalSize + qint64(i) * sectionHeaderSize;
        Section section;
        if (!bytes.u32(at + 8, section.virtualSize) || !bytes.u32(at + 12, section.virtualAddress)
            || !bytes.u32(at + 16, section.rawSize) || !bytes.u32(at + 20, section.rawOffset))
            return false;
        sections.append(section);
    }
    auto fileOffset = [&sections](quint32 rva) -> qint64 {
        for (const Section& section : sections) {
            const quint32 span = qMax(section.virtualSize, section.rawSize);
            if (rva >= section.virtualAddress && rva - section.virtualAddress < span)
                return qint64(section.rawOffset) + (rva - section.virtualAddress);
        }
        return -1;
    };
    const qint64 root = fileOffset(resourceRva);
    if (root < 0)
        return false;

    // Type 16 at the first level, then the first name and the first language.
    qint64 directory = root;
    for (int level = 0; level < 3; ++level) {
        quint16 named = 0, numbered = 0;
        if (!bytes.u16(directory + 12, named) || !bytes.u16(directory + 14, numbered)
            || named + numbered > resourceEntryLimit)
            return false;
        qint64 chosen = -1;
        for (int i = 0; i < named + numbered && chosen < 0; ++i) {
            quint32 id = 0, target = 0;
            const qint64 entry = directory + 16 + qint64(i) * 8;
            if (!bytes.u32(entry, id) || !bytes.u32(entry + 4, target))
                return false;
            const bool wanted = level == 0 ? (i >= named && id == resourceTypeVersion) : true;
            if (!wanted)
                continue;
            const bool isDirectory = target & subdirectoryFlag;
            if (isDirectory != (level < 2))
                return false;
            chosen = root + (target & ~subdirectoryFlag);
        }
        if (chosen < 0 || chosen <= directory)
            return false; // no version block, or an entry pointing backwards
        directory = chosen;
    }
    quint32 dataRva = 0, dataSize = 0;
    if (!bytes.u32(directory, dataRva) || !bytes.u32(directory + 4, dataSize))
        return false;
    offset = fileOffset(dataRva);
    size = dataSize;
    return offset >= 0 && bytes.has(offset, size);
}

QString stringOf(const Bytes& bytes, const VersionNode& node)
{
    return bytes.text(node.valueOffset, node.valueOffset + node.valueBytes);
}
} // namespace

QString ExeVersionInfo::productName(const QString& path, Lookup lookup)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 64)
        return {};
    const uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return {};
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), int(qMin<qint64>(file.size(), INT_MAX)));
    return productNameOf(image, lookup);
}

QString ExeVersionInfo::productNameOf(const QByteArray& image, Lookup lookup)
{
    const Bytes bytes(reinterpret_cast<const uchar*>(image.constData()), image.size());
    qint64 offset = 0, size = 0;
    VersionNode root;
    if (!findVersionResource(bytes, offset, size) || !parseVersionNode(bytes, offset, offset + size, offset, 0, root)
        || root.key != QLatin1String("VS_VERSION_INFO"))
        return {};

    QStringList tables;
    if (lookup == Lookup::EnglishThenTranslations)
        tables.append(QStringLiteral("040904b0"));
    const VersionNode* vars = childNamed(root, QStringLiteral("VarFileInfo"));
    const VersionNode* translation = vars ? childNamed(*vars, QStringLiteral("Translation")) : nullptr;
    if (translation) {
        const int entries = lookup == Lookup::FirstTranslation ? qMin<qint64>(1, translation->valueBytes / 4)
                                                               : int(translation->valueBytes / 4);
        for (int i = 0; i < entries; ++i) {
            quint16 language = 0, codePage = 0;
            bytes.u16(translation->valueOffset + i * 4, language);
            bytes.u16(translation->valueOffset + i * 4 + 2, codePage);
            tables.append(QStringLiteral("%1%2").arg(language, 4, 16, QLatin1Char('0')).arg(codePage, 4, 16, QLatin1Char('0')));
        }
    }
    const VersionNode* strings = childNamed(root, QStringLiteral("StringFileInfo"));
    if (!strings)
        return {};
    for (const QString& tableKey : tables) {
        const VersionNode* table = childNamed(*strings, tableKey);
        const VersionNode* product = table ? childNamed(*table, QStringLiteral("ProductName")) : nullptr;
        const QString name = product ? stringOf(bytes, *product) : QString();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

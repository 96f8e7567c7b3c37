#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Small Windows program images for the tests of the version block reader: a PE
// header, one .rsrc section and a version block built from nodes, laid out as a
// linker lays them out (every node 32-bit aligned from the block's start).
namespace PeImageFixture {

inline void put16(QByteArray& bytes, int offset, quint16 value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

inline void put32(QByteArray& bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

inline QByteArray utf16z(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    out.append(2, '\0');
    return out;
}

inline void pad4(QByteArray& bytes)
{
    while (bytes.size() % 4)
        bytes.append('\0');
}

// One node: length, value length (characters for text), type, key, value, children.
inline QByteArray node(const QString& key, const QByteArray& value, bool text, const QList<QByteArray>& children = {})
{
    QByteArray out(6, '\0');
    out += utf16z(key);
    pad4(out);
    out += value;
    for (const QByteArray& child : children) {
        pad4(out);
        out += child;
    }
    put16(out, 0, quint16(out.size()));
    put16(out, 2, quint16(text ? value.size() / 2 : value.size()));
    put16(out, 4, text ? 1 : 0);
    return out;
}

inline QByteArray stringNode(const QString& key, const QString& value)
{
    return node(key, utf16z(value), true);
}

// A version block with one string table per (table key, product name) pair and
// a translation list of (language, code page) pairs.
inline QByteArray versionBlock(const QList<QPair<QString, QString>>& tables,
                               const QList<QPair<quint16, quint16>>& translations)
{
    QByteArray fixed(52, '\0');
    put32(fixed, 0, 0xFEEF04BD);
    QList<QByteArray> stringTables;
    for (const auto& table : tables)
        stringTables.append(node(table.first, {}, true,
                                 {stringNode(QStringLiteral("CompanyName"), QStringLiteral("Zorvi")),
                                  stringNode(QStringLiteral("ProductName"), table.second)}));
    QByteArray translationValue;
    for (const auto& pair : translations) {
        QByteArray entry(4, '\0');
        put16(entry, 0, pair.first);
        put16(entry, 2, pair.second);
        translationValue += entry;
    }
    return node(QStringLiteral("VS_VERSION_INFO"), fixed, false,
                {node(QStringLiteral("StringFileInfo"), {}, true, stringTables),
                 node(QStringLiteral("VarFileInfo"), {}, true,
                      {node(QStringLiteral("Translation"), translationValue, false)})});
}

// A PE32 (or PE32+) image whose resources hold `block` as its version block;
// an empty block gives an image without resources.
inline QByteArray image(const QByteArray& block, bool pe32Plus = false)
{
    constexpr int peOffset = 0x40;
    constexpr int rawOffset = 0x200;
    constexpr quint32 sectionRva = 0x1000;
    constexpr int blockOffset = 0x58;
    const int directories = pe32Plus ? 112 : 96;
    const int optionalSize = directories + 16 * 8;
    const int resourceSize = block.isEmpty() ? 0 : blockOffset + block.size();

    QByteArray out(rawOffset, '\0');
    out[0] = 'M';
    out[1] = 'Z';
    put32(out, 0x3C, peOffset);
    put32(out, peOffset, 0x00004550);
    const int coff = peOffset + 4;
    put16(out, coff, pe32Plus ? 0x8664 : 0x14C);
    put16(out, coff + 2, 1);
    put16(out, coff + 16, quint16(optionalSize));
    const int optional = coff + 20;
    put16(out, optional, pe32Plus ? 0x20B : 0x10B);
    put32(out, optional + directories - 4, 16);
    if (resourceSize) {
        put32(out, optional + directories + 2 * 8, sectionRva);
        put32(out, optional + directories + 2 * 8 + 4, quint32(resourceSize));
    }
    const int section = optional + optionalSize;
    out.replace(section, 5, QByteArray(".rsrc", 5));
    put32(out, section + 8, quint32(resourceSize));
    put32(out, section + 12, sectionRva);
    put32(out, section + 16, quint32(resourceSize));
    put32(out, section + 20, rawOffset);
    if (!resourceSize)
        return out;

    QByteArray resources(blockOffset, '\0');
    put16(resources, 0x0E, 1); // type directory: one numbered entry
    put32(resources, 0x10, 16);
    put32(resources, 0x14, 0x80000000u | 0x18);
    put16(resources, 0x18 + 0x0E, 1); // name directory
    put32(resources, 0x28, 1);
    put32(resources, 0x2C, 0x80000000u | 0x30);
    put16(resources, 0x30 + 0x0E, 1); // language directory
    put32(resources, 0x40, 0x409);
    put32(resources, 0x44, 0x48);
    put32(resources, 0x48, sectionRva + blockOffset); // data entry
    put32(resources, 0x4C, quint32(block.size()));
    return out + resources + block;
}

} // namespace PeImageFixture

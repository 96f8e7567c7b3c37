#include "MouseDpiTable.h"

#include <algorithm>

namespace {

QByteArray levelBytes(const QVariantList& values, int count, int blockSize)
{
    QByteArray block(blockSize, '\0');
    for (int i = 0; i < MouseDpiTable::MaxLevels; ++i) {
        quint16 value = 0;
        if (i >= count)
            value = MouseDpiTable::UnusedLevelDpi;
        else if (i < values.size())
            value = quint16(values.at(i).toUInt());
        block[2 * i] = char(value & 0xFF);
        block[2 * i + 1] = char(value >> 8);
    }
    return block;
}

} // namespace

bool MouseDpiTable::isValid(const QVariantMap& table)
{
    const int count = table.value(QStringLiteral("Size")).toInt();
    const int current = table.value(QStringLiteral("CurDpiGear")).toInt();
    return count >= 1 && count <= MaxLevels && current >= 1 && current <= count
        && table.value(QStringLiteral("DPIListX")).toList().size() <= MaxLevels
        && table.value(QStringLiteral("DPIListY")).toList().size() <= MaxLevels;
}

QByteArray MouseDpiTable::encodeX(const QVariantMap& table, const QByteArray& lightBytes)
{
    const int count = table.value(QStringLiteral("Size")).toInt();
    QByteArray block =
        levelBytes(table.value(QStringLiteral("DPIListX")).toList(), count, XBlockSize);
    block[LevelCountByte] = char(count - 1);
    block[CurrentLevelByte] = char(table.value(QStringLiteral("CurDpiGear")).toInt() - 1);
    block.replace(LightByte, LightBytes, lightBytes.leftJustified(LightBytes, '\0', true));
    return block;
}

QByteArray MouseDpiTable::encodeY(const QVariantMap& table)
{
    const int count = table.value(QStringLiteral("Size")).toInt();
    return levelBytes(table.value(QStringLiteral("DPIListY")).toList(), count, YBlockSize);
}

int MouseDpiTable::levelCount(const unsigned char* xBlock)
{
    return std::min(int(xBlock[LevelCountByte]) + 1, MaxLevels);
}

QVariantList MouseDpiTable::decodeLevels(const unsigned char* block, int count)
{
    QVariantList levels;
    for (int i = 0; i < count; ++i)
        levels.append(uint(block[2 * i] | (block[2 * i + 1] << 8)));
    return levels;
}

QByteArray MouseDpiTable::encodeScaled(const QVariantMap& table, int unit,
                                       const QByteArray& keptBytes, quint16 unusedLevel)
{
    QByteArray block(ScaledBlockSize, '\0');
    const QVariantList values = table.value(QStringLiteral("DPIListX")).toList();
    for (int i = int(values.size()); i < MaxLevels; ++i) {
        block[2 * i] = char(unusedLevel & 0xFF);
        block[2 * i + 1] = char(unusedLevel >> 8);
    }
    for (int i = 0; i < MaxLevels && i < values.size(); ++i) {
        const quint16 value = quint16(values.at(i).toUInt() / uint(unit));
        block[2 * i] = char(value & 0xFF);
        block[2 * i + 1] = char(value >> 8);
    }
    block[LevelCountByte] = char(table.value(QStringLiteral("Size")).toInt() - 1);
    block[CurrentLevelByte] = char(table.value(QStringLiteral("CurDpiGear")).toInt() - 1);
    block.replace(LightByte, KeptBytes, keptBytes.leftJustified(KeptBytes, '\0', true));
    return block;
}

QVariantList MouseDpiTable::decodeScaled(const unsigned char* block, int unit)
{
    QVariantList levels;
    for (int i = 0; i < MaxLevels; ++i)
        levels.append(uint(block[2 * i] | (block[2 * i + 1] << 8)) * uint(unit));
    return levels;
}

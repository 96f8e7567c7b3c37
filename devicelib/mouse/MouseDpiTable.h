#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

// The DPI level table of a mouse: up to seven levels with a 16-bit little-endian
// X and Y resolution each, in two blocks.
//   X block (20 bytes): X of levels 1 to 7, the level count - 1, 0, the current
//                       level - 1 and the first three bytes of the light record
//                       that follows it in memory.
//   Y block (16 bytes): Y of levels 1 to 7, then two zero bytes.
// Levels beyond the count hold 800 after a table write. Levels are counted from 1
// in every map; the mouse stores the number minus 1.
class ZORVIDEVICE_EXPORT MouseDpiTable
{
public:
    static constexpr int MaxLevels = 7;
    static constexpr int XBlockSize = 20;
    static constexpr int YBlockSize = 16;
    // The reads take a little more than the blocks: the Y read 20 bytes.
    static constexpr int XReadCount = 24;
    static constexpr int YReadCount = 20;
    static constexpr int LevelCountByte = 14;
    static constexpr int CurrentLevelByte = 16;
    static constexpr int LightBytes = 3;
    static constexpr int LightByte = 17;
    static constexpr quint16 UnusedLevelDpi = 800;

    // The scaled table of the mice that keep one resolution per level for both
    // axes (the Telink mice), counted in units of `unit` DPI (truncated):
    //   bytes 0-13 levels 1 to 7 (levels the list lacks 0), byte 14 the level
    //   count - 1, byte 15 0, byte 16 the current level - 1, bytes 17-19 the
    //   three bytes the mouse keeps behind the level byte (written as read).
    static constexpr int ScaledBlockSize = 20;
    static constexpr int ScaledReadCount = 24;
    static constexpr int KeptBytes = 3;
    // `unusedLevel` is the stored value of the levels the list lacks.
    static QByteArray encodeScaled(const QVariantMap& table, int unit, const QByteArray& keptBytes,
                                   quint16 unusedLevel = 0);
    // All seven levels of a scaled block, in DPI.
    static QVariantList decodeScaled(const unsigned char* block, int unit);

    // The level count and current level of a table map, checked: the count 1 to
    // 7, the current level 1 to count, no list longer than 7. False for a map the
    // mouse cannot hold.
    static bool isValid(const QVariantMap& table);

    static QByteArray encodeX(const QVariantMap& table, const QByteArray& lightBytes);
    static QByteArray encodeY(const QVariantMap& table);

    // The level count that byte 14 of the X block gives, at most 7.
    static int levelCount(const unsigned char* xBlock);
    static QVariantList decodeLevels(const unsigned char* block, int count);
};

#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

// Record layouts and small helpers shared by the source files of KeyBoard.
namespace KeyBoardPrivate {

// The name byte of a slot that has no name.
constexpr unsigned char NoName = 0xFF;

inline int mapInt(const QVariantMap& map, const char* key)
{
    return map.value(QLatin1String(key)).toInt();
}

// A 16-bit value, low byte first.
inline void put16(unsigned char* record, int byte, int value)
{
    record[byte] = quint8(value);
    record[byte + 1] = quint8(value >> 8);
}

} // namespace KeyBoardPrivate

#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <initializer_list>

// The command frames of the emulated memory devices, [report id][prefix]
// [command][count][address, 32-bit little-endian][data from byte 8], and the
// byte helpers their emulations share.
namespace SimMemoryFrames {

constexpr int PrefixByte = 1;
constexpr int CommandByte = 2;
constexpr int CountByte = 3;
constexpr int AddressByte = 4;
constexpr int WriteDataByte = 8;

inline quint32 littleEndian32(const QByteArray& bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes.at(offset + i));
    return value;
}

inline QByteArray le32Bytes(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char(value >> (8 * i)));
    return bytes;
}

inline QByteArray raw(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

} // namespace SimMemoryFrames

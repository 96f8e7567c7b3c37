#pragma once

#include "Mouse.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>

// Memory layouts, tables and small helpers shared by the source files of Mouse,
// its chip classes, the key entries and the macro codings.
namespace MousePrivate {

// The report rates in the order of their codes.
constexpr int ReturnRateHz[Mouse::ReturnRateCount] = {125, 250, 500, 1000, 2000, 4000, 8000};
constexpr quint8 ReturnRateReadCount = 8;

// Entries of the settings address table.
constexpr int ReturnRateEntry = 13;
constexpr int SilentHeightEntry = 14;
constexpr int BtnPressDelayEntry = 19;
constexpr int BtnLiftDelayEntry = 20;

// Memory moves in groups of four bytes; a group's write mask keeps the bytes
// whose bit is clear. Reads take one group or two.
constexpr int GroupSize = 4;
constexpr quint8 KeepAllButByte0 = 0b1110;
constexpr quint8 WordSize = 4;
constexpr quint8 LongReadSize = 8;

// Settings encodings: the silent height is stored one above the value shown;
// the sensor flags turn linear correction and ripple control off.
constexpr int SilentHeightBias = 1;
constexpr quint8 LinearOffBit = 0x01;
constexpr quint8 RippleOffBit = 0x02;
// The send-package types: 0 the turbo protocol, 1 the initial protocol.
constexpr int TurboProtocol = 0;
constexpr int InitialProtocol = 1;

constexpr int DpiLevels = 7;
// Configuration and macro names take 16 bytes.
constexpr int NameSize = 16;
// The generic mouse's 12 macro slots of 4096 bytes; macro data move in pieces
// of 24 bytes.
constexpr int MacroSlots = 12;
constexpr int MacroSlotSize = 4096;
constexpr int MacroPiece = 24;

// Key ids: the modifiers from 0xE0, the mouse buttons from 0xF0, a mask bit
// each; 9 and 10 the vertical wheel, 11 and 12 the horizontal one.
constexpr int ModifierBase = 0xE0;
constexpr int ModifierCount = 8;
constexpr int MouseButtonBase = 0xF0;
constexpr int MaskBits = 8;
constexpr int WheelUpKey = 9;
constexpr int WheelDownKey = 10;
constexpr int WheelRightKey = 11;
constexpr int WheelLeftKey = 12;

inline bool isModifier(int code)
{
    return code >= ModifierBase && code < ModifierBase + ModifierCount;
}

inline QVariantMap wheelInfo(int vertical, int horizontal)
{
    return {{QStringLiteral("MouseKeyList"), QVariantList()},
            {QStringLiteral("X"), 0},
            {QStringLiteral("Y"), 0},
            {QStringLiteral("VerticalRoller"), vertical},
            {QStringLiteral("HorizontalRoller"), horizontal}};
}

// A byte of a status report; 0 past its end.
inline quint8 byteAt(const QByteArray& bytes, int index)
{
    return index >= 0 && index < bytes.size() ? quint8(bytes.at(index)) : 0;
}

// The macro codings: play modes, the mouse-button codes, and movements as
// 12-bit signed values in 16-bit little-endian words.
constexpr int PlayRepeat = 1;
constexpr int PlayToggleType = 2;
constexpr int PlayWhileHeldType = 3;
constexpr quint8 FirstMouseButton = 0xF0;
constexpr quint8 LastMouseButton = 0xF4;
constexpr int MovementBits = 12;

inline quint16 word(const unsigned char* bytes, int offset)
{
    return quint16(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void putWord(unsigned char* bytes, int offset, quint16 value)
{
    bytes[offset] = quint8(value & 0xFF);
    bytes[offset + 1] = quint8(value >> 8);
}

inline int signExtend12(int value)
{
    return value >= (1 << (MovementBits - 1)) ? value - (1 << MovementBits) : value;
}

} // namespace MousePrivate

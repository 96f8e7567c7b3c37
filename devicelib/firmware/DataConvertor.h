#pragma once

#include "ZorviDeviceGlobal.h"

#include <QChar>
#include <QString>

// Conversions of the NearLink update path: hexadecimal text to bytes and back
// (the burner keeps its command frames as spaced hexadecimal text), numbers
// written as "0x" hexadecimal or decimal text (the package table's fields),
// the CRC-16/XMODEM that seals every frame and checks the package head and
// each burned image, and the byte step of the reflected CRC-32.
// Every operation is static; buffers belong to the caller.
class ZORVIDEVICE_EXPORT DataConvertor
{
public:
    // Longest output of HexTextToBytes, in bytes.
    static constexpr int MaxHexBytes = 2048;
    // Longest text HexTextToBytes reads once its spaces are gone.
    static constexpr int MaxHexTextLength = 0x10002;

    DataConvertor() = default;
    virtual ~DataConvertor() = default;

    // CRC-16/XMODEM (polynomial 0x1021, start 0, no reflection, no final XOR);
    // 0 for no data or length 0.
    static unsigned short Crc16(const unsigned char* data, unsigned int length);
    // One byte of the reflected CRC-32 (polynomial 0xEDB88320); the caller
    // chooses the start value and the final XOR.
    static unsigned int Crc32Update(unsigned int value, unsigned char byte);

    // "0x" (lower-case x) hexadecimal or decimal text; 0 when not a number or
    // beyond 32 bits.
    static unsigned int TextToUInt(const QString& text);
    static unsigned int TextToUIntBase(const QString& text, int base);

    // Spaces removed, pairs of hexadecimal digits to bytes (an odd first digit
    // stands alone). `count` is set before the length check; -1 when the text
    // is empty, too long, needs more than MaxHexBytes or holds a pair that is
    // not hexadecimal. `output` must hold MaxHexBytes bytes.
    static int HexTextToBytes(const QString& text, unsigned char* output, int* count);
    // Appends two upper-case digits per byte, a space between bytes; -1 for no
    // bytes or a length below 1 (the text is then unchanged).
    static int BytesToHexText(const unsigned char* bytes, int length, QString& text);
    static int ByteToHexChars(unsigned char byte, QChar& high, QChar& low);
    static unsigned char HexPairToByte(QChar high, QChar low);
    static unsigned char HexCharToValue(QChar character);
    static char ValueToHexChar(unsigned int value);
    static bool IsDigit(QChar character);
    static bool IsHexDigit(QChar character);
    // Drops every U+0020 (other white space stays); a text longer than
    // 0x10000000 characters is left as it is.
    static void RemoveSpaces(QString& text);
    static void ClearBytes(unsigned char* bytes, unsigned int length);
};

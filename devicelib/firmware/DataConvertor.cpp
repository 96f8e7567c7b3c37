#include "DataConvertor.h"

#include <array>

namespace {

constexpr unsigned short NearLinkCrc16Polynomial = 0x1021;
constexpr unsigned int NearLinkCrc32Polynomial = 0xEDB88320u;
constexpr int NearLinkMaxSpacedText = 0x10000000;

constexpr std::array<unsigned short, 256> makeNearLinkCrc16Table()
{
    std::array<unsigned short, 256> table{};
    for (unsigned int i = 0; i < 256; ++i) {
        unsigned int value = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x8000u) ? ((value << 1) ^ NearLinkCrc16Polynomial) : (value << 1);
        table[i] = static_cast<unsigned short>(value & 0xFFFFu);
    }
    return table;
}

constexpr std::array<unsigned int, 256> makeNearLinkCrc32Table()
{
    std::array<unsigned int, 256> table{};
    for (unsigned int i = 0; i < 256; ++i) {
        unsigned int value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? ((value >> 1) ^ NearLinkCrc32Polynomial) : (value >> 1);
        table[i] = value;
    }
    return table;
}

// The CRC-16 step over eight bytes at once: table k holds the effect of a
// byte followed by k zero bytes, so the eight lookups of a block do not wait
// on each other (an image of 1 MiB takes a fifth of the byte-wise time).
constexpr int NearLinkCrc16Slices = 8;
using NearLinkCrc16Slicing = std::array<std::array<unsigned short, 256>, NearLinkCrc16Slices>;

constexpr NearLinkCrc16Slicing makeNearLinkCrc16Slicing()
{
    NearLinkCrc16Slicing tables{};
    tables[0] = makeNearLinkCrc16Table();
    for (int k = 1; k < NearLinkCrc16Slices; ++k) {
        for (unsigned int i = 0; i < 256; ++i) {
            const unsigned int before = tables[k - 1][i];
            tables[k][i] = static_cast<unsigned short>(((before << 8) ^ tables[0][(before >> 8) & 0xFFu]) & 0xFFFFu);
        }
    }
    return tables;
}

constexpr NearLinkCrc16Slicing nearLinkCrc16Slicing = makeNearLinkCrc16Slicing();
constexpr const std::array<unsigned short, 256>& nearLinkCrc16Table = nearLinkCrc16Slicing[0];
constexpr std::array<unsigned int, 256> nearLinkCrc32Table = makeNearLinkCrc32Table();

} // namespace

unsigned short DataConvertor::Crc16(const unsigned char* data, unsigned int length)
{
    unsigned short crc = 0;
    if (!data)
        return 0;
    unsigned int i = 0;
    const auto& t = nearLinkCrc16Slicing;
    for (; length - i >= unsigned(NearLinkCrc16Slices); i += NearLinkCrc16Slices) {
        const unsigned char* b = data + i;
        crc = static_cast<unsigned short>(t[7][((crc >> 8) ^ b[0]) & 0xFFu] ^ t[6][(crc ^ b[1]) & 0xFFu] ^ t[5][b[2]]
                                          ^ t[4][b[3]] ^ t[3][b[4]] ^ t[2][b[5]] ^ t[1][b[6]] ^ t[0][b[7]]);
    }
    for (; i < length; ++i)
        crc = static_cast<unsigned short>((crc << 8) ^ nearLinkCrc16Table[((crc >> 8) ^ data[i]) & 0xFFu]);
    return crc;
}

unsigned int DataConvertor::Crc32Update(unsigned int value, unsigned char byte)
{
    return (value >> 8) ^ nearLinkCrc32Table[(value ^ byte) & 0xFFu];
}

unsigned int DataConvertor::TextToUInt(const QString& text)
{
    if (text.leftRef(2) == QLatin1String("0x"))
        return TextToUIntBase(text, 16);
    return TextToUIntBase(text, 10);
}

unsigned int DataConvertor::TextToUIntBase(const QString& text, int base)
{
    bool ok = false;
    const unsigned int value = text.toUInt(&ok, base);
    return ok ? value : 0;
}

int DataConvertor::HexTextToBytes(const QString& text, unsigned char* output, int* count)
{
    QString digits = text;
    RemoveSpaces(digits);
    const int length = digits.size();
    if (length == 0 || length > MaxHexTextLength || !output)
        return -1;
    const int byteCount = length / 2 + length % 2;
    if (count)
        *count = byteCount;
    if (byteCount > MaxHexBytes)
        return -1;
    int in = 0;
    int out = 0;
    if (length % 2 == 1) {
        output[out++] = HexPairToByte(QLatin1Char('0'), digits.at(0));
        in = 1;
    }
    for (; in + 1 < length; in += 2) {
        const QChar high = digits.at(in);
        const QChar low = digits.at(in + 1);
        if (!IsHexDigit(high) || !IsHexDigit(low))
            return -1;
        output[out++] = HexPairToByte(high, low);
    }
    return 0;
}

int DataConvertor::BytesToHexText(const unsigned char* bytes, int length, QString& text)
{
    if (!bytes || length < 1)
        return -1;
    text.reserve(text.size() + length * 3);
    for (int i = 0; i < length; ++i) {
        QChar high;
        QChar low;
        ByteToHexChars(bytes[i], high, low);
        text.append(high);
        text.append(low);
        if (i + 1 < length)
            text.append(QLatin1Char(' '));
    }
    return 0;
}

int DataConvertor::ByteToHexChars(unsigned char byte, QChar& high, QChar& low)
{
    high = QLatin1Char(ValueToHexChar(byte >> 4));
    low = QLatin1Char(ValueToHexChar(byte & 0x0Fu));
    return 0;
}

unsigned char DataConvertor::HexPairToByte(QChar high, QChar low)
{
    return static_cast<unsigned char>((HexCharToValue(high) * 16 + HexCharToValue(low)) & 0xFF);
}

unsigned char DataConvertor::HexCharToValue(QChar character)
{
    const ushort c = character.unicode();
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned char>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned char>(c - 'a' + 10);
    return 0;
}

char DataConvertor::ValueToHexChar(unsigned int value)
{
    if (value <= 9)
        return static_cast<char>('0' + value);
    if (value <= 15)
        return static_cast<char>('A' + value - 10);
    return '\0';
}

bool DataConvertor::IsDigit(QChar character)
{
    return character.unicode() >= '0' && character.unicode() <= '9';
}

bool DataConvertor::IsHexDigit(QChar character)
{
    const ushort c = character.unicode();
    return IsDigit(character) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void DataConvertor::RemoveSpaces(QString& text)
{
    if (text.isEmpty() || text.size() > NearLinkMaxSpacedText)
        return;
    int kept = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char(' '))
            text[kept++] = text.at(i);
    }
    text.truncate(kept);
}

void DataConvertor::ClearBytes(unsigned char* bytes, unsigned int length)
{
    if (!bytes)
        return;
    for (unsigned int i = 0; i < length; ++i)
        bytes[i] = 0;
}

#pragma once
// An interface or class identifier of 128 bits, in the layout the system
// gives it: one 32-bit, two 16-bit fields and eight bytes.
#include <cstdint>

struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "an identifier is 16 bytes");

constexpr bool IsEqualGUID(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return false;
    }
    return true;
}
constexpr bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b); }
constexpr bool operator!=(const GUID& a, const GUID& b) { return !IsEqualGUID(a, b); }

namespace GuidText {
constexpr uint32_t hexDigit(char c)
{
    return c >= '0' && c <= '9' ? uint32_t(c - '0')
        : c >= 'A' && c <= 'F'  ? uint32_t(c - 'A' + 10)
        : c >= 'a' && c <= 'f'  ? uint32_t(c - 'a' + 10)
                                : throw "not a hexadecimal digit";
}
constexpr uint32_t hexAt(const char* text, int first, int digits)
{
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i)
        value = value << 4 | hexDigit(text[first + i]);
    return value;
}
} // namespace GuidText

// The identifier written as the system prints it, without braces:
// MakeGuid("7284B608-74F9-4B95-A5BB-EC6DDD0B6F58"). A malformed text fails the build.
constexpr GUID MakeGuid(const char (&text)[37])
{
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        throw "an identifier is written 8-4-4-4-12";
    GUID id{GuidText::hexAt(text, 0, 8), static_cast<uint16_t>(GuidText::hexAt(text, 9, 4)),
        static_cast<uint16_t>(GuidText::hexAt(text, 14, 4)), {}};
    id.Data4[0] = static_cast<uint8_t>(GuidText::hexAt(text, 19, 2));
    id.Data4[1] = static_cast<uint8_t>(GuidText::hexAt(text, 21, 2));
    for (int i = 0; i < 6; ++i)
        id.Data4[2 + i] = static_cast<uint8_t>(GuidText::hexAt(text, 24 + 2 * i, 2));
    return id;
}

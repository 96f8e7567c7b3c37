#pragma once
// A 128-bit identifier of an interface, a device interface class or a
// property set, as the system writes them: {Data1-Data2-Data3-Data4}.
#include <cstdint>
#include <cstring>

struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

inline bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}
inline bool IsEqualGUID(const GUID& a, const GUID& b)
{
    return a == b;
}

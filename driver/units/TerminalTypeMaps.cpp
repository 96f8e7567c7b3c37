#include "TerminalTypeMaps.h"

namespace {
struct Row
{
    uint16_t first;
    uint16_t last;
    uint8_t a, b, c, d;
};
// USB type range and its four maps; anything else (0x0301 speaker included) is the last row.
constexpr Row rows[] = {
    {0x0101, 0x0101, 0, 0, 0, 6},
    {0x0201, 0x0201, 1, 1, 7, 7},
    {0x0202, 0x0202, 1, 1, 7, 11},
    {0x0203, 0x0206, 1, 1, 7, 6},
    {0x0302, 0x0302, 2, 2, 8, 2},
    {0x0306, 0x0306, 19, 1, 8, 6},
    {0x0401, 0x0401, 13, 13, 14, 13},
    {0x0402, 0x0402, 14, 14, 14, 14},
    {0x0403, 0x0403, 1, 1, 15, 6},
    {0x0405, 0x0405, 1, 1, 15, 6},
    {0x0404, 0x0404, 18, 18, 18, 18},
    {0x0601, 0x0601, 6, 6, 8, 6},
    {0x0603, 0x0603, 6, 6, 6, 6},
    {0x0605, 0x0605, 3, 3, 3, 3},
};
constexpr Row other = {0, 0, 1, 1, 8, 6};

const Row& rowOf(uint16_t usbType)
{
    for (const Row& row : rows) {
        if (usbType >= row.first && usbType <= row.last)
            return row;
    }
    return other;
}
} // namespace

uint32_t TerminalTypeMaps::outputDescriptorType(uint16_t usbType)
{
    return rowOf(usbType).a;
}

uint32_t TerminalTypeMaps::outputDeviceType(uint16_t usbType)
{
    return rowOf(usbType).b;
}

uint32_t TerminalTypeMaps::inputCurrentType(uint16_t usbType)
{
    return rowOf(usbType).c;
}

uint32_t TerminalTypeMaps::inputRecordType(uint16_t usbType)
{
    return rowOf(usbType).d;
}

#pragma once
// The byte helpers of the simulated devices: a 16-bit field's two bytes, a
// little-endian field appended to a descriptor or reply, and the key of one
// control value (entity, control selector, channel) in a device's table.
#include <cstdint>
#include <vector>

inline uint8_t LowByte(uint16_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

inline uint8_t HighByte(uint16_t value)
{
    return static_cast<uint8_t>(value >> 8);
}

inline void AppendLe(std::vector<uint8_t>& data, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data.push_back(uint8_t(value >> (8 * i)));
}

inline uint32_t ControlValueKey(uint8_t entity, uint8_t control, uint8_t channel)
{
    return uint32_t(entity) << 16 | uint32_t(control) << 8 | channel;
}

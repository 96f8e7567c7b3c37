#pragma once
// The little-endian fields of USB descriptors and control replies: two, three
// (a sampling rate of an audio class 1.0 format) or four bytes.
#include <cstdint>

constexpr uint16_t ReadLe16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

constexpr uint32_t ReadLe24(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
        | static_cast<uint32_t>(bytes[2]) << 16;
}

constexpr uint32_t ReadLe32(const uint8_t* bytes)
{
    return ReadLe24(bytes) | static_cast<uint32_t>(bytes[3]) << 24;
}

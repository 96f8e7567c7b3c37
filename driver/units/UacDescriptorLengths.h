#pragma once
// The bytes a class-specific AudioControl descriptor of USB Audio Class 1.0
// or 2.0 needs for what its counts say; the AudioControl walk refuses a
// descriptor shorter than that before any unit reads it.
#include <cstdint>

class UacDescriptorLengths
{
public:
    // At least 3; 0 for a subtype the driver does not take.
    static uint32_t required(uint32_t version, const uint8_t* descriptor);
};

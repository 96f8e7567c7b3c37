#pragma once
// The names the WaveRT filters are registered under: the terminal type's
// prefix, "In" (capture) or "Out" (render) and two digits ("HPOut00",
// "MicIn01"), at most 49 characters.
#include <cstdint>

class EndpointName
{
public:
    static constexpr uint32_t maxCharacters = 49;
    // The prefix of a terminal type (20 and above: "Rec").
    static const char* prefix(uint32_t terminalType);
    // Writes the name with its zero into buffer (room for maxCharacters + 1).
    static void format(char16_t* buffer, uint32_t capture, uint32_t terminalType, uint32_t number);
};

#include "EndpointName.h"

#include <cstdio>

namespace {
const char* const prefixes[] = {"Stream", "SPK", "HP", "SPDIF", "HDMI", "DisplayPort", "Line", "Mic", "Aux", "CD",
    "Video", "FMic", "Telephone", "HandSet", "HeadSet", "Speakerphone", "StereoMix", "FHP",
    "EchoSuppressingSpeakerphone", "CommSPK", "Rec"};
constexpr uint32_t prefixCount = sizeof(prefixes) / sizeof(prefixes[0]);
} // namespace

const char* EndpointName::prefix(uint32_t terminalType)
{
    return prefixes[terminalType < prefixCount ? terminalType : prefixCount - 1];
}

void EndpointName::format(char16_t* buffer, uint32_t capture, uint32_t terminalType, uint32_t number)
{
    char text[maxCharacters + 1];
    std::snprintf(text, sizeof(text), capture ? "%sIn%02u" : "%sOut%02u", prefix(terminalType), number % 100);
    uint32_t i = 0;
    for (; text[i] && i < maxCharacters; ++i)
        buffer[i] = static_cast<char16_t>(text[i]);
    buffer[i] = 0;
}

#pragma once
// The fixed jacks the chips' own terminals report: 3.5 mm jacks at the rear
// of the primary box, by channel mask and colour, and the terminals' setting
// names.
#include "DriverInterfaces.h"

class CHalBase;

namespace ChipJacks {
constexpr uint32_t green = 0x00FF00;
constexpr uint32_t pink = 0xFF0080;
constexpr uint32_t orange = 0xFF8000;
constexpr uint32_t black = 0;

// One record of the caller's buffer set to the fixed jack (the other fields stay as they were).
void fill(JackRecord* record, uint32_t channelMapping, uint32_t colour, bool connected);
// The "SetJackConnect" setting (0 when missing).
uint32_t forcedConnect(CHalBase* hal);
// Writes the type as the terminal's "UACUnit<id>" setting.
void saveType(CHalBase* hal, uint32_t terminalId, uint32_t type);
} // namespace ChipJacks

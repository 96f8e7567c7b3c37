#pragma once
// USB Audio Class 2.0 descriptor sets of the units' tests, written byte by
// byte after the class document's descriptor tables, on the generic 2.0
// headset's streaming interfaces (render into terminal 1, capture from
// terminal 5): clock source 0x10 (internal, programmable, frequency
// read-write and validity read-only); streaming input 1 -> feature unit 2
// (master mute and volume, volume on both channels) -> headphones 3;
// microphone 4 -> feature unit 6 (mute, bass and automatic gain on the
// master, volume on channel 1) -> selector 8 input 1; microphone 4 ->
// extension unit 7 -> mixer 9 (with the microphone as its second input) ->
// selector 8 input 2; selector 8 -> streaming output 5. featureUnit2
// replaces the bmaControls of feature unit 2 (4 bytes per channel entry).
#include "SimUsbAudioFixtures.h"

#include <cstdint>
#include <vector>

class SimUac20Fixtures
{
public:
    static constexpr uint8_t clock = 0x10;
    static constexpr uint8_t statusEndpoint = 0x83;

    static SimUsbDescriptorSet headset(const std::vector<uint32_t>& featureUnit2 = {0xF, 0xC, 0xC},
        uint16_t output3Type = 0x0302, uint16_t productId = 0x0A20);
};

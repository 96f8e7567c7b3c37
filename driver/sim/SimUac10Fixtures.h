#pragma once
// USB Audio Class 1.0 descriptor sets of the units' tests, written byte by
// byte: the class document's telephone (a streaming, a phone-line and a
// handset input, each output fed by a two-input selector of the other two),
// and a headset whose headphone output switches between the types its
// device lists (streaming 1 -> feature unit 2 with master mute and volume on
// both channels -> output 3; microphone 4 -> feature unit 5 with mute,
// volume and automatic gain, and line input 7, -> selector 8 -> streaming
// output 9; a 2-byte status endpoint 0x81). featureUnit2 replaces the
// headset's feature unit 2 (the bytes after its id and source).
#include "SimUsbAudioFixtures.h"

#include <cstdint>
#include <vector>

class SimUac10Fixtures
{
public:
    static constexpr uint16_t vendorId = 0x1209;
    static constexpr uint16_t headsetProductId = 0x0A10;
    static constexpr uint16_t telephoneProductId = 0x0A11;
    static constexpr uint8_t statusEndpoint = 0x81;

    static SimUsbDescriptorSet telephone();
    static SimUsbDescriptorSet typedHeadset(const std::vector<uint8_t>& featureUnit2 = {0x01, 0x01, 0x02, 0x02});
};

#pragma once
// Generic USB Audio Class headsets for the simulated bus (no chip of their
// own; string 0x50 and 0x32 carry a marker that names no chip):
// - a 1.0 headset with two headphone outputs and a microphone: streaming
//   input terminal 1 through feature unit 2 (mute, volume) to headphones 3;
//   streaming input terminal 4 straight to headphones 5; microphone 6 through
//   feature unit 7 to streaming output terminal 8; a 2-byte status endpoint;
//   interfaces 1 and 2 render (44100 to 48000 Hz continuous, 48000 Hz), 3
//   captures (8000 to 47000 Hz continuous, mono);
// - a 2.0 high-speed headset: clock source 0x10 (RANGE answered with its
//   rates, CUR readable and settable), streaming input terminal 1 through
//   feature unit 2 to headphones 3, microphone 4 straight to streaming output
//   terminal 5, a 6-byte status endpoint and a bulk IN endpoint on the
//   AudioControl interface, a render interface with PCM on alternate setting 1
//   and, optionally, raw data on alternate setting 2 and 24-bit PCM on 3, a
//   capture interface.
// Options change what a test needs, the descriptor lengths follow.
#include "SimUsbAudioFixtures.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SimUac2Options
{
    uint8_t renderFormatType = 1;
    uint32_t renderFormats = 0x1; // bmFormats of the PCM alternate setting
    uint32_t channelConfig = 0x3;
    uint8_t channels = 2;
    bool clockSelector = false; // a clock selector between the clock and the terminals
    bool rawAlternate = false; // alternate setting 2: raw data, 4-byte subslots
    uint16_t rawPacketSize = 0x400; // its endpoint's wMaxPacketSize
    bool pcm24Alternate = false; // alternate setting 3: PCM in 3-byte subslots of 24 bits
    std::vector<uint32_t> clockRates = {44100, 48000, 96000};
};

class SimUsbHeadsets
{
public:
    static constexpr uint16_t vendorId = 0x1209;
    static constexpr uint16_t uac1ProductId = 0x0A01;
    static constexpr uint16_t uac2ProductId = 0x0A02;
    static constexpr uint8_t uac1StatusEndpoint = 0x81;
    static constexpr uint8_t uac2StatusEndpoint = 0x83;
    static constexpr uint8_t uac2BulkEndpoint = 0x84;
    static constexpr uint8_t clockId = 0x10;

    static SimUsbDescriptorSet uac1Headset(uint16_t productId = uac1ProductId);
    static SimUsbDescriptorSet uac2Headset(const SimUac2Options& options = SimUac2Options(),
        uint16_t productId = uac2ProductId);

    // A device of the set with its strings and its units' requests answered:
    // a 2.0 device as SimUac20Headset does, its clock with the options' rates
    // (a rate outside them is refused with a stall); a 1.0 device as
    // SimUac10Headset does.
    static std::unique_ptr<SimUsbDevice> makeDevice(const SimUsbDescriptorSet& set,
        const SimUac2Options& options = SimUac2Options());
};

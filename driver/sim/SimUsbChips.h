#pragma once
// The maker's audio chips on the simulated bus: one descriptor set per chip
// family and a device that answers like the chip: its marker string at index
// 0x50 or 0x32 (or none), its register space (registers 0x1A, 0x20, 0xC0,
// 0xC4 and the rest, read with vendor requests 0 and 2 and written with
// request 1, all to recipient "other"), the variant code answered at the
// driver's code query (request 0, register 0xFE) or stalled when the chip
// reports none, the 4-byte answers of request 0x90 and the empty request 0x91,
// and the ids of the customer product it plays.
//
// USB Audio Class 1.0 families: render outputs as listed, each a streaming
// input terminal to its output terminal (the first through feature unit 2),
// and a microphone (terminal 4, feature unit 5, for the 017X1 selector 7) to
// streaming output terminal 6; an AudioControl interface of the given number
// and its streaming interfaces after it; their feature units, selectors and
// terminals answer as the simulated 1.0 headset's do (SimUac10Headset). 2.0 families: streaming input
// terminal 1 (the first node) through feature unit 2 to headphones 3, clock
// source 0x10, microphone 4 to streaming output terminal 5, streaming input
// terminal 6 to speaker 7; render interfaces 1 and 2, capture interface 3.
#include "SimUsbAudioFixtures.h"

#include "SimUac10Headset.h"

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum class SimChipFamily { C410B, C8251, C017X1, C8315, C5061, C5063, C5064, C028X1, C8427X1, C8427X2 };

struct SimChipOptions
{
    SimChipFamily family = SimChipFamily::C410B;
    uint16_t vendorId = 0x0D8C;
    uint16_t productId = 0x0100;
    std::u16string marker; // empty: no marker string at all
    uint8_t markerIndex = 0x50;
    bool hasCode = false;
    uint8_t code = 0;
    std::map<uint8_t, uint8_t> registers;
    uint8_t audioControlInterface = 0;
    // 1.0: the output terminal type of each render path.
    std::vector<uint16_t> outputTypes = {0x0302};
    uint8_t renderChannels = 2;
    uint8_t microphoneChannels = 1;
    // 1.0 render rates: discrete, or a continuous range of the first two.
    std::vector<uint32_t> renderRates = {44100, 48000};
    bool renderContinuous = false;
    std::vector<uint32_t> captureRates = {8000, 48000};
    bool captureContinuous = true;
    // 1.0: the first render path through mixer unit 9 instead of feature unit 2.
    bool firstOutputThroughMixer = false;
    // 2.0: the microphone's channel configuration (its count stays 1).
    uint32_t microphoneConfig = 0x3;
    // 1.0: what the audio function answers beyond its descriptors (type and
    // jack lists, active types, vendor blocks), set before the driver starts.
    std::function<void(SimUac10Headset&)> audio;
};

class SimUsbChips
{
public:
    static constexpr uint8_t codeRequest = 0x00;
    static constexpr uint8_t codeRegister = 0xFE;
    static constexpr uint8_t statusEndpoint = 0x81;

    // The options of a family's usual chip (marker, code, ids).
    static SimChipOptions family(SimChipFamily family);
    static SimUsbDescriptorSet descriptors(const SimChipOptions& options);
    static std::unique_ptr<SimUsbDevice> makeDevice(const SimChipOptions& options);
    static std::unique_ptr<SimUsbDevice> makeDevice(const SimChipOptions& options, const SimUsbDescriptorSet& set);
    // The registers as the chip holds them now.
    static std::array<uint8_t, 256> registers(const SimUsbDevice& device);
};

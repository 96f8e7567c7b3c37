#pragma once
// Descriptor sets of USB audio devices for the simulated bus, written byte
// by byte after the example devices and descriptor tables of the USB Audio
// Class documents: a 1.0 microphone (one mono input terminal to a streaming
// output terminal, 8 kHz 16-bit on an isochronous IN endpoint) and a 2.0
// high-speed headset output (clock source, streaming input terminal, feature
// unit with mute and volume, headphone output terminal, an interrupt status
// endpoint, 48 kHz 16-bit stereo on an isochronous OUT endpoint).
#include "SimUsbDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SimUsbDescriptorSet
{
    std::vector<uint8_t> device;
    std::vector<uint8_t> configuration;
};

class SimUsbAudioFixtures
{
public:
    static SimUsbDescriptorSet uac1Microphone(uint16_t vendorId = 0x0D8C, uint16_t productId = 0x0012);
    static SimUsbDescriptorSet uac2Headset(uint16_t vendorId = 0x0D8C, uint16_t productId = 0x0012);
    // A 1.0 full-speed headset: interface 1 renders 16-bit stereo at 44.1 or
    // 48 kHz on the asynchronous OUT endpoint 0x01 (200 bytes) with its
    // 10.14 feedback endpoint 0x81; interface 2 captures 16-bit stereo at
    // 48 kHz on the IN endpoint 0x82 of the given packet size.
    static SimUsbDescriptorSet uac1Headset(uint16_t captureMaxPacket = 196, uint16_t vendorId = 0x0D8C,
        uint16_t productId = 0x0014);
    // A 2.0 high-speed headset on clock source 0x10: interface 1 renders
    // 16-bit stereo on the asynchronous OUT endpoint 0x01 (bInterval given)
    // with its 16.16 feedback endpoint 0x81 (once a millisecond); interface 2
    // captures 16-bit stereo on the IN endpoint 0x82 (every microframe).
    static SimUsbDescriptorSet uac2AsyncHeadset(uint8_t renderInterval = 1, uint16_t vendorId = 0x0D8C,
        uint16_t productId = 0x0016);
    static constexpr uint8_t renderEndpoint = 0x01;
    static constexpr uint8_t feedbackEndpoint = 0x81;
    static constexpr uint8_t captureEndpoint = 0x82;
    static constexpr uint8_t uac2ClockSource = 0x10;
    // The AudioControl status endpoint of the 2.0 set.
    static constexpr uint8_t uac2StatusEndpoint = 0x83;

    // A device of the set with its manufacturer (string 1) and product (string 2).
    static std::unique_ptr<SimUsbDevice> makeDevice(const SimUsbDescriptorSet& set,
        const std::u16string& manufacturer = u"Zorvi", const std::u16string& product = u"Headset");
};

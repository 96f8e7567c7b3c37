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
    // The AudioControl status endpoint of the 2.0 set.
    static constexpr uint8_t uac2StatusEndpoint = 0x83;

    // A device of the set with its manufacturer (string 1) and product (string 2).
    static std::unique_ptr<SimUsbDevice> makeDevice(const SimUsbDescriptorSet& set,
        const std::u16string& manufacturer = u"Zorvi", const std::u16string& product = u"Headset");
};

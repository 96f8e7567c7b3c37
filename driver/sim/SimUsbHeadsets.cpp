/*
 * Builds the descriptor bytes of two simulated USB headsets, one for audio class 1.0 and one for
 * 2.0, and turns such a set into a device that answers matching class requests. The descriptor
 * functions append bytes to a Builder in the order a host parses them, and two length fields known
 * only at the end are patched last. makeDevice reads the USB version from the device descriptor to
 * choose how requests are answered. The 2.0 descriptors carry no sample rates: a host learns them
 * from the clock handlers, so the options given to makeDevice decide them.
 */
#include "SimUsbHeadsets.h"

#include "SimUac10Headset.h"

#include <memory>

namespace {
uint8_t low(uint16_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}
uint8_t high(uint16_t value)
{
    return static_cast<uint8_t>(value >> 8);
}

// A configuration written descriptor by descriptor; its total length and the
// AudioControl header's are filled in at the end.
class Builder
{
public:
    void add(std::initializer_list<uint8_t> bytes) { m_bytes.insert(m_bytes.end(), bytes); }
    void add32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void add24(uint32_t value)
    {
        for (int i = 0; i < 3; ++i)
            m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // Call this right before adding the AudioControl header: the offset counts from the bytes
    // present now, so the index points at a field not yet written. It is 5 for a 1.0 header and 6
    // for a 2.0 one, which has a category byte in front of the length.
    void markHeader(size_t totalOffset) { m_header = m_bytes.size() + totalOffset; }
    // Call this after the last unit or terminal and before the interface's endpoints, which do not
    // count towards the AudioControl total.
    void endControl() { m_controlEnd = m_bytes.size(); }
    size_t headerStart() const { return m_header; }
    // Bytes 2 and 3 are the configuration's total length, so that descriptor must have been added
    // first. Without markHeader the index stays 0 and the first two bytes would be overwritten.
    // For uac1Headset the AudioControl span is 11+12+10+9+12+9+12+9+9 = 93, stored as 5D 00.
    std::vector<uint8_t> finish(size_t headerStart)
    {
        const uint16_t total = static_cast<uint16_t>(m_bytes.size());
        m_bytes[2] = low(total);
        m_bytes[3] = high(total);
        const uint16_t control = static_cast<uint16_t>(m_controlEnd - headerStart);
        m_bytes[m_header] = low(control);
        m_bytes[m_header + 1] = high(control);
        return m_bytes;
    }
    size_t size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
    // Index of the length field itself, not of the header's first byte; finish takes that start
    // separately.
    size_t m_header = 0;
    size_t m_controlEnd = 0;
};

// Alternate 0 has no endpoint and so uses no bus time; alternate 1 carries 16-bit PCM on one
// isochronous endpoint. Rates are three bytes each, low byte first, and a continuous range needs
// exactly two: the lowest, then the highest.
void streamingInterface10(Builder& b, uint8_t number, uint8_t terminal, uint8_t channels, uint8_t endpoint,
    std::initializer_list<uint8_t> rates, bool continuous)
{
    b.add({0x09, 0x04, number, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00});
    b.add({0x09, 0x04, number, 0x01, 0x01, 0x01, 0x02, 0x00, 0x00});
    b.add({0x07, 0x24, 0x01, terminal, 0x01, 0x01, 0x00});
    const uint8_t count = static_cast<uint8_t>(rates.size() / 3);
    // The descriptor grows with the rates: two of them give 8 + 6 = 14 bytes. A rate count of 0
    // tells the host that the bounds of a range follow instead of a list.
    b.add({static_cast<uint8_t>(8 + rates.size()), 0x24, 0x02, 0x01, channels, 0x02, 0x10,
        static_cast<uint8_t>(continuous ? 0 : count)});
    b.add(rates);
    // A 1 ms frame holds 48 samples per channel at 48 kHz; 49 leaves room for one more. That gives
    // 196 bytes for stereo and 98 for mono.
    const uint16_t packet = static_cast<uint16_t>(49 * 2 * channels);
    b.add({0x09, 0x05, endpoint, 0x01, low(packet), high(packet), 0x01, 0x00, 0x00});
    // The attribute bit offers the sampling frequency control on the endpoint, which is where a
    // 1.0 host sets the rate.
    b.add({0x07, 0x25, 0x01, 0x01, 0x00, 0x00, 0x00});
}
} // namespace

SimUsbDescriptorSet SimUsbHeadsets::uac1Headset(uint16_t productId)
{
    SimUsbDescriptorSet set;
    set.device = {0x12, 0x01, 0x10, 0x01, 0x00, 0x00, 0x00, 0x08, low(vendorId), high(vendorId), low(productId),
        high(productId), 0x00, 0x01, 0x01, 0x02, 0x00, 0x01};
    Builder b;
    b.add({0x09, 0x02, 0x00, 0x00, 0x04, 0x01, 0x00, 0x80, 0x32});
    // AudioControl interface 0 with its status endpoint.
    b.add({0x09, 0x04, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00});
    const size_t header = b.size();
    b.markHeader(5);
    // The last three bytes list the streaming interfaces. They and the interface count in the
    // configuration descriptor must change together with the streamingInterface10 calls below.
    b.add({0x0B, 0x24, 0x01, 0x00, 0x01, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03});
    // First output: streaming input 1 -> feature unit 2 (mute, volume) -> headphones 3.
    b.add({0x0C, 0x24, 0x02, 0x01, 0x01, 0x01, 0x00, 0x02, 0x03, 0x00, 0x00, 0x00});
    // Mute and volume sit on the master channel; the left and right control bytes are 0, so the
    // host can only adjust both sides together.
    b.add({0x0A, 0x24, 0x06, 0x02, 0x01, 0x01, 0x03, 0x00, 0x00, 0x00});
    b.add({0x09, 0x24, 0x03, 0x03, 0x02, 0x03, 0x00, 0x02, 0x00});
    // Second output: streaming input 4 straight to headphones 5.
    b.add({0x0C, 0x24, 0x02, 0x04, 0x01, 0x01, 0x00, 0x02, 0x03, 0x00, 0x00, 0x00});
    b.add({0x09, 0x24, 0x03, 0x05, 0x02, 0x03, 0x00, 0x04, 0x00});
    // Microphone 6 -> feature unit 7 (mute) -> streaming output 8.
    b.add({0x0C, 0x24, 0x02, 0x06, 0x01, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
    b.add({0x09, 0x24, 0x06, 0x07, 0x06, 0x01, 0x01, 0x00, 0x00});
    b.add({0x09, 0x24, 0x03, 0x08, 0x01, 0x01, 0x00, 0x07, 0x00});
    b.endControl();
    // The status endpoint: 2-byte status words.
    b.add({0x09, 0x05, uac1StatusEndpoint, 0x03, 0x02, 0x00, 0x20, 0x00, 0x00});
    // 44100 to 48000 Hz, continuous.
    streamingInterface10(b, 1, 0x01, 2, 0x01, {0x44, 0xAC, 0x00, 0x80, 0xBB, 0x00}, true);
    streamingInterface10(b, 2, 0x04, 2, 0x02, {0x80, 0xBB, 0x00}, false);
    // 8000 to 47000 Hz, continuous.
    streamingInterface10(b, 3, 0x08, 1, 0x83, {0x40, 0x1F, 0x00, 0x98, 0xB7, 0x00}, true);
    set.configuration = b.finish(header);
    return set;
}

SimUsbDescriptorSet SimUsbHeadsets::uac2Headset(const SimUac2Options& o, uint16_t productId)
{
    SimUsbDescriptorSet set;
    set.device = {0x12, 0x01, 0x00, 0x02, 0xEF, 0x02, 0x01, 0x40, low(vendorId), high(vendorId), low(productId),
        high(productId), 0x00, 0x01, 0x01, 0x02, 0x00, 0x01};
    Builder b;
    b.add({0x09, 0x02, 0x00, 0x00, 0x03, 0x01, 0x00, 0x80, 0x32});
    // Groups interfaces 0 to 2 into one audio function; the device class EF/02/01 above announces
    // such a grouping.
    b.add({0x08, 0x0B, 0x00, 0x03, 0x01, 0x00, 0x20, 0x00});
    // AudioControl interface 0, protocol 2.0: status and bulk endpoints.
    b.add({0x09, 0x04, 0x00, 0x00, 0x02, 0x01, 0x01, 0x20, 0x00});
    const size_t header = b.size();
    b.markHeader(6);
    b.add({0x09, 0x24, 0x01, 0x00, 0x02, 0x04, 0x00, 0x00, 0x00});
    b.add({0x08, 0x24, 0x0A, clockId, 0x03, 0x07, 0x00, 0x00});
    uint8_t clock = clockId;
    // With the selector present, the terminals name 0x11 as their clock. A host must follow the
    // selector's single input back to clockId, because answerClock refuses frequency requests
    // addressed to any other entity.
    if (o.clockSelector) {
        b.add({0x08, 0x24, 0x0B, 0x11, 0x01, clockId, 0x03, 0x00});
        clock = 0x11;
    }
    b.add({0x11, 0x24, 0x02, 0x01, 0x01, 0x01, 0x00, clock, o.channels});
    b.add32(o.channelConfig);
    b.add({0x00, 0x00, 0x00, 0x00});
    // Class 2.0 uses two bits per control, both set when the host may read and write it. So 0x3 is
    // mute on the master channel and 0xC is volume on channels 1 and 2.
    b.add({0x12, 0x24, 0x06, 0x02, 0x01});
    b.add32(0x3);
    b.add32(0xC);
    b.add32(0xC);
    b.add({0x00});
    b.add({0x0C, 0x24, 0x03, 0x03, 0x02, 0x03, 0x00, 0x02, clock, 0x00, 0x00, 0x00});
    b.add({0x11, 0x24, 0x02, 0x04, 0x01, 0x02, 0x00, clock, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    b.add({0x0C, 0x24, 0x03, 0x05, 0x01, 0x01, 0x00, 0x04, clock, 0x00, 0x00, 0x00});
    b.endControl();
    b.add({0x07, 0x05, uac2StatusEndpoint, 0x03, 0x06, 0x00, 0x08});
    b.add({0x07, 0x05, uac2BulkEndpoint, 0x02, 0x00, 0x02, 0x00});
    // Render interface 1.
    b.add({0x09, 0x04, 0x01, 0x00, 0x00, 0x01, 0x02, 0x20, 0x00});
    b.add({0x09, 0x04, 0x01, 0x01, 0x01, 0x01, 0x02, 0x20, 0x00});
    b.add({0x10, 0x24, 0x01, 0x01, 0x00, o.renderFormatType});
    b.add32(o.renderFormats);
    b.add({o.channels});
    b.add32(o.channelConfig);
    b.add({0x00});
    b.add({0x06, 0x24, 0x02, o.renderFormatType, 0x02, 0x10});
    // Attribute 0x09 is isochronous adaptive: the device follows the host's data rate, so no
    // feedback endpoint is described.
    b.add({0x07, 0x05, 0x01, 0x09, 0x00, 0x02, 0x01});
    b.add({0x08, 0x25, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
    // Alternate 2 sets format bit 31, raw data, in 4-byte slots with 32 valid bits.
    if (o.rawAlternate) {
        b.add({0x09, 0x04, 0x01, 0x02, 0x01, 0x01, 0x02, 0x20, 0x00});
        b.add({0x10, 0x24, 0x01, 0x01, 0x00, 0x01});
        b.add32(0x80000000u);
        b.add({o.channels});
        b.add32(o.channelConfig);
        b.add({0x00});
        b.add({0x06, 0x24, 0x02, 0x01, 0x04, 0x20});
        b.add({0x07, 0x05, 0x01, 0x09, low(o.rawPacketSize), high(o.rawPacketSize), 0x01});
        b.add({0x08, 0x25, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
    }
    // This alternate keeps number 3 even when alternate 2 is left out, so the numbering can have a
    // gap.
    if (o.pcm24Alternate) {
        b.add({0x09, 0x04, 0x01, 0x03, 0x01, 0x01, 0x02, 0x20, 0x00});
        b.add({0x10, 0x24, 0x01, 0x01, 0x00, 0x01});
        b.add32(0x1);
        b.add({o.channels});
        b.add32(o.channelConfig);
        b.add({0x00});
        b.add({0x06, 0x24, 0x02, 0x01, 0x03, 0x18});
        b.add({0x07, 0x05, 0x01, 0x09, 0x00, 0x02, 0x01});
        b.add({0x08, 0x25, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
    }
    // Capture interface 2: the microphone, mono.
    b.add({0x09, 0x04, 0x02, 0x00, 0x00, 0x01, 0x02, 0x20, 0x00});
    b.add({0x09, 0x04, 0x02, 0x01, 0x01, 0x01, 0x02, 0x20, 0x00});
    b.add({0x10, 0x24, 0x01, 0x05, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00});
    b.add({0x06, 0x24, 0x02, 0x01, 0x02, 0x10});
    // Attribute 0x05 is isochronous asynchronous: the microphone is paced by its own clock, with
    // at most 192 bytes per packet.
    b.add({0x07, 0x05, 0x82, 0x05, 0xC0, 0x00, 0x01});
    b.add({0x08, 0x25, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
    set.configuration = b.finish(header);
    return set;
}

void SimUsbHeadsets::answerClock(SimUsbDevice& device, std::vector<uint32_t> rates)
{
    // Shared ownership keeps the value alive after this function returns and common to copies of
    // the handler. With no rates it starts at 0 and every attempt to set one is refused.
    auto current = std::make_shared<uint32_t>(rates.empty() ? 0 : rates.front());
    // RANGE (2) and CUR (1) of the sampling frequency control of clock 0x10.
    device.onClassRequest(0x02, [rates](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
        if (!setup.in || setup.value != 0x0100 || (setup.index >> 8) != clockId)
            return STATUS_UNSUCCESSFUL;
        // The answer is a 2-byte count, then minimum, maximum and step in four bytes each. Minimum
        // equals maximum and the step is 0, so each entry is a single rate; two rates take 2 + 2 *
        // 12 = 26 bytes.
        std::vector<uint8_t> answer = {low(static_cast<uint16_t>(rates.size())),
            high(static_cast<uint16_t>(rates.size()))};
        for (uint32_t rate : rates)
            for (int field = 0; field < 3; ++field)
                for (int i = 0; i < 4; ++i)
                    answer.push_back(static_cast<uint8_t>((field == 2 ? 0 : rate) >> (8 * i)));
        // A host may first ask for only 2 bytes to learn the count, then ask again for the full
        // list.
        answer.resize(setup.length < answer.size() ? setup.length : answer.size());
        data = answer;
        return STATUS_SUCCESS;
    });
    device.onClassRequest(0x01, [rates, current](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
        // The valid-alternate-settings control of a streaming interface: 0, 1 and 2.
        if (setup.in && setup.value == 0x0200 && (setup.index >> 8) == 0) {
            // A bitmap size of one byte, then bits 0 to 2. Entity 0 means the interface itself, so
            // this case must come before the clock check, which would refuse it.
            data = {0x01, 0x07};
            return STATUS_SUCCESS;
        }
        if (setup.value != 0x0100 || (setup.index >> 8) != clockId)
            return STATUS_UNSUCCESSFUL;
        if (setup.in) {
            data.clear();
            for (int i = 0; i < 4; ++i)
                data.push_back(static_cast<uint8_t>(*current >> (8 * i)));
            return STATUS_SUCCESS;
        }
        // Refuses a short write before the four bytes are indexed.
        if (data.size() < 4)
            return STATUS_UNSUCCESSFUL;
        // The top byte is widened first so that its shift cannot reach a signed int's sign bit.
        // The bytes 80 BB 00 00 give 48000.
        const uint32_t rate = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
        for (uint32_t offered : rates) {
            if (offered == rate) {
                *current = rate;
                return STATUS_SUCCESS;
            }
        }
        // A rate not on the list fails the request and leaves the current one unchanged.
        return STATUS_UNSUCCESSFUL;
    });
}

std::unique_ptr<SimUsbDevice> SimUsbHeadsets::makeDevice(const SimUsbDescriptorSet& set, const SimUac2Options& options)
{
    auto device = SimUsbAudioFixtures::makeDevice(set, u"Zorvi", u"Generic Headset");
    // A marker that names no chip.
    device->setString(0x50, u"GENERIC-UAC");
    device->setString(0x32, u"GENERIC-UAC");
    // Byte 3 is the major USB version: 2 from uac2Headset, 1 from uac1Headset. The size test
    // guards the index, and a shorter descriptor takes the 1.0 path, where the options are not
    // used.
    if (set.device.size() > 3 && set.device[3] == 0x02)
        answerClock(*device, options.clockRates);
    else
        SimUac10Headset::attach(*device, set.configuration, uac1StatusEndpoint);
    return device;
}

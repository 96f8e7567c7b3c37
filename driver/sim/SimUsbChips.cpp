/*
 * Builds the descriptors of simulated audio chips and a device that answers like the chosen chip.
 * SimUsbChips::family() fills the options, descriptors() turns them into a 1.0 or 2.0 set by
 * appending to a ConfigurationBytes whose length fields are patched last, and makeDevice() wraps
 * the set in a SimUsbDevice. makeDevice() attaches the audio function first, then creates the
 * register space, fills it and installs the vendor request handlers. The handlers keep no state of
 * their own: what they read and write is the register space inside the device.
 */
#include "SimUsbChips.h"

#include "SimUac10Headset.h"
#include "SimUac20Headset.h"
#include "SimBytes.h"

namespace {
// A configuration descriptor by descriptor; wTotalLength and the
// AudioControl header's total are filled in at the end.
class ConfigurationBytes
{
public:
    void add(std::initializer_list<uint8_t> bytes) { m_bytes.insert(m_bytes.end(), bytes); }
    // Appends the low bytes of the value, least significant first: 48000 (0xBB80) in three bytes
    // becomes 80 BB 00.
    void addValue(uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // Call this right before adding the AudioControl header: it takes the current end as the
    // block's start. totalOffset is where the two bytes of the total sit inside that header.
    void startControl(size_t totalOffset)
    {
        m_controlStart = m_bytes.size();
        m_header = m_bytes.size() + totalOffset;
    }
    // Call this after the last unit or terminal, so that the endpoint and streaming descriptors
    // that follow stay out of the AudioControl total.
    void endControl() { m_controlEnd = m_bytes.size(); }
    // Patches bytes 2 to 4, so the configuration descriptor must have been added first, and
    // startControl() and endControl() must both have been called. Both totals are stored low byte
    // first.
    std::vector<uint8_t> finish(uint8_t interfaces)
    {
        m_bytes[2] = LowByte(static_cast<uint16_t>(m_bytes.size()));
        m_bytes[3] = HighByte(static_cast<uint16_t>(m_bytes.size()));
        m_bytes[4] = interfaces;
        const uint16_t control = static_cast<uint16_t>(m_controlEnd - m_controlStart);
        m_bytes[m_header] = LowByte(control);
        m_bytes[m_header + 1] = HighByte(control);
        return m_bytes;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_controlStart = 0;
    size_t m_header = 0;
    size_t m_controlEnd = 0;
};

// Byte 3 is the high byte of the USB version. makeDevice() picks the audio function by it, and
// SimUsbDevice derives its high-speed default from it.
std::vector<uint8_t> deviceDescriptor(const SimChipOptions& o, bool uac2)
{
    return {0x12, 0x01, 0x00, static_cast<uint8_t>(uac2 ? 0x02 : 0x01), 0x00, 0x00, 0x00, 0x40, LowByte(o.vendorId),
        HighByte(o.vendorId), LowByte(o.productId), HighByte(o.productId), 0x00, 0x01, 0x01, 0x02, 0x00, 0x01};
}

// Adds one 1.0 streaming interface: alternate 0 without an endpoint, for the idle state, and
// alternate 1 with one isochronous endpoint carrying 16-bit PCM.
void streaming10(ConfigurationBytes& b, uint8_t number, uint8_t terminal, uint8_t channels, uint8_t endpoint,
    const std::vector<uint32_t>& rates, bool continuous)
{
    b.add({0x09, 0x04, number, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00});
    b.add({0x09, 0x04, number, 0x01, 0x01, 0x01, 0x02, 0x00, 0x00});
    b.add({0x07, 0x24, 0x01, terminal, 0x01, 0x01, 0x00});
    // A continuous range is marked by a frequency count of 0 followed by its lower and upper
    // bound. Two discrete rates also give a length of 8 + 3 * 2 = 14, but with a count of 2.
    const size_t count = continuous ? 2 : rates.size();
    b.add({static_cast<uint8_t>(8 + 3 * count), 0x24, 0x02, 0x01, channels, 0x02, 0x10,
        static_cast<uint8_t>(continuous ? 0 : count)});
    // A continuous range given fewer than two rates is padded with 0.
    for (size_t i = 0; i < count; ++i)
        b.addValue(i < rates.size() ? rates[i] : 0, 3);
    // Room for 97 frames of 2-byte samples, one more than 96 kHz needs in a millisecond: 388 bytes
    // for two channels, 194 for one.
    const uint16_t packet = static_cast<uint16_t>(97 * 2 * channels);
    b.add({0x09, 0x05, endpoint, 0x01, LowByte(packet), HighByte(packet), 0x01, 0x00, 0x00});
    b.add({0x07, 0x25, 0x01, 0x01, 0x00, 0x00, 0x00});
}

// Interfaces are numbered from the AudioControl interface up: one per render path, then the
// microphone. The descriptor lengths are written by hand, so a changed field list needs its first
// byte changed too.
SimUsbDescriptorSet uac1Set(const SimChipOptions& o)
{
    SimUsbDescriptorSet set;
    set.device = deviceDescriptor(o, false);
    const uint8_t ac = o.audioControlInterface;
    const uint8_t outputs = static_cast<uint8_t>(o.outputTypes.size());
    ConfigurationBytes b;
    b.add({0x09, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x80, 0x32});
    b.add({0x09, 0x04, ac, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00});
    // The 1.0 header keeps its total in bytes 5 and 6, after the two version bytes.
    b.startControl(5);
    std::vector<uint8_t> header = {static_cast<uint8_t>(8 + outputs + 1), 0x24, 0x01, 0x00, 0x01, 0x00, 0x00,
        static_cast<uint8_t>(outputs + 1)};
    // The loop runs to outputs inclusive because the last entry is the microphone's streaming
    // interface. One output on interface 0 lists interfaces 1 and 2 in a header of 10 bytes.
    for (uint8_t i = 0; i <= outputs; ++i)
        header.push_back(static_cast<uint8_t>(ac + 1 + i));
    for (uint8_t byte : header)
        b.add({byte});
    // Render paths: input 1 -> feature unit 2 -> output 3; then input 8 + 2k -> output 9 + 2k.
    for (uint8_t i = 0; i < outputs; ++i) {
        // The second path (i = 1) gets input 10 and output 11, clear of ids 1 to 7 and of mixer 9
        // used by the first path and the microphone.
        const uint8_t input = i == 0 ? 1 : static_cast<uint8_t>(8 + 2 * i);
        const uint8_t output = i == 0 ? 3 : static_cast<uint8_t>(9 + 2 * i);
        b.add({0x0C, 0x24, 0x02, input, 0x01, 0x01, 0x00, o.renderChannels, 0x03, 0x00, 0x00, 0x00});
        uint8_t source = input;
        // Only the first path has a unit in between. For the others source stays the input
        // terminal, so their output terminal is fed directly.
        if (i == 0 && o.firstOutputThroughMixer) {
            b.add({0x0B, 0x24, 0x04, 0x09, 0x01, input, 0x02, 0x03, 0x00, 0x00, 0x00});
            source = 9;
        } else if (i == 0) {
            b.add({0x0A, 0x24, 0x06, 0x02, input, 0x01, 0x03, 0x00, 0x00, 0x00});
            source = 2;
        }
        b.add({0x09, 0x24, 0x03, output, LowByte(o.outputTypes[i]), HighByte(o.outputTypes[i]), 0x00, source, 0x00});
    }
    // The microphone: 4 -> feature unit 5 (-> selector 7) -> streaming output 6.
    b.add({0x0C, 0x24, 0x02, 0x04, 0x01, 0x02, 0x00, o.microphoneChannels, 0x00, 0x00, 0x00, 0x00});
    b.add({0x09, 0x24, 0x06, 0x05, 0x04, 0x01, 0x03, 0x00, 0x00});
    uint8_t micSource = 5;
    // The selector has a single input, feature unit 5, and the streaming output terminal must then
    // name 7 as its source to keep the chain unbroken.
    if (o.family == SimChipFamily::C017X1) {
        b.add({0x07, 0x24, 0x05, 0x07, 0x01, 0x05, 0x00});
        micSource = 7;
    }
    b.add({0x09, 0x24, 0x03, 0x06, 0x01, 0x01, 0x00, micSource, 0x00});
    b.endControl();
    b.add({0x09, 0x05, SimUsbChips::statusEndpoint, 0x03, 0x02, 0x00, 0x20, 0x00, 0x00});
    // The terminal ids repeat the input ids computed above and must change together with them.
    // Render endpoints count up from 0x02.
    for (uint8_t i = 0; i < outputs; ++i)
        streaming10(b, static_cast<uint8_t>(ac + 1 + i), i == 0 ? 1 : static_cast<uint8_t>(8 + 2 * i),
            o.renderChannels, static_cast<uint8_t>(0x02 + i), o.renderRates, o.renderContinuous);
    streaming10(b, static_cast<uint8_t>(ac + 1 + outputs), 0x06, o.microphoneChannels, 0x8A, o.captureRates,
        o.captureContinuous);
    set.configuration = b.finish(static_cast<uint8_t>(outputs + 2));
    return set;
}

// Adds one 2.0 streaming interface with 16-bit samples in alternate 1. It lists no rates, since in
// Audio Class 2.0 these belong to the clock source.
void streaming20(ConfigurationBytes& b, uint8_t number, uint8_t terminal, uint8_t channels, uint32_t config,
    uint8_t endpoint)
{
    b.add({0x09, 0x04, number, 0x00, 0x00, 0x01, 0x02, 0x20, 0x00});
    b.add({0x09, 0x04, number, 0x01, 0x01, 0x01, 0x02, 0x20, 0x00});
    // The length 0x10 covers the pieces added up to the closing zero byte: 6 + 4 + 1 + 4 + 1 = 16.
    b.add({0x10, 0x24, 0x01, terminal, 0x00, 0x01});
    b.addValue(0x1, 4);
    b.add({channels});
    b.addValue(config, 4);
    b.add({0x00});
    b.add({0x06, 0x24, 0x02, 0x01, 0x02, 0x10});
    b.add({0x07, 0x05, endpoint, 0x05, 0x00, 0x02, 0x01});
    b.add({0x08, 0x25, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
}

SimUsbDescriptorSet uac2Set(const SimChipOptions& o)
{
    SimUsbDescriptorSet set;
    set.device = deviceDescriptor(o, true);
    constexpr uint8_t clock = 0x10;
    ConfigurationBytes b;
    b.add({0x09, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x80, 0x32});
    // The interface association groups the four interfaces from 0 on into one audio function.
    b.add({0x08, 0x0B, 0x00, 0x04, 0x01, 0x00, 0x20, 0x00});
    b.add({0x09, 0x04, 0x00, 0x00, 0x01, 0x01, 0x01, 0x20, 0x00});
    // The 2.0 header has a category byte before its total, so the total starts at byte 6 instead
    // of 5.
    b.startControl(6);
    b.add({0x09, 0x24, 0x01, 0x00, 0x02, 0x04, 0x00, 0x00, 0x00});
    // The streaming input of the first render interface creates node 0.
    b.add({0x11, 0x24, 0x02, 0x01, 0x01, 0x01, 0x00, clock, 0x02});
    b.addValue(0x3, 4);
    b.add({0x00, 0x00, 0x00, 0x00});
    b.add({0x08, 0x24, 0x0A, clock, 0x03, 0x07, 0x00, 0x00});
    // In 2.0 each control takes two bits: 0x3 gives the master channel a mute, and 0xC gives the
    // left and right channels a volume, both settable by the host.
    b.add({0x12, 0x24, 0x06, 0x02, 0x01});
    b.addValue(0x3, 4);
    b.addValue(0xC, 4);
    b.addValue(0xC, 4);
    b.add({0x00});
    b.add({0x0C, 0x24, 0x03, 0x03, 0x02, 0x03, 0x00, 0x02, clock, 0x00, 0x00, 0x00});
    b.add({0x11, 0x24, 0x02, 0x04, 0x01, 0x02, 0x00, clock, 0x01});
    b.addValue(o.microphoneConfig, 4);
    b.add({0x00, 0x00, 0x00, 0x00});
    b.add({0x0C, 0x24, 0x03, 0x05, 0x01, 0x01, 0x00, 0x04, clock, 0x00, 0x00, 0x00});
    b.add({0x11, 0x24, 0x02, 0x06, 0x01, 0x01, 0x00, clock, 0x02});
    b.addValue(0x3, 4);
    b.add({0x00, 0x00, 0x00, 0x00});
    b.add({0x0C, 0x24, 0x03, 0x07, 0x01, 0x03, 0x00, 0x06, clock, 0x00, 0x00, 0x00});
    b.endControl();
    // makeDevice() passes this endpoint address, 0x83, to the 2.0 audio function, so the two must
    // agree.
    b.add({0x07, 0x05, 0x83, 0x03, 0x06, 0x00, 0x08});
    streaming20(b, 1, 0x01, 2, 0x3, 0x01);
    streaming20(b, 2, 0x06, 2, 0x3, 0x02);
    streaming20(b, 3, 0x05, 1, o.microphoneConfig, 0x82);
    set.configuration = b.finish(4);
    return set;
}
} // namespace

// Each case changes only what differs from the SimChipOptions defaults. hasCode starts as true
// here, so a family without a code has to clear it.
SimChipOptions SimUsbChips::family(SimChipFamily family)
{
    SimChipOptions o;
    o.family = family;
    o.hasCode = true;
    switch (family) {
    case SimChipFamily::C410B:
        o.marker = u"SVA175";
        o.code = 5;
        break;
    case SimChipFamily::C8251:
        o.marker = u"SVA132";
        o.code = 6;
        break;
    case SimChipFamily::C017X1:
        o.marker.clear();
        o.code = 8;
        o.vendorId = 0x35BB;
        o.productId = 0xC000;
        break;
    case SimChipFamily::C8315:
        o.marker = u"SVA201";
        o.code = 8;
        o.outputTypes = {0x0301};
        break;
    case SimChipFamily::C5061:
        o.marker = u"SVA192";
        o.code = 8;
        // Two paths give render interfaces 1 and 2 on endpoints 0x02 and 0x03, the microphone on
        // interface 3, and an interface count of 4.
        o.outputTypes = {0x0302, 0x0301};
        break;
    case SimChipFamily::C5063:
        o.marker = u"SVA196";
        o.code = 8;
        // This shifts the numbers only: render is interface 2 and the microphone interface 3,
        // while the count stays 3.
        o.audioControlInterface = 1;
        break;
    case SimChipFamily::C5064:
        o.marker = u"SVA206";
        o.code = 8;
        break;
    case SimChipFamily::C028X1:
        o.marker.clear();
        o.hasCode = false;
        break;
    case SimChipFamily::C8427X1:
        o.marker = u"8427X1";
        o.markerIndex = 0x32;
        o.hasCode = false;
        o.vendorId = 0x36F9;
        o.productId = 0xD001;
        break;
    case SimChipFamily::C8427X2:
        o.marker = u"8427X2";
        o.markerIndex = 0x32;
        o.hasCode = false;
        break;
    }
    return o;
}

SimUsbDescriptorSet SimUsbChips::descriptors(const SimChipOptions& options)
{
    // A family not named here gets the 1.0 layout, so a new 2.0 family must be added to this test.
    const bool uac2 = options.family == SimChipFamily::C8427X1 || options.family == SimChipFamily::C8427X2;
    return uac2 ? uac2Set(options) : uac1Set(options);
}

std::unique_ptr<SimUsbDevice> SimUsbChips::makeDevice(const SimChipOptions& options)
{
    return makeDevice(options, descriptors(options));
}

// The caller may pass a set of its own; the audio function then follows the version in that set,
// not options.family.
std::unique_ptr<SimUsbDevice> SimUsbChips::makeDevice(const SimChipOptions& o, const SimUsbDescriptorSet& set)
{
    auto device = SimUsbAudioFixtures::makeDevice(set, u"Zorvi", u"Chip Headset");
    if (!o.marker.empty() && o.markerIndex != 0)
        device->setString(o.markerIndex, o.marker);
    if (set.device.size() > 3 && set.device[3] == 0x02)
        // The 2.0 chips' audio function, its clock at 48000 Hz only.
        SimUac20Headset::attach(*device, set.configuration, 0x83)->setClockRates(0x10, {48000});
    else {
        // The 1.0 chips' audio function answers its feature units, selectors and terminals as a 1.0 headset does.
        std::shared_ptr<SimUac10Headset> audio = SimUac10Headset::attach(*device, set.configuration);
        // This callback runs only for a 1.0 set, before the device is handed to the caller.
        if (o.audio)
            o.audio(*audio);
    }
    // This must precede the setRegisters() calls: it zeroes the space, and bytes written beyond
    // its size are dropped.
    device->setRegisterSpace(codeRequest, 256);
    for (const auto& entry : o.registers)
        device->setRegisters(entry.first, {entry.second});
    // Written after the listed registers, so the code wins over an entry for 0xFE.
    if (o.hasCode)
        device->setRegisters(codeRegister, {o.code});
    // The handlers live inside the device they point to, so a plain pointer suffices.
    SimUsbDevice* chip = device.get();
    const bool hasCode = o.hasCode;
    // Reads with requests 0 and 2, writes with request 1, one register at wValue and up.
    auto read = [chip, hasCode](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
        // A read may end exactly at 256: two registers from 0xFE pass, three fail. A failed
        // handler becomes a stall in SimUsbDevice::answerControl().
        if (!setup.in || (setup.value == codeRegister && !hasCode) || setup.value + setup.length > 256)
            return STATUS_UNSUCCESSFUL;
        const std::vector<uint8_t> space = chip->registers();
        data.assign(space.begin() + setup.value, space.begin() + setup.value + setup.length);
        return STATUS_SUCCESS;
    };
    // Request 0 is also the register space's request, but a registered handler takes precedence
    // over the space, so the missing code can stall.
    device->onVendorRequest(0x00, read);
    device->onVendorRequest(0x02, read);
    device->onVendorRequest(0x01, [chip](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
        if (setup.in || setup.value + data.size() > 256)
            return STATUS_UNSUCCESSFUL;
        chip->setRegisters(setup.value, data);
        return STATUS_SUCCESS;
    });
    device->onVendorRequest(0x90, [](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
        if (!setup.in)
            return STATUS_UNSUCCESSFUL;
        data = {0x5A, 0x01, 0x00, 0x84};
        // A host asking for 2 bytes gets 5A 01; one asking for more than 4 gets 4.
        data.resize(setup.length < data.size() ? setup.length : data.size());
        return STATUS_SUCCESS;
    });
    device->onVendorRequest(0x91, [](const SimUsbControlSetup& setup, std::vector<uint8_t>&) {
        return setup.in ? STATUS_UNSUCCESSFUL : STATUS_SUCCESS;
    });
    return device;
}

std::array<uint8_t, 256> SimUsbChips::registers(const SimUsbDevice& device)
{
    // Starts zeroed, so a register space shorter than 256 reads as 0 past its end.
    std::array<uint8_t, 256> out{};
    const std::vector<uint8_t> space = device.registers();
    for (size_t i = 0; i < out.size() && i < space.size(); ++i)
        out[i] = space[i];
    return out;
}

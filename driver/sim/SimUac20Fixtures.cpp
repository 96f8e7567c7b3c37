#include "SimUac20Fixtures.h"

#include "SimUsbHeadsets.h"
#include "SimBytes.h"

SimUsbDescriptorSet SimUac20Fixtures::headset(const std::vector<uint32_t>& featureUnit2, uint16_t output3Type,
    uint16_t productId)
{
    SimUsbDescriptorSet set = SimUsbHeadsets::uac2Headset(SimUac2Options(), productId);
    std::vector<uint8_t> units;
    // Clock source: bmAttributes internal programmable, bmControls frequency rw, validity r.
    units.insert(units.end(), {0x08, 0x24, 0x0A, clock, 0x03, 0x07, 0x00, 0x00});
    // Input terminal 1, USB streaming, 2 channels FL FR.
    units.insert(units.end(), {0x11, 0x24, 0x02, 0x01, 0x01, 0x01, 0x00, clock, 0x02});
    AppendLe(units, 0x3, 4);
    units.insert(units.end(), {0x00, 0x00, 0x00, 0x00});
    // Feature unit 2.
    units.insert(units.end(), {uint8_t(6 + 4 * featureUnit2.size()), 0x24, 0x06, 0x02, 0x01});
    for (uint32_t map : featureUnit2)
        AppendLe(units, map, 4);
    units.push_back(0x00);
    // Output terminal 3, connector control read-only.
    units.insert(units.end(), {0x0C, 0x24, 0x03, 0x03, uint8_t(output3Type), uint8_t(output3Type >> 8), 0x00, 0x02,
        clock, 0x00, 0x00, 0x00});
    // Input terminal 4, microphone, one channel.
    units.insert(units.end(), {0x11, 0x24, 0x02, 0x04, 0x01, 0x02, 0x00, clock, 0x01});
    AppendLe(units, 0x4, 4);
    units.insert(units.end(), {0x00, 0x00, 0x00, 0x00});
    // Feature unit 6: master mute, bass and automatic gain; channel 1 volume.
    units.insert(units.end(), {0x0E, 0x24, 0x06, 0x06, 0x04});
    AppendLe(units, 0x3 | 0x30 | 0x3000, 4);
    AppendLe(units, 0xC, 4);
    units.push_back(0x00);
    // Extension unit 7 on the microphone.
    units.insert(units.end(), {0x10, 0x24, 0x09, 0x07, 0x01, 0x00, 0x01, 0x04, 0x01});
    AppendLe(units, 0x4, 4);
    units.insert(units.end(), {0x00, 0x00, 0x00});
    // Mixer unit 9: extension unit 7 and the microphone.
    units.insert(units.end(), {0x10, 0x24, 0x04, 0x09, 0x02, 0x07, 0x04, 0x01});
    AppendLe(units, 0x4, 4);
    units.insert(units.end(), {0x00, 0x00, 0x00, 0x00});
    // Selector 8: feature unit 6 or mixer 9.
    units.insert(units.end(), {0x09, 0x24, 0x05, 0x08, 0x02, 0x06, 0x09, 0x03, 0x00});
    // Output terminal 5, USB streaming, from selector 8.
    units.insert(units.end(), {0x0C, 0x24, 0x03, 0x05, 0x01, 0x01, 0x00, 0x08, clock, 0x00, 0x00, 0x00});

    // Put the units in place of the generic headset's, after the AudioControl header.
    std::vector<uint8_t>& c = set.configuration;
    size_t header = 0;
    for (size_t at = 0; at + 2 < c.size(); at += c[at]) {
        if (c[at + 1] == 0x24 && c[at + 2] == 0x01) {
            header = at;
            break;
        }
    }
    size_t end = header + c[header];
    while (end + 1 < c.size() && c[end + 1] == 0x24)
        end += c[end];
    c.erase(c.begin() + long(header + c[header]), c.begin() + long(end));
    c.insert(c.begin() + long(header + c[header]), units.begin(), units.end());
    const uint16_t control = uint16_t(c[header] + units.size());
    c[header + 6] = uint8_t(control);
    c[header + 7] = uint8_t(control >> 8);
    c[2] = uint8_t(c.size());
    c[3] = uint8_t(c.size() >> 8);
    return set;
}

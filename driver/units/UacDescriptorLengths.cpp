#include "UacDescriptorLengths.h"

#include "CUSBUAUnit.h"

namespace {
// Where the source ids of a mixer, selector or extension unit start.
uint32_t sourceOffset(uint32_t version, uint8_t subtype)
{
    return version == 2 && subtype == UacExtensionUnit20 ? 7 : 5;
}
} // namespace

uint32_t UacDescriptorLengths::required(uint32_t version, const uint8_t* d)
{
    const uint8_t length = d[0];
    if (length < 3)
        return 3;
    const uint8_t subtype = d[2];
    switch (subtype) {
    case UacInputTerminal:
        return version == 2 ? 17 : 12;
    case UacOutputTerminal:
        return version == 2 ? 12 : 9;
    case UacMixerUnit:
    case UacSelectorUnit:
    case UacExtensionUnit20: {
        if (subtype == UacExtensionUnit20 && version != 2)
            return 0;
        const uint32_t offset = sourceOffset(version, subtype);
        if (length < offset)
            return offset;
        const uint32_t pins = d[offset - 1];
        if (subtype == UacSelectorUnit)
            return offset + pins + (version == 2 ? 2 : 1);
        // bNrChannels, the channel configuration, iChannelNames, the controls and the name.
        return offset + pins + (version == 2 ? 8 : 5);
    }
    case UacFeatureUnit: {
        if (version == 2)
            return 10; // the master's four bytes of controls and the name
        if (length < 6)
            return 6;
        const uint32_t controlSize = d[5];
        // A control size of 0 leaves no controls to read: refused as too short.
        return 7 + (controlSize ? controlSize : 0x100);
    }
    case UacClockSource:
        return version == 2 ? 8 : 0;
    default:
        return 0;
    }
}

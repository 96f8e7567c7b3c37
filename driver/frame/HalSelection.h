#pragma once
// The decision table that chooses the hardware class of a USB audio device:
// rows of data, looked at in order, each naming the devices it takes (the
// AudioControl protocol, vendor and product; 0 or -1 for any) and the factory
// of its hardware class. The adapter's probe takes the first row that fits.
#include "KUnknown.h"
#include "NtStatus.h"

#include <cstdint>
#include <vector>

// Creates a hardware class aggregated under the adapter (its outer object)
// and hands out the class's non-delegating IUnknown with one reference.
using HalFactory = NTSTATUS (*)(INonDelegatingUnknown** hal, IUnknown* adapter, uint16_t vendorId,
    uint16_t productId);

struct HalSelectionRow
{
    int protocol = -1;      // bInterfaceProtocol of the AudioControl interface: 0 (1.0), 0x20 (2.0); -1 any
    uint16_t vendorId = 0;  // 0: any
    uint16_t productId = 0; // 0: any
    HalFactory create = nullptr;
    // Whether the class lets the device use selective suspend.
    bool suspendAllowed = true;
};

class HalSelection
{
public:
    // The first row that takes the device, or null.
    static const HalSelectionRow* choose(int protocol, uint16_t vendorId, uint16_t productId);
    // The table; empty until the hardware classes join it.
    static std::vector<HalSelectionRow>& rows();
};

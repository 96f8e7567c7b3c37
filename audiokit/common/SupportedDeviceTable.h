#pragma once

#include "KitCommonGlobal.h"

#include <QtGlobal>

// The kit's devices: five USB identities, walked in order by the kit's device
// count, its installation, its bridge and the kit chip's firmware update. The
// first is the TZ6 headset's receiver (its interface and its command report
// 0x55, which its report descriptor declares); the other four are identities of the maker that no
// model of the device table uses, kept for the kit's own hardware. The
// vendor and product ids are held only XOR-ed with a 16-bit constant and
// unscrambled when an entry is read.
class KITCOMMON_EXPORT SupportedDeviceTable
{
public:
    static constexpr int Count = 5;

    // The unscrambled entry; every output may be null. false for an index
    // outside 0..4.
    static bool GetSupportedDevice(int index, quint32* vendorId, quint32* productId, quint16* interfaceNumber,
                                   quint16* reportId);
    static int SupportedDeviceCount() { return Count; }
    // An entry whose vendor word carries a non-zero top byte is a Bluetooth
    // device.
    static bool isBluetooth(quint32 vendorId) { return (vendorId & 0xFF000000u) != 0; }
};

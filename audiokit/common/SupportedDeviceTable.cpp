#include "SupportedDeviceTable.h"

namespace {

constexpr quint16 Scramble = 0x5A3C;

struct StoredEntry
{
    quint32 vendorId;
    quint32 productId;
    quint16 interfaceNumber;
    quint16 reportId;
};

// Held only scrambled (vendor and product id XOR Scramble): the TZ6's receiver
// on interface 0 with its command report 0x55, then the kit's own four identities.
constexpr StoredEntry StoredEntries[SupportedDeviceTable::Count] = {
    {0x7E92, 0x283F, 0, 0x55},
    {0x7E92, 0x243D, 3, 0x01},
    {0x7E92, 0x243E, 3, 0x01},
    {0x7E92, 0x243F, 3, 0x01},
    {0x7E92, 0x2438, 3, 0x01},
};

} // namespace

bool SupportedDeviceTable::GetSupportedDevice(int index, quint32* vendorId, quint32* productId,
                                              quint16* interfaceNumber, quint16* reportId)
{
    if (index < 0 || index >= Count)
        return false;
    const StoredEntry& entry = StoredEntries[index];
    if (vendorId)
        *vendorId = entry.vendorId ^ Scramble;
    if (productId)
        *productId = entry.productId ^ Scramble;
    if (interfaceNumber)
        *interfaceNumber = entry.interfaceNumber;
    if (reportId)
        *reportId = entry.reportId;
    return true;
}

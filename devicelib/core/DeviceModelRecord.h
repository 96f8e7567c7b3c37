#pragma once

#include <QtGlobal>

// One row of the model table, the fields in the order the table's rows list them.
// A model without a wired, wireless or Bluetooth LE form has product id 0 there.
struct DeviceModelRecord
{
    quint16 vendorId = 0;
    quint16 productId = 0;
    // The product id under which the device enumerates through its receiver.
    quint16 wirelessProductId = 0;
    // 0 keyboard, 1 mouse, 3 headset, 4 station, 5 and 6 station with screen.
    quint16 deviceType = 0;
    quint16 interfaceNumber = 0;
    quint16 usage = 0;
    quint16 usageReport = 0;
    quint16 chipType = 0;
    quint16 wirelessInterfaceNumber = 0;
    quint16 wirelessUsage = 0;
    quint16 wirelessUsageReport = 0;
    quint16 wirelessChipType = 0;
    quint16 bleProductId = 0;
    quint16 flag = 0;
    quint16 bleUsage = 0;
    quint16 bleUsagePage = 0;

    bool operator==(const DeviceModelRecord& other) const;
    bool operator!=(const DeviceModelRecord& other) const { return !(*this == other); }
};

inline bool DeviceModelRecord::operator==(const DeviceModelRecord& o) const
{
    return vendorId == o.vendorId && productId == o.productId
        && wirelessProductId == o.wirelessProductId && deviceType == o.deviceType
        && interfaceNumber == o.interfaceNumber && usage == o.usage
        && usageReport == o.usageReport && chipType == o.chipType
        && wirelessInterfaceNumber == o.wirelessInterfaceNumber
        && wirelessUsage == o.wirelessUsage && wirelessUsageReport == o.wirelessUsageReport
        && wirelessChipType == o.wirelessChipType && bleProductId == o.bleProductId
        && flag == o.flag && bleUsage == o.bleUsage && bleUsagePage == o.bleUsagePage;
}

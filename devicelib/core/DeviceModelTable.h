#pragma once

#include "DeviceModelRecord.h"
#include "ZorviDeviceGlobal.h"

#include <QMap>
#include <QString>

// Every product model of the maker by name: its product ids on the cable, behind
// its receiver and over Bluetooth LE, its device type, the collections it takes
// commands on and reports from, and its chip family. The rows live in one constant
// table; a variant picks the product lines a caller works with.
class ZORVIDEVICE_EXPORT DeviceModelTable
{
public:
    using Table = QMap<QString, DeviceModelRecord>;

    // The variant that asks for one product line; variant 0 asks for both.
    enum ProductLine : int { MainLine = 1, CafeLine = 2 };

    // The maker's USB vendor id, carried by every row.
    static constexpr quint16 VendorId = 0x24AE;

    // The rows of a variant keyed by model name: 0 both lines, 1 the main line,
    // 2 the internet-café line, any other value none. Every call builds a map of
    // its own from the constant rows, so callers on any thread need no lock.
    static Table rowsOfVariant(int variant);

    DeviceModelTable() = delete;
};

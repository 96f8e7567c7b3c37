#pragma once

#include "DeviceModelRecord.h"

// PLACEHOLDER ROWS. These few models stand in for the product model table until
// the enumeration work brings the real one, which replaces this file. They are
// enough for device objects of every kind the core handles (a mouse, a keyboard
// with the inductive chip, a station, a model with its own setting address) to be
// built and tested against the simulator.
namespace FixtureModelTable {

// Which product line a row belongs to: variant 1 of the table lists the main
// line, variant 2 the second one, variant 0 both.
enum ProductLine { MainLine = 1, SecondLine = 2 };

struct Row
{
    const char* modelName;
    ProductLine line;
    DeviceModelRecord record;
};

// Fields: vid, pid, wireless pid, type, iface, usage, report usage, chip,
// wireless iface, wireless usage, wireless report usage, wireless chip,
// BLE pid, flag, BLE usage, BLE usage page.
inline const Row rows[] = {
    {"ZV M1 Mouse", MainLine,
     {0x24AE, 0x1001, 0x1002, 1, 1, 1, 2, 1, 1, 1, 2, 1, 0, 0, 0, 0}},
    {"ZV K1 Keyboard", MainLine,
     {0x24AE, 0x2001, 0x2002, 0, 1, 1, 2, 8, 1, 1, 2, 8, 0, 0, 0, 0}},
    {"ZV S1 Station", SecondLine,
     {0x24AE, 0x4001, 0, 4, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Y700diy-87", SecondLine,
     {0x24AE, 0x2101, 0x2102, 0, 2, 1, 2, 3, 2, 1, 2, 3, 0x2103, 0, 1, 0xFF00}},
};

} // namespace FixtureModelTable

#pragma once
// The USB terminal types (wTerminalType) as the driver's terminal types: the
// type of an output terminal's descriptor (map A), a type the device reports
// for an output (map B), the current type of an input terminal (map C), and
// the type under which an input terminal asks the hardware class for its
// endpoint and default jack records (map D).
#include <cstdint>

class TerminalTypeMaps
{
public:
    static uint32_t outputDescriptorType(uint16_t usbType);
    static uint32_t outputDeviceType(uint16_t usbType);
    static uint32_t inputCurrentType(uint16_t usbType);
    static uint32_t inputRecordType(uint16_t usbType);
};

#pragma once
// The USB terminal types (wTerminalType) as the driver's terminal types: the
// type of an output terminal's descriptor (map A), a type the device reports
// for an output (map B), the current type of an input terminal (map C), and
// the type under which an input terminal asks the hardware class for its
// endpoint and default jack records (map D).
#include <cstdint>

// The USB terminal types the hardware classes and units look for.
constexpr uint16_t UsbTerminalStreaming = 0x0101;
constexpr uint16_t UsbTerminalMicrophone = 0x0201;
constexpr uint16_t UsbTerminalSpeaker = 0x0301;
constexpr uint16_t UsbTerminalHeadphones = 0x0302;
constexpr uint16_t UsbTerminalLowFrequencySpeaker = 0x0306;
constexpr uint16_t UsbTerminalHeadset = 0x0402;

class TerminalTypeMaps
{
public:
    static uint32_t outputDescriptorType(uint16_t usbType);
    static uint32_t outputDeviceType(uint16_t usbType);
    static uint32_t inputCurrentType(uint16_t usbType);
    static uint32_t inputRecordType(uint16_t usbType);
};

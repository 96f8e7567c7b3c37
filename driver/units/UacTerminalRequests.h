#pragma once
// The vendor requests of the UAC 1.0 terminals of these headsets (vendor,
// interface, wIndex the terminal id and the AudioControl interface) and the
// jack entries they answer: the terminal-type list (bRequest 0x86, wValue
// 0x0800: u16 n, then n entries of 6 bytes), the active type (0x81, 0x0800,
// u16, IN to read, OUT to select), the jack list of the selected type (0x81,
// 0x02FF: byte n, then n entries of 8 bytes) and the connector state (0x81,
// 0x0200: 6 bytes, the connected channels' mask at bytes 1-4). A UAC 2.0
// terminal asks the same with class requests: RANGE (0x02) for the type list
// and CUR (0x01) for the rest; it selects a type with a class CUR at start
// and with the same CUR through the vendor function when the user picks one.
#include "DriverInterfaces.h"

class CHalBase;

enum class UacTerminalProtocol {
    Vendor10, // vendor function, requests 0x86 and 0x81
    Class20, // class function, RANGE and CUR
    Vendor20, // vendor function, RANGE and CUR
};

constexpr uint16_t UacTerminalTypeValue = 0x0800;
constexpr uint16_t UacJackListValue = 0x02FF;
constexpr uint16_t UacConnectorValue = 0x0200;
constexpr uint32_t UacJackEntrySize = 8;
constexpr uint32_t UacTypeEntrySize = 6;

class UacTerminalRequests
{
public:
    using P = UacTerminalProtocol;
    static NTSTATUS readTypeCount(CHalBase* hal, uint8_t terminalId, uint16_t* count, P protocol = P::Vendor10);
    // 6n + 2 bytes into list.
    static NTSTATUS readTypeList(CHalBase* hal, uint8_t terminalId, uint8_t* list, uint32_t length,
        P protocol = P::Vendor10);
    static NTSTATUS readActiveType(CHalBase* hal, uint8_t terminalId, uint16_t* usbType, P protocol = P::Vendor10);
    static NTSTATUS selectType(CHalBase* hal, uint8_t terminalId, uint16_t usbType, P protocol = P::Vendor10);
    // The jack list of the selected type: the count (first request of 9
    // bytes), then the records of n entries (8n + 1 bytes).
    static NTSTATUS readJackCount(CHalBase* hal, uint8_t terminalId, uint8_t* count, P protocol = P::Vendor10);
    static NTSTATUS readJacks(CHalBase* hal, uint8_t terminalId, uint32_t count, JackRecord* records,
        P protocol = P::Vendor10);
    static NTSTATUS readConnectedMask(CHalBase* hal, uint8_t terminalId, uint32_t* mask, P protocol = P::Vendor10);

    // The plug state of the active type's jacks into the terminal's records
    // and the caller's copies: a jack whose channels are connected, or one
    // without presence detection, is connected. The connector request's
    // failure is the answer unless a jack without presence detection was met.
    static NTSTATUS readPlugState(CHalBase* hal, uint8_t terminalId, JackRecord* own, uint32_t count,
        JackRecord* out, P protocol = P::Vendor10);

    // One jack entry as a jack record (the colour by the table of colour indexes).
    static JackRecord recordFromEntry(const uint8_t* entry);
};

#include "UacTerminalRequests.h"

#include "UacRequest.h"
#include "UnitMemory.h"
#include "UsbRequests.h"
#include "LittleEndian.h"

namespace {
constexpr uint32_t colours[16] = {0x000000, 0x000000, 0x808080, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF8000, 0xFFFF00,
    0x800080, 0xFF0080, 0x000000, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0x000000};


// request: the 1.0 vendor request; a 2.0 terminal sends CUR, or RANGE for the type list.
NTSTATUS send(UacTerminalProtocol protocol, CHalBase* hal, bool in, uint8_t request, uint16_t value,
    uint8_t terminalId, void* data, uint32_t length)
{
    const uint16_t function = protocol == UacTerminalProtocol::Class20 ? URB_FUNCTION_CLASS_INTERFACE
                                                                       : URB_FUNCTION_VENDOR_INTERFACE;
    if (protocol != UacTerminalProtocol::Vendor10)
        request = request == UacGetTypeList ? Uac20Range : Uac20Cur;
    return SendUacRequest(hal, function, in, request, value, terminalId, data, length);
}
} // namespace

NTSTATUS UacTerminalRequests::readTypeCount(CHalBase* hal, uint8_t terminalId, uint16_t* count, P protocol)
{
    uint8_t bytes[2] = {};
    const NTSTATUS status = send(protocol, hal, true, UacGetTypeList, UacTerminalTypeValue, terminalId, bytes, 2);
    if (NT_SUCCESS(status))
        *count = uint16_t(bytes[0] | bytes[1] << 8);
    return status;
}

NTSTATUS UacTerminalRequests::readTypeList(CHalBase* hal, uint8_t terminalId, uint8_t* list, uint32_t length,
    P protocol)
{
    return send(protocol, hal, true, UacGetTypeList, UacTerminalTypeValue, terminalId, list, length);
}

NTSTATUS UacTerminalRequests::readActiveType(CHalBase* hal, uint8_t terminalId, uint16_t* usbType, P protocol)
{
    uint8_t bytes[2] = {};
    const NTSTATUS status = send(protocol, hal, true, UacGetCur, UacTerminalTypeValue, terminalId, bytes, 2);
    if (NT_SUCCESS(status))
        *usbType = uint16_t(bytes[0] | bytes[1] << 8);
    return status;
}

NTSTATUS UacTerminalRequests::selectType(CHalBase* hal, uint8_t terminalId, uint16_t usbType, P protocol)
{
    uint8_t bytes[2] = {uint8_t(usbType), uint8_t(usbType >> 8)};
    return send(protocol, hal, false, UacGetCur, UacTerminalTypeValue, terminalId, bytes, 2);
}

NTSTATUS UacTerminalRequests::readJackCount(CHalBase* hal, uint8_t terminalId, uint8_t* count, P protocol)
{
    uint8_t bytes[9] = {};
    const NTSTATUS status = send(protocol, hal, true, UacGetCur, UacJackListValue, terminalId, bytes, sizeof(bytes));
    if (NT_SUCCESS(status))
        *count = bytes[0];
    return status;
}

NTSTATUS UacTerminalRequests::readJacks(CHalBase* hal, uint8_t terminalId, uint32_t count, JackRecord* records,
    P protocol)
{
    const uint32_t length = UacJackEntrySize * count + 1;
    const uint32_t bufferTag = protocol == P::Vendor10 ? PoolTag("UA10") : PoolTag("UA20");
    uint8_t* buffer = AllocateUnitArray<uint8_t>(PoolType::NonPaged, length, bufferTag);
    if (!buffer)
        return STATUS_INSUFFICIENT_RESOURCES;
    const NTSTATUS status = send(protocol, hal, true, UacGetCur, UacJackListValue, terminalId, buffer, length);
    if (NT_SUCCESS(status)) {
        for (uint32_t k = 0; k < count; ++k)
            records[k] = recordFromEntry(buffer + 1 + UacJackEntrySize * k);
    }
    FreeUnitArray(buffer, bufferTag);
    return status;
}

NTSTATUS UacTerminalRequests::readConnectedMask(CHalBase* hal, uint8_t terminalId, uint32_t* mask, P protocol)
{
    uint8_t bytes[6] = {};
    const NTSTATUS status = send(protocol, hal, true, UacGetCur, UacConnectorValue, terminalId, bytes, sizeof(bytes));
    *mask = NT_SUCCESS(status) ? ReadLe32(bytes + 1) : 0;
    return status;
}

NTSTATUS UacTerminalRequests::readPlugState(CHalBase* hal, uint8_t terminalId, JackRecord* own, uint32_t count,
    JackRecord* out, P protocol)
{
    uint32_t mask = 0;
    NTSTATUS result = readConnectedMask(hal, terminalId, &mask, protocol);
    for (uint32_t k = 0; k < count; ++k) {
        if (own[k].ChannelMapping & mask) {
            own[k].IsConnected = 1;
        } else if (own[k].LastWord == 1) {
            own[k].IsConnected = 0;
        } else {
            own[k].IsConnected = 1;
            result = STATUS_SUCCESS;
        }
        out[k] = own[k];
    }
    return result;
}

JackRecord UacTerminalRequests::recordFromEntry(const uint8_t* entry)
{
    const uint32_t pin = ReadLe32(entry + 4);
    const bool noPresence = (pin >> 8 & 0xF) != 0;
    JackRecord record{};
    record.ChannelMapping = ReadLe32(entry);
    record.Color = colours[pin >> 12 & 0xF];
    record.ConnectionType = pin >> 16 & 0xFF;
    record.GeoLocation = pin >> 24 & 0xF;
    record.GenLocation = pin >> 28 & 0xF;
    record.PortConnection = 0;
    record.Flags = 0;
    record.IsConnected = noPresence ? 1 : 0;
    record.LastWord = noPresence ? 0 : 1;
    return record;
}

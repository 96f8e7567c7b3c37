#include "CUSB20SelectorUnit.h"

#include "UacRequest.h"
#include "UsbRequests.h"

namespace {
constexpr uint16_t selectorControl = 0x0100;
} // namespace

CUSB20SelectorUnit::CUSB20SelectorUnit(IUnknown* outer, uint32_t index)
    : CUSB10SelectorUnit(outer, index)
{
}

NTSTATUS CUSB20SelectorUnit::GetSelection(uint32_t* pin)
{
    const uint8_t* d = descriptor();
    if (!d || d[2] != UacSubtypeSelectorUnit)
        return STATUS_INVALID_PARAMETER;
    uint8_t value = 0;
    const NTSTATUS status = SendUacRequest(hal(), URB_FUNCTION_CLASS_INTERFACE, true, Uac20Cur, selectorControl,
        uint8_t(GetUnitId()), &value, 1);
    if (NT_SUCCESS(status) && pin)
        *pin = value;
    return status;
}

NTSTATUS CUSB20SelectorUnit::SetSelection(uint32_t pin)
{
    const uint8_t* d = descriptor();
    if (!d || d[2] != UacSubtypeSelectorUnit || pin < 1 || pin > d[4])
        return STATUS_INVALID_PARAMETER;
    uint8_t value = uint8_t(pin);
    return SendUacRequest(hal(), URB_FUNCTION_CLASS_INTERFACE, false, Uac20Cur, selectorControl,
        uint8_t(GetUnitId()), &value, 1);
}

/*
 * Lets the driver read and set the active input of a UAC 1.0 selector with one-byte class requests
 * to the unit id. Init checks and stores the descriptor, takes its input pins, then registers one
 * topology node and links it. The later calls rely on the stored descriptor for the pin count and
 * refuse to work without a valid one.
 */
#include "CUSB10SelectorUnit.h"

#include "CHalBase.h"
#include "CUSBSelectorUnit.h"
#include "UacRequest.h"
#include "UnitMemory.h"
#include "UsbRequests.h"

CUSB10SelectorUnit::CUSB10SelectorUnit(IUnknown* outer, uint32_t index)
    : CUSBUAUnit(outer, index)
{
}

NTSTATUS CUSB10SelectorUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_ISelectorUnit)
        return CUSBUAUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<ISelectorUnit*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

bool CUSB10SelectorUnit::descriptorValid() const
{
    const uint8_t* d = descriptor();
    return d && d[1] == UacCsInterface && d[2] == UacSubtypeSelectorUnit;
}

// The length must cover five fixed bytes, d[4] pin bytes and one more: a selector with 2 inputs
// needs at least 8. Zero inputs are refused.
NTSTATUS CUSB10SelectorUnit::Init(const uint8_t* d, CHalBase* hal)
{
    // bNrInPins, the inputs and iSelector.
    if (!descriptorFits(d, UacSubtypeSelectorUnit, 5) || !hal || d[4] == 0 || d[0] < 5u + d[4] + 1u)
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = InitDescriptor(d, hal);
    if (!NT_SUCCESS(status))
        return status;
    status = takeInputPins(UacSubtypeSelectorUnit);
    if (!NT_SUCCESS(status))
        return status;
    auto* node = new (PoolType::NonPaged, nodeTag()) CUSBSelectorUnit(nullptr, hal->GetUnitCount());
    if (!node)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Held across Init and registerNode and released on success and failure alike, so no path
    // returns with this reference still taken.
    IAudioUnit* audio = static_cast<CBaseUnit*>(node);
    audio->AddRef();
    status = node->Init(static_cast<CBaseUnit*>(this), hal->GetDeviceObject());
    if (NT_SUCCESS(status))
        status = registerNode(audio);
    audio->Release();
    if (NT_SUCCESS(status))
        LinkNodes();
    return status;
}

NTSTATUS CUSB10SelectorUnit::GetSelection(uint32_t* pin)
{
    if (!descriptorValid())
        return STATUS_INVALID_PARAMETER;
    // A local byte takes the answer, so *pin stays untouched when the request fails. A null pin is
    // accepted and the request is still sent.
    uint8_t value = 0;
    const NTSTATUS status = SendUacRequest(hal(), URB_FUNCTION_CLASS_INTERFACE, true, UacGetCur, 0,
        uint8_t(GetUnitId()), &value, 1);
    if (NT_SUCCESS(status) && pin)
        *pin = value;
    return status;
}

NTSTATUS CUSB10SelectorUnit::SetSelection(uint32_t pin)
{
    // Pins count from 1: with d[4] = 3, pins 1 to 3 pass while 0 and 4 are refused before a
    // request goes out. The upper bound also keeps the cast to one byte lossless.
    if (!descriptorValid() || pin < 1 || pin > descriptor()[4])
        return STATUS_INVALID_PARAMETER;
    uint8_t value = uint8_t(pin);
    return SendUacRequest(hal(), URB_FUNCTION_CLASS_INTERFACE, false, UacSetCur, 0, uint8_t(GetUnitId()), &value, 1);
}

NTSTATUS CUSB10SelectorUnit::GetInputCount(uint32_t* count)
{
    if (!descriptorValid() || !count)
        return STATUS_INVALID_PARAMETER;
    *count = descriptor()[4];
    return STATUS_SUCCESS;
}

/*
 * Answers rate and validity questions of a UAC 2.0 clock source by sending CUR and RANGE class
 * requests to the unit id. The calls meet in request, and rates travel as little-endian 32-bit
 * numbers. The rate list takes two exchanges, first the count and then a block sized for it. Init
 * registers one topology node that is given this unit as its source.
 */
#include "CUSB20ClockSourceUnit.h"

#include "CHalBase.h"
#include "CUSBClockLinkUnit.h"
#include "UacRequest.h"
#include "UnitMemory.h"
#include "UsbRequests.h"
#include "LittleEndian.h"

namespace {
constexpr uint8_t frequencyControl = 1;
constexpr uint8_t validityControl = 2;
// Three 32-bit fields: minimum, maximum and step.
constexpr uint32_t subrangeSize = 12;

} // namespace

CUSB20ClockSourceUnit::CUSB20ClockSourceUnit(IUnknown* outer, uint32_t index)
    : CUSBUAUnit(outer, index)
{
}

NTSTATUS CUSB20ClockSourceUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_IClockLinkUnit)
        return CUSBUAUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<IClockLinkUnit*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20ClockSourceUnit::Init(const uint8_t* d, CHalBase* hal)
{
    if (!descriptorFits(d, UacClockSource, minimumLength) || !hal)
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = InitDescriptor(d, hal);
    if (!NT_SUCCESS(status))
        return status;
    setUnitId(d[3]);
    setKind(UacClockSource);
    auto* node = new (PoolType::NonPaged, nodeTag()) CUSBClockLinkUnit(nullptr, hal->GetUnitCount());
    if (!node)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Keeps the node alive while it is set up and registered; the Release below runs on failure
    // too.
    IAudioUnit* audio = static_cast<CBaseUnit*>(node);
    audio->AddRef();
    status = node->Init(static_cast<IAudioUnit*>(this));
    if (NT_SUCCESS(status))
        status = registerNode(audio);
    audio->Release();
    if (NT_SUCCESS(status))
        LinkNodes();
    return status;
}

// The control number goes into the high byte of the value: control 1 is sent as 0x0100, control 2
// as 0x0200.
NTSTATUS CUSB20ClockSourceUnit::request(bool in, uint8_t bRequest, uint8_t control, void* data, uint32_t length)
{
    return SendUacRequest(hal(), URB_FUNCTION_CLASS_INTERFACE, in, bRequest, uint16_t(control << 8),
        uint8_t(GetUnitId()), data, length);
}

NTSTATUS CUSB20ClockSourceUnit::GetClockCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    // Only the first two bytes are used, the subrange count. *count is written on success alone.
    uint8_t head[2 + subrangeSize] = {};
    const NTSTATUS status = request(true, Uac20Range, frequencyControl, head, sizeof(head));
    if (NT_SUCCESS(status))
        *count = uint32_t(head[0] | head[1] << 8);
    return status;
}

NTSTATUS CUSB20ClockSourceUnit::GetClockList(int32_t* count, uint32_t* rates)
{
    if (!count || !rates || *count < 0)
        return STATUS_INVALID_PARAMETER;
    uint32_t listed = 0;
    NTSTATUS status = GetClockCount(&listed);
    if (!NT_SUCCESS(status))
        return status;
    // At most what the caller has room for; the length in 32 bits.
    const uint32_t n = uint32_t(*count) < listed ? uint32_t(*count) : listed;
    *count = int32_t(n);
    // No room or no listed rates is a success with *count 0, and nothing is allocated.
    if (n == 0)
        return STATUS_SUCCESS;
    // With room for 4 rates and 6 listed, n is 4 and the block is 2 + 12 * 4 = 50 bytes.
    const uint32_t length = 2 + subrangeSize * n;
    uint8_t* block = AllocateUnitArray<uint8_t>(PoolType::Paged, length, PoolTag("UA20"));
    if (!block)
        return STATUS_INSUFFICIENT_RESOURCES;
    status = request(true, Uac20Range, frequencyControl, block, length);
    if (NT_SUCCESS(status)) {
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* range = block + 2 + subrangeSize * i;
            const uint32_t minimum = ReadLe32(range);
            const uint32_t maximum = ReadLe32(range + 4);
            const uint32_t step = ReadLe32(range + 8);
            // 48000, 48000, 0 stores the rate 48000. A range such as 44100 to 96000 stores nothing
            // and sets a failure that later discrete entries do not clear, so the loop still
            // visits each entry.
            if (minimum == maximum && step == 0)
                rates[i] = maximum;
            else
                status = STATUS_INVALID_PARAMETER;
        }
    }
    // Reached after a failed request as well: nothing returns between the allocation and this
    // point.
    FreeUnitArray(block, PoolTag("UA20"));
    return status;
}

NTSTATUS CUSB20ClockSourceUnit::SelectClock(uint32_t rate)
{
    // The rate 48000 (0xBB80) is sent as the bytes 80 BB 00 00.
    uint8_t bytes[4] = {uint8_t(rate), uint8_t(rate >> 8), uint8_t(rate >> 16), uint8_t(rate >> 24)};
    return request(false, Uac20Cur, frequencyControl, bytes, sizeof(bytes));
}

NTSTATUS CUSB20ClockSourceUnit::GetCurrentClock(uint32_t* rate)
{
    if (!rate)
        return STATUS_INVALID_PARAMETER;
    uint8_t bytes[4] = {};
    const NTSTATUS status = request(true, Uac20Cur, frequencyControl, bytes, sizeof(bytes));
    if (NT_SUCCESS(status))
        *rate = ReadLe32(bytes);
    return status;
}

NTSTATUS CUSB20ClockSourceUnit::IsClockValid(uint8_t* valid)
{
    if (!valid)
        return STATUS_INVALID_PARAMETER;
    // The answer goes straight into the caller's byte, so *valid has a meaning only when the
    // status is a success.
    return request(true, Uac20Cur, validityControl, valid, 1);
}

/*
 * Implements terminal, clock and DSP units whose answers come from constructor values instead of
 * parsed descriptors. Each create returns a non-paged object carrying one reference for the
 * caller, or null when the pool has none. The units report no sources, so a walk through the
 * topology ends at them. Most calls just answer or count; SelectClock sends a real control request
 * through the USB interface, and the DSP unit alters the samples it is given.
 */
#include "StreamTestUnits.h"

#include "UsbRequests.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr uint32_t unitTag = PoolTag("TstU");

// The id array is never touched, because a count of zero leaves nothing to write; a null count is
// accepted too.
NTSTATUS noSources(uint32_t* count)
{
    if (count)
        *count = 0;
    return STATUS_SUCCESS;
}
} // namespace

TestTerminalUnit* TestTerminalUnit::create(uint32_t id, uint32_t kind, uint32_t terminalType,
    std::vector<JackRecord> jacks)
{
    auto* unit = new (PoolType::NonPaged, unitTag) TestTerminalUnit(id, kind, terminalType, std::move(jacks));
    if (unit)
        unit->NonDelegatingAddRef();
    return unit;
}

TestTerminalUnit::TestTerminalUnit(uint32_t id, uint32_t kind, uint32_t terminalType, std::vector<JackRecord> jacks)
    : CUnknown(nullptr)
    , m_id(id)
    , m_kind(kind)
    , m_type(terminalType)
    , m_jacks(std::move(jacks))
{
}

NTSTATUS TestTerminalUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    // Both ids get the same pointer, which keeps COM identity comparisons valid.
    if (iid == IID_IUnknown || iid == IID_IAudioUnit)
        *object = static_cast<IAudioUnit*>(this);
    else if (iid == IID_ITerminalUnit)
        *object = static_cast<ITerminalUnit*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    // Reached only for the interfaces answered above; the base class's answer has already
    // returned, so it is not counted twice here.
    NonDelegatingAddRef();
    return STATUS_SUCCESS;
}

NTSTATUS TestTerminalUnit::GetSourceIds(uint32_t* count, uint32_t*)
{
    return noSources(count);
}

NTSTATUS TestTerminalUnit::GetTerminalTypeCurrentValue(uint32_t* type)
{
    *type = m_type;
    return STATUS_SUCCESS;
}

NTSTATUS TestTerminalUnit::GetTerminalTypeCount(uint32_t* count)
{
    *count = 1;
    return STATUS_SUCCESS;
}

NTSTATUS TestTerminalUnit::GetTerminalTypeValueArray(uint32_t* types)
{
    // Needs room for one entry, matching the fixed count of 1. SetTerminalTypeValue changes what
    // this and the current-value call report.
    types[0] = m_type;
    return STATUS_SUCCESS;
}

NTSTATUS TestTerminalUnit::SetTerminalTypeValue(uint32_t type)
{
    m_type = type;
    return STATUS_SUCCESS;
}

NTSTATUS TestTerminalUnit::GetJackCount(uint32_t* count)
{
    *count = static_cast<uint32_t>(m_jacks.size());
    return STATUS_SUCCESS;
}

NTSTATUS TestTerminalUnit::GetJackDescription(uint32_t size, JackRecord* records)
{
    // The size is in bytes, not records. With two jacks and room for one, the first is copied and
    // the call still succeeds, so callers size the buffer from GetJackCount. The zero check avoids
    // passing memcpy the possibly null data of an empty list.
    const size_t bytes = std::min<size_t>(size, m_jacks.size() * sizeof(JackRecord));
    if (bytes)
        std::memcpy(records, m_jacks.data(), bytes);
    return STATUS_SUCCESS;
}

NTSTATUS TestTerminalUnit::GetEndpointRecord(EndpointRecord* record)
{
    std::memset(record, 0, sizeof(*record));
    return STATUS_SUCCESS;
}

TestClockUnit* TestClockUnit::create(uint32_t nodeId, uint8_t descriptorId, uint8_t controlInterface)
{
    auto* unit = new (PoolType::NonPaged, unitTag) TestClockUnit(nodeId, descriptorId, controlInterface);
    if (unit)
        unit->NonDelegatingAddRef();
    return unit;
}

TestClockUnit::TestClockUnit(uint32_t nodeId, uint8_t descriptorId, uint8_t controlInterface)
    : CUnknown(nullptr)
    , m_nodeId(nodeId)
    , m_descriptorId(descriptorId)
    , m_controlInterface(controlInterface)
{
}

NTSTATUS TestClockUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown || iid == IID_IAudioUnit)
        *object = static_cast<IAudioUnit*>(this);
    else if (iid == IID_IClockLinkUnit)
        *object = static_cast<IClockLinkUnit*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    NonDelegatingAddRef();
    return STATUS_SUCCESS;
}

NTSTATUS TestClockUnit::GetSourceIds(uint32_t* count, uint32_t*)
{
    return noSources(count);
}

NTSTATUS TestClockUnit::GetClockList(int32_t* count, uint32_t* ids)
{
    // The count is capacity on entry and result on exit, so it is tested before being overwritten.
    // Passing 0 just asks for the number; a negative count also writes no id.
    if (*count >= 1)
        ids[0] = m_descriptorId;
    *count = 1;
    return STATUS_SUCCESS;
}

NTSTATUS TestClockUnit::GetClockCount(uint32_t* count)
{
    *count = 1;
    return STATUS_SUCCESS;
}

NTSTATUS TestClockUnit::SelectClock(uint32_t rate)
{
    // Without a USB interface nothing is sent and the rate is not recorded.
    if (!m_usb)
        return STATUS_UNSUCCESSFUL;
    // The rate travels low byte first: 48000 is 0x0000BB80, sent as 80 BB 00 00.
    uint8_t bytes[4] = {static_cast<uint8_t>(rate), static_cast<uint8_t>(rate >> 8), static_cast<uint8_t>(rate >> 16),
        static_cast<uint8_t>(rate >> 24)};
    URB urb;
    // Zeroing first leaves every field not set below null, including links and handles. The URB
    // and its data are on the stack, so the request must be complete when SubmitUrb returns.
    std::memset(&urb, 0, sizeof(urb));
    URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb.UrbControlVendorClassRequest;
    control.Hdr.Length = sizeof(control);
    control.Hdr.Function = URB_FUNCTION_CLASS_INTERFACE;
    control.TransferFlags = USBD_TRANSFER_DIRECTION_OUT;
    control.TransferBuffer = bytes;
    control.TransferBufferLength = sizeof(bytes);
    control.Request = 0x01;
    control.Value = 0x0100;
    // The high byte picks the clock entity and the low byte the interface: entity 0x29 on
    // interface 0 gives 0x2900.
    control.Index = static_cast<uint16_t>(m_descriptorId << 8 | m_controlInterface);
    const NTSTATUS status = m_usb->SubmitUrb(&urb);
    // Only rates the device accepted are listed, so a refused request shows in the status alone.
    if (NT_SUCCESS(status))
        m_selected.push_back(rate);
    return status;
}

NTSTATUS TestClockUnit::GetCurrentClock(uint32_t* id)
{
    *id = m_descriptorId;
    return STATUS_SUCCESS;
}

NTSTATUS TestClockUnit::IsClockValid(uint8_t* valid)
{
    *valid = 1;
    return STATUS_SUCCESS;
}

TestDspUnit* TestDspUnit::create(uint32_t id, float offset, std::vector<std::string>* log)
{
    auto* unit = new (PoolType::NonPaged, unitTag) TestDspUnit(id, offset, log);
    if (unit)
        unit->NonDelegatingAddRef();
    return unit;
}

TestDspUnit::TestDspUnit(uint32_t id, float offset, std::vector<std::string>* log)
    : CUnknown(nullptr)
    , m_id(id)
    , m_offset(offset)
    , m_log(log)
{
}

NTSTATUS TestDspUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown || iid == IID_IAudioUnit)
        *object = static_cast<IAudioUnit*>(this);
    else if (iid == IID_IDspUnit)
        *object = static_cast<IDspUnit*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    NonDelegatingAddRef();
    return STATUS_SUCCESS;
}

NTSTATUS TestDspUnit::GetSourceIds(uint32_t* count, uint32_t*)
{
    return noSources(count);
}

NTSTATUS TestDspUnit::StartDSP(const WaveFormatExtensible*)
{
    // The format is ignored; starts and resets are only counted, so a test can check how often a
    // stream made the calls.
    ++m_starts;
    return STATUS_SUCCESS;
}

NTSTATUS TestDspUnit::Reset()
{
    ++m_resets;
    return STATUS_SUCCESS;
}

NTSTATUS TestDspUnit::Process(const WaveFormatExtensible*, void* buffers, uint32_t frames)
{
    // Logged before the samples change, even for zero frames. Unit 7 with 480 frames adds "dsp 7
    // 480"; units sharing a log show their processing order.
    if (m_log)
        m_log->push_back("dsp " + std::to_string(m_id) + " " + std::to_string(frames));
    // The buffers argument is an array of float pointers, and only the first buffer is changed. An
    // offset of 0.25 turns 0.5 into 0.75, with no clipping, and repeated passes add up.
    float* first = static_cast<float**>(buffers)[0];
    for (uint32_t i = 0; i < frames; ++i)
        first[i] += m_offset;
    return STATUS_SUCCESS;
}

/*
 * A self-contained mute node that is both a boolean control and a sample processor. Setup
 * allocates the channel states, SetState changes them, and Process reads the state of channel 0 on
 * each pass to decide whether to silence the buffers. Without a successful Setup there are no
 * states, and samples pass through unchanged.
 */
#include "CDspMuteUnit.h"

#include <cstring>

CDspMuteUnit::CDspMuteUnit(IUnknown* outer, uint32_t unitId)
    : CUnknown(outer)
    , m_id(unitId)
{
}

CDspMuteUnit::~CDspMuteUnit()
{
    if (m_states)
        ExFreePoolWithTag(m_states, stateTag());
}

NTSTATUS CDspMuteUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown) {
        *object = static_cast<INonDelegatingUnknown*>(this);
        NonDelegatingAddRef();
        return STATUS_SUCCESS;
    }
    if (iid == IID_IAudioUnit)
        *object = static_cast<IAudioUnit*>(this);
    else if (iid == IID_IDspUnit)
        *object = static_cast<IDspUnit*>(this);
    else if (iid == IID_IBooleanUnit)
        *object = static_cast<IBooleanUnit*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CDspMuteUnit::Setup(uint32_t sourceId, uint32_t channelCount)
{
    // Refusing 0 channels guarantees that a non-null m_states has an element 0, which Process
    // reads without checking the count.
    if (channelCount == 0)
        return STATUS_INVALID_PARAMETER;
    uint8_t* states = static_cast<uint8_t*>(ExAllocatePoolWithTag(PoolType::NonPaged, channelCount, stateTag()));
    if (!states)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(states, 0, channelCount);
    // The old states are freed only once the new array exists, so a failed Setup leaves the node
    // as it was. A successful one also unmutes it, since the new states are all zero.
    if (m_states)
        ExFreePoolWithTag(m_states, stateTag());
    m_states = states;
    m_channels = channelCount;
    m_source = sourceId;
    m_hasSource = true;
    return STATUS_SUCCESS;
}

NTSTATUS CDspMuteUnit::GetSourceIds(uint32_t* count, uint32_t* ids)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    if (*count > GetSourceCount())
        *count = GetSourceCount();
    // ids is needed only when there is an id to write, so a null pointer is fine with a capacity
    // of 0 or a node without a source.
    if (*count) {
        if (!ids)
            return STATUS_INVALID_PARAMETER;
        ids[0] = m_source;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CDspMuteUnit::SetSourceIds(uint32_t count, const uint32_t* ids)
{
    // The node has room for a single source, so longer lists are rejected; a count of 0
    // disconnects it.
    if (count > 1 || (count && !ids))
        return STATUS_INVALID_PARAMETER;
    m_hasSource = count == 1;
    m_source = count ? ids[0] : 0;
    return STATUS_SUCCESS;
}

NTSTATUS CDspMuteUnit::Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames)
{
    if (!format || !buffers)
        return STATUS_INVALID_PARAMETER;
    if (!m_states || !m_states[0])
        return STATUS_SUCCESS;
    float** channels = static_cast<float**>(buffers);
    // Null channel pointers are skipped. All-zero bytes are 0.0f, so 48 frames mean clearing 192
    // bytes per channel.
    for (uint32_t c = 0; c < format->nChannels; ++c)
        if (channels[c])
            std::memset(channels[c], 0, frames * sizeof(float));
    return STATUS_SUCCESS;
}

NTSTATUS CDspMuteUnit::GetState(uint32_t channel, uint8_t* state)
{
    if (!state || channel >= m_channels)
        return STATUS_INVALID_PARAMETER;
    *state = m_states[channel];
    return STATUS_SUCCESS;
}

NTSTATUS CDspMuteUnit::SetState(uint32_t channel, uint8_t state)
{
    if (channel >= m_channels)
        return STATUS_INVALID_PARAMETER;
    // Any nonzero value is stored as 1, so 5 reads back as 1.
    m_states[channel] = state ? 1 : 0;
    return STATUS_SUCCESS;
}

NTSTATUS CDspMuteUnit::GetChannelCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = m_channels;
    return STATUS_SUCCESS;
}

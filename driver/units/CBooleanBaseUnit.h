#pragma once
// An on/off node (mute, automatic gain control, loudness, vendor switch, by
// the kind it is built with): one state byte per channel (non-paged, tag
// "MTag") and the terminal type its path last ended in (the type-change value).
#include "CBaseUnit.h"

class CBooleanBaseUnit : public IBooleanUnit, public ITypeChangeListener, public CBaseUnit
{
public:
    static constexpr uint32_t stateTag() { return PoolTag("MTag"); }

    CBooleanBaseUnit(IUnknown* outer, uint32_t unitId, uint32_t kind);
    ~CBooleanBaseUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IBooleanUnit
    NTSTATUS GetState(uint32_t channel, uint8_t* state) override;
    NTSTATUS SetState(uint32_t channel, uint8_t state) override;
    NTSTATUS GetChannelCount(uint32_t* count) override;
    NTSTATUS Init(uint32_t sourceId, uint32_t channelCount) override;

    // ITypeChangeListener: keeps the type.
    NTSTATUS NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject) override;

    uint32_t channelCount() const { return m_channelCount; }
    uint32_t typeChangeValue() const { return m_typeChangeValue; }

protected:
    uint8_t cachedState(uint32_t channel) const { return m_states[channel]; }
    void cacheState(uint32_t channel, uint8_t state) { m_states[channel] = state; }

private:
    uint32_t m_channelCount = 0;
    uint8_t* m_states = nullptr;
    uint32_t m_typeChangeValue = 0;
};

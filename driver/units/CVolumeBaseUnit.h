#pragma once
// A level node (volume, input gain pad, bass, mid, treble, by the kind it is
// built with): one signed level per channel (paged pool, tag "VTag"), the
// range and the terminal type its path last ended in.
#include "CBaseUnit.h"

class CVolumeBaseUnit : public IVolumeUnit, public ITypeChangeListener, public CBaseUnit
{
public:
    static constexpr uint32_t valueTag() { return PoolTag("VTag"); }

    CVolumeBaseUnit(IUnknown* outer, uint32_t unitId, uint32_t kind);
    ~CVolumeBaseUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IVolumeUnit
    NTSTATUS GetValue(uint32_t channel, int32_t* value) override;
    NTSTATUS SetValue(uint32_t channel, int32_t value) override;
    NTSTATUS GetRange(int32_t* maximum, int32_t* minimum, int32_t* step) override;
    NTSTATUS GetChannelCount(uint32_t* count) override;
    NTSTATUS Init(uint32_t sourceId, uint32_t channelCount, int32_t maximum, int32_t minimum, int32_t step) override;

    // ITypeChangeListener: keeps the type.
    NTSTATUS NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject) override;

    uint32_t channelCount() const { return m_channelCount; }
    uint32_t typeChangeValue() const { return m_typeChangeValue; }

protected:
    int32_t cachedValue(uint32_t channel) const { return m_values[channel]; }
    void cacheValue(uint32_t channel, int32_t value) { m_values[channel] = value; }
    int32_t maximum() const { return m_maximum; }
    int32_t minimum() const { return m_minimum; }

private:
    uint32_t m_channelCount = 0;
    int32_t* m_values = nullptr;
    int32_t m_maximum = 0;
    int32_t m_minimum = 0;
    int32_t m_step = 0;
    uint32_t m_typeChangeValue = 0;
};

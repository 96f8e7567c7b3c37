#pragma once
// A mixer node (kind 5, a sum in the topology). Switched to input it shows
// itself as an input terminal without sources: kind 0, terminal type
// StereoMix and one internal jack, answering `ITerminalUnit` only then.
#include "CTerminalBaseUnit.h"

class CMixerBaseUnit : public IMixerUnit, public CTerminalBaseUnit
{
public:
    CMixerBaseUnit(IUnknown* outer, uint32_t unitId);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IMixerUnit
    NTSTATUS SetAsInputTerminal(uint8_t asInput) override;

    // IAudioUnit: no sources while switched to input.
    uint32_t GetSourceCount() override;
    NTSTATUS GetSourceIds(uint32_t* count, uint32_t* ids) override;
    // The StereoMix terminal description first, then the sources.
    NTSTATUS SetSourceIds(uint32_t count, const uint32_t* ids) override;

private:
    uint8_t m_asInput = 0;
    uint32_t m_rememberedSourceCount = 0;
};

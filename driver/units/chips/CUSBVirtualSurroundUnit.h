#pragma once
// The virtual-surround effect of the 410B and 410LX output terminals (a
// parameter node, kind 20, whose bounds checks it keeps, and a DSP unit
// that holds the values itself): 17 parameters, the enable (0)
// and distance and azimuth of eight virtual speakers (1 + 2k, 2 + 2k; FL, FR,
// BL, BR, FC, SL, SR, LFE), each kept as "Unit<id>_<index>". The wet path
// places the channels with the speaker shifter, renders them for headphones
// with the HRTF virtualizer and lifts them by 4 dB (the 410B then limits
// it, gain 2.0, and limits the stereo down-mix, gain 1.0); the enable picks
// wet or dry, and a change fades between them on the shared surround path.
// Parameters and speaker positions change under the spin lock the pass
// holds, so a pass never sees half a change.
#include "CUSBDspParamUnit.h"
#include "CSurroundSamplePath.h"
#include "KSpinLock.h"
#include "WaveFormat.h"

#include <atomic>

class CDspLimiter;
class CHrtfVirtualizer;
class CSpeakerShifter;

class CUSBVirtualSurroundUnit : public IDspUnit, public CUSBDspParamUnit
{
public:
    static constexpr uint32_t paramCount = 17;
    static constexpr uint32_t speakers = 8;
    static constexpr int32_t defaultDistance = 30;
    static constexpr float wetGain = 1.5848f; // +4 dB

    CUSBVirtualSurroundUnit(IUnknown* outer, uint32_t unitId, const char* className, uint32_t chipTag,
        bool limiters);
    ~CUSBVirtualSurroundUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // The effect objects (STATUS_INSUFFICIENT_RESOURCES without memory), the
    // defaults and the stored parameters.
    NTSTATUS Init(IAudioUnit* terminal, KDeviceObject* settingsDevice);
    const char* className() const { return m_className; }
    void ownerGone() override
    {
        m_terminal = nullptr;
        CUSBDspParamUnit::ownerGone();
    }

    // IDspUnit
    NTSTATUS Reserved1() override { return STATUS_SUCCESS; }
    NTSTATUS Reserved2() override { return STATUS_SUCCESS; }
    NTSTATUS StartDSP(const WaveFormatExtensible* format) override;
    NTSTATUS StopDSP() override;
    NTSTATUS Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames) override;
    NTSTATUS Reset() override;

    static int32_t defaultAzimuth(uint32_t speaker);
    // For a check of the wet path by hand: the unit's objects.
    CSpeakerShifter* shifter() const { return m_shifter; }
    bool hasLimiters() const { return m_limiters; }

protected:
    // The values behind the node's bounds checks: a copy, a change stored
    // and applied, and the full 32-bit range with step 1 for every parameter.
    NTSTATUS readParams(uint32_t start, uint32_t count, int32_t* values) override;
    NTSTATUS writeParams(uint32_t start, uint32_t count, const int32_t* values) override;
    NTSTATUS readParamRange(uint32_t index, int32_t* maximum, int32_t* minimum, int32_t* step) override;

private:
    // Moves changed speaker positions into the shifter and the enable into
    // the path (under the lock).
    void apply();
    void freeObjects();

    const char* m_className;
    uint32_t m_tag;
    bool m_limiters;
    IAudioUnit* m_terminal = nullptr; // not referenced: the terminal holds this node
    KDeviceObject* m_settingsDevice = nullptr;
    int32_t m_params[paramCount] = {};
    int32_t m_applied[paramCount] = {};
    bool m_appliedOnce = false;
    std::atomic<int32_t> m_appliedEnable{0};
    std::atomic<int32_t> m_changed{0};
    CSurroundSamplePath m_path;
    CSpeakerShifter* m_shifter = nullptr;
    CHrtfVirtualizer* m_virtualizer = nullptr;
    CDspLimiter* m_wetLimiter = nullptr;
    CDspLimiter* m_dryLimiter = nullptr;
    WaveFormatExtensible m_format{};
    KSpinLock m_lock;
};

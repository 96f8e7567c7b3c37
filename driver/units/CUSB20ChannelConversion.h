#pragma once
// The sample unit of a render stream that a two-channel device plays in any
// channel count (the 8427X2 chip): no topology node; each block is folded in
// place to two channels (the plain sums into planes 0 and 1) and then passes a
// peak limiter of gain and ceiling 1.0. Only PCM streams are touched; a float
// stream is refused and left as it came. The unit comes from non-paged pool
// (tag "SrHp"), its limiter too (tag "UAC2"); without a limiter the mix still
// runs. Process allocates nothing and runs under the unit's own spin lock,
// possibly at dispatch level.
#include "CUnknown.h"
#include "DriverInterfaces.h"
#include "KSpinLock.h"

class CDspLimiter;
class CHalBase;
class CUSBStream;

class CUSB20ChannelConversion : public IDspUnit, public CUnknown
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("SrHp"); }
    static constexpr uint32_t limiterTag() { return PoolTag("UAC2"); }

    CUSB20ChannelConversion(IUnknown* outer, uint32_t outputChannels = 2);
    ~CUSB20ChannelConversion() override;

    DECLARE_DRIVER_UNKNOWN()
    // IDspUnit only (with a reference); every other interface, IUnknown too, is refused.
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // Creates the limiter; success also when it could not be had.
    NTSTATUS Init(CHalBase* hal, KDeviceObject* deviceObject);

    uint32_t outputChannels() const { return m_outputChannels; }
    void setOutputChannels(uint32_t count) { m_outputChannels = count; }
    bool hasLimiter() const { return m_limiter != nullptr; }
    const WaveFormatExtensible& streamFormat() const { return m_format; }
    // The stream format as 32-bit float samples: what the limiter runs on.
    const WaveFormatExtensible& floatFormat() const { return m_floatFormat; }

    // IDspUnit
    NTSTATUS Reserved1() override { return STATUS_SUCCESS; }
    NTSTATUS Reserved2() override { return STATUS_SUCCESS; }
    NTSTATUS StartDSP(const WaveFormatExtensible* format) override;
    NTSTATUS StopDSP() override;
    // buffers: the stream's planar float channels (float**), at most 8 x 512.
    NTSTATUS Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames) override;
    NTSTATUS Reset() override;

private:
    uint32_t m_outputChannels;
    WaveFormatExtensible m_format{};
    WaveFormatExtensible m_floatFormat{};
    CDspLimiter* m_limiter = nullptr;
    KSpinLock m_lock;
};

// Creates the conversion unit of a render stream and hands it to the stream's
// DSP list: the query's or AddDspUnit's status; STATUS_INVALID_PARAMETER when
// the unit cannot be allocated (the stream then has none).
NTSTATUS CreateChannelConversionUnit(CHalBase* hal, CUSBStream* stream);

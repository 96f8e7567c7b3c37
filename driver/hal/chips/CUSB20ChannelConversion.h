#pragma once
// The DSP unit that converts a stream's channels to a smaller output count
// (the 8427X2 chip's render stream: eight to two), until the units bring its
// conversion: it keeps the output count and passes the samples unchanged.
#include "CUnknown.h"
#include "DriverInterfaces.h"

class CUSB20ChannelConversion : public IDspUnit, public CUnknown
{
public:
    CUSB20ChannelConversion(IUnknown* outer, uint32_t outputChannels);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    uint32_t outputChannels() const { return m_outputChannels; }

    // IDspUnit
    NTSTATUS Reserved1() override { return STATUS_SUCCESS; }
    NTSTATUS Reserved2() override { return STATUS_SUCCESS; }
    NTSTATUS StartDSP(const WaveFormatExtensible*) override { return STATUS_SUCCESS; }
    NTSTATUS StopDSP() override { return STATUS_SUCCESS; }
    NTSTATUS Process(const WaveFormatExtensible*, void*, uint32_t) override { return STATUS_SUCCESS; }
    NTSTATUS Reset() override { return STATUS_SUCCESS; }

private:
    uint32_t m_outputChannels;
};

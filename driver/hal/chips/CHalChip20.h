#pragma once
// What the hardware classes of the USB Audio Class 2.0 chips (the 8427X1
// family and the 8427X2) share, driven by their row of the family table: the
// probe's feature flags, the chip output terminals and feature units, the
// chip render streams with their 7.1 or stereo formats, capture formats by
// the channel count with mask 0 as well, and the 8427X2's channel conversion.
#include "CHalUAC20.h"
#include "ChipFamilyTable.h"
#include "ChipHalFactory.h"


class CHalChip20 : public CHalUAC20
{
public:
    CHalChip20(IUnknown* outer, ChipClass chip, const HalSelectionFacts& facts);

    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IDeviceCommon
    NTSTATUS ProbHW() override;

    NTSTATUS CreateUsb20OutputTerminal(const uint8_t* descriptor) override;
    NTSTATUS CreateUsb20FeatureUnit(const uint8_t* descriptor) override;

    ChipClass chip() const { return m_chip; }
    const ChipFamilyRow& row() const { return ChipFamilyTable::row(m_chip); }
    const EndpointFeatureRecord& probedRecord() const { return m_featureRecord; }


protected:
    CUSBStream* createStreamEngine(uint32_t capture, uint8_t interfaceNumber, uint32_t terminalNodeId,
        uint32_t clockNodeId, uint32_t* period) override;
    void formatChannels20(CUSBStream* stream, uint8_t descriptorChannels, uint32_t channelConfig,
        uint16_t* channels, uint32_t* mask, bool* alsoMaskZero) override;
    NTSTATUS streamBuffersAllocated(CUSBStream* stream) override;

private:
    ChipClass m_chip;
};

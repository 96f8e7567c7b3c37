#pragma once
// The hardware class of a USB Audio Class 2.0 device without a chip of its
// own (pool tag "UAC2"): clock sources and their rates, the channel layout of
// AS_GENERAL, the format bit map with raw data, the 6-byte interrupt messages
// of the status endpoint and a bulk IN pipe (thread priority 16), the
// microphone bits of the first microphone endpoint's terminal.
#include "CHalUsbAudio.h"
#include "HalSelectionTable.h"

class CHalUAC20 : public CHalUsbAudio
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("UAC2"); }

    // Ends the interrupt thread while the class's own parts still exist.
    ~CHalUAC20() override;

    CHalUAC20(IUnknown* outer, uint16_t vendorId, uint16_t productId, bool chip8130 = false);

    // IDeviceCommon
    NTSTATUS ProbHW() override;
    NTSTATUS Start() override;
    NTSTATUS GetEndpointFeatureRecord(uint32_t direction, uint32_t terminalType,
        EndpointFeatureRecord* record) override;

    NTSTATUS UsbParseAudioControl20Interface(const uint8_t* interfaceDescriptor, uint32_t length);
    NTSTATUS UsbParseAudioStream20Interface(const uint8_t* configuration, const uint8_t* interfaceDescriptor,
        uint32_t length);
    NTSTATUS InsertWaveFormatToStream20(CUSBStream* stream, uint32_t clockNodeId, uint8_t formatType,
        uint32_t formats, uint8_t alternateSetting, WaveFormatExtensible* format);
    NTSTATUS CheckTwoNodeStream20(CUSBStream* stream);
    // The 2.0 names of the walks and the mute node both versions share.
    NTSTATUS LinkStreamToTopology20(CUSBStream* stream, uint32_t linkedNodeId)
    {
        return LinkStreamToTopology(stream, linkedNodeId);
    }
    NTSTATUS CollectStreamUnits20(CUSBStream* stream, uint32_t startNodeId)
    {
        return CollectStreamUnits(stream, startNodeId);
    }
    NTSTATUS InsertDspMuteUnit20(CUSBStream* stream) { return InsertDspMuteUnit(stream); }
    NTSTATUS CreateDspMuteUnit20(uint32_t unitId, uint32_t sourceNodeId, uint32_t channels, CUSBStream* stream)
    {
        return CreateDspMuteUnit(unitId, sourceNodeId, channels, stream);
    }
    NTSTATUS UpdateUnitFromInterrupt20(uint32_t entity, uint32_t controlSelector, uint32_t channel);

    // The unit factories of the 2.0 descriptor kinds.
    virtual NTSTATUS CreateUsb20InputTerminal(const uint8_t* descriptor) { return createUnit(descriptor); }
    virtual NTSTATUS CreateUsb20OutputTerminal(const uint8_t* descriptor) { return createUnit(descriptor); }
    virtual NTSTATUS CreateUsb20MixerUnit(const uint8_t* descriptor) { return createUnit(descriptor); }
    virtual NTSTATUS CreateUsb20SelectorUnit(const uint8_t* descriptor) { return createUnit(descriptor); }
    virtual NTSTATUS CreateUsb20FeatureUnit(const uint8_t* descriptor) { return createUnit(descriptor); }
    virtual NTSTATUS CreateUsb20ClockSource(const uint8_t* descriptor) { return createUnit(descriptor); }
    virtual NTSTATUS CreateUsb20ExtensionUnit(const uint8_t* descriptor) { return createUnit(descriptor); }

    static NTSTATUS CreateHalUAC20(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts);

    // The probe's step for the first microphone engine: with a node of kind
    // 23 or 24 among its units, bit 0x1000 or 0x200 goes into word 0 of its
    // input terminal node's 32-byte endpoint record.
    void markMicrophone();

protected:
    // The channels and mask of a format from the general descriptor's channel
    // count and configuration; whether a capture format of at most 3 channels
    // is also offered with mask 0.
    virtual void formatChannels20(CUSBStream* stream, uint8_t descriptorChannels, uint32_t channelConfig,
        uint16_t* channels, uint32_t* mask, bool* alsoMaskZero);

    NTSTATUS createDescriptorUnit(uint8_t* descriptor) override;
    NTSTATUS streamingGeneral(const uint8_t* descriptor, StreamingPass& pass) override;
    NTSTATUS streamingFormat(const uint8_t* descriptor, StreamingPass& pass) override;
    NTSTATUS streamingPassEnd(CUSBStream* stream) override { return CheckTwoNodeStream20(stream); }
    uint16_t interruptPacketSize() const override { return 6; }
    bool wantsBulkPipe() const override { return true; }
    int threadPriority() const override { return 16; }
    uint32_t nameTag() const override { return poolTag(); }
    bool waitsUpdateMiniportDelay() const override { return true; }
    NTSTATUS linkStream(CUSBStream* stream, uint32_t linkedNodeId) override
    {
        return LinkStreamToTopology20(stream, linkedNodeId);
    }
    void handleInterrupt(const uint8_t* data, uint32_t length) override;

private:
    void registerAsioEntry();

    bool m_chip8130;
};

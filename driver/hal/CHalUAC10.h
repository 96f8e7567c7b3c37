#pragma once
// The hardware class of a USB Audio Class 1.0 device without a chip of its
// own (pool tag "UAC1"): it parses the AudioControl and AudioStreaming
// interfaces into units, stream engines and formats, listens to the 2-byte
// status endpoint (thread priority 24) and follows power changes.
#include "CHalUsbAudio.h"
#include "HalSelectionTable.h"

class CHalUAC10 : public CHalUsbAudio
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("UAC1"); }
    // The nine standard sampling rates a continuous range is offered at.
    static constexpr uint32_t standardRates[9] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000};

    // Ends the interrupt thread while the class's own parts still exist.
    ~CHalUAC10() override;

    CHalUAC10(IUnknown* outer, uint16_t vendorId, uint16_t productId);

    // IDeviceCommon
    NTSTATUS ProbHW() override;
    NTSTATUS Start() override;
    NTSTATUS Stop() override;
    NTSTATUS GetEndpointFeatureRecord(uint32_t direction, uint32_t terminalType,
        EndpointFeatureRecord* record) override;

    // The parses and the class's own steps.
    virtual NTSTATUS UsbParseAudioControl10Interface(const uint8_t* interfaceDescriptor, uint32_t length);
    NTSTATUS UsbParseAudioStream10Interface(const uint8_t* configuration, const uint8_t* interfaceDescriptor,
        uint32_t length);
    virtual NTSTATUS InsertWaveFormatToStream(CUSBStream* stream, const uint8_t* formatType, uint16_t formatTag,
        uint8_t alternateSetting, WaveFormatExtensible* format);
    NTSTATUS PostProbe() { return STATUS_SUCCESS; }
    NTSTATUS CheckTwoNodeStream(CUSBStream* stream);
    NTSTATUS UpdateUnitFromInterrupt(uint32_t unitId);

    // The unit factories by descriptor subtype.
    NTSTATUS CreateUsb10InputTerminal(const uint8_t* descriptor) { return createUnit(descriptor); }
    NTSTATUS CreateUsb10OutputTerminal(const uint8_t* descriptor) { return createUnit(descriptor); }
    NTSTATUS CreateUsb10MixerUnit(const uint8_t* descriptor) { return createUnit(descriptor); }
    NTSTATUS CreateUsb10SelectorUnit(const uint8_t* descriptor) { return createUnit(descriptor); }
    NTSTATUS CreateUsb10FeatureUnit(const uint8_t* descriptor) { return createUnit(descriptor); }

    // The factory the selection table names.
    static NTSTATUS CreateHalUAC10(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts);

protected:
    // A chip class: its units and streams under the tag.
    CHalUAC10(IUnknown* outer, uint16_t vendorId, uint16_t productId, uint32_t tag);

    // The channels and mask of a format whose descriptor gives the channels.
    virtual void formatChannels(CUSBStream* stream, uint8_t descriptorChannels, uint16_t* channels,
        uint32_t* mask);
    static uint32_t genericChannelMask(uint32_t channels, bool capture);

    NTSTATUS createDescriptorUnit(uint8_t* descriptor) override;
    void fixUpDescriptor(uint8_t* descriptor) override;
    NTSTATUS streamingGeneral(const uint8_t* descriptor, StreamingPass& pass) override;
    NTSTATUS streamingFormat(const uint8_t* descriptor, StreamingPass& pass) override;
    NTSTATUS streamingPassEnd(CUSBStream* stream) override { return CheckTwoNodeStream(stream); }
    NTSTATUS postProbe() override { return PostProbe(); }
    uint16_t interruptPacketSize() const override { return 2; }
    int threadPriority() const override { return 24; }
    uint32_t nameTag() const override { return PoolTag("Temp"); }
    void handleInterrupt(const uint8_t* data, uint32_t length) override;
    void interruptStarted() override;
};

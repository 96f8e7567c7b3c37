#pragma once
// What the hardware classes of the USB Audio Class 1.0 chips share, driven by
// their row of the family table: the chip variant code the selection read,
// the probes, the endpoint feature records, the device switch, the render
// channel count, the chip's AudioControl and AudioStreaming variants (chip
// terminals, feature and selector units, chip streams, 8-channel render
// formats, the 48 kHz rate of the 410B kind, the DSP mute node behind a
// mixer node) and the vendor requests to the chip's registers.
#include "CHalUAC10.h"
#include "ChipFamilyTable.h"
#include "ChipHalFactory.h"



class CHalChip10 : public CHalUAC10
{
public:
    // The vendor requests' block ("Urb" and a zero byte).
    static constexpr uint32_t urbTag() { return PoolTag("Urb\0"); }
    static constexpr uint8_t readRegisterRequest = 2;
    static constexpr uint8_t writeRegisterRequest = 1;

    CHalChip10(IUnknown* outer, ChipClass chip, const HalSelectionFacts& facts);

    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IDeviceCommon
    NTSTATUS ProbHW() override;
    NTSTATUS Start() override;
    NTSTATUS Stop() override;
    NTSTATUS SetDeviceSwitch(uint32_t value) override;
    uint32_t GetDeviceSwitch() override;
    NTSTATUS GetEndpointFeatureRecord(uint32_t direction, uint32_t terminalType,
        EndpointFeatureRecord* record) override;

    // The chip's parses.
    NTSTATUS UsbParseAudioControl10Interface(const uint8_t* interfaceDescriptor, uint32_t length) override;
    NTSTATUS InsertWaveFormatToStream(CUSBStream* stream, const uint8_t* formatType, uint16_t formatTag,
        uint8_t alternateSetting, WaveFormatExtensible* format) override;
    NTSTATUS InsertDspMuteUnit(CUSBStream* stream) override;

    // The vendor request to recipient "other" (wIndex as given); length in:
    // the buffer's bytes, out: the bytes moved (0 on failure or without buffer).
    NTSTATUS UsbVenderTransfer(uint8_t request, uint16_t value, uint16_t index, bool in, void* buffer,
        uint32_t* length);
    NTSTATUS ReadData(void* buffer, uint32_t* length, uint8_t request, uint16_t registerNumber);
    NTSTATUS WriteData(void* buffer, uint32_t* length, uint8_t request, uint16_t registerNumber);
    // Sets or clears one bit of a register (read with request 2, written with
    // request 1). A read that fails writes nothing and gives its status.
    NTSTATUS UpdateRegisterBit(uint8_t bitValue, uint8_t bitNumber, uint16_t registerNumber);

    ChipClass chip() const { return m_chip; }
    const ChipFamilyRow& row() const { return ChipFamilyTable::row(m_chip); }
    bool hasChipCode() const { return m_hasChipCode; }
    uint8_t chipCode() const { return m_chipCode; }
    uint32_t renderChannelCount() const { return m_renderChannels; }
    uint8_t factoryAudioControlInterface() const { return m_factoryInterface; }
    const EndpointFeatureRecord& probedRecord() const { return m_featureRecord; }
    // For a test that starts from a value stored before the probe.
    void setThirdValue(uint32_t value) { m_featureRecord.thirdValue = value; }


protected:
    NTSTATUS createDescriptorUnit(uint8_t* descriptor) override;
    void fixUpDescriptor(uint8_t*) override {}
    CUSBStream* createStreamEngine(uint32_t capture, uint8_t interfaceNumber, uint32_t terminalNodeId,
        uint32_t clockNodeId, uint32_t* period) override;
    void formatChannels(CUSBStream* stream, uint8_t descriptorChannels, uint16_t* channels,
        uint32_t* mask) override;

private:
    NTSTATUS createOutputTerminal(const uint8_t* descriptor);
    NTSTATUS probeByVariantCode();
    NTSTATUS withUsbDevice();

    ChipClass m_chip;
    bool m_hasChipCode;
    uint8_t m_chipCode;
    uint8_t m_factoryInterface;
    uint32_t m_renderChannels = 2;
    uint32_t m_deviceSwitch = 0;
};

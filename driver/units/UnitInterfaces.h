#pragma once
// The interfaces of the topology units and their value interfaces.
#include "DriverRecords.h"

// ---------------------------------------------------------------------------
// The topology units

// Every topology unit, descriptor-level or node.
class IAudioUnit : public IUnknown
{
public:
    virtual uint32_t GetUnitId() = 0;
    // The `NodeKind`, or a descriptor-level unit's descriptor subtype.
    virtual uint32_t GetUnitType() = 0;
    virtual uint32_t GetSourceCount() = 0;
    // Copies at most *count ids; a larger *count is lowered to the source count.
    virtual NTSTATUS GetSourceIds(uint32_t* count, uint32_t* ids) = 0;
    // Writes the stored values to the device again.
    virtual NTSTATUS Restore() = 0;
    // Re-reads the values from the device.
    virtual NTSTATUS Update() = 0;
    virtual NTSTATUS Start() = 0;
    virtual NTSTATUS Stop() = 0;
    virtual NTSTATUS SetSourceIds(uint32_t count, const uint32_t* ids) = 0;

protected:
    ~IAudioUnit() = default;
};

// A unit that touches the samples of a stream.
class IDspUnit : public IUnknown
{
public:
    // Two operations without behaviour.
    virtual NTSTATUS Reserved1() = 0;
    virtual NTSTATUS Reserved2() = 0;
    virtual NTSTATUS StartDSP(const WaveFormatExtensible* format) = 0;
    virtual NTSTATUS StopDSP() = 0;
    // A block of at most 512 frames: planar float channels for PCM, else the
    // interleaved stream buffer.
    virtual NTSTATUS Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames) = 0;
    virtual NTSTATUS Reset() = 0;

protected:
    ~IDspUnit() = default;
};

// A terminal unit: its terminal types, jacks and endpoint record.
class ITerminalUnit : public IUnknown
{
public:
    virtual NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) = 0;
    virtual NTSTATUS GetTerminalTypeCount(uint32_t* count) = 0;
    virtual NTSTATUS GetTerminalTypeValueArray(uint32_t* types) = 0;
    virtual NTSTATUS SetTerminalTypeValue(uint32_t type) = 0;
    virtual NTSTATUS GetJackCount(uint32_t* count) = 0;
    // Copies min(size, jack count x 36) bytes.
    virtual NTSTATUS GetJackDescription(uint32_t size, JackRecord* records) = 0;
    virtual NTSTATUS GetEndpointRecord(EndpointRecord* record) = 0;
    virtual NTSTATUS SetEndpointRecord(const EndpointRecord* record) = 0;

protected:
    ~ITerminalUnit() = default;
};

// The on/off nodes: mute, automatic gain control, loudness, vendor switches.
class IBooleanUnit : public IUnknown
{
public:
    virtual NTSTATUS GetState(uint32_t channel, uint8_t* state) = 0;
    virtual NTSTATUS SetState(uint32_t channel, uint8_t state) = 0;
    virtual NTSTATUS GetChannelCount(uint32_t* count) = 0;
    virtual NTSTATUS Init(uint32_t sourceId, uint32_t channelCount) = 0;

protected:
    ~IBooleanUnit() = default;
};

// The level nodes: volume, gain pad, bass, mid, treble (1/65536 dB).
class IVolumeUnit : public IUnknown
{
public:
    virtual NTSTATUS GetValue(uint32_t channel, int32_t* value) = 0;
    virtual NTSTATUS SetValue(uint32_t channel, int32_t value) = 0;
    virtual NTSTATUS GetRange(int32_t* maximum, int32_t* minimum, int32_t* step) = 0;
    virtual NTSTATUS GetChannelCount(uint32_t* count) = 0;
    virtual NTSTATUS Init(uint32_t sourceId, uint32_t channelCount, int32_t maximum, int32_t minimum, int32_t step)
        = 0;

protected:
    ~IVolumeUnit() = default;
};

// A node upstream of an output selector: told the terminal type its path ends in.
class ITypeChangeListener : public IUnknown
{
public:
    // callbackObject: where the node announces its re-applied values, or null.
    virtual NTSTATUS NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject) = 0;

protected:
    ~ITypeChangeListener() = default;
};

// The objects a selector tells about its changes: before (new, old) and after (new).
class ISelectionListener : public IUnknown
{
public:
    virtual NTSTATUS SelectionChanging(uint32_t newSelection, uint32_t oldSelection) = 0;
    // After a change: the input the selector now serves.
    virtual NTSTATUS SetActiveId(uint32_t id) = 0;

protected:
    ~ISelectionListener() = default;
};

// A unit on a selector input or a stream path: it works only while the
// input it is bound to (its owner) is the active one.
class IUnitBinding : public ISelectionListener
{
public:
    virtual NTSTATUS SetOwnerId(uint32_t id) = 0;

protected:
    ~IUnitBinding() = default;
};

// A selector: inputs numbered from 1 over its sources.
class ISelectorUnit : public IUnknown
{
public:
    virtual NTSTATUS GetSelection(uint32_t* value) = 0;
    virtual NTSTATUS SetSelection(uint32_t value) = 0;
    virtual NTSTATUS GetInputCount(uint32_t* count) = 0;
    // Keeps the listener with a reference; STATUS_INSUFFICIENT_RESOURCES when it cannot.
    virtual NTSTATUS AddListener(ISelectionListener* listener) = 0;

protected:
    ~ISelectorUnit() = default;
};

// A mixer node that can show itself as an input terminal ("StereoMix").
class IMixerUnit : public IUnknown
{
public:
    virtual NTSTATUS SetAsInputTerminal(uint8_t asInput) = 0;

protected:
    ~IMixerUnit() = default;
};

// A clock link node: the clocks a terminal can run on.
class IClockLinkUnit : public IUnknown
{
public:
    // *count: the caller's capacity in, the number of clocks out.
    virtual NTSTATUS GetClockList(int32_t* count, uint32_t* ids) = 0;
    virtual NTSTATUS GetClockCount(uint32_t* count) = 0;
    virtual NTSTATUS SelectClock(uint32_t id) = 0;
    virtual NTSTATUS GetCurrentClock(uint32_t* id) = 0;
    virtual NTSTATUS IsClockValid(uint8_t* valid) = 0;
    virtual NTSTATUS Init(int32_t count, const uint32_t* ids) = 0;

protected:
    ~IClockLinkUnit() = default;
};

// An output selector node: the terminal type an output currently is.
class IOutputSelectorUnit : public IUnknown
{
public:
    virtual NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) = 0;
    virtual NTSTATUS GetTerminalTypeCount(uint32_t* count) = 0;
    virtual NTSTATUS GetTerminalTypeValueArray(uint32_t* types) = 0;
    virtual NTSTATUS SetTerminalTypeValue(uint32_t type) = 0;
    virtual uint32_t IsTypeChanged() = 0;
    virtual NTSTATUS ClearTypeChanged() = 0;
    virtual NTSTATUS AddListener(ITypeChangeListener* listener) = 0;
    virtual NTSTATUS Init(uint32_t sourceId, uint32_t typeCount, const uint32_t* types) = 0;

protected:
    ~IOutputSelectorUnit() = default;
};

// The parameter array of a DSP effect.
class IParamUnit : public IUnknown
{
public:
    virtual NTSTATUS GetParamSetId(GUID* id) = 0;
    virtual NTSTATUS GetParamCount(uint32_t* count) = 0;
    virtual NTSTATUS GetParamValue(uint32_t start, uint32_t count, int32_t* values) = 0;
    virtual NTSTATUS SetParamValue(uint32_t start, uint32_t count, const int32_t* values) = 0;
    virtual NTSTATUS GetParamRange(uint32_t index, int32_t* a, int32_t* b, int32_t* c) = 0;
    virtual NTSTATUS Init(uint32_t sourceId) = 0;

protected:
    ~IParamUnit() = default;
};

// The switch of a DSP effect with parameters.
class ISwitchUnit : public IUnknown
{
public:
    virtual NTSTATUS GetNodeName(GUID* name) = 0;
    virtual NTSTATUS SetSwitch(uint8_t value) = 0;
    virtual NTSTATUS GetSwitch(uint8_t* value) = 0;
    virtual NTSTATUS GetParamCount(uint32_t* count) = 0;
    virtual NTSTATUS GetParamValue(uint32_t start, uint32_t count, int32_t* values) = 0;
    virtual NTSTATUS SetParamValue(uint32_t start, uint32_t count, const int32_t* values) = 0;
    virtual NTSTATUS GetParamRange(uint32_t index, int32_t* a, int32_t* b, int32_t* c) = 0;
    virtual NTSTATUS Init(uint32_t sourceId) = 0;

protected:
    ~ISwitchUnit() = default;
};

// The clock source a USB Audio Class 2.0 terminal names.
class ITerminalClock : public IUnknown
{
public:
    virtual NTSTATUS GetClockSourceId(uint32_t* id) = 0;

protected:
    ~ITerminalClock() = default;
};

// A unit of a capture endpoint learns its engine.
class ICaptureUnitLink : public IUnknown
{
public:
    virtual NTSTATUS SetCaptureStreamEngine(IStreamEngine* engine) = 0;

protected:
    ~ICaptureUnitLink() = default;
};

// A unit of a render endpoint is marked (with 0).
class IRenderUnitLink : public IUnknown
{
public:
    virtual NTSTATUS MarkRenderUnit(uint32_t value) = 0;

protected:
    ~IRenderUnitLink() = default;
};

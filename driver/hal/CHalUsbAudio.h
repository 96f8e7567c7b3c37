#pragma once
// What the USB Audio Class 1.0 and 2.0 hardware classes share on top of the
// HAL core: the descriptor-level units the parses create (each with one
// reference; a descriptor id finds the first-created unit of that id), the
// walk over the AudioControl descriptors and the linking of the units' nodes,
// the walks that attach a stream engine to the nodes that carry its audio,
// the mute node of a two-node stream, the binding of output-selector nodes,
// the status interrupts, the renaming of an engine whose terminal type
// changed, power changes, and the interrupt thread on the AudioControl
// interface's status endpoint.
//
// Every walk over device-given ids ends: a node met twice stops it, a unit's
// first 12 sources are followed, render linking takes the first 10 output
// terminals; a descriptor shorter than 3 bytes or than its counts need ends
// the parse with STATUS_UNSUCCESSFUL, and nothing is read past the bytes received.
#include "CHalBase.h"
#include "CKernelMutexLock.h"
#include "KEvent.h"
#include "KSystemThread.h"
#include "UsbRequests.h"

#include <atomic>
#include <memory>

class CUSBUAUnit;
class CUSBStream;

class CHalUsbAudio : public IAudioHal, public CHalBase
{
public:
    // Walk limits.
    static constexpr uint32_t maxLinkedSources = 9;
    static constexpr uint32_t maxFollowedSources = 12;
    static constexpr uint32_t ringSize = 20;
    static constexpr uint32_t maxOutputTerminals = 10;

    CHalUsbAudio(IUnknown* outer, uint32_t tag, uint32_t version, uint16_t vendorId, uint16_t productId);
    ~CHalUsbAudio() override;

    DECLARE_DRIVER_UNKNOWN()
    // IUnknown and IDeviceCommon: the IDeviceCommon part; IAdapterPowerManagement; IAudioHal.
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IDeviceCommon
    NTSTATUS Init(KResourceList* resources, KDeviceObject* deviceObject, KDeviceObject* lowerDevice,
        KDeviceObject* physicalDevice) override;
    NTSTATUS Stop() override;
    // The record of the engine's direction and terminal type (the last
    // engine for an index past the count; with none, render of type 0).
    NTSTATUS GetStreamEngineCapabilities(uint32_t index, EndpointFeatureRecord* record) override;
    // Every jack record of both directions set to the default (location not
    // applicable, connected); STATUS_UNSUCCESSFUL after all 40 when one failed.
    NTSTATUS InitEndpointRecords() override;

    // IAdapterPowerManagement
    void PowerChangeState(DevicePowerState newState) override;

    // IAudioHal
    NTSTATUS NeedReenumStreamEngineType(uint32_t argument1, uint32_t argument2, uint32_t argument3) override;
    NTSTATUS GetHalCallbackObject(KNamedCallback** callbackObject) override;

    // The descriptor-unit list.
    NTSTATUS AddDescriptorUnit(CUSBUAUnit* unit);
    NTSTATUS FindDescriptorUnit(uint32_t unitId, CUSBUAUnit** unit);
    uint32_t descriptorUnitCount() const;
    CUSBUAUnit* descriptorUnitAt(uint32_t index) const;

    // The walks of both versions (their 2.0 twins are the same code).
    NTSTATUS LinkStreamToTopology(CUSBStream* stream, uint32_t linkedNodeId);
    NTSTATUS CollectStreamUnits(CUSBStream* stream, uint32_t startNodeId);
    virtual NTSTATUS InsertDspMuteUnit(CUSBStream* stream);
    // A mute node behind the source node, taken by the output terminal of the output node.
    NTSTATUS InsertDspMuteBehind(CUSBStream* stream, IAudioUnit* source, IAudioUnit* output);
    NTSTATUS CreateDspMuteUnit(uint32_t unitId, uint32_t sourceNodeId, uint32_t channels, CUSBStream* stream);

    // The kind-13 nodes' single-source chains learn their terminal type (the
    // last step of a successful streaming parse).
    NTSTATUS bindingPass();

    uint16_t vendorId() const { return m_vendorId; }
    uint16_t productId() const { return m_productId; }
    uint8_t audioControlInterface() const { return m_audioControlInterface; }
    bool interruptThreadRunning() const { return m_thread != nullptr; }

protected:
    // Creates the unit of a class-specific AudioControl descriptor (whose
    // length was checked) through the class's factory for its subtype.
    virtual NTSTATUS createDescriptorUnit(uint8_t* descriptor) = 0;
    // The generic factory: the unit class of the descriptor's subtype, Init, head of the list.
    NTSTATUS createUnit(const uint8_t* descriptor);
    // Adds a unit a factory created to the descriptor units and drops the creator's reference.
    NTSTATUS keepCreatedUnit(CUSBUAUnit* unit);
    // A class-specific rewrite of a descriptor before its factory sees it.
    virtual void fixUpDescriptor(uint8_t* descriptor) { (void)descriptor; }

    // What an AudioStreaming walk knows while it passes one interface.
    struct StreamingPass
    {
        uint8_t interfaceNumber = 0;
        uint8_t alternateSetting = 0;
        CUSBStream* stream = nullptr; // the stream the pass created (the list holds it)
        uint16_t formatTag = 0; // 1.0: wFormatTag of the last AS_GENERAL
        uint8_t formatType = 0; // 2.0: of the last AS_GENERAL
        uint32_t formats = 0;
        uint8_t channels = 0;
        uint32_t channelConfig = 0;
    };
    // The AudioStreaming walk of both versions: one pass per interface from
    // the given one on; AS_GENERAL and FORMAT_TYPE go to the class, the end of
    // a pass that made a stream to streamingPassEnd, and after success the binding pass.
    NTSTATUS parseStreaming(const uint8_t* interfaceDescriptor, uint32_t length, uint8_t protocol);
    virtual NTSTATUS streamingGeneral(const uint8_t* descriptor, StreamingPass& pass) = 0;
    virtual NTSTATUS streamingFormat(const uint8_t* descriptor, StreamingPass& pass) = 0;
    virtual NTSTATUS streamingPassEnd(CUSBStream* stream) = 0;
    // The stream of an AS_GENERAL's terminal link: render for an input
    // terminal, capture for an output terminal, 2.0 with the clock's node;
    // initialised, listed and linked to the topology.
    NTSTATUS createLinkedStream(uint8_t terminalId, uint8_t interfaceNumber, CUSBStream** stream);
    // The stream engine of a streaming interface (the generic one here) and
    // the period its Init takes (0: the engine's default).
    // Joins a new stream to the units on its path (the version's entry point).
    virtual NTSTATUS linkStream(CUSBStream* stream, uint32_t linkedNodeId)
    {
        return LinkStreamToTopology(stream, linkedNodeId);
    }
    virtual CUSBStream* createStreamEngine(uint32_t capture, uint8_t interfaceNumber, uint32_t terminalNodeId,
        uint32_t clockNodeId, uint32_t* period);
    // After a stream's buffers were allocated.
    virtual NTSTATUS streamBuffersAllocated(CUSBStream* stream)
    {
        (void)stream;
        return STATUS_SUCCESS;
    }

    // The AudioControl walk and the link pass; protocol 0 (1.0) or 0x20 (2.0).
    NTSTATUS parseAudioControl(const uint8_t* interfaceDescriptor, uint32_t length, uint8_t protocol);
    NTSTATUS linkPass();
    // A status interrupt of a unit: terminals refresh every stream engine's
    // miniport; other units announce their nodes (1.0 every node after its
    // Update, 2.0 the node the unit names).
    NTSTATUS updateUnit(uint32_t unitId, uint32_t controlSelector, uint32_t channel, bool perNode);
    NTSTATUS updateEveryMiniport();
    void announceNode(uint32_t nodeId);

    // The class's steps around power and the status endpoint.
    virtual NTSTATUS postProbe() { return STATUS_SUCCESS; }
    virtual uint16_t interruptPacketSize() const = 0;
    virtual bool wantsBulkPipe() const { return false; }
    virtual int threadPriority() const = 0;
    virtual uint32_t nameTag() const = 0;
    virtual bool waitsUpdateMiniportDelay() const { return false; }
    // A message of the status endpoint (the bytes received).
    virtual void handleInterrupt(const uint8_t* data, uint32_t length) = 0;
    // Called once when the first status transfer was sent.
    virtual void interruptStarted() {}

    // The status endpoint: selects alternate setting 0 of the AudioControl
    // interface, finds its pipes and starts the thread.
    NTSTATUS startInterrupt();
    void stopInterrupt();
    // The configuration's first interface descriptor of class 1 and the subclass, and its length to the end.
    const uint8_t* findInterface(int interfaceNumber, int alternateSetting, int subclass, uint32_t* remaining);
    // The next AudioStreaming interface descriptor at or after at, whole
    // before end; null when none.
    const uint8_t* nextStreamingInterface(const uint8_t* at, const uint8_t* end);
    // The lowest number no other engine of the direction and type uses.
    uint32_t freeNameNumber(IStreamEngine* engine, uint32_t capture, uint32_t type);

    uint32_t m_tag;
    uint32_t m_version;
    uint16_t m_vendorId;
    uint16_t m_productId;
    uint8_t m_audioControlInterface = 0;
    CObjectList* m_descriptorUnits = nullptr;
    USBD_INTERFACE_INFORMATION* m_interfaceInfo = nullptr;
    uint8_t m_interruptPipe = 0xFF;
    uint8_t m_bulkPipe = 0xFF;
    // Serialises what installs and removes the engines' filters: the
    // interrupt thread's refreshes, renaming and power changes.
    CKernelMutexLock m_miniportLock;

private:
    NTSTATUS renameChangedEngines();
    static void threadRoutine(void* context);
    static NTSTATUS transferDone(KDeviceObject* device, KIrp* irp, void* context);
    void threadMain();

    std::unique_ptr<KSystemThread> m_thread;
    KEvent m_wake{KEvent::Type::Synchronization, false};
    KEvent m_threadDone{KEvent::Type::Notification, false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_interruptDone{false};
    std::atomic<bool> m_bulkDone{false};
    KIrp* m_interruptIrp = nullptr;
    KIrp* m_bulkIrp = nullptr;
};

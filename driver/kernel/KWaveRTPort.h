#pragma once
// The port class's WaveRT port: the filter of one WaveRT miniport, and the
// system's audio engine on it. Init hands the miniport the adapter and the
// port. The engine opens the streaming pin with the range its client asks
// for: the port asks the miniport for the size of the answer, intersects the
// client's range with each of the pin's data ranges, and has the miniport
// create the stream on a port stream of its own (`KWaveRTPin`). The filter's
// property requests go through the miniport's automation tables. When the
// filter goes (its subdevice is unregistered or the adapter removed), the port
// closes every open stream first, then lets go of its miniport.
#include "KWaveRT.h"

#include <mutex>
#include <vector>

class KWaveRTPin;

class KWaveRTPort : public IPort
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("PcWr"); }

    KWaveRTPort();

    NTSTATUS QueryInterface(const GUID& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    NTSTATUS Init(KDeviceObject* device, KIrp* irp, IUnknown* miniport, IUnknown* adapter,
        KResourceList* resources) override;

    // The port of a registered subdevice, null for another kind of port (no reference).
    static KWaveRTPort* of(IUnknown* port);
    // The filter goes: every stream closed, the miniport let go.
    static void close(IUnknown* port);

    const PCFILTER_DESCRIPTOR* description();
    IUnknown* miniport() const { return m_miniport; }
    NTSTATUS property(uint32_t node, const GUID& set, uint32_t id, uint32_t verb, void* instance,
        uint32_t instanceSize, void* value, uint32_t* valueSize);

    // Opens the pin for a client range; the open stream with a reference for
    // the caller (the port keeps its own until the stream is closed).
    NTSTATUS openStream(uint32_t pin, const KSDATARANGE* clientRange, KWaveRTPin** opened);
    size_t openStreams() const;

private:
    ~KWaveRTPort();
    void closeAll();

    std::atomic<uint32_t> m_references{1};
    IUnknown* m_miniport = nullptr;
    mutable std::mutex m_lock;
    std::vector<KWaveRTPin*> m_pins; // one reference each
    bool m_closed = false;
};

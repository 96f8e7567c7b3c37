#pragma once
// A simulated headset loaded through the driver's entry points (driver
// entry, add-device, start) and met as the system meets it: its endpoints'
// wave filters through the port class's WaveRT port, its effect switches
// through the hardware class's units, and a render stream that plays a tone
// in the endpoint's own channel count (front left and right, the rest silent)
// from a buffer of four 10 ms notifications. The removal at the end moves
// the clock while the streams stop.
#include "KWaveRTPin.h"
#include "KWaveRTPort.h"
#include "UacDriverRig.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class EntryHeadset
{
public:
    // The device and the configuration descriptor it answers.
    EntryHeadset(std::unique_ptr<SimUsbDevice> device, std::vector<uint8_t> configuration);
    ~EntryHeadset();

    NTSTATUS start() { return m_rig->loadAndStart(); }
    UacDriverRig& rig() { return *m_rig; }
    SimUsbDevice& device() { return m_rig->device(); }

    // The first engine of the direction whose wave filter is registered (its
    // jack is present); -1 when none.
    int firstEngine(bool capture) const;
    KWaveRTPort* port(uint32_t engine) const;
    // The isochronous data endpoint of the engine's interface; 0 when none.
    uint8_t dataEndpoint(uint32_t engine) const;
    // Every effect switch of the headset turned on; how many took it.
    int switchEffectsOn();
    // Every virtual-surround effect (the parameter set the 410B and 410LX
    // terminals carry) engaged through its enable, parameter 0; how many took it.
    int engageVirtualSurround();

    // Opens the streaming pin of the engine for 16-bit PCM at the rate in its
    // first format's channel count; null when the port refused.
    KWaveRTPin* open(uint32_t engine, uint32_t rate, NTSTATUS* status = nullptr);
    // The first render engine with a filter plays the tone; its status.
    NTSTATUS playTone(double frequency, double amplitude, uint32_t rate);
    KWaveRTPin* pin() const { return m_pin; }
    int renderEngine() const { return m_renderEngine; }
    uint32_t channels() const { return m_channels; }
    // Closes the pin while the clock moves; its status (success without one).
    NTSTATUS closePin();

    // A client's PCM range as the system's audio engine asks for it.
    static KSDATARANGE_AUDIO clientRange(uint32_t channels, uint32_t minimumBits, uint32_t maximumBits,
        uint32_t minimumRate, uint32_t maximumRate);
    static void writeTone(uint8_t* buffer, uint32_t bytes, uint32_t channels, double frequency, double amplitude,
        uint32_t rate);

private:
    // The call on every unit that answers the interface (released after it);
    // how many calls returned true.
    int forEachUnit(const GUID& iid, const std::function<bool(void*)>& call);

    std::unique_ptr<UacDriverRig> m_rig;
    std::vector<uint8_t> m_configuration;
    KWaveRTPin* m_pin = nullptr;
    int m_renderEngine = -1;
    uint32_t m_channels = 0;
};

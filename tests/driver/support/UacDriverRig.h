#pragma once
// A simulated USB audio device loaded through the driver's own entry points:
// the driver entry on a driver object, the add-device routine with the bus's
// physical device, the start request from the Plug and Play manager, and the
// removal at the end (also when a test does not remove it). The machine's
// port class, I/O manager and system answers start fresh.
#include "AdapterDevice.h"
#include "CHalUsbAudio.h"
#include "CUSBStream.h"
#include "CUSBUAUnit.h"
#include "SimUsbBus.h"
#include "SimUsbHeadsets.h"

#include <memory>
#include <string>
#include <vector>

class UacDriverRig
{
public:
    explicit UacDriverRig(std::unique_ptr<SimUsbDevice> device);
    ~UacDriverRig();

    // DriverEntry and AddDevice; then the start request.
    NTSTATUS load();
    NTSTATUS start();
    // load() and start() together.
    NTSTATUS loadAndStart();
    NTSTATUS surpriseRemove();
    NTSTATUS remove();

    SimUsbBus& bus() { return m_bus; }
    SimUsbDevice& device() { return *m_device; }
    KDriverObject& driver() { return m_driver; }
    KDeviceObject* physicalDevice() { return m_bus.physicalDevice(); }
    // The adapter device (null before AddDevice and after the removal).
    KDeviceObject* fdo() const { return m_fdo; }
    AdapterExtension* extension() const { return m_fdo ? AdapterExtensionOf(m_fdo) : nullptr; }
    IDeviceCommon* common() const;
    // The hardware class behind the adapter, null when there is none.
    CHalUsbAudio* hal() const;
    CUSBStream* engine(uint32_t index) const;
    std::u16string engineName(uint32_t index) const;
    std::vector<std::u16string> subdevices() const;
    // The node unit with the id, null when none.
    IAudioUnit* node(uint32_t id) const;
    std::vector<uint32_t> sourcesOf(IAudioUnit* unit) const;
    // The formats of an engine.
    std::vector<WaveFormatExtensible> formats(uint32_t engine) const;

    static std::string text(const std::u16string& text);

private:
    std::unique_ptr<SimUsbDevice> m_device;
    SimUsbBus m_bus;
    KDriverObject m_driver;
    KDeviceObject* m_fdo = nullptr;
    bool m_removed = false;
};

#pragma once

#include "HidrawBackend.h"
#include "SimHidrawNodes.h"

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class SimDevice;
class SimMemoryStore;

// The HID backend of the simulator: the device library's own hidraw layer
// (HidrawBackend: collection paths, one shared node per interface, routing by
// report id, the stale-path check) over the simulator's nodes (SimHidrawNodes),
// so that everything above the kernel runs as on a real machine.
class SimHidBackend : public HidrawBackend
{
public:
    SimHidBackend();
    ~SimHidBackend() override;

    void addDevice(std::shared_ptr<SimDevice> device);
    // Runs `arrivals` on a thread of its own, which adds devices as it makes
    // them; until it ends, whoever looks at the bus (enumerates, counts, opens,
    // lists the devices) waits for them. The caller goes on at once.
    void addDevicesOnThread(std::function<void(SimHidBackend&)> arrivals);
    void removeDevice(const std::shared_ptr<SimDevice>& device);
    std::vector<std::shared_ptr<SimDevice>> devices() const;
    // Replaces a device by its successor, the way a receiver that took a new
    // product id leaves the bus and comes back under the new id: `old` is gone
    // from the listings at once, and `successor` shows up after
    // `absentEnumerations` further enumerations that find neither. Takes only the
    // nodes' own lock, so a device's report handler may call it (the family
    // unplugs the old device itself, under its pump lock, if open files should
    // fail).
    void replaceDevice(const std::shared_ptr<SimDevice>& old, std::shared_ptr<SimDevice> successor,
                       int absentEnumerations = 0);
    // Devices announced by replaceDevice that have not shown up yet.
    int pendingDevices() const;
    // Enumerations that asked for the ids of a device announced by
    // replaceDevice while it had not shown up yet: the searches a program made
    // in vain while a device restarted.
    int missedSearches() const;
    // The hidraw node of a device's interface (/dev/hidrawN).
    QByteArray nodeOf(const SimDevice& device, int interfaceNumber) const;

    int initCount() const;
    int exitCount() const;

    // The store that keeps the devices' memory across program starts; it goes
    // (and writes what changed) before the devices.
    void setMemoryStore(std::unique_ptr<SimMemoryStore> store);
    SimMemoryStore* memoryStore() const { return m_memoryStore.get(); }

private:
    SimHidrawNodes& simNodes() const;

    std::unique_ptr<SimMemoryStore> m_memoryStore;
    std::thread m_arrivals;
};

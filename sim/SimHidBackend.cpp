/*
 * Runs the hidraw layer over simulated nodes and forwards the bus operations to SimHidrawNodes,
 * which holds the devices and does its own locking. What it adds is the lifetime of the memory
 * store and of one thread that may add devices in the background.
 */
#include "SimHidBackend.h"

#include "SimDevice.h"
#include "SimMemoryStore.h"

#include <future>

SimHidBackend::SimHidBackend() : HidrawBackend(std::make_unique<SimHidrawNodes>()) {}

SimHidBackend::~SimHidBackend()
{
    // The thread works on this object, so it has to end before any member goes; destroying a
    // joinable std::thread would also terminate the program.
    if (m_arrivals.joinable())
        m_arrivals.join();
    m_memoryStore.reset();
}

void SimHidBackend::setMemoryStore(std::unique_ptr<SimMemoryStore> store)
{
    m_memoryStore = std::move(store);
}

SimHidrawNodes& SimHidBackend::simNodes() const
{
    // The cast holds because the constructor hands the base class a SimHidrawNodes.
    return static_cast<SimHidrawNodes&>(nodes());
}

void SimHidBackend::addDevice(std::shared_ptr<SimDevice> device)
{
    simNodes().addDevice(std::move(device));
}

void SimHidBackend::addDevicesOnThread(std::function<void(SimHidBackend&)> arrivals)
{
    // One batch of arrivals at a time: assigning to a thread that is still joinable would
    // terminate the program.
    if (m_arrivals.joinable())
        m_arrivals.join();
    // The gate closes before the thread runs, so that nothing looks in between.
    std::promise<void> gateClosed;
    std::future<void> closed = gateClosed.get_future();
    // The thread waits until beginArrivals() knows its id; without that, its own addDevice() could
    // be made to wait for itself.
    m_arrivals = std::thread([this, arrivals = std::move(arrivals), closed = std::move(closed)] {
        closed.wait();
        arrivals(*this);
        simNodes().endArrivals();
    });
    simNodes().beginArrivals(m_arrivals.get_id());
    gateClosed.set_value();
}

void SimHidBackend::removeDevice(const std::shared_ptr<SimDevice>& device)
{
    simNodes().removeDevice(device);
}

std::vector<std::shared_ptr<SimDevice>> SimHidBackend::devices() const
{
    return simNodes().devices();
}

void SimHidBackend::replaceDevice(const std::shared_ptr<SimDevice>& old,
                                  std::shared_ptr<SimDevice> successor, int absentEnumerations)
{
    simNodes().replaceDevice(old, std::move(successor), absentEnumerations);
}

int SimHidBackend::pendingDevices() const
{
    return simNodes().pendingDevices();
}

int SimHidBackend::missedSearches() const
{
    return simNodes().missedSearches();
}

QByteArray SimHidBackend::nodeOf(const SimDevice& device, int interfaceNumber) const
{
    return simNodes().nodeOf(&device, interfaceNumber);
}

int SimHidBackend::initCount() const
{
    return simNodes().initCount();
}

int SimHidBackend::exitCount() const
{
    return simNodes().exitCount();
}

#pragma once

#include "HidrawNodeBackend.h"

#include <QMap>
#include <QMutex>
#include <QWaitCondition>

#include <memory>
#include <thread>
#include <vector>

class SimDevice;

// The simulator's hidraw nodes: one node per interface of each simulated
// device, named /dev/hidrawN as the kernel names them (a new node takes the
// lowest free number, so the node of a device that left may come back for
// another device). It also counts init() and exit() so that tests can check
// when the library state is released.
class SimHidrawNodes : public HidrawNodeBackend
{
public:
    SimHidrawNodes();
    ~SimHidrawNodes() override;

    // Devices arrive on a thread of their own between these two calls (the
    // thread that calls beginArrivals() adds them): until endArrivals(), every
    // other caller waits for them, so that what it sees is the whole bus, as
    // when the devices were added before it looked.
    void beginArrivals(std::thread::id adder);
    void endArrivals();

    void addDevice(std::shared_ptr<SimDevice> device);
    void removeDevice(const std::shared_ptr<SimDevice>& device);
    std::vector<std::shared_ptr<SimDevice>> devices() const;
    // See SimHidBackend::replaceDevice.
    void replaceDevice(const std::shared_ptr<SimDevice>& old, std::shared_ptr<SimDevice> successor,
                       int absentEnumerations);
    int pendingDevices() const;
    // See SimHidBackend::missedSearches.
    int missedSearches() const;
    // The node of a device's interface; empty when the device is not listed.
    QByteArray nodeOf(const SimDevice* device, int interfaceNumber) const;

    int init() override;
    int exit() override;
    QList<HidrawNodeInfo> enumerateNodes(quint16 vendorId, quint16 productId) override;
    std::unique_ptr<HidrawNode> openNode(const QByteArray& node) override;
    QString errorText() const override;
    int countPresent(quint16 vendorId) override;

    int initCount() const;
    int exitCount() const;

private:
    struct Node
    {
        std::shared_ptr<SimDevice> device;
        int interfaceNumber = 0;
    };
    // Waits, with the lock held, until the arriving devices are in (at once on
    // the thread that adds them).
    void waitForArrivalsLocked() const;
    void listLocked(std::shared_ptr<SimDevice> device);
    void unlistLocked(const std::shared_ptr<SimDevice>& device);
    // Interfaces added to a listed device after it was added get their nodes.
    void assignNodesLocked();

    mutable QMutex m_mutex;
    mutable QWaitCondition m_arrived;
    bool m_arriving = false;
    std::thread::id m_adder;
    std::vector<std::shared_ptr<SimDevice>> m_devices;
    QMap<int, Node> m_nodes;
    struct Pending
    {
        std::shared_ptr<SimDevice> device;
        int absentEnumerations = 0;
    };
    std::vector<Pending> m_pending;
    int m_missedSearches = 0;
    int m_inits = 0;
    int m_exits = 0;
    QString m_error;
};

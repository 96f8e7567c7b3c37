#pragma once

#include "HidBackend.h"

#include <QMutex>

#include <memory>
#include <vector>

class SimDevice;

// The HID backend of the simulator: it lists and opens the collections of the
// simulated devices it holds. It also counts init() and exit() so that tests can
// check when the library state is released.
class SimHidBackend : public HidBackend
{
public:
    SimHidBackend();
    ~SimHidBackend() override;

    void addDevice(std::shared_ptr<SimDevice> device);
    void removeDevice(const std::shared_ptr<SimDevice>& device);
    std::vector<std::shared_ptr<SimDevice>> devices() const;
    // Replaces a device by its successor, the way a receiver that took a new
    // product id leaves the bus and comes back under the new id: `old` is gone
    // from the listings at once, and `successor` shows up after
    // `absentEnumerations` further enumerations that find neither. Takes only the
    // backend's own lock, so a device's report handler may call it (the family
    // unplugs the old device itself, under its pump lock, if open handles should
    // fail).
    void replaceDevice(const std::shared_ptr<SimDevice>& old, std::shared_ptr<SimDevice> successor,
                       int absentEnumerations = 0);
    // Devices announced by replaceDevice that have not shown up yet.
    int pendingDevices() const;

    int init() override;
    int exit() override;
    QList<HidDeviceInfo> enumerate(quint16 vendorId, quint16 productId) override;
    std::unique_ptr<HidConnection> openPath(const QByteArray& path) override;
    std::unique_ptr<HidConnection> open(quint16 vendorId, quint16 productId,
                                        const QString& serialNumber) override;
    QString errorText() const override;
    int countPresent(quint16 vendorId) override;

    int initCount() const;
    int exitCount() const;

private:
    mutable QMutex m_mutex;
    std::vector<std::shared_ptr<SimDevice>> m_devices;
    struct Pending
    {
        std::shared_ptr<SimDevice> device;
        int absentEnumerations = 0;
    };
    std::vector<Pending> m_pending;
    int m_inits = 0;
    int m_exits = 0;
    QString m_error;
};

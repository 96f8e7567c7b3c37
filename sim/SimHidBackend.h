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
    int m_inits = 0;
    int m_exits = 0;
    QString m_error;
};

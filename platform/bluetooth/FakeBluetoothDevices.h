#pragma once

#include "BluetoothDevices.h"

#include <QMutex>

// The devices a test sets; each ask is counted.
class FakeBluetoothDevices : public BluetoothDevices
{
public:
    QList<Device> knownDevices() override;
    void setDevices(const QList<Device>& devices);
    int askCount() const;

private:
    mutable QMutex m_mutex;
    QList<Device> m_devices;
    int m_asks = 0;
};

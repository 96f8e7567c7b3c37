#include "FakeBluetoothDevices.h"

#include <QMutexLocker>

QList<BluetoothDevices::Device> FakeBluetoothDevices::knownDevices()
{
    QMutexLocker lock(&m_mutex);
    ++m_asks;
    return m_devices;
}

void FakeBluetoothDevices::setDevices(const QList<Device>& devices)
{
    QMutexLocker lock(&m_mutex);
    m_devices = devices;
}

int FakeBluetoothDevices::askCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_asks;
}

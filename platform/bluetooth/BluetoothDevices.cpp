#include "BluetoothDevices.h"

#include "BluezBluetoothDevices.h"

#include <QStringList>

#include <atomic>

BluetoothDevices::~BluetoothDevices() = default;

quint64 BluetoothDevices::parseAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 6)
        return 0;
    quint64 address = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        if (!ok || part.size() != 2 || byte > 0xFF)
            return 0;
        address = address << 8 | byte;
    }
    return address;
}

namespace {
std::atomic<BluetoothDevices*> installedBluetoothDevices{nullptr};
}

BluetoothDevices& BluetoothDevices::current()
{
    if (BluetoothDevices* instance = installedBluetoothDevices.load(std::memory_order_acquire))
        return *instance;
    static BluezBluetoothDevices system;
    return system;
}

void BluetoothDevices::install(BluetoothDevices* instance)
{
    installedBluetoothDevices.store(instance, std::memory_order_release);
}

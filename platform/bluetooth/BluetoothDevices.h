#pragma once

#include <QList>
#include <QString>

// The Bluetooth devices this machine knows (paired, trusted or connected), by
// name and 48-bit address, as the kit finds the address of a Bluetooth
// headset's audio endpoint by the endpoint's name. No new search is started.
class BluetoothDevices
{
public:
    struct Device
    {
        QString name;
        quint64 address = 0;
    };

    virtual ~BluetoothDevices();

    virtual QList<Device> knownDevices() = 0;

    // "AA:BB:CC:DD:EE:FF" as a number; 0 for anything else.
    static quint64 parseAddress(const QString& text);

    // The one the kit uses; nullptr restores the system's.
    static BluetoothDevices& current();
    static void install(BluetoothDevices* instance);
};

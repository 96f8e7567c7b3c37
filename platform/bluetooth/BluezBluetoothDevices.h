#pragma once

#include "BluetoothDevices.h"

// BlueZ over the system bus: the org.bluez.Device1 objects of its object
// manager that are paired, trusted or connected. Without a bus or BlueZ the
// list is empty (logged once); each ask waits at most 5 s.
class BluezBluetoothDevices : public BluetoothDevices
{
public:
    QList<Device> knownDevices() override;
};

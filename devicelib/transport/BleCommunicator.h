#pragma once

#include "ZorviDeviceGlobal.h"

#include <QObject>
#include <QString>
#include <QVariantList>

// The Bluetooth LE utility of the device query: a timed scan of the devices in
// range, and the identification of one device by the PnP ID of its Device
// Information service. Both block the calling thread in a local event loop of
// their own until they are done or their time-out expires; that thread keeps
// dispatching its other events meanwhile. Nothing is kept from one call to the
// next, and nothing is ever written to a device.
class ZORVIDEVICE_EXPORT BleCommunicator : public QObject
{
    Q_OBJECT
public:
    static constexpr char DeviceInfoServiceUuid[] = "0000180a-0000-1000-8000-00805f9b34fb";
    static constexpr char PnpIdCharacteristicUuid[] = "00002a50-0000-1000-8000-00805f9b34fb";
    static constexpr int ServiceCheckDelayMs = 100;

    explicit BleCommunicator(QObject* parent = nullptr);
    ~BleCommunicator() override;

    // {"name", "mac"} per device the discovery reported, in its order; what was
    // found so far when the time-out ends the scan.
    QVariantList scanDevices(int timeoutMs);
    // [vendor id, product id] from the device's PnP ID, empty on any failure.
    QVariantList connectToDevice(const QString& address, int timeoutMs);
};

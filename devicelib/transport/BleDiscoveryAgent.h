#pragma once

#include "ZorviDeviceGlobal.h"

#include <QBluetoothDeviceInfo>
#include <QObject>
#include <QString>

// A timed discovery of the Bluetooth devices in range, as
// QBluetoothDeviceDiscoveryAgent offers it.
class ZORVIDEVICE_EXPORT BleDiscoveryAgent : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BleDiscoveryAgent() override;

    // Starts with the platform's default discovery methods.
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void deviceDiscovered(QBluetoothDeviceInfo info);
    void finished();
    void canceled();
    // The discovery cannot run (no adapter, adapter switched off, stack error).
    void errorOccurred(QString errorText);
};

#pragma once

#include "ZorviDeviceGlobal.h"

#include <QBluetoothUuid>
#include <QList>
#include <QLowEnergyController>
#include <QObject>

class GattService;

// A GATT client connection to one device, as QLowEnergyController offers it in the
// central role. Every operation answers later through the signals.
class ZORVIDEVICE_EXPORT GattLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~GattLink() override;

    virtual void connectToDevice() = 0;
    virtual void disconnectFromDevice() = 0;
    virtual void discoverServices() = 0;
    virtual QList<QBluetoothUuid> services() const = 0;
    // nullptr when the link does not know the service.
    virtual GattService* createServiceObject(const QBluetoothUuid& service, QObject* parent) = 0;

signals:
    void connected();
    void disconnected();
    void errorOccurred(QLowEnergyController::Error error);
    void serviceDiscovered(QBluetoothUuid service);
    void discoveryFinished();
};

#include "QtGattLink.h"

#include "QtGattService.h"

QtGattLink::QtGattLink(const QBluetoothDeviceInfo& device, QObject* parent)
    : GattLink(parent), m_controller(QLowEnergyController::createCentral(device, this))
{
    connect(m_controller, &QLowEnergyController::connected, this, &GattLink::connected);
    connect(m_controller, &QLowEnergyController::disconnected, this, &GattLink::disconnected);
    connect(m_controller, QOverload<QLowEnergyController::Error>::of(&QLowEnergyController::error),
            this, &GattLink::errorOccurred);
    connect(m_controller, &QLowEnergyController::serviceDiscovered, this,
            &GattLink::serviceDiscovered);
    connect(m_controller, &QLowEnergyController::discoveryFinished, this,
            &GattLink::discoveryFinished);
}

QtGattLink::~QtGattLink() = default;

void QtGattLink::connectToDevice()
{
    m_controller->connectToDevice();
}

void QtGattLink::disconnectFromDevice()
{
    m_controller->disconnectFromDevice();
}

void QtGattLink::discoverServices()
{
    m_controller->discoverServices();
}

QList<QBluetoothUuid> QtGattLink::services() const
{
    return m_controller->services();
}

GattService* QtGattLink::createServiceObject(const QBluetoothUuid& service, QObject* parent)
{
    QLowEnergyService* qtService = m_controller->createServiceObject(service);
    if (!qtService)
        return nullptr;
    return new QtGattService(qtService, parent);
}

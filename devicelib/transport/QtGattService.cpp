#include "QtGattService.h"

#include <QLowEnergyDescriptor>

QtGattService::QtGattService(QLowEnergyService* service, QObject* parent)
    : GattService(parent), m_service(service)
{
    m_service->setParent(this);
    connect(m_service, &QLowEnergyService::stateChanged, this, &GattService::stateChanged);
    connect(m_service, &QLowEnergyService::characteristicRead, this,
            [this](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                emit characteristicRead(c.uuid(), value);
            });
    connect(m_service, &QLowEnergyService::characteristicChanged, this,
            [this](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                emit characteristicChanged(c.uuid(), value);
            });
    connect(m_service, &QLowEnergyService::descriptorWritten, this,
            [this](const QLowEnergyDescriptor& d, const QByteArray& value) {
                emit descriptorWritten(d.uuid(), value);
            });
}

QtGattService::~QtGattService() = default;

QBluetoothUuid QtGattService::serviceUuid() const
{
    return m_service->serviceUuid();
}

QLowEnergyService::ServiceState QtGattService::state() const
{
    return m_service->state();
}

void QtGattService::discoverDetails()
{
    m_service->discoverDetails();
}

QList<GattCharacteristicInfo> QtGattService::characteristics() const
{
    QList<GattCharacteristicInfo> infos;
    const QList<QLowEnergyCharacteristic> all = m_service->characteristics();
    for (const QLowEnergyCharacteristic& c : all) {
        if (!c.isValid())
            continue;
        GattCharacteristicInfo info;
        info.uuid = c.uuid();
        info.properties = c.properties();
        const QList<QLowEnergyDescriptor> descriptors = c.descriptors();
        for (const QLowEnergyDescriptor& d : descriptors)
            info.descriptors.append(d.uuid());
        infos.append(info);
    }
    return infos;
}

void QtGattService::readCharacteristic(const QBluetoothUuid& characteristic)
{
    m_service->readCharacteristic(m_service->characteristic(characteristic));
}

void QtGattService::writeCharacteristic(const QBluetoothUuid& characteristic,
                                        const QByteArray& value, bool withResponse)
{
    m_service->writeCharacteristic(m_service->characteristic(characteristic), value,
                                   withResponse ? QLowEnergyService::WriteWithResponse
                                                : QLowEnergyService::WriteWithoutResponse);
}

void QtGattService::writeDescriptor(const QBluetoothUuid& characteristic,
                                    const QBluetoothUuid& descriptor, const QByteArray& value)
{
    const QLowEnergyDescriptor d =
        m_service->characteristic(characteristic).descriptor(descriptor);
    m_service->writeDescriptor(d, value);
}

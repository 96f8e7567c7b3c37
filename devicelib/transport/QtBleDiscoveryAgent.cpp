#include "QtBleDiscoveryAgent.h"

#include <QBluetoothDeviceDiscoveryAgent>

QtBleDiscoveryAgent::QtBleDiscoveryAgent(QObject* parent)
    : BleDiscoveryAgent(parent), m_agent(new QBluetoothDeviceDiscoveryAgent(this))
{
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
            &BleDiscoveryAgent::deviceDiscovered);
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this,
            &BleDiscoveryAgent::finished);
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this,
            &BleDiscoveryAgent::canceled);
    connect(m_agent,
            QOverload<QBluetoothDeviceDiscoveryAgent::Error>::of(
                &QBluetoothDeviceDiscoveryAgent::error),
            this, [this] { emit errorOccurred(m_agent->errorString()); });
}

QtBleDiscoveryAgent::~QtBleDiscoveryAgent() = default;

void QtBleDiscoveryAgent::start()
{
    m_agent->start();
}

void QtBleDiscoveryAgent::stop()
{
    if (m_agent->isActive())
        m_agent->stop();
}

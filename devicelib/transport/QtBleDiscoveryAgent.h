#pragma once

#include "BleDiscoveryAgent.h"

class QBluetoothDeviceDiscoveryAgent;

// BleDiscoveryAgent over a QBluetoothDeviceDiscoveryAgent with its default
// discovery methods and time-out.
class QtBleDiscoveryAgent : public BleDiscoveryAgent
{
    Q_OBJECT
public:
    explicit QtBleDiscoveryAgent(QObject* parent = nullptr);
    ~QtBleDiscoveryAgent() override;

    void start() override;
    void stop() override;

private:
    QBluetoothDeviceDiscoveryAgent* m_agent;
};

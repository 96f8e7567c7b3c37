#pragma once

#include "BleDiscoveryAgent.h"

class SimBleBackend;

// Replays the backend's scan script on virtual time.
class SimBleDiscoveryAgent : public BleDiscoveryAgent
{
    Q_OBJECT
public:
    explicit SimBleDiscoveryAgent(SimBleBackend& backend);
    ~SimBleDiscoveryAgent() override;

    void start() override;
    void stop() override;

private:
    SimBleBackend& m_backend;
    bool m_active = false;
};

#pragma once

#include "BleBackend.h"

// Bluetooth LE through Qt Bluetooth (BlueZ on Linux), timers through QTimer and
// waits through a local QEventLoop.
class ZORVIDEVICE_EXPORT QtBleBackend : public BleBackend
{
public:
    GattLink* createCentral(const QBluetoothDeviceInfo& device, QObject* parent) override;
    std::unique_ptr<BleDiscoveryAgent> createDiscoveryAgent() override;
    void singleShot(int ms, QObject* context, std::function<void()> handler) override;
    bool exec(BleWait& wait, int timeoutMs) override;
    void processEvents(int maxMs) override;
};

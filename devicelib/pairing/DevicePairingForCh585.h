#pragma once

#include "DevicePairing.h"

// Pairs a device with a WCH CH585 receiver: pairing mode, a fresh RF access
// address in the CH585 layout, then one wait inside the pairing-state command
// for the state that the device type reports. No polling loop of its own and
// no read-back.
class ZORVIDEVICE_EXPORT DevicePairingForCh585 : public DevicePairing
{
    Q_OBJECT
public:
    DevicePairingForCh585(QString deviceName, QString connectType, QObject* parent = nullptr);

protected:
    void run() override;
};

#pragma once

#include "DevicePairing.h"

// Pairs a device with a Nordic L15-class receiver (chip types 3, 6, 8 and 11):
// pairing mode and a fresh RF access address, polling of the receiver's mode
// until it leaves pairing mode, then a read-back of the address it holds. The
// product id is changed through the receiver's memory (MTP mode, three memory
// writes, reset) instead of command 1013.
class ZORVIDEVICE_EXPORT DevicePairingForNordicL15 : public DevicePairing
{
    Q_OBJECT
public:
    DevicePairingForNordicL15(QString deviceName, QString connectType, QObject* parent = nullptr);

    // Writes `pid` to the receiver's three id places and resets it; hides the
    // base's command-1013 change.
    bool ChangePid(int pid);

protected:
    void run() override;
};

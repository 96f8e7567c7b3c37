#pragma once

#include "DevicePairing.h"

// Pairs a device with a NearLink receiver. No product-id change and no access
// address: the receiver is put into pairing mode (at most three attempts) and
// its pairing state is polled on the handle that stays open until the end.
class ZORVIDEVICE_EXPORT DevicePairingNearLink : public DevicePairing
{
    Q_OBJECT
public:
    DevicePairingNearLink(QString deviceName, QString connectType, QObject* parent = nullptr);

protected:
    void run() override;

    // Attempts left to put the receiver into pairing mode.
    int m_paiModeRetries = 3;
};

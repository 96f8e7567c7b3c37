#pragma once

#include "HidBackend.h"

// The real backend: hidapi over the kernel's hidraw devices.
class ZORVIDEVICE_EXPORT HidApiBackend : public HidBackend
{
public:
    int init() override;
    int exit() override;
    QList<HidDeviceInfo> enumerate(quint16 vendorId, quint16 productId) override;
    std::unique_ptr<HidConnection> openPath(const QByteArray& path) override;
    std::unique_ptr<HidConnection> open(quint16 vendorId, quint16 productId,
                                        const QString& serialNumber) override;
    QString errorText() const override;
};

#pragma once

#include "HidBackend.h"
#include "HidrawPathLayer.h"

#include <QMutex>

// The real backend: hidapi over the kernel's hidraw devices, with collection
// paths in the form the model matching reads (see HidrawPathLayer).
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
    int countPresent(quint16 vendorId) override;

private:
    void setError(const QString& text);

    HidrawPathLayer m_paths;
    mutable QMutex m_errorMutex;
    QString m_error;
};

#pragma once

#include "HidrawNodeBackend.h"
#include "HidrawSysfs.h"

#include <QMutex>

// The real nodes: hidapi over the kernel's hidraw devices, with the report
// descriptors and the interfaces' places read from sysfs.
class ZORVIHID_EXPORT HidApiNodeBackend : public HidrawNodeBackend
{
public:
    explicit HidApiNodeBackend(const HidrawSysfs& sysfs = HidrawSysfs());

    int init() override;
    int exit() override;
    QList<HidrawNodeInfo> enumerateNodes(quint16 vendorId, quint16 productId) override;
    std::unique_ptr<HidrawNode> openNode(const QByteArray& node) override;
    QString errorText() const override;
    int countPresent(quint16 vendorId) override;

private:
    void setError(const QString& text);

    HidrawSysfs m_sysfs;
    mutable QMutex m_errorMutex;
    QString m_error;
};

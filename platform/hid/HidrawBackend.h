#pragma once

#include "HidBackend.h"
#include "HidrawNodeBackend.h"
#include "HidrawPathLayer.h"

#include <QHash>
#include <QMutex>

#include <memory>

class HidrawSharedNode;

// The HID backend over hidraw nodes, the same for the real nodes and the
// simulator's. It lists every top-level collection of a node under a
// Windows-form path (HidrawPathLayer) and opens such a path as a connection that
// sees only its own collection: the collections of one interface share one open
// node (HidrawSharedNode, counted by its connections), which routes each input
// report to the collection that declares its report id.
//
// A path is only as good as the listing that gave it out: each enumeration
// replaces the paths it covers, and an open checks that the node still belongs
// to the device the path was listed for (vendor id, product id, interface)
// before anything is written to it.
class ZORVIHID_EXPORT HidrawBackend : public HidBackend
{
public:
    explicit HidrawBackend(std::unique_ptr<HidrawNodeBackend> nodes);
    ~HidrawBackend() override;

    int init() override;
    int exit() override;
    QList<HidDeviceInfo> enumerate(quint16 vendorId, quint16 productId) override;
    std::unique_ptr<HidConnection> openPath(const QByteArray& path) override;
    std::unique_ptr<HidConnection> open(quint16 vendorId, quint16 productId,
                                        const QString& serialNumber) override;
    QString errorText() const override;
    int countPresent(quint16 vendorId) override;

    HidrawNodeBackend& nodes() const { return *m_nodes; }
    // Nodes that connections hold open.
    int openNodes() const;

private:
    std::shared_ptr<HidrawSharedNode> sharedNode(const HidrawPathLayer::Entry& entry);
    std::shared_ptr<HidrawSharedNode> wholeNode(const QByteArray& node);
    void setError(const QString& text);

    std::unique_ptr<HidrawNodeBackend> m_nodes;
    HidrawPathLayer m_paths;
    mutable QMutex m_mutex;
    QHash<QByteArray, std::weak_ptr<HidrawSharedNode>> m_open;
    QString m_error;
};

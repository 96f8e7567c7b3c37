#pragma once

#include "HidrawNode.h"
#include "ZorviHidGlobal.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// One hidraw node as the system lists it: one USB HID interface.
struct HidrawNodeInfo
{
    QByteArray node;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber;
    quint16 releaseNumber = 0;
    QString manufacturer;
    QString product;
    int interfaceNumber = -1;
    // The interface's report descriptor as the device gave it; empty when it
    // could not be read.
    QByteArray reportDescriptor;
    // The device-instance part of the collection paths (see HidrawPathLayer):
    // the same for every listing of this interface on this port.
    QString instance;
    // Changes whenever the device is plugged in again (see HidrawNodeIdentity).
    QString deviceKey;
    // Usage page and usage of the top-level collections as the system lists
    // them, for a descriptor that cannot be read.
    QList<QPair<quint16, quint16>> listedCollections;
};

// The level below HidBackend: whole hidraw nodes, one per interface. The real
// one goes through hidapi and sysfs; the simulator in sim/ has its own. Above it,
// HidrawBackend turns nodes into collection paths and routes their reports, the
// same code for both.
class ZORVIHID_EXPORT HidrawNodeBackend
{
public:
    virtual ~HidrawNodeBackend();

    // Library state of the backend; 0 on success, like hid_init and hid_exit.
    virtual int init() = 0;
    virtual int exit() = 0;
    // Nodes whose ids match; 0 matches any id.
    virtual QList<HidrawNodeInfo> enumerateNodes(quint16 vendorId, quint16 productId) = 0;
    // nullptr when the node cannot be opened; errorText() then says why.
    virtual std::unique_ptr<HidrawNode> openNode(const QByteArray& node) = 0;
    virtual QString errorText() const = 0;
    // How many HID interfaces of the vendor are present, as cheaply as the
    // backend can: the enumeration thread polls it.
    virtual int countPresent(quint16 vendorId) = 0;
};

#pragma once

#include "HidBackend.h"
#include "HidReportDescriptor.h"
#include "HidrawNodeBackend.h"
#include "ZorviHidGlobal.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>

// The model matching reads HID paths in the form Windows gives them: the
// interface ("mi_01"), the collection ("col02"), both two hexadecimal digits, and a device-instance part shared
// by all collections of one interface. On Linux a whole interface is one
// "/dev/hidrawN". This layer lists every top-level collection of a node (from the
// node's report descriptor) under a path of the Windows form, built from what
// Linux knows (ids, interface number, collection index, the interface's place in
// sysfs), and maps such a path back to its node, collection and the device the
// node belonged to when it was listed.
class ZORVIHID_EXPORT HidrawPathLayer
{
public:
    struct Entry
    {
        QByteArray node;
        // What the node belonged to when it was listed: an open checks it again.
        HidrawNodeIdentity identity;
        int collection = 0;
        // Null when the node's reports cannot be told apart by collection.
        std::shared_ptr<const HidReportDescriptor> descriptor;
    };

    // One entry per top-level collection of the nodes that a listing for the
    // ids found (0 matches any id). The listing replaces every path of earlier
    // listings that it covers, those of its ids and those of its nodes: a path
    // of a device that is gone, or whose node another device took, no longer
    // leads anywhere.
    QList<HidDeviceInfo> present(const QList<HidrawNodeInfo>& nodes, quint16 vendorId = 0,
                                 quint16 productId = 0);
    // false when no listing since the last present() gave out the path.
    bool find(const QByteArray& path, Entry* entry) const;
    static bool isWindowsForm(const QByteArray& path);

    // The device-instance part of the paths of an interface, made from what
    // tells the interface apart from every other (its place in sysfs).
    static QString instanceId(const QString& interfaceKey);
    // collection is 1-based; an interface with one collection has no "colNN"
    // part; a negative interface number (Bluetooth LE) has no "mi_NN" part.
    static QByteArray windowsPath(quint16 vendorId, quint16 productId, int interfaceNumber,
                                  int collection, int collectionCount, const QString& instance);

private:
    mutable QMutex m_mutex;
    QHash<QByteArray, Entry> m_entries;
    // Devices whose descriptor could not be read, logged once each.
    QSet<QString> m_unreadLogged;
};

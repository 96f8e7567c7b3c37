#pragma once

#include "HidBackend.h"
#include "ZorviDeviceGlobal.h"

#include <QHash>
#include <QMutex>
#include <QString>

// The model matching reads HID paths in the form Windows gives them: the
// interface ("mi_01"), the collection ("col02") and a device-instance part shared
// by all collections of one interface. On Linux hidapi names a whole interface
// "/dev/hidrawN" and lists its top-level collections as entries with that one
// path. This layer gives every collection a path of the Windows form, built from
// what Linux knows (ids, interface number, collection index, the interface's
// place in sysfs), and maps such a path back to its hidraw node on open.
class ZORVIDEVICE_EXPORT HidrawPathLayer
{
public:
    explicit HidrawPathLayer(const QString& sysfsRoot = QStringLiteral("/sys/class/hidraw"));

    // Rewrites the paths of hidapi's entries and remembers their nodes.
    QList<HidDeviceInfo> present(const QList<HidDeviceInfo>& raw);
    // The hidraw node of a path that present() gave out; a path that is not of
    // the Windows form is its own node. Empty when unknown.
    QByteArray nodeFor(const QByteArray& path) const;
    static bool isWindowsForm(const QByteArray& path);

    // The number of hidraw interfaces of a vendor, read from sysfs alone: cheap
    // enough to poll every 50 ms.
    int countPresent(quint16 vendorId) const;

    // collection is 1-based; an interface with one collection has no "colNN"
    // part; a negative interface number (Bluetooth LE) has no "mi_NN" part.
    static QByteArray windowsPath(quint16 vendorId, quint16 productId, int interfaceNumber,
                                  int collection, int collectionCount, const QString& instance);

private:
    QString instanceFor(const QByteArray& node) const;

    QString m_root;
    mutable QMutex m_mutex;
    QHash<QByteArray, QByteArray> m_nodes;
};

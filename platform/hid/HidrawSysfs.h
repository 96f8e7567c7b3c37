#pragma once

#include "ZorviHidGlobal.h"

#include <QByteArray>
#include <QString>

// What sysfs tells about a hidraw node without opening it:
// /sys/class/hidraw/hidrawN/device is the HID device below its USB interface.
class ZORVIHID_EXPORT HidrawSysfs
{
public:
    explicit HidrawSysfs(const QString& classRoot = QStringLiteral("/sys/class/hidraw"));

    // The HID device's directory; its name ends in a sequence number that the
    // kernel gives anew at every plug-in. Empty when the node is unknown.
    QString deviceKey(const QByteArray& node) const;
    // The USB interface's directory: the same for all collections of one
    // interface and different for every other interface and port. The node
    // itself when sysfs does not know it.
    QString interfaceKey(const QByteArray& node) const;
    // The interface's report descriptor as the device gave it. At most one byte
    // more than a descriptor may have is read, so a longer one is refused by
    // the parser instead of being cut.
    QByteArray reportDescriptor(const QByteArray& node) const;
    // The number of hidraw interfaces of a vendor, read from sysfs alone: cheap
    // enough to poll every 50 ms.
    int countPresent(quint16 vendorId) const;

private:
    QString m_root;
};

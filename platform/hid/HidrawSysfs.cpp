/*
 * Answers questions about hidraw nodes from files and links below the class root. Only the last
 * part of a node path counts: "/dev/hidraw3" is looked up as "hidraw3".
 */
#include "HidrawSysfs.h"

#include "HidReportDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

HidrawSysfs::HidrawSysfs(const QString& classRoot) : m_root(classRoot) {}

QString HidrawSysfs::deviceKey(const QByteArray& node) const
{
    const QString name = QFileInfo(QString::fromUtf8(node)).fileName();
    // Resolves the "device" link to the real directory; the result is empty if the link leads
    // nowhere.
    return QFileInfo(QDir(m_root).filePath(name + "/device")).canonicalFilePath();
}

QString HidrawSysfs::interfaceKey(const QByteArray& node) const
{
    const QString device = deviceKey(node);
    // Going one directory up drops the part that changes with each plug-in.
    return device.isEmpty() ? QString::fromUtf8(node) : QFileInfo(device).absolutePath();
}

QByteArray HidrawSysfs::reportDescriptor(const QByteArray& node) const
{
    const QString name = QFileInfo(QString::fromUtf8(node)).fileName();
    QFile file(QDir(m_root).filePath(name + "/device/report_descriptor"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(HidReportDescriptor::MaxSize + 1);
}

int HidrawSysfs::countPresent(quint16 vendorId) const
{
    // Vendor 0x1234 becomes "00001234", matching "HID_ID=0003:00001234:0000ABCD". Zero is not a
    // wildcard here.
    const QString wanted = QStringLiteral("%1").arg(vendorId, 8, 16, QLatin1Char('0')).toUpper();
    int count = 0;
    const QDir root(m_root);
    for (const QString& name : root.entryList({"hidraw*"}, QDir::Dirs | QDir::System)) {
        QFile uevent(root.filePath(name + "/device/uevent"));
        // A node can vanish between the listing and this open; it is then not counted.
        if (!uevent.open(QIODevice::ReadOnly))
            continue;
        // HID_ID=<bus>:<vendor, 8 hex digits>:<product, 8 hex digits>
        for (const QByteArray& line : uevent.read(4096).split('\n')) {
            if (!line.startsWith("HID_ID="))
                continue;
            const QList<QByteArray> parts = line.mid(7).split(':');
            if (parts.size() == 3 && QString::fromLatin1(parts.at(1)).toUpper() == wanted)
                ++count;
            break;
        }
    }
    return count;
}

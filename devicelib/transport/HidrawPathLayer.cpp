#include "HidrawPathLayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace {
// The class GUID of HID device interfaces, as Windows ends every HID path.
constexpr char HidInterfaceClass[] = "{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr char WindowsPrefix[] = "\\\\?\\hid#";
} // namespace

HidrawPathLayer::HidrawPathLayer(const QString& sysfsRoot) : m_root(sysfsRoot) {}

QByteArray HidrawPathLayer::windowsPath(quint16 vendorId, quint16 productId, int interfaceNumber,
                                        int collection, int collectionCount,
                                        const QString& instance)
{
    QString path = QStringLiteral("\\\\?\\hid#vid_%1&pid_%2")
                       .arg(vendorId, 4, 16, QLatin1Char('0'))
                       .arg(productId, 4, 16, QLatin1Char('0'));
    if (interfaceNumber >= 0)
        path += QStringLiteral("&mi_%1").arg(interfaceNumber, 2, 10, QLatin1Char('0'));
    if (collectionCount > 1)
        path += QStringLiteral("&col%1").arg(collection, 2, 10, QLatin1Char('0'));
    path += QStringLiteral("#%1&%2#").arg(instance).arg(collection - 1, 4, 10, QLatin1Char('0'));
    path += QLatin1String(HidInterfaceClass);
    return path.toUtf8();
}

bool HidrawPathLayer::isWindowsForm(const QByteArray& path)
{
    return path.startsWith(WindowsPrefix);
}

QString HidrawPathLayer::instanceFor(const QByteArray& node) const
{
    // /sys/class/hidraw/hidrawN/device is the HID device below its USB
    // interface; the interface's directory is the same for all its collections
    // and different for every other interface and port.
    const QString name = QFileInfo(QString::fromUtf8(node)).fileName();
    const QString device = QFileInfo(QDir(m_root).filePath(name + "/device")).canonicalFilePath();
    const QString owner = device.isEmpty() ? QString::fromUtf8(node)
                                           : QFileInfo(device).absolutePath();
    return QStringLiteral("8&%1&0").arg(qHash(owner), 8, 16, QLatin1Char('0'));
}

QList<HidDeviceInfo> HidrawPathLayer::present(const QList<HidDeviceInfo>& raw)
{
    QHash<QByteArray, int> collections;
    for (const HidDeviceInfo& entry : raw)
        ++collections[entry.path];

    QHash<QByteArray, int> seen;
    QList<HidDeviceInfo> result;
    QMutexLocker lock(&m_mutex);
    for (HidDeviceInfo entry : raw) {
        const QByteArray node = entry.path;
        const int collection = ++seen[node];
        entry.path = windowsPath(entry.vendorId, entry.productId, entry.interfaceNumber,
                                 collection, collections.value(node), instanceFor(node));
        m_nodes.insert(entry.path, node);
        result.append(entry);
    }
    return result;
}

QByteArray HidrawPathLayer::nodeFor(const QByteArray& path) const
{
    if (!isWindowsForm(path))
        return path;
    QMutexLocker lock(&m_mutex);
    return m_nodes.value(path);
}

int HidrawPathLayer::countPresent(quint16 vendorId) const
{
    const QString wanted = QStringLiteral("%1").arg(vendorId, 8, 16, QLatin1Char('0')).toUpper();
    int count = 0;
    const QDir root(m_root);
    for (const QString& name : root.entryList({"hidraw*"}, QDir::Dirs | QDir::System)) {
        QFile uevent(root.filePath(name + "/device/uevent"));
        if (!uevent.open(QIODevice::ReadOnly))
            continue;
        // HID_ID=<bus>:<vendor, 8 hex digits>:<product, 8 hex digits>
        for (const QByteArray& line : uevent.readAll().split('\n')) {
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

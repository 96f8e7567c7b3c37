/*
 * Turns a listing of hidraw nodes into collection paths and remembers where each one leads.
 * present() parses each node's report descriptor, builds the paths with windowsPath() and stores
 * an entry for each; find() looks a path up by its exact bytes. Both use one table under one
 * mutex, so a lookup never meets a half-replaced listing.
 */
#include "HidrawPathLayer.h"

#include <QDebug>
#include <QMutexLocker>

namespace {
// The class GUID of HID device interfaces, as Windows ends every HID path.
constexpr char HidInterfaceClass[] = "{4d1e55b2-f16f-11cf-88cb-001111000030}";
// isWindowsForm() compares this byte for byte, case included, so it has to match the start of what
// windowsPath() builds.
constexpr char WindowsPrefix[] = "\\\\?\\hid#";
} // namespace

// Ids are lower-case hexadecimal, padded with zeros. Vendor 0x1234, product 0x00ab, interface 1,
// collection 2 of 3 and instance "8&0000beef&0" give
// "\\?\hid#vid_1234&pid_00ab&mi_01&col02#8&0000beef&0&0001#" followed by the class GUID.
QByteArray HidrawPathLayer::windowsPath(quint16 vendorId, quint16 productId, int interfaceNumber,
                                        int collection, int collectionCount,
                                        const QString& instance)
{
    QString path = QStringLiteral("\\\\?\\hid#vid_%1&pid_%2")
                       .arg(vendorId, 4, 16, QLatin1Char('0'))
                       .arg(productId, 4, 16, QLatin1Char('0'));
    if (interfaceNumber >= 0)
        path += QStringLiteral("&mi_%1").arg(interfaceNumber, 2, 16, QLatin1Char('0'));
    if (collectionCount > 1)
        path += QStringLiteral("&col%1").arg(collection, 2, 16, QLatin1Char('0'));
    // The last number is the collection counted from 0, in decimal, unlike the hexadecimal,
    // 1-based "col" part.
    path += QStringLiteral("#%1&%2#").arg(instance).arg(collection - 1, 4, 10, QLatin1Char('0'));
    path += QLatin1String(HidInterfaceClass);
    return path.toUtf8();
}

bool HidrawPathLayer::isWindowsForm(const QByteArray& path)
{
    return path.startsWith(WindowsPrefix);
}

// Hashes the key to at least eight hexadecimal digits, so no slash of a sysfs path gets into the
// instance part.
QString HidrawPathLayer::instanceId(const QString& interfaceKey)
{
    return QStringLiteral("8&%1&0").arg(qHash(interfaceKey), 8, 16, QLatin1Char('0'));
}

QList<HidDeviceInfo> HidrawPathLayer::present(const QList<HidrawNodeInfo>& nodes,
                                              quint16 vendorId, quint16 productId)
{
    QList<HidDeviceInfo> result;
    QSet<QByteArray> listed;
    for (const HidrawNodeInfo& node : nodes)
        listed.insert(node.node);
    QMutexLocker lock(&m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const HidrawNodeIdentity& known = it->identity;
        // A listing for vendor 0x1234 and product 0 drops all known paths of that vendor, even
        // those of nodes it no longer found. The test on the node name also drops a path of
        // another vendor's device whose node name has been taken over.
        const bool covered = (!vendorId || known.vendorId == vendorId)
            && (!productId || known.productId == productId);
        if (covered || listed.contains(it->node))
            it = m_entries.erase(it);
        else
            ++it;
    }
    for (const HidrawNodeInfo& node : nodes) {
        // Parsed once per node and shared by the entries of all its collections.
        auto descriptor = std::make_shared<const HidReportDescriptor>(
            HidReportDescriptor::parse(node.reportDescriptor));
        QList<QPair<quint16, quint16>> usages;
        if (descriptor->isValid() && !descriptor->collections().isEmpty()) {
            for (const HidTopLevelCollection& collection : descriptor->collections())
                usages.append({collection.usagePage, collection.usage});
        } else {
            // Keyed by the device, not the node name, so polling does not repeat the warning but
            // plugging the device in again does.
            if (!m_unreadLogged.contains(node.deviceKey)) {
                m_unreadLogged.insert(node.deviceKey);
                qWarning().noquote()
                    << QStringLiteral("%1: report descriptor not usable (%2); the reports of its "
                                      "collections cannot be told apart")
                           .arg(QString::fromUtf8(node.node),
                                descriptor->isValid() ? QStringLiteral("no collection")
                                                      : descriptor->errorText());
            }
            // A null descriptor in the entry marks reports that cannot be sorted by collection.
            // The {0, 0} usage below keeps such a node listed under at least one path.
            descriptor.reset();
            usages = node.listedCollections;
            if (usages.isEmpty())
                usages.append({0, 0});
        }
        const QString& instance = node.instance;
        for (int i = 0; i < usages.size(); ++i) {
            HidDeviceInfo info;
            info.path = windowsPath(node.vendorId, node.productId, node.interfaceNumber, i + 1,
                                    usages.size(), instance);
            info.vendorId = node.vendorId;
            info.productId = node.productId;
            info.serialNumber = node.serialNumber;
            info.releaseNumber = node.releaseNumber;
            info.manufacturer = node.manufacturer;
            info.product = node.product;
            info.usagePage = usages.at(i).first;
            info.usage = usages.at(i).second;
            info.interfaceNumber = node.interfaceNumber;
            info.collection = i + 1;
            if (descriptor) {
                // Index i is valid here: with a descriptor, usages holds one item per declared
                // collection, in the same order.
                const HidTopLevelCollection& declared = descriptor->collections().at(i);
                info.inputReportIds = declared.inputReportIds;
                info.outputReportIds = declared.outputReportIds;
                info.featureReportIds = declared.featureReportIds;
                info.inputReportLength = declared.inputReportLength;
                info.outputReportLength = declared.outputReportLength;
                info.featureReportLength = declared.featureReportLength;
            }
            result.append(info);

            Entry entry;
            entry.node = node.node;
            entry.identity = {node.vendorId, node.productId, node.interfaceNumber, node.deviceKey};
            // Counted from 0 as an index into the descriptor's collections, while info.collection
            // above counts from 1.
            entry.collection = i;
            entry.descriptor = descriptor;
            m_entries.insert(info.path, entry);
        }
    }
    return result;
}

// Leaves *entry untouched when the path is unknown; a null entry only asks whether the path is
// known.
bool HidrawPathLayer::find(const QByteArray& path, Entry* entry) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_entries.constFind(path);
    if (it == m_entries.constEnd())
        return false;
    if (entry)
        *entry = it.value();
    return true;
}

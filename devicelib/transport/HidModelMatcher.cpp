#include "HidModelMatcher.h"

#include <QRegularExpression>

namespace {

enum class Role { Command, Report };

struct Match
{
    Role role;
    const char* connectType;
};

// The collection that must carry a wired report, a wireless command or a
// wireless report of a model whose interface exposes several collections with
// the same usage. An empty text means no test.
QString wiredReportCollection(const QString& model, const DeviceModelRecord& r,
                              HidModelMatcher::Variant variant)
{
    if (model == QLatin1String("H83"))
        return QStringLiteral("col06");
    if (variant == HidModelMatcher::Variant::ModelTable && r.deviceType == 1 && r.chipType == 0)
        return QStringLiteral("col05");
    return {};
}

QString wirelessCommandCollection(const QString& model, HidModelMatcher::Variant variant)
{
    if (variant == HidModelMatcher::Variant::ModelTable && model == QLatin1String("TZ6"))
        return QStringLiteral("col03");
    return {};
}

QString wirelessReportCollection(const QString& model, const DeviceModelRecord& r,
                                 HidModelMatcher::Variant variant)
{
    if (model == QLatin1String("H83"))
        return QStringLiteral("col08");
    if (variant == HidModelMatcher::Variant::AiKeyboard)
        return {};
    static const QStringList fifthCollection = {"NQR6", "RQPR7PRO", "RQPR8PRO", "RQPR7", "RQPR8"};
    if (fifthCollection.contains(model))
        return QStringLiteral("col05");
    if (r.deviceType == 1 && r.chipType == 0)
        return QStringLiteral("col05");
    return {};
}

// Classifies one collection against one record; the first rule that applies
// decides, and a failed collection test ends the classification.
bool classify(const HidDeviceInfo& e, const QString& model, const DeviceModelRecord& r,
              HidModelMatcher::Variant variant, Match* match)
{
    const int iface = e.interfaceNumber;
    const QString lowerPath = QString::fromUtf8(e.path).toLower();
    auto passes = [&](const QString& collection) {
        return collection.isEmpty() || lowerPath.contains(collection);
    };

    if (e.productId == r.productId && e.usage == r.usage && iface == int(r.interfaceNumber)) {
        *match = {Role::Command, "wired"};
        return true;
    }
    const bool bleRule = variant == HidModelMatcher::Variant::AiKeyboard
        ? e.productId == r.bleProductId && e.usage == r.bleUsage
        : e.usagePage == r.bleUsagePage && e.productId == r.bleProductId && iface == -1
            && e.usage == r.bleUsage;
    if (bleRule) {
        *match = {Role::Command, "ble"};
        return true;
    }
    if (e.productId == r.productId && e.usage == r.usageReport && iface == int(r.interfaceNumber)) {
        *match = {Role::Report, "wired"};
        return passes(wiredReportCollection(model, r, variant));
    }
    if (e.productId == r.wirelessProductId && e.usage == r.wirelessUsage
        && iface == int(r.wirelessInterfaceNumber)) {
        *match = {Role::Command, "wireless"};
        return passes(wirelessCommandCollection(model, variant));
    }
    if (e.productId == r.wirelessProductId && e.usage == r.wirelessUsageReport
        && iface == int(r.wirelessInterfaceNumber)) {
        *match = {Role::Report, "wireless"};
        return passes(wirelessReportCollection(model, r, variant));
    }
    return false;
}

} // namespace

QString HidModelMatcher::pathId(const QString& path)
{
    static const QRegularExpression instance(QStringLiteral("#([^#]+)#\\{"));
    const QRegularExpressionMatch found = instance.match(path);
    if (!found.hasMatch())
        return QString();
    return found.captured(1).chopped(qMin(5, found.captured(1).size()));
}

QVariantMap HidModelMatcher::plainMap(const HidDeviceInfo& entry, bool withPathId)
{
    QVariantMap map;
    const QString path = QString::fromUtf8(entry.path);
    map.insert("path", path);
    map.insert("vid", int(entry.vendorId));
    map.insert("pid", int(entry.productId));
    map.insert("manufacturer", entry.manufacturer);
    map.insert("product", entry.product);
    map.insert("serial", entry.serialNumber);
    map.insert("proVersion", int(entry.releaseNumber));
    map.insert("iface", entry.interfaceNumber);
    map.insert("channel", 0);
    if (withPathId)
        map.insert("pathID", pathId(path));
    return map;
}

QVariantList HidModelMatcher::match(const QList<HidDeviceInfo>& entries, quint16 vendorId,
                                    const ModelTable& table, Variant variant)
{
    QMap<QString, QVariantMap> interfaces;
    for (const HidDeviceInfo& entry : entries) {
        const QString path = QString::fromUtf8(entry.path);
        const QString id = pathId(path);
        for (auto record = table.cbegin(); record != table.cend(); ++record) {
            Match found{};
            if (!classify(entry, record.key(), record.value(), variant, &found))
                continue;
            const char* pathKey = found.role == Role::Command ? "path" : "path_report";
            auto stored = interfaces.find(id);
            if (stored != interfaces.end()) {
                // Later collections of a known interface only add their path.
                stored->insert(pathKey, path);
                continue;
            }
            QVariantMap map;
            map.insert("connectType", QString::fromLatin1(found.connectType));
            map.insert(pathKey, path);
            map.insert("name", record.key());
            map.insert("type", int(record.value().deviceType));
            map.insert("pid", int(entry.productId));
            map.insert("vid", int(vendorId));
            map.insert("product", entry.product);
            if (variant == Variant::ModelTable)
                map.insert("serial", entry.serialNumber);
            map.insert("iface", entry.interfaceNumber);
            map.insert("pathID", id);
            // These two models read their reports from the command collection
            // unless a report collection turns up. A report collection that was
            // matched first keeps its path.
            if (variant == Variant::ModelTable
                && (record.key() == QLatin1String("TZ4") || record.key() == QLatin1String("KX2 TL"))
                && map.value("path_report").toString().isEmpty())
                map.insert("path_report", map.value("path").toString());
            interfaces.insert(id, map);
        }
    }

    QVariantList result;
    for (const QVariantMap& map : qAsConst(interfaces)) {
        if (!map.value("path").toString().isEmpty())
            result.append(map);
    }
    return result;
}

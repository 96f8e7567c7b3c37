/*
 * Switches devices through one helper, put, in a way chosen by row. A negative row gathers the
 * model names from the bindings of all applications, then asks each matching device for its
 * default. Any other row walks that application's bindings and matches devices by model name.
 */
#include "ApplicationProfileSwitch.h"

#include "AppModel.h"
#include "BaseDevice.h"
#include "SubConfigModel.h"


namespace {
constexpr int noConfiguration = -1;

} // namespace

QSet<QString> ApplicationProfileSwitch::apply(const AppModel& applications, int row,
                                              const QVector<DeviceRecordEntry>& devices,
                                              QVector<QPair<BaseDevice*, int>>* switched)
{
    const auto put = [switched](BaseDevice* device, int configId) {
        // A device is listed in switched only if setCurConfig returned true.
        if (device->setCurConfig(configId) && switched)
            switched->append({device, configId});
    };
    QSet<QString> names;
    if (row < 0) {
        for (int app = 0; app < applications.rowCount(); ++app) {
            const SubConfigModel* bindings = applications.configModelAt(app);
            for (int b = 0; bindings && b < bindings->rowCount(); ++b)
                names.insert(bindings->index(b).data(SubConfigModel::DeviceNameRole).toString());
        }
        for (const DeviceRecordEntry& record : devices) {
            BaseDevice* device = record.device;
            if (!device || !names.contains(record.info.deviceName))
                continue;
            const QVariantMap support = device->getSupportParaInfo().value(QStringLiteral("DataMap")).toMap();
            // A missing DataMap or MaxConfigNum reads as 0, so such a device is skipped too.
            if (support.value(QStringLiteral("MaxConfigNum")).toInt() < 2)
                continue;
            const QVariantMap answer = device->getDefaultConfig();
            // Without this check a failed answer with no ID would read as 0 and be applied as
            // configuration 0.
            if (answer.value(QStringLiteral("code")).toInt() != 1)
                continue;
            put(device, answer.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("ID")).toInt());
        }
        return names;
    }
    const SubConfigModel* bindings = applications.configModelAt(row);
    for (int b = 0; bindings && b < bindings->rowCount(); ++b) {
        // Bindings are applied in row order, so if two name the same model the later one is set
        // last.
        const QModelIndex binding = bindings->index(b);
        const QString name = binding.data(SubConfigModel::DeviceNameRole).toString();
        const int configId = binding.data(SubConfigModel::ConfigIdRole).toInt();
        for (const DeviceRecordEntry& record : devices) {
            BaseDevice* device = record.device;
            if (!device || record.info.deviceName != name || configId == noConfiguration)
                continue;
            put(device, configId);
            names.insert(name);
        }
    }
    return names;
}

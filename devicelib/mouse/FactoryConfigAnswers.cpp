/*
 * Builds fixed success answers for mice that have one factory configuration, with no device
 * traffic of its own: the device passed in serves to wrap the data through getReturnResults. The
 * same entry, ID 0 with the factory name, feeds both the default-configuration answer and the
 * one-element list, so the two agree.
 */
#include "FactoryConfigAnswers.h"

#include "BaseDevice.h"
#include "ConfigNameField.h"
#include "MouseSupportMap.h"

namespace {

QVariantMap factoryEntry()
{
    return {{QStringLiteral("ID"), 0}, {QStringLiteral("Name"), ConfigNameField::factoryName()}};
}

} // namespace

ResultMap FactoryConfigAnswers::currentConfig(BaseDevice& device)
{
    return device.getReturnResults(QStringLiteral("1"), QStringLiteral("获取当前配置成功！"),
                                   QVariantMap{{QStringLiteral("ConfigID"), 0}});
}

ResultMap FactoryConfigAnswers::defaultConfig(BaseDevice& device)
{
    return device.getReturnResults(QStringLiteral("1"), QStringLiteral("获取默认配置成功！"),
                                   factoryEntry());
}

ResultMap FactoryConfigAnswers::configList(BaseDevice& device)
{
    return device.getReturnResults(QStringLiteral("1"), QStringLiteral("获取配置信息成功！"),
                                   QVariantList{factoryEntry()});
}

QVariantList FactoryConfigAnswers::standardLiftOff()
{
    return MouseSupportMap::standardLiftOff();
}

ResultMap FactoryConfigAnswers::supportParameters(BaseDevice& device, const QVariantList& liftOff)
{
    // Start from the shared flag map: QVariantMap::insert replaces the value of a key already
    // there, so the four flags that must be false have to be inserted after it.
    QVariantMap data = MouseSupportMap::flags(true);
    for (const char* flag : {"supRFStrengthenSwitch", "supSensorMode", "supKeyScanRate",
                             "supSendPackageType"})
        data.insert(QString::fromLatin1(flag), false);
    data.insert(QStringLiteral("silentHeightList"), liftOff);
    data.insert(QStringLiteral("reportList"), MouseSupportMap::reportList());
    return device.getReturnResults(QStringLiteral("1"),
                                   QStringLiteral("获取设备支持的参数信息成功!"), data);
}

#include "FactoryConfigAnswers.h"

#include "BaseDevice.h"
#include "ConfigNameField.h"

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
    QVariantList list;
    for (double value : {1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0})
        list.append(value);
    return list;
}

ResultMap FactoryConfigAnswers::supportParameters(BaseDevice& device, const QVariantList& liftOff)
{
    static const char* const flags[] = {
        "supSilentHeight",       "supMotionSync",         "supBtnPressDelay", "supBtnLiftDelay",
        "supSleepTime",          "supLinear",             "supRipple",        "supSensorAngle",
        "supGlassOver",          "supRFStrengthenSwitch", "supSensorMode",    "supLowPowerSwitch",
        "supWireless8KSwitch",   "supCurLightModel",      "supMacro",         "supMulMacro",
        "supKey",                "supDPIList",            "supCurFwVersion",  "supCurDongleFwVersion",
        "supReturnRate",         "supKeyScanRate",        "supSendPackageType"};
    static const char* const unsupported[] = {"supRFStrengthenSwitch", "supSensorMode",
                                              "supKeyScanRate", "supSendPackageType"};
    QVariantMap data;
    for (const char* flag : flags)
        data.insert(QString::fromLatin1(flag), true);
    for (const char* flag : unsupported)
        data.insert(QString::fromLatin1(flag), false);
    data.insert(QStringLiteral("silentHeightList"), liftOff);
    data.insert(QStringLiteral("reportList"),
                QVariantList{QStringLiteral("125"), QStringLiteral("250"), QStringLiteral("500"),
                             QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("4000"),
                             QStringLiteral("8000")});
    return device.getReturnResults(QStringLiteral("1"),
                                   QStringLiteral("获取设备支持的参数信息成功!"), data);
}

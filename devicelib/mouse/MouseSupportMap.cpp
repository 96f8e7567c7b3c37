#include "MouseSupportMap.h"

#include <QString>

namespace {

QVariantList tenths(int first, int last)
{
    QVariantList list;
    for (int tenth = first; tenth <= last; ++tenth)
        list.append(tenth / 10.0);
    return list;
}

} // namespace

QVariantMap MouseSupportMap::flags(bool value)
{
    static const char* const names[] = {
        "supSilentHeight",       "supMotionSync",         "supBtnPressDelay", "supBtnLiftDelay",
        "supSleepTime",          "supLinear",             "supRipple",        "supSensorAngle",
        "supGlassOver",          "supRFStrengthenSwitch", "supSensorMode",    "supLowPowerSwitch",
        "supWireless8KSwitch",   "supCurLightModel",      "supMacro",         "supMulMacro",
        "supKey",                "supDPIList",            "supCurFwVersion",  "supCurDongleFwVersion",
        "supReturnRate",         "supKeyScanRate",        "supSendPackageType"};
    QVariantMap map;
    for (const char* name : names)
        map.insert(QString::fromLatin1(name), value);
    return map;
}

QVariantList MouseSupportMap::reportList()
{
    QVariantList list;
    for (int hz : {125, 250, 500, 1000, 2000, 4000, 8000})
        list.append(QString::number(hz));
    return list;
}

QVariantList MouseSupportMap::standardLiftOff()
{
    return tenths(10, 20);
}

QVariantList MouseSupportMap::lowLiftOff()
{
    return tenths(7, 17);
}

/*
 * Tells what a Nordic-54 mouse supports and reads back its current parameters. The two support
 * answers are put together from fixed values, chosen by words in the model name or by chip type 3.
 * getParameterListInfo needs an open device instead and makes two memory reads under one lock;
 * both replies land in m_dataBuf, so the first one's values are taken out before the second read
 * starts.
 */
#include "MouseForNordic54.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "MousePrivate.h"
#include "MouseSupportMap.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

// What the Nordic-54 mice support, their DPI ranges and their parameter list.

namespace {

constexpr quint8 SilentHeightReadCount = 4;
constexpr quint8 ButtonBlockReadCount = 8;
// The sensor of chip type 3 lifts off low and tracks on glass.
constexpr int LowLiftChip = 3;

// secondStep and secondMin are passed on only for type 1. BasicRange has type 0, so its two zeros
// do not reach the caller.
struct DpiRange
{
    int minValue;
    int maxValue;
    int type;
    int step;
    int secondStep; // 0: one range
    int secondMin;
};

constexpr DpiRange HighRange{10, 60000, 1, 1, 1, 40000};
constexpr DpiRange MiddleRange{10, 45000, 1, 10, 50, 10050};
constexpr DpiRange BasicRange{50, 26000, 0, 50, 0, 0};
constexpr int MiddleDpi = 6400;

// A word counts anywhere in the name, but in exactly this case: "Air" is found in "KX1Air", "AIR"
// is not. An empty name matches nothing.
bool containsAny(const QString& name, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (name.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

} // namespace

ResultMap MouseForNordic54::getSupportParameterInfo()
{
    QVariantMap data = MouseSupportMap::flags(true);
    // Inserting an existing key replaces its value, so these lines override the common flags, and
    // the branch below can still turn supGlassOver on.
    data.insert(QStringLiteral("supGlassOver"), false);
    data.insert(QStringLiteral("supCurLightModel"), false);
    data.insert(QStringLiteral("reportList"), MouseSupportMap::reportList());
    QVariantList liftOff = MouseSupportMap::standardLiftOff();
    // The low-lifting sensors also track on glass.
    if (containsAny(modelName(), {"MAX", "Air", "V2", "ACE"}) || m_chipType == LowLiftChip) {
        liftOff = MouseSupportMap::lowLiftOff();
        data.insert(QStringLiteral("supGlassOver"), true);
    }
    data.insert(QStringLiteral("silentHeightList"), liftOff);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的参数信息成功!"),
                            data);
}

ResultMap MouseForNordic54::getDPISupportInfo()
{
    // The narrower words are tested first because "MAX V2" also contains "MAX" and "V2". With the
    // tests swapped, such a model would get 45000 as its maximum instead of 60000. A name without
    // any of the words keeps BasicRange unless the chip type is 3.
    DpiRange range = BasicRange;
    if (containsAny(modelName(), {"MAX V2", "MAX MASTER V2", "ACE", "PRO V2"}))
        range = HighRange;
    else if (containsAny(modelName(), {"MAX", "Air", "V2"}) || m_chipType == LowLiftChip)
        range = MiddleRange;
    QVariantMap data{{QStringLiteral("MaxValue"), range.maxValue},
                     {QStringLiteral("MinValue"), range.minValue},
                     {QStringLiteral("MiddleValue"), MiddleDpi},
                     {QStringLiteral("Type"), range.type},
                     {QStringLiteral("StepValue"), range.step}};
    if (range.type == 1) {
        data.insert(QStringLiteral("SecStepValue"), range.secondStep);
        data.insert(QStringLiteral("SecMinValue"), range.secondMin);
    }
    data.insert(QStringLiteral("MaxGear"), DpiLevels);
    data.insert(QStringLiteral("supXY"), true);
    data.insert(QStringLiteral("ScaleValueList"), QVariantList{400, 800, 1200, 1600, 2400, 3200, 6400});
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI支持数据成功"), data);
}

ResultMap MouseForNordic54::getParameterListInfo()
{
    const QString failMsg = QStringLiteral("获取参数列表信息错误！");
    if (!isOpen("getParameterListInfo"))
        return failureResult(failMsg);
    // The lock covers both reads and the decoding, so that no other exchange refills m_dataBuf in
    // between.
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(SilentHeightReadCount, settingsAddress(SilentHeightEntry))) {
        qDebug().noquote() << "getParameterListInfo Fail! ";
        return failureResult(failMsg);
    }
    // Copied out now, because the next read overwrites the same reply bytes.
    const int silentHeight = m_dataBuf[ReplyDataByte];
    const int motionSync = m_dataBuf[ReplyDataByte + 1];
    if (!readDeviceMemory(ButtonBlockReadCount, settingsAddress(BtnPressDelayEntry))) {
        qDebug().noquote() << "getParameterListInfo Fail! ";
        return failureResult(failMsg);
    }
    // This points into m_dataBuf, so the values must be taken before another exchange. In byte 3 a
    // set bit means off: a value of 0 reports Linear and Ripple both as 1.
    const unsigned char* block = m_dataBuf + ReplyDataByte;
    // The debounce delays are kept as given (see setBtnPressDelay).
    const QVariantMap data{{QStringLiteral("SilentHeight"), silentHeight - SilentHeightBias},
                           {QStringLiteral("MotionSync"), motionSync != 0 ? 1 : 0},
                           {QStringLiteral("BtnPressDelay"), int(block[0])},
                           {QStringLiteral("BtnLiftDelay"), int(block[1])},
                           {QStringLiteral("SleepTime"), int(block[2])},
                           {QStringLiteral("Linear"), (block[3] & LinearOffBit) ? 0 : 1},
                           {QStringLiteral("Ripple"), (block[3] & RippleOffBit) ? 0 : 1},
                           {QStringLiteral("SensorAngle"), int(block[4])},
                           {QStringLiteral("GlassOver"), block[5] != 0 ? 1 : 0}};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取参数列表信息成功"), data);
}

/*
 * Writes a profile to the current device as a run of tasks on the shared TaskInitializer.
 * writeTasks takes the run mutex, has initWriteTaskList connect the executor's signals and queue
 * the rows for a keyboard or a mouse, starts the run, then disconnects and closes the progress. A
 * row joins a presence check on the profile data, a check of the device's capability flags and an
 * action that calls BaseDevice setters. The actions work on copies of the profile and check that
 * the device is still current before they touch it. A setter's refusal travels back to the
 * executor as false.
 */
#include "ReadDataHandler.h"

#include "BaseDevice.h"
#include "ReadDataHandlerPrivate.h"
#include "TaskInitializer.h"
#include "VariantMaps.h"

#include <QDebug>
#include <QMutexLocker>

#include <functional>

using namespace ReadDataHandlerPrivate;
using namespace VariantMaps;

// ---------------------------------------------------------------------------
// Writing a profile to the device

void ReadDataHandler::writeTasks(QVariantMap descriptor)
{
    // One executor serves all writes, so its signal connections, pause and pending tasks are
    // shared state. Use it for a run only while holding the mutex taken below.
    TaskInitializer* executor = TaskInitializer::getInstance();
    const int taskType = descriptor.value(QStringLiteral("TaskType")).toInt();
    // The value that progress signals carry to tell the page which write they belong to. writeRows
    // works it out in the same way for the tasks; keep the two alike, or the closing 100 % below
    // would bear another type than the steps before it.
    const int writeType = taskType == WriteDeviceData ? 0 : taskType == WriteDeviceDataType1 ? 1 : taskType;
    // Held until the function returns, on the early return too, so that another run taking this
    // mutex cannot connect, queue or start in the middle of this one.
    QMutexLocker run(&executor->runMutex());
    bool failed = false;
    // Stays at -1 until a task reports progress. This variable and failed are locals that the
    // connected lambdas write through pointers, so the connections must not outlive this function.
    int lastPercent = -1;
    if (!initWriteTaskList(descriptor, &failed, &lastPercent)) {
        // The requester waits for 100 % or an error: without a device it gets the error.
        emit writeDataError(QStringLiteral("Write failed"));
        return;
    }
    // The lines after this depend on start() coming back only when the tasks have been worked
    // through: failed and lastPercent are read as the outcome of the run.
    executor->start();
    // Removes the lambdas before the locals they point to go out of scope.
    disconnectTaskSignals();
    // A run that had nothing to write (every group unsupported or absent) still
    // ends, so that the page waiting for it does not wait forever.
    if (!failed && lastPercent != 100)
        emit writeProgressChanged(100, QString(), writeType);
}

// Prepares one run and returns false only if there is no current device; in that case it has not
// yet touched the executor. Otherwise it replaces the signal connections, sets the pause and
// queues the rows. failed and lastPercent must stay valid until disconnectTaskSignals has been
// called.
bool ReadDataHandler::initWriteTaskList(QVariantMap descriptor, bool* failed, int* lastPercent)
{
    BaseDevice* dev = currentDevice();
    if (!dev)
        return false;
    // Done before connecting so that handlers of an earlier run cannot stay beside the new ones;
    // each report would otherwise be sent twice, and the old handlers would write to locals that
    // no longer exist.
    disconnectTaskSignals();
    TaskInitializer* executor = TaskInitializer::getInstance();
    // All four connections are direct: the lambda runs at once in the thread that emits. The
    // progress and error handlers need this, since their results must be stored by the time
    // start() returns; queued calls could arrive after the locals are gone.
    connect(executor, &TaskInitializer::writeTaskStarted, executor,
            [](int taskNumber, int total, QString description) {
                qDebug().noquote() << QStringLiteral("Task %1 of %2 started: %3")
                                          .arg(taskNumber).arg(total).arg(description);
            },
            Qt::DirectConnection);
    connect(executor, &TaskInitializer::writeTaskFinished, executor,
            [this, lastPercent](int completed, int total, QString description, int writeType) {
                // Guards the division below. Without tasks no percentage exists, and writeTasks
                // then reports the end itself.
                if (total == 0)
                    return;
                *lastPercent = completed * 100 / total;
                // The percentage is cut to a whole number: 3 of 8 tasks give 37. When the last
                // task finishes it is exactly 100, and writeTasks then sends no second 100.
                emit writeProgressChanged(*lastPercent, description, writeType);
            },
            Qt::DirectConnection);
    connect(executor, &TaskInitializer::writeTaskError, executor,
            [this, failed](QString description) {
                *failed = true;
                // Together with the failed flag this makes the error the final word: writeTasks
                // does not add a 100 % after it.
                emit writeDataError(description);
            },
            Qt::DirectConnection);
    connect(executor, &TaskInitializer::allTasksFinished, executor,
            [] { qDebug().noquote() << "All write tasks have been completed"; },
            Qt::DirectConnection);

    // Lets the executor's pauses use pauseFor with the device of this run. Its result is not
    // handed on; if the device changes during a pause, the isCurrent check in the next row's
    // action notices it.
    executor->setPause([this, dev](int ms) { pauseFor(ms, dev); });
    // 0 is a keyboard and 1 a mouse. A device info without DeviceType converts to 0 and is handled
    // as a keyboard. For other types no rows are queued and the pause length is left as it was,
    // but the result is still true.
    const int type = dev->getDeviceInfo().value(QStringLiteral("DeviceType")).toInt();
    if (type == 0) {
        executor->taskPauseMs = KeyboardWritePauseMs;
        initKeyboardWriteTaskList(descriptor, dev);
    } else if (type == 1) {
        executor->taskPauseMs = MouseWritePauseMs;
        initMouseWriteTaskList(descriptor, dev);
    }
    return true;
}

namespace {

using WriteAction = std::function<bool(BaseDevice*, const QVariantMap&)>;

// Sends every element of a list with one operation; stops at the first refusal.
WriteAction listWalk(const QString& key, bool (BaseDevice::*op)(QVariantMap))
{
    // Key and member pointer are captured by value because the action runs long after this helper
    // has returned. An absent or empty list counts as success without a device call. Elements sent
    // before a refusal are not taken back.
    return [key, op](BaseDevice* d, const QVariantMap& data) {
        for (const QVariant& element : data.value(key).toList()) {
            if (!(d->*op)(element.toMap()))
                return false;
        }
        return true;
    };
}

// For settings that are a single number. A value that cannot be converted is sent as 0; a missing
// key does not get this far, because the row's presence check skips it.
WriteAction intSetter(const QString& key, bool (BaseDevice::*op)(int))
{
    return [key, op](BaseDevice* d, const QVariantMap& data) { return (d->*op)(data.value(key).toInt()); };
}

// Hands over one nested map in a single call, for settings that consist of one record and not a
// list of them.
WriteAction mapSetter(const QString& key, bool (BaseDevice::*op)(QVariantMap))
{
    return [key, op](BaseDevice* d, const QVariantMap& data) { return (d->*op)(data.value(key).toMap()); };
}

// Hands the whole list to the device in one call, where listWalk makes one call per element. Which
// of the two fits depends on the parameter type of the BaseDevice method.
WriteAction listSetter(const QString& key, bool (BaseDevice::*op)(QVariantList))
{
    return [key, op](BaseDevice* d, const QVariantMap& data) { return (d->*op)(data.value(key).toList()); };
}

} // namespace

// Gathers what all rows of a run share, so that the device is asked for its capabilities once and
// not once per row.
ReadDataHandler::WriteRows ReadDataHandler::writeRows(const QVariantMap& descriptor, BaseDevice* dev)
{
    WriteRows rows;
    rows.device = dev;
    rows.supportMap = dataMapOf(dev->getSupportParameterInfo());
    // Without DeviceData this is an empty map. The presence check of each row then fails, and
    // nothing is written.
    rows.data = descriptor.value(QStringLiteral("DeviceData")).toMap();
    const int taskType = descriptor.value(QStringLiteral("TaskType")).toInt();
    rows.writeType = taskType == WriteDeviceData ? 0 : taskType == WriteDeviceDataType1 ? 1 : taskType;
    return rows;
}

// One row of a write list: the presence check over the device-data map (every
// key, or the first key present when anyKey is set), the capability flags tried
// in order, and the action, which runs only while the device captured at set-up
// is still the current one.
void ReadDataHandler::addWriteRow(const WriteRows& rows, const QString& description, const QStringList& flags,
                                  const QStringList& keys, bool anyKey, const char* line,
                                  std::function<bool(BaseDevice*, const QVariantMap&)> action)
{
    // Local copies for the lambdas below, which run later, when the rows object of the caller is
    // gone. Qt's maps share their contents until changed, so a copy per row costs little.
    const QVariantMap data = rows.data;
    const QVariantMap supportMap = rows.supportMap;
    BaseDevice* dev = rows.device;
    TaskInitializer::getInstance()->addWriteTask(
        rows.writeType, description,
        [data, keys, anyKey] {
            for (const QString& key : keys) {
                // One comparison serves both modes. With anyKey false, the first missing key gives
                // false at once, and true is returned after the loop if none was missing. With
                // anyKey true, the first key found gives true, and false follows if none was
                // found. For the keys A and B with only B present, the first mode yields false and
                // the second true.
                if (data.contains(key) == anyKey)
                    return anyKey;
            }
            return !anyKey;
        },
        [supportMap, flags] {
            // One supported flag is enough. A flag the device does not list counts as unsupported,
            // and an empty flag list means the row is never supported.
            for (const QString& flag : flags) {
                if (isSupported(flag, supportMap))
                    return true;
            }
            return false;
        },
        [this, dev, data, line, action] {
            // Only the pointer is captured, not the text, so callers have to pass a string literal
            // or other text that lives as long as the program.
            qDebug().noquote() << line;
            // Tested when the task runs, not when it is queued, since the device can change during
            // earlier tasks or pauses. The captured pointer is compared here before the action
            // uses it, so keep this check first.
            if (!isCurrent(dev)) {
                qDebug().noquote() << "the device of this write is no longer current";
                return false;
            }
            return action(dev, data);
        });
}

// Queues the keyboard's rows. Descriptions go to the page with the progress, and the capability
// flag and data key of a row are separate names that need not match. A setting without a row here
// is ignored even if the profile contains it.
void ReadDataHandler::initKeyboardWriteTaskList(QVariantMap descriptor, BaseDevice* dev)
{
    const WriteRows rows = writeRows(descriptor, dev);
    // Captures rows by reference, which is fine because this helper is used only inside the
    // function; addWriteRow makes the copies that the queued tasks keep.
    auto row = [this, &rows](const QString& description, const QStringList& flags, const QStringList& keys,
                             bool anyKey, const char* line, WriteAction action) {
        addWriteRow(rows, description, flags, keys, anyKey, line, std::move(action));
    };
    // A readable name for anyKey = false: the row needs all of its keys.
    const bool all = false;
    row(QStringLiteral("设置休眠时间"), {"supSleepTime"}, {"SleepTime"}, all, "Writing sleepTime",
        intSetter("SleepTime", &BaseDevice::setSleepTime));
    row(QStringLiteral("设置性能模式"), {"supPerformanceMode"}, {"PerformanceModelID"}, all,
        "Writing performanceMode", intSetter("PerformanceModelID", &BaseDevice::setPerformanceMode));
    row(QStringLiteral("设置回报率"), {"supReturnRate"},
        {"WirelessReturnRate", "Wireless8KSwitch", "WiredReturnRate"}, all, "Writing returnRate",
        [](BaseDevice* d, const QVariantMap& m) {
            // The keyboard takes the rate from the second argument, an index into
            // its table of report rates.
            return d->setReturnRate(-1, m.value(QStringLiteral("WirelessReturnRate")).toInt());
        });
    row(QStringLiteral("设置当前灯效模式"), {"supCurLightModel"}, {"CurLightModel"}, all,
        "Writing curLightModel", intSetter("CurLightModel", &BaseDevice::changeCurLightModel));
    row(QStringLiteral("设置动态灯效模式信息"), {"supTrendLightModeInfo"}, {"trendLightModelInfo"}, all,
        "Writing trendLightModeInfo", listWalk("trendLightModelInfo", &BaseDevice::updateTrendLightModeInfo));
    row(QStringLiteral("设置自定义灯效模式详细信息"), {"supCustomLight"}, {"customLightModelInfo"}, all,
        "Writing customLightModel", [](BaseDevice* d, const QVariantMap& m) {
            for (const QVariant& element : m.value(QStringLiteral("customLightModelInfo")).toList()) {
                const QVariantMap light = element.toMap();
                // A light of Type 1 takes two calls: its configuration first, then the same
                // addCustomLightModeInfo call that the other types get. If the configuration is
                // refused, the light is not added and the remaining lights are not sent.
                if (light.value(QStringLiteral("Type")).toInt() == 1
                    && !d->updateCustomLightModeConfigInfo(light))
                    return false;
                if (!d->addCustomLightModeInfo(light))
                    return false;
            }
            return true;
        });
    row(QStringLiteral("设置背光灯开关"), {"supBackLightSwitch"}, {"BackLightSwitch"}, all,
        "Writing backLightSwitch", intSetter("BackLightSwitch", &BaseDevice::setBacklightSwitch));
    row(QStringLiteral("设置侧边灯当前灯效模式"), {"supCurSideLightModel"}, {"CurSideLightModel"}, all,
        "Writing CurSideLightModel", intSetter("CurSideLightModel", &BaseDevice::changeCurSideLightModel));
    row(QStringLiteral("设置充电灯效模式信息"), {"supChargeLightModelInfo"}, {"ChargeLightModelInfo"}, all,
        "Writing ChargeLightModelInfo", mapSetter("ChargeLightModelInfo", &BaseDevice::updateChargeLightModeInfo));
    row(QStringLiteral("设置氛围灯效模式信息"), {"supAtmosphereLightModelInfo"}, {"AtmosphereLightModelInfo"},
        all, "Writing atmosphereLightModelInfo",
        mapSetter("AtmosphereLightModelInfo", &BaseDevice::updateAtmosphereLightModeInfo));
    row(QStringLiteral("设置侧灯模式信息"), {"supSideLightModeInfo"}, {"SideLightModelInfo"}, all,
        "Writing SideLightModelInfo", mapSetter("SideLightModelInfo", &BaseDevice::updateSideeLightModeInfo));
    row(QStringLiteral("设置全局RT配置ID"), {"supGlobalRTConfigID"}, {"globalRTConfigID"}, all,
        "Writing globalRTConfigID", [](BaseDevice* d, const QVariantMap& m) {
            // The records go out before the id, so the configurations are in place when one of
            // them is selected, and a refused record leaves the current id alone. The row's check
            // does not ask for globalRTInfoList: if it is absent, this loop does nothing and just
            // the id is set.
            for (const QVariant& element : m.value(QStringLiteral("globalRTInfoList")).toList()) {
                if (!d->setGlobalRTConfigInfo(element.toMap()))
                    return false;
            }
            return d->setGlobalRTConfigID(m.value(QStringLiteral("globalRTConfigID")).toInt());
        });
    row(QStringLiteral("设置全局RT"), {"supGlobalRTConfigInfo"}, {"globalRTConfigInfo"}, all,
        "Writing globalRTConfigInfo", [](BaseDevice* d, const QVariantMap& m) {
            const QVariantList list = m.value(QStringLiteral("globalRTConfigInfo")).toList();
            qDebug() << "globalRTConfigInfo: " << list;
            for (const QVariant& element : list) {
                if (!d->setGlobalRTConfigInfo(element.toMap()))
                    return false;
            }
            return true;
        });
    row(QStringLiteral("设置触发参数列表"), {"supTriggerInfoList"}, {"triggerInfoList"}, all,
        "Writing triggerInfoList", listSetter("triggerInfoList", &BaseDevice::setTriggerInfoList));
    // Either capability is enough for this row; the macros are sent one at a time in both cases.
    row(QStringLiteral("设置宏"), {"supMacro", "supMulMacro"}, {"macro"}, all, "Writing Macro...",
        listWalk("macro", &BaseDevice::setMacro));
    row(QStringLiteral("设置按键功能"), {"supKey"}, {"key"}, all, "Writing key...",
        [](BaseDevice* d, const QVariantMap& m) {
            // The position in this table is the layout id sent to the device, from 0 for "Win
            // Default" to 3 for "Mac Fn". Changing the order would write keys to the wrong layout.
            static const char* const layouts[] = {"Win Default", "Win Fn", "Mac Default", "Mac Fn"};
            for (const QVariant& element : m.value(QStringLiteral("key")).toList()) {
                // An element comes in one of two forms: a list of key records under a layout name,
                // or a single key record that carries its own LayoutID. Both are brought to a list
                // of records plus a layout number, so that one loop can send them.
                const QVariantMap e = element.toMap();
                QVariantList records;
                int layout = -1;
                // The first name found in table order wins; an element holding two layout names
                // has only the earlier one written. The bound 4 has to follow the length of the
                // table.
                for (int i = 0; i < 4; ++i) {
                    if (e.contains(QLatin1String(layouts[i]))) {
                        records = e.value(QLatin1String(layouts[i])).toList();
                        layout = i;
                        break;
                    }
                }
                if (layout < 0) {
                    // No layout name was found, so the element itself is the only record. If it
                    // has no LayoutID, layout becomes 0.
                    records = {e};
                    layout = e.value(QStringLiteral("LayoutID")).toInt();
                    qDebug().noquote() << "layoutID: " + QString::number(layout);
                }
                for (const QVariant& record : qAsConst(records)) {
                    QVariantMap key = record.toMap();
                    // Stamps the layout on the record and replaces any LayoutID it had. An element
                    // {"Mac Fn": [a, b]} thus becomes two calls, a and b, both with LayoutID 3.
                    key.insert(QStringLiteral("LayoutID"), layout);
                    if (!d->setKeyNotCache(key))
                        return false;
                }
            }
            return true;
        });
    row(QStringLiteral("设置触发行程"), {"supTriggerTravel"}, {"TriggerTravel"}, all,
        "Writing TriggerTravel...", listSetter("TriggerTravel", &BaseDevice::setTriggerTravelNoCache));
    row(QStringLiteral("设置连续快速触发开关"), {"supContRapidTrigger"}, {"ContRapidTrigger"}, all,
        "Writing ContRapidTrigger...", listSetter("ContRapidTrigger", &BaseDevice::setContRapidTriggerNoCache));
    row(QStringLiteral("设置灵敏度"), {"supSensitivity"}, {"Sensitivity"}, all, "Writing Sensitivity...",
        listSetter("Sensitivity", &BaseDevice::setSensitivityNoCache));
    row(QStringLiteral("设置死区"), {"supDeadZone"}, {"DeadZone"}, all, "Writing DeadZone...",
        listSetter("DeadZone", &BaseDevice::setDeadZoneNoCache));
}

// Queues the mouse's rows in the same way as the keyboard's. Several keys are spelled differently
// from those of the keyboard, such as wireless8KSwitch with a small w, and lookups are
// case-sensitive, so rows cannot be copied between the two lists unchanged.
void ReadDataHandler::initMouseWriteTaskList(QVariantMap descriptor, BaseDevice* dev)
{
    const WriteRows rows = writeRows(descriptor, dev);
    auto row = [this, &rows](const QString& description, const QStringList& flags, const QStringList& keys,
                             bool anyKey, const char* line, WriteAction action) {
        addWriteRow(rows, description, flags, keys, anyKey, line, std::move(action));
    };
    const bool all = false;
    // The other value of anyKey: one of the keys is enough, and the action has to find out which
    // one is there.
    const bool orElse = true;
    row(QStringLiteral("设置按下消抖延时"), {"supBtnPressDelay"}, {"BtnPressDelay"}, all,
        "Writing btnPressDelay...", intSetter("BtnPressDelay", &BaseDevice::setBtnPressDelay));
    row(QStringLiteral("设置抬起消抖延时"), {"supBtnLiftDelay"}, {"BtnLiftDelay"}, all,
        "Writing btnLiftDelay...", intSetter("BtnLiftDelay", &BaseDevice::setBtnLiftDelay));
    row(QStringLiteral("设置玻璃面开关"), {"supGlassOver"}, {"GlassOver"}, all, "Writing glassOver...",
        intSetter("GlassOver", &BaseDevice::setGlassOver));
    row(QStringLiteral("设置传感器角度"), {"supSensorAngle"}, {"SensorAngle"}, all, "Writing sensorAngle...",
        intSetter("SensorAngle", &BaseDevice::setSensorAngle));
    row(QStringLiteral("设置灯光模式信息"), {"supCurLightModel"},
        {"ModelID", "Speed", "Brightness", "R", "G", "B"}, all, "Writing lightModeInfo...",
        [](BaseDevice* d, const QVariantMap& m) {
            // Builds the record the device expects from six separate profile entries. ModelID is
            // renamed to ID and the other five keep their names: ModelID 2 with Speed 3 becomes ID
            // 2 with Speed 3. The row's check has made sure that all six exist.
            QVariantMap light{{QStringLiteral("ID"), m.value(QStringLiteral("ModelID")).toInt()}};
            for (const char* key : {"Speed", "Brightness", "R", "G", "B"})
                light.insert(QLatin1String(key), m.value(QLatin1String(key)).toInt());
            return d->updateTrendLightModeInfo(light);
        });
    row(QStringLiteral("设置无线8K开关"), {"supWireless8KSwitch"}, {"wireless8KSwitch"}, all,
        "Writing wireless8KSwitch...", intSetter("wireless8KSwitch", &BaseDevice::setWireless8KSwitch));
    row(QStringLiteral("设置DPI"), {"supDPIList"}, {"DPIListX", "DPIListY", "CurDpiGear"}, all,
        "Writing DPIListInfo...", [](BaseDevice* d, const QVariantMap& m) {
            const QVariantList x = m.value(QStringLiteral("DPIListX")).toList();
            const QVariantList y = m.value(QStringLiteral("DPIListY")).toList();
            const int gear = m.value(QStringLiteral("CurDpiGear")).toInt();
            // With both lists empty but a gear above 0, only the active gear is changed: empty
            // lists and CurDpiGear 2 lead to setCurDPIGear(2), and the DPI values are not sent.
            if (x.isEmpty() && y.isEmpty() && gear > 0 && isPresent(m, QStringLiteral("CurDpiGear")))
                return d->setCurDPIGear(gear);
            if (!isPresent(m, QStringLiteral("DPIListX")) || !isPresent(m, QStringLiteral("DPIListY"))
                || !isPresent(m, QStringLiteral("CurDpiGear"))) {
                // Nothing usable to write is not a refusal: true lets the run go on without a DPI
                // change.
                qDebug().noquote() << "DpiListInfo is empty";
                return true;
            }
            // Passes the whole profile map, not just the three DPI entries.
            return d->setDPIListInfo(m);
        });
    row(QStringLiteral("设置移动同步"), {"supMotionSync"}, {"MotionSync"}, all, "Writing MotionSync...",
        intSetter("MotionSync", &BaseDevice::setMotionSync));
    row(QStringLiteral("设置直线修正"), {"supLinear"}, {"Linear"}, all, "Writing LinearCorrection...",
        intSetter("Linear", &BaseDevice::setLinearCorrection));
    row(QStringLiteral("设置曲线修正"), {"supRipple"}, {"Ripple"}, all, "Writing RippleCorrection...",
        intSetter("Ripple", &BaseDevice::setRippleCorrection));
    row(QStringLiteral("设置静默高度"), {"supSilentHeight"}, {"SilentHeight"}, all, "Writing SilentHeight...",
        [](BaseDevice* d, const QVariantMap& m) {
            // Read as a double and then cut to a whole number, so 1.7 is sent as 1 and not rounded
            // up.
            return d->setSilentHeight(int(m.value(QStringLiteral("SilentHeight")).toDouble()));
        });
    row(QStringLiteral("设置SensorMode"), {"supSensorMode"}, {"rateVariantList"}, all, "Writing SensorMode...",
        [this](BaseDevice* d, const QVariantMap& m) {
            const QVariantList list = m.value(QStringLiteral("rateVariantList")).toList();
            // The position in the list is the first argument and the entry the second: the list 2,
            // 5 becomes setSensorMode(0, 2) and setSensorMode(1, 5). The pause comes before the
            // first call too. If it is cut short, the row fails without sending the remaining
            // modes.
            for (int i = 0; i < list.size(); ++i) {
                // The sensor needs a moment between two mode changes.
                if (!pauseFor(SensorModeStepMs, d))
                    return false;
                if (!d->setSensorMode(i, list.at(i).toInt()))
                    return false;
            }
            return true;
        });
    row(QStringLiteral("设置RF强化开关状态"), {"supRFStrengthenSwitch"}, {"rfStrength"}, all,
        "Writing RFStrengthenSwitch...", intSetter("rfStrength", &BaseDevice::setRFStrengthenSwitch));
    row(QStringLiteral("设置休眠时间"), {"supSleepTime"}, {"SleepTime"}, all, "Writing SleepTime...",
        intSetter("SleepTime", &BaseDevice::setSleepTime));
    row(QStringLiteral("设置按键扫码率"), {"supKeyScanRate"}, {"KeyScanRate"}, all, "Writing keyScanRate...",
        intSetter("KeyScanRate", &BaseDevice::setKeyScanRate));
    row(QStringLiteral("设置RF发包类型"), {"supSendPackageType"}, {"SendPackageType"}, all,
        "Writing sendPackageType...", intSetter("SendPackageType", &BaseDevice::setSendPackageType));
    // SwitchState is also the key under which readMsSetInfoList reports this switch.
    row(QStringLiteral("设置低电量提示开关状态"), {"supLowPowerSwitch"}, {"SwitchState"}, all,
        "Writing LowPowerSwitch...", intSetter("SwitchState", &BaseDevice::setLowPowerSwitch));
    // The only row that is content with one of its keys. If both rates are there, the wired one is
    // sent and returnRate is ignored. If neither holds a usable value, the action succeeds without
    // a call. The mouse passes 0 as the first argument, where the keyboard's row passes -1.
    row(QStringLiteral("设置回报率"), {"supReturnRate"}, {"wiredReturnRate", "returnRate"}, orElse,
        "Writing ReturnRate...", [](BaseDevice* d, const QVariantMap& m) {
            if (isPresent(m, QStringLiteral("wiredReturnRate")))
                return d->setReturnRate(0, m.value(QStringLiteral("wiredReturnRate")).toInt());
            if (isPresent(m, QStringLiteral("returnRate")))
                return d->setReturnRate(0, m.value(QStringLiteral("returnRate")).toInt());
            return true;
        });
    row(QStringLiteral("设置宏"), {"supMacro", "supMulMacro"}, {"macro"}, all, "Writing Macro...",
        listWalk("macro", &BaseDevice::setMacro));
    // Elements go to setKey as they are in the profile, one call each; there is no unpacking by
    // layout name as in the keyboard's row.
    row(QStringLiteral("设置按键功能"), {"supKey"}, {"key"}, all, "Writing key...",
        listWalk("key", &BaseDevice::setKey));
}

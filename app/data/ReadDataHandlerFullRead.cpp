/*
 * Reads the settings a device supports in one blocking pass and sends them as a single map
 * together with the caller's file name. The work is split in two: a setup step connects receivers
 * to the shared TaskInitializer and queues one read per setting, then start() runs the queue. Each
 * row has a key, a support condition and an action, and a non-empty result lands in the map under
 * that key. The map lives on the stack of the reading call, so the receivers are direct
 * connections and are removed before that call returns. Keyboards and mice have separate row
 * lists, and their result shapes differ.
 */
#include "ReadDataHandler.h"

#include "BaseDevice.h"
#include "DeviceProfile.h"
#include "ReadDataHandlerPrivate.h"
#include "TaskInitializer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>

#include <functional>

using namespace ReadDataHandlerPrivate;

namespace {

// The answer a read gets when its device went away or stopped being current.
QVariantMap deviceGoneResult()
{
    // Code "0" is the same failure value that the read actions below test for with codeOf(), so a
    // vanished device looks like any other failed read.
    return {{QStringLiteral("code"), QStringLiteral("0")},
            {QStringLiteral("msg"), deviceGoneText()}};
}

} // namespace

// ---------------------------------------------------------------------------
// Full read of the device's state

void ReadDataHandler::disconnectTaskSignals()
{
    // A null receiver and null slot remove every connection of the signal, whoever made it, write
    // receivers included. Calling this while another run is in progress would silence that run,
    // which is why the full read calls it only with the run mutex held.
    TaskInitializer* executor = TaskInitializer::getInstance();
    QObject::disconnect(executor, &TaskInitializer::allTasksFinished, nullptr, nullptr);
    QObject::disconnect(executor, &TaskInitializer::readTaskStarted, nullptr, nullptr);
    QObject::disconnect(executor, &TaskInitializer::readTaskError, nullptr, nullptr);
    QObject::disconnect(executor, &TaskInitializer::readTaskFinished, nullptr, nullptr);
    QObject::disconnect(executor, &TaskInitializer::writeTaskStarted, nullptr, nullptr);
    QObject::disconnect(executor, &TaskInitializer::writeTaskError, nullptr, nullptr);
    QObject::disconnect(executor, &TaskInitializer::writeTaskFinished, nullptr, nullptr);
}

void ReadDataHandler::readDeviceData(QString fileName)
{
    TaskInitializer* executor = TaskInitializer::getInstance();
    // One executor run at a time: a write on the worker finishes before this read
    // sets up, and the other way round.
    QMutexLocker run(&executor->runMutex());
    // Filled by reference from the receivers while start() runs. It has to outlive that call, and
    // nothing may still be connected once it goes out of scope.
    QVariantMap dataMap;
    initReadTaskList(dataMap, fileName);
    executor->start();
    // The receivers refer to dataMap and fileName, which end here.
    disconnectTaskSignals();
}

// Prepares one run: receivers first, then the pause, then the facts known without a read task,
// then the rows for the device type. The caller must hold the executor's run mutex, since all of
// this changes the shared executor.
void ReadDataHandler::initReadTaskList(QVariantMap& dataMap, const QString& fileName)
{
    // One copy serves the whole setup, so a device change in the middle cannot mix the name of one
    // device with the connection type of another.
    const DeviceFacts f = facts();
    if (!f.device)
        return;
    // Receivers left from an earlier run would get this run's signals too, and could write through
    // references to a map that no longer exists.
    disconnectTaskSignals();
    TaskInitializer* executor = TaskInitializer::getInstance();
    connect(executor, &TaskInitializer::readTaskStarted, this,
            [](int taskNumber, int total, QString description) {
                qDebug().noquote() << QStringLiteral("Task %1 of %2 started: %3")
                                          .arg(taskNumber).arg(total).arg(description);
            },
            Qt::DirectConnection);
    // The direct connection matters here: this object belongs to the GUI thread, so a default
    // connection would queue the call when the worker emits, and the references to dataMap and
    // result could be dead by the time it ran.
    connect(executor, &TaskInitializer::readTaskFinished, this,
            [this, &dataMap](int completed, int total, QString key, QString description,
                             QVariantMap& result) {
                if (total == 0)
                    return;
                // Integer division rounds down: 3 of 14 tasks gives 300 / 14 = 21, and only the
                // last task reaches 100.
                const int percent = completed * 100 / total;
                qDebug().noquote() << QStringLiteral("== Progress: %1(%2)").arg(percent).arg(description);
                emit readProgressChanged(percent, description);
                // An empty result means there is nothing to store. Its key stays absent from the
                // map, so whoever takes the profile must expect missing keys.
                if (!result.isEmpty())
                    dataMap.insert(key, result);
            },
            Qt::DirectConnection);
    connect(executor, &TaskInitializer::readTaskError, this,
            [this](QString text) {
                qDebug().noquote() << "error data: " + text;
                emit readDataError(text);
            },
            Qt::DirectConnection);
    // The device pointer is captured by value because the copied facts end with this function,
    // before the signal fires. dataMap and fileName are references to the caller's variables,
    // which last until start() has returned.
    connect(executor, &TaskInitializer::allTasksFinished, this,
            [this, &dataMap, &fileName, dev = f.device] {
                qDebug().noquote() << "All read tasks have been completed!";
                // A device replaced during the read: its data is not the current one's profile.
                const AnswerGate gate(this, dev);
                if (gate.open())
                    emit emitReadDeviceData(dataMap, fileName);
                else
                    emit readDataError(deviceGoneText());
            },
            Qt::DirectConnection);
    executor->taskPauseMs = FullReadPauseMs;
    // The false that pauseFor() returns on an early end is not passed on. It is not needed: the
    // next row checks isCurrent() itself and answers that the device is gone.
    executor->setPause([this, dev = f.device](int ms) { pauseFor(ms, dev); });

    // These three entries need no read task, so they are in the map even when every row turns out
    // to be unsupported.
    dataMap.insert(QStringLiteral("deviceType"),
                   f.device->getDeviceInfo().value(QStringLiteral("DeviceType")).toInt());
    dataMap.insert(QStringLiteral("deviceName"), f.deviceName);
    dataMap.insert(QStringLiteral("chipType"),
                   f.device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt());
    // Type 0 is a keyboard and 1 a mouse; other values queue no rows. A device info without
    // DeviceType converts to 0 and therefore takes the keyboard list.
    const int type = dataMap.value(QStringLiteral("deviceType")).toInt();
    if (type == 0)
        initKeyboardReadTaskList(f);
    else if (type == 1)
        initMouseReadTaskList(f);
}

namespace {

using ReadAction = std::function<QVariantMap(BaseDevice*)>;

// The key numbers of a device profile's layout: the marker shape of a mouse (a
// flat list of objects) or the rows of a keyboard.
QVariantList layoutKeyIds(const QJsonArray& layout, bool rows)
{
    // Order follows the layout, and duplicates are kept. With rows, [[{key:1},{key:2}],[{key:3}]]
    // gives 1, 2, 3; without, [{key:1},{x:5},{key:4}] gives 1, 4, because the object without "key"
    // is left out.
    QVariantList ids;
    for (const QJsonValue& element : layout) {
        if (!rows) {
            if (element.isObject() && element.toObject().contains(QStringLiteral("key")))
                ids.append(element.toObject().value(QStringLiteral("key")).toInt());
            continue;
        }
        if (!element.isArray())
            continue;
        for (const QJsonValue& key : element.toArray()) {
            // Elements of a row that are not objects are skipped. Unlike in the flat list, an
            // object without "key" is not filtered out here and yields 0.
            if (key.isObject())
                ids.append(key.toObject().value(QStringLiteral("key")).toInt());
        }
    }
    return ids;
}

// Reads the macro list and then each macro by its ID, one device call per entry. With three macros
// that makes four calls, and the result is a DataList in the order of the device's list.
QVariantMap readMacroList(BaseDevice* dev)
{
    qDebug().noquote() << "Reading macorInfo...";
    const QVariantMap info = dev->getMacroInfo();
    // A failed list is returned as it came, so its code "0" and message stay visible to the
    // executor. A failed single macro further down gives an empty map instead, which stores
    // nothing.
    if (codeOf(info) == QLatin1String("0")) {
        qDebug().noquote() << "getMacroInfo error";
        return info;
    }
    const QVariantList list = info.value(QStringLiteral("DataList")).toList();
    if (list.isEmpty())
        return {};
    QVariantList macros;
    for (const QVariant& entry : list) {
        const QVariantMap m = entry.toMap();
        QVariantMap macro = dev->getMacro(m.value(QStringLiteral("ID")).toInt());
        // A device whose macro details cannot be read is stored without macros.
        if (codeOf(macro) == QLatin1String("0"))
            return {};
        // The name is taken from the list entry and replaces any Name in the detail answer.
        macro.insert(QStringLiteral("Name"), m.value(QStringLiteral("Name")));
        macros.append(macro);
    }
    return {{QStringLiteral("DataList"), macros}};
}

} // namespace

// Queues the keyboard rows; nothing in the list is read until start() runs them. The keys given
// here become the keys of the stored profile, so renaming one changes what its readers find.
void ReadDataHandler::initKeyboardReadTaskList(const DeviceFacts& f)
{
    TaskInitializer* executor = TaskInitializer::getInstance();
    const QVariantMap supportMap = dataMapOf(f.device->getSupportParameterInfo());
    qDebug().noquote() << "keyboard supportMap: " << supportMap;
    BaseDevice* dev = f.device;
    const QString name = f.deviceName;

    // Both callables run after this function has returned, so they hold copies of the support map,
    // the flag and the action. A reference capture would dangle.
    auto add = [this, executor, dev, supportMap](const QString& key, const QString& description,
                                                  const QString& flag, ReadAction action) {
        executor->addReadTask(
            key, description, [supportMap, flag] { return isSupported(flag, supportMap); },
            [this, dev, action] {
                // Checked right before each read, not once per run, because the device can be
                // released or replaced during the pause between two rows.
                if (!isCurrent(dev))
                    return deviceGoneResult();
                return action(dev);
            });
    };
    // Turns a getter without arguments into a row action. Only the pointer to the log line is
    // kept, so it must be a string literal or otherwise outlive the run.
    auto simple = [](const char* line, ResultMap (BaseDevice::*getter)()) -> ReadAction {
        return [line, getter](BaseDevice* d) {
            qDebug().noquote() << line;
            return (d->*getter)();
        };
    };

    add("CurFWVersion", QStringLiteral("固件版本"), "supCurFwVersion",
        simple("Reading firmware version...", &BaseDevice::getFWVersion));
    // Decided while the list is built: a keyboard not connected wirelessly gets no dongle row at
    // all, whereas an unsupported setting is queued and left to its condition.
    if (f.connectType == QLatin1String("wireless"))
        add("CurDongleVersion", QStringLiteral("接收器固件版本"), "supCurDongleFwVersion",
            simple("Reading dongle firmware verion...", &BaseDevice::getDgFWVersion));
    add("sleepTime", QStringLiteral("休眠时间"), "supSleepTime",
        simple("Reading sleepTime...", &BaseDevice::getSleepTime));
    add("performanceMode", QStringLiteral("性能模式"), "supPerformanceMode",
        simple("Reading performanceMode...", &BaseDevice::getPerformanceMode));
    add("returnRate", QStringLiteral("回报率"), "supReturnRate",
        simple("Reading returnRate...", &BaseDevice::getReturnRate));
    add("curLightModel", QStringLiteral("当前灯效模式"), "supCurLightModel",
        simple("Reading curLightModel...", &BaseDevice::getCurLightModel));
    add("trendLightModelInfo", QStringLiteral("动态灯效模式信息"), "supTrendLightModeInfo",
        simple("Reading trendLightModeInfo...", &BaseDevice::getTrendLightModelInfo));
    // The list gives an overview of the custom lights, and entries of Type 1 need a second read
    // for their details. For a list with types 2, 1, 2 the first and last are stored as listed,
    // and only the middle one is read again by its ID.
    add("customLight", QStringLiteral("自定义灯效模式详细信息"), "supCustomLight", [](BaseDevice* d) {
        qDebug().noquote() << "Reading customLight...";
        const QVariantMap r = d->getCustomLightModelInfo();
        if (codeOf(r) == QLatin1String("0")) {
            qDebug().noquote() << "getCustomLightModelInfo error";
            return r;
        }
        const QVariantList list = r.value(QStringLiteral("DataList")).toList();
        if (list.isEmpty())
            return QVariantMap();
        QVariantList lights;
        for (const QVariant& entry : list) {
            const QVariantMap m = entry.toMap();
            if (m.value(QStringLiteral("Type")).toInt() != 1) {
                lights.append(m);
                continue;
            }
            QVariantMap x = d->getCustomLightModel(m.value(QStringLiteral("ID")).toInt());
            // One failed detail read discards the lights collected so far and returns that
            // failure, so a partial list is never stored.
            if (codeOf(x) == QLatin1String("0")) {
                qDebug().noquote() << "getCustomLightModel solid error";
                return x;
            }
            // The list entry's ID, Type, Name and Brightness are written over the detail answer,
            // so the stored light carries them whatever that answer contains.
            x.insert(QStringLiteral("ID"), m.value(QStringLiteral("ID")).toInt());
            x.insert(QStringLiteral("Type"), m.value(QStringLiteral("Type")).toInt());
            x.insert(QStringLiteral("Name"), m.value(QStringLiteral("Name")).toString());
            x.insert(QStringLiteral("Brightness"), m.value(QStringLiteral("Brightness")).toInt());
            lights.append(x);
        }
        return QVariantMap{{QStringLiteral("DataList"), lights}};
    });
    add("backLightSwitch", QStringLiteral("背光灯开关"), "supBackLightSwitch",
        simple("Reading backLightSwitch...", &BaseDevice::getBacklightSwitch));
    add("otherLightSwitch", QStringLiteral("其他灯效开关信息（充电灯、氛围灯、侧灯）"), "supOtherLightSwitch",
        simple("Reading otherLightSwitch...", &BaseDevice::getOtherlightSwitch));
    add("CurSideLightModel", QStringLiteral("侧边灯当前灯效模式"), "supCurSideLightModel",
        simple("Reading CurSideLightModel...", &BaseDevice::getCurSideLightModel));
    add("chargeLightModelInfo", QStringLiteral("充电灯效模式信息"), "supChargeLightModelInfo",
        simple("Reading chargeLightModelInfo...", &BaseDevice::getChargeLightModelInfo));
    add("atmosphereLightModelInfo", QStringLiteral("氛围灯效模式信息"), "supAtmosphereLightModelInfo",
        simple("Reading atmosphereLightModelInfo...", &BaseDevice::getAtmosphereLightModelInfo));
    add("sideLightModelInfo", QStringLiteral("侧灯模式信息"), "supSideLightModeInfo",
        simple("Reading sideLightModelInfo...", &BaseDevice::getSideLightModelInfo));
    // Reads the key functions layer by layer. The key numbers and layer names come from the
    // profile file for the device name, not from the device; if the file fails to load or has no
    // keys, nothing is stored.
    add("key", QStringLiteral("按键功能"), "supKey", [name](BaseDevice* d) {
        qDebug().noquote() << "Reading keyListInfo...";
        QJsonObject profile;
        QString parseError;
        if (!DeviceProfile::load(name, &profile, &parseError)) {
            qDebug().noquote() << "error:" + parseError;
            return QVariantMap();
        }
        const QVariantList ids = layoutKeyIds(profile.value(QStringLiteral("layout")).toArray(), true);
        if (ids.isEmpty()) {
            qDebug().noquote() << "layoutKeyList is empty, no keys parsed from layout json";
            return QVariantMap();
        }
        const QJsonArray layers = profile.value(QStringLiteral("keyboardLayoutHierarchy")).toArray();
        QVariantMap result;
        // The index doubles as the layer number sent to the device, while the result is stored by
        // name. The order of keyboardLayoutHierarchy must therefore match the device's layer
        // numbers: its second name labels the answer for layer 1.
        for (int i = 0; i < layers.size(); ++i) {
            const QString layer = layers.at(i).toString();
            qDebug().noquote() << layer;
            const QVariantMap x = d->getKeyInfoList(ids, i);
            // A failure on any layer drops the layers already read, so the stored map has either
            // all of them or none.
            if (codeOf(x) == QLatin1String("0"))
                return QVariantMap();
            result.insert(layer, x);
        }
        return result;
    });
    add("globalRTConfigID", QStringLiteral("全局RT配置ID"), "supGlobalRTConfigID",
        simple("Reading globalRTConfigID...", &BaseDevice::getGlobalRTConfigID));
    add("triggerInfoList", QStringLiteral("触发参数列表"), "supTriggerInfoList", [](BaseDevice* d) {
        qDebug().noquote() << "Reading triggerInfoList...";
        return d->getTriggerInfoList();
    });
    add("macro", QStringLiteral("宏"), "supMacro", readMacroList);
    qDebug().noquote() << QString::number(executor->queuedTasks()) + " keyboard tasks added to queue.\n";
}

// Queues the mouse rows in the same way as the keyboard ones, except that a row takes a whole
// condition instead of one flag name, since some rows depend on several flags.
void ReadDataHandler::initMouseReadTaskList(const DeviceFacts& f)
{
    TaskInitializer* executor = TaskInitializer::getInstance();
    const QVariantMap supportMap = dataMapOf(f.device->getSupportParameterInfo());
    BaseDevice* dev = f.device;
    const QString name = f.deviceName;

    auto addWhen = [this, executor, dev](const QString& key, const QString& description,
                                         std::function<bool()> condition, ReadAction action) {
        executor->addReadTask(key, description, std::move(condition), [this, dev, action] {
            if (!isCurrent(dev))
                return deviceGoneResult();
            return action(dev);
        });
    };
    // Wraps a single flag name as a condition, for the rows that depend on just one.
    auto flag = [supportMap](const QString& name) {
        return [supportMap, name] { return isSupported(name, supportMap); };
    };
    auto simple = [](const char* line, ResultMap (BaseDevice::*getter)()) -> ReadAction {
        return [line, getter](BaseDevice* d) {
            qDebug().noquote() << line;
            return (d->*getter)();
        };
    };
    // An int answer of the device, -1 meaning it has no such setting.
    auto intReader = [](const char* line, int (BaseDevice::*getter)(), const QString& key) -> ReadAction {
        // Wraps the number in a DataMap, the form in which map answers carry their values: 3
        // becomes {DataMap: {KeyScanRate: 3}}. Only -1 is left out; 0 is stored as a real value.
        return [line, getter, key](BaseDevice* d) {
            qDebug().noquote() << line;
            const int value = (d->*getter)();
            if (value == -1)
                return QVariantMap();
            return QVariantMap{{QStringLiteral("DataMap"), QVariantMap{{key, value}}}};
        };
    };

    addWhen("CurFWVersion", QStringLiteral("固件版本"), flag("supCurFwVersion"),
            simple("Reading firmware version...", &BaseDevice::getFWVersion));
    if (f.connectType == QLatin1String("wireless"))
        addWhen("CurDongleVersion", QStringLiteral("接收器固件版本"), flag("supCurDongleFwVersion"),
                simple("Reading dongle firmware verion...", &BaseDevice::getDgFWVersion));
    addWhen("dpi", QStringLiteral("DPI"), flag("supDPIList"),
            simple("Reading DPI List...", &BaseDevice::getDPIListInfo));
    // The result has lower-case keys of its own instead of the device's answer. Anything but code
    // "1" stores nothing, which is stricter than the test for "0" in other rows.
    addWhen("returnRate", QStringLiteral("回报率"), flag("supReturnRate"), [supportMap](BaseDevice* d) {
        qDebug().noquote() << "Reading return rate...";
        const QVariantMap r = d->getReturnRate();
        if (codeOf(r) != QLatin1String("1"))
            return QVariantMap();
        const int rates = supportMap.value(QStringLiteral("reportList")).toList().count();
        qDebug().noquote() << "supportMap.value(reportList).toList().count(): " + QString::number(rates);
        const QVariantMap data = dataMapOf(r);
        constexpr int FewRates = 5;
        // The length of the supported rate list picks the form. Four rates give only returnRate;
        // five or more give up to three entries, with wired and wireless rates kept apart.
        if (rates < FewRates)
            return QVariantMap{{QStringLiteral("returnRate"), data.value(QStringLiteral("ReturnRate")).toInt()}};
        QVariantMap map;
        const std::pair<const char*, const char*> entries[] = {{"WiredReturnRate", "wiredReturnRate"},
                                                               {"WirelessReturnRate", "wirelessReturnRate"},
                                                               {"ReturnRate", "returnRate"}};
        for (const auto& entry : entries) {
            const QVariant value = data.value(QLatin1String(entry.first));
            // A rate the device did not report is omitted. Converting it regardless would store 0,
            // which could not be told from a reported value.
            if (value.isValid() && !value.isNull())
                map.insert(QLatin1String(entry.second), value.toInt());
        }
        return map;
    });
    // One of these flags is enough, because a single call fetches the whole parameter list.
    addWhen("parameter", QStringLiteral("参数列表信息"),
            [supportMap] {
                for (const char* name : {"supGlassOver", "supMotionSync", "supBtnPressDelay",
                                         "supBtnLiftDelay", "supSleepTime", "supLinear", "supRipple",
                                         "supSensorAngle", "supSilentHeight"}) {
                    if (isSupported(QLatin1String(name), supportMap))
                        return true;
                }
                return false;
            },
            simple("Reading parameterListInfo...", &BaseDevice::getParameterListInfo));
    addWhen("macro", QStringLiteral("宏信息"),
            [supportMap] {
                return isSupported(QStringLiteral("supMacro"), supportMap)
                    || isSupported(QStringLiteral("supMulMacro"), supportMap);
            },
            readMacroList);
    // A mouse is read on layer 0 only, and the answer is stored directly under "key". A keyboard
    // has a further level of layer names there, so code that handles both must look at the device
    // type first.
    addWhen("key", QStringLiteral("按键信息"), flag("supKey"), [name](BaseDevice* d) {
        qDebug().noquote() << "Reading keyListInfo...";
        QJsonObject profile;
        if (!DeviceProfile::load(name, &profile))
            return QVariantMap();
        return d->getKeyInfoList(layoutKeyIds(profile.value(QStringLiteral("layout")).toArray(), false), 0);
    });
    addWhen("rateVariantList", QStringLiteral("回报率和模式的映射列表"), flag("supSensorMode"),
            [](BaseDevice* d) {
                qDebug().noquote() << "Reading sensorModeInfo...";
                QVariantMap r = d->getSensorModeInfo();
                const QString code = codeOf(r);
                // Code "0" stores nothing, "1" stores the answer with its list rebuilt, and any
                // other code passes the answer on unchanged.
                if (code == QLatin1String("0"))
                    return QVariantMap();
                if (code == QLatin1String("1")) {
                    QVariantList copy;
                    // toList() gives an empty list when DataList is missing or not convertible, so
                    // after a successful read the entry is always present as a plain QVariantList.
                    for (const QVariant& v : r.value(QStringLiteral("DataList")).toList())
                        copy.append(v);
                    r.insert(QStringLiteral("DataList"), copy);
                }
                return r;
            });
    addWhen("rfStrength", QStringLiteral("rf强化开关状态"), flag("supRFStrengthenSwitch"),
            simple("Reading rfStrengthenSwitch...", &BaseDevice::getRFStrengthenSwitch));
    addWhen("SwitchState", QStringLiteral("省电模式开关标志"), flag("supLowPowerSwitch"),
            simple("Reading lowPowerSwitch...", &BaseDevice::getLowPowerSwitch));
    // Uses the same flag and getter as the keyboard's curLightModel row, but stores the answer
    // under a different key.
    addWhen("lightModelInfo", QStringLiteral("鼠标灯光信息"), flag("supCurLightModel"),
            simple("Reading curLightModel...", &BaseDevice::getCurLightModel));
    addWhen("wireless8KSwitch", QStringLiteral("无线8K开关标志"), flag("supWireless8KSwitch"),
            simple("Reading wireless8KSwitch...", &BaseDevice::getReturnRate));
    addWhen("keyScanRate", QStringLiteral("按键扫码率"), flag("supKeyScanRate"),
            intReader("Reading keyScanRate...", &BaseDevice::getKeyScanRate, QStringLiteral("KeyScanRate")));
    addWhen("sendPackageType", QStringLiteral("RF发包类型"), flag("supSendPackageType"),
            intReader("Reading sendPackageType...", &BaseDevice::getSendPackageType,
                      QStringLiteral("SendPackageType")));
    qDebug().noquote() << QString::number(executor->queuedTasks()) + " tasks added to queue.\n";
}

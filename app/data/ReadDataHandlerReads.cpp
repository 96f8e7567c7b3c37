/*
 * Turns a queued task type and its parameter map into direct calls on a BaseDevice and sends what
 * comes back as ReadDataHandler signals. Control enters at runAction, which runs tasks that need
 * their own steps and hands the rest to runSingleGetter, where one getter is paired with one
 * signal. The larger readers collect several device answers in one map and emit it at the end.
 * Answer signals go out behind an AnswerGate made after the device calls, and many also ask
 * isLatest, so that a request replaced during a slow read is not answered. A failed sub-read
 * mostly shows up as an empty text or a zero in the map, while the signal is still sent.
 */
#include "ReadDataHandler.h"

#include "BaseDevice.h"
#include "ReadDataHandlerPrivate.h"

#include <QDebug>

using namespace ReadDataHandlerPrivate;

namespace {

// The three texts taken from one version reply. All of them stay empty when the reply did not
// succeed, so callers insert them into their maps without a check of their own.
struct VersionAnswer
{
    QString version;
    QString versionSec;
    QString chipId;
};

// Serves the replies of the device, the receiver, the station and the keyboard's own firmware
// alike, since they are read with the same three keys. A key missing from a successful reply gives
// an empty text: with Version "1.02" and no ChipID, version is "1.02" and chipId is empty.
VersionAnswer versionAnswer(const QVariantMap& result)
{
    VersionAnswer answer;
    if (succeeded(result)) {
        const QVariantMap data = dataMapOf(result);
        answer.version = data.value(QStringLiteral("Version")).toString();
        answer.versionSec = data.value(QStringLiteral("VersionSec")).toString();
        answer.chipId = data.value(QStringLiteral("ChipID")).toString();
    }
    return answer;
}

} // namespace

// ---------------------------------------------------------------------------
// The worker's actions

void ReadDataHandler::runAction(int taskType, const QVariantMap& d, const DeviceFacts& f)
{
    // May be null. The cases below test it themselves or pass it to a function that does;
    // writeTasks does not receive it and asks currentDevice() instead.
    BaseDevice* dev = f.device;
    switch (taskType) {
    case InDemoMode:
        if (dev)
            dev->inDemoMode();
        return;
    case ExitDemoMode:
        if (dev)
            dev->exitDemoMode();
        return;
    // The setters with a plain integer take it straight from the parameter map. A missing key
    // converts to 0, and that 0 is sent to the device, so the requester must fill in the key. No
    // signal follows.
    case SetWASDShake:
        if (dev)
            dev->setWASDShake(d.value(QStringLiteral("NewWasdShake")).toInt());
        return;
    case SetCurConfig:
        if (dev)
            dev->setCurConfig(d.value(QStringLiteral("CurConfig")).toInt());
        return;
    case ReadFwVersion:
        // The device may go, or another become current, during the wait.
        // Without a device there is nothing to read, and no unplug could end
        // the wait: the queue goes on at once.
        if (dev && pauseFor(FwVersionWaitMs, dev) && isCurrent(dev))
            readFwVersion(f);
        return;
    case ReadKBSetInfoList:
        readKBSetInfoList(f);
        return;
    case ReadMsSetInfoList:
        readMsSetInfoList(f);
        return;
    case ReadMsPerformance:
        readMsPerformance(f);
        return;
    case ReadStSetInfoList:
        readStSetInfoList(f);
        return;
    case ReadHpSetInfoList:
        readHpSetInfoList(f);
        return;
    case ReadMacros:
        readMacros(dev, d.value(QStringLiteral("MacroIds")).toList());
        return;
    case ReadDgCurLightModel:
        readDgCurLightModel(dev, d.value(QStringLiteral("LightType")).toInt());
        return;
    case ReadMsCrossInfo:
        readMsCrossInfo(dev);
        return;
    case ReadDeviceData:
        // Whoever asked waits for the data: without a device it hears so.
        if (dev)
            readDeviceData(d.value(QStringLiteral("FileName")).toString());
        else
            emit readDataError(deviceGoneText());
        return;
    // Both write tasks share one path. The task type is not passed on: writeTasks reads it again
    // from the TaskType entry of the map, so the descriptor must carry that key as well.
    case WriteDeviceData:
    case WriteDeviceDataType1:
        writeTasks(d);
        return;
    // Handled here because its signal carries a number, while runSingleGetter can only call
    // signals that take a QVariantMap.
    case ReadFixedCustomLightNum:
        if (dev) {
            const int num = dev->getFixedCustomLightNum();
            const AnswerGate gate(this, dev);
            if (gate.open() && isLatest(taskType))
                emit emitFixedCustomLightNum(num);
        }
        return;
    // A setter that reports back. The signal has no argument: it tells the page that the call on
    // the device has returned.
    case SetGlobalRTConfigID:
        if (dev) {
            dev->setGlobalRTConfigID(d.value(QStringLiteral("ID")).toInt());
            const AnswerGate gate(this, dev);
            if (gate.open() && isLatest(taskType))
                emit emitSetGlobalRTConfigID();
        }
        return;
    case ReadDgLightModelInfo:
        if (dev) {
            const int id = d.value(QStringLiteral("ID")).toInt();
            const int lightType = d.value(QStringLiteral("LightType")).toInt();
            // Light type 0 reads the main light and 1 the logo. Another value, such as 2, calls no
            // getter, yet the empty map is still emitted, so the page gets an answer.
            const QVariantMap map = lightType == 0 ? dev->getDgLightModelInfo(id)
                : lightType == 1                   ? dev->getDgLogoLightModelInfo(id)
                                                   : QVariantMap();
            const AnswerGate gate(this, dev);
            if (gate.open() && isLatest(taskType))
                emit emitGetDgLightModelInfo(map);
        }
        return;
    // Task types without a case above end here; runSingleGetter leaves silently for those it does
    // not know either.
    default:
        runSingleGetter(taskType, d, dev);
        return;
    }
}

// Each case picks a getter and a signal, and the shared tail decides whether the result goes out.
// A new case has to set both result and signal, because signal starts as null and the tail calls
// through it without a test. Without a device nothing is read and nothing is emitted.
void ReadDataHandler::runSingleGetter(int taskType, const QVariantMap& d, BaseDevice* dev)
{
    if (!dev)
        return;
    using Signal = void (ReadDataHandler::*)(QVariantMap);
    // Read before the switch because several cases share them and the tail needs layerId again.
    // For tasks that send neither key they are an empty list and 0, which those cases ignore.
    const QVariantList keyList = d.value(QStringLiteral("Keylist")).toList();
    const int layerId = d.value(QStringLiteral("LayerID")).toInt();
    QVariantMap result;
    Signal signal = nullptr;
    // Set by cases whose answer goes out even if a later request has replaced it. It lifts only
    // the latest-request test; the gate still has to be open.
    bool always = false;
    switch (taskType) {
    case ReadKeyInfoList:
        result = dev->getKeyInfoList(keyList, layerId);
        signal = &ReadDataHandler::emitKeyInfoListChanged;
        break;
    case ReadTriggerInfoList:
        result = dev->getTriggerInfoList(keyList);
        signal = &ReadDataHandler::emitTriggerInfoListChanged;
        break;
    case ReadDynamicLightList:
        result = dev->getTrendLightModelInfo();
        signal = &ReadDataHandler::emitDynamicLightListChanged;
        break;
    case ReadFixedLightList:
        result = dev->getCustomLightModelInfo();
        signal = &ReadDataHandler::emitFixedLightListChanged;
        always = true;
        break;
    case ReadMacroInfoList:
        result = dev->getMacroInfo();
        signal = &ReadDataHandler::emitMacroInfoListChanged;
        break;
    case ReadMacro:
        result = dev->getMacro(d.value(QStringLiteral("MacroID")).toInt());
        signal = &ReadDataHandler::emitMacroChanged;
        break;
    case ReadPerformanceMode:
        result = dev->getPerformanceMode();
        signal = &ReadDataHandler::emitPerformanceModeChanged;
        break;
    case ReadWASDShake:
        result = dev->getWASDShake();
        signal = &ReadDataHandler::emitWASDShakeChanged;
        break;
    case ReadConfigInfo:
        result = dev->getConfigInfo();
        signal = &ReadDataHandler::emitConfigInfoChanged;
        break;
    case ReadSystemMode:
        // The first link of the remap page's read chain: neither dropped nor
        // kept back by a later request of the same page (an earlier chain's
        // last link), so that the chain starts again; the page takes it only
        // while it is shown.
        result = dev->getSystemDisplayMode();
        signal = &ReadDataHandler::emitSystemModeChanged;
        always = true;
        break;
    // Asks the device the same question as ReadConfigInfo but answers through another signal, so
    // the two requesters do not receive each other's answers.
    case ReadRemapConfig:
        result = dev->getConfigInfo();
        signal = &ReadDataHandler::emitRemapConfigChanged;
        break;
    case ReadCurConfig:
        result = dev->getCurConfig();
        signal = &ReadDataHandler::emitCurConfigInfoChanged;
        always = true;
        break;
    case ReadCurLightModel:
        result = dev->getCurLightModel();
        signal = &ReadDataHandler::emitCurLightModelChanged;
        break;
    case ReadDPIListInfo:
        result = dev->getDPIListInfo();
        signal = &ReadDataHandler::emitCurDPIListInfoChanged;
        break;
    case ReadMsParameter:
        result = dev->getParameterListInfo();
        signal = &ReadDataHandler::emitMsParameterChanged;
        break;
    case ReadCurDPILevel:
        result = dev->getCurDPIGear();
        signal = &ReadDataHandler::emitCurDPILevelInfoChanged;
        break;
    // Layered like ReadKeyInfoList: the answer belongs to one layer, so the tail compares the
    // layer as well as the task type.
    case ReadDPIKeyInfoList:
        result = dev->getDPIKeyInfoList(keyList, layerId);
        signal = &ReadDataHandler::emitDPIKeyInfoListChanged;
        break;
    case ReadGlobalRTConfigID:
        result = dev->getGlobalRTConfigID();
        signal = &ReadDataHandler::emitGetGlobalRTConfigID;
        break;
    case ReadSingleDgLightModelInfo:
        result = dev->getDgSingleLightModelInfo(d.value(QStringLiteral("ID")).toInt());
        signal = &ReadDataHandler::emitGetSingleDgLightModelInfo;
        break;
    case ReadImageName:
        result = dev->getImageName();
        signal = &ReadDataHandler::emitGetImageName;
        break;
    case ReadPlayOrderList:
        result = dev->getPlayOrder();
        signal = &ReadDataHandler::emitGetPlayOrderList;
        break;
    case ReadScreenTime:
        result = dev->getScreenCvtTime();
        signal = &ReadDataHandler::emitGetScreenTimeList;
        break;
    case ReadHomeBackground:
        result = dev->getHomeBackground();
        signal = &ReadDataHandler::emitGetScreenBackGround;
        break;
    case ReadBacklightSwitch:
        result = dev->getBacklightSwitch();
        signal = &ReadDataHandler::emitGetBacklightSwitch;
        break;
    case ReadRollerKeyInfoList:
        result = dev->getRollerKeyInfoList();
        signal = &ReadDataHandler::emitRollerKeyInfoListChanged;
        break;
    default:
        return;
    }
    // A request of another kind (or for another layer) made while the device was
    // busy has replaced this one as the page's wish: its answer is dropped.
    const AnswerGate gate(this, dev);
    // The two layered tasks are tested together with their layer id, the others by task type
    // alone. With always set, neither test is called.
    const bool wanted = always
        || (isLayered(taskType) ? isLatestLayer(taskType, layerId) : isLatest(taskType));
    if (gate.open() && wanted)
        (this->*signal)(result);
}

// Reads the macros one by one and answers with all of them or none: the first failing macro ends
// the read, and the macros collected so far are dropped. Progress runs from 0 to 100 and is
// emitted without asking the gate.
void ReadDataHandler::readMacros(BaseDevice* dev, const QVariantList& macroIds)
{
    if (!dev)
        return;
    // Sent even when there are no ids. The loop is then skipped, so its division by the list size
    // never meets zero, and the page gets 0, 100 and a successful answer with an empty DataList.
    emit readProgressChanged(0, QString());
    QVariantList list;
    for (const QVariant& id : macroIds) {
        const QVariantMap macro = dev->getMacro(id.toInt());
        // Compared as text, so a code stored as the number 0 matches as well as the text "0".
        if (codeOf(macro) == QLatin1String("0")) {
            const AnswerGate gate(this, dev);
            // The failure answer needs an open gate but not isLatest. The error signal after it is
            // sent in either case, so a requester following the progress learns that the read has
            // ended.
            if (gate.open())
                emit emitGetMacros({{QStringLiteral("code"), 0}});
            emit readDataError(tr("Failed to read macros"));
            return;
        }
        list.append(macro);
        // The macro is appended before the percentage is worked out, so the count includes it.
        // Integer division cuts the fraction: three macros give 33, 66 and 100.
        emit readProgressChanged(int(100 * list.size() / macroIds.size()), QString());
    }
    emit readProgressChanged(100, QString());
    const AnswerGate gate(this, dev);
    if (gate.open() && isLatest(ReadMacros))
        emit emitGetMacros({{QStringLiteral("code"), 1}, {QStringLiteral("DataList"), list}});
}

// Light type 0 reads the main light, 1 the logo, and 2 uses getLightModelInfo. For another value
// no device call is made and the answer holds nothing but LightType.
void ReadDataHandler::readDgCurLightModel(BaseDevice* dev, int lightType)
{
    if (!dev)
        return;
    QVariantMap result;
    if (lightType == 0) {
        result = dev->getDgCurLightModel();
    } else if (lightType == 1) {
        // The logo's answer is given the Mode and ONOFF of the main light, so the main light is
        // read as well. If the main light reports Mode 3 and ONOFF 1, the logo's map goes out with
        // 3 and 1, whatever it held before. Values missing from the main answer become 0.
        const QVariantMap mainModel = dataMapOf(dev->getDgCurLightModel());
        result = dev->getDgLogoCurLightModel();
        // This is a separate copy of the inner map. The changes reach the page only because the
        // copy is put back into result under DataMap below.
        QVariantMap logo = dataMapOf(result);
        logo.insert(QStringLiteral("Mode"), mainModel.value(QStringLiteral("Mode")).toInt());
        logo.insert(QStringLiteral("ONOFF"), mainModel.value(QStringLiteral("ONOFF")).toInt());
        result.insert(QStringLiteral("DataMap"), logo);
    } else if (lightType == 2) {
        result = dev->getLightModelInfo();
    }
    // The zone asked for goes with the answer: a page that switched zones
    // meanwhile leaves an answer of the zone it left.
    result.insert(QStringLiteral("LightType"), lightType);
    const AnswerGate gate(this, dev);
    if (gate.open() && isLatest(ReadDgCurLightModel))
        emit emitGetDgCurLightModel(result);
}

// Collects the radio buffer, the device array, the current id and the radio address in one answer.
// Unlike the other readers here that return silently, it answers a missing device with an empty
// map, still subject to the gate and isLatest.
void ReadDataHandler::readMsCrossInfo(BaseDevice* dev)
{
    if (!dev) {
        const AnswerGate gate(this, dev);
        if (gate.open() && isLatest(ReadMsCrossInfo))
            emit emitGetMsCrossInfoChanged({});
        return;
    }
    constexpr int BufferAttempts = 5;
    constexpr int AddressRetries = 5;
    constexpr int FullBuffer = 7; // a buffer of 7 entries or fewer is an incomplete answer
    QVector<int> buffer;
    // Stops at the first buffer that is long enough: sizes 0, 7 and 8 end the loop at the third
    // attempt. After five short answers the last one is kept and sent on as it is, so the page
    // must be ready for a short or empty list.
    for (int attempt = 1; attempt <= BufferAttempts; ++attempt) {
        buffer = dev->getDeviceRFBuffer(32);
        if (buffer.size() > FullBuffer)
            break;
        qDebug().noquote() << "getDeviceRFBuffer fail " + QString::number(attempt);
    }
    QVariantList rfBuffer;
    // Entries are stored as unsigned numbers, so a negative one would arrive as a large positive
    // value, -1 as 4294967295. qAsConst keeps the loop from detaching the vector.
    for (int value : qAsConst(buffer))
        rfBuffer.append(uint(value));
    QVariantList deviceArray;
    for (int value : dev->getDeviceArray())
        deviceArray.append(value);
    const int id = dev->getDeviceID();
    qDebug().noquote() << QStringLiteral("当前连接的设备ID ") + QString::number(id);
    // An address of 0 counts as no answer. This first read is followed by up to five more, so the
    // device is asked at most six times; if it still gives 0, then 0 goes into the map under dgRF.
    uint address = uint(dev->getDgRFAddress());
    for (int retry = 0; address == 0 && retry < AddressRetries; ++retry) {
        address = uint(dev->getDgRFAddress());
        qDebug().noquote() << "getDeviceRF fail " + QString::number(retry);
    }
    qDebug().noquote() << QStringLiteral("当前rf地址") + QString::number(address);
    const QVariantMap map = {{QStringLiteral("rfBuffer"), rfBuffer},
                             {QStringLiteral("deviceArray"), deviceArray},
                             {QStringLiteral("currentID"), id},
                             {QStringLiteral("dgRF"), address}};
    const AnswerGate gate(this, dev);
    if (gate.open() && isLatest(ReadMsCrossInfo))
        emit emitGetMsCrossInfoChanged(map);
}

// ---------------------------------------------------------------------------
// Settings and version readers

namespace {

// Chooses the getter by device type: 5 is answered through getDgFWVersion, 4 through
// getBaseStandVersion and other types through getFWVersion. The map keys are the same in all three
// cases, so the page need not know the source. For type 5 this is the same call that
// putReceiverVersion makes.
void putOwnVersion(QVariantMap& map, BaseDevice* dev, int deviceType)
{
    constexpr int StationOfMouse = 5;
    constexpr int Station = 4;
    const VersionAnswer own = versionAnswer(deviceType == StationOfMouse ? dev->getDgFWVersion()
                                            : deviceType == Station      ? dev->getBaseStandVersion()
                                                                         : dev->getFWVersion());
    map.insert(QStringLiteral("CurFWVersion"), own.version);
    map.insert(QStringLiteral("CurTransparentVersion"), own.versionSec);
    map.insert(QStringLiteral("CurChipID"), own.chipId);
}

// With withChip false the chip key is left out of the map, not set to an empty text. That key
// starts with a small c, unlike the other two, and map lookups are case-sensitive, so pages have
// to use this exact spelling.
void putReceiverVersion(QVariantMap& map, BaseDevice* dev, bool withChip)
{
    const VersionAnswer receiver = versionAnswer(dev->getDgFWVersion());
    map.insert(QStringLiteral("CurDongleVersion"), receiver.version);
    map.insert(QStringLiteral("CurDongleTransVersion"), receiver.versionSec);
    if (withChip)
        map.insert(QStringLiteral("curDongleChipID"), receiver.chipId);
}

// Returns whether the screen answered its version.
bool putScreen(QVariantMap& map, BaseDevice* dev)
{
    // True is taken as a screen being there. On false the function ends with isHaveScreen as its
    // only entry, so curScreenVersion and isBootloader are absent.
    const bool hasScreen = dev->isBaseScreenNull();
    map.insert(QStringLiteral("isHaveScreen"), hasScreen);
    if (!hasScreen)
        return false;
    QString screenVersion;
    const QVariantMap version = dev->getScreenVersion();
    const bool answered = succeeded(version);
    if (answered) {
        screenVersion = dataMapOf(version).value(QStringLiteral("Version")).toString();
    } else {
        // Asked only after the version read has failed, to tell a screen waiting in its bootloader
        // from one that gave no answer. The isBootloader key therefore exists only when the
        // version is unknown, and it is true only if this second read succeeds and reports
        // isRestore.
        const QVariantMap boot = dev->getScreenIsBootloader();
        map.insert(QStringLiteral("isBootloader"),
                   succeeded(boot) && dataMapOf(boot).value(QStringLiteral("isRestore")).toBool());
    }
    // Present whenever there is a screen; empty if the screen did not give its version.
    map.insert(QStringLiteral("curScreenVersion"), screenVersion);
    return answered;
}

// Reads one number out of a settings reply. A failed reply and a missing key both give 0, so the
// page cannot tell them from a setting that really is 0.
int intSetting(const QVariantMap& result, const QString& key)
{
    return succeeded(result) ? dataMapOf(result).value(key).toInt() : 0;
}

} // namespace

// Puts the versions of the device, its receiver and its screen into one map. Chip type 12 is asked
// in the order receiver, screen, device; the others in the order device, receiver, screen. The
// helpers write different keys, so the order changes the sequence of device calls and not the
// layout of the map. runAction gets here only after its wait and a check that the device is still
// current.
void ReadDataHandler::readFwVersion(const DeviceFacts& f)
{
    BaseDevice* dev = f.device;
    if (!dev)
        return;
    constexpr int ReceiverFirstChip = 12;
    // Decides whether the receiver's keys appear at all. It looks at oldDeviceType, not
    // deviceType: a device on a cable with oldDeviceType 5 or 6 still gets them.
    const bool withReceiver = f.connectType == QLatin1String("wireless") || f.oldDeviceType == 5
        || f.oldDeviceType == 6;
    QVariantMap map;
    if (f.chipType == ReceiverFirstChip) {
        if (withReceiver)
            putReceiverVersion(map, dev, true);
        putScreen(map, dev);
        putOwnVersion(map, dev, f.deviceType);
    } else {
        putOwnVersion(map, dev, f.deviceType);
        if (withReceiver)
            putReceiverVersion(map, dev, true);
        putScreen(map, dev);
    }
    // Only the gate is asked here, not isLatest, so a newer request does not hold this answer
    // back.
    const AnswerGate gate(this, dev);
    if (gate.open())
        emit emitFwVersionChanged(map);
}

// Gathers what the keyboard settings page shows. The base keys are present for all keyboards; the
// light controller, receiver and report rate keys depend on the name and connection in the device
// facts.
void ReadDataHandler::readKBSetInfoList(const DeviceFacts& f)
{
    BaseDevice* dev = f.device;
    if (!dev)
        return;
    QVariantMap map;
    const VersionAnswer own = versionAnswer(dev->getFWVersion());
    map.insert(QStringLiteral("CurFWVersion"), own.version);
    map.insert(QStringLiteral("CurTransparentVersion"), own.versionSec);
    // The names are compared whole, so "H83 Air" does not match here. For the two matching boards
    // the light controller's version replaces the CurTransparentVersion inserted above, which is
    // why this block has to come after that insert. If the controller does not answer, both its
    // version and its pid are empty texts, and the default pid is not filled in.
    if (f.deviceName == QLatin1String("H83") || f.deviceName == QLatin1String("H67")) {
        const QVariantMap mcu = dev->getLightMCUInfo();
        QString mcuVersion;
        QString pid;
        if (succeeded(mcu)) {
            mcuVersion = dataMapOf(mcu).value(QStringLiteral("Version")).toString();
            pid = dataMapOf(mcu).value(QStringLiteral("Pid")).toString();
        }
        // The light controller of these boards answers pid 0 for its default id.
        if (pid == QLatin1String("0"))
            pid = QStringLiteral("23369");
        map.insert(QStringLiteral("CurTransparentVersion"), mcuVersion);
        map.insert(QStringLiteral("LightMCUPid"), pid);
    }
    if (f.connectType == QLatin1String("wireless"))
        putReceiverVersion(map, dev, false);
    // One test looks for a part of the name, the other for the whole name. UsbReport appears only
    // for these boards, with 0 standing for a rate that could not be read.
    if (f.deviceName.contains(QLatin1String("Y700diy")) || f.deviceName == QLatin1String("H83 Air")) {
        const QVariantMap rate = dev->getReturnRate();
        int usbReport = 0;
        if (codeOf(rate) == QLatin1String("1")) {
            // Only the exact text "wired" selects the wired rate; any other connection type reads
            // WirelessReturnRate.
            usbReport = dataMapOf(rate)
                            .value(f.connectType == QLatin1String("wired")
                                       ? QStringLiteral("WiredReturnRate")
                                       : QStringLiteral("WirelessReturnRate"))
                            .toInt();
        }
        map.insert(QStringLiteral("UsbReport"), usbReport);
    }
    map.insert(QStringLiteral("SleepTime"), intSetting(dev->getSleepTime(), QStringLiteral("SleepTime")));
    const AnswerGate gate(this, dev);
    if (gate.open())
        emit emitKBSetInfoListChanged(map);
}

// The mouse counterpart of readKBSetInfoList. It also reports the chip ids of the mouse and, on a
// wireless connection, of the receiver, and it adds the low-power switch. SleepTime and
// SwitchState are always in the map, as 0 if their reads fail.
void ReadDataHandler::readMsSetInfoList(const DeviceFacts& f)
{
    BaseDevice* dev = f.device;
    if (!dev)
        return;
    QVariantMap map;
    const VersionAnswer own = versionAnswer(dev->getFWVersion());
    map.insert(QStringLiteral("CurFWVersion"), own.version);
    map.insert(QStringLiteral("CurTransparentVersion"), own.versionSec);
    map.insert(QStringLiteral("CurChipID"), own.chipId);
    if (f.connectType == QLatin1String("wireless"))
        putReceiverVersion(map, dev, true);
    map.insert(QStringLiteral("SleepTime"), intSetting(dev->getSleepTime(), QStringLiteral("SleepTime")));
    map.insert(QStringLiteral("SwitchState"),
               intSetting(dev->getLowPowerSwitch(), QStringLiteral("SwitchState")));
    const AnswerGate gate(this, dev);
    if (gate.open())
        emit emitMsSetInfoListChanged(map);
}

// The return rate is the key question: the sensor modes, radio strength, scan rate and package
// type are asked only once it has been answered. A mouse that does not answer it is spared four or
// more further calls.
void ReadDataHandler::readMsPerformance(const DeviceFacts& f)
{
    BaseDevice* dev = f.device;
    if (!dev)
        return;
    // The value with which the two plain integer getters below report a missing feature. Their
    // keys are then left out, so the page recognises the lack of the feature by the absent key,
    // while a real 0 is passed on.
    constexpr int NotSupported = -1;
    QVariantMap map;
    map.insert(QStringLiteral("VersionSec"), versionAnswer(dev->getDgFWVersion()).versionSec);
    // Asked from the device now, not taken from the connection type in the device facts that the
    // other readers use.
    map.insert(QStringLiteral("connectType"),
               dev->getDeviceInfo().value(QStringLiteral("ConnectType")).toString());
    const QVariantMap rate = dev->getReturnRate();
    if (codeOf(rate) == QLatin1String("1")) {
        map.insert(QStringLiteral("returnRate"), dataMapOf(rate).value(QStringLiteral("ReturnRate")).toInt());
        // The mode list lies directly in the reply under DataList, not inside its DataMap as the
        // return rate does. If this read fails, the rateVariantList key is missing from the map.
        const QVariantMap modes = dev->getSensorModeInfo();
        if (codeOf(modes) == QLatin1String("1"))
            map.insert(QStringLiteral("rateVariantList"), modes.value(QStringLiteral("DataList")).toList());
        const QVariantMap rf = dev->getRFStrengthenSwitch();
        map.insert(QStringLiteral("rfStrength"),
                   codeOf(rf) == QLatin1String("1")
                       ? dataMapOf(rf).value(QStringLiteral("RFSwitchState")).toInt()
                       : 0);
        const int keyScanRate = dev->getKeyScanRate();
        if (keyScanRate != NotSupported)
            map.insert(QStringLiteral("keyScanRate"), keyScanRate);
        const int packageType = dev->getSendPackageType();
        if (packageType != NotSupported)
            map.insert(QStringLiteral("SendPackageType"), packageType);
    } else {
        // A return rate of -1 tells the page that the rate could not be read. keyScanRate and
        // SendPackageType are absent in this case.
        map.insert(QStringLiteral("returnRate"), -1);
        map.insert(QStringLiteral("rateVariantList"), QVariantList());
        map.insert(QStringLiteral("rfStrength"), false);
    }
    const AnswerGate gate(this, dev);
    if (gate.open() && isLatest(ReadMsPerformance))
        emit emitMsPerformanceChanged(map);
}

// Chooses the version source by chip type, not by device type as putOwnVersion does: 2 asks the
// stand itself, while 6, 9 and 11 go through getDgFWVersion. With another chip type no version is
// asked and the three version keys hold empty texts.
void ReadDataHandler::readStSetInfoList(const DeviceFacts& f)
{
    BaseDevice* dev = f.device;
    if (!dev)
        return;
    QVariantMap map;
    VersionAnswer own;
    if (f.chipType == 2)
        own = versionAnswer(dev->getBaseStandVersion());
    else if (f.chipType == 6 || f.chipType == 9 || f.chipType == 11)
        own = versionAnswer(dev->getDgFWVersion());
    map.insert(QStringLiteral("CurFWVersion"), own.version);
    map.insert(QStringLiteral("CurTransparentVersion"), own.versionSec);
    map.insert(QStringLiteral("CurChipID"), own.chipId);
    // The brightness is asked only if the screen has just given its version, so a missing or
    // silent screen is not questioned again. Only values above 0 are passed on; for 0 or less the
    // screenLight key is absent.
    if (putScreen(map, dev)) {
        const int light = dev->getScreenLight();
        if (light > 0)
            map.insert(QStringLiteral("screenLight"), light);
    }
    const AnswerGate gate(this, dev);
    if (gate.open())
        emit emitStSetInfoListChanged(map);
}

// Reads the headset-style set of versions: the receiver's first when the connection is wireless,
// without its chip id, then the device's own with chip id. The keys do not overlap, so neither
// read overwrites the other.
void ReadDataHandler::readHpSetInfoList(const DeviceFacts& f)
{
    BaseDevice* dev = f.device;
    if (!dev)
        return;
    QVariantMap map;
    if (f.connectType == QLatin1String("wireless"))
        putReceiverVersion(map, dev, false);
    const VersionAnswer own = versionAnswer(dev->getFWVersion());
    map.insert(QStringLiteral("CurFWVersion"), own.version);
    map.insert(QStringLiteral("CurTransparentVersion"), own.versionSec);
    map.insert(QStringLiteral("CurChipID"), own.chipId);
    const AnswerGate gate(this, dev);
    if (gate.open())
        emit emitHpSetInfoListChanged(map);
}

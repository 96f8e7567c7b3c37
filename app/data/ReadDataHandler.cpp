#include "ReadDataHandler.h"

#include "BaseDevice.h"
#include "Clock.h"
#include "DeviceProfile.h"
#include "TaskInitializer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSet>

namespace {

// Descriptors the worker drops unread once a request of another kind came after them.
const QSet<int>& droppedWhenSupersededTypes()
{
    static const QSet<int> types = {0,  1,  2,  4,  5,  6,  7,  8,  14, 15, 18, 19, 20, 21, 22, 23,
                                    24, 25, 26, 27, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
    return types;
}

bool isLayered(int taskType)
{
    return taskType == ReadDataHandler::ReadKeyInfoList
        || taskType == ReadDataHandler::ReadDPIKeyInfoList;
}

bool isSupported(const QString& flag, const QVariantMap& supportMap)
{
    return supportMap.value(flag).toBool();
}

QString codeOf(const QVariantMap& map)
{
    return map.value(QStringLiteral("code")).toString();
}

bool succeeded(const QVariantMap& map)
{
    return map.value(QStringLiteral("code")).toInt() == 1;
}

QVariantMap dataMapOf(const QVariantMap& map)
{
    return map.value(QStringLiteral("DataMap")).toMap();
}

struct VersionAnswer
{
    QString version;
    QString versionSec;
    QString chipId;
};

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

// The answer a read gets when its device went away or stopped being current.
QVariantMap deviceGoneResult()
{
    return {{QStringLiteral("code"), QStringLiteral("0")},
            {QStringLiteral("msg"), QStringLiteral("Device disconnected")}};
}

} // namespace

ReadDataHandler::ReadDataHandler(QObject* parent) : QThread(parent) {}

ReadDataHandler::~ReadDataHandler()
{
    {
        QMutexLocker lock(&m_mutex);
        running = false;
        m_wake.wakeAll();
    }
    wait();
}

void ReadDataHandler::setDevice(BaseDevice* newDevice)
{
    DeviceFacts cached;
    if (newDevice) {
        const QVariantMap info = newDevice->getDeviceInfo();
        cached.deviceName = info.value(QStringLiteral("DeviceName")).toString();
        cached.connectType = info.value(QStringLiteral("ConnectType")).toString();
        cached.chipType = info.value(QStringLiteral("ChipType")).toInt();
        cached.deviceType = info.value(QStringLiteral("DeviceType")).toInt();
        cached.oldDeviceType = info.value(QStringLiteral("OldDeviceType")).toInt();
        cached.oldName = info.value(QStringLiteral("OldName")).toString();
    }
    QMutexLocker lock(&m_mutex);
    device = newDevice;
    deviceName = cached.deviceName;
    connectType = cached.connectType;
    chipType = cached.chipType;
    deviceType = cached.deviceType;
    oldDeviceType = cached.oldDeviceType;
    oldName = cached.oldName;
}

BaseDevice* ReadDataHandler::currentDevice() const
{
    QMutexLocker lock(&m_mutex);
    return device;
}

void ReadDataHandler::releaseDevice(BaseDevice* gone)
{
    if (!gone)
        return;
    QMutexLocker lock(&m_mutex);
    if (device == gone) {
        // Every queued descriptor was meant for this device.
        m_queue.clear();
        device = nullptr;
    }
    // An action on this very thread (a receiver of its own signals) cannot be waited for.
    while (m_busyDevice == gone && m_busyThread != QThread::currentThread())
        m_idle.wait(&m_mutex);
}

bool ReadDataHandler::isCurrent(BaseDevice* candidate) const
{
    QMutexLocker lock(&m_mutex);
    return candidate && device == candidate;
}

void ReadDataHandler::setPaused(const bool& pause)
{
    QMutexLocker lock(&m_mutex);
    paused = pause;
    if (!pause)
        m_queue.clear();
    m_wake.wakeAll();
}

void ReadDataHandler::clearTaskQueue()
{
    QMutexLocker lock(&m_mutex);
    m_queue.clear();
}

int ReadDataHandler::queuedTaskCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_queue.size();
}

ReadDataHandler::DeviceFacts ReadDataHandler::facts() const
{
    QMutexLocker lock(&m_mutex);
    DeviceFacts f;
    f.device = device;
    f.deviceName = deviceName;
    f.chipType = chipType;
    f.connectType = connectType;
    f.deviceType = deviceType;
    f.oldDeviceType = oldDeviceType;
    f.oldName = oldName;
    return f;
}

bool ReadDataHandler::isLatest(int taskType) const
{
    QMutexLocker lock(&m_mutex);
    return latestTaskType == taskType;
}

bool ReadDataHandler::isLatestLayer(int taskType, int layerId) const
{
    QMutexLocker lock(&m_mutex);
    return latestTaskType == taskType && currentLayer == layerId;
}

void ReadDataHandler::enqueue(int taskType, bool marksLatest, QVariantMap descriptor)
{
    descriptor.insert(QStringLiteral("TaskType"), taskType);
    QMutexLocker lock(&m_mutex);
    if (marksLatest) {
        latestTaskType = taskType;
        if (isLayered(taskType))
            currentLayer = descriptor.value(QStringLiteral("LayerID")).toInt();
    }
    m_queue.append(QueuedTask{m_nextTaskId++, descriptor});
    m_wake.wakeAll();
}

void ReadDataHandler::run()
{
    while (running) {
        {
            QMutexLocker lock(&m_mutex);
            // Paused, or nothing to do: wait for a request, a resume or the end.
            while (running && (paused || m_queue.isEmpty()))
                m_wake.wait(&m_mutex);
        }
        if (!running)
            break;
        processNext();
    }
}

bool ReadDataHandler::processNext()
{
    QueuedTask head;
    int latest = -1;
    int layer = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.isEmpty())
            return false;
        head = m_queue.first();
        latest = latestTaskType;
        layer = currentLayer;
    }
    const int taskType = head.descriptor.value(QStringLiteral("TaskType")).toInt();
    const bool known = taskType >= ReadKeyInfoList && taskType <= ReadMsCrossInfo;
    const bool superseded = droppedWhenSupersededTypes().contains(taskType)
        && (taskType != latest
            || (isLayered(taskType)
                && head.descriptor.value(QStringLiteral("LayerID")).toInt() != layer));

    auto removeHead = [this, &head] {
        if (!m_queue.isEmpty() && m_queue.first().id == head.id)
            m_queue.removeFirst();
    };

    if (!known || superseded) {
        QMutexLocker lock(&m_mutex);
        removeHead();
        return true;
    }

    // The device and its cached facts are taken, and marked busy, in one step, so
    // that releaseDevice() either sees this action or finds the device gone.
    DeviceFacts current;
    {
        QMutexLocker lock(&m_mutex);
        current.device = device;
        current.deviceName = deviceName;
        current.chipType = chipType;
        current.connectType = connectType;
        current.deviceType = deviceType;
        current.oldDeviceType = oldDeviceType;
        current.oldName = oldName;
        m_busyDevice = device;
        m_busyThread = QThread::currentThread();
    }
    runAction(taskType, head.descriptor, current);
    {
        QMutexLocker lock(&m_mutex);
        m_busyDevice = nullptr;
        m_busyThread = nullptr;
        m_idle.wakeAll();
        removeHead();
    }
    Clock::current().sleepMs(QueuePollMs);
    return true;
}

// ---------------------------------------------------------------------------
// Requests

void ReadDataHandler::setReadKeyInfoList(QVariantList keyList, int layerId)
{
    enqueue(ReadKeyInfoList, true, {{QStringLiteral("LayerID"), layerId},
                                    {QStringLiteral("Keylist"), keyList}});
}
void ReadDataHandler::setReadTriggerInfoList(QVariantList keyList)
{
    enqueue(ReadTriggerInfoList, true, {{QStringLiteral("Keylist"), keyList}});
}
void ReadDataHandler::setReadDynamicLightList() { enqueue(ReadDynamicLightList, true); }
void ReadDataHandler::setReadFixedLightList() { enqueue(ReadFixedLightList, true); }
void ReadDataHandler::setReadMacroInfoList() { enqueue(ReadMacroInfoList, true); }
void ReadDataHandler::setReadMacro(int macroId)
{
    enqueue(ReadMacro, true, {{QStringLiteral("MacroID"), macroId}});
}
void ReadDataHandler::setReadMacros(QVariantList macroIds)
{
    enqueue(ReadMacros, true, {{QStringLiteral("MacroIds"), macroIds}});
}
void ReadDataHandler::setReadPerformanceMode() { enqueue(ReadPerformanceMode, true); }
void ReadDataHandler::setReadKBSetInfoList() { enqueue(ReadKBSetInfoList, true); }
void ReadDataHandler::setInDemoMode() { enqueue(InDemoMode, false); }
void ReadDataHandler::setExitDemoMode() { enqueue(ExitDemoMode, false); }
void ReadDataHandler::setReadFwVersion() { enqueue(ReadFwVersion, false); }
void ReadDataHandler::setWASDShake(int value)
{
    enqueue(SetWASDShake, false, {{QStringLiteral("NewWasdShake"), value}});
}
void ReadDataHandler::setReadWASDShake() { enqueue(ReadWASDShake, true); }
void ReadDataHandler::setReadConfigInfo() { enqueue(ReadConfigInfo, true); }
void ReadDataHandler::setReadRemapConfig() { enqueue(ReadRemapConfig, true); }
void ReadDataHandler::setReadCurConfig() { enqueue(ReadCurConfig, false); }
void ReadDataHandler::setCurConfig(int value)
{
    enqueue(SetCurConfig, true, {{QStringLiteral("CurConfig"), value}});
}
void ReadDataHandler::setReadCurLightModel() { enqueue(ReadCurLightModel, true); }
void ReadDataHandler::setReadFixedCustomLightNum() { enqueue(ReadFixedCustomLightNum, true); }
void ReadDataHandler::setReadDPIListInfo() { enqueue(ReadDPIListInfo, true); }
void ReadDataHandler::setReadMsSetInfoList() { enqueue(ReadMsSetInfoList, true); }
void ReadDataHandler::setReadMsPerformance() { enqueue(ReadMsPerformance, true); }
void ReadDataHandler::setReadMsParameter() { enqueue(ReadMsParameter, true); }
void ReadDataHandler::setReadCurDPILevel() { enqueue(ReadCurDPILevel, true); }
void ReadDataHandler::setReadDPIKeyInfoList(QVariantList keyList, int layerId)
{
    enqueue(ReadDPIKeyInfoList, true, {{QStringLiteral("LayerID"), layerId},
                                       {QStringLiteral("Keylist"), keyList}});
}
void ReadDataHandler::setReadGlobalRTConfigID() { enqueue(ReadGlobalRTConfigID, true); }
void ReadDataHandler::setGlobalRTConfigID(int id)
{
    enqueue(SetGlobalRTConfigID, true, {{QStringLiteral("ID"), id}});
}
void ReadDataHandler::setReadDeviceData(QString fileName)
{
    enqueue(ReadDeviceData, true, {{QStringLiteral("FileName"), fileName}});
}
void ReadDataHandler::setWriteDeviceData(QVariantMap data)
{
    enqueue(WriteDeviceData, true, {{QStringLiteral("DeviceData"), data}});
}
void ReadDataHandler::setWriteDeviceDataType1(QVariantMap data)
{
    enqueue(WriteDeviceDataType1, true, {{QStringLiteral("DeviceData"), data}});
}
void ReadDataHandler::setReadDgCurLightModel(int lightType)
{
    enqueue(ReadDgCurLightModel, true, {{QStringLiteral("LightType"), lightType}});
}
void ReadDataHandler::setReadDgLightModelInfo(int id, int lightType)
{
    enqueue(ReadDgLightModelInfo, true, {{QStringLiteral("ID"), id},
                                         {QStringLiteral("LightType"), lightType}});
}
void ReadDataHandler::setReadSingleDgLightModelInfo(int id)
{
    enqueue(ReadSingleDgLightModelInfo, true, {{QStringLiteral("ID"), id}});
}
void ReadDataHandler::setReadImageName() { enqueue(ReadImageName, true); }
void ReadDataHandler::setReadPlayOrderList() { enqueue(ReadPlayOrderList, true); }
void ReadDataHandler::setReadScreenTime() { enqueue(ReadScreenTime, true); }
void ReadDataHandler::setReadHomeBackground() { enqueue(ReadHomeBackground, true); }
void ReadDataHandler::setReadBacklightSwitch() { enqueue(ReadBacklightSwitch, true); }
void ReadDataHandler::setReadStSetInfoList() { enqueue(ReadStSetInfoList, true); }
void ReadDataHandler::setReadRollerKeyInfoList() { enqueue(ReadRollerKeyInfoList, true); }
void ReadDataHandler::setReadHpSetInfoList() { enqueue(ReadHpSetInfoList, true); }

void ReadDataHandler::setReadMsCrossInfo()
{
    QMutexLocker lock(&m_mutex);
    // The descriptor the worker is executing still counts: it is removed only
    // after its action.
    for (const QueuedTask& task : qAsConst(m_queue)) {
        if (task.descriptor.value(QStringLiteral("TaskType")).toInt() == ReadMsCrossInfo) {
            qDebug().noquote() << "ReadDataHandler::setReadMsCrossInfo ignored, task already queued";
            return;
        }
    }
    latestTaskType = ReadMsCrossInfo;
    m_queue.append(QueuedTask{m_nextTaskId++, {{QStringLiteral("TaskType"), int(ReadMsCrossInfo)}}});
    m_wake.wakeAll();
}

void ReadDataHandler::writeDeviceData(QVariantMap dataMap, int writeType)
{
    if (writeType == 0)
        setWriteDeviceData(dataMap);
    else if (writeType == 1)
        setWriteDeviceDataType1(dataMap);
}

// ---------------------------------------------------------------------------
// The worker's actions

void ReadDataHandler::runAction(int taskType, const QVariantMap& d, const DeviceFacts& f)
{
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
    case SetWASDShake:
        if (dev)
            dev->setWASDShake(d.value(QStringLiteral("NewWasdShake")).toInt());
        return;
    case SetCurConfig:
        if (dev)
            dev->setCurConfig(d.value(QStringLiteral("CurConfig")).toInt());
        return;
    case ReadFwVersion:
        Clock::current().sleepMs(FwVersionWaitMs);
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
        readDeviceData(d.value(QStringLiteral("FileName")).toString());
        return;
    case WriteDeviceData:
    case WriteDeviceDataType1:
        writeTasks(d);
        return;
    case ReadFixedCustomLightNum:
        if (dev) {
            const int num = dev->getFixedCustomLightNum();
            if (isLatest(taskType))
                emit emitFixedCustomLightNum(num);
        }
        return;
    case SetGlobalRTConfigID:
        if (dev) {
            dev->setGlobalRTConfigID(d.value(QStringLiteral("ID")).toInt());
            if (isLatest(taskType))
                emit emitSetGlobalRTConfigID();
        }
        return;
    case ReadDgLightModelInfo:
        if (dev) {
            const int id = d.value(QStringLiteral("ID")).toInt();
            const int lightType = d.value(QStringLiteral("LightType")).toInt();
            const QVariantMap map = lightType == 0 ? dev->getDgLightModelInfo(id)
                : lightType == 1                   ? dev->getDgLogoLightModelInfo(id)
                                                   : QVariantMap();
            if (isLatest(taskType))
                emit emitGetDgLightModelInfo(map);
        }
        return;
    default:
        runSingleGetter(taskType, d, dev);
        return;
    }
}

void ReadDataHandler::runSingleGetter(int taskType, const QVariantMap& d, BaseDevice* dev)
{
    if (!dev)
        return;
    using Signal = void (ReadDataHandler::*)(QVariantMap);
    const QVariantList keyList = d.value(QStringLiteral("Keylist")).toList();
    const int layerId = d.value(QStringLiteral("LayerID")).toInt();
    QVariantMap result;
    Signal signal = nullptr;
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
    const bool wanted = always
        || (isLayered(taskType) ? isLatestLayer(taskType, layerId) : isLatest(taskType));
    if (wanted)
        (this->*signal)(result);
}

void ReadDataHandler::readMacros(BaseDevice* dev, const QVariantList& macroIds)
{
    if (!dev)
        return;
    emit readProgressChanged(0, QString());
    QVariantList list;
    for (const QVariant& id : macroIds) {
        const QVariantMap macro = dev->getMacro(id.toInt());
        if (codeOf(macro) == QLatin1String("0")) {
            emit emitGetMacros({{QStringLiteral("code"), 0}});
            emit readDataError(tr("Failed to read macros"));
            return;
        }
        list.append(macro);
        emit readProgressChanged(int(100 * list.size() / macroIds.size()), QString());
    }
    emit readProgressChanged(100, QString());
    if (isLatest(ReadMacros))
        emit emitGetMacros({{QStringLiteral("code"), 1}, {QStringLiteral("DataList"), list}});
}

void ReadDataHandler::readDgCurLightModel(BaseDevice* dev, int lightType)
{
    if (!dev)
        return;
    QVariantMap result;
    if (lightType == 0) {
        result = dev->getDgCurLightModel();
    } else if (lightType == 1) {
        const QVariantMap mainModel = dataMapOf(dev->getDgCurLightModel());
        result = dev->getDgLogoCurLightModel();
        QVariantMap logo = dataMapOf(result);
        logo.insert(QStringLiteral("Mode"), mainModel.value(QStringLiteral("Mode")).toInt());
        logo.insert(QStringLiteral("ONOFF"), mainModel.value(QStringLiteral("ONOFF")).toInt());
        result.insert(QStringLiteral("DataMap"), logo);
    } else if (lightType == 2) {
        result = dev->getLightModelInfo();
    }
    if (isLatest(ReadDgCurLightModel))
        emit emitGetDgCurLightModel(result);
}

void ReadDataHandler::readMsCrossInfo(BaseDevice* dev)
{
    if (!dev) {
        if (isLatest(ReadMsCrossInfo))
            emit emitGetMsCrossInfoChanged({});
        return;
    }
    constexpr int BufferAttempts = 5;
    constexpr int AddressRetries = 5;
    constexpr int FullBuffer = 7; // a buffer of 7 entries or fewer is an incomplete answer
    QVector<int> buffer;
    for (int attempt = 1; attempt <= BufferAttempts; ++attempt) {
        buffer = dev->getDeviceRFBuffer(32);
        if (buffer.size() > FullBuffer)
            break;
        qDebug().noquote() << "getDeviceRFBuffer fail " + QString::number(attempt);
    }
    QVariantList rfBuffer;
    for (int value : qAsConst(buffer))
        rfBuffer.append(uint(value));
    QVariantList deviceArray;
    for (int value : dev->getDeviceArray())
        deviceArray.append(value);
    const int id = dev->getDeviceID();
    qDebug().noquote() << QStringLiteral("当前连接的设备ID ") + QString::number(id);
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
    if (isLatest(ReadMsCrossInfo))
        emit emitGetMsCrossInfoChanged(map);
}

// ---------------------------------------------------------------------------
// Settings and version readers

namespace {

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
        const QVariantMap boot = dev->getScreenIsBootloader();
        map.insert(QStringLiteral("isBootloader"),
                   succeeded(boot) && dataMapOf(boot).value(QStringLiteral("isRestore")).toBool());
    }
    map.insert(QStringLiteral("curScreenVersion"), screenVersion);
    return answered;
}

int intSetting(const QVariantMap& result, const QString& key)
{
    return succeeded(result) ? dataMapOf(result).value(key).toInt() : 0;
}

} // namespace

void ReadDataHandler::readFwVersion(const DeviceFacts& f)
{
    BaseDevice* dev = f.device;
    if (!dev)
        return;
    constexpr int ReceiverFirstChip = 12;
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
    emit emitFwVersionChanged(map);
}

void ReadDataHandler::readKBSetInfoList(const DeviceFacts& f)
{
    BaseDevice* dev = f.device;
    if (!dev)
        return;
    QVariantMap map;
    const VersionAnswer own = versionAnswer(dev->getFWVersion());
    map.insert(QStringLiteral("CurFWVersion"), own.version);
    map.insert(QStringLiteral("CurTransparentVersion"), own.versionSec);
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
    if (f.deviceName.contains(QLatin1String("Y700diy")) || f.deviceName == QLatin1String("H83 Air")) {
        const QVariantMap rate = dev->getReturnRate();
        int usbReport = 0;
        if (codeOf(rate) == QLatin1String("1")) {
            usbReport = dataMapOf(rate)
                            .value(f.connectType == QLatin1String("wired")
                                       ? QStringLiteral("WiredReturnRate")
                                       : QStringLiteral("WirelessReturnRate"))
                            .toInt();
        }
        map.insert(QStringLiteral("UsbReport"), usbReport);
    }
    map.insert(QStringLiteral("SleepTime"), intSetting(dev->getSleepTime(), QStringLiteral("SleepTime")));
    emit emitKBSetInfoListChanged(map);
}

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
    emit emitMsSetInfoListChanged(map);
}

void ReadDataHandler::readMsPerformance(const DeviceFacts& f)
{
    BaseDevice* dev = f.device;
    if (!dev)
        return;
    constexpr int NotSupported = -1;
    QVariantMap map;
    map.insert(QStringLiteral("VersionSec"), versionAnswer(dev->getDgFWVersion()).versionSec);
    map.insert(QStringLiteral("connectType"),
               dev->getDeviceInfo().value(QStringLiteral("ConnectType")).toString());
    const QVariantMap rate = dev->getReturnRate();
    if (codeOf(rate) == QLatin1String("1")) {
        map.insert(QStringLiteral("returnRate"), dataMapOf(rate).value(QStringLiteral("ReturnRate")).toInt());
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
        map.insert(QStringLiteral("returnRate"), -1);
        map.insert(QStringLiteral("rateVariantList"), QVariantList());
        map.insert(QStringLiteral("rfStrength"), false);
    }
    if (isLatest(ReadMsPerformance))
        emit emitMsPerformanceChanged(map);
}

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
    if (putScreen(map, dev)) {
        const int light = dev->getScreenLight();
        if (light > 0)
            map.insert(QStringLiteral("screenLight"), light);
    }
    emit emitStSetInfoListChanged(map);
}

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
    emit emitHpSetInfoListChanged(map);
}

// ---------------------------------------------------------------------------
// Full read of the device's state

void ReadDataHandler::disconnectTaskSignals()
{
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
    QVariantMap dataMap;
    initReadTaskList(dataMap, fileName);
    executor->start();
    // The receivers refer to dataMap and fileName, which end here.
    disconnectTaskSignals();
}

void ReadDataHandler::initReadTaskList(QVariantMap& dataMap, const QString& fileName)
{
    const DeviceFacts f = facts();
    if (!f.device)
        return;
    disconnectTaskSignals();
    TaskInitializer* executor = TaskInitializer::getInstance();
    connect(executor, &TaskInitializer::readTaskStarted, this,
            [](int taskNumber, int total, QString description) {
                qDebug().noquote() << QStringLiteral("Task %1 of %2 started: %3")
                                          .arg(taskNumber).arg(total).arg(description);
            },
            Qt::DirectConnection);
    connect(executor, &TaskInitializer::readTaskFinished, this,
            [this, &dataMap](int completed, int total, QString key, QString description,
                             QVariantMap& result) {
                if (total == 0)
                    return;
                const int percent = completed * 100 / total;
                qDebug().noquote() << QStringLiteral("== Progress: %1(%2)").arg(percent).arg(description);
                emit readProgressChanged(percent, description);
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
    connect(executor, &TaskInitializer::allTasksFinished, this,
            [this, &dataMap, &fileName] {
                qDebug().noquote() << "All read tasks have been completed!";
                emit emitReadDeviceData(dataMap, fileName);
            },
            Qt::DirectConnection);
    executor->taskPauseMs = FullReadPauseMs;

    dataMap.insert(QStringLiteral("deviceType"),
                   f.device->getDeviceInfo().value(QStringLiteral("DeviceType")).toInt());
    dataMap.insert(QStringLiteral("deviceName"), f.deviceName);
    dataMap.insert(QStringLiteral("chipType"),
                   f.device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt());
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
            if (key.isObject())
                ids.append(key.toObject().value(QStringLiteral("key")).toInt());
        }
    }
    return ids;
}

QVariantMap readMacroList(BaseDevice* dev)
{
    qDebug().noquote() << "Reading macorInfo...";
    const QVariantMap info = dev->getMacroInfo();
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
        macro.insert(QStringLiteral("Name"), m.value(QStringLiteral("Name")));
        macros.append(macro);
    }
    return {{QStringLiteral("DataList"), macros}};
}

} // namespace

void ReadDataHandler::initKeyboardReadTaskList(const DeviceFacts& f)
{
    TaskInitializer* executor = TaskInitializer::getInstance();
    const QVariantMap supportMap = dataMapOf(f.device->getSupportParameterInfo());
    qDebug().noquote() << "keyboard supportMap: " << supportMap;
    BaseDevice* dev = f.device;
    const QString name = f.deviceName;

    auto add = [this, executor, dev, supportMap](const QString& key, const QString& description,
                                                  const QString& flag, ReadAction action) {
        executor->addReadTask(
            key, description, [supportMap, flag] { return isSupported(flag, supportMap); },
            [this, dev, action] {
                if (!isCurrent(dev))
                    return deviceGoneResult();
                return action(dev);
            });
    };
    auto simple = [](const char* line, ResultMap (BaseDevice::*getter)()) -> ReadAction {
        return [line, getter](BaseDevice* d) {
            qDebug().noquote() << line;
            return (d->*getter)();
        };
    };

    add("CurFWVersion", QStringLiteral("固件版本"), "supCurFwVersion",
        simple("Reading firmware version...", &BaseDevice::getFWVersion));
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
            if (codeOf(x) == QLatin1String("0")) {
                qDebug().noquote() << "getCustomLightModel solid error";
                return x;
            }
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
        for (int i = 0; i < layers.size(); ++i) {
            const QString layer = layers.at(i).toString();
            qDebug().noquote() << layer;
            const QVariantMap x = d->getKeyInfoList(ids, i);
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
    addWhen("returnRate", QStringLiteral("回报率"), flag("supReturnRate"), [supportMap](BaseDevice* d) {
        qDebug().noquote() << "Reading return rate...";
        const QVariantMap r = d->getReturnRate();
        if (codeOf(r) != QLatin1String("1"))
            return QVariantMap();
        const int rates = supportMap.value(QStringLiteral("reportList")).toList().count();
        qDebug().noquote() << "supportMap.value(reportList).toList().count(): " + QString::number(rates);
        const QVariantMap data = dataMapOf(r);
        constexpr int FewRates = 5;
        if (rates < FewRates)
            return QVariantMap{{QStringLiteral("returnRate"), data.value(QStringLiteral("ReturnRate")).toInt()}};
        QVariantMap map;
        const std::pair<const char*, const char*> entries[] = {{"WiredReturnRate", "wiredReturnRate"},
                                                               {"WirelessReturnRate", "wirelessReturnRate"},
                                                               {"ReturnRate", "returnRate"}};
        for (const auto& entry : entries) {
            const QVariant value = data.value(QLatin1String(entry.first));
            if (value.isValid() && !value.isNull())
                map.insert(QLatin1String(entry.second), value.toInt());
        }
        return map;
    });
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
                if (code == QLatin1String("0"))
                    return QVariantMap();
                if (code == QLatin1String("1")) {
                    QVariantList copy;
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

// ---------------------------------------------------------------------------
// Writing a profile to the device

void ReadDataHandler::writeTasks(QVariantMap descriptor)
{
    TaskInitializer* executor = TaskInitializer::getInstance();
    const int taskType = descriptor.value(QStringLiteral("TaskType")).toInt();
    const int writeType = taskType == WriteDeviceData ? 0 : taskType == WriteDeviceDataType1 ? 1 : taskType;
    QMutexLocker run(&executor->runMutex());
    bool failed = false;
    int lastPercent = -1;
    if (!initWriteTaskList(descriptor, &failed, &lastPercent)) {
        // The requester waits for 100 % or an error: without a device it gets the error.
        emit writeDataError(QStringLiteral("Write failed"));
        return;
    }
    executor->start();
    disconnectTaskSignals();
    // A run that had nothing to write (every group unsupported or absent) still
    // ends, so that the page waiting for it does not wait forever.
    if (!failed && lastPercent != 100)
        emit writeProgressChanged(100, QString(), writeType);
}

bool ReadDataHandler::initWriteTaskList(QVariantMap descriptor, bool* failed, int* lastPercent)
{
    BaseDevice* dev = currentDevice();
    if (!dev)
        return false;
    disconnectTaskSignals();
    TaskInitializer* executor = TaskInitializer::getInstance();
    connect(executor, &TaskInitializer::writeTaskStarted, executor,
            [](int taskNumber, int total, QString description) {
                qDebug().noquote() << QStringLiteral("Task %1 of %2 started: %3")
                                          .arg(taskNumber).arg(total).arg(description);
            },
            Qt::DirectConnection);
    connect(executor, &TaskInitializer::writeTaskFinished, executor,
            [this, lastPercent](int completed, int total, QString description, int writeType) {
                if (total == 0)
                    return;
                *lastPercent = completed * 100 / total;
                emit writeProgressChanged(*lastPercent, description, writeType);
            },
            Qt::DirectConnection);
    connect(executor, &TaskInitializer::writeTaskError, executor,
            [this, failed](QString description) {
                *failed = true;
                emit writeDataError(description);
            },
            Qt::DirectConnection);
    connect(executor, &TaskInitializer::allTasksFinished, executor,
            [] { qDebug().noquote() << "All write tasks have been completed"; },
            Qt::DirectConnection);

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

bool isPresent(const QVariantMap& data, const QString& key)
{
    const QVariant value = data.value(key);
    return value.isValid() && !value.isNull();
}

// Sends every element of a list with one operation; stops at the first refusal.
WriteAction listWalk(const QString& key, bool (BaseDevice::*op)(QVariantMap))
{
    return [key, op](BaseDevice* d, const QVariantMap& data) {
        for (const QVariant& element : data.value(key).toList()) {
            if (!(d->*op)(element.toMap()))
                return false;
        }
        return true;
    };
}

WriteAction intSetter(const QString& key, bool (BaseDevice::*op)(int))
{
    return [key, op](BaseDevice* d, const QVariantMap& data) { return (d->*op)(data.value(key).toInt()); };
}

WriteAction mapSetter(const QString& key, bool (BaseDevice::*op)(QVariantMap))
{
    return [key, op](BaseDevice* d, const QVariantMap& data) { return (d->*op)(data.value(key).toMap()); };
}

WriteAction listSetter(const QString& key, bool (BaseDevice::*op)(QVariantList))
{
    return [key, op](BaseDevice* d, const QVariantMap& data) { return (d->*op)(data.value(key).toList()); };
}

} // namespace

ReadDataHandler::WriteRows ReadDataHandler::writeRows(const QVariantMap& descriptor, BaseDevice* dev)
{
    WriteRows rows;
    rows.device = dev;
    rows.supportMap = dataMapOf(dev->getSupportParameterInfo());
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
    const QVariantMap data = rows.data;
    const QVariantMap supportMap = rows.supportMap;
    BaseDevice* dev = rows.device;
    TaskInitializer::getInstance()->addWriteTask(
        rows.writeType, description,
        [data, keys, anyKey] {
            for (const QString& key : keys) {
                if (data.contains(key) == anyKey)
                    return anyKey;
            }
            return !anyKey;
        },
        [supportMap, flags] {
            for (const QString& flag : flags) {
                if (isSupported(flag, supportMap))
                    return true;
            }
            return false;
        },
        [this, dev, data, line, action] {
            qDebug().noquote() << line;
            if (!isCurrent(dev)) {
                qDebug().noquote() << "the device of this write is no longer current";
                return false;
            }
            return action(dev, data);
        });
}

void ReadDataHandler::initKeyboardWriteTaskList(QVariantMap descriptor, BaseDevice* dev)
{
    const WriteRows rows = writeRows(descriptor, dev);
    auto row = [this, &rows](const QString& description, const QStringList& flags, const QStringList& keys,
                             bool anyKey, const char* line, WriteAction action) {
        addWriteRow(rows, description, flags, keys, anyKey, line, std::move(action));
    };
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
    row(QStringLiteral("设置宏"), {"supMacro", "supMulMacro"}, {"macro"}, all, "Writing Macro...",
        listWalk("macro", &BaseDevice::setMacro));
    row(QStringLiteral("设置按键功能"), {"supKey"}, {"key"}, all, "Writing key...",
        [](BaseDevice* d, const QVariantMap& m) {
            static const char* const layouts[] = {"Win Default", "Win Fn", "Mac Default", "Mac Fn"};
            for (const QVariant& element : m.value(QStringLiteral("key")).toList()) {
                const QVariantMap e = element.toMap();
                QVariantList records;
                int layout = -1;
                for (int i = 0; i < 4; ++i) {
                    if (e.contains(QLatin1String(layouts[i]))) {
                        records = e.value(QLatin1String(layouts[i])).toList();
                        layout = i;
                        break;
                    }
                }
                if (layout < 0) {
                    records = {e};
                    layout = e.value(QStringLiteral("LayoutID")).toInt();
                    qDebug().noquote() << "layoutID: " + QString::number(layout);
                }
                for (const QVariant& record : qAsConst(records)) {
                    QVariantMap key = record.toMap();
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

void ReadDataHandler::initMouseWriteTaskList(QVariantMap descriptor, BaseDevice* dev)
{
    const WriteRows rows = writeRows(descriptor, dev);
    auto row = [this, &rows](const QString& description, const QStringList& flags, const QStringList& keys,
                             bool anyKey, const char* line, WriteAction action) {
        addWriteRow(rows, description, flags, keys, anyKey, line, std::move(action));
    };
    const bool all = false;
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
            if (x.isEmpty() && y.isEmpty() && gear > 0 && isPresent(m, QStringLiteral("CurDpiGear")))
                return d->setCurDPIGear(gear);
            if (!isPresent(m, QStringLiteral("DPIListX")) || !isPresent(m, QStringLiteral("DPIListY"))
                || !isPresent(m, QStringLiteral("CurDpiGear"))) {
                qDebug().noquote() << "DpiListInfo is empty";
                return true;
            }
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
            return d->setSilentHeight(int(m.value(QStringLiteral("SilentHeight")).toDouble()));
        });
    row(QStringLiteral("设置SensorMode"), {"supSensorMode"}, {"rateVariantList"}, all, "Writing SensorMode...",
        [](BaseDevice* d, const QVariantMap& m) {
            const QVariantList list = m.value(QStringLiteral("rateVariantList")).toList();
            for (int i = 0; i < list.size(); ++i) {
                // The sensor needs a moment between two mode changes.
                Clock::current().sleepMs(SensorModeStepMs);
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
    row(QStringLiteral("设置低电量提示开关状态"), {"supLowPowerSwitch"}, {"SwitchState"}, all,
        "Writing LowPowerSwitch...", intSetter("SwitchState", &BaseDevice::setLowPowerSwitch));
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
    row(QStringLiteral("设置按键功能"), {"supKey"}, {"key"}, all, "Writing key...",
        listWalk("key", &BaseDevice::setKey));
}

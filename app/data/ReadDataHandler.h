#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class BaseDevice;

// The worker of the device data pipeline: one thread that performs the reads and
// writes of the current device's settings for the pages. The request methods run
// on the callers' (GUI) thread: each appends one task descriptor and returns at
// once. run() takes the descriptors in order, drops those a newer request of
// another kind has made pointless, and hands the rest to their handlers, whose
// result signals reach the pages queued.
//
// A full read requested by the configuration manager (readDeviceData) runs on the
// caller's thread; TaskType 28 and the profile writes run on the worker.
class ReadDataHandler : public QThread
{
    Q_OBJECT
public:
    // The kinds of task descriptor, by the value of their "TaskType".
    enum TaskType {
        ReadKeyInfoList = 0,
        ReadTriggerInfoList = 1,
        ReadDynamicLightList = 2,
        ReadFixedLightList = 3,
        ReadMacroInfoList = 4,
        ReadMacro = 5,
        ReadMacros = 6,
        ReadPerformanceMode = 7,
        ReadKBSetInfoList = 8,
        InDemoMode = 9,
        ExitDemoMode = 10,
        ReadFwVersion = 11,
        SetWASDShake = 12,
        ReadWASDShake = 13,
        ReadConfigInfo = 14,
        ReadRemapConfig = 15,
        ReadCurConfig = 16,
        SetCurConfig = 17,
        ReadCurLightModel = 18,
        ReadFixedCustomLightNum = 19,
        ReadDPIListInfo = 20,
        ReadMsSetInfoList = 21,
        ReadMsPerformance = 22,
        ReadMsParameter = 23,
        ReadCurDPILevel = 24,
        ReadDPIKeyInfoList = 25,
        ReadGlobalRTConfigID = 26,
        SetGlobalRTConfigID = 27,
        ReadDeviceData = 28,
        WriteDeviceData = 29,
        WriteDeviceDataType1 = 30,
        ReadDgCurLightModel = 31,
        ReadDgLightModelInfo = 32,
        ReadSingleDgLightModelInfo = 33,
        ReadImageName = 34,
        ReadPlayOrderList = 35,
        ReadScreenTime = 36,
        ReadHomeBackground = 37,
        ReadBacklightSwitch = 38,
        ReadStSetInfoList = 39,
        ReadRollerKeyInfoList = 40,
        ReadHpSetInfoList = 41,
        ReadMsCrossInfo = 42,
        PageExchange = 43,
        ReadSystemMode = 44,
    };

    static constexpr int QueuePollMs = 5;
    static constexpr int FwVersionWaitMs = 1000;
    static constexpr int FullReadPauseMs = 50;
    static constexpr int KeyboardWritePauseMs = 100;
    static constexpr int MouseWritePauseMs = 50;
    static constexpr int SensorModeStepMs = 25;

    explicit ReadDataHandler(QObject* parent = nullptr);
    ~ReadDataHandler() override;

    void setDevice(BaseDevice* device);
    BaseDevice* currentDevice() const;
    // The device is going away: its queued descriptors are dropped, it stops being
    // current and a pause of the worker for it ends, so nothing new starts on it;
    // the call returns at once. An action of the worker that runs on it goes on
    // to the end of its running exchange (which may last until its time-out) and
    // stops there; a write or full read ends with its error signal. Whoever
    // closes or deletes the device waits for that end with afterRelease().
    void releaseDevice(BaseDevice* device);
    // Runs `task` on this object's (the GUI) thread once no action of the worker
    // uses `device`: at once when none does, else from the thread's event loop
    // after that action, in the order asked. Called on that thread. A `context`
    // destroyed before then cancels it; `task` may delete the device.
    void afterRelease(BaseDevice* device, QObject* context, std::function<void()> task);
    // Tasks of afterRelease() waiting for the worker's running action.
    int waitingReleases() const;
    void setPaused(const bool& paused);
    void clearTaskQueue();
    int queuedTaskCount() const;
    // Whether `taskType` is the kind of the latest request that marks itself
    // latest. An answer is sent only while it is; a page that takes it later, on
    // its own thread, asks again, since a newer request may have come meanwhile.
    bool isLatest(int taskType) const;
    // One pass of the worker loop on the calling thread: takes the head
    // descriptor, drops or runs it. False when the queue was empty.
    bool processNext();

    // Request methods, one per TaskType.
    void setReadKeyInfoList(QVariantList keyList, int layerId);
    void setReadTriggerInfoList(QVariantList keyList);
    void setReadDynamicLightList();
    void setReadFixedLightList();
    void setReadMacroInfoList();
    void setReadMacro(int macroId);
    void setReadMacros(QVariantList macroIds);
    void setReadPerformanceMode();
    void setReadKBSetInfoList();
    void setInDemoMode();
    void setExitDemoMode();
    void setReadFwVersion();
    void setWASDShake(int value);
    void setReadWASDShake();
    void setReadConfigInfo();
    void setReadRemapConfig();
    void setReadCurConfig();
    void setCurConfig(int value);
    void setReadCurLightModel();
    void setReadFixedCustomLightNum();
    void setReadDPIListInfo();
    void setReadMsSetInfoList();
    void setReadMsPerformance();
    void setReadMsParameter();
    void setReadCurDPILevel();
    void setReadDPIKeyInfoList(QVariantList keyList, int layerId);
    void setReadGlobalRTConfigID();
    void setGlobalRTConfigID(int id);
    void setReadDeviceData(QString fileName);
    void setWriteDeviceData(QVariantMap data);
    void setWriteDeviceDataType1(QVariantMap data);
    void setReadDgCurLightModel(int lightType);
    void setReadDgLightModelInfo(int id, int lightType);
    void setReadSingleDgLightModelInfo(int id);
    void setReadImageName();
    void setReadPlayOrderList();
    void setReadScreenTime();
    void setReadHomeBackground();
    void setReadBacklightSwitch();
    void setReadStSetInfoList();
    void setReadRollerKeyInfoList();
    void setReadHpSetInfoList();
    void setReadMsCrossInfo();
    void setReadSystemMode();

    // An exchange of a page with `device` (a macro written or deleted once its
    // pause has passed): run on the worker in the order of the requests, while
    // `device` is the current device, and answered with `done` on this object's
    // (the GUI) thread, queued, where `context` lives. One that does not run (the
    // device no longer current, the queue dropped) answers an invalid QVariant. A
    // `context` destroyed before the answer cancels it.
    using Exchange = std::function<QVariant(BaseDevice* device)>;
    using ExchangeDone = std::function<void(const QVariant& result)>;
    void runExchange(BaseDevice* device, QObject* context, Exchange exchange, ExchangeDone done);
    // The same on `worker`; without one (a page made on its own), at once on the
    // calling thread.
    static void runExchangeOn(ReadDataHandler* worker, BaseDevice* device, QObject* context, Exchange exchange,
                              ExchangeDone done);
    // A page's write with `device` on `worker` the same way: `done` with whether
    // the device accepted it (false also when it did not run).
    static void runWriteOn(ReadDataHandler* worker, BaseDevice* device, QObject* context,
                           std::function<bool(BaseDevice* device)> write, std::function<void(bool accepted)> done);
    // An exchange of the device list with a listed device, current or not (its
    // battery, a station's mouse): the same, run until the device is released.
    void runListedExchange(BaseDevice* device, QObject* context, Exchange exchange, ExchangeDone done);
    // The same on `worker`; without one, at once on the calling thread.
    static void runListedExchangeOn(ReadDataHandler* worker, BaseDevice* device, QObject* context, Exchange exchange,
                                    ExchangeDone done);

    void writeDeviceData(QVariantMap dataMap, int writeType);
    // The full read itself, on the calling thread (the worker's ReadDeviceData
    // action): every read task with its pause, answered with emitReadDeviceData
    // or readDataError; without a device, nothing. Whoever asks for one queues
    // it with setReadDeviceData(), which ends in one of the two signals also
    // when it is dropped unread or finds no device.
    void readDeviceData(QString fileName);
    void writeTasks(QVariantMap descriptor);

    static void disconnectTaskSignals();

public slots:
    // The DPI page's reads, under the names its wiring connects to.
    void requestDPIListInfo();
    void requestCurDPILevel();
    void requestDPIKeyInfoList(QVariantList list, int layerID);
    // The parameter, remap and macro pages' reads.
    void requestMsParameterInfo();
    void requestKeyInfoList(QVariantList keyList, int layerId);
    void requestMacroInfoList();
    void requestMacro(int macroId);
    void requestMacros(QVariantList macroIds);
    // The profiles page's reads and its switch of the current configuration.
    void requestConfigInfo();
    void requestCurConfigInfo();
    void requestSetCurConfig(int value);

signals:
    void emitKeyInfoListChanged(QVariantMap retMap);
    void emitRollerKeyInfoListChanged(QVariantMap retMap);
    void emitTriggerInfoListChanged(QVariantMap retMap);
    void emitDynamicLightListChanged(QVariantMap retMap);
    void emitFixedLightListChanged(QVariantMap retMap);
    void emitMacroInfoListChanged(QVariantMap retMap);
    void emitMacroChanged(QVariantMap retMap);
    void emitGetMacros(QVariantMap retMap);
    void emitPerformanceModeChanged(QVariantMap retMap);
    void emitFwVersionChanged(QVariantMap retMap);
    void emitKBSetInfoListChanged(QVariantMap retMap);
    void emitWASDShakeChanged(QVariantMap retMap);
    void emitConfigInfoChanged(QVariantMap retMap);
    void emitRemapConfigChanged(QVariantMap retMap);
    void emitCurConfigInfoChanged(QVariantMap retMap);
    void emitCurLightModelChanged(QVariantMap retMap);
    void emitFixedCustomLightNum(int num);
    void emitCurDPIListInfoChanged(QVariantMap retMap);
    void emitMsSetInfoListChanged(QVariantMap retMap);
    void emitStSetInfoListChanged(QVariantMap retMap);
    void emitHpSetInfoListChanged(QVariantMap retMap);
    void emitSystemModeChanged(QVariantMap retMap);
    void emitMsPerformanceChanged(QVariantMap retMap);
    void emitMsParameterChanged(QVariantMap retMap);
    void emitCurDPILevelInfoChanged(QVariantMap retMap);
    void emitDPIKeyInfoListChanged(QVariantMap retMap);
    void emitGetGlobalRTConfigID(QVariantMap retMap);
    void emitSetGlobalRTConfigID();
    void emitGetDgLightModelInfo(QVariantMap retMap);
    void emitGetSingleDgLightModelInfo(QVariantMap retMap);
    void emitGetDgCurLightModel(QVariantMap retMap);
    void emitGetImageName(QVariantMap retMap);
    void emitGetPlayOrderList(QVariantMap retMap);
    void emitGetScreenTimeList(QVariantMap retMap);
    void emitGetScreenBackGround(QVariantMap retMap);
    void emitGetBacklightSwitch(QVariantMap retMap);
    void emitGetMsCrossInfoChanged(QVariantMap retMap);
    void emitReadDeviceData(QVariantMap retMap, QString fileName);
    void readProgressChanged(int percent, QString msg);
    void readDataError(QString msg);
    void writeProgressChanged(int percent, QString msg, int writeType);
    void writeDataError(QString msg);

protected:
    void run() override;

private:
    // What an action needs of the current device, copied under the queue lock.
    struct DeviceFacts
    {
        BaseDevice* device = nullptr;
        QString deviceName;
        int chipType = 0;
        QString connectType;
        int deviceType = 0;
        int oldDeviceType = 0;
        QString oldName;
    };
    struct QueuedTask
    {
        quint64 id = 0;
        QVariantMap descriptor;
    };

    void enqueue(int taskType, bool marksLatest, QVariantMap descriptor = {});
    DeviceFacts facts() const;
    bool isLatestLayer(int taskType, int layerId) const;
    bool isCurrent(BaseDevice* device) const;
    // Held while an answer read from a device is decided and sent. setDevice and
    // releaseDevice take the same lock before they change the device, so an
    // answer read from a device that stopped being current on the way (the user
    // entered another one, or it was let go) is never sent: the page managers
    // made for the next device never take the last one's data. An answer sent on
    // the worker object's own (GUI) thread, where the device is changed (a pass
    // of processNext() run there), takes no lock: its receivers run inside the
    // emission there, so no change of the device comes between, and they must
    // not keep the worker thread from sending meanwhile. Every action of the
    // queue, the full read for a cloud upload among them, runs on the worker.
    class AnswerGate
    {
    public:
        AnswerGate(ReadDataHandler* worker, BaseDevice* readFrom);
        // Whether the device the answer was read from is still the current one.
        bool open() const { return m_open; }

    private:
        QMutexLocker m_lock;
        bool m_open = false;
    };
    // Pauses the calling thread for `milliseconds` on the clock. The pause ends
    // early, with false, once the worker stops or `forDevice` (when given) stops
    // being current.
    bool pauseFor(int milliseconds, BaseDevice* forDevice);
    void runAction(int taskType, const QVariantMap& descriptor, const DeviceFacts& facts);
    void runSingleGetter(int taskType, const QVariantMap& descriptor, BaseDevice* device);

    void readMacros(BaseDevice* device, const QVariantList& macroIds);
    void readDgCurLightModel(BaseDevice* device, int lightType);
    void readMsCrossInfo(BaseDevice* device);
    void readFwVersion(const DeviceFacts& facts);
    void readKBSetInfoList(const DeviceFacts& facts);
    void readMsSetInfoList(const DeviceFacts& facts);
    void readMsPerformance(const DeviceFacts& facts);
    void readStSetInfoList(const DeviceFacts& facts);
    void readHpSetInfoList(const DeviceFacts& facts);

    void initReadTaskList(QVariantMap& dataMap, const QString& fileName);
    void initKeyboardReadTaskList(const DeviceFacts& facts);
    void initMouseReadTaskList(const DeviceFacts& facts);
    bool initWriteTaskList(QVariantMap descriptor, bool* failed, int* lastPercent);
    void initKeyboardWriteTaskList(QVariantMap descriptor, BaseDevice* device);
    void initMouseWriteTaskList(QVariantMap descriptor, BaseDevice* device);

    // What every row of one write list shares.
    struct WriteRows
    {
        BaseDevice* device = nullptr;
        QVariantMap supportMap;
        QVariantMap data;
        int writeType = 0;
    };
    WriteRows writeRows(const QVariantMap& descriptor, BaseDevice* dev);
    void addWriteRow(const WriteRows& rows, const QString& description, const QStringList& flags,
                     const QStringList& keys, bool anyKey, const char* line,
                     std::function<bool(BaseDevice*, const QVariantMap&)> action);

    QList<QueuedTask> m_queue;
    quint64 m_nextTaskId = 1;
    QString deviceName;
    int chipType = 0;
    QString connectType;
    int deviceType = 0;
    int oldDeviceType = 0;
    QString oldName;
    std::atomic<bool> running{true};
    std::atomic<bool> paused{false};
    int latestTaskType = -1;
    BaseDevice* device = nullptr;
    int currentLayer = 0;
    mutable QMutex m_mutex;
    // Taken before m_mutex: see AnswerGate. Recursive, since a receiver on the
    // sending thread may change the device from inside an answer.
    QRecursiveMutex m_answerLock;
    // Wakes the worker on a new descriptor, a resume and the shutdown.
    QWaitCondition m_wake;
    // The device the worker's running action uses, and what waits for its end.
    struct ReleaseTask
    {
        QPointer<QObject> context;
        std::function<void()> task;
    };
    // Queues a task of afterRelease() to this object's thread; m_mutex held.
    void postRelease(ReleaseTask waiting);
    // The page exchanges waiting in the queue, by the id of their descriptor.
    struct WaitingExchange
    {
        BaseDevice* device = nullptr;
        QPointer<QObject> context;
        Exchange exchange;
        ExchangeDone done;
        // Runs only while `device` is the current device.
        bool whileCurrent = true;
    };
    QHash<quint64, WaitingExchange> m_exchanges;
    void queueExchange(WaitingExchange waiting);
    void runPageExchange(quint64 taskId, BaseDevice* current);
    // Hands `result` to the exchange's `done` on this object's thread.
    void answerExchange(WaitingExchange waiting, const QVariant& result);
    // Empties the queue; its page exchanges answer that they did not run. m_mutex held.
    void dropQueueLocked();
    // A full read dropped unread ends with its error signal, queued to this
    // object's thread. m_mutex held.
    void failDroppedRead(const QueuedTask& task);
    BaseDevice* m_busyDevice = nullptr;
    // The descriptor whose action runs (0: none); it leaves the queue after it.
    quint64 m_runningTaskId = 0;
    QList<ReleaseTask> m_afterRelease;
    // Queued tasks of afterRelease() that have not run yet.
    int m_releasesInFlight = 0;
    // Ends the pauses: the device released or replaced, the shutdown.
    QWaitCondition m_pauseEnd;
};

/*
 * Runs device reads, writes and page exchanges one after another on a worker thread, so that
 * callers queue a request and go on at once. A request becomes a numbered descriptor in m_queue;
 * run() sleeps until one is there and processNext() takes the head, drops it if a later request
 * made it useless, or carries it out with a snapshot of the current device. m_mutex guards the
 * queue, the device and the latest-request marks, while m_answerLock keeps the device from
 * changing during an answer. Where both are needed, m_answerLock is taken first. Exchange answers
 * and release tasks return through this object's event loop.
 */
#include "ReadDataHandler.h"

#include "BaseDevice.h"
#include "Clock.h"
#include "ReadDataHandlerPrivate.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSet>

using namespace ReadDataHandlerPrivate;

namespace {

// Descriptors the worker drops unread once a request of another kind came after them.
const QSet<int>& droppedWhenSupersededTypes()
{
    // The global rapid-trigger switch (27) is a write: it always runs, and only
    // its answer waits for it to be the latest request.
    static const QSet<int> types = {0,  1,  2,  4,  5,  6,  7,  8,  14, 15, 18, 19, 20, 21, 22, 23,
                                    24, 25, 26, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
    return types;
}

} // namespace

ReadDataHandler::ReadDataHandler(QObject* parent) : QThread(parent) {}

// Both conditions are woken because the worker may be asleep in run() or in pauseFor(). The inner
// block gives the mutex back before wait(): the worker needs it to wake up and see that running is
// false, so waiting with it held would never end. An action already under way is waited for.
ReadDataHandler::~ReadDataHandler()
{
    {
        QMutexLocker lock(&m_mutex);
        running = false;
        m_wake.wakeAll();
        m_pauseEnd.wakeAll();
    }
    wait();
}

// The device is asked for its facts before any lock is taken, so a slow answer holds up neither
// the worker nor the callers. Device and facts are then replaced together, so that facts() never
// pairs one device with another's name. With null, the facts go back to their defaults.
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
    QMutexLocker answers(&m_answerLock);
    QMutexLocker lock(&m_mutex);
    // Cuts short a pause made for the previous device. The sleeper gets the mutex back only after
    // this method ends, so it already sees the new device when it checks.
    if (device != newDevice)
        m_pauseEnd.wakeAll();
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

// Takes a device out of use without waiting for an action that is already running with it; work
// that has to wait for that goes through afterRelease(). The cached name and types keep their
// values until the next setDevice(), so the null device is what tells that there is none.
void ReadDataHandler::releaseDevice(BaseDevice* gone)
{
    if (!gone)
        return;
    QMutexLocker answers(&m_answerLock);
    QMutexLocker lock(&m_mutex);
    const bool wasCurrent = device == gone;
    if (wasCurrent) {
        device = nullptr;
        m_pauseEnd.wakeAll();
    }
    // Every queued descriptor but the device list's exchanges with other devices
    // was meant for the current device; those with this device go in any case.
    for (int i = m_queue.size() - 1; i >= 0; --i) {
        // With current device A and a listed exchange with B queued, releasing A drops the page
        // requests and keeps B's exchange, while releasing B drops that exchange alone. The loop
        // runs backwards so that removeAt() does not shift entries still to be looked at.
        const auto waiting = m_exchanges.constFind(m_queue.at(i).id);
        const bool listed = waiting != m_exchanges.constEnd() && !waiting->whileCurrent;
        if (listed ? waiting->device != gone : !wasCurrent)
            continue;
        // The exchange is answered with an invalid QVariant, so its asker is not left waiting; a
        // write reads that as not accepted.
        if (waiting != m_exchanges.constEnd())
            answerExchange(m_exchanges.take(m_queue.at(i).id), QVariant());
        failDroppedRead(m_queue.at(i));
        m_queue.removeAt(i);
    }
}

// Runs the task once the worker no longer uses the device. If the worker is not busy with it and
// no earlier release task is pending, the task runs right here, before the call returns; otherwise
// it is kept or posted, and the call returns first. Callers must cope with both.
void ReadDataHandler::afterRelease(BaseDevice* gone, QObject* context, std::function<void()> task)
{
    {
        QMutexLocker lock(&m_mutex);
        if (gone && m_busyDevice == gone) {
            m_afterRelease.append(ReleaseTask{context, std::move(task)});
            return;
        }
        // Behind the tasks of an action that has ended but whose queued calls
        // have not run yet.
        if (m_releasesInFlight > 0) {
            postRelease(ReleaseTask{context, std::move(task)});
            return;
        }
    }
    // Reached with the mutex released, so the task may call back into this object.
    task();
}

// Called with m_mutex held. The counter goes up here and down when the queued call runs, so
// afterRelease() can tell that earlier tasks are still ahead and keep the order.
void ReadDataHandler::postRelease(ReleaseTask waiting)
{
    ++m_releasesInFlight;
    QMetaObject::invokeMethod(
        this,
        [this, context = std::move(waiting.context), task = std::move(waiting.task)] {
            {
                // Counted down before the context is tested: a task whose context has gone must
                // not leave the counter above zero, or later tasks would be posted for no reason.
                QMutexLocker lock(&m_mutex);
                --m_releasesInFlight;
            }
            if (context)
                task();
        },
        Qt::QueuedConnection);
}

int ReadDataHandler::waitingReleases() const
{
    QMutexLocker lock(&m_mutex);
    return m_afterRelease.size();
}

// Sleeps for the given time and returns true if it ran out undisturbed, false if the worker is
// ending or forDevice is no longer current. With a null forDevice, a change of device does not
// shorten the pause. The end is fixed once at the start, so early wakes do not lengthen it.
bool ReadDataHandler::pauseFor(int milliseconds, BaseDevice* forDevice)
{
    Clock& clock = Clock::current();
    const qint64 endNs = clock.elapsedNs() + qint64(milliseconds) * 1000000;
    QMutexLocker lock(&m_mutex);
    auto over = [this, forDevice] { return !running || (forDevice && device != forDevice); };
    while (!over()) {
        const qint64 leftNs = endNs - clock.elapsedNs();
        if (leftNs <= 0)
            return true;
        // The rest is rounded up to whole milliseconds: 2,300,000 ns left gives a wait of 3 ms.
        // Rounded down, the last fraction would become a wait of 0 ms and the loop would spin.
        if (!clock.waitMs(m_pauseEnd, m_mutex, int((leftNs + 999999) / 1000000)))
            return !over();
    }
    return false;
}

bool ReadDataHandler::isCurrent(BaseDevice* candidate) const
{
    QMutexLocker lock(&m_mutex);
    return candidate && device == candidate;
}

// Open when the device an answer was read from is still the current one. On a thread other than
// the one this object lives in, the gate holds m_answerLock, which setDevice() and releaseDevice()
// need too, so the device cannot change while the answer is being sent. On the object's own thread
// no lock is taken, since a receiver called directly there may itself set or release the device.
ReadDataHandler::AnswerGate::AnswerGate(ReadDataHandler* worker, BaseDevice* readFrom)
    : m_lock(QThread::currentThread() == worker->thread() ? nullptr : &worker->m_answerLock)
{
    QMutexLocker lock(&worker->m_mutex);
    m_open = worker->device == readFrom;
}

// Pausing lets a running action finish; run() looks at the flag between tasks. Resuming also
// empties the queue, so requests made during the pause are not carried out afterwards.
void ReadDataHandler::setPaused(const bool& pause)
{
    QMutexLocker lock(&m_mutex);
    paused = pause;
    if (!pause)
        dropQueueLocked();
    m_wake.wakeAll();
}

void ReadDataHandler::clearTaskQueue()
{
    QMutexLocker lock(&m_mutex);
    dropQueueLocked();
}

// The caller holds m_mutex. An action under way is not stopped, though its descriptor leaves the
// queue too; processNext() allows for that by comparing ids. If the worker has already taken a
// running exchange out of m_exchanges, take() yields an empty one here and nothing is answered
// twice.
void ReadDataHandler::dropQueueLocked()
{
    for (const QueuedTask& task : qAsConst(m_queue)) {
        if (task.descriptor.value(QStringLiteral("TaskType")).toInt() == PageExchange)
            answerExchange(m_exchanges.take(task.id), QVariant());
        failDroppedRead(task);
    }
    m_queue.clear();
}

void ReadDataHandler::failDroppedRead(const QueuedTask& task)
{
    // The running one still heads the queue; it ends with its own signal.
    if (task.id == m_runningTaskId
        || task.descriptor.value(QStringLiteral("TaskType")).toInt() != ReadDeviceData)
        return;
    // Queued: the receivers must not run under the queue lock.
    QMetaObject::invokeMethod(
        this, [this] { emit readDataError(deviceGoneText()); }, Qt::QueuedConnection);
}

// The exchange runs only if forDevice is still the current device when its turn comes; otherwise
// done gets an invalid QVariant.
void ReadDataHandler::runExchange(BaseDevice* forDevice, QObject* context, Exchange exchange, ExchangeDone done)
{
    queueExchange(WaitingExchange{forDevice, context, std::move(exchange), std::move(done), true});
}

// For a device that need not be the current one. Setting or releasing another device leaves this
// exchange in the queue.
void ReadDataHandler::runListedExchange(BaseDevice* listed, QObject* context, Exchange exchange, ExchangeDone done)
{
    queueExchange(WaitingExchange{listed, context, std::move(exchange), std::move(done), false});
}

// The callbacks and the descriptor are stored under one id and one lock, so the worker never meets
// an exchange descriptor before its callbacks. latestTaskType is left alone: an exchange does not
// make a page's pending read out of date.
void ReadDataHandler::queueExchange(WaitingExchange waiting)
{
    QMutexLocker lock(&m_mutex);
    const quint64 id = m_nextTaskId++;
    m_exchanges.insert(id, std::move(waiting));
    m_queue.append(QueuedTask{id, {{QStringLiteral("TaskType"), int(PageExchange)}}});
    m_wake.wakeAll();
}

// Without a worker both callbacks run before this returns, on the calling thread, and context is
// not looked at. A null device skips the exchange and still calls done, with an invalid QVariant.
void ReadDataHandler::runExchangeOn(ReadDataHandler* worker, BaseDevice* forDevice, QObject* context,
                                    Exchange exchange, ExchangeDone done)
{
    if (worker)
        worker->runExchange(forDevice, context, std::move(exchange), std::move(done));
    else
        done(forDevice ? exchange(forDevice) : QVariant());
}

void ReadDataHandler::runListedExchangeOn(ReadDataHandler* worker, BaseDevice* listed, QObject* context,
                                          Exchange exchange, ExchangeDone done)
{
    if (worker)
        worker->runListedExchange(listed, context, std::move(exchange), std::move(done));
    else
        done(listed ? exchange(listed) : QVariant());
}

// A write that never ran comes back as an invalid QVariant, whose toBool() is false, so done
// cannot tell it from a refusal by the device.
void ReadDataHandler::runWriteOn(ReadDataHandler* worker, BaseDevice* forDevice, QObject* context,
                                 std::function<bool(BaseDevice*)> write, std::function<void(bool)> done)
{
    runExchangeOn(
        worker, forDevice, context, [write](BaseDevice* device) { return QVariant(write(device)); },
        [done](const QVariant& accepted) { done(accepted.toBool()); });
}

// Taking the entry out under the lock decides who answers. If the queue was dropped or the device
// released just before, that side has taken and answered it, and the empty entry found here ends
// the method.
void ReadDataHandler::runPageExchange(quint64 taskId, BaseDevice* current)
{
    WaitingExchange waiting;
    {
        QMutexLocker lock(&m_mutex);
        waiting = m_exchanges.take(taskId);
    }
    if (!waiting.exchange)
        return;
    QVariant result;
    // Runs without m_mutex, so other threads can go on queueing requests during a slow exchange.
    if (waiting.device && (!waiting.whileCurrent || waiting.device == current))
        result = waiting.exchange(waiting.device);
    QMutexLocker lock(&m_mutex);
    answerExchange(std::move(waiting), result);
}

// Posts the answer instead of calling it, because the callers hold m_mutex and done may well queue
// the next request. The context is tested when the posted call runs, so one destroyed in the
// meantime gets no answer.
void ReadDataHandler::answerExchange(WaitingExchange waiting, const QVariant& result)
{
    if (!waiting.done)
        return;
    QMetaObject::invokeMethod(
        this,
        [context = std::move(waiting.context), done = std::move(waiting.done), result] {
            if (context)
                done(result);
        },
        Qt::QueuedConnection);
}

// Counts the running task too, as it stays at the head of the queue until its action has ended.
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

// A request with marksLatest false runs in its turn without displacing the page's read: answers
// that check isLatest() for that read are still taken. The marks and the queue change under one
// lock, so the worker cannot see a new request with the old marks.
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
            // The inner loop tests again after each wake, since a wake can also come from a pause
            // being set or from a queue emptied in the meantime. The lock ends with this block
            // because processNext() takes it itself.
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

// Handles the head of the queue and returns false only if there was none; a dropped request counts
// as handled. The head stays queued while its action runs, which lets setReadMsCrossInfo() notice
// it.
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
    // Relies on the order of the enum: a kind outside the range from ReadKeyInfoList to
    // ReadSystemMode is removed without being run, so a new kind has to lie between the two.
    const bool known = taskType >= ReadKeyInfoList && taskType <= ReadSystemMode;
    // With 5 as the latest kind, a waiting 4 is superseded because 4 is in the set, while 27 is
    // not in it and still runs. For a layered kind in the set the layer counts as well: after
    // requests for layers 0 and 1, the one for layer 0 is dropped.
    const bool superseded = droppedWhenSupersededTypes().contains(taskType)
        && (taskType != latest
            || (isLayered(taskType)
                && head.descriptor.value(QStringLiteral("LayerID")).toInt() != layer));

    // Call with m_mutex held. The id is compared because the queue may have been emptied and
    // filled again during the action; removing the first entry blindly would then lose a new
    // request.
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
    // that releaseDevice() finds the device gone before or afterRelease() sees
    // this action.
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
        m_runningTaskId = head.id;
        // A listed device's exchange uses that device, current or not.
        if (taskType == PageExchange) {
            const auto waiting = m_exchanges.constFind(head.id);
            if (waiting != m_exchanges.constEnd() && !waiting->whileCurrent)
                m_busyDevice = waiting->device;
        }
    }
    if (taskType == PageExchange)
        runPageExchange(head.id, current.device);
    else
        runAction(taskType, head.descriptor, current);
    {
        QMutexLocker lock(&m_mutex);
        m_busyDevice = nullptr;
        m_runningTaskId = 0;
        // On this object's thread, from its event loop: the action that ended
        // may have run on it (a receiver of its own signals released the device).
        for (ReleaseTask& waiting : m_afterRelease)
            postRelease(std::move(waiting));
        m_afterRelease.clear();
        removeHead();
    }
    // Spaces out the actions that were carried out; dropped requests return earlier and cost no
    // pause. The null device means that only the end of the worker cuts it short.
    pauseFor(QueuePollMs, nullptr);
    return true;
}

// ---------------------------------------------------------------------------
// Requests

void ReadDataHandler::setReadKeyInfoList(QVariantList keyList, int layerId)
{
    // Like the requests below, this one only queues a descriptor and returns at once. The second
    // argument of enqueue() tells whether it becomes the latest request and so can supersede reads
    // still waiting.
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
// Demo mode is entered and left without becoming the latest request, so a page's read already
// waiting is neither dropped nor has its answer ignored.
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
// Reading the current configuration leaves the latest request as it is, whereas setCurConfig()
// below replaces it.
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
void ReadDataHandler::requestMsParameterInfo() { setReadMsParameter(); }
void ReadDataHandler::setReadCurDPILevel() { enqueue(ReadCurDPILevel, true); }
void ReadDataHandler::setReadDPIKeyInfoList(QVariantList keyList, int layerId)
{
    enqueue(ReadDPIKeyInfoList, true, {{QStringLiteral("LayerID"), layerId},
                                       {QStringLiteral("Keylist"), keyList}});
}
void ReadDataHandler::requestDPIListInfo() { setReadDPIListInfo(); }
void ReadDataHandler::requestCurDPILevel() { setReadCurDPILevel(); }
void ReadDataHandler::requestDPIKeyInfoList(QVariantList list, int layerID) { setReadDPIKeyInfoList(list, layerID); }
void ReadDataHandler::requestKeyInfoList(QVariantList keyList, int layerId) { setReadKeyInfoList(keyList, layerId); }
void ReadDataHandler::requestMacroInfoList() { setReadMacroInfoList(); }
void ReadDataHandler::requestMacro(int macroId) { setReadMacro(macroId); }
void ReadDataHandler::requestMacros(QVariantList macroIds) { setReadMacros(macroIds); }
void ReadDataHandler::requestConfigInfo() { setReadConfigInfo(); }
void ReadDataHandler::requestCurConfigInfo() { setReadCurConfig(); }
void ReadDataHandler::requestSetCurConfig(int value) { setCurConfig(value); }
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
void ReadDataHandler::setReadSystemMode() { enqueue(ReadSystemMode, true); }

// Queues the read unless one is already waiting or running. The search and the append must share
// one lock, or two callers could both find none; enqueue() cannot be used for that, as it locks
// the same non-recursive mutex. An ignored call leaves latestTaskType unchanged.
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

// Chooses the kind of write: 0 queues WriteDeviceData and 1 queues WriteDeviceDataType1. Any other
// value queues nothing.
void ReadDataHandler::writeDeviceData(QVariantMap dataMap, int writeType)
{
    if (writeType == 0)
        setWriteDeviceData(dataMap);
    else if (writeType == 1)
        setWriteDeviceDataType1(dataMap);
}

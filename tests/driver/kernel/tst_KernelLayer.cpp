// The kernel layer under the driver: a wait or a sleep above passive level is
// a broken rule, spin locks raise the level and mutexes are recursive per
// thread, time moves only with the virtual clock (timers, their DPCs and the
// time-outs of waits), DPCs and work items run at their levels, the pool
// counts blocks per tag and fails the allocation it is told to, and the
// registry and system files behave as the driver expects.
#include "CKernelMutexLock.h"
#include "KDeviceObject.h"
#include "KDispatcher.h"
#include "KDpc.h"
#include "KEvent.h"
#include "KMutex.h"
#include "KNamedCallback.h"
#include "KSpinLock.h"
#include "KSystemThread.h"
#include "KTimer.h"
#include "KWorkItem.h"
#include "KernelFiles.h"
#include "KernelPool.h"
#include "KernelRegistry.h"
#include "KernelTestScope.h"
#include "TestMain.h"
#include "VirtualClock.h"

#include <QTest>

#include <atomic>
#include <cstring>
#include <thread>

class tst_KernelLayer : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void blockingAboveStaticLevel_data();
    void blockingAboveStaticLevel();
    void zeroTimeoutTestAllowedAtDispatch();
    void spinLockRaisesAndRestores();
    void mutexIsRecursivePerThread();
    void waitTimesOutOnVirtualClockOnly_data();
    void waitTimesOutOnVirtualClockOnly();
    void timersFireInOrderWithTheirDpcs();
    void dpcAndWorkItemRunAtTheirLevels();
    void systemThreadSignalsItsEnd();
    void systemThreadHoldsTheClockOnlyWhileItWorks();
    void namedCallbackReachesRegistered();
    void poolCountsAndInjectedFailure();
    void poolFreeWithOtherTagIsBroken();
    void registryPathsAndValues();
    void systemFilesStayInTheFolder_data();
    void systemFilesStayInTheFolder();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_KernelLayer::blockingAboveStaticLevel_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("rule");
    QTest::newRow("event wait at dispatch") << 0 << int(DISPATCH_LEVEL) << "wait above passive level";
    QTest::newRow("timed wait at APC") << 1 << int(APC_LEVEL) << "wait above passive level";
    QTest::newRow("sleep at dispatch") << 2 << int(DISPATCH_LEVEL) << "sleep above passive level";
    QTest::newRow("mutex lock at dispatch") << 3 << int(DISPATCH_LEVEL) << "wait above passive level";
}

// Catches driver code that blocks while it holds a spin lock or runs in a DPC:
// the kernel layer must report it even when the wait would end at once.
void tst_KernelLayer::blockingAboveStaticLevel()
{
    QFETCH(int, what);
    QFETCH(int, level);
    QFETCH(QString, rule);
    KEvent event(KEvent::Type::Notification, true);
    CKernelMutexLock lock;
    const KIRQL old = KeRaiseIrql(static_cast<KIRQL>(level));
    const int64_t timeout = KernelMilliseconds(10);
    switch (what) {
    case 0: KeWaitForSingleObject(event, nullptr); break;
    case 1: KeWaitForSingleObject(event, &timeout); break;
    case 2: KeDelayExecutionThread(0); break;
    case 3: lock.Lock(); break;
    }
    KeLowerIrql(old);
    if (what == 3)
        lock.Unlock();
    const auto violations = m_scope->takeViolations();
    QCOMPARE(violations.size(), size_t(1));
    QCOMPARE(QString::fromStdString(violations.front()), rule);
}

// Catches a check so strict that a DPC cannot test an event or try a mutex.
void tst_KernelLayer::zeroTimeoutTestAllowedAtDispatch()
{
    KEvent event(KEvent::Type::Synchronization, true);
    CKernelMutexLock lock;
    KSpinLock spin;
    const KIRQL old = spin.acquire();
    const int64_t zero = 0;
    QCOMPARE(KeWaitForSingleObject(event, &zero), STATUS_SUCCESS);
    // A synchronization event clears itself on the satisfied wait.
    QCOMPARE(KeWaitForSingleObject(event, &zero), STATUS_TIMEOUT);
    QVERIFY(lock.TryLock());
    QVERIFY(lock.TryUnlock());
    spin.release(old);
    QVERIFY(m_scope->takeViolations().empty());
}

// Catches a spin lock that leaves the thread at dispatch level, or one taken
// twice by a thread without the rule being reported (a real machine hangs).
void tst_KernelLayer::spinLockRaisesAndRestores()
{
    KSpinLock spin;
    QCOMPARE(KeGetCurrentIrql(), PASSIVE_LEVEL);
    const KIRQL old = spin.acquire();
    QCOMPARE(old, PASSIVE_LEVEL);
    QCOMPARE(KeGetCurrentIrql(), DISPATCH_LEVEL);
    spin.acquireAtDpcLevel();
    QCOMPARE(m_scope->takeViolations().size(), size_t(1));
    spin.release(old);
    QCOMPARE(KeGetCurrentIrql(), PASSIVE_LEVEL);
    spin.release(PASSIVE_LEVEL);
    QCOMPARE(m_scope->takeViolations().size(), size_t(1));
}

// Catches a mutex that is freed by the first of two releases of its owner, or
// that another thread can take while it is owned.
void tst_KernelLayer::mutexIsRecursivePerThread()
{
    CKernelMutexLock lock;
    auto otherTakes = [&lock] {
        bool taken = false;
        std::thread other([&] {
            taken = lock.TryLock();
            if (taken)
                lock.TryUnlock();
        });
        other.join();
        return taken;
    };
    QVERIFY(lock.Lock());
    QVERIFY(lock.Lock());
    QVERIFY(!otherTakes());
    QVERIFY(lock.Unlock());
    QVERIFY(!otherTakes());
    QVERIFY(lock.Unlock());
    QVERIFY(otherTakes());
    QVERIFY(!lock.Reserved1());
    QVERIFY(!lock.Reserved2());
    // A release by a thread that does not own it is reported.
    KMutex mutex;
    mutex.release();
    QCOMPARE(m_scope->takeViolations().size(), size_t(1));
}

void tst_KernelLayer::waitTimesOutOnVirtualClockOnly_data()
{
    QTest::addColumn<int>("advanceMs");
    QTest::addColumn<bool>("setAfter");
    QTest::addColumn<NTSTATUS>("expected");
    QTest::newRow("set before the time-out") << 499 << true << STATUS_SUCCESS;
    QTest::newRow("time-out reached") << 500 << false << STATUS_TIMEOUT;
    QTest::newRow("time-out passed in one step") << 2000 << false << STATUS_TIMEOUT;
}

// Catches a time-out measured in real time (the suite would depend on the
// machine's speed) or one that ends before the clock reached it.
void tst_KernelLayer::waitTimesOutOnVirtualClockOnly()
{
    QFETCH(int, advanceMs);
    QFETCH(bool, setAfter);
    QFETCH(NTSTATUS, expected);
    KEvent event;
    KEvent done;
    std::atomic<NTSTATUS> result{STATUS_PENDING};
    std::thread waiter([&] {
        const int64_t timeout = KernelMilliseconds(500);
        result = KeWaitForSingleObject(event, &timeout);
        done.set();
    });
    QVERIFY(QTest::qWaitFor([] { return KDispatcher::waiters() == 1; }, 60000));
    VirtualClock::advance(KernelMilliseconds(advanceMs));
    if (setAfter)
        event.set();
    QVERIFY(KernelTestScope::waitForEvent(done));
    waiter.join();
    QCOMPARE(NTSTATUS(result), expected);
}

namespace {
struct TimerLog
{
    std::vector<std::pair<int, int64_t>> fired;
    std::vector<KIRQL> levels;
};
void logTimer(KDpc*, void* context, void*, void*);
struct LoggedTimer
{
    LoggedTimer(TimerLog* log, int id) : log(log), id(id) {}
    TimerLog* log;
    int id;
    KDpc dpc{logTimer, this};
    KTimer timer;
};
void logTimer(KDpc*, void* context, void*, void*)
{
    auto* entry = static_cast<LoggedTimer*>(context);
    entry->log->fired.emplace_back(entry->id, VirtualClock::now());
    entry->log->levels.push_back(KeGetCurrentIrql());
}
} // namespace

// Catches timers fired out of order, at the wrong virtual time, a periodic
// timer that stops or skips periods, or a cancelled timer that still fires.
void tst_KernelLayer::timersFireInOrderWithTheirDpcs()
{
    TimerLog log;
    LoggedTimer once(&log, 1);
    LoggedTimer periodic(&log, 2);
    LoggedTimer cancelled(&log, 3);
    once.timer.set(KernelMilliseconds(300), 0, &once.dpc);
    periodic.timer.set(KernelMilliseconds(200), KernelMilliseconds(200), &periodic.dpc);
    cancelled.timer.set(KernelMilliseconds(100), 0, &cancelled.dpc);
    QVERIFY(cancelled.timer.cancel());
    QVERIFY(!cancelled.timer.cancel());
    VirtualClock::advance(KernelMilliseconds(199));
    QVERIFY(log.fired.empty());
    VirtualClock::advance(KernelMilliseconds(401));
    const std::vector<std::pair<int, int64_t>> expected{{2, KernelMilliseconds(200)},
        {1, KernelMilliseconds(300)}, {2, KernelMilliseconds(400)}, {2, KernelMilliseconds(600)}};
    QCOMPARE(log.fired, expected);
    for (KIRQL level : log.levels)
        QCOMPARE(level, DISPATCH_LEVEL);
    QVERIFY(once.timer.isSignaled());
    QVERIFY(!cancelled.timer.isSignaled());
    QCOMPARE(KeGetCurrentIrql(), PASSIVE_LEVEL);
}

namespace {
struct LevelProbe
{
    KEvent ran;
    std::atomic<int> level{-1};
    std::atomic<int> runs{0};
};
void probeDpc(KDpc*, void* context, void*, void*)
{
    auto* probe = static_cast<LevelProbe*>(context);
    probe->level = KeGetCurrentIrql();
    ++probe->runs;
    probe->ran.set();
}
void probeWorkItem(KWorkItem*, void* context)
{
    auto* probe = static_cast<LevelProbe*>(context);
    probe->level = KeGetCurrentIrql();
    ++probe->runs;
    // Passive level: a wait is allowed here.
    KEvent ready(KEvent::Type::Notification, true);
    KeWaitForSingleObject(ready, nullptr);
    probe->ran.set();
}
} // namespace

// Catches a DPC that runs at passive level (its spin-lock-free code would race)
// or a work item that runs at dispatch level (its waits would be broken rules).
void tst_KernelLayer::dpcAndWorkItemRunAtTheirLevels()
{
    LevelProbe dpcProbe;
    KDpc dpc(probeDpc, &dpcProbe);
    QVERIFY(dpc.insertQueue(nullptr, nullptr));
    QVERIFY(KernelTestScope::waitForEvent(dpcProbe.ran));
    QCOMPARE(int(dpcProbe.level), int(DISPATCH_LEVEL));

    LevelProbe itemProbe;
    KWorkItem item;
    QVERIFY(item.queue(probeWorkItem, &itemProbe));
    QVERIFY(KernelTestScope::waitForEvent(itemProbe.ran));
    QCOMPARE(int(itemProbe.level), int(PASSIVE_LEVEL));
    m_scope->kernel().waitIdle();
    QCOMPARE(int(dpcProbe.runs), 1);
    QCOMPARE(int(itemProbe.runs), 1);
}

namespace {
struct SleepingRoutine
{
    KEvent stop;
    std::atomic<int> level{-1};
    std::atomic<int> rounds{0};
};
void sleepUntilStopped(void* context)
{
    auto* state = static_cast<SleepingRoutine*>(context);
    state->level = KeGetCurrentIrql();
    const int64_t zero = 0;
    while (KeWaitForSingleObject(state->stop, &zero) == STATUS_TIMEOUT) {
        KeDelayExecutionThread(KernelMilliseconds(100));
        ++state->rounds;
    }
}
} // namespace

// Catches a thread object signalled before its routine returned (its owner
// would free what the routine still uses), and a routine run above passive level.
void tst_KernelLayer::systemThreadSignalsItsEnd()
{
    SleepingRoutine state;
    KSystemThread thread;
    thread.setPriority(24);
    QVERIFY(thread.start(sleepUntilStopped, &state));
    QVERIFY(!thread.start(sleepUntilStopped, &state));
    QVERIFY(QTest::qWaitFor([] { return KDispatcher::waiters() == 1; }, 60000));
    const int64_t zero = 0;
    QCOMPARE(KeWaitForSingleObject(thread, &zero), STATUS_TIMEOUT);
    state.stop.set();
    VirtualClock::advance(KernelMilliseconds(100));
    QCOMPARE(KeWaitForSingleObject(thread, nullptr), STATUS_SUCCESS);
    QVERIFY(thread.hasEnded());
    QCOMPARE(int(state.level), int(PASSIVE_LEVEL));
    QCOMPARE(int(state.rounds), 1);
    QCOMPARE(thread.priority(), 24);
}

namespace {
struct WorkingRoutine
{
    KEvent go;
    KEvent stop;
    std::atomic<bool> working{false};
    std::atomic<bool> release{false};
};
void workBetweenWaits(void* context)
{
    auto* state = static_cast<WorkingRoutine*>(context);
    KeWaitForSingleObject(state->go, nullptr);
    state->working = true;
    while (!state->release) // work that takes no wait
        std::this_thread::yield();
    KeWaitForSingleObject(state->stop, nullptr);
}
} // namespace

// Catches a system thread whose work between two waits lets a test move the
// clock (its work would not fit in one frame), and one that still holds the
// clock after its routine returned (every later wait for the clock would hang).
void tst_KernelLayer::systemThreadHoldsTheClockOnlyWhileItWorks()
{
    WorkingRoutine state;
    KSystemThread thread;
    QVERIFY(thread.start(workBetweenWaits, &state));
    QVERIFY(QTest::qWaitFor([] { return KDispatcher::clockedThreadsSettled(); }, 60000));
    state.go.set();
    QVERIFY(QTest::qWaitFor([&state] { return state.working.load(); }, 60000));
    QVERIFY(!KDispatcher::clockedThreadsSettled());
    state.release = true;
    QVERIFY(QTest::qWaitFor([] { return KDispatcher::clockedThreadsSettled(); }, 60000));
    state.stop.set();
    QCOMPARE(KeWaitForSingleObject(thread, nullptr), STATUS_SUCCESS);
    QVERIFY(KDispatcher::clockedThreadsSettled());
}

namespace {
void countNotification(void* context, void* argument1, void*)
{
    static_cast<std::vector<intptr_t>*>(context)->push_back(reinterpret_cast<intptr_t>(argument1));
}
} // namespace

// Catches a callback name compared with regard to case (the driver would
// listen to an object nobody notifies), a routine called after its removal,
// and a registration left when the kernel ends.
void tst_KernelLayer::namedCallbackReachesRegistered()
{
    KNamedCallback* missing = nullptr;
    QCOMPARE(KNamedCallback::open("\\Callback\\PowerState", false, &missing), STATUS_OBJECT_NAME_NOT_FOUND);
    KNamedCallback* created = nullptr;
    QCOMPARE(KNamedCallback::open("\\Callback\\PowerState", true, &created), STATUS_SUCCESS);
    KNamedCallback* opened = nullptr;
    QCOMPARE(KNamedCallback::open("\\CALLBACK\\powerstate", false, &opened), STATUS_SUCCESS);
    QCOMPARE(opened, created);
    std::vector<intptr_t> first;
    std::vector<intptr_t> second;
    const uintptr_t one = opened->registerCallback(countNotification, &first);
    const uintptr_t two = opened->registerCallback(countNotification, &second);
    created->notify(reinterpret_cast<void*>(intptr_t(1)), nullptr);
    opened->unregisterCallback(one);
    created->notify(reinterpret_cast<void*>(intptr_t(2)), nullptr);
    QCOMPARE(first, std::vector<intptr_t>{1});
    QCOMPARE(second, (std::vector<intptr_t>{1, 2}));
    // Left registered on purpose: ending the kernel reports it.
    Q_UNUSED(two);
    KNamedCallback::reset();
    QCOMPARE(m_scope->takeViolations().size(), size_t(1));
}

// Catches lost counts per tag and an injected failure that hits the wrong
// allocation, fails more than once, or leaves a block counted.
void tst_KernelLayer::poolCountsAndInjectedFailure()
{
    constexpr uint32_t tagA = PoolTag("TstA");
    constexpr uint32_t tagB = PoolTag("TstB");
    QCOMPARE(KernelPool::tagName(tagA), std::string("TstA"));
    void* a1 = ExAllocatePoolWithTag(PoolType::NonPaged, 16, tagA);
    void* b1 = ExAllocatePoolWithTag(PoolType::Paged, 0, tagB);
    QVERIFY(a1 && b1);
    QCOMPARE(KernelPool::liveBlocks(tagA), size_t(1));
    QCOMPARE(KernelPool::liveBlocks(), size_t(2));
    QCOMPARE(reinterpret_cast<uintptr_t>(a1) % 16, uintptr_t(0));
    std::memset(a1, 0xAB, 16);

    KernelPool::failAllocation(tagA, 2);
    void* a2 = ExAllocatePoolWithTag(PoolType::NonPaged, 8, tagA);
    void* b2 = ExAllocatePoolWithTag(PoolType::NonPaged, 8, tagB);
    void* a3 = ExAllocatePoolWithTag(PoolType::NonPaged, 8, tagA);
    void* a4 = ExAllocatePoolWithTag(PoolType::NonPaged, 8, tagA);
    QVERIFY(a2 && b2 && a4);
    QVERIFY(!a3);
    QCOMPARE(KernelPool::liveBlocks(tagA), size_t(3));
    QCOMPARE(KernelPool::allocationsByTag()[tagA], size_t(4));
    for (void* block : {a1, a2, a4})
        ExFreePoolWithTag(block, tagA);
    for (void* block : {b1, b2})
        ExFreePoolWithTag(block, tagB);
    QCOMPARE(KernelPool::liveBlocks(), size_t(0));
}

// Catches a block freed under another tag going unnoticed (a leak hunt by tag
// would then blame the wrong class), and paged pool taken at dispatch level.
void tst_KernelLayer::poolFreeWithOtherTagIsBroken()
{
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, 4, PoolTag("TstA"));
    ExFreePoolWithTag(block, PoolTag("TstB"));
    QCOMPARE(m_scope->takeViolations().size(), size_t(1));
    QCOMPARE(KernelPool::liveBlocks(), size_t(0));
    const KIRQL old = KeRaiseIrql(DISPATCH_LEVEL);
    void* paged = ExAllocatePoolWithTag(PoolType::Paged, 4, PoolTag("TstA"));
    KeLowerIrql(old);
    ExFreePoolWithTag(paged, PoolTag("TstA"));
    QCOMPARE(m_scope->takeViolations().size(), size_t(1));
}

// Catches registry names compared with regard to case, a created key without
// the keys above it, a query that copies past its buffer, and a read-only key
// that can be written.
void tst_KernelLayer::registryPathsAndValues()
{
    KDeviceObject device;
    device.driverKeyPath = "\\Registry\\Machine\\System\\Driver\\0001";
    device.hardwareKeyPath = "\\Registry\\Machine\\System\\Enum\\USB\\Device";
    KRegistryKey driverKey = nullptr;
    QCOMPARE(OpenDriverRegistryKey(&device, &driverKey), STATUS_SUCCESS);
    KRegistryKey settings = nullptr;
    QCOMPARE(KernelRegistry::openKey(&settings, driverKey, "Settings", KRegistryAccess::All, true), STATUS_SUCCESS);
    const uint32_t value = 0x11223344;
    QCOMPARE(KernelRegistry::setValue(settings, "IniVersion", REG_BINARY, &value, 4), STATUS_SUCCESS);
    KernelRegistry::closeKey(settings);
    KernelRegistry::closeKey(driverKey);
    QVERIFY(KernelRegistry::keyExists("\\REGISTRY\\machine\\system\\DRIVER"));

    KernelRegistry::Value stored;
    QVERIFY(KernelRegistry::value("\\registry\\machine\\system\\driver\\0001\\SETTINGS", "iniversion", &stored));
    QCOMPARE(stored.name, std::string("IniVersion"));
    QCOMPARE(stored.data, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));

    KRegistryKey again = nullptr;
    QCOMPARE(KernelRegistry::openKey(&again, nullptr, device.driverKeyPath + "\\settings", KRegistryAccess::All, false),
        STATUS_SUCCESS);
    unsigned char buffer[sizeof(KRegistryValueInformation) + 4 + 1];
    std::memset(buffer, 0xEE, sizeof buffer);
    uint32_t needed = 0;
    QCOMPARE(KernelRegistry::queryValue(again, "INIVERSION", buffer, sizeof(KRegistryValueInformation) + 3, &needed),
        STATUS_BUFFER_OVERFLOW);
    QCOMPARE(needed, uint32_t(sizeof(KRegistryValueInformation) + 4));
    QCOMPARE(buffer[sizeof(KRegistryValueInformation)], (unsigned char)0xEE);
    QCOMPARE(KernelRegistry::queryValue(again, "IniVersion", buffer, 4, &needed), STATUS_BUFFER_TOO_SMALL);
    QCOMPARE(KernelRegistry::queryValue(again, "IniVersion", buffer, sizeof buffer, &needed), STATUS_SUCCESS);
    QCOMPARE(std::memcmp(buffer + sizeof(KRegistryValueInformation), &value, 4), 0);
    QCOMPARE(buffer[sizeof(KRegistryValueInformation) + 4], (unsigned char)0xEE);
    QCOMPARE(KernelRegistry::queryValue(again, "Missing", buffer, sizeof buffer, &needed), STATUS_OBJECT_NAME_NOT_FOUND);
    KernelRegistry::closeKey(again);

    KRegistryKey hardware = nullptr;
    QCOMPARE(OpenDeviceRegistryKey(&device, KRegistryAccess::Read, &hardware), STATUS_OBJECT_NAME_NOT_FOUND);
    KernelRegistry::setValue(device.hardwareKeyPath, "SelectiveSuspendEnabled", REG_DWORD, {1, 0, 0, 0});
    QCOMPARE(OpenDeviceRegistryKey(&device, KRegistryAccess::Read, &hardware), STATUS_SUCCESS);
    QCOMPARE(KernelRegistry::setValue(hardware, "SelectiveSuspendEnabled", REG_DWORD, &value, 4), STATUS_ACCESS_DENIED);
    KernelRegistry::closeKey(hardware);
}

void tst_KernelLayer::systemFilesStayInTheFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<NTSTATUS>("expected");
    QTest::newRow("plain") << "\\SystemRoot\\ZORVI_TZ4.INI" << STATUS_SUCCESS;
    QTest::newRow("root in other case") << "\\systemroot\\ZORVI_TZ4.INI" << STATUS_SUCCESS;
    QTest::newRow("missing") << "\\SystemRoot\\OTHER.INI" << STATUS_OBJECT_NAME_NOT_FOUND;
    QTest::newRow("climbs out") << "\\SystemRoot\\..\\ZORVI_TZ4.INI" << STATUS_OBJECT_NAME_INVALID;
    QTest::newRow("slash") << "\\SystemRoot\\/etc/passwd" << STATUS_OBJECT_NAME_INVALID;
    QTest::newRow("other root") << "\\Device\\ZORVI_TZ4.INI" << STATUS_OBJECT_NAME_INVALID;
}

// Catches a system path that reaches outside the system folder, and a read
// at the end of a file that reports success with no bytes.
void tst_KernelLayer::systemFilesStayInTheFolder()
{
    QFETCH(QString, path);
    QFETCH(NTSTATUS, expected);
    m_scope->writeSystemFile("ZORVI_TZ4.INI", "abc");
    KFile file = nullptr;
    QCOMPARE(KernelFiles::openForReading(&file, path.toStdU16String()), expected);
    if (!NT_SUCCESS(expected)) {
        QVERIFY(!file);
        return;
    }
    char byte = 0;
    uint32_t got = 0;
    QCOMPARE(KernelFiles::read(file, 2, &byte, 1, &got), STATUS_SUCCESS);
    QCOMPARE(got, uint32_t(1));
    QCOMPARE(byte, 'c');
    QCOMPARE(KernelFiles::read(file, 3, &byte, 1, &got), STATUS_END_OF_FILE);
    QCOMPARE(got, uint32_t(0));
    KernelFiles::close(file);
}

KBAY_TEST_MAIN(tst_KernelLayer)
#include "tst_KernelLayer.moc"

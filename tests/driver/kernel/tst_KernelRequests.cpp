// Request packets on the kernel layer: completion walks the stack upwards and
// stops at a routine that keeps the packet, a cancel runs the holder's routine
// once even when the holder completes at the same moment, requests the I/O
// manager built free themselves, power requests travel on the power manager's
// thread to the top of the stack, and the bus answers its interface query.
#include "KDeviceObject.h"
#include "KEvent.h"
#include "KIrp.h"
#include "KPower.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "SimUsbBus.h"
#include "TestMain.h"
#include "VirtualClock.h"

#include <QTest>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
// A driver of a test device stack: passes each request down with a
// completion routine of its own, or completes it (bottom), or holds it.
class TestDriver : public KIrpDispatch
{
public:
    enum class Mode { PassDown, Complete, Hold };
    TestDriver(std::string name, Mode mode)
        : m_name(std::move(name))
        , m_mode(mode)
    {
        device.dispatch = this;
    }

    NTSTATUS dispatch(KDeviceObject*, KIrp* irp) override
    {
        levels.push_back(KeGetCurrentIrql());
        threads.push_back(std::this_thread::get_id());
        if (IoGetCurrentIrpStackLocation(irp)->MajorFunction == IRP_MJ_POWER)
            powerStates.push_back(IoGetCurrentIrpStackLocation(irp)->Power.State);
        switch (m_mode) {
        case Mode::PassDown:
            IoCopyCurrentIrpStackLocationToNext(irp);
            IoSetCompletionRoutine(irp, &TestDriver::done, this, true, true, true);
            return IoCallDriver(lower, irp);
        case Mode::Complete:
            irp->IoStatus.Status = answer;
            IoCompleteRequest(irp);
            return answer;
        case Mode::Hold: {
            std::lock_guard<std::mutex> guard(lock);
            held = irp;
            irp->DriverContext[0] = this;
            IoSetCancelRoutine(irp, &TestDriver::cancelled);
            return STATUS_PENDING;
        }
        }
        return STATUS_UNSUCCESSFUL;
    }

    // Completes the held request unless its cancel owns it; true when it did.
    bool release(NTSTATUS status)
    {
        KIrp* irp;
        {
            std::lock_guard<std::mutex> guard(lock);
            irp = held;
            if (!irp || IoSetCancelRoutine(irp, nullptr) == nullptr)
                return false;
            held = nullptr;
        }
        irp->IoStatus.Status = status;
        IoCompleteRequest(irp);
        return true;
    }

    static void cancelled(KDeviceObject*, KIrp* irp)
    {
        auto* self = static_cast<TestDriver*>(irp->DriverContext[0]);
        {
            std::lock_guard<std::mutex> guard(self->lock);
            self->held = nullptr;
        }
        irp->IoStatus.Status = STATUS_CANCELLED;
        IoCompleteRequest(irp);
    }

    static NTSTATUS done(KDeviceObject*, KIrp* irp, void* context)
    {
        auto* self = static_cast<TestDriver*>(context);
        log().push_back(self->m_name + ":" + std::to_string(irp->IoStatus.Status == STATUS_SUCCESS));
        return self->keep ? STATUS_MORE_PROCESSING_REQUIRED : STATUS_SUCCESS;
    }

    static std::vector<std::string>& log()
    {
        static std::vector<std::string> entries;
        return entries;
    }

    KDeviceObject device;
    KDeviceObject* lower = nullptr;
    NTSTATUS answer = STATUS_SUCCESS;
    bool keep = false;
    std::mutex lock;
    KIrp* held = nullptr;
    std::vector<KIRQL> levels;
    std::vector<std::thread::id> threads;
    std::vector<DevicePowerState> powerStates;

private:
    std::string m_name;
    Mode m_mode;
};

struct OwnerRecord
{
    std::atomic<int> completions{0};
    NTSTATUS status = STATUS_PENDING;
    // An owner that may still cancel the request keeps it until it is done with it.
    bool keep = false;
};

NTSTATUS ownerDone(KDeviceObject*, KIrp* irp, void* context)
{
    auto* record = static_cast<OwnerRecord*>(context);
    record->status = irp->IoStatus.Status;
    ++record->completions;
    if (!record->keep)
        IoFreeIrp(irp);
    return STATUS_MORE_PROCESSING_REQUIRED;
}
} // namespace

class tst_KernelRequests : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_scope = std::make_unique<KernelTestScope>();
        TestDriver::log().clear();
    }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void completionWalksUpAndStops_data();
    void completionWalksUpAndStops();
    void cancelAndCompletionRaceCompleteOnce();
    void ioManagerRequestFreesItself();
    void powerRequestTravelsOnPowerThread();
    void powerRequestWithoutMemory_data();
    void powerRequestWithoutMemory();
    void queryInterfaceAnswersBusInterface_data();
    void queryInterfaceAnswersBusInterface();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_KernelRequests::completionWalksUpAndStops_data()
{
    QTest::addColumn<bool>("middleKeeps");
    QTest::addColumn<int>("answer");
    QTest::newRow("success up to the owner") << false << int(STATUS_SUCCESS);
    QTest::newRow("error up to the owner") << false << int(STATUS_UNSUCCESSFUL);
    QTest::newRow("middle keeps it, then completes again") << true << int(STATUS_SUCCESS);
}

// Catches completion routines run in the wrong order (a driver above would
// see the request before the one below it finished), a walk that goes on past
// a routine that kept the request, or one that loses the status.
void tst_KernelRequests::completionWalksUpAndStops()
{
    QFETCH(bool, middleKeeps);
    QFETCH(int, answer);
    TestDriver top("top", TestDriver::Mode::PassDown);
    TestDriver middle("middle", TestDriver::Mode::PassDown);
    TestDriver bottom("bottom", TestDriver::Mode::Complete);
    IoAttachDeviceToDeviceStack(&middle.device, &bottom.device);
    IoAttachDeviceToDeviceStack(&top.device, &bottom.device);
    top.lower = &middle.device;
    middle.lower = &bottom.device;
    bottom.answer = answer;
    middle.keep = middleKeeps;
    QCOMPARE(IoGetAttachedDevice(&bottom.device), &top.device);
    QCOMPARE(top.device.StackSize, int8_t(3));

    OwnerRecord owner;
    KIrp* irp = IoAllocateIrp(static_cast<int8_t>(top.device.StackSize + 1), false);
    QVERIFY(irp);
    IoGetNextIrpStackLocation(irp)->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    IoSetCompletionRoutine(irp, ownerDone, &owner, true, true, true);
    QCOMPARE(IoCallDriver(&top.device, irp), NTSTATUS(answer));
    const std::string ok = answer == STATUS_SUCCESS ? "1" : "0";
    if (middleKeeps) {
        QCOMPARE(TestDriver::log(), std::vector<std::string>{"middle:" + ok});
        QCOMPARE(owner.completions.load(), 0);
        IoCompleteRequest(irp);
    }
    QCOMPARE(TestDriver::log(), (std::vector<std::string>{"middle:" + ok, "top:" + ok}));
    QCOMPARE(owner.completions.load(), 1);
    QCOMPARE(owner.status, NTSTATUS(answer));
}

// Catches a request completed twice (or freed twice) when the driver holding
// it completes it at the moment someone cancels it.
void tst_KernelRequests::cancelAndCompletionRaceCompleteOnce()
{
    TestDriver holder("holder", TestDriver::Mode::Hold);
    for (int round = 0; round < 300; ++round) {
        OwnerRecord owner;
        owner.keep = true;
        KIrp* irp = IoAllocateIrp(2, false);
        QVERIFY(irp);
        IoSetCompletionRoutine(irp, ownerDone, &owner, true, true, true);
        QCOMPARE(IoCallDriver(&holder.device, irp), STATUS_PENDING);
        std::atomic<bool> go{false};
        std::thread canceller([&] {
            while (!go) {
            }
            IoCancelIrp(irp);
        });
        go = true;
        holder.release(STATUS_SUCCESS);
        canceller.join();
        QCOMPARE(owner.completions.load(), 1);
        QVERIFY(owner.status == STATUS_SUCCESS || owner.status == STATUS_CANCELLED);
        IoFreeIrp(irp);
    }
    QCOMPARE(KernelPool::liveBlocks(PoolTag("Irp ")), size_t(0));
}

// Catches a request of the I/O manager that leaks, that signals its event
// before its status is in place, or a failed allocation reported as a request.
void tst_KernelRequests::ioManagerRequestFreesItself()
{
    TestDriver bottom("bottom", TestDriver::Mode::Complete);
    bottom.answer = STATUS_NO_SUCH_DEVICE;
    KEvent done;
    KIoStatusBlock status;
    KIrp* irp = IoBuildDeviceIoControlRequest(0x220013, &bottom.device, nullptr, 0, nullptr, 0, true, &done, &status);
    QVERIFY(irp);
    QCOMPARE(IoCallDriver(&bottom.device, irp), STATUS_NO_SUCH_DEVICE);
    QVERIFY(done.isSignaled());
    QCOMPARE(status.Status, STATUS_NO_SUCH_DEVICE);
    QCOMPARE(KernelPool::liveBlocks(PoolTag("Irp ")), size_t(0));

    KernelPool::failAllocation(PoolTag("Irp "), 1);
    QVERIFY(!IoBuildDeviceIoControlRequest(0x220013, &bottom.device, nullptr, 0, nullptr, 0, true, &done, &status));
    KIrp* after = IoAllocateIrp(1, false);
    QVERIFY(after);
    IoFreeIrp(after);
}

namespace {
struct PowerResult
{
    KEvent done;
    KIoStatusBlock status;
    DevicePowerState state = PowerDeviceUnspecified;
};
void powerDone(KDeviceObject*, uint8_t, DevicePowerState state, void* context, KIoStatusBlock* status)
{
    auto* result = static_cast<PowerResult*>(context);
    result->status = *status;
    result->state = state;
    result->done.set();
}
} // namespace

// Catches a set-power request delivered on the caller's thread (a caller at
// dispatch level would run the device's power code there), one that skips
// the driver on top of the stack, or a completion that never reaches the asker.
void tst_KernelRequests::powerRequestTravelsOnPowerThread()
{
    SimUsbBus bus;
    TestDriver function("function", TestDriver::Mode::PassDown);
    function.lower = IoAttachDeviceToDeviceStack(&function.device, bus.physicalDevice());
    PowerResult result;
    const KIRQL old = KeRaiseIrql(DISPATCH_LEVEL);
    const NTSTATUS asked = PoRequestPowerIrp(bus.physicalDevice(), IRP_MN_SET_POWER, PowerDeviceD3, powerDone, &result);
    KeLowerIrql(old);
    QCOMPARE(asked, STATUS_PENDING);
    QVERIFY(KernelTestScope::waitForEvent(result.done));
    QCOMPARE(result.status.Status, STATUS_SUCCESS);
    QCOMPARE(result.state, PowerDeviceD3);
    QCOMPARE(function.powerStates, std::vector<DevicePowerState>{PowerDeviceD3});
    QCOMPARE(function.levels, std::vector<KIRQL>{PASSIVE_LEVEL});
    QVERIFY(function.threads.front() != std::this_thread::get_id());
    QCOMPARE(bus.devicePowerState(), PowerDeviceD3);
    QCOMPARE(PoRequestPowerIrp(bus.physicalDevice(), 0x07, PowerDeviceD0, powerDone, &result), STATUS_INVALID_PARAMETER);
}

void tst_KernelRequests::powerRequestWithoutMemory_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::newRow("request record") << QByteArray("Powr");
    QTest::newRow("request packet") << QByteArray("Irp ");
}

// Catches a power request that reports success without memory, or leaks the
// part it did get.
void tst_KernelRequests::powerRequestWithoutMemory()
{
    QFETCH(QByteArray, tag);
    SimUsbBus bus;
    char name[5] = {};
    std::memcpy(name, tag.constData(), 4);
    KernelPool::failAllocation(PoolTag(name), 1);
    PowerResult result;
    QCOMPARE(PoRequestPowerIrp(bus.physicalDevice(), IRP_MN_SET_POWER, PowerDeviceD3, powerDone, &result),
        STATUS_INSUFFICIENT_RESOURCES);
    QCOMPARE(KernelPool::liveBlocks(), size_t(0));
}

void tst_KernelRequests::queryInterfaceAnswersBusInterface_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("answered");
    QTest::newRow("version 1, 72 bytes") << 72 << 1 << true;
    QTest::newRow("record too small") << 64 << 1 << false;
    QTest::newRow("version 0") << 72 << 0 << false;
}

// Catches a bus interface written past a caller's smaller record, or one
// handed out without its reference.
void tst_KernelRequests::queryInterfaceAnswersBusInterface()
{
    QFETCH(int, size);
    QFETCH(int, version);
    QFETCH(bool, answered);
    SimUsbBus bus;
    USB_BUS_INTERFACE_USBDI_V1 busInterface{};
    KEvent done;
    KIoStatusBlock status;
    KIrp* irp = IoBuildDeviceIoControlRequest(0, bus.physicalDevice(), nullptr, 0, nullptr, 0, false, &done, &status);
    QVERIFY(irp);
    irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_PNP;
    next->MinorFunction = IRP_MN_QUERY_INTERFACE;
    next->QueryInterface.InterfaceType = &USB_BUS_INTERFACE_USBDI_GUID;
    next->QueryInterface.Size = static_cast<uint16_t>(size);
    next->QueryInterface.Version = static_cast<uint16_t>(version);
    next->QueryInterface.Interface = &busInterface.Head;
    IoCallDriver(bus.physicalDevice(), irp);
    QVERIFY(done.isSignaled());
    QCOMPARE(status.Status, answered ? STATUS_SUCCESS : STATUS_NOT_SUPPORTED);
    QCOMPARE(bus.busInterfaceReferences(), answered ? 1 : 0);
    if (!answered) {
        QVERIFY(!busInterface.Head.Context);
        return;
    }
    QCOMPARE(busInterface.Head.Size, uint16_t(72));
    bus.setFrameBase(1000);
    VirtualClock::advance(KernelMilliseconds(25));
    uint32_t frame = 0;
    QCOMPARE(busInterface.QueryBusTime(busInterface.Head.Context, &frame), STATUS_SUCCESS);
    QCOMPARE(frame, uint32_t(1025));
    busInterface.Head.InterfaceDereference(busInterface.Head.Context);
    QCOMPARE(bus.busInterfaceReferences(), 0);
}

KBAY_TEST_MAIN(tst_KernelRequests)
#include "tst_KernelRequests.moc"

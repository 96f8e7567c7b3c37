/*
 * Runs a CUSBDev adapter on a simulated bus with the rig itself as the dispatcher of the device
 * above it. Requests arriving at fdo enter dispatch(), which logs set-power states, may park those
 * to D0, and sends power requests through forwardPower() and the rest straight to the lower
 * device. m_lock guards the adapter pointers, the hold flag, the parked requests and the log, and
 * is released before any call into the adapter or the lower driver.
 */
#include "UsbAdapterRig.h"

#include "DriverTestDevice.h"
#include "FixtureHal.h"
#include "KEvent.h"
#include "KernelRegistry.h"
#include "KernelTestScope.h"

#include <QTest>

namespace {
// Every USB audio device gets the fixture class.
constexpr HalSelectionRow fixtureRow(HalSelectionStage stage)
{
    return {stage, nullptr, 0, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, &FixtureHal::create, STATUS_SUCCESS, 0, "FixtureHal"};
}
constexpr HalSelectionRow fixtureRows[] = {fixtureRow(HalSelectionStage::AudioClass20),
    fixtureRow(HalSelectionStage::AudioClass10), fixtureRow(HalSelectionStage::AudioClass10Unmarked)};
// The count must match the number of rows above.
constexpr HalSelectionTable fixtureTable(fixtureRows, 3);
} // namespace

UsbAdapterRig::UsbAdapterRig(KernelTestScope& scope, const SimUsbDescriptorSet& set,
    const std::u16string& manufacturer, const std::u16string& product)
    : device(SimUsbAudioFixtures::makeDevice(set, manufacturer, product))
    , m_scope(scope)
{
    DriverTestDevice::describe(fdo);
    // From here on, requests sent to fdo come to dispatch(), including those raised while start()
    // is still in Init.
    fdo.dispatch = this;
    bus.plug(device.get());
    lower = IoAttachDeviceToDeviceStack(&fdo, bus.physicalDevice());
    FixtureHal::setTopology(nullptr);
    FixtureHal::clearPowerLog();
    // The table has to be replaced before start(), so that the adapter picks the fixture class;
    // the destructor puts nullptr back after stop().
    HalSelectionTable::replace(&fixtureTable);
}

UsbAdapterRig::~UsbAdapterRig()
{
    stop();
    bus.unplug();
    // fdo is destroyed before bus, as members go in reverse order, so the physical device must not
    // keep pointing at it.
    bus.physicalDevice()->AttachedDevice = nullptr;
    HalSelectionTable::replace(nullptr);
}

void UsbAdapterRig::setSelectiveSuspend(uint32_t value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    KernelRegistry::setValue(DriverTestDevice::hardwareKey(), "SelectiveSuspendEnabled", REG_DWORD,
        std::vector<uint8_t>(bytes, bytes + sizeof(value)));
}

NTSTATUS UsbAdapterRig::start()
{
    IDeviceCommon* common = nullptr;
    const NTSTATUS created = CUSBDev::NewAdapterCommon(&common);
    if (!NT_SUCCESS(created))
        return created;
    const NTSTATUS status = common->Init(nullptr, &fdo, lower, bus.physicalDevice());
    if (!NT_SUCCESS(status)) {
        // A failed start drops the adapter with its last reference.
        common->Release();
        return status;
    }
    {
        // The pointers are published only after Init succeeds. Until then forwardPower() sees a
        // null adapter and passes power requests down without PowerChangeState.
        std::lock_guard<std::mutex> guard(m_lock);
        m_common = common;
        m_adapter = static_cast<CUSBDev*>(common);
    }
    return status;
}

void UsbAdapterRig::stop()
{
    // Parked D0 requests go first and the hold ends; otherwise the wake-up below could sit in
    // m_heldPowerUps while the wait runs to its 60 s limit.
    holdPowerUp(false);
    IDeviceCommon* common;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        common = m_common;
    }
    // Nothing is left to release after an earlier stop() or a failed start, so the destructor can
    // call stop() regardless.
    if (!common)
        return;
    // The way the removal comes: a request hook first, then the last reference.
    bus.setHoldIdleCancel(false);
    bus.releaseIdleCancel();
    common->WakeUp();
    QTest::qWaitFor([this] { return !m_adapter->idleRequestOutstanding(); }, 60000);
    m_scope.kernel().waitIdle();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_common = nullptr;
        m_adapter = nullptr;
    }
    common->Release();
}

void UsbAdapterRig::holdPowerUp(bool hold)
{
    // The list is swapped out under the lock and forwarded after it, because forwardPower() takes
    // the same non-recursive mutex.
    std::vector<KIrp*> held;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_holdPowerUp = hold;
        if (!hold)
            held.swap(m_heldPowerUps);
    }
    for (KIrp* irp : held)
        forwardPower(irp);
}

std::vector<DevicePowerState> UsbAdapterRig::powerRequests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_powerRequests;
}

NTSTATUS UsbAdapterRig::dispatch(KDeviceObject*, KIrp* irp)
{
    KIoStackLocation* location = IoGetCurrentIrpStackLocation(irp);
    if (location->MajorFunction == IRP_MJ_POWER && location->MinorFunction == IRP_MN_SET_POWER) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Logged before the hold is checked, so powerRequests() also shows requests still parked.
        m_powerRequests.push_back(location->Power.State);
        if (m_holdPowerUp && location->Power.State == PowerDeviceD0) {
            m_heldPowerUps.push_back(irp);
            return STATUS_PENDING;
        }
    }
    if (location->MajorFunction == IRP_MJ_POWER) {
        forwardPower(irp);
        return STATUS_PENDING;
    }
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(lower, irp);
}

void UsbAdapterRig::forwardPower(KIrp* irp)
{
    KIoStackLocation* location = IoGetCurrentIrpStackLocation(irp);
    CUSBDev* adapter;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        adapter = m_adapter;
    }
    // The adapter hears of the new state before the lower driver gets the request; other power
    // requests, such as queries, skip this step.
    if (adapter && location->MinorFunction == IRP_MN_SET_POWER)
        static_cast<IAdapterPowerManagement*>(adapter)->PowerChangeState(location->Power.State);
    IoSkipCurrentIrpStackLocation(irp);
    IoCallDriver(lower, irp);
}

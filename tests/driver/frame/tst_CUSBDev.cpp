// The USB adapter object on the simulated bus: the start reads descriptors
// and selects the configuration within the lengths the device gave, publishes
// the trimmed product name and the manufacturer where the rule allows it; an
// unanswered URB is cancelled after 500 virtual ms; a disconnect clears
// "present" for good; the port check's roads; one port cycle; selective
// suspend (off without the value, D3 after 5 s idle, a request hook waking it
// and waiting at most 500 ms per event, traffic or a stream holding it off,
// the idle request freed once when its cancel and its completion meet).
#include "CUSBDev.h"
#include "FixtureHal.h"
#include "KDispatcher.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"
#include "UsbAdapterRig.h"
#include "VirtualClock.h"

#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

namespace {
constexpr GUID propertySet = MakeGuid("A45C254E-DF1C-4EFD-8020-67D146A850E0");

// A call on a thread of its own (the driver code in it waits on the virtual clock).
class Background
{
public:
    explicit Background(std::function<NTSTATUS()> call)
        : m_thread([this, call] {
            m_result = call();
            m_finishedAt = VirtualClock::now();
            m_done.set();
        })
    {
    }
    ~Background() { m_thread.join(); }
    bool wait() { return KernelTestScope::waitForEvent(m_done); }
    bool isDone() const { return m_done.isSignaled(); }
    NTSTATUS result() const { return m_result; }
    int64_t finishedAt() const { return m_finishedAt; }

private:
    KEvent m_done;
    std::atomic<NTSTATUS> m_result{STATUS_PENDING};
    std::atomic<int64_t> m_finishedAt{-1};
    std::thread m_thread;
};

bool waitForWaiters(int count)
{
    return QTest::qWaitFor([count] { return KDispatcher::waiters() >= count; }, 60000);
}

std::vector<uint8_t> withWord(std::vector<uint8_t> bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
    return bytes;
}

NTSTATUS classRead(CUSBDev* adapter)
{
    URB urb;
    std::memset(&urb, 0, sizeof(urb));
    uint8_t data[2] = {};
    URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb.UrbControlVendorClassRequest;
    control.Hdr.Length = sizeof(control);
    control.Hdr.Function = URB_FUNCTION_CLASS_INTERFACE;
    control.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK;
    control.TransferBuffer = data;
    control.TransferBufferLength = sizeof(data);
    control.Request = 0x81;
    control.Value = 0x0200;
    control.Index = 0x0200;
    return adapter->SubmitUrb(&urb);
}
} // namespace

class tst_CUSBDev : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup()
    {
        QCOMPARE(FixtureHal::live(), 0);
        QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)");
    }

    void startReadsDescriptorsAndConfiguration_data();
    void startReadsDescriptorsAndConfiguration();
    void markerReachesTheSelection_data();
    void markerReachesTheSelection();
    void deviceLengthsBoundTheStart_data();
    void deviceLengthsBoundTheStart();
    void startWithoutMemoryReleasesEverything_data();
    void startWithoutMemoryReleasesEverything();
    void publishesNameAndManufacturer_data();
    void publishesNameAndManufacturer();
    void stringTakesTheSmallerLength_data();
    void stringTakesTheSmallerLength();
    void unansweredUrbCancelledAfter500ms();
    void disconnectClearsPresentForGood();
    void portCheckPaths_data();
    void portCheckPaths();
    void portCycledOnce();
    void sleepAndFrame();
    void selectiveSuspendOffWithoutValue();
    void idleDeviceSleepsAndWakes();
    void wakeUpWaitsAtMost500msPerEvent_data();
    void wakeUpWaitsAtMost500msPerEvent();
    void activityHoldsSuspendOff_data();
    void activityHoldsSuspendOff();
    void idleRequestFreedOnceWhenCancelMeetsCompletion();

private:
    // Starts with selective suspend on and lets the device fall asleep.
    void putToSleep(UsbAdapterRig& rig);

    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_CUSBDev::startReadsDescriptorsAndConfiguration_data()
{
    QTest::addColumn<bool>("uac2");
    QTest::newRow("USB Audio 1.0 microphone") << false;
    QTest::newRow("USB Audio 2.0 headset") << true;
}

// Catches a start that keeps a part of the configuration, selects it without
// its interfaces and pipes, loses the device's identifiers or the bus's speed,
// or answers interfaces the adapter does not have.
void tst_CUSBDev::startReadsDescriptorsAndConfiguration()
{
    QFETCH(bool, uac2);
    const SimUsbDescriptorSet set = uac2 ? SimUsbAudioFixtures::uac2Headset(0x0D8C, 0x0012)
                                         : SimUsbAudioFixtures::uac1Microphone(0x0D8C, 0x0012);
    UsbAdapterRig rig(*m_scope, set);
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    CUSBDev* adapter = rig.adapter();
    QCOMPARE(adapter->configurationLength(), uint32_t(set.configuration.size()));
    QVERIFY(std::equal(set.configuration.begin(), set.configuration.end(), adapter->GetConfigurationDescriptor()));
    QVERIFY(adapter->GetConfigurationHandle());
    QCOMPARE(adapter->vendorId(), uint16_t(0x0D8C));
    QCOMPARE(adapter->productId(), uint16_t(0x0012));
    QCOMPARE(adapter->GetAudioControlInterfaceNumber(), uint8_t(0));
    QCOMPARE(adapter->interfaceCount(), 2u);
    QCOMPARE(adapter->IsHighSpeed(), uint8_t(uac2 ? 1 : 0));
    QCOMPARE(adapter->interfaceInfo(1)->InterfaceNumber, uint8_t(1));
    QCOMPARE(adapter->interfaceInfo(0)->NumberOfPipes, uac2 ? 1u : 0u);
    if (uac2)
        QCOMPARE(UsbdInterfacePipe(const_cast<USBD_INTERFACE_INFORMATION*>(adapter->interfaceInfo(0)), 0)->MaximumTransferSize,
            0xFFFFFFFFu);
    QCOMPARE(rig.device->selectedConfiguration(), uint8_t(1));
    QCOMPARE(rig.bus.busInterfaceReferences(), 1);

    const auto record = rig.device->requests();
    QVERIFY(record.size() >= 4);
    QCOMPARE(record[0].descriptorType, USB_DEVICE_DESCRIPTOR_TYPE);
    QCOMPARE(record[1].descriptorType, USB_CONFIGURATION_DESCRIPTOR_TYPE);
    QCOMPARE(record[2].descriptorType, USB_CONFIGURATION_DESCRIPTOR_TYPE);
    QCOMPARE(record[3].function, URB_FUNCTION_SELECT_CONFIGURATION);

    IDeviceCommon* common = adapter;
    void* answer = nullptr;
    QCOMPARE(common->QueryInterface(IID_IUsbDev, &answer), STATUS_SUCCESS);
    QCOMPARE(static_cast<IUsbDev*>(answer), static_cast<IUsbDev*>(adapter));
    static_cast<IUsbDev*>(answer)->Release();
    // IAudioHal is the hardware class's; the class reached IUsbDev through its adapter.
    QCOMPARE(common->QueryInterface(IID_IAudioHal, &answer), STATUS_SUCCESS);
    static_cast<IAudioHal*>(answer)->Release();
    answer = nullptr;
    QCOMPARE(common->QueryInterface(IID_IStreamEngine, &answer), STATUS_INVALID_PARAMETER);
    QVERIFY(!answer);
    ComponentId id{};
    QCOMPARE(common->GetComponentId(&id), STATUS_SUCCESS);
    QVERIFY(id.Component == ComponentIdAdapter);
    QCOMPARE(id.Manufacturer.Data1 - MakeGuid("FC575048-2E08-463B-A179-9FC28B0DAB9A").Data1, 0x0D8Cu);
}

void tst_CUSBDev::markerReachesTheSelection_data()
{
    QTest::addColumn<bool>("uac2");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("marker"); // empty: none read
    QTest::newRow("1.0 at 0x50") << false << 0x50 << "SVA130 USB";
    QTest::newRow("1.0 at 0x32") << false << 0x32 << "SVA208";
    QTest::newRow("1.0 without") << false << 0x33 << "";
    QTest::newRow("2.0 at 0x32") << true << 0x32 << "8427X1";
    QTest::newRow("2.0 asks 0x32 only") << true << 0x50 << "";
}

// Catches a marker read from the wrong string index for the audio class, or a
// device without one sent to the marked rows of the selection.
void tst_CUSBDev::markerReachesTheSelection()
{
    QFETCH(bool, uac2);
    QFETCH(int, index);
    QFETCH(QString, marker);
    UsbAdapterRig rig(*m_scope, uac2 ? SimUsbAudioFixtures::uac2Headset() : SimUsbAudioFixtures::uac1Microphone());
    rig.device->setString(static_cast<uint8_t>(index), QString(marker.isEmpty() ? "SVA999" : marker).toStdU16String());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    void* answer = nullptr;
    QCOMPARE(static_cast<IDeviceCommon*>(rig.adapter())->QueryInterface(IID_IAudioHal, &answer), STATUS_SUCCESS);
    auto* hal = static_cast<FixtureHal*>(static_cast<IAudioHal*>(answer));
    const HalSelectionFacts facts = hal->facts();
    static_cast<IAudioHal*>(answer)->Release();
    QCOMPARE(facts.audioControlProtocol, uint8_t(uac2 ? 0x20 : 0));
    QCOMPARE(hal->hasMarker(), !marker.isEmpty());
    QCOMPARE(QString::fromStdString(hal->marker()), marker);
    QCOMPARE(hal->seenConfigurationLength(), rig.adapter()->configurationLength());
}

void tst_CUSBDev::deviceLengthsBoundTheStart_data()
{
    QTest::addColumn<int>("totalLength"); // written into the configuration's head; 0: as it is
    QTest::addColumn<int>("interfaces");  // bNumInterfaces; 0: as it is
    QTest::addColumn<int>("cut");         // bytes the device holds; 0: all
    QTest::addColumn<int>("expected");
    QTest::newRow("total length below the head") << 8 << 0 << 0 << int(STATUS_UNSUCCESSFUL);
    QTest::newRow("device sends less than it announces") << 0 << 0 << 80 << int(STATUS_UNSUCCESSFUL);
    QTest::newRow("more interfaces than it holds") << 0 << 3 << 0 << int(STATUS_UNSUCCESSFUL);
    // The walks stop at the 64 bytes announced; both interfaces begin before them.
    QTest::newRow("total length shorter than the data") << 64 << 0 << 0 << int(STATUS_SUCCESS);
    QTest::newRow("as the device gives it") << 0 << 0 << 0 << int(STATUS_SUCCESS);
}

// Catches a start that reads past the configuration that arrived, that
// searches interface numbers forever when the device declares too many, or
// that leaves anything behind when the start fails.
void tst_CUSBDev::deviceLengthsBoundTheStart()
{
    QFETCH(int, totalLength);
    QFETCH(int, interfaces);
    QFETCH(int, cut);
    QFETCH(int, expected);
    SimUsbDescriptorSet set = SimUsbAudioFixtures::uac1Microphone();
    if (totalLength)
        set.configuration = withWord(set.configuration, 2, static_cast<uint16_t>(totalLength));
    if (interfaces)
        set.configuration[4] = static_cast<uint8_t>(interfaces);
    if (cut)
        set.configuration.resize(static_cast<size_t>(cut));
    UsbAdapterRig rig(*m_scope, set);
    QCOMPARE(rig.start(), NTSTATUS(expected));
    if (expected == STATUS_SUCCESS)
        QCOMPARE(rig.adapter()->configurationLength(), totalLength ? uint32_t(totalLength) : 100u);
    else
        QCOMPARE(KernelPool::liveBlocks(), size_t(0));
}

void tst_CUSBDev::startWithoutMemoryReleasesEverything_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("nth");
    QTest::newRow("adapter object") << QByteArray("PcCr") << 1;
    QTest::newRow("request block") << QByteArray("Urb\0", 4) << 1;
    QTest::newRow("configuration") << QByteArray("USBd") << 1;
    QTest::newRow("interface list") << QByteArray("USBd") << 2;
    QTest::newRow("interface records") << QByteArray("USBd") << 4;
    QTest::newRow("request packet") << QByteArray("Irp ") << 2;
    QTest::newRow("hardware class") << QByteArray("TstH") << 1;
    QTest::newRow("unit list") << QByteArray("HALB") << 1;
}

// Catches a start that reports success without memory, or leaks the parts it
// had (the pool counters are checked when the case ends).
void tst_CUSBDev::startWithoutMemoryReleasesEverything()
{
    QFETCH(QByteArray, tag);
    QFETCH(int, nth);
    UsbAdapterRig rig(*m_scope);
    char name[5] = {};
    std::memcpy(name, tag.constData(), 4);
    KernelPool::failAllocation(PoolTag(name), static_cast<size_t>(nth));
    QCOMPARE(rig.start(), STATUS_INSUFFICIENT_RESOURCES);
    QCOMPARE(FixtureHal::live(), 0);
    QCOMPARE(KernelPool::liveBlocks(), size_t(0));
}

void tst_CUSBDev::publishesNameAndManufacturer_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("productString");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("manufacturer");
    QTest::newRow("trailing blanks cut") << 0x1234 << 0x0001 << "Headset   " << "Headset" << true;
    QTest::newRow("0D8C product without it") << 0x0D8C << 0x0012 << "USB Audio" << "USB Audio" << false;
    QTest::newRow("0D8C product 0067") << 0x0D8C << 0x0067 << "USB Audio" << "USB Audio" << true;
    QTest::newRow("0D8C product 0161") << 0x0D8C << 0x0161 << "USB Audio" << "USB Audio" << true;
    QTest::newRow("long name kept to 49") << 0x1234 << 0x0001 << QString(60, 'x') << QString(49, 'x') << true;
}

// Catches a friendly name with the device's padding, one longer than the
// property keeps, or a manufacturer published against the vendor rule.
void tst_CUSBDev::publishesNameAndManufacturer()
{
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(QString, productString);
    QFETCH(QString, name);
    QFETCH(bool, manufacturer);
    UsbAdapterRig rig(*m_scope, SimUsbAudioFixtures::uac1Microphone(static_cast<uint16_t>(vendor),
                                    static_cast<uint16_t>(product)),
        u"Zorvi", productString.toStdU16String());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    KDeviceObject* pdo = rig.bus.physicalDevice();
    QCOMPARE(QString::fromStdU16String(DevicePropertyString(pdo, {propertySet, 14})), name);
    QCOMPARE(QString::fromStdU16String(DevicePropertyString(pdo, {propertySet, 13})),
        manufacturer ? QString("Zorvi") : QString());
}

void tst_CUSBDev::stringTakesTheSmallerLength_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<QString>("name");
    QTest::newRow("bLength beyond what arrived") << QByteArray("\xFF\x03H\0i\0", 6) << "Hi";
    QTest::newRow("bytes beyond bLength") << QByteArray("\x06\x03H\0i\0X\0", 8) << "Hi";
    QTest::newRow("odd bLength") << QByteArray("\x05\x03H\0i\0", 6) << "H";
    QTest::newRow("head only") << QByteArray("\x02\x03", 2) << "";
}

// Catches a string read that runs past the bytes that arrived when the
// descriptor claims more, or takes bytes the descriptor does not cover.
void tst_CUSBDev::stringTakesTheSmallerLength()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(QString, name);
    UsbAdapterRig rig(*m_scope, SimUsbAudioFixtures::uac1Microphone(0x1234, 0x0001));
    rig.device->setStringDescriptor(2, std::vector<uint8_t>(descriptor.begin(), descriptor.end()));
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    QCOMPARE(QString::fromStdU16String(DevicePropertyString(rig.bus.physicalDevice(), {propertySet, 14})), name);
}

// Catches a URB that waits forever for a device that does not answer, or one
// cancelled before the 500 ms passed on the virtual clock.
void tst_CUSBDev::unansweredUrbCancelledAfter500ms()
{
    UsbAdapterRig rig(*m_scope);
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    CUSBDev* adapter = rig.adapter();
    rig.device->holdNext(URB_FUNCTION_CLASS_INTERFACE);
    Background request([adapter] { return classRead(adapter); });
    QVERIFY(waitForWaiters(1));
    QCOMPARE(adapter->busyCount(), 2);
    VirtualClock::advance(KernelMilliseconds(499));
    QVERIFY(!request.isDone());
    QCOMPARE(rig.device->heldRequests(), size_t(1));
    VirtualClock::advance(KernelMilliseconds(1));
    QVERIFY(request.wait());
    QCOMPARE(request.result(), STATUS_CANCELLED);
    QCOMPARE(request.finishedAt(), KernelMilliseconds(500));
    QCOMPARE(rig.device->heldRequests(), size_t(0));
    QCOMPARE(adapter->busyCount(), 1);
    QVERIFY(adapter->isPresent());
    // The next request is answered as usual.
    rig.device->onClassRequest(0x81, [](const SimUsbControlSetup&, std::vector<uint8_t>& data) {
        data = {1, 2};
        return STATUS_SUCCESS;
    });
    QCOMPARE(classRead(adapter), STATUS_SUCCESS);
}

// Catches a device that counts as present again after it answered "not
// connected" once: every later URB fails at once without reaching the bus.
void tst_CUSBDev::disconnectClearsPresentForGood()
{
    UsbAdapterRig rig(*m_scope);
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    CUSBDev* adapter = rig.adapter();
    rig.bus.unplug();
    uint8_t byte = 0;
    uint32_t length = 1;
    QCOMPARE(adapter->VendorRead(0, 0x1A, &byte, &length), STATUS_DEVICE_NOT_CONNECTED);
    QCOMPARE(length, 0u);
    QVERIFY(!adapter->isPresent());
    rig.bus.plug(rig.device.get());
    const size_t seen = rig.device->requests().size();
    length = 1;
    QCOMPARE(adapter->VendorRead(0, 0x1A, &byte, &length), STATUS_UNSUCCESSFUL);
    QCOMPARE(rig.device->requests().size(), seen);
    QVERIFY(adapter->CheckConnection());
}

void tst_CUSBDev::portCheckPaths_data()
{
    QTest::addColumn<QList<int>>("answers"); // status, port bits, ...
    QTest::addColumn<bool>("gone");
    QTest::addColumn<int>("resets");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<bool>("powerCycled");
    const int connected = int(USBD_PORT_ENABLED | USBD_PORT_CONNECTED);
    const int noDevice = int(STATUS_NO_SUCH_DEVICE);
    QTest::newRow("connected") << QList<int>{0, connected} << false << 0 << 0 << false;
    QTest::newRow("not connected") << QList<int>{0, 0} << true << 0 << 0 << false;
    QTest::newRow("port status fails") << QList<int>{int(STATUS_UNSUCCESSFUL), 0} << true << 0 << 0 << false;
    QTest::newRow("no device, then connected: reset")
        << QList<int>{noDevice, 0, 0, connected} << false << 1 << 0 << true;
    QTest::newRow("no device, then not connected") << QList<int>{noDevice, 0, 0, 0} << true << 0 << 0 << false;
    QTest::newRow("no device, then failing: cycle")
        << QList<int>{noDevice, 0, int(STATUS_UNSUCCESSFUL), 0} << true << 0 << 1 << false;
}

// Catches a port check that misreads the port's answer: a device reported
// gone while connected, a reset or power cycle of the hardware class on the
// wrong road, or a second status asked without the 100 ms pause.
void tst_CUSBDev::portCheckPaths()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, gone);
    QFETCH(int, resets);
    QFETCH(int, cycles);
    QFETCH(bool, powerCycled);
    UsbAdapterRig rig(*m_scope);
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    CUSBDev* adapter = rig.adapter();
    for (int i = 0; i + 1 < answers.size(); i += 2)
        rig.bus.queuePortStatus(answers[i], static_cast<uint32_t>(answers[i + 1]));
    Background check([adapter] { return adapter->CheckConnection() ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL; });
    if (answers.size() > 2) {
        QVERIFY(waitForWaiters(1));
        QVERIFY(!check.isDone());
        VirtualClock::advance(KernelMilliseconds(100));
    }
    QVERIFY(check.wait());
    QCOMPARE(check.result() == STATUS_SUCCESS, gone);
    QCOMPARE(adapter->isPresent(), !gone);
    QCOMPARE(rig.bus.portResets(), resets);
    QCOMPARE(rig.bus.portCycles(), cycles);
    const auto changes = FixtureHal::powerLog();
    QCOMPARE(changes == (std::vector<DevicePowerState>{PowerDeviceD3, PowerDeviceD0}), powerCycled);
    if (answers.size() > 2) {
        const auto record = rig.bus.requests();
        int64_t first = -1;
        int64_t second = -1;
        for (const auto& entry : record) {
            if (entry.kind != SimUsbRequestRecord::Kind::PortStatus)
                continue;
            (first < 0 ? first : second) = entry.time;
        }
        QCOMPARE(second - first, KernelMilliseconds(100));
    }
}

// Catches a port cycled more than once per device (each cycle makes the bus
// enumerate the device again).
void tst_CUSBDev::portCycledOnce()
{
    UsbAdapterRig rig(*m_scope);
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    QVERIFY(rig.adapter()->CyclePort());
    QVERIFY(rig.adapter()->CyclePort());
    QCOMPARE(rig.bus.portCycles(), 1);
    QVERIFY(!rig.adapter()->isPresent());
}

// Catches a sleep that blocks at dispatch level or accepts no time at all,
// and a frame number that does not come from the bus.
void tst_CUSBDev::sleepAndFrame()
{
    UsbAdapterRig rig(*m_scope);
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    CUSBDev* adapter = rig.adapter();
    QCOMPARE(adapter->Sleep(0), STATUS_INVALID_PARAMETER);
    const KIRQL old = KeRaiseIrql(DISPATCH_LEVEL);
    QCOMPARE(adapter->Sleep(5), STATUS_INVALID_DEVICE_STATE);
    KeLowerIrql(old);
    Background sleeper([adapter] { return adapter->Sleep(20); });
    QVERIFY(waitForWaiters(1));
    VirtualClock::advance(KernelMilliseconds(20));
    QVERIFY(sleeper.wait());
    QCOMPARE(sleeper.finishedAt(), KernelMilliseconds(20));
    rig.bus.setFrameBase(7000);
    uint32_t frame = 0;
    QCOMPARE(adapter->GetCurrentFrame(&frame), STATUS_SUCCESS);
    QCOMPARE(frame, 7020u);
}

// Catches an idle timer started without "SelectiveSuspendEnabled": the
// device would be put to sleep against the user's setting.
void tst_CUSBDev::selectiveSuspendOffWithoutValue()
{
    UsbAdapterRig rig(*m_scope);
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    QVERIFY(!rig.adapter()->selectiveSuspendEnabled());
    QVERIFY(!rig.adapter()->idleTimerSet());
    VirtualClock::advance(KernelSeconds(20));
    m_scope->kernel().waitIdle();
    QVERIFY(!rig.bus.idleRequestPending());
    QCOMPARE(rig.bus.devicePowerState(), PowerDeviceD0);
}

void tst_CUSBDev::putToSleep(UsbAdapterRig& rig)
{
    rig.setSelectiveSuspend(1);
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    QVERIFY(rig.adapter()->idleTimerSet());
    VirtualClock::advance(KernelSeconds(5));
    QVERIFY(QTest::qWaitFor([&rig] { return rig.bus.devicePowerState() == PowerDeviceD3; }, 60000));
    QVERIFY(QTest::qWaitFor([&rig] { return rig.adapter()->powerState() == PowerDeviceD3; }, 60000));
    // The bus's idle routine returns once D3 is reached; no thread of it waits any more.
    m_scope->kernel().waitIdle();
}

// Catches a device that never sleeps, sleeps before 5 s of quiet, keeps its
// idle timer running while the idle request is out, or does not come back
// to D0 (hardware class included) when a request hook arrives.
void tst_CUSBDev::idleDeviceSleepsAndWakes()
{
    UsbAdapterRig rig(*m_scope);
    rig.setSelectiveSuspend(1);
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    CUSBDev* adapter = rig.adapter();
    VirtualClock::advance(KernelMilliseconds(4999));
    m_scope->kernel().waitIdle();
    QVERIFY(!rig.bus.idleRequestPending());
    VirtualClock::advance(KernelMilliseconds(1));
    QVERIFY(QTest::qWaitFor([&rig] { return rig.bus.devicePowerState() == PowerDeviceD3; }, 60000));
    QVERIFY(QTest::qWaitFor([adapter] { return adapter->powerState() == PowerDeviceD3; }, 60000));
    QVERIFY(rig.bus.idleRequestPending());
    QCOMPARE(rig.bus.idleCallbacks(), 1);
    QVERIFY(!adapter->idleTimerSet());
    QCOMPARE(FixtureHal::powerLog(), std::vector<DevicePowerState>{PowerDeviceD3});

    QCOMPARE(adapter->WakeUp(), STATUS_SUCCESS);
    QVERIFY(QTest::qWaitFor([adapter] { return adapter->powerState() == PowerDeviceD0; }, 60000));
    QCOMPARE(rig.bus.devicePowerState(), PowerDeviceD0);
    QVERIFY(!rig.bus.idleRequestPending());
    QCOMPARE(FixtureHal::powerLog(), (std::vector<DevicePowerState>{PowerDeviceD3, PowerDeviceD0}));
    QCOMPARE(rig.powerRequests(), (std::vector<DevicePowerState>{PowerDeviceD3, PowerDeviceD0}));
    // The quiet starts again: the timer is armed for the next 5 s.
    QVERIFY(QTest::qWaitFor([adapter] { return adapter->idleTimerSet(); }, 60000));
    QCOMPARE(adapter->busyCount(), 1);
}

void tst_CUSBDev::wakeUpWaitsAtMost500msPerEvent_data()
{
    QTest::addColumn<bool>("holdCancel");
    QTest::newRow("the bus keeps the cancelled idle request") << true;
    QTest::newRow("the power-up does not finish") << false;
}

// Catches a request hook that hangs on a bus or power manager that does not
// answer, or one that goes on before its 500 ms for the event passed.
void tst_CUSBDev::wakeUpWaitsAtMost500msPerEvent()
{
    QFETCH(bool, holdCancel);
    UsbAdapterRig rig(*m_scope);
    putToSleep(rig);
    CUSBDev* adapter = rig.adapter();
    if (holdCancel)
        rig.bus.setHoldIdleCancel(true);
    else
        rig.holdPowerUp(true);
    Background hook([adapter] { return adapter->WakeUp(); });
    QVERIFY(waitForWaiters(1));
    QVERIFY(!hook.isDone());
    VirtualClock::advance(KernelMilliseconds(500));
    QVERIFY(hook.wait());
    QCOMPARE(hook.finishedAt(), KernelMilliseconds(5500));
    if (holdCancel)
        rig.bus.releaseIdleCancel();
    else
        rig.holdPowerUp(false);
    QVERIFY(QTest::qWaitFor([adapter] { return adapter->powerState() == PowerDeviceD0; }, 60000));
    QVERIFY(QTest::qWaitFor([adapter] { return !adapter->idleRequestOutstanding(); }, 60000));
}

void tst_CUSBDev::activityHoldsSuspendOff_data()
{
    QTest::addColumn<bool>("stream");
    QTest::newRow("a stream runs") << true;
    QTest::newRow("a URB is on its way") << false;
}

// Catches a device put to sleep while it streams or while a request is out,
// or one that never sleeps after the activity ended.
void tst_CUSBDev::activityHoldsSuspendOff()
{
    QFETCH(bool, stream);
    UsbAdapterRig rig(*m_scope);
    rig.setSelectiveSuspend(1);
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    CUSBDev* adapter = rig.adapter();
    std::unique_ptr<Background> request;
    if (stream) {
        QCOMPARE(adapter->AddActiveStream(), 1u);
        VirtualClock::advance(KernelSeconds(5));
    } else {
        // The idle timer falls due while the URB waits for its answer.
        VirtualClock::advance(KernelMilliseconds(4600));
        rig.device->holdNext(URB_FUNCTION_CLASS_INTERFACE);
        request = std::make_unique<Background>([adapter] { return classRead(adapter); });
        QVERIFY(QTest::qWaitFor([&rig] { return rig.device->heldRequests() == 1; }, 60000));
        QVERIFY(waitForWaiters(1));
        VirtualClock::advance(KernelMilliseconds(400));
        QVERIFY(!request->isDone());
    }
    m_scope->kernel().waitIdle();
    QVERIFY(!rig.bus.idleRequestPending());
    QCOMPARE(rig.bus.devicePowerState(), PowerDeviceD0);

    if (stream) {
        QCOMPARE(adapter->RemoveActiveStream(), 0u);
    } else {
        rig.device->failAllHeld(STATUS_UNSUCCESSFUL, USBD_STATUS_STALL_PID);
        QVERIFY(request->wait());
    }
    VirtualClock::advance(KernelSeconds(5));
    QVERIFY(QTest::qWaitFor([&rig] { return rig.bus.devicePowerState() == PowerDeviceD3; }, 60000));
}

// Catches the idle request freed twice, or never, when a request hook cancels
// it at the moment the bus completes it (the pool and the kernel's rules are
// checked when the case ends).
void tst_CUSBDev::idleRequestFreedOnceWhenCancelMeetsCompletion()
{
    UsbAdapterRig rig(*m_scope);
    putToSleep(rig);
    CUSBDev* adapter = rig.adapter();
    for (int round = 0; round < 40; ++round) {
        QVERIFY(QTest::qWaitFor([&rig] { return rig.bus.idleRequestPending(); }, 60000));
        QVERIFY(QTest::qWaitFor([adapter] { return adapter->powerState() == PowerDeviceD3; }, 60000));
        std::atomic<bool> go{false};
        std::thread bus([&] {
            while (!go) {
            }
            rig.bus.completeIdleRequest(STATUS_UNSUCCESSFUL);
        });
        go = true;
        adapter->WakeUp();
        bus.join();
        QVERIFY(QTest::qWaitFor([adapter] { return !adapter->idleRequestOutstanding(); }, 60000));
        QVERIFY(QTest::qWaitFor([adapter] { return adapter->powerState() == PowerDeviceD0; }, 60000));
        m_scope->kernel().waitIdle();
        QCOMPARE(KernelPool::liveBlocks(PoolTag("Irp ")), size_t(0));
        VirtualClock::advance(KernelSeconds(5));
    }
}

KBAY_TEST_MAIN(tst_CUSBDev)
#include "tst_CUSBDev.moc"

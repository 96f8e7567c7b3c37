// The simulated USB bus under the driver's URB path: descriptors as the
// device holds them, configuration and interface selection with pipes,
// class and vendor requests, IN endpoints that wait for data, the faults
// (stall, no answer until cancelled, a failure status, unplug), the port's
// status, reset, cycle and idle request, the frame number and the record.
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "SimUsbAudioFixtures.h"
#include "SimUsbBus.h"
#include "TestMain.h"
#include "UsbTestRequests.h"
#include "VirtualClock.h"

#include <QTest>

#include <cstring>

namespace {
struct Selected
{
    std::vector<uint8_t> block;
    URB* urb = nullptr;
    std::vector<USBD_INTERFACE_INFORMATION*> interfaces;
};

// Selects the fixture's configuration with every interface at alternate 0.
NTSTATUS selectConfiguration(KDeviceObject* target, std::vector<uint8_t>& configuration, Selected& out)
{
    auto* descriptor = reinterpret_cast<USB_CONFIGURATION_DESCRIPTOR*>(configuration.data());
    std::vector<USBD_INTERFACE_LIST_ENTRY> list;
    for (int number = 0; number < descriptor->bNumInterfaces; ++number)
        list.push_back({UsbParseConfigurationDescriptorEx(descriptor, descriptor, number, 0, -1, -1, -1), nullptr});
    list.push_back({nullptr, nullptr});
    out.urb = UsbCreateConfigurationRequest(descriptor, list.data(), PoolTag("Test"));
    if (!out.urb)
        return STATUS_INSUFFICIENT_RESOURCES;
    const NTSTATUS status = UsbTestRequests::submit(target, out.urb);
    for (auto& entry : list)
        if (entry.Interface)
            out.interfaces.push_back(entry.Interface);
    return status;
}

URB_BULK_OR_INTERRUPT_TRANSFER transferOn(void* pipe, std::vector<uint8_t>& buffer)
{
    URB_BULK_OR_INTERRUPT_TRANSFER transfer;
    std::memset(&transfer, 0, sizeof(transfer));
    transfer.Hdr.Length = sizeof(transfer);
    transfer.Hdr.Function = URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER;
    transfer.PipeHandle = pipe;
    transfer.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK;
    transfer.TransferBuffer = buffer.data();
    transfer.TransferBufferLength = static_cast<uint32_t>(buffer.size());
    return transfer;
}
} // namespace

class tst_SimUsbBus : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void descriptorsAsTheDeviceHolds_data();
    void descriptorsAsTheDeviceHolds();
    void selectionGivesPipes();
    void classAndVendorRequests();
    void inEndpointWaitsForData();
    void faults_data();
    void faults();
    void portAndIdleRequest();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_SimUsbBus::descriptorsAsTheDeviceHolds_data()
{
    QTest::addColumn<bool>("uac2");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("expected"); // bytes that arrive; -1: stalled
    QTest::newRow("1.0 device") << false << 1 << 0 << 18 << 18;
    QTest::newRow("1.0 configuration head") << false << 2 << 0 << 9 << 9;
    QTest::newRow("1.0 whole configuration") << false << 2 << 0 << 255 << 100;
    QTest::newRow("2.0 whole configuration") << true << 2 << 0 << 255 << 152;
    QTest::newRow("languages") << true << 3 << 0 << 255 << 4;
    QTest::newRow("product string") << true << 3 << 2 << 255 << 16;
    QTest::newRow("missing string stalls") << true << 3 << 7 << 255 << -1;
    QTest::newRow("second configuration stalls") << false << 2 << 1 << 255 << -1;
}

// Catches fixtures that do not add up to their wTotalLength, or a device that
// sends more than was asked for or answers a descriptor it does not have.
void tst_SimUsbBus::descriptorsAsTheDeviceHolds()
{
    QFETCH(bool, uac2);
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(int, length);
    QFETCH(int, expected);
    const SimUsbDescriptorSet set = uac2 ? SimUsbAudioFixtures::uac2Headset() : SimUsbAudioFixtures::uac1Microphone();
    auto device = SimUsbAudioFixtures::makeDevice(set, u"Zorvi", u"Headset");
    SimUsbBus bus;
    bus.plug(device.get());
    NTSTATUS status;
    const auto bytes = UsbTestRequests::descriptor(bus.physicalDevice(), static_cast<uint8_t>(type),
        static_cast<uint8_t>(index), static_cast<uint16_t>(length), 0x0409, &status);
    if (expected < 0) {
        QCOMPARE(status, STATUS_UNSUCCESSFUL);
        return;
    }
    QCOMPARE(status, STATUS_SUCCESS);
    QCOMPARE(int(bytes.size()), expected);
    if (type == 2 && length > 9)
        QCOMPARE(int(bytes[2] | bytes[3] << 8), expected);
    const auto record = device->requests();
    QCOMPARE(record.size(), size_t(1));
    QCOMPARE(record[0].descriptorType, uint8_t(type));
}

// Catches pipes that do not match the endpoint descriptors of the chosen
// alternate setting, or an interface selection accepted without a configuration.
void tst_SimUsbBus::selectionGivesPipes()
{
    SimUsbDescriptorSet set = SimUsbAudioFixtures::uac2Headset();
    auto device = SimUsbAudioFixtures::makeDevice(set);
    SimUsbBus bus;
    bus.plug(device.get());
    Selected selected;
    QCOMPARE(selectConfiguration(bus.physicalDevice(), set.configuration, selected), STATUS_SUCCESS);
    QVERIFY(selected.urb->UrbSelectConfiguration.ConfigurationHandle);
    QCOMPARE(device->selectedConfiguration(), uint8_t(1));
    QCOMPARE(selected.interfaces.size(), size_t(2));
    QCOMPARE(selected.interfaces[0]->NumberOfPipes, 1u);
    QCOMPARE(UsbdInterfacePipe(selected.interfaces[0], 0)->EndpointAddress, SimUsbAudioFixtures::uac2StatusEndpoint);
    QCOMPARE(UsbdInterfacePipe(selected.interfaces[0], 0)->PipeType, UsbdPipeTypeInterrupt);
    QCOMPARE(selected.interfaces[1]->NumberOfPipes, 0u);
    QCOMPARE(selected.interfaces[1]->Class, uint8_t(1));
    QCOMPARE(selected.interfaces[1]->SubClass, uint8_t(2));

    // Alternate 1 of the streaming interface brings its isochronous OUT pipe.
    std::vector<uint8_t> block(sizeof(URB) + UsbdInterfaceSize(1));
    auto* urb = reinterpret_cast<URB*>(block.data());
    urb->UrbSelectInterface.Hdr.Length = static_cast<uint16_t>(offsetof(URB_SELECT_INTERFACE, Interface) + UsbdInterfaceSize(1));
    urb->UrbSelectInterface.Hdr.Function = URB_FUNCTION_SELECT_INTERFACE;
    urb->UrbSelectInterface.ConfigurationHandle = selected.urb->UrbSelectConfiguration.ConfigurationHandle;
    urb->UrbSelectInterface.Interface.Length = static_cast<uint16_t>(UsbdInterfaceSize(1));
    urb->UrbSelectInterface.Interface.InterfaceNumber = 1;
    urb->UrbSelectInterface.Interface.AlternateSetting = 1;
    urb->UrbSelectInterface.Interface.NumberOfPipes = 1;
    QCOMPARE(UsbTestRequests::submit(bus.physicalDevice(), urb), STATUS_SUCCESS);
    USBD_PIPE_INFORMATION* pipe = UsbdInterfacePipe(&urb->UrbSelectInterface.Interface, 0);
    QCOMPARE(pipe->EndpointAddress, uint8_t(0x01));
    QCOMPARE(pipe->PipeType, UsbdPipeTypeIsochronous);
    QCOMPARE(pipe->MaximumPacketSize, uint16_t(64));
    QCOMPARE(device->alternateSetting(1), uint8_t(1));

    urb->UrbSelectInterface.ConfigurationHandle = nullptr;
    QCOMPARE(UsbTestRequests::submit(bus.physicalDevice(), urb), STATUS_INVALID_PARAMETER);
    ExFreePoolWithTag(selected.urb, PoolTag("Test"));
}

// Catches a request that reaches the wrong handler, a register write that
// does not land, a read past the register space, or an unknown request that
// is answered instead of stalled.
void tst_SimUsbBus::classAndVendorRequests()
{
    auto device = SimUsbAudioFixtures::makeDevice(SimUsbAudioFixtures::uac1Microphone());
    SimUsbBus bus;
    bus.plug(device.get());
    device->onClassRequest(0x81, [](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
        data = {0x34, 0x12, 0x99};
        return setup.value == 0x0200 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
    });
    device->setRegisterSpace(0x05, 64);
    KDeviceObject* pdo = bus.physicalDevice();

    std::vector<uint8_t> data(2);
    QCOMPARE(UsbTestRequests::control(pdo, URB_FUNCTION_CLASS_INTERFACE, 0x81, 0x0200, 0x0200, true, data), STATUS_SUCCESS);
    QCOMPARE(data, (std::vector<uint8_t>{0x34, 0x12}));
    data.assign(2, 0);
    QCOMPARE(UsbTestRequests::control(pdo, URB_FUNCTION_CLASS_INTERFACE, 0x81, 0x0100, 0x0200, true, data), STATUS_UNSUCCESSFUL);

    std::vector<uint8_t> written{1, 2, 3};
    QCOMPARE(UsbTestRequests::control(pdo, URB_FUNCTION_VENDOR_OTHER, 0x05, 10, 0, false, written), STATUS_SUCCESS);
    QCOMPARE(device->registers()[11], uint8_t(2));
    data.assign(4, 0);
    QCOMPARE(UsbTestRequests::control(pdo, URB_FUNCTION_VENDOR_DEVICE, 0x05, 9, 0, true, data), STATUS_SUCCESS);
    QCOMPARE(data, (std::vector<uint8_t>{0, 1, 2, 3}));
    data.assign(8, 0);
    QCOMPARE(UsbTestRequests::control(pdo, URB_FUNCTION_VENDOR_DEVICE, 0x05, 60, 0, true, data), STATUS_UNSUCCESSFUL);
    QCOMPARE(UsbTestRequests::control(pdo, URB_FUNCTION_VENDOR_DEVICE, 0x06, 0, 0, true, data), STATUS_UNSUCCESSFUL);

    const auto record = device->requests();
    QCOMPARE(record.size(), size_t(6));
    QCOMPARE(record[2].setup.request, uint8_t(0x05));
    QCOMPARE(record[2].outData, written);
    QVERIFY(!record[2].setup.in);
}

// Catches an IN transfer that is answered with nothing while no data is
// there, data that is lost when no transfer waits, or a waiting transfer
// that survives its cancel.
void tst_SimUsbBus::inEndpointWaitsForData()
{
    SimUsbDescriptorSet set = SimUsbAudioFixtures::uac2Headset();
    auto device = SimUsbAudioFixtures::makeDevice(set);
    SimUsbBus bus;
    bus.plug(device.get());
    Selected selected;
    QCOMPARE(selectConfiguration(bus.physicalDevice(), set.configuration, selected), STATUS_SUCCESS);
    void* pipe = UsbdInterfacePipe(selected.interfaces[0], 0)->PipeHandle;

    std::vector<uint8_t> buffer(6);
    URB_BULK_OR_INTERRUPT_TRANSFER transfer = transferOn(pipe, buffer);
    UsbTestRequest waiting(bus.physicalDevice(), IOCTL_INTERNAL_USB_SUBMIT_URB, &transfer);
    QCOMPARE(waiting.sendStatus(), STATUS_PENDING);
    QCOMPARE(device->heldRequests(), size_t(1));
    device->sendIn(SimUsbAudioFixtures::uac2StatusEndpoint, {0x00, 0x01, 0x02, 0x00, 0x02, 0x00});
    QCOMPARE(waiting.wait(), STATUS_SUCCESS);
    QCOMPARE(transfer.TransferBufferLength, 6u);
    QCOMPARE(buffer[4], uint8_t(0x02));

    device->sendIn(SimUsbAudioFixtures::uac2StatusEndpoint, {0x07});
    transfer = transferOn(pipe, buffer);
    QCOMPARE(UsbTestRequests::submit(bus.physicalDevice(), reinterpret_cast<URB*>(&transfer)), STATUS_SUCCESS);
    QCOMPARE(transfer.TransferBufferLength, 1u);
    QCOMPARE(buffer[0], uint8_t(0x07));

    transfer = transferOn(pipe, buffer);
    UsbTestRequest cancelled(bus.physicalDevice(), IOCTL_INTERNAL_USB_SUBMIT_URB, &transfer);
    QVERIFY(cancelled.cancel());
    QCOMPARE(cancelled.wait(), STATUS_CANCELLED);
    QCOMPARE(transfer.Hdr.Status, USBD_STATUS_CANCELED);
    QCOMPARE(device->heldRequests(), size_t(0));
    ExFreePoolWithTag(selected.urb, PoolTag("Test"));
}

void tst_SimUsbBus::faults_data()
{
    QTest::addColumn<int>("fault"); // 0 stall, 1 status, 2 hold until cancelled, 3 hold then unplug
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("usbdStatus");
    QTest::newRow("stall") << 0 << int(STATUS_UNSUCCESSFUL) << int(USBD_STATUS_STALL_PID);
    QTest::newRow("failure status") << 1 << int(STATUS_IO_TIMEOUT) << int(USBD_STATUS_DEV_NOT_RESPONDING);
    QTest::newRow("no answer until cancelled") << 2 << int(STATUS_CANCELLED) << int(USBD_STATUS_CANCELED);
    QTest::newRow("unplugged while held") << 3 << int(STATUS_DEVICE_NOT_CONNECTED) << int(USBD_STATUS_DEVICE_GONE);
}

// Catches a fault that hits more requests than it was set for, or a held
// request that an unplug leaves hanging; after an unplug every request
// answers "not connected".
void tst_SimUsbBus::faults()
{
    QFETCH(int, fault);
    QFETCH(int, expected);
    QFETCH(int, usbdStatus);
    auto device = SimUsbAudioFixtures::makeDevice(SimUsbAudioFixtures::uac1Microphone());
    SimUsbBus bus;
    bus.plug(device.get());
    switch (fault) {
    case 0: device->stallNext(URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE); break;
    case 1: device->failNext(URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE, STATUS_IO_TIMEOUT); break;
    default: device->holdNext(URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE); break;
    }
    std::vector<uint8_t> buffer(18);
    URB urb;
    UsbBuildGetDescriptorRequest(&urb, sizeof(URB_CONTROL_DESCRIPTOR_REQUEST), USB_DEVICE_DESCRIPTOR_TYPE, 0, 0,
        buffer.data(), 18);
    UsbTestRequest request(bus.physicalDevice(), IOCTL_INTERNAL_USB_SUBMIT_URB, &urb);
    if (fault == 2) {
        QVERIFY(!request.isDone());
        QVERIFY(request.cancel());
    } else if (fault == 3) {
        QVERIFY(!request.isDone());
        bus.unplug();
    }
    QCOMPARE(request.wait(), NTSTATUS(expected));
    QCOMPARE(urb.UrbHeader.Status, USBD_STATUS(usbdStatus));

    // The fault was for one request only; the unplugged device stays away.
    NTSTATUS status;
    UsbTestRequests::descriptor(bus.physicalDevice(), USB_DEVICE_DESCRIPTOR_TYPE, 0, 18, 0, &status);
    QCOMPARE(status, fault == 3 ? STATUS_DEVICE_NOT_CONNECTED : STATUS_SUCCESS);
}

namespace {
struct IdleLog
{
    std::atomic<int> calls{0};
    std::atomic<KIRQL> level{DISPATCH_LEVEL};
    KEvent called;
};
void idleRoutine(void* context)
{
    auto* log = static_cast<IdleLog*>(context);
    log->level = KeGetCurrentIrql();
    ++log->calls;
    log->called.set();
}
} // namespace

// Catches a port that forgets a queued answer or answers it twice, an idle
// request whose routine runs at dispatch level or never, a second idle
// request accepted beside the first, or a cancelled one left pending.
void tst_SimUsbBus::portAndIdleRequest()
{
    auto device = SimUsbAudioFixtures::makeDevice(SimUsbAudioFixtures::uac1Microphone());
    SimUsbBus bus;
    bus.plug(device.get());
    KDeviceObject* pdo = bus.physicalDevice();
    uint32_t port = 0;
    bus.answerNoSuchDeviceOnce();
    QCOMPARE(UsbTestRequest(pdo, IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port).wait(), STATUS_NO_SUCH_DEVICE);
    QCOMPARE(UsbTestRequest(pdo, IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port).wait(), STATUS_SUCCESS);
    QCOMPARE(port, USBD_PORT_ENABLED | USBD_PORT_CONNECTED);
    QCOMPARE(UsbTestRequest(pdo, IOCTL_INTERNAL_USB_RESET_PORT, nullptr).wait(), STATUS_SUCCESS);
    QCOMPARE(UsbTestRequest(pdo, IOCTL_INTERNAL_USB_CYCLE_PORT, nullptr).wait(), STATUS_SUCCESS);
    QCOMPARE(bus.portResets(), 1);
    QCOMPARE(bus.portCycles(), 1);

    IdleLog log;
    USB_IDLE_CALLBACK_INFO info{idleRoutine, &log};
    UsbTestRequest idle(pdo, IOCTL_INTERNAL_USB_SUBMIT_IDLE_NOTIFICATION, &info);
    QCOMPARE(idle.sendStatus(), STATUS_PENDING);
    QVERIFY(KernelTestScope::waitForEvent(log.called));
    QCOMPARE(log.level.load(), PASSIVE_LEVEL);
    QCOMPARE(UsbTestRequest(pdo, IOCTL_INTERNAL_USB_SUBMIT_IDLE_NOTIFICATION, &info).wait(), STATUS_DEVICE_BUSY);
    QVERIFY(idle.cancel());
    QCOMPARE(idle.wait(), STATUS_CANCELLED);
    QVERIFY(!bus.idleRequestPending());
    QCOMPARE(log.calls.load(), 1);

    bus.unplug();
    QCOMPARE(UsbTestRequest(pdo, IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port).wait(), STATUS_SUCCESS);
    QCOMPARE(port, 0u);
    using Kind = SimUsbRequestRecord::Kind;
    std::vector<Kind> kinds;
    for (const auto& entry : bus.requests())
        kinds.push_back(entry.kind);
    QCOMPARE(kinds, (std::vector<Kind>{Kind::PortStatus, Kind::PortStatus, Kind::ResetPort, Kind::CyclePort,
                        Kind::IdleNotification, Kind::IdleNotification, Kind::PortStatus}));
}

KBAY_TEST_MAIN(tst_SimUsbBus)
#include "tst_SimUsbBus.moc"

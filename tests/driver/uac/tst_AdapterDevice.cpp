// The driver entry and the adapter device on the fake Plug and Play manager:
// the version and pool answers, the port class's version, the two private
// interfaces through start, surprise removal and removal, the device-switch
// control code on any handle, ASIO handles, and an allocation failure at each
// tag of the start leaving nothing behind.
#include "AdapterDevice.h"
#include "AsioRequestRouter.h"
#include "DriverPool.h"
#include "KPnpManager.h"
#include "KSystemInformation.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"
#include "UacDriverRig.h"

#include <QTest>

class tst_AdapterDevice : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void driverEntryAnswers();
    void portClassVersionBelow11();
    void interfacesThroughTheDeviceLife();
    void deviceSwitchOnAnyHandle_data();
    void deviceSwitchOnAnyHandle();
    void asioHandleWithoutAsio();
    void startFailsCleanly_data();
    void startFailsCleanly();

private:
    static std::unique_ptr<UacDriverRig> makeRig()
    {
        return std::make_unique<UacDriverRig>(SimUsbHeadsets::makeDevice(SimUsbHeadsets::uac1Headset()));
    }

    std::unique_ptr<KernelTestScope> m_scope;
};

// Catches hooks installed after a failed initialisation, a system without
// Windows XP accepted, and the pool answer not followed.
void tst_AdapterDevice::driverEntryAnswers()
{
    KDriverObject driver;
    KSystemInformation::setVersion(0x05000000);
    QCOMPARE(DriverEntry(&driver, u"\\Registry\\Services\\ZORVI_TZ4"), STATUS_UNSUCCESSFUL);
    QVERIFY(!driver.AddDevice);
    KSystemInformation::reset();
    KPortClass::failInitialization(STATUS_INSUFFICIENT_RESOURCES);
    QCOMPARE(DriverEntry(&driver, u"\\Registry\\Services\\ZORVI_TZ4"), STATUS_INSUFFICIENT_RESOURCES);
    QVERIFY(driver.MajorFunction[IRP_MJ_DEVICE_CONTROL] != DeviceControlHook);
    KSystemInformation::setPoolZeroing(false);
    QCOMPARE(DriverEntry(&driver, u"\\Registry\\Services\\ZORVI_TZ4"), STATUS_SUCCESS);
    QVERIFY(!DriverPool::systemZeroes());
    QVERIFY(driver.MajorFunction[IRP_MJ_DEVICE_CONTROL] == DeviceControlHook);
    QVERIFY(driver.MajorFunction[IRP_MJ_POWER] == PcDispatchIrp);
    // Zeroed blocks come zeroed whichever way the system answers.
    for (bool zeroes : {false, true}) {
        KSystemInformation::setPoolZeroing(zeroes);
        DriverPool::probeSystemZeroing();
        auto* block = static_cast<uint8_t*>(DriverPool::allocateZeroed(PoolType::Paged, 102, PoolTag("Test")));
        QVERIFY(block);
        QCOMPARE(std::count(block, block + 102, 0), 102L);
        ExFreePoolWithTag(block, PoolTag("Test"));
    }
    KSystemInformation::reset();
    KPortClass::reset();
}

// Catches a start that goes on under an older port class driver, and a
// failed start that leaves the adapter referenced or blocks a second start.
void tst_AdapterDevice::portClassVersionBelow11()
{
    auto rig = makeRig();
    QCOMPARE(rig->load(), STATUS_SUCCESS);
    KPortClass::setVersion(10);
    QCOMPARE(rig->start(), STATUS_UNSUCCESSFUL);
    QVERIFY(!rig->common());
    QVERIFY(rig->subdevices().empty());
    KPortClass::setVersion(11);
    QCOMPARE(rig->start(), STATUS_SUCCESS);
    QCOMPARE(UacDriverRig::text(rig->engineName(1)), std::string("HPOut01"));
}

// Catches an interface enabled before a start, the ASIO interface enabled
// without an ASIO-capable endpoint, interfaces disabled twice or link names
// freed at the surprise removal, and the lower device or the directory kept.
void tst_AdapterDevice::interfacesThroughTheDeviceLife()
{
    auto rig = makeRig();
    QCOMPARE(rig->load(), STATUS_SUCCESS);
    AdapterExtension* extension = rig->extension();
    QVERIFY(extension->enumRegistered && extension->asioRegistered);
    const std::u16string enumLink(extension->enumLink.Buffer, extension->enumLink.Length / 2);
    const std::u16string asioLink(extension->asioLink.Buffer, extension->asioLink.Length / 2);
    QVERIFY(enumLink.find(u"SVEnumPrivateInterface") != std::u16string::npos);
    QVERIFY(!KIoManager::interfaceEnabled(enumLink));
    QCOMPARE(rig->physicalDevice()->ReferenceCount, 1);
    QCOMPARE(KIoManager::openDirectories(), size_t(1));
    QCOMPARE(rig->start(), STATUS_SUCCESS);
    // The adapter device's extension holds the device mutex; the bus's object has none.
    QVERIFY(PcGetDeviceMutex(rig->fdo()));
    QVERIFY(!PcGetDeviceMutex(rig->physicalDevice()));
    QVERIFY(KIoManager::interfaceEnabled(enumLink));
    QVERIFY(!KIoManager::interfaceEnabled(asioLink));
    QVERIFY(extension->enumInterfaceId == InterfaceClassEnumPrivate);
    QCOMPARE(rig->surpriseRemove(), STATUS_SUCCESS);
    QVERIFY(!KIoManager::interfaceEnabled(enumLink));
    QVERIFY(extension->enumLink.Buffer);
    QVERIFY(rig->subdevices().size() == 1); // the topology filter stays until the removal
    QCOMPARE(rig->remove(), STATUS_SUCCESS);
    QCOMPARE(KIoManager::interfaceDisables(enumLink), 1);
    QCOMPARE(rig->physicalDevice()->ReferenceCount, 0);
    QCOMPARE(KIoManager::openDirectories(), size_t(0));
    QVERIFY(!rig->physicalDevice()->AttachedDevice);
}

void tst_AdapterDevice::deviceSwitchOnAnyHandle_data()
{
    QTest::addColumn<QString>("handle");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("status");
    // The generic classes have no switch: a switch request is refused.
    QTest::newRow("topology, 4 bytes") << "\\Vennaric" << 4 << int(STATUS_UNSUCCESSFUL);
    QTest::newRow("wave, 8 bytes") << "\\HPOut00Wave" << 8 << int(STATUS_UNSUCCESSFUL);
    QTest::newRow("topology, 2 bytes") << "\\Vennaric" << 2 << int(STATUS_INVALID_PARAMETER);
    QTest::newRow("wave, none") << "\\MicIn00Wave" << 0 << int(STATUS_INVALID_PARAMETER);
}

// Catches the switch served only on ASIO handles, and a short input read past its end.
void tst_AdapterDevice::deviceSwitchOnAnyHandle()
{
    QFETCH(QString, handle);
    QFETCH(int, bytes);
    QFETCH(int, status);
    auto rig = makeRig();
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    KFileObject* file = nullptr;
    QCOMPARE(KIoManager::createFile(rig->fdo(), handle.toStdU16String(), false, &file), STATUS_SUCCESS);
    const uint8_t input[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    uintptr_t information = 99;
    QCOMPARE(KIoManager::deviceControl(file, IOCTL_ZORVI_DEVICE_SWITCH, input, bytes, nullptr, 0, &information),
        NTSTATUS(status));
    QCOMPARE(information, uintptr_t(0));
    // Another control code goes to the port class driver.
    QCOMPARE(KIoManager::deviceControl(file, 0x2F0003, input, 4, nullptr, 0, &information),
        STATUS_INVALID_DEVICE_REQUEST);
    QCOMPARE(KIoManager::closeFile(file), STATUS_SUCCESS);
}

// Catches an ASIO open that reaches the port class driver (which knows no
// such filter) instead of the adapter, and a name compared with regard to case.
void tst_AdapterDevice::asioHandleWithoutAsio()
{
    auto rig = makeRig();
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    KFileObject* file = nullptr;
    // The adapter opens the handle (its record); the port class never sees it.
    QCOMPARE(KIoManager::createFile(rig->fdo(), u"\\svasioprivateinterface", true, &file), STATUS_SUCCESS);
    QCOMPARE(KIoManager::closeFile(file), STATUS_SUCCESS);
    QCOMPARE(KIoManager::createFile(rig->fdo(), u"\\NoSuchFilter", false, &file), STATUS_OBJECT_NAME_NOT_FOUND);
}

void tst_AdapterDevice::startFailsCleanly_data()
{
    QTest::addColumn<QString>("tag");
    for (const char* tag : {"PcPt", "Name", "TOPO", "WAVC", "UAC1", "USBS", "Stre", "Link", "PcDv"})
        QTest::newRow(tag) << QString(tag);
}

// Catches a failure road of the add or the start that leaks a block, keeps a
// subdevice or reports success.
void tst_AdapterDevice::startFailsCleanly()
{
    QFETCH(QString, tag);
    const QByteArray name = tag.toLatin1();
    const char text[5] = {name[0], name[1], name[2], name[3], 0};
    auto rig = makeRig();
    // The first "USBS" block is a render stream's limiter, without which the
    // stream runs unlimited; the next one is the first format entry.
    KernelPool::failAllocation(PoolTag(text), tag == "USBS" ? 2 : 1);
    NTSTATUS status = rig->load();
    if (NT_SUCCESS(status))
        status = rig->start();
    if (tag != "Link")
        QVERIFY2(!NT_SUCCESS(status), "an allocation failure went unnoticed");
    if (rig->fdo())
        QCOMPARE(rig->remove(), STATUS_SUCCESS);
    rig.reset();
    QCOMPARE(KernelPool::liveBlocks(), size_t(0));
}

KBAY_TEST_MAIN(tst_AdapterDevice)
#include "tst_AdapterDevice.moc"

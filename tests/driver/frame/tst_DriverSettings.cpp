// The driver's registry settings: values of "Settings" and its subkeys read
// only when they fit the caller's buffer, the indexed names, the hardware key
// read-only, values under a full path written with the wide zero added here,
// and every allocation failure answered with STATUS_INSUFFICIENT_RESOURCES
// and nothing left open.
#include "DriverSettings.h"
#include "DriverTestDevice.h"
#include "KernelPool.h"
#include "KernelRegistry.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <cstring>

using DriverTestDevice::settingsPath;

class tst_DriverSettings : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_scope = std::make_unique<KernelTestScope>();
        DriverTestDevice::describe(m_device);
    }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void settingsValueRoundTrip();
    void longerValueIsNotCut();
    void valueTypesAndModes();
    void hardwareKeyIsReadOnly();
    void pathValueGetsItsZeroAdded();
    void allocationFailuresLeakNothing_data();
    void allocationFailuresLeakNothing();

private:
    std::unique_ptr<KernelTestScope> m_scope;
    KDeviceObject m_device;
};

// Catches a value written to the software key itself instead of "Settings",
// a subkey that is not created, and indexed names formed differently.
void tst_DriverSettings::settingsValueRoundTrip()
{
    uint32_t rate = 48000;
    QCOMPARE(AccessSettingsValue(&m_device, SettingsWrite, &rate, 4, "ASIOMLSampleRate"), STATUS_SUCCESS);
    KernelRegistry::Value stored;
    QVERIFY(KernelRegistry::value(settingsPath(), "ASIOMLSampleRate", &stored));
    QCOMPARE(stored.type, REG_BINARY);
    QCOMPARE(stored.data, (std::vector<uint8_t>{0x80, 0xBB, 0, 0}));
    uint32_t back = 0;
    QCOMPARE(AccessSettingsValue(&m_device, SettingsRead, &back, 4, "asiomlsamplerate"), STATUS_SUCCESS);
    QCOMPARE(back, rate);

    uint16_t gain = 0x1234;
    QCOMPARE(AccessSettingsValueIndexed(&m_device, SettingsWrite, &gain, 2, "Gain", 12), STATUS_SUCCESS);
    QVERIFY(KernelRegistry::value(settingsPath(), "Gain12", &stored));
    QCOMPARE(AccessSettingsKeyValue(&m_device, SettingsWrite, "Unit03", "Name", REG_SZ, &gain, 2), STATUS_SUCCESS);
    QVERIFY(KernelRegistry::value(settingsPath("unit03"), "NAME", &stored));
    QCOMPARE(stored.type, REG_SZ);

    uint32_t missing = 7;
    QCOMPARE(AccessSettingsValue(&m_device, SettingsRead, &missing, 4, "IniVersion"), STATUS_OBJECT_NAME_NOT_FOUND);
    QCOMPARE(missing, uint32_t(7));
}

// Catches a read that cuts a longer value to the buffer (a consumer would take
// a wrong number for a setting) or writes past the caller's buffer.
void tst_DriverSettings::longerValueIsNotCut()
{
    KernelRegistry::setValue(settingsPath(), "UpdateMiniportDelay", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8});
    unsigned char buffer[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    QCOMPARE(AccessSettingsValue(&m_device, SettingsRead, buffer, 4, "UpdateMiniportDelay"), STATUS_UNSUCCESSFUL);
    for (unsigned char byte : buffer)
        QCOMPARE(byte, (unsigned char)0xEE);
    // A shorter value is copied, and only its bytes.
    KernelRegistry::setValue(settingsPath(), "UpdateMiniportDelay", REG_BINARY, {9, 8});
    QCOMPARE(AccessSettingsValue(&m_device, SettingsRead, buffer, 4, "UpdateMiniportDelay"), STATUS_SUCCESS);
    QCOMPARE(buffer[0], (unsigned char)9);
    QCOMPARE(buffer[1], (unsigned char)8);
    QCOMPARE(buffer[2], (unsigned char)0xEE);
}

// Catches a value type other than string, binary and number written anyway,
// and a mode other than read or write that touches the value.
void tst_DriverSettings::valueTypesAndModes()
{
    uint32_t value = 5;
    QCOMPARE(AccessSettingsKeyValue(&m_device, SettingsWrite, nullptr, "Mode", REG_MULTI_SZ, &value, 4),
        STATUS_UNSUCCESSFUL);
    QCOMPARE(AccessSettingsKeyValue(&m_device, 7, nullptr, "Mode", REG_DWORD, &value, 4), STATUS_SUCCESS);
    KernelRegistry::Value stored;
    QVERIFY(!KernelRegistry::value(settingsPath(), "Mode", &stored));
    QCOMPARE(AccessSettingsKeyValue(&m_device, SettingsWrite, nullptr, "Mode", REG_DWORD, &value, 4), STATUS_SUCCESS);
    QVERIFY(KernelRegistry::value(settingsPath(), "Mode", &stored));
    QCOMPARE(stored.type, REG_DWORD);
}

// Catches the hardware key opened for writing or created by a read, and a
// value longer than the caller's buffer copied.
void tst_DriverSettings::hardwareKeyIsReadOnly()
{
    uint32_t enabled = 0;
    QCOMPARE(ReadDeviceKeyValue(&m_device, "SelectiveSuspendEnabled", 4, &enabled), STATUS_OBJECT_NAME_NOT_FOUND);
    QVERIFY(!KernelRegistry::keyExists(DriverTestDevice::hardwareKey()));
    KernelRegistry::setValue(DriverTestDevice::hardwareKey(), "SelectiveSuspendEnabled", REG_DWORD, {1, 0, 0, 0});
    QCOMPARE(ReadDeviceKeyValue(&m_device, "SelectiveSuspendEnabled", 4, &enabled), STATUS_SUCCESS);
    QCOMPARE(enabled, uint32_t(1));
    uint16_t small = 0;
    QCOMPARE(ReadDeviceKeyValue(&m_device, "SelectiveSuspendEnabled", 2, &small), STATUS_UNSUCCESSFUL);
    QCOMPARE(small, uint16_t(0));
}

// Catches a write that reads two bytes past the caller's data for the zero
// (under the address sanitizer the heap block below ends at its size), a path
// whose keys are not created, and a read of a longer value.
void tst_DriverSettings::pathValueGetsItsZeroAdded()
{
    const char path[] = "\\Registry\\Machine\\Software\\Zorvi\\Audio\\Device0";
    std::vector<char16_t> name{u'F', u'r', u'o', u'n', u't'};
    const uint32_t size = static_cast<uint32_t>(name.size() * sizeof(char16_t));
    auto exact = std::make_unique<unsigned char[]>(size);
    std::memcpy(exact.get(), name.data(), size);
    QCOMPARE(WriteRegistryPathValue(path, "FriendlyName", size, exact.get(), SettingsWrite, REG_SZ), STATUS_SUCCESS);
    KernelRegistry::Value stored;
    QVERIFY(KernelRegistry::value("\\REGISTRY\\MACHINE\\SOFTWARE\\ZORVI\\AUDIO\\DEVICE0", "FriendlyName", &stored));
    QCOMPARE(stored.type, REG_SZ);
    QCOMPARE(stored.data, (std::vector<uint8_t>{'F', 0, 'r', 0, 'o', 0, 'n', 0, 't', 0, 0, 0}));

    unsigned char back[12] = {};
    QCOMPARE(WriteRegistryPathValue(path, "FriendlyName", 12, back, SettingsRead, REG_SZ), STATUS_SUCCESS);
    QCOMPARE(back[8], (unsigned char)'t');
    QCOMPARE(WriteRegistryPathValue(path, "FriendlyName", 10, back, SettingsRead, REG_SZ), STATUS_UNSUCCESSFUL);
    // No value name: only the key is made.
    QCOMPARE(WriteRegistryPathValue("\\Registry\\Machine\\Software\\Zorvi\\Other", nullptr, 0, nullptr, 2, REG_SZ),
        STATUS_SUCCESS);
    QVERIFY(KernelRegistry::keyExists("\\Registry\\Machine\\Software\\Zorvi\\Other"));
}

void tst_DriverSettings::allocationFailuresLeakNothing_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("tag");
    QTest::newRow("settings read") << 0 << "PcCr";
    QTest::newRow("hardware key read") << 1 << "pmet";
    QTest::newRow("path value read") << 2 << "hlep";
    QTest::newRow("path value write") << 3 << "hlep";
}

// Catches an allocation failure answered with another status, or one that
// leaves a key handle or a block behind (the scope checks both at the end).
void tst_DriverSettings::allocationFailuresLeakNothing()
{
    QFETCH(int, operation);
    QFETCH(QString, tag);
    const char path[] = "\\Registry\\Machine\\Software\\Zorvi\\Audio";
    KernelRegistry::setValue(settingsPath(), "IniVersion", REG_BINARY, {3, 0, 0, 0});
    KernelRegistry::setValue(DriverTestDevice::hardwareKey(), "SelectiveSuspendEnabled", REG_DWORD, {1, 0, 0, 0});
    KernelRegistry::setValue(path, "Value", REG_BINARY, {1, 0});
    const QByteArray tagName = tag.toLatin1();
    const uint32_t poolTag = PoolTag(*reinterpret_cast<const char(*)[5]>(tagName.constData()));
    KernelPool::failAllocation(poolTag, 1);
    uint32_t data = 0;
    NTSTATUS status = STATUS_SUCCESS;
    switch (operation) {
    case 0: status = AccessSettingsValue(&m_device, SettingsRead, &data, 4, "IniVersion"); break;
    case 1: status = ReadDeviceKeyValue(&m_device, "SelectiveSuspendEnabled", 4, &data); break;
    case 2: status = WriteRegistryPathValue(path, "Value", 4, &data, SettingsRead, REG_BINARY); break;
    case 3: status = WriteRegistryPathValue(path, "Value", 4, &data, SettingsWrite, REG_BINARY); break;
    }
    QCOMPARE(status, STATUS_INSUFFICIENT_RESOURCES);
    QCOMPARE(KernelPool::allocationsByTag()[poolTag], size_t(1));
    QCOMPARE(KernelRegistry::openHandles(), size_t(0));
    QCOMPARE(KernelPool::liveBlocks(), size_t(0));
}

KBAY_TEST_MAIN(tst_DriverSettings)
#include "tst_DriverSettings.moc"

// A host program of our own, as the kit's host is: it loads vuq_ecd_api at run
// time, finds the exports by their C names and calls them, on the simulated
// kit device and the fake endpoints. This program does not link the library.

#include "FakeAudioEndpoints.h"
#include "KitRig.h"
#include "TestMain.h"

#include <QtTest>

#include <dlfcn.h>

class tst_VuqHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyExportIsFound();
    void callsByName();

private:
    template <typename F>
    F find(const char* name)
    {
        return reinterpret_cast<F>(dlsym(library, name));
    }
    void* library = nullptr;
};

void tst_VuqHost::initTestCase()
{
    library = dlopen(VUQ_ECD_API_FILE, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library, dlerror());
}

void tst_VuqHost::cleanupTestCase()
{
    if (library)
        dlclose(library);
}

// Fault caught: an export missing, or exported under a C++ name a host cannot
// find.
void tst_VuqHost::everyExportIsFound()
{
    for (const char* name : {"_SetVolum", "_getVolum", "_SetMasterMute", "_GetMasterMute", "hid_trans_data",
                             "is_usb_connected", "hid_open_intf_col", "hid_col_write", "hid_col_read",
                             "hid_col_read_timeout", "hid_col_set_nonblocking", "hid_col_close", "_update_7125_fw"})
        QVERIFY2(dlsym(library, name), name);
    // The library's own code stays inside.
    QVERIFY(!dlsym(library, "_ZN13Kit7125Update3runEPKhii"));
}

// Fault caught: exports that work when linked but not when a host loads them
// (another HID seam or endpoint layer than the process's).
void tst_VuqHost::callsByName()
{
    KitRig rig;
    FakeAudioEndpoints endpoints;
    AudioEndpoints::install(&endpoints);
    auto setVolume = find<int (*)(int, int, int)>("_SetVolum");
    auto getVolume = find<int (*)(int, int)>("_getVolum");
    auto connected = find<int (*)(int, int, int, int)>("is_usb_connected");
    auto transfer = find<int (*)(int, int, int, int, const unsigned char*, unsigned char*)>("hid_trans_data");
    auto openCollection = find<void* (*)(uint16_t, uint16_t, uint16_t, uint16_t)>("hid_open_intf_col");
    auto closeCollection = find<void (*)(void*)>("hid_col_close");
    auto update = find<int (*)(void (*)(void*, int, int), void*, const unsigned char*, int, int)>("_update_7125_fw");
    QVERIFY(setVolume && getVolume && connected && transfer && openCollection && closeCollection && update);

    QCOMPARE(setVolume(55, 0, 0), 1);
    QCOMPARE(getVolume(0, 0), 55);
    QCOMPARE(connected(SimKitDevice::VendorId, SimKitDevice::ProductId, 0, 0x04), 1);
    unsigned char output[63] = {9, 8, 7};
    unsigned char input[63] = {};
    QCOMPARE(transfer(SimKitDevice::VendorId, SimKitDevice::ProductId, 0, 0x04, output, input), 1);
    QCOMPARE(int(input[2]), 7);
    void* command = openCollection(SimKitDevice::VendorId, SimKitDevice::ProductId, 0, 3);
    QVERIFY(command);
    closeCollection(command);
    rig.kit->scriptUpdate(2, 1);
    const QByteArray image(100, '\x3C');
    QCOMPARE(update(nullptr, nullptr, reinterpret_cast<const unsigned char*>(image.constData()), image.size(), 0), 1);
    QCOMPARE(rig.kit->receivedImage().left(100), image);
    AudioEndpoints::install(nullptr);
}

KBAY_TEST_GUILESS_MAIN(tst_VuqHost)
#include "tst_VuqHost.moc"

// The kit's platform layers on this system: the single-instance probe that
// takes no lock, the plug-in loader's ownership and mode rule, the service
// manager without services, and Bluetooth address texts.

#include "BluetoothDevices.h"
#include "LinuxInstanceLock.h"
#include "LinuxServiceManager.h"
#include "PluginLibrary.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class tst_KitPlatformLayers : public QObject
{
    Q_OBJECT

private slots:
    void probeTakesNoLock();
    void pluginTrust_data();
    void pluginTrust();
    void noServicesOnLinux();
    void bluetoothAddressText_data();
    void bluetoothAddressText();
};

// Fault caught: a probe that holds the name itself (a bridge starting while
// another program probes would take itself for a second instance), or one that
// misses a lock of this process.
void tst_KitPlatformLayers::probeTakesNoLock()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kit.lock"));
    QCOMPARE(LinuxInstanceLock::probe(path), LinuxInstanceLock::Probe::Free);
    LinuxInstanceLock first;
    QCOMPARE(first.tryLock(path), InstanceLock::Result::Locked);
    QCOMPARE(LinuxInstanceLock::probe(path), LinuxInstanceLock::Probe::Held);
    LinuxInstanceLock second;
    QCOMPARE(second.tryLock(path), InstanceLock::Result::HeldElsewhere);
    first.unlock();
    QCOMPARE(LinuxInstanceLock::probe(path), LinuxInstanceLock::Probe::Free);
    QCOMPARE(second.tryLock(path), InstanceLock::Result::Locked);
    // A probe while the lock is held leaves it held, and a probe of a free file
    // does not stand in the way of the next claim.
    second.unlock();
    QCOMPARE(LinuxInstanceLock::probe(path), LinuxInstanceLock::Probe::Free);
    QCOMPARE(first.tryLock(path), InstanceLock::Result::Locked);
}

void tst_KitPlatformLayers::pluginTrust_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("loads");
    QTest::newRow("owner only") << 0755 << 0755 << true;
    QTest::newRow("file writable by the group") << 0775 << 0755 << false;
    QTest::newRow("file writable by anyone") << 0666 << 0755 << false;
    QTest::newRow("folder writable by anyone") << 0755 << 0777 << false;
}

// Fault caught: code that another user could have replaced loaded into a
// program that may run with administrator rights.
void tst_KitPlatformLayers::pluginTrust()
{
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(bool, loads);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("VuqSoundAPO.dll"));
    QVERIFY(QFile::copy(QStringLiteral(PLUGIN_STANDIN_FILE), path));
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(fileMode)), 0);
    QCOMPARE(chmod(QFile::encodeName(folder.path()).constData(), mode_t(folderMode)), 0);
    PluginLibrary plugin;
    QString error;
    QCOMPARE(plugin.load(path, &error), loads);
    QCOMPARE(plugin.symbol("DllRegisterServer") != nullptr, loads);
    if (!loads)
        QVERIFY(error.contains(QLatin1String("only its owner may write")));
    QVERIFY(!plugin.load(QStringLiteral("VuqSoundAPO.dll")));
    QVERIFY(!plugin.load(folder.filePath(QStringLiteral("missing.dll"))));
}

// Fault caught: the Linux service manager pretending to restart something.
void tst_KitPlatformLayers::noServicesOnLinux()
{
    LinuxServiceManager services;
    int error = 0;
    QVERIFY(services.openManager(&error));
    QCOMPARE(services.open(QStringLiteral("AudioSrv"), &error), 0);
    QCOMPARE(error, ServiceManager::ErrorServiceDoesNotExist);
    QCOMPARE(ServiceManager::errorText(error),
             QStringLiteral("The specified service does not exist as an installed service."));
}

void tst_KitPlatformLayers::bluetoothAddressText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("address");
    QTest::newRow("upper case") << "00:11:22:33:44:AA" << quint64(0x0011223344AAull);
    QTest::newRow("lower case") << "fe:dc:ba:98:76:54" << quint64(0xFEDCBA987654ull);
    QTest::newRow("five parts") << "00:11:22:33:44" << quint64(0);
    QTest::newRow("a part too long") << "00:11:22:33:44:555" << quint64(0);
    QTest::newRow("not hexadecimal") << "00:11:22:33:44:GG" << quint64(0);
}

// Fault caught: a device's address misread, so that the headset's endpoint is
// matched to another address range.
void tst_KitPlatformLayers::bluetoothAddressText()
{
    QFETCH(QString, text);
    QFETCH(quint64, address);
    QCOMPARE(BluetoothDevices::parseAddress(text), address);
}

KBAY_TEST_GUILESS_MAIN(tst_KitPlatformLayers)
#include "tst_KitPlatformLayers.moc"

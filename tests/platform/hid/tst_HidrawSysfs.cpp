// What sysfs tells about hidraw nodes, on a fake sysfs laid out as the kernel
// lays it out: /sys/class/hidraw/hidrawN/device is the HID device below its
// USB interface.
#include "HidReportDescriptor.h"
#include "HidrawSysfs.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_HidrawSysfs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void collectionsOfOneInterfaceShareTheirKey();
    void aNewPlugInIsANewDevice();
    void reportDescriptorIsReadBounded();
    void countsInterfacesOfTheVendor();

private:
    void addNode(const QString& node, const QString& usbInterface, const QString& hidId);
    QString devicePath(const QString& usbInterface, const QString& hidId) const;

    QTemporaryDir m_dir;
    QString m_classRoot;
};

QString tst_HidrawSysfs::devicePath(const QString& usbInterface, const QString& hidId) const
{
    return m_dir.filePath("devices/usb1/" + usbInterface + "/" + hidId);
}

void tst_HidrawSysfs::addNode(const QString& node, const QString& usbInterface,
                              const QString& hidId)
{
    const QString device = devicePath(usbInterface, hidId);
    QVERIFY(QDir().mkpath(device));
    QVERIFY(QDir().mkpath(m_classRoot + "/" + node));
    QFile::remove(m_classRoot + "/" + node + "/device");
    QVERIFY(QFile::link(device, m_classRoot + "/" + node + "/device"));
    QFile uevent(device + "/uevent");
    QVERIFY(uevent.open(QIODevice::WriteOnly));
    const QStringList parts = hidId.section('.', 0, 0).split(':');
    uevent.write(QStringLiteral("DRIVER=hid-generic\nHID_ID=%1:0000%2:0000%3\nHID_NAME=x\n")
                     .arg(parts.at(0), parts.at(1), parts.at(2))
                     .toLatin1());
}

void tst_HidrawSysfs::init()
{
    m_classRoot = m_dir.filePath("class-hidraw");
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_classRoot));
    addNode("hidraw0", "1-2/1-2:1.1", "0003:24AE:1001.0001");
    addNode("hidraw1", "1-2/1-2:1.2", "0003:24AE:1001.0002");
    addNode("hidraw2", "1-3/1-3:1.0", "0003:046D:C077.0003");
}

void tst_HidrawSysfs::collectionsOfOneInterfaceShareTheirKey()
{
    const HidrawSysfs sysfs(m_classRoot);
    const QString first = sysfs.interfaceKey("/dev/hidraw0");
    QVERIFY(first.endsWith("1-2:1.1"));
    QVERIFY(first != sysfs.interfaceKey("/dev/hidraw1"));
    QVERIFY(first != sysfs.interfaceKey("/dev/hidraw2"));
    // A node sysfs does not know keys by its own name.
    QCOMPARE(sysfs.interfaceKey("/dev/hidraw9"), QString("/dev/hidraw9"));
    QVERIFY(sysfs.deviceKey("/dev/hidraw9").isEmpty());
}

void tst_HidrawSysfs::aNewPlugInIsANewDevice()
{
    const HidrawSysfs sysfs(m_classRoot);
    const QString interfaceBefore = sysfs.interfaceKey("/dev/hidraw0");
    const QString deviceBefore = sysfs.deviceKey("/dev/hidraw0");
    // Plugged in again on the same port: the kernel numbers the HID device anew.
    addNode("hidraw0", "1-2/1-2:1.1", "0003:24AE:1001.0007");
    QCOMPARE(sysfs.interfaceKey("/dev/hidraw0"), interfaceBefore);
    QVERIFY(sysfs.deviceKey("/dev/hidraw0") != deviceBefore);
}

void tst_HidrawSysfs::reportDescriptorIsReadBounded()
{
    const HidrawSysfs sysfs(m_classRoot);
    QVERIFY(sysfs.reportDescriptor("/dev/hidraw0").isEmpty());

    QFile small(devicePath("1-2/1-2:1.1", "0003:24AE:1001.0001") + "/report_descriptor");
    QVERIFY(small.open(QIODevice::WriteOnly));
    small.write(QByteArray::fromHex("0600ff0901a101c0"));
    small.close();
    QCOMPARE(sysfs.reportDescriptor("/dev/hidraw0"), QByteArray::fromHex("0600ff0901a101c0"));

    // A file longer than any descriptor is not read whole, and what is read is
    // refused rather than cut to a size that might parse.
    QFile big(devicePath("1-2/1-2:1.2", "0003:24AE:1001.0002") + "/report_descriptor");
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(3 * HidReportDescriptor::MaxSize, '\0'));
    big.close();
    const QByteArray read = sysfs.reportDescriptor("/dev/hidraw1");
    QCOMPARE(read.size(), HidReportDescriptor::MaxSize + 1);
    QVERIFY(!HidReportDescriptor::parse(read).isValid());
}

void tst_HidrawSysfs::countsInterfacesOfTheVendor()
{
    const HidrawSysfs sysfs(m_classRoot);
    QCOMPARE(sysfs.countPresent(0x24AE), 2);
    QCOMPARE(sysfs.countPresent(0x046D), 1);
    QCOMPARE(sysfs.countPresent(0x1234), 0);
    QCOMPARE(HidrawSysfs(m_dir.filePath("missing")).countPresent(0x24AE), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_HidrawSysfs)
#include "tst_HidrawSysfs.moc"

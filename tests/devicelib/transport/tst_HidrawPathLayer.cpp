// Windows-form collection paths for Linux hidraw interfaces, on a fake sysfs.
#include "HidModelMatcher.h"
#include "HidrawPathLayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Builds a small imitation of the sysfs tree in a temporary directory and checks the Windows-style
// paths that HidrawPathLayer derives from it. init() lays out three nodes before every test
// function and data row, and the tests pass hand-made entries for two of them through present().
// The resulting paths are then compared with each other, mapped back with nodeFor() or matched
// through HidModelMatcher. The windowsPath rows check the path text alone and need nothing from
// the tree.
class tst_HidrawPathLayer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void collectionsOfOneInterfaceShareTheirInstance();
    void pathsMapBackToTheirNode();
    void countsInterfacesOfTheVendor();
    void windowsPath_data();
    void windowsPath();

private:
    void addNode(const QString& node, const QString& usbInterface, const QString& hidId);

    QTemporaryDir m_dir;
    QString m_classRoot;
};

// sysfs as the kernel lays it out: /sys/class/hidraw/hidrawN/device is the HID
// device below its USB interface.
void tst_HidrawPathLayer::addNode(const QString& node, const QString& usbInterface,
                                  const QString& hidId)
{
    // The directory keeps the whole id with its suffix, so two interfaces with equal vendor and
    // product ids stay apart.
    const QString device = m_dir.filePath("devices/usb1/" + usbInterface + "/" + hidId);
    QVERIFY(QDir().mkpath(device));
    QVERIFY(QDir().mkpath(m_classRoot + "/" + node));
    QVERIFY(QFile::link(device, m_classRoot + "/" + node + "/device"));
    QFile uevent(device + "/uevent");
    QVERIFY(uevent.open(QIODevice::WriteOnly));
    // The part after the dot is dropped before the split: "0003:24AE:1001.0001" gives 0003, 24AE
    // and 1001, written as HID_ID=0003:000024AE:00001001.
    const QStringList parts = hidId.section('.', 0, 0).split(':');
    uevent.write(QStringLiteral("DRIVER=hid-generic\nHID_ID=%1:0000%2:0000%3\nHID_NAME=x\n")
                     .arg(parts.at(0), parts.at(1), parts.at(2))
                     .toLatin1());
}

void tst_HidrawPathLayer::init()
{
    m_classRoot = m_dir.filePath("class-hidraw");
    // The temporary directory is shared by all tests, so the old tree has to go first; otherwise
    // QFile::link would fail on the links left from the previous run.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_classRoot));
    addNode("hidraw0", "1-2/1-2:1.1", "0003:24AE:1001.0001");
    addNode("hidraw1", "1-2/1-2:1.2", "0003:24AE:1001.0002");
    addNode("hidraw2", "1-3/1-3:1.0", "0003:046D:C077.0003");
}

namespace {
// One entry stands for one collection, so two entries with the same node and different usages
// describe one interface with two collections.
HidDeviceInfo rawEntry(const char* node, int iface, quint16 usage)
{
    HidDeviceInfo e;
    e.path = node;
    e.vendorId = 0x24AE;
    e.productId = 0x1001;
    e.interfaceNumber = iface;
    e.usagePage = 0xFF00;
    e.usage = usage;
    return e;
}
} // namespace

void tst_HidrawPathLayer::collectionsOfOneInterfaceShareTheirInstance()
{
    HidrawPathLayer layer(m_classRoot);
    const QList<HidDeviceInfo> list = layer.present(
        {rawEntry("/dev/hidraw0", 1, 1), rawEntry("/dev/hidraw0", 1, 2), rawEntry("/dev/hidraw1", 2, 1)});
    QCOMPARE(list.size(), 3);
    const QString first = QString::fromUtf8(list.at(0).path);
    const QString second = QString::fromUtf8(list.at(1).path);
    const QString single = QString::fromUtf8(list.at(2).path);

    QVERIFY2(first.contains("&mi_01&col01#"), qPrintable(first));
    QVERIFY2(second.contains("&mi_01&col02#"), qPrintable(second));
    // A node listed once gets no collection part at all, not col01.
    QVERIFY2(!single.contains("&col"), qPrintable(single));
    QCOMPARE(HidModelMatcher::pathId(first), HidModelMatcher::pathId(second));
    // Two empty ids would also compare equal, so the check above proves nothing without this one.
    QVERIFY(!HidModelMatcher::pathId(first).isEmpty());
    QVERIFY(HidModelMatcher::pathId(first) != HidModelMatcher::pathId(single));

    // The same device listed again gets the same paths.
    HidrawPathLayer again(m_classRoot);
    QCOMPARE(again.present({rawEntry("/dev/hidraw0", 1, 1), rawEntry("/dev/hidraw0", 1, 2)})
                 .first()
                 .path,
             list.at(0).path);
}

void tst_HidrawPathLayer::pathsMapBackToTheirNode()
{
    HidrawPathLayer layer(m_classRoot);
    const QList<HidDeviceInfo> list =
        layer.present({rawEntry("/dev/hidraw0", 1, 1), rawEntry("/dev/hidraw0", 1, 2)});
    QCOMPARE(layer.nodeFor(list.at(0).path), QByteArray("/dev/hidraw0"));
    QCOMPARE(layer.nodeFor(list.at(1).path), QByteArray("/dev/hidraw0"));
    // A plain node path that was never presented comes back unchanged, while a Windows-form path
    // that was never presented gives an empty result.
    QCOMPARE(layer.nodeFor("/dev/hidraw7"), QByteArray("/dev/hidraw7"));
    QVERIFY(layer.nodeFor(HidrawPathLayer::windowsPath(0x24AE, 1, 1, 1, 2, "8&0&0")).isEmpty());
}

void tst_HidrawPathLayer::countsInterfacesOfTheVendor()
{
    HidrawPathLayer layer(m_classRoot);
    // hidraw0 and hidraw1 are two interfaces of the same USB device 1-2, so this counts
    // interfaces, not devices.
    QCOMPARE(layer.countPresent(0x24AE), 2);
    QCOMPARE(layer.countPresent(0x046D), 1);
    QCOMPARE(layer.countPresent(0x1234), 0);
    QCOMPARE(HidrawPathLayer(m_dir.filePath("missing")).countPresent(0x24AE), 0);
}

void tst_HidrawPathLayer::windowsPath_data()
{
    QTest::addColumn<int>("iface");
    QTest::addColumn<int>("collection");
    // A count of 1 leaves out the col part. The last four digits are the collection number less
    // one, so collection 2 ends in 0001.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("path");
    QTest::newRow("second of two")
        << 1 << 2 << 2 << "\\\\?\\hid#vid_24ae&pid_1001&mi_01&col02#8&ab&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    QTest::newRow("single collection")
        << 0 << 1 << 1 << "\\\\?\\hid#vid_24ae&pid_1001&mi_00#8&ab&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    QTest::newRow("no USB interface")
        << -1 << 1 << 1 << "\\\\?\\hid#vid_24ae&pid_1001#8&ab&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

void tst_HidrawPathLayer::windowsPath()
{
    QFETCH(int, iface);
    QFETCH(int, collection);
    QFETCH(int, count);
    QFETCH(QString, path);
    QCOMPARE(QString::fromUtf8(HidrawPathLayer::windowsPath(0x24AE, 0x1001, iface, collection, count,
                                                            "8&ab&0")),
             path);
}

QTEST_GUILESS_MAIN(tst_HidrawPathLayer)
#include "tst_HidrawPathLayer.moc"

// Windows-form collection paths for hidraw nodes and the map back to the node,
// its collection and the device it was listed for.
#include "HidModelMatcher.h"
#include "HidrawPathLayer.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Two vendor collections (usage 1 and 2) on one interface, with report ids.
const QByteArray TwoVendorCollections = QByteArray::fromHex("0600ff0901a10185ba0901150026ff00750895408102c0"
                                                            "0600ff0902a10185070901750895408102c0");
const QByteArray SingleVendor = QByteArray::fromHex("0600ff0901a1010901750895408102c0");

HidrawNodeInfo node(const char* name, quint16 pid, int iface, const QByteArray& descriptor,
                    const QString& device = QStringLiteral("plug-1"))
{
    HidrawNodeInfo info;
    info.node = name;
    info.vendorId = 0x24AE;
    info.productId = pid;
    info.interfaceNumber = iface;
    info.reportDescriptor = descriptor;
    info.instance = HidrawPathLayer::instanceId(QStringLiteral("usb1/1-2/1-2:1.%1").arg(iface));
    info.deviceKey = device + QString::fromLatin1(name);
    info.product = QStringLiteral("M100");
    return info;
}

} // namespace

class tst_HidrawPathLayer : public QObject
{
    Q_OBJECT

private slots:
    void collectionsOfOneInterfaceShareTheirInstance();
    void pathsMapBackToTheirNode();
    void aListingReplacesThePathsItCovers();
    void unusableDescriptorFallsBackToTheListedCollections_data();
    void unusableDescriptorFallsBackToTheListedCollections();
    void windowsPath_data();
    void windowsPath();
};

void tst_HidrawPathLayer::collectionsOfOneInterfaceShareTheirInstance()
{
    HidrawPathLayer layer;
    const QList<HidDeviceInfo> list =
        layer.present({node("/dev/hidraw0", 0x1001, 1, TwoVendorCollections),
                       node("/dev/hidraw1", 0x1001, 2, SingleVendor)});
    QCOMPARE(list.size(), 3);
    const QString first = QString::fromUtf8(list.at(0).path);
    const QString second = QString::fromUtf8(list.at(1).path);
    const QString single = QString::fromUtf8(list.at(2).path);

    QVERIFY2(first.contains("&mi_01&col01#"), qPrintable(first));
    QVERIFY2(second.contains("&mi_01&col02#"), qPrintable(second));
    QVERIFY2(!single.contains("&col"), qPrintable(single));
    QCOMPARE(list.at(0).usagePage, quint16(0xFF00));
    QCOMPARE(list.at(1).usage, quint16(2));
    QCOMPARE(HidModelMatcher::pathId(first), HidModelMatcher::pathId(second));
    QVERIFY(!HidModelMatcher::pathId(first).isEmpty());
    QVERIFY(HidModelMatcher::pathId(first) != HidModelMatcher::pathId(single));

    // The same interface listed again, by another layer, gets the same paths.
    HidrawPathLayer again;
    QCOMPARE(again.present({node("/dev/hidraw0", 0x1001, 1, TwoVendorCollections)}).first().path,
             list.at(0).path);
}

void tst_HidrawPathLayer::pathsMapBackToTheirNode()
{
    HidrawPathLayer layer;
    const QList<HidDeviceInfo> list = layer.present({node("/dev/hidraw0", 0x1001, 1, TwoVendorCollections)});
    HidrawPathLayer::Entry entry;
    QVERIFY(layer.find(list.at(1).path, &entry));
    QCOMPARE(entry.node, QByteArray("/dev/hidraw0"));
    QCOMPARE(entry.collection, 1);
    QCOMPARE(entry.identity.productId, quint16(0x1001));
    QCOMPARE(entry.identity.interfaceNumber, 1);
    QVERIFY(entry.descriptor);
    QCOMPARE(entry.descriptor->inputOwner(0x07), 1);
    QVERIFY(!layer.find(HidrawPathLayer::windowsPath(0x24AE, 1, 1, 1, 2, "8&0&0"), &entry));
    QVERIFY(!HidrawPathLayer::isWindowsForm("/dev/hidraw0"));
    QVERIFY(HidrawPathLayer::isWindowsForm(list.at(0).path));
}

void tst_HidrawPathLayer::aListingReplacesThePathsItCovers()
{
    HidrawPathLayer layer;
    const QByteArray mouse =
        layer.present({node("/dev/hidraw0", 0x1001, 1, SingleVendor)}).first().path;
    const QByteArray keyboard =
        layer.present({node("/dev/hidraw1", 0x2002, 1, SingleVendor)}, 0x24AE, 0x2002).first().path;
    // A listing for other ids leaves the mouse's path alone.
    QVERIFY(layer.find(mouse, nullptr));
    QVERIFY(layer.find(keyboard, nullptr));

    // The mouse is gone: a listing of its ids no longer gives its path out.
    layer.present({}, 0x24AE, 0x1001);
    QVERIFY(!layer.find(mouse, nullptr));
    QVERIFY(layer.find(keyboard, nullptr));

    // Another vendor's device took the keyboard's node: listing it drops the
    // keyboard's path even though the listing is for other ids.
    HidrawNodeInfo other = node("/dev/hidraw1", 0xC077, 0, SingleVendor);
    other.vendorId = 0x046D;
    layer.present({other}, 0x046D, 0);
    QVERIFY(!layer.find(keyboard, nullptr));
}

void tst_HidrawPathLayer::unusableDescriptorFallsBackToTheListedCollections_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::newRow("not readable") << QByteArray();
    QTest::newRow("cut off") << TwoVendorCollections.left(20);
    QTest::newRow("no collection") << QByteArray::fromHex("0600ff");
}

void tst_HidrawPathLayer::unusableDescriptorFallsBackToTheListedCollections()
{
    QFETCH(QByteArray, descriptor);
    HidrawNodeInfo info = node("/dev/hidraw4", 0x1001, 1, descriptor);
    info.listedCollections = {{0xFF00, 1}, {0xFF00, 2}};
    HidrawPathLayer layer;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("/dev/hidraw4: report descriptor not usable"));
    const QList<HidDeviceInfo> list = layer.present({info});
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(1).usage, quint16(2));
    HidrawPathLayer::Entry entry;
    QVERIFY(layer.find(list.at(1).path, &entry));
    // Without a descriptor the reports cannot be told apart.
    QVERIFY(!entry.descriptor);
    // Logged once per device, not at every listing.
    QCOMPARE(layer.present({info}).size(), 2);
}

void tst_HidrawPathLayer::windowsPath_data()
{
    QTest::addColumn<int>("iface");
    QTest::addColumn<int>("collection");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("path");
    QTest::newRow("second of two")
        << 1 << 2 << 2 << "\\\\?\\hid#vid_24ae&pid_1001&mi_01&col02#8&ab&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    QTest::newRow("single collection")
        << 0 << 1 << 1 << "\\\\?\\hid#vid_24ae&pid_1001&mi_00#8&ab&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    QTest::newRow("numbers in hexadecimal")
        << 10 << 11 << 12 << "\\\\?\\hid#vid_24ae&pid_1001&mi_0a&col0b#8&ab&0&0010#{4d1e55b2-f16f-11cf-88cb-001111000030}";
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

KBAY_TEST_GUILESS_MAIN(tst_HidrawPathLayer)
#include "tst_HidrawPathLayer.moc"

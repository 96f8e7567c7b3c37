// Naming the maker's HID collections by model, and the enumeration queries that
// the pairing, upgrade and query code filter the collections with.
#include "HidBackend.h"
#include "HidModelMatcher.h"
#include "HidrawPathLayer.h"
#include "SimDevice.h"
#include "SimHidBackend.h"
#include "SimMemoryDevice.h"
#include "TestMain.h"
#include "UHid.h"

#include <QTest>

namespace {

// 9390 in decimal, the form in which queriesOnSimulator passes the same vendor id.
constexpr quint16 Zorvi = 0x24AE;

// A model whose wired and wireless forms share one layout: on interface 1, usage 1 takes commands
// and usage 2 delivers reports. A product id of 0 stands for a connection the model lacks. Tests
// that need another layout overwrite fields afterwards.
DeviceModelRecord record(quint16 pid, quint16 wirelessPid, quint16 type, quint16 chip)
{
    DeviceModelRecord r;
    r.vendorId = Zorvi;
    r.productId = pid;
    r.wirelessProductId = wirelessPid;
    r.deviceType = type;
    r.interfaceNumber = 1;
    r.usage = 1;
    r.usageReport = 2;
    r.chipType = chip;
    r.wirelessInterfaceNumber = 1;
    r.wirelessUsage = 1;
    r.wirelessUsageReport = 2;
    return r;
}

// One collection with a Windows-form path; collection 0 means an interface with
// a single collection, whose path holds no "colNN" part.
HidDeviceInfo entry(quint16 pid, int iface, quint16 usage, int collection,
                    const QString& instance = "8&1111&0", quint16 usagePage = 0xFF00)
{
    // The instance part of the path tells devices apart: collections with the same instance are
    // merged into one device, so a test that wants two devices gives two instances.
    HidDeviceInfo e;
    e.vendorId = Zorvi;
    e.productId = pid;
    e.interfaceNumber = iface;
    e.usage = usage;
    e.usagePage = usagePage;
    e.product = QStringLiteral("Zorvi device");
    // Collection 8 stands for "one of several", whatever the others are.
    e.path = HidrawPathLayer::windowsPath(Zorvi, pid, iface, qMax(1, collection),
                                          collection > 0 ? 8 : 1, instance);
    return e;
}

QString path(const HidDeviceInfo& e)
{
    return QString::fromUtf8(e.path);
}

} // namespace

Q_DECLARE_METATYPE(QList<HidDeviceInfo>)

class tst_HidModelMatcher : public QObject
{
    Q_OBJECT

private slots:
    void pathId_data();
    void pathId();
    void wiredDeviceEitherOrder_data();
    void wiredDeviceEitherOrder();
    void collectionTests_data();
    void collectionTests();
    void sharedProductIdNamedByFirstModel();
    void tz6CommandCollectionInAnyOrder();
    void bleRuleDiffersByVariant();
    void reportPathOfCommandOnlyModels_data();
    void reportPathOfCommandOnlyModels();
    void twoDevicesOrderedByPathId();

    void queriesOnSimulator();
    void fallbackQuery();
    void fallbackQueryManufacturerRule_data();
    void fallbackQueryManufacturerRule();
    void fallbackIdsOnlyWhenFirstIdsAreAbsent();
};

void tst_HidModelMatcher::pathId_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("id");
    // The id is the part between the second and third '#', without its last piece: 8&2a3b&0&0001
    // gives 8&2a3b&0.
    QTest::newRow("collection path")
        << "\\\\?\\hid#vid_24ae&pid_1001&mi_01&col02#8&2a3b&0&0001#{4d1e55b2}" << "8&2a3b&0";
    QTest::newRow("no brace: no id") << "/dev/hidraw3" << "";
    QTest::newRow("short instance") << "x#abc#{y}" << "";
}

void tst_HidModelMatcher::pathId()
{
    QFETCH(QString, path);
    QFETCH(QString, id);
    QCOMPARE(HidModelMatcher::pathId(path), id);
}

void tst_HidModelMatcher::wiredDeviceEitherOrder_data()
{
    QTest::addColumn<bool>("reportFirst");
    QTest::newRow("command collection first") << false;
    QTest::newRow("report collection first") << true;
}

void tst_HidModelMatcher::wiredDeviceEitherOrder()
{
    QFETCH(bool, reportFirst);
    const HidDeviceInfo command = entry(0x1001, 1, 1, 1);
    const HidDeviceInfo report = entry(0x1001, 1, 2, 2);
    QList<HidDeviceInfo> entries{command, report};
    if (reportFirst)
        std::swap(entries[0], entries[1]);

    const QVariantList list =
        HidModelMatcher::match(entries, Zorvi, {{"M1", record(0x1001, 0x1002, 1, 3)}});
    // Both collections share one instance, so they make one entry with a path for each role. The
    // roles come from the usage and not from the list order, which is what the second row proves.
    QCOMPARE(list.size(), 1);
    const QVariantMap map = list.first().toMap();
    QCOMPARE(map.value("connectType").toString(), QString("wired"));
    QCOMPARE(map.value("path").toString(), path(command));
    QCOMPARE(map.value("path_report").toString(), path(report));
    QCOMPARE(map.value("name").toString(), QString("M1"));
    QCOMPARE(map.value("type").toInt(), 1);
    QCOMPARE(map.value("vid").toInt(), int(Zorvi));
    QCOMPARE(map.value("pathID").toString(), QString("8&1111&0"));
    QVERIFY(!map.contains("manufacturer"));
    QVERIFY(map.contains("serial"));
}

void tst_HidModelMatcher::collectionTests_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("chip");
    QTest::addColumn<quint16>("pid");
    QTest::addColumn<int>("reportCollection");
    QTest::addColumn<bool>("reportTaken");
    QTest::addColumn<QString>("connectType");

    // A mouse of chip type 0 exposes its reports on the fifth collection only.
    QTest::newRow("chip 0 mouse, wired, col05") << "M0" << 0 << quint16(0x1001) << 5 << true << "wired";
    QTest::newRow("chip 0 mouse, wired, col02") << "M0" << 0 << quint16(0x1001) << 2 << false << "wired";
    QTest::newRow("chip 0 mouse, wireless, col02") << "M0" << 0 << quint16(0x1002) << 2 << false << "wireless";
    QTest::newRow("chip 0 mouse, wireless, col05") << "M0" << 0 << quint16(0x1002) << 5 << true << "wireless";
    // For this model the wanted collection depends on the connection as well: the same col08 is
    // refused under the wired id and taken under the wireless one.
    QTest::newRow("H83 wired wants col06") << "H83" << 3 << quint16(0x1001) << 6 << true << "wired";
    QTest::newRow("H83 wired refuses col08") << "H83" << 3 << quint16(0x1001) << 8 << false << "wired";
    QTest::newRow("H83 wireless wants col08") << "H83" << 3 << quint16(0x1002) << 8 << true << "wireless";
    QTest::newRow("RQPR7 wireless wants col05") << "RQPR7" << 3 << quint16(0x1002) << 5 << true << "wireless";
    QTest::newRow("RQPR7 wireless refuses col02") << "RQPR7" << 3 << quint16(0x1002) << 2 << false << "wireless";
    // With chip 3 and a model name that has no rule of its own, the usage alone decides, so col02
    // is taken.
    QTest::newRow("other chip: any collection") << "M3" << 3 << quint16(0x1001) << 2 << true << "wired";
}

void tst_HidModelMatcher::collectionTests()
{
    QFETCH(QString, model);
    QFETCH(int, chip);
    QFETCH(quint16, pid);
    QFETCH(int, reportCollection);
    QFETCH(bool, reportTaken);
    QFETCH(QString, connectType);

    // The command collection stays on col01 in every row, so one entry always results and a
    // refused report collection shows in one way: the path_report key is absent, not empty.
    const HidDeviceInfo command = entry(pid, 1, 1, 1);
    const HidDeviceInfo report = entry(pid, 1, 2, reportCollection);
    const QVariantList list = HidModelMatcher::match(
        {command, report}, Zorvi, {{model, record(0x1001, 0x1002, 1, quint16(chip))}});
    QCOMPARE(list.size(), 1);
    const QVariantMap map = list.first().toMap();
    QCOMPARE(map.value("connectType").toString(), connectType);
    QCOMPARE(map.contains("path_report"), reportTaken);
}

// The TZ6 receiver offers usage 0x01 on col01 and col03; its commands go to col03
// in whatever order the collections are listed.
void tst_HidModelMatcher::tz6CommandCollectionInAnyOrder()
{
    // Wired id 0 and wireless id 0x7203: a receiver with no wired form. Its collections are on
    // interface 0 and its report usage is 0x0C, so the values that record() fills in are replaced.
    DeviceModelRecord tz6 = record(0, 0x7203, 3, 12);
    tz6.interfaceNumber = 0;
    tz6.wirelessInterfaceNumber = 0;
    tz6.usageReport = 0x0C;
    tz6.wirelessUsageReport = 0x0C;
    tz6.wirelessChipType = 12;
    const HidDeviceInfo col1 = entry(0x7203, 0, 0x01, 1);
    const HidDeviceInfo col2 = entry(0x7203, 0, 0x0C, 2);
    const HidDeviceInfo col3 = entry(0x7203, 0, 0x01, 3);
    // Col03 stands last, first and in the middle. A matcher that took the first command usage
    // would fail on the first order, and one that took the last would fail on the other two.
    const QList<QList<HidDeviceInfo>> orders = {{col1, col2, col3}, {col3, col1, col2}, {col2, col3, col1}};
    for (const QList<HidDeviceInfo>& order : orders) {
        const QVariantList list = HidModelMatcher::match(order, Zorvi, {{"TZ6", tz6}});
        QCOMPARE(list.size(), 1);
        const QVariantMap map = list.first().toMap();
        QCOMPARE(map.value("path").toString(), path(col3));
        QCOMPARE(map.value("path_report").toString(), path(col2));
    }
}

void tst_HidModelMatcher::sharedProductIdNamedByFirstModel()
{
    // Both models claim wired id 0x1001. The name that sorts first wins although it is written
    // second, and the type comes from the same record: Alpha has 0, Zeta 1. The device is listed
    // once, not once per model.
    const QVariantList list = HidModelMatcher::match(
        {entry(0x1001, 1, 1, 1), entry(0x1001, 1, 2, 2)}, Zorvi,
        {{"Zeta", record(0x1001, 0, 1, 3)}, {"Alpha", record(0x1001, 0, 0, 3)}});
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().toMap().value("name").toString(), QString("Alpha"));
    QCOMPARE(list.first().toMap().value("type").toInt(), 0);
}

void tst_HidModelMatcher::bleRuleDiffersByVariant()
{
    // A Bluetooth collection is matched by a product id, usage and usage page of its own. The two
    // entries differ in page, 0xFF01 and 0x000C, and have separate instances, so they cannot merge
    // into one.
    DeviceModelRecord r = record(0x2001, 0, 0, 3);
    r.bleProductId = 0x2003;
    r.bleUsage = 1;
    r.bleUsagePage = 0xFF01;
    const HidDeviceInfo matching = entry(0x2003, -1, 1, 0, "8&aaaa&0", 0xFF01);
    const HidDeviceInfo otherPage = entry(0x2003, -1, 1, 0, "8&bbbb&0", 0x000C);

    // The default variant compares the usage page, so one of the two is left.
    const QVariantList table = HidModelMatcher::match({matching, otherPage}, Zorvi, {{"K", r}});
    QCOMPARE(table.size(), 1);
    QCOMPARE(table.first().toMap().value("connectType").toString(), QString("ble"));

    const QVariantList ai = HidModelMatcher::match({matching, otherPage}, Zorvi, {{"K", r}},
                                                   HidModelMatcher::Variant::AiKeyboard);
    // This variant takes both, so a differing page does not exclude a collection, and its maps
    // lack the serial key.
    QCOMPARE(ai.size(), 2);
    QVERIFY(!ai.first().toMap().contains("serial"));
}

void tst_HidModelMatcher::reportPathOfCommandOnlyModels_data()
{
    QTest::addColumn<bool>("withReport");
    QTest::addColumn<bool>("reportFirst");
    QTest::newRow("command collection only") << false << false;
    QTest::newRow("command, then report") << true << false;
    // A report collection listed first keeps its path: it is not overwritten
    // by a copy of the still empty command path.
    QTest::newRow("report, then command") << true << true;
}

void tst_HidModelMatcher::reportPathOfCommandOnlyModels()
{
    QFETCH(bool, withReport);
    QFETCH(bool, reportFirst);
    const HidDeviceInfo command = entry(0x3001, 1, 1, 1);
    const HidDeviceInfo report = entry(0x3001, 1, 2, 2);
    QList<HidDeviceInfo> entries{command};
    if (withReport)
        reportFirst ? entries.prepend(report) : entries.append(report);

    const QVariantList list =
        HidModelMatcher::match(entries, Zorvi, {{"TZ4", record(0x3001, 0, 3, 3)}});
    QCOMPARE(list.size(), 1);
    const QVariantMap map = list.first().toMap();
    QCOMPARE(map.value("path").toString(), path(command));
    // Where this model has no report collection, path_report repeats the command path. The models
    // in collectionTests get no such key in that case.
    QCOMPARE(map.value("path_report").toString(), withReport ? path(report) : path(command));
}

void tst_HidModelMatcher::twoDevicesOrderedByPathId()
{
    // Four collections of three instances. The cccc one has a report collection and no command
    // collection, so it is dropped; the other two come out sorted by pathID, aaaa before bbbb,
    // against the order given.
    const QVariantList list = HidModelMatcher::match(
        {entry(0x1001, 1, 1, 1, "8&bbbb&0"), entry(0x1001, 1, 1, 1, "8&aaaa&0"),
         entry(0x1001, 1, 2, 2, "8&aaaa&0") /* a report alone gives no entry */,
         entry(0x1002, 1, 2, 2, "8&cccc&0")},
        Zorvi, {{"M1", record(0x1001, 0x1002, 1, 3)}});
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).toMap().value("pathID").toString(), QString("8&aaaa&0"));
    QCOMPARE(list.at(1).toMap().value("pathID").toString(), QString("8&bbbb&0"));
}

void tst_HidModelMatcher::queriesOnSimulator()
{
    // The backend gets two devices of one vendor id: the maker's mouse with two collections on
    // interface 1, and a foreign device with one on interface 0. The counts below follow from
    // these three collections.
    SimHidBackend backend;
    auto mouse = std::make_shared<SimMemoryDevice>(9390, 4660, "S1", 0xFF);
    mouse->setProductName("Mouse");
    mouse->addInterface(1, {1, 2});
    auto foreign = std::make_shared<SimMemoryDevice>(9390, 4661, "S2", 0xFF);
    foreign->setManufacturer("Zorvi Inc");
    foreign->setProductName("Clone");
    foreign->addInterface(0, {1});
    backend.addDevice(mouse);
    backend.addDevice(foreign);
    HidBackend::install(&backend);
    {
        // The transport lives in an inner block so that it is destroyed while the backend is still
        // installed.
        UHid hid(nullptr, nullptr, nullptr);
        QCOMPARE(hid.getDeviceList(9390, 4660, 1, 2).size(), 1);
        // Interface 0 is compared as a real number, and the mouse has nothing there; where no
        // interface is meant, the queries below pass -1.
        QCOMPARE(hid.getDeviceList(9390, 4660, 0, 2).size(), 0);
        // Product id 0 stands for any product here: both mouse collections on interface 1 come
        // back, though their product id is 4660.
        QCOMPARE(hid.getDeviceListByPath(9390, 0, 1, "Col").size(), 2);
        QCOMPARE(hid.getDeviceListByUsagePage(9390, 4660, 1, 0xFF00).size(), 1);

        // The text lists ids as vendor and product in decimal, run together between bars: 93904660
        // names the mouse and gives its two collections. The foreign device would be 93904661.
        // With a bar between the two numbers nothing matches.
        const QVariantList byIds = hid.getDeviceListByIds("x|93904660|y", -1);
        QCOMPARE(byIds.size(), 2);
        QVERIFY(!byIds.first().toMap().contains("pathID"));
        QCOMPARE(hid.getDeviceListByIds("9390|4660", -1).size(), 0);

        // Only the maker's own manufacturer string counts, and a filter listed
        // twice lists its collections twice.
        const QVariantMap filter{{"vid", 9390}, {"pid", 0}, {"iface", -1}};
        // The filter leaves product and interface open, so all three collections fit it by number.
        // The foreign one drops out because its string is "Zorvi Inc", which leaves the mouse's
        // two.
        QCOMPARE(hid.getMakerDeviceList({filter}).size(), 2);
        QCOMPARE(hid.getMakerDeviceList({filter, filter}).size(), 4);

        const QVariantMap plain = hid.getDeviceList(9390, 4660, 1, 1).first().toMap();
        QCOMPARE(plain.value("serial").toString(), QString("S1"));
        QCOMPARE(plain.value("channel").toInt(), 0);
        QCOMPARE(plain.value("pathID").toString(),
                 HidModelMatcher::pathId(plain.value("path").toString()));
    }
    HidBackend::install(nullptr);
}

void tst_HidModelMatcher::fallbackQuery()
{
    SimHidBackend backend;
    auto clone = std::make_shared<SimMemoryDevice>(0x1234, 0x0001, "C1", 0xFF);
    // Both devices carry the same ids and the same collection; this one differs in the letter case
    // of its manufacturer string, which is enough to exclude it. The other keeps the simulator's
    // default string.
    clone->setManufacturer("zorvi");
    clone->addInterface(0, {1});
    auto own = std::make_shared<SimMemoryDevice>(0x1234, 0x0001, "C2", 0xFF);
    own->addInterface(0, {1});
    backend.addDevice(clone);
    backend.addDevice(own);
    HidBackend::install(&backend);
    const int exits = backend.exitCount();
    {
        UHid hid(nullptr, nullptr, nullptr);
        // No device of the first ids: the fallback ids, the maker's collections only.
        const QVariantList list = hid.getDeviceListWithFallback(Zorvi, 0x5555, 0x1234, 0x0001,
                                                                0xFF00, 1);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().toMap().value("serial").toString(), QString("C2"));
        // The only transport, with no handle open, releases the library.
        QCOMPARE(backend.exitCount(), exits + 1);

        // The message is required and not just tolerated: ignoreMessage() fails the test if it is
        // not logged when neither pair of ids has a device.
        QTest::ignoreMessage(QtDebugMsg, "枚举设备为空!");
        QVERIFY(hid.getDeviceListWithFallback(Zorvi, 0x5555, 0x9999, 0x0001, 0xFF00, 1).isEmpty());
    }
    HidBackend::install(nullptr);
}

// Collections of the first ids count whatever their manufacturer string says;
// those of the fallback ids (another vendor's, which anybody's device may carry)
// only with the maker's exact string.
void tst_HidModelMatcher::fallbackQueryManufacturerRule_data()
{
    QTest::addColumn<bool>("firstIdsPresent");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<bool>("listed");
    const QString none;
    QTest::newRow("first ids, the maker's string") << true << "Zorvi" << true;
    QTest::newRow("first ids, another maker's string") << true << "Acme" << true;
    QTest::newRow("first ids, other letter case") << true << "ZORVI" << true;
    QTest::newRow("first ids, no string") << true << none << true;
    QTest::newRow("fallback ids, the maker's string") << false << "Zorvi" << true;
    QTest::newRow("fallback ids, other letter case") << false << "ZORVI" << false;
    // The comparison with the maker's string is exact: no prefix match, no trimming and no folding
    // of case.
    QTest::newRow("fallback ids, trailing word") << false << "Zorvi Inc" << false;
    QTest::newRow("fallback ids, leading blank") << false << " Zorvi" << false;
    QTest::newRow("fallback ids, no string") << false << none << false;
}

void tst_HidModelMatcher::fallbackQueryManufacturerRule()
{
    QFETCH(bool, firstIdsPresent);
    QFETCH(QString, manufacturer);
    QFETCH(bool, listed);
    SimHidBackend backend;
    auto device = firstIdsPresent
        ? std::make_shared<SimMemoryDevice>(Zorvi, 0x5555, "D1", 0xFF)
        : std::make_shared<SimMemoryDevice>(0x1234, 0x0001, "D1", 0xFF);
    device->setManufacturer(manufacturer);
    device->addInterface(0, {1});
    backend.addDevice(device);
    HidBackend::install(&backend);
    {
        UHid hid(nullptr, nullptr, nullptr);
        const QVariantList list =
            hid.getDeviceListWithFallback(Zorvi, 0x5555, 0x1234, 0x0001, 0xFF00, 1);
        QCOMPARE(list.size(), listed ? 1 : 0);
        if (listed) {
            const QVariantMap map = list.first().toMap();
            QCOMPARE(map.value("serial").toString(), QString("D1"));
            QCOMPARE(map.value("manufacturer").toString(), manufacturer);
            // A null QString compares equal to an empty one, so the line above could not tell them
            // apart; a missing string has to stay null in the result.
            QCOMPARE(map.value("manufacturer").isNull(), manufacturer.isNull());
            QVERIFY(map.contains("pathID"));
        }
    }
    HidBackend::install(nullptr);
}

// A device of the first ids that lacks the wanted collection still ends the
// query: the fallback ids are not enumerated, so a clone under them is not taken
// for the device.
void tst_HidModelMatcher::fallbackIdsOnlyWhenFirstIdsAreAbsent()
{
    SimHidBackend backend;
    auto own = std::make_shared<SimMemoryDevice>(Zorvi, 0x5555, "OWN", 0xFF);
    // This device has usage 2 while the query asks for usage 1: present, but with no collection to
    // list.
    own->addInterface(0, {2});
    auto fallback = std::make_shared<SimMemoryDevice>(0x1234, 0x0001, "FALLBACK", 0xFF);
    fallback->addInterface(0, {1});
    backend.addDevice(own);
    backend.addDevice(fallback);
    HidBackend::install(&backend);
    {
        UHid hid(nullptr, nullptr, nullptr);
        // The list is empty although the fallback device has the wanted usage: what counts is that
        // a device of the first ids exists, not that it matched.
        QVERIFY(hid.getDeviceListWithFallback(Zorvi, 0x5555, 0x1234, 0x0001, 0xFF00, 1).isEmpty());

        // With the first ids' device gone the fallback device is found.
        backend.removeDevice(own);
        // The transport is the same one as before, so this also shows that a query enumerates the
        // devices anew and does not rely on what the last one found.
        const QVariantList list =
            hid.getDeviceListWithFallback(Zorvi, 0x5555, 0x1234, 0x0001, 0xFF00, 1);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().toMap().value("serial").toString(), QString("FALLBACK"));
    }
    HidBackend::install(nullptr);
}

KBAY_TEST_GUILESS_MAIN(tst_HidModelMatcher)
#include "tst_HidModelMatcher.moc"

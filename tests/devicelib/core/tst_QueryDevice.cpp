// Finding the maker's devices: simulated devices enumerate to named models with
// their type and connection, per product line, and the identifier lookups name
// a shared id by the same model as the device list.
#include "BaseDevice.h"
#include "HidBackend.h"
#include "HidrawPathLayer.h"
#include "QueryDevice.h"
#include "SimHidBackend.h"
#include "SimMemoryDevice.h"
#include "TestMain.h"
#include "VariantTypes.h"

#include <QTest>

namespace {
std::shared_ptr<SimMemoryDevice> simulated(quint16 pid, const QString& serial, int iface)
{
    auto device = std::make_shared<SimMemoryDevice>(0x24AE, pid, serial, 0xFF);
    device->setProductName(serial);
    device->addInterface(iface, {0x0E, 0x02});
    return device;
}

// The usage of each collection of the interface, in the order of its report
// descriptor: the first is col01.
using Collections = QList<quint16>;

// The TZ6 receiver's interface 0, on the vendor page, each collection with an
// input report of its own.
std::shared_ptr<SimMemoryDevice> tz6Receiver(const Collections& usages)
{
    auto device = std::make_shared<SimMemoryDevice>(0x24AE, 0x7203, "TZ6", 0xFF);
    device->setProductName("TZ6");
    QList<SimCollection> collections;
    for (int i = 0; i < usages.size(); ++i)
        collections.append(SimDevice::vendorCollection(usages.at(i), {quint8(0x40 + i)}));
    device->addInterface(0, collections);
    return device;
}

QString collectionOf(const QString& path)
{
    const int at = path.indexOf("&col");
    return at < 0 ? QString() : path.mid(at + 1, 5);
}

QVariantMap byName(const QVariantList& list, const QString& name)
{
    for (const QVariant& item : list) {
        if (item.toMap().value("name").toString() == name)
            return item.toMap();
    }
    return {};
}
} // namespace

Q_DECLARE_METATYPE(Collections)

class tst_QueryDevice : public QObject
{
    Q_OBJECT

private slots:
    void init() { HidBackend::install(&m_backend); }
    void cleanup()
    {
        HidBackend::install(nullptr);
        for (const auto& device : m_backend.devices())
            m_backend.removeDevice(device);
    }

    void mouseReceiverAndKeyboard();
    void productLines_data();
    void productLines();
    void chipFilter();
    void sharedProductIdNamedAlike();
    void correspondingDevice();
    void tz6CommandCollection_data();
    void tz6CommandCollection();
    void tz6WithoutThirdCollectionIsNotListed();
    void aiMatchingHasNoTz6Rule();
    void valueTypesOfMatchedMaps();
    void valueTypesOfPlainMaps_data();
    void valueTypesOfPlainMaps();
    void valueTypesOfCorrespondingDevice();

private:
    SimHidBackend m_backend;
};

void tst_QueryDevice::mouseReceiverAndKeyboard()
{
    m_backend.addDevice(simulated(0x418A, "MOUSE", 1));    // KX9PRO on its cable
    m_backend.addDevice(simulated(0x1870, "RECEIVER", 1)); // LW760 through its receiver
    m_backend.addDevice(simulated(0x4805, "KEYBOARD", 2)); // Y700diy-98 on its cable

    const QVariantList list = QueryDevice(1).getDeviceList();
    QCOMPARE(list.size(), 3);

    struct Expected { const char* name; int type; const char* connect; int chip; int pid; };
    const Expected expected[] = {{"KX9PRO", 1, "wired", 9, 0x418A},
                                 {"LW760", 1, "wireless", 7, 0x1870},
                                 {"Y700diy-98", 0, "wired", 2, 0x4805}};
    for (const Expected& e : expected) {
        const QVariantMap map = byName(list, e.name);
        QVERIFY2(!map.isEmpty(), e.name);
        QCOMPARE(map.value("type").toInt(), e.type);
        QCOMPARE(map.value("connectType").toString(), QString(e.connect));
        QCOMPARE(map.value("pid").toInt(), e.pid);
        QVERIFY(!map.value("path").toString().isEmpty());
        QVERIFY(!map.value("path_report").toString().isEmpty());
        // The device object takes its chip from the model table.
        BaseDevice device(e.name, e.connect);
        QCOMPARE(device.getDeviceInfo().value("ChipType").toInt(), e.chip);
    }
}

void tst_QueryDevice::productLines_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("main line") << 1 << QStringList{"KX9PRO"};
    QTest::newRow("internet-cafe line") << 2 << QStringList{"RQM612"};
    QTest::newRow("every model") << 0 << QStringList{"KX9PRO", "RQM612"};
    QTest::newRow("unknown mode") << 7 << QStringList{};
}

void tst_QueryDevice::productLines()
{
    QFETCH(int, mode);
    QFETCH(QStringList, names);
    m_backend.addDevice(simulated(0x418A, "MOUSE", 1));
    m_backend.addDevice(simulated(0x460A, "CAFE", 1));

    QStringList found;
    for (const QVariant& item : QueryDevice(mode).getDeviceList())
        found << item.toMap().value("name").toString();
    found.sort();
    QCOMPARE(found, names);
}

void tst_QueryDevice::chipFilter()
{
    m_backend.addDevice(simulated(0x418A, "MOUSE", 1));
    m_backend.addDevice(simulated(0x4805, "KEYBOARD", 2));
    QueryDevice query(1);
    QCOMPARE(query.getDeviceList(std::vector<int>{2}).size(), 1);
    QCOMPARE(query.getDeviceList(std::vector<int>{2, 9}).size(), 2);
    QVERIFY(query.getDeviceList(std::vector<int>{}).isEmpty());
}

void tst_QueryDevice::sharedProductIdNamedAlike()
{
    // 0x4427 is the cable id of two models; both lookups name the same one.
    m_backend.addDevice(simulated(0x4427, "SHARED", 1));
    QueryDevice query(0);
    const QVariantList list = query.getDeviceList();
    QCOMPARE(list.size(), 1);
    const QString listed = list.first().toMap().value("name").toString();
    QCOMPARE(listed, QString("KX9PRO 4K_B"));
    QCOMPARE(query.getDeviceMap().value("4427").toString(), listed);
    QVERIFY(!query.getDeviceMap().contains("0x4427"));
}

void tst_QueryDevice::correspondingDevice()
{
    QueryDevice query(1);
    const QVariantList found = query.getCorrespondingDevice(0x24AE, 0x4610, "AA:BB");
    QCOMPARE(found.size(), 1);
    const QVariantMap map = found.first().toMap();
    QCOMPARE(map.value("name").toString(), QString("KX0"));
    QCOMPARE(map.value("connectType").toString(), QString("ble"));
    QCOMPARE(map.value("address").toString(), QString("AA:BB"));
    QCOMPARE(map.value("type").toInt(), 1);

    const QVariantList none = query.getCorrespondingDevice(0x24AE, 0x0001, "x");
    QCOMPARE(none.size(), 1);
    QVERIFY(none.first().toMap().isEmpty());
    QVERIFY(query.transmitMacAddress(QString(), QString()).isEmpty());
    QCOMPARE(query.getDeviceNum(0x24AE, 0x418A), 0);
}

// The TZ6 receiver offers usage 0x01 on several collections of interface 0; only
// the third takes commands. Any other one as "path" and every command goes to a
// collection the headset does not read.
void tst_QueryDevice::tz6CommandCollection_data()
{
    QTest::addColumn<Collections>("collections");
    QTest::newRow("col03 after a usage-1 col01") << Collections{0x01, 0x0C, 0x01};
    QTest::newRow("col03, then a later usage-1 collection") << Collections{0x80, 0x0C, 0x01, 0x01};
}

void tst_QueryDevice::tz6CommandCollection()
{
    QFETCH(Collections, collections);
    m_backend.addDevice(tz6Receiver(collections));

    const QVariantList list = QueryDevice(1).getDeviceList();
    QCOMPARE(list.size(), 1);
    const QVariantMap map = list.first().toMap();
    QCOMPARE(map.value("name").toString(), QString("TZ6"));
    QCOMPARE(map.value("type").toInt(), 3);
    QCOMPARE(map.value("connectType").toString(), QString("wireless"));
    QCOMPARE(collectionOf(map.value("path").toString()), QString("col03"));
    QCOMPARE(collectionOf(map.value("path_report").toString()), QString("col02"));
}

// Without a usage-1 collection at col03 the receiver has no command collection
// and is not listed, although usage 0x01 is there on other collections.
void tst_QueryDevice::tz6WithoutThirdCollectionIsNotListed()
{
    m_backend.addDevice(tz6Receiver({0x01, 0x01, 0x0C, 0x01}));
    QVERIFY(QueryDevice(1).getDeviceList().isEmpty());
    QVERIFY(QueryDevice(0).getDeviceList().isEmpty());
}

// The AI-keyboard matching does not test the collection: the last usage-1
// collection enumerated gives "path".
void tst_QueryDevice::aiMatchingHasNoTz6Rule()
{
    m_backend.addDevice(tz6Receiver({0x80, 0x0C, 0x01, 0x01}));
    const QVariantMap map = byName(QueryDevice(1).getDeviceListAI(), "TZ6");
    QVERIFY(!map.isEmpty());
    QCOMPARE(collectionOf(map.value("path").toString()), QString("col04"));
}

// The GUI reads "type" and "iface" as numbers and "pid" and "vid" with toString()
// into decimal text: a hexadecimal text or a string in their place changes what
// it stores.
void tst_QueryDevice::valueTypesOfMatchedMaps()
{
    m_backend.addDevice(simulated(0x418A, "MOUSE", 1)); // KX9PRO on its cable
    const QMap<QString, int> matched = {
        {"connectType", QMetaType::QString}, {"path", QMetaType::QString},
        {"path_report", QMetaType::QString}, {"name", QMetaType::QString},
        {"type", QMetaType::Int},            {"pid", QMetaType::Int},
        {"vid", QMetaType::Int},             {"product", QMetaType::QString},
        {"serial", QMetaType::QString},      {"iface", QMetaType::Int},
        {"pathID", QMetaType::QString}};
    QueryDevice query(1);
    const QVariantList list = query.getDeviceList();
    QCOMPARE(list.size(), 1);
    compareTypes(list.first().toMap(), matched);

    QMap<QString, int> ai = matched;
    ai.remove("serial");
    const QVariantList aiList = query.getDeviceListAI();
    QCOMPARE(aiList.size(), 1);
    compareTypes(aiList.first().toMap(), ai);

    const QVariantMap ids = query.getDeviceMap();
    QVERIFY(!ids.isEmpty());
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        QVERIFY2(it.value().userType() == QMetaType::QString, qPrintable(it.key()));
}

void tst_QueryDevice::valueTypesOfPlainMaps_data()
{
    QTest::addColumn<int>("query");
    QTest::addColumn<bool>("withPathId");
    QTest::newRow("by ids and interface with a collection part") << 0 << true;
    QTest::newRow("by identifier text") << 1 << false;
    QTest::newRow("by the maker's filters") << 2 << false;
}

void tst_QueryDevice::valueTypesOfPlainMaps()
{
    QFETCH(int, query);
    QFETCH(bool, withPathId);
    m_backend.addDevice(simulated(0x418A, "MOUSE", 1));
    QueryDevice device(1);
    QVariantList list;
    if (query == 0)
        list = device.getDeviceList(0x24AE, 0x418A, 1);
    else if (query == 1)
        list = device.getDeviceList(QStringLiteral("|9390%1|").arg(0x418A), -1);
    else
        list = device.getDeviceList(QVariantList{QVariantMap{{"vid", 0x24AE}, {"pid", 0x418A},
                                                             {"iface", -1}}});
    QCOMPARE(list.size(), 2);
    QMap<QString, int> plain = {
        {"path", QMetaType::QString},    {"vid", QMetaType::Int},
        {"pid", QMetaType::Int},         {"manufacturer", QMetaType::QString},
        {"product", QMetaType::QString}, {"serial", QMetaType::QString},
        {"proVersion", QMetaType::Int},  {"iface", QMetaType::Int},
        {"channel", QMetaType::Int}};
    if (withPathId)
        plain.insert("pathID", QMetaType::QString);
    for (const QVariant& item : list)
        compareTypes(item.toMap(), plain);
}

void tst_QueryDevice::valueTypesOfCorrespondingDevice()
{
    const QVariantList found = QueryDevice(1).getCorrespondingDevice(0x24AE, 0x4610, "AA:BB");
    QCOMPARE(found.size(), 1);
    compareTypes(found.first().toMap(),
                 {{"name", QMetaType::QString}, {"connectType", QMetaType::QString},
                  {"pid", QMetaType::Int}, {"vid", QMetaType::Int},
                  {"address", QMetaType::QString}, {"type", QMetaType::Int}});
}

KBAY_TEST_GUILESS_MAIN(tst_QueryDevice)
#include "tst_QueryDevice.moc"

// Finding the maker's devices: simulated devices enumerate to named models with
// their type and connection, per product line, and the identifier lookups name
// a shared id by the same model as the device list.
#include "BaseDevice.h"
#include "HidBackend.h"
#include "QueryDevice.h"
#include "SimHidBackend.h"
#include "SimMemoryDevice.h"

#include <QTest>

namespace {
std::shared_ptr<SimMemoryDevice> simulated(quint16 pid, const QString& serial, int iface)
{
    auto device = std::make_shared<SimMemoryDevice>(0x24AE, pid, serial, 0xFF);
    device->setProductName(serial);
    device->addInterface(iface, {0x0E, 0x02});
    return device;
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

QTEST_GUILESS_MAIN(tst_QueryDevice)
#include "tst_QueryDevice.moc"

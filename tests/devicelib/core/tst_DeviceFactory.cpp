// The device class each model name gets.
#include "BaseDevice.h"
#include "DeviceFactory.h"
#include "DeviceInfoManager.h"

#include <QTest>

#include <memory>

class tst_DeviceFactory : public QObject
{
    Q_OBJECT

private slots:
    void classByName_data();
    void classByName();
    void tz4HasNoDevice();
    void connectionTypeDoesNotChooseTheClass();
    void everyTableModelGetsADevice();
};

void tst_DeviceFactory::classByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");

    const QList<QPair<const char*, const char*>> rows = {
        {"KX9Air HSDM", "MouseForRealtek"},      {"Y30PRO 4K_B", "MouseForRealtek"},
        {"KX9PRO", "MouseForNordic52"},          {"Y300PRO", "MouseForNordic52"},
        {"KX0", "MouseForNordic54"},             {"RQM612MAXTest", "MouseForNordic54"},
        {"KX2Air MAX", "MouseForNordic54"},      {"KX7ULTRA NL", "MouseForNearLink"},
        {"KX2 TL", "MouseForTelink3228C"},       {"LW760", "MouseForTelink"},
        {"LW760ai", "MouseForTelink"},           {"LW760AI", "MouseForTelinkAi"},
        {"lw760ai", "KeyBoard"},                 {"W180 Silent", "MouseForTelink8373"},
        {"LW760 NL", "MouseForNearLink21E"},     {"KX7SE", "MouseForWCH"},
        {"WCH Mouse", "MouseForWCH"},            {"Y20S", "MouseForInternet"},
        {"NW3", "MouseForInternet"},             {"RQPR6", "MouseForInternetNordic54"},
        {"U6 PLUS", "BaseStation"},              {"NQR8 PLUS", "BaseStation"},
        {"RQPR8", "BaseStationForInternet"},     {"TZ6", "HeadPhoneForViroved"},
        {"RQPR3", "HeadPhone"},                  {"Y700diy-98 LRV", "KBForTelink"},
        {"H83 Air", "KBForTelink"},              {"S67", "KBForTelink"},
        {"N67", "KBForWCH585"},                  {"RQK750-98", "KBForWCH585"},
        {"AIKeyboard", "KBForAI"},               {"", "KeyBoard"},
        {"Unknown model", "KeyBoard"},
        // Models that no other rule takes are keyboards whatever their type.
        {"H83", "KeyBoard"},                     {"N67-Old", "KeyBoard"},
        {"KX9PRO-4K", "KeyBoard"},               {"Y30PRO", "KeyBoard"},
        {"RQH750", "KeyBoard"},                  {"TelinkMS 2.4G", "KeyBoard"},
    };
    for (const auto& row : rows)
        QTest::newRow(row.first[0] ? row.first : "(empty)") << QString(row.first) << QString(row.second);
}

void tst_DeviceFactory::classByName()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice(name, "wired"));
    QVERIFY(device);
    QCOMPARE(QString(device->metaObject()->className()), className);
}

void tst_DeviceFactory::tz4HasNoDevice()
{
    QVERIFY(!DeviceFactory::getDevice("TZ4", "wired"));
}

void tst_DeviceFactory::connectionTypeDoesNotChooseTheClass()
{
    for (const QString connect : {"wired", "wireless", "ble", ""}) {
        std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice("LW760", connect));
        QCOMPARE(QString(device->metaObject()->className()), QString("MouseForTelink"));
        QCOMPARE(device->getConnectType(), connect);
    }
    std::unique_ptr<BaseDevice> first(DeviceFactory::getDevice("KX0", "wired"));
    std::unique_ptr<BaseDevice> second(DeviceFactory::getDevice("KX0", "wired"));
    QVERIFY(first.get() != second.get());
}

void tst_DeviceFactory::everyTableModelGetsADevice()
{
    const DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(0);
    QVERIFY(!table.isEmpty());
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice(it.key(), "wired"));
        QVERIFY2(device, qPrintable(it.key()));
        QCOMPARE(device->getDeviceInfo().value("DeviceType").toInt(), int(it.value().deviceType));
    }
}

QTEST_GUILESS_MAIN(tst_DeviceFactory)
#include "tst_DeviceFactory.moc"

// The device list rebuilt from simulated devices found by the real enumeration:
// rows, icons and pictures per device, a station showing the mouse paired behind
// it, the internet-café product line, and the advertisement cards that a local
// service answers after the devices.
#include "ClockTimer.h"
#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "DeviceRequestQueue.h"
#include "DevicesTestRig.h"
#include "Edition.h"
#include "HomeAdvertisements.h"
#include "HttpServerHandler.h"
#include "MQuickView.h"
#include "MemorySettingsStore.h"
#include "NetTestServer.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray adReply()
{
    QJsonObject material3{{"imageUrl", "https://ads.example/3.png"}, {"jumpUrl", "https://ads.example/3"}, {"sort", 3}};
    QJsonObject material1{{"imageUrl", "https://ads.example/1.png"}, {"jumpUrl", "http://ads.example/1"}, {"sort", 1}};
    QJsonObject material2{{"imageUrl", "file:///etc/passwd"}, {"jumpUrl", "https://ads.example/2"}, {"sort", 2}};
    QJsonObject card{{"title", "New mouse"}, {"subtitle", "Lighter"}, {"iconLightUrl", "https://ads.example/l.png"},
                     {"iconDarkUrl", "https://ads.example/d.png"},
                     {"materials", QJsonArray{material3, material1, material2}}};
    QJsonObject bare{{"title", "Bare"}};
    return QJsonDocument(QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", QJsonArray{card, bare}}}).toJson();
}

QStringList column(DeviceModel* model, const char* key)
{
    QStringList values;
    for (int i = 0; i < model->rowCount(); ++i)
        values << model->get(i).value(key).toString();
    return values;
}
} // namespace

class tst_DeviceListManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rebuildFromSimulatedDevices();
    void noDevices();
    void stationShowsPairedMouse();
    void cybercafeEdition();
    void relaysEachChangeOnce();
    void batteryUpdates();
    void cardsSwitchedOff_data();
    void cardsSwitchedOff();
    void lateReplyAddsNothing();
    void replyParsing_data();
    void replyParsing();
    void currentConfigurationName_data();
    void currentConfigurationName();
    void plainHttpBaseSendsNothing();

private:
    void createManager(const QString& baseUrl = QString());
    PipelineDeviceSource* source() const { return static_cast<PipelineDeviceSource*>(m_manager->deviceHandler()); }
    bool rebuild() { return DevicesTestRig::scanAndOpen(*source()); }
    // Moves the fake clock past every pause the rebuild's device exchanges wait for.
    void passSettlePauses()
    {
        for (qint64 left = m_manager->settlePauseLeftMs(); left >= 0; left = m_manager->settlePauseLeftMs()) {
            m_rig->clock.advanceUs(left * 1000);
            ClockTimer::processDue();
        }
    }
    std::unique_ptr<DevicesTestRig> m_rig;
    std::unique_ptr<NetTestServer> m_server;
    // The server's throw-away certificate, trusted by the process while a test runs.
    std::unique_ptr<QTemporaryDir> m_certificateHome;
    QSslConfiguration m_previousSsl;
    std::unique_ptr<MQuickView> m_view;
    MemorySettingsStore* m_settings = nullptr;
    std::unique_ptr<DeviceListManager> m_manager;
    QByteArray m_reply;
};

void tst_DeviceListManager::init()
{
    m_rig = std::make_unique<DevicesTestRig>();
    // The driver service is reached over https only.
    m_certificateHome = std::make_unique<QTemporaryDir>();
    QSslCertificate certificate;
    QSslKey key;
    QVERIFY(NetTestServer::makeCertificate(m_certificateHome->path(), &certificate, &key));
    m_server = std::make_unique<NetTestServer>();
    QVERIFY(m_server->startTls(certificate, key));
    m_previousSsl = QSslConfiguration::defaultConfiguration();
    QSslConfiguration ssl = m_previousSsl;
    ssl.setCaCertificates({certificate});
    QSslConfiguration::setDefaultConfiguration(ssl);
    m_reply = QJsonDocument(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}).toJson();
    m_server->setHandler([this](const NetTestRequest&) {
        NetTestResponse response;
        response.body = m_reply;
        return response;
    });
    m_view = std::make_unique<MQuickView>(0, 0);
    m_settings = new MemorySettingsStore(m_view.get());
    m_settings->setTemplate({{"HomepageAdDisplay", "true"}, {"PreviousRecordedVersion", "1.0.19"}});
    m_view->setConfigEngine(m_settings);
}

void tst_DeviceListManager::cleanup()
{
    m_manager.reset();
    m_view.reset();
    m_server.reset();
    QSslConfiguration::setDefaultConfiguration(m_previousSsl);
    m_certificateHome.reset();
    m_rig.reset();
    Edition::setCurrent(QString());
}

void tst_DeviceListManager::createManager(const QString& baseUrl)
{
    DeviceListManager::Services services;
    services.handler = new PolledPipelineSource(DeviceListManager::queryModeForEdition());
    services.reader = new DeviceRequestQueue;
    services.advertisements = new HomeAdvertisements;
    services.advertisements->setServiceBaseUrl(baseUrl.isEmpty() ? m_server->baseUrl() + "/" : baseUrl);
    m_manager = std::make_unique<DeviceListManager>(m_view.get(), nullptr, nullptr, services);
}

void tst_DeviceListManager::rebuildFromSimulatedDevices()
{
    m_reply = adReply();
    m_rig->plug(DevicesTestRig::Kx9ProWired, "MOUSE");
    m_rig->plug(DevicesTestRig::Y700diy98Wired, "KEYBOARD", 2);
    m_rig->plugHeadsetReceiver("HEADSET");
    createManager();
    QCOMPARE(m_view->rootContext()->contextProperty("device_manager_HL").value<QObject*>(),
             m_manager->deviceManager());
    QVERIFY(m_view->rootContext()->contextProperty("pairmanager").value<QObject*>());
    QSignalSpy listChanged(m_manager.get(), &DeviceListManager::deviceListChanged);
    QSignalSpy disconnected(m_manager.get(), &DeviceListManager::deviceDisconnection);
    QSignalSpy cards(m_manager.get(), &DeviceListManager::adCountChanged);
    QVERIFY(rebuild());

    DeviceModel* model = m_manager->deviceModel();
    // The enumeration's model filter lists the devices in model-name order.
    QCOMPARE(column(model, "deviceName"), (QStringList{"KX9PRO", "TZ6", "Y700diy-98"}));
    QCOMPARE(column(model, "typeImageSource"),
             (QStringList{"qrc:/Image/Icon/ms_wired_", "qrc:/Image/Icon/hp_wireless_", "qrc:/Image/Icon/kb_wired_"}));
    // No device profile for these models: the picture is named after the model.
    QCOMPARE(model->get(0).value("imageSource").toString(), QString("qrc:/Image/Device/KX9PRO.png"));
    QVERIFY(m_manager->deviceManager()->visible());
    QCOMPARE(listChanged.count(), 1);
    // No device was entered, so the entered device is gone.
    QCOMPARE(disconnected.count(), 1);
    // The records keep what the list shows.
    QCOMPARE(source()->deviceRecords().first().info.typeImageSource, QString("qrc:/Image/Icon/ms_wired_"));

    // The cards come with the reply, after the devices.
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->adCount(), 2, TestWait::Ms);
    QCOMPARE(model->rowCount(), 5);
    const QVariantMap card = model->get(3);
    QCOMPARE(card.value("deviceType").toInt(), 99);
    QCOMPARE(card.value("deviceName").toString(), QString("New mouse"));
    QCOMPARE(card.value("subTitle").toString(), QString("Lighter"));
    // Sorted by "sort", pairs kept together; only https addresses survive.
    QCOMPARE(card.value("imageUrls").toStringList(),
             (QStringList{"https://ads.example/1.png", "", "https://ads.example/3.png"}));
    QCOMPARE(card.value("jumpUrls").toStringList(), (QStringList{"", "https://ads.example/2", "https://ads.example/3"}));
    QCOMPARE(model->get(4).value("imageUrls").toStringList(), QStringList{});

    const QJsonObject body = QJsonDocument::fromJson(m_server->requests.last().body).object();
    QCOMPARE(body.value("type").toString(), QString("home_product_list"));
    QCOMPARE(body.value("terminalType").toString(), QString("china_game"));
    QCOMPARE(m_server->requests.last().path(), QByteArray("/v1/ads/openApi/list"));

    // Entering the mouse makes a later rebuild keep it.
    m_manager->setCurrentPath(model->get(0).value("devicePath").toString());
    disconnected.clear();
    m_manager->slotDeviceListChanged();
    QCOMPARE(disconnected.count(), 0);
    QCOMPARE(m_manager->adCount(), 0); // cleared until the next reply
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->adCount(), 2, TestWait::Ms);
    QCOMPARE(model->rowCount(), 5);
}

void tst_DeviceListManager::noDevices()
{
    createManager();
    m_manager->deviceManager()->setVisible(true);
    QSignalSpy listChanged(m_manager.get(), &DeviceListManager::deviceListChanged);
    QSignalSpy disconnected(m_manager.get(), &DeviceListManager::deviceDisconnection);
    m_manager->slotDeviceListChanged();
    QCOMPARE(m_manager->deviceModel()->rowCount(), 0);
    QVERIFY(!m_manager->deviceManager()->visible());
    QCOMPARE(listChanged.count(), 1);
    QCOMPARE(disconnected.count(), 1);
    // An empty "data" array leaves no cards.
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->advertisements()->isPending(), TestWait::Ms);
    QCOMPARE(m_manager->adCount(), 0);
}

void tst_DeviceListManager::stationShowsPairedMouse()
{
    auto station = m_rig->plug(DevicesTestRig::Nqr8PlusStation, "STATION", 1, {0x0E, 0x02},
                                DevicesTestRig::ReceiverPrefix);
    // The station's memory names the mouse paired behind it: KX9PRO through its receiver.
    station->setMemory(0x0004, QByteArray::fromHex("5a180000"));
    createManager();
    QVERIFY(rebuild());
    // The first rebuild runs while the station is still opening (the real one
    // waits for it); the next one finds it open.
    m_manager->slotDeviceListChanged();
    passSettlePauses();
    DeviceModel* model = m_manager->deviceModel();
    QCOMPARE(model->rowCount(), 1);
    QVariantMap row = model->get(0);
    QCOMPARE(row.value("deviceName").toString(), QString("KX9PRO"));
    QCOMPARE(row.value("deviceType").toInt(), 1);
    QCOMPARE(row.value("connectType").toString(), QString("wireless"));
    QCOMPARE(row.value("typeImageSource").toString(), QString("qrc:/Image/Icon/ms_wireless_"));
    QCOMPARE(row.value("oldDeviceName").toString(), QString("NQR8 PLUS"));
    QCOMPARE(row.value("oldDeviceType").toInt(), 5);
    BaseDevice* device = source()->deviceRecords().first().device;
    QCOMPARE(device->getDeviceInfo().value("DeviceName").toString(), QString("KX9PRO"));
    QCOMPARE(device->getDeviceInfo().value("OldName").toString(), QString("NQR8 PLUS"));
    QCOMPARE(device->getDeviceInfo().value("DeviceType").toInt(), 1);

    // The mouse leaves: the row is the station again.
    QSignalSpy imageChanged(m_manager.get(), &DeviceListManager::deviceImgChanged);
    m_manager->slotInternetDeviceDataChanged(source()->deviceRecords().first().info, 0x185A, false);
    row = model->get(0);
    QCOMPARE(row.value("deviceName").toString(), QString("NQR8 PLUS"));
    QCOMPARE(row.value("deviceType").toInt(), 5);
    QCOMPARE(row.value("connectType").toString(), QString("wired"));
    QCOMPARE(row.value("oldDeviceType").toInt(), -1);
    QCOMPARE(row.value("typeImageSource").toString(), QString("qrc:/Image/Icon/hub_wired_"));
    QCOMPARE(device->getDeviceInfo().value("DeviceName").toString(), QString("NQR8 PLUS"));
    QCOMPARE(imageChanged.count(), 1);

    // A receiver event without a paired device only clears the battery setting.
    m_settings->setValue("battery", "50");
    m_manager->slotInternetDeviceDataChanged(source()->deviceRecords().first().info, 0, true);
    QCOMPARE(m_settings->getValue("battery", false).toInt(), -1);
    QCOMPARE(imageChanged.count(), 1);
}

void tst_DeviceListManager::cybercafeEdition()
{
    Edition::setCurrent("Cybercafe");
    m_rig->plug(DevicesTestRig::Kx9ProWired, "MOUSE");
    m_rig->plug(DevicesTestRig::Rqm612Wired, "CAFEMOUSE");
    createManager();
    QCOMPARE(m_manager->queryMode(), 2);
    QVERIFY(rebuild());
    QCOMPARE(column(m_manager->deviceModel(), "deviceName"), QStringList{"RQM612"});
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->requests.isEmpty(), TestWait::Ms);
    const QJsonObject body = QJsonDocument::fromJson(m_server->requests.last().body).object();
    QCOMPARE(body.value("terminalType").toString(), QString("china_cybercafe"));
}

void tst_DeviceListManager::relaysEachChangeOnce()
{
    m_rig->plug(DevicesTestRig::Kx9ProWired, "MOUSE");
    createManager();
    QVERIFY(rebuild());
    m_manager->slotDeviceListChanged();
    m_manager->slotDeviceListChanged();
    QSignalSpy rt(m_manager.get(), &DeviceListManager::rtChanged);
    QSignalSpy dpi(m_manager.get(), &DeviceListManager::emitDpiChange);
    BaseDevice* device = source()->deviceRecords().first().device;
    emit device->emitRTChange({{"ID", 1}});
    emit device->emitDpiChange({});
    QCOMPARE(rt.count(), 1);
    QCOMPARE(dpi.count(), 1);
}

void tst_DeviceListManager::batteryUpdates()
{
    m_rig->plug(DevicesTestRig::Kx9ProWired, "MOUSE");
    createManager();
    QVERIFY(rebuild());
    QSignalSpy tray(m_manager.get(), &DeviceListManager::trayDeviceInfo);
    DeviceDataInfo info = source()->deviceRecords().first().info;
    info.batteryValue = "64";
    info.batteryStatus = 2;
    info.deviceName = "renamed"; // only the battery fields are taken
    m_manager->slotDeviceDataChanged(info);
    QCOMPARE(tray.count(), 1);
    const QVariantMap row = m_manager->deviceModel()->get(0);
    QCOMPARE(row.value("batteryValue").toString(), QString("64"));
    QCOMPARE(row.value("batteryStatus").toInt(), 2);
    QCOMPARE(row.value("deviceName").toString(), QString("KX9PRO"));
}

void tst_DeviceListManager::cardsSwitchedOff_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("requested");
    QTest::newRow("switched off in this version") << "1.0.19" << false;
    QTest::newRow("switched off in an earlier version") << "1.0.18" << true;
}

void tst_DeviceListManager::cardsSwitchedOff()
{
    QFETCH(QString, version);
    QFETCH(bool, requested);
    m_reply = adReply();
    m_settings->setValue("HomepageAdDisplay", "false");
    m_settings->setValue("PreviousRecordedVersion", version);
    createManager();
    QCOMPARE(m_manager->advertisements()->isPending(), requested);
    QCOMPARE(m_settings->getValue("HomepageAdDisplay", true).toString(), QString(requested ? "true" : "false"));
    if (requested)
        QTRY_COMPARE_WITH_TIMEOUT(m_manager->adCount(), 2, TestWait::Ms);
    // A request sent now reaches the service behind any the manager sent.
    QVERIFY(m_server->roundTrip());
    QCOMPARE(m_server->requests.size(), requested ? 1 : 0);
}

void tst_DeviceListManager::plainHttpBaseSendsNothing()
{
    // Fault: the cards asked over plain http.
    NetTestServer plain;
    QVERIFY(plain.start());
    m_reply = adReply();
    createManager(plain.baseUrl() + "/");
    QVERIFY(!m_manager->advertisements()->isPending());
    QVERIFY(plain.roundTrip());
    QVERIFY(plain.requests.isEmpty());
    QCOMPARE(m_manager->adCount(), 0);
}

void tst_DeviceListManager::lateReplyAddsNothing()
{
    m_reply = adReply();
    // The service answers the cards only after the list was cleared.
    m_server->setHandler([this](const NetTestRequest& request) {
        NetTestResponse response;
        response.body = m_reply;
        response.held = request.path() == QByteArray("/") + HomeAdvertisements::RequestPath;
        return response;
    });
    createManager();
    QVERIFY(m_manager->advertisements()->isPending());
    QSignalSpy adCount(m_manager.get(), &DeviceListManager::adCountChanged);
    m_manager->clearHomeAdInfo();
    QCOMPARE(adCount.count(), 0); // nothing to clear, nothing announced
    // The request has reached the service, or it is gone with its handler.
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->requests.isEmpty()
                                 || m_manager->advertisements()->findChildren<HttpServerHandler*>().isEmpty(),
                             TestWait::Ms);
    // The late answer goes out (unless its client is gone), and the answer of a
    // later request is handled behind it.
    m_server->releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(m_server->openConnections(), 0, TestWait::Ms);
    QVERIFY(m_server->roundTrip());
    QCOMPARE(m_manager->adCount(), 0);
    QCOMPARE(m_manager->deviceModel()->rowCount(), 0);
}

void tst_DeviceListManager::replyParsing_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("not json") << QByteArray("<html>") << false;
    QTest::newRow("error code") << QByteArray(R"({"code": 5, "msg": "denied"})") << false;
    QTest::newRow("data not an array") << QByteArray(R"({"code": 0, "data": {}})") << false;
    QTest::newRow("one card") << QByteArray(R"({"code": 0, "data": [{"title": "A"}]})") << true;
}

void tst_DeviceListManager::replyParsing()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    QVector<DeviceDataInfo> cards;
    QCOMPARE(HomeAdvertisements::parseReply(reply, "china_game", &cards), ok);
    QCOMPARE(cards.size(), ok ? 1 : 0);
}

// The tray's configuration names come from the configuration each device
// reports as current; one it does not have names nothing.
void tst_DeviceListManager::currentConfigurationName_data()
{
    QTest::addColumn<quint16>("pid");
    QTest::addColumn<QString>("model");
    // Where the mouse keeps its configuration-selection word and the name of its
    // configuration 0.
    QTest::addColumn<quint32>("word");
    QTest::addColumn<quint32>("nameField");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("name");
    // A Nordic-54 mouse (KX9 MAX V2) reads both from its memory.
    const quint16 kx9MaxV2Wired = 0x4B08;
    QTest::newRow("its configuration") << kx9MaxV2Wired << "KX9 MAX V2" << 0x10Cu << 0x9ECu << 0 << "Zero";
    QTest::newRow("an unnamed one") << kx9MaxV2Wired << "KX9 MAX V2" << 0x10Cu << 0x9ECu << 1 << "";
    QTest::newRow("erased") << kx9MaxV2Wired << "KX9 MAX V2" << 0x10Cu << 0x9ECu << 0xFF << "";
    // A Nordic-52 mouse (KX9PRO) has the factory configuration only, whatever
    // its memory holds.
    QTest::newRow("the factory configuration")
        << DevicesTestRig::Kx9ProWired << "KX9PRO" << 0x2Cu << 0x6F0u << 1 << "Factory Config";
}

void tst_DeviceListManager::currentConfigurationName()
{
    QFETCH(quint16, pid);
    QFETCH(QString, model);
    QFETCH(quint32, word);
    QFETCH(quint32, nameField);
    QFETCH(int, current);
    QFETCH(QString, name);
    auto mouse = m_rig->plug(pid, "MOUSE");
    mouse->setMemory(word, QByteArray(1, char(current)) + QByteArray(3, '\0'));
    mouse->setMemory(nameField, QByteArray("Zero"));
    createManager();
    QVERIFY(rebuild());
    m_manager->initCurConfig();
    QCOMPARE(m_manager->deviceModel()->get(0).value("deviceName").toString(), model);
    QCOMPARE(m_manager->deviceModel()->get(0).value("curConfigName").toString(), name);
}

KBAY_TEST_MAIN(tst_DeviceListManager)
#include "tst_DeviceListManager.moc"

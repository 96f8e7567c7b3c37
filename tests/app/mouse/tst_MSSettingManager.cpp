// The mouse settings page manager: what it publishes of the mouse (receiver
// folder, panel switches, versions of a settings read), the sleep-time and
// low-battery writes and the factory reset on a simulated mouse, and the
// product colours of the model's profile.
#include "BaseDevice.h"
#include "ConfigManager.h"
#include "DeviceFactory.h"
#include "DeviceProfile.h"
#include "Edition.h"
#include "MSSettingManager.h"
#include "MemorySettingsStore.h"
#include "MQuickView.h"
#include "PointerCenter.h"
#include "ProductColorModel.h"
#include "ReadDataHandler.h"
#include "SettingsPageRig.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QAbstractItemModelTester>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Where the generic mouse keeps the two settings of the page.
constexpr quint32 SleepTimeBlock = 0x08C2;
constexpr quint32 LowPowerBlock = 0x08D8;
constexpr quint32 LowPowerByte = 0x08D9;

// A device object whose identity is given: for models no real class has.
std::unique_ptr<BaseDevice> describedDevice(const QString& name, const QString& connect, int chip, int oldType = 0)
{
    auto device = std::make_unique<BaseDevice>(name, connect);
    QVariantMap info = device->getDeviceInfo();
    info.insert("DeviceName", name);
    info.insert("DeviceRealName", name);
    info.insert("ConnectType", connect);
    info.insert("ChipType", chip);
    info.insert("OldDeviceType", oldType);
    device->setDeviceInfo(info);
    return device;
}

// The device object the library makes for a model, as the enumeration does.
std::unique_ptr<BaseDevice> modelDevice(const QString& model, const QString& connect)
{
    return std::unique_ptr<BaseDevice>(DeviceFactory::getDevice(model, connect));
}

QStringList promptsOf(const QSignalSpy& spy)
{
    QStringList shown;
    for (const QList<QVariant>& call : spy)
        shown << call.at(0).toString() + ": " + call.at(1).toString();
    return shown;
}

} // namespace

class tst_MSSettingManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void identityAndReceiverFolder_data();
    void identityAndReceiverFolder();
    void settingsReadReachesThePage_data();
    void settingsReadReachesThePage();
    void versionAssignment_data();
    void versionAssignment();
    void writesReachTheMouse_data();
    void writesReachTheMouse();
    void factoryReset_data();
    void factoryReset();
    void productColours();
    void forcedUpgradeVersionsReachThePage();
    void withoutDeviceNothingHappens();
};

void tst_MSSettingManager::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_MSSettingManager::cleanup()
{
    Edition::setCurrent(QString());
}

void tst_MSSettingManager::identityAndReceiverFolder_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("connect");
    // -1: the chip type of the model table; otherwise a device of that chip.
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("dongleChipId");
    QTest::addColumn<QString>("folderAtStart");
    QTest::addColumn<QString>("folderAfterRead");
    QTest::addColumn<bool>("noVisibleLW");
    QTest::addColumn<bool>("isWired");

    QTest::newRow("Realtek, chip 0") << "KX9Air HSDM" << "wireless" << -1 << "" << "Dongle_Realtek_mouse"
                                     << "Dongle_Realtek_mouse" << true << false;
    QTest::newRow("Telink receiver, chip 2") << "ZV Telink" << "wireless" << 2 << "7" << "Dongle_Telink"
                                             << "Dongle_Telink" << true << false;
    QTest::newRow("Nordic chip 3 follows the receiver's id")
        << "KXH20Mouse" << "wireless" << -1 << "17" << "Dongle_NordicL15" << "Dongle_NordicL17" << true << false;
    QTest::newRow("id 120 is the H20 receiver") << "KXH20Mouse" << "wireless" << -1 << "120" << "Dongle_NordicL15"
                                                << "Dongle_NordicH20" << true << false;
    QTest::newRow("id 20 is the LM20 receiver") << "KX0" << "wireless" << -1 << "20" << "Dongle_NordicL15"
                                                << "Dongle_NordicLM20" << true << false;
    QTest::newRow("id 0 keeps the name") << "KX0" << "wireless" << -1 << "0" << "Dongle_NordicL15"
                                         << "Dongle_NordicL15" << true << false;
    QTest::newRow("no id keeps the name") << "KX0" << "wireless" << -1 << "" << "Dongle_NordicL15"
                                          << "Dongle_NordicL15" << true << false;
    QTest::newRow("NearLink, chip 4") << "KX7ULTRA NL" << "wireless" << -1 << "" << "Dongle_NearLink"
                                      << "Dongle_NearLink" << true << false;
    QTest::newRow("Telink 82, chip 7") << "LW760" << "wireless" << -1 << "" << "Dongle_Telink82" << "Dongle_Telink82"
                                       << false << false;
    QTest::newRow("Telink AI, chip 7") << "LW760AI" << "wireless" << -1 << "" << "Dongle_Telink_MSAI"
                                       << "Dongle_Telink_MSAI" << false << false;
    QTest::newRow("Nordic L5, chip 8") << "ZV L5" << "wireless" << 8 << "" << "Dongle_NordicL5" << "Dongle_NordicL5"
                                       << true << false;
    QTest::newRow("game Nordic 52, chip 9") << "KX9PRO" << "wired" << -1 << "" << "Dongle_Nordic52_Game"
                                            << "Dongle_Nordic52_Game" << false << true;
    QTest::newRow("other Nordic 52, chip 9") << "KX9PRO-4K" << "wireless" << -1 << "" << "Dongle_Nordic52"
                                             << "Dongle_Nordic52" << false << false;
    QTest::newRow("NearLink 21E, chip 10") << "LW760 NL" << "ble" << -1 << "" << "Dongle_NearLink21E"
                                           << "Dongle_NearLink21E" << false << true;
    QTest::newRow("chip 11 waits for the read, RQM receiver") << "RQM612PRO" << "wired" << -1 << "17" << ""
                                                              << "Dongle_RQPR6" << false << true;
    QTest::newRow("RQM of chip 6") << "RQM612PRO" << "wireless" << 6 << "17" << "Dongle_RQPR6" << "Dongle_RQPR6"
                                   << false << false;
    QTest::newRow("Nordic chip 17") << "KXLM20Mouse" << "wireless" << -1 << "16" << "Dongle_NordicL15"
                                    << "Dongle_NordicL16" << true << false;
    QTest::newRow("chip 13 has no receiver folder") << "W360 Smart" << "ble" << -1 << "5" << "" << "" << true
                                                    << true;
}

// Fault caught: a receiver folder that names another family (or none) on the
// firmware service, so the receiver check fetches a foreign manifest.
void tst_MSSettingManager::identityAndReceiverFolder()
{
    QFETCH(QString, model);
    QFETCH(QString, connect);
    QFETCH(int, chip);
    QFETCH(QString, dongleChipId);
    std::unique_ptr<BaseDevice> device = chip < 0 ? modelDevice(model, connect) : describedDevice(model, connect, chip);
    QVERIFY(device);
    MSSettingManager settings(nullptr, nullptr, device.get(), nullptr, nullptr);
    QCOMPARE(settings.deviceName(), model);
    QCOMPARE(settings.connectType(), connect);
    QCOMPARE(settings.chipType(), device->getDeviceInfo().value("ChipType").toInt());
    QTEST(settings.noVisibleLW(), "noVisibleLW");
    QTEST(settings.isWired(), "isWired");
    QTEST(settings.dongleFolderName(), "folderAtStart");
    QCOMPARE(settings.curDongleChipID(), QString("15"));

    settings.onMsSetInfo({{"CurFWVersion", "V1.2"}, {"curDongleChipID", dongleChipId}});
    QTEST(settings.dongleFolderName(), "folderAfterRead");
    QCOMPARE(settings.curDongleChipID(), dongleChipId);
}

void tst_MSSettingManager::settingsReadReachesThePage_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("sleep");
    QTest::addColumn<int>("lowPower");
    QTest::addColumn<QString>("version");
    // The KX9PRO is a Nordic-52 mouse: its version reads as two hexadecimal numbers.
    QTest::newRow("2.10, sleeps after 10 min, warning on") << 0x0210 << 10 << 1 << "2.10";
    QTest::newRow("0.7, never sleeps, warning off") << 0x0007 << 255 << 0 << "0.7";
}

// Fault caught: the page's read request never reaching the worker, or its
// answer never reaching the page, or the versions and switches taken from the
// wrong keys of the answer.
void tst_MSSettingManager::settingsReadReachesThePage()
{
    QFETCH(int, firmware);
    QFETCH(int, sleep);
    QFETCH(int, lowPower);
    SettingsPageRig rig;
    std::shared_ptr<SimMouse> sim = rig.plug(SettingsPageRig::Kx9ProWired, "KX9PRO");
    sim->setFirmwareVersion(firmware);
    sim->setMemory(SleepTimeBlock, QByteArray(1, char(sleep)));
    sim->setMemory(LowPowerByte, QByteArray(1, char(lowPower)));
    QVERIFY(rig.scan());
    MSSettingManager* settings = rig.enter("KX9PRO");
    QVERIFY(settings);
    QCOMPARE(settings->parent(), nullptr);
    QVERIFY(rig.manager->pageManagerNames().contains("ms_set_manager"));

    QSignalSpy versionChanged(settings, &MSSettingManager::curFWVersionChanged);
    QSignalSpy sleepChanged(settings, &MSSettingManager::sleepTimeChanged);
    settings->loadInfo(24);
    QTRY_COMPARE_WITH_TIMEOUT(versionChanged.count(), 1, SettingsPageRig::WaitMs);
    QTEST(settings->curFWVersion(), "version");
    QCOMPARE(settings->property("sleepTime").userType(), int(QMetaType::Int));
    QCOMPARE(settings->sleepTime(), sleep);
    QCOMPARE(sleepChanged.count(), 1);
    QCOMPARE(settings->property("lowBatteryWarn").userType(), int(QMetaType::Int));
    QCOMPARE(settings->lowBatteryWarn(), lowPower);
    // Chip 9 on its cable: no second firmware, no receiver.
    QCOMPARE(settings->curTransFWVersion(), QString());
    QCOMPARE(settings->curDongleVersion(), QString());
    QCOMPARE(settings->readSleepTime(), sleep);

    // The same answer again changes nothing: checked once the page has taken it
    // (queued behind the page's own connection to the worker).
    // Shared with the queued call: a second answer queued before the
    // disconnect still runs after this test function has returned.
    const auto answered = std::make_shared<bool>(false);
    const QMetaObject::Connection answer
        = QObject::connect(rig.reader.reader(), &ReadDataHandler::emitMsSetInfoListChanged, settings,
                           [answered] { *answered = true; }, Qt::QueuedConnection);
    settings->loadInfo(24);
    const bool taken = QTest::qWaitFor([answered] { return *answered; }, SettingsPageRig::WaitMs);
    QObject::disconnect(answer);
    QVERIFY(taken);
    QCOMPARE(versionChanged.count(), 1);
    QCOMPARE(sleepChanged.count(), 1);
}

void tst_MSSettingManager::versionAssignment_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("oldType");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("transparent");
    QTest::addColumn<QString>("dongleTransparent");

    QTest::newRow("wired: the firmware only") << "wired" << 9 << 0 << "V1.5" << "" << "";
    QTest::newRow("wired chip 6: both firmwares") << "wired" << 6 << 0 << "V1.5" << "V2.1" << "V3.1";
    QTest::newRow("wired chip 11: both firmwares") << "wired" << 11 << 0 << "V1.5" << "V2.1" << "V3.1";
    QTest::newRow("station base: the transparent only") << "wired" << 9 << 5 << "" << "V2.1" << "";
    QTest::newRow("wireless chip 6: the transparent only") << "wireless" << 6 << 0 << "" << "V2.1" << "V3.1";
    QTest::newRow("wireless chip 7: the firmware only") << "wireless" << 7 << 0 << "V1.5" << "" << "";
    QTest::newRow("Bluetooth counts as wired") << "ble" << 6 << 0 << "V1.5" << "V2.1" << "V3.1";
    QTest::newRow("chip 3 has the receiver's transparent") << "wireless" << 3 << 0 << "V1.5" << "" << "V3.1";
}

// Fault caught: the mouse's second firmware shown as its main one (or the other
// way round), which then is compared with the wrong manifest entry.
void tst_MSSettingManager::versionAssignment()
{
    QFETCH(QString, connect);
    QFETCH(int, chip);
    QFETCH(int, oldType);
    std::unique_ptr<BaseDevice> device = describedDevice("ZV Mouse", connect, chip, oldType);
    MSSettingManager settings(nullptr, nullptr, device.get(), nullptr, nullptr);
    QSignalSpy chipIdChanged(&settings, &MSSettingManager::curChipIDChanged);
    settings.onMsSetInfo({{"CurFWVersion", "V1.5"},
                          {"CurTransparentVersion", "V2.1"},
                          {"CurChipID", "7"},
                          {"CurDongleVersion", "V3.0"},
                          {"CurDongleTransVersion", "V3.1"},
                          {"curDongleChipID", "15"},
                          {"SleepTime", 30},
                          {"SwitchState", 1}});
    QTEST(settings.curFWVersion(), "firmware");
    QTEST(settings.curTransFWVersion(), "transparent");
    QTEST(settings.curDongleTransVersion(), "dongleTransparent");
    QCOMPARE(settings.curDongleVersion(), QString("V3.0"));
    QCOMPARE(settings.curChipID(), QString("7"));
    QCOMPARE(chipIdChanged.count(), 1);
    QCOMPARE(settings.sleepTime(), 30);
    QCOMPARE(settings.lowBatteryWarn(), 1);

    // A read without the settings sets them to 0.
    settings.onMsSetInfo({{"CurFWVersion", "V1.5"}});
    QCOMPARE(settings.sleepTime(), 0);
    QCOMPARE(settings.lowBatteryWarn(), 0);
}

void tst_MSSettingManager::writesReachTheMouse_data()
{
    QTest::addColumn<bool>("sleepSetting");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("refused");
    QTest::newRow("sleep time 30 min") << true << 30 << false;
    QTest::newRow("never sleep") << true << 255 << false;
    QTest::newRow("sleep time refused") << true << 30 << true;
    QTest::newRow("low-battery warning off") << false << 0 << false;
    QTest::newRow("low-battery warning refused") << false << 0 << true;
}

// Fault caught: a value published (or saved into the profile) that the mouse
// never took, or a write that lands on the wrong byte of its block.
void tst_MSSettingManager::writesReachTheMouse()
{
    QFETCH(bool, sleepSetting);
    QFETCH(int, value);
    QFETCH(bool, refused);
    SettingsPageRig rig;
    std::shared_ptr<SimMouse> sim = rig.plug(SettingsPageRig::Kx9ProWired, "KX9PRO");
    QVERIFY(rig.scan());
    MSSettingManager* settings = rig.enter("KX9PRO");
    QVERIFY(settings);
    ConfigManager* profile = PointerCenter::getInstance()->getConfigManager();
    QVERIFY(profile);
    const quint32 block = sleepSetting ? SleepTimeBlock : LowPowerBlock;
    const QByteArray before = sim->memory(block, 4);
    if (refused)
        sim->failWritesAt(block);
    const int published = sleepSetting ? settings->sleepTime() : settings->lowBatteryWarn();
    QSignalSpy prompts(&rig.prompt, &PromptManager::displayPromptPopup);
    // The profile hands the value back to the mouse under the device's own name.
    const QString key = sleepSetting ? "SleepTime" : "SwitchState";
    const QVariant stored = profile->loadConfig(QString()).value(key);

    const bool written = sleepSetting ? settings->writeSleepTime(value) : settings->writeLowBatteryWarn(value);
    QCOMPARE(written, !refused);
    const int now = sleepSetting ? settings->sleepTime() : settings->lowBatteryWarn();
    QByteArray expected = before;
    if (refused) {
        QCOMPARE(now, published);
        QCOMPARE(sim->memory(block, 4), before);
        QCOMPARE(prompts.count(), 1);
        QCOMPARE(prompts.first().at(0).toString(), QString("error"));
        QCOMPARE(profile->loadConfig(QString()).value(key), stored);
        return;
    }
    // Sleep time is byte 0 of its block, the warning switch byte 1 of its own.
    expected[sleepSetting ? 0 : 1] = char(value);
    QCOMPARE(sim->memory(block, 4), expected);
    QCOMPARE(now, value);
    QCOMPARE(prompts.count(), 0);
    QCOMPARE(profile->loadConfig(QString()).value(key).toInt(), value);
}

void tst_MSSettingManager::factoryReset_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<quint16>("pid");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("login");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("mouseRefuses");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("prompt");

    const quint16 kx9 = SettingsPageRig::Kx9ProWired;
    const quint16 rqm = SettingsPageRig::Rqm612ProWired;
    QTest::newRow("a mouse resets") << "" << kx9 << "KX9PRO" << false << 3 << false << true
                                    << "success: Factory reset successful";
    QTest::newRow("the mouse refuses") << "" << kx9 << "KX9PRO" << false << 3 << true << false
                                       << "error: Factory reset failed";
    QTest::newRow("café RQM without login is refused") << "Cybercafe" << rqm << "RQM612PRO" << false << 1 << false
                                                       << false << "normal: No permission to reset this device";
    QTest::newRow("café RQM of a guest account is refused") << "Cybercafe" << rqm << "RQM612PRO" << true << 3
                                                            << false << false
                                                            << "normal: No permission to reset this device";
    QTest::newRow("café RQM with permission resets") << "Cybercafe" << rqm << "RQM612PRO" << true << 1 << false
                                                     << true << "success: Factory reset successful";
}

// Fault caught: the reset sent although the account may not reset the mouse
// (the page only hid the button), or a failed reset reported as done.
void tst_MSSettingManager::factoryReset()
{
    QFETCH(QString, edition);
    QFETCH(quint16, pid);
    QFETCH(QString, model);
    QFETCH(bool, login);
    QFETCH(int, role);
    QFETCH(bool, mouseRefuses);
    Edition::setCurrent(edition);
    SettingsPageRig rig;
    rig.view.setLoginSuccess(login);
    rig.view.setPermission(role);
    std::shared_ptr<SimMouse> sim = rig.plug(pid, model);
    if (mouseRefuses)
        sim->setQueryStatus(SimMouse::RestoreCommand, 0);
    sim->setMemory(SleepTimeBlock, QByteArray(1, char(42)));
    QVERIFY(rig.scan());
    MSSettingManager* settings = rig.enter(model);
    QVERIFY(settings);
    QCOMPARE(settings->permission(), edition == "Cybercafe" && login && role != 3);
    QSignalSpy prompts(&rig.prompt, &PromptManager::displayPromptPopup);
    QSignalSpy resetSignal(rig.manager.get(), &DeviceManager::emitResDefaultSet);

    QTEST(settings->resetToDeviceDefaults(), "done");
    QFETCH(bool, done);
    QTEST(promptsOf(prompts).join("; "), "prompt");
    QCOMPARE(sim->restoreCount(), done ? 1 : 0);
    // The factory settings are back only after a reset the mouse took.
    QCOMPARE(sim->memory(SleepTimeBlock, 1), QByteArray(1, char(done ? 10 : 42)));
    // The mouse's own notice reaches the device manager whenever the reset was sent.
    QTRY_COMPARE_WITH_TIMEOUT(resetSignal.count(), done || mouseRefuses ? 1 : 0, SettingsPageRig::WaitMs);
}

// Fault caught: the colour rows not those of the model's profile, or the chosen
// colour not stored under the model's key.
void tst_MSSettingManager::productColours()
{
    MemorySettingsStore store;
    store.setTemplate({{"KX9PRO_prodColorType", 1}});
    MQuickView view(0, 0);
    view.setConfigEngine(&store);
    std::unique_ptr<BaseDevice> device = modelDevice("KX9PRO", "wired");
    MSSettingManager settings(&view, nullptr, device.get(), nullptr, nullptr);
    ProductColorModel* colours = settings.productColorModel();
    QVERIFY(colours);
    QAbstractItemModelTester tester(colours, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(colours->rowCount(), 2);
    const QModelIndex white = colours->index(1, 0);
    QCOMPARE(colours->data(white, ProductColorModel::IdRole).toInt(), 2);
    QCOMPARE(colours->data(white, ProductColorModel::ColorNameRole).toString(), QString("White"));
    QCOMPARE(colours->data(white, ProductColorModel::RectColorRole).toString(), QString("#f2f2f2"));
    QCOMPARE(colours->data(white, ProductColorModel::TextColorRole).toString(), QString("#202020"));

    QSignalSpy changed(&settings, &MSSettingManager::prodColorTypeChanged);
    settings.loadInfo(24);
    QCOMPARE(settings.prodColorType(), 1);
    settings.writeProdColorType(2);
    QCOMPARE(store.values().value("KX9PRO_prodColorType").toInt(), 2);
    QCOMPARE(changed.count(), 2);
    const int writes = store.writeCount();
    settings.writeProdColorType(2);
    QCOMPARE(store.writeCount(), writes + 1);
    QCOMPARE(changed.count(), 2);
    settings.setProdColorType(1);
    QCOMPARE(store.writeCount(), writes + 1);
    QCOMPARE(settings.prodColorType(), 1);

    // A model without a profile has no colours. The folder's test program also
    // holds the remap tests' profiles (KX0, W360 Smart), so the model is one that
    // none of the program's resources describe.
    QVERIFY(!DeviceProfile::load(QStringLiteral("KXH20Mouse"), nullptr));
    std::unique_ptr<BaseDevice> plain = modelDevice("KXH20Mouse", "wireless");
    MSSettingManager other(&view, nullptr, plain.get(), nullptr, nullptr);
    QCOMPARE(other.productColorModel()->rowCount(), 0);
}

// Fault caught: the versions the device manager read for an internet-café
// mouse that must be upgraded never reaching the settings page, which then has
// nothing to compare with the manifest.
void tst_MSSettingManager::forcedUpgradeVersionsReachThePage()
{
    // The manifest requests of the firmware check fail at once.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    SettingsPageRig rig;
    std::shared_ptr<SimMouse> sim = rig.plug(SettingsPageRig::Kx9ProWired, "KX9PRO");
    sim->setFirmwareVersion(0x34);
    QVERIFY(rig.scan());
    rig.manager->setProductSeries(QStringLiteral("Cybercafe"));
    const DeviceRecordEntry entry = rig.source.deviceRecords().value(0);
    rig.manager->checkForUpdate({{"devicePath", entry.info.devicePath}});
    QTRY_VERIFY_WITH_TIMEOUT(rig.manager->isForceUpgrade(), TestWait::Ms);
    MSSettingManager* settings = rig.enter("KX9PRO");
    QVERIFY(settings);
    // Before the page ever asked for them.
    QCOMPARE(settings->curFWVersion(), QString("0.34"));
    QNetworkProxy::setApplicationProxy(QNetworkProxy());
}

// Fault caught: a crash or a reported success while the device is gone.
void tst_MSSettingManager::withoutDeviceNothingHappens()
{
    PromptManager prompt;
    QSignalSpy prompts(&prompt, &PromptManager::displayPromptPopup);
    MSSettingManager settings(nullptr, nullptr, nullptr, &prompt, nullptr);
    QCOMPARE(settings.deviceName(), QString());
    QCOMPARE(settings.chipType(), 0);
    QVERIFY(!settings.noVisibleLW());
    QCOMPARE(settings.readSleepTime(), -1);
    QVERIFY(!settings.writeSleepTime(10));
    QVERIFY(!settings.writeLowBatteryWarn(1));
    QVERIFY(!settings.resetToDeviceDefaults());
    QCOMPARE(prompts.count(), 0);
}

KBAY_TEST_MAIN(tst_MSSettingManager)
#include "tst_MSSettingManager.moc"

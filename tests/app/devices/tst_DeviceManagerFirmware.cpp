// The firmware check as the device manager runs it: the selected record's type
// decides which flag newer firmware raises, the internet-café mouse's forced
// upgrade reaches the mouse settings page, and forgetting the versions really
// forgets what the check compares. Real device manager, real firmware check and
// the data pipeline's request worker; scripted devices and manifests served
// from memory.

#include "DeviceManager.h"
#include "DeviceRecordSource.h"
#include "FakeClock.h"
#include "FirmwareVersionCheck.h"
#include "MQuickView.h"
#include "PageManagerTable.h"
#include "PipelineRequestQueue.h"
#include "ScriptedOverviewDevice.h"
#include "TestWait.h"
#include "UpdateManager.h"
#include "TestMain.h"

#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

using Ok = ScriptedOverviewDevice;

// The open records of a few scripted devices.
class ListedDevices : public DeviceRecordSource
{
public:
    QVector<DeviceRecordEntry> entries;
    QVector<DeviceRecordEntry> deviceRecords() const override { return entries; }
    void storeDeviceDataInfo(BaseDevice*, const DeviceDataInfo&) override {}
    QVariantMap getDeviceMap() const override { return {}; }
    void setFilterDevices(bool) override {}
    void setScanEnabled(bool) override {}
    void resetWirelessDevices() override {}
    void refreshDeviceList() override {}
    void start() override {}
};

// The mouse settings page manager's side of the forced upgrade.
class SettingsProbe : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> received;
public slots:
    void onMsSetInfo(QVariantMap map) { received.append(map); }
};

QVariantMap info(const QString& name, int type, const QString& connect, int chip = 0)
{
    return {{"DeviceName", name},    {"DeviceRealName", name},  {"ConnectType", connect},
            {"ChipType", chip},      {"DeviceType", type},      {"WirelessChipType", 0},
            {"OldDeviceType", 0},    {"OldName", QString()}};
}

QByteArray versionManifest(const QString& version)
{
    return QStringLiteral("{\"Device\": [{\"FirmwareVersion\": \"%1\"}]}").arg(version).toUtf8();
}

struct FirmwareRig
{
    FirmwareRig()
    {
        Clock::install(&clock);
        reader.start();
        manager = std::make_unique<DeviceManager>(&view, &records, &reader, nullptr, nullptr);
        check()->setDownloader([this](const QString& url, const QString& path) { downloads.append({url, path}); });
    }
    ~FirmwareRig()
    {
        manager.reset();
        Clock::install(nullptr);
    }
    FirmwareVersionCheck* check() const { return manager->firmwareCheck(); }

    ScriptedOverviewDevice* add(const QVariantMap& deviceInfo, const QString& path)
    {
        devices.push_back(std::make_unique<ScriptedOverviewDevice>(deviceInfo));
        DeviceRecordEntry entry;
        entry.info.devicePath = path;
        entry.info.deviceName = deviceInfo.value("DeviceName").toString();
        entry.info.deviceType = deviceInfo.value("DeviceType").toInt();
        entry.device = devices.back().get();
        records.entries.append(entry);
        return devices.back().get();
    }
    QVariantMap row(const QString& path) const
    {
        for (const DeviceRecordEntry& entry : records.entries) {
            if (entry.info.devicePath == path)
                return {{"deviceName", entry.info.deviceName},
                        {"deviceType", entry.info.deviceType},
                        {"devicePath", path}};
        }
        return {};
    }
    // Serves the last requested manifest as the update manager would.
    void serve(const QByteArray& content)
    {
        QVERIFY(!downloads.isEmpty());
        QFile file(downloads.last().second);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        emit check()->updateManager()->downloadFinished(true);
    }

    FakeClock clock;
    MQuickView view{0, 0};
    ListedDevices records;
    // The devices outlive the request worker, which may still be reading one.
    std::vector<std::unique_ptr<ScriptedOverviewDevice>> devices;
    PipelineRequestQueue reader;
    std::unique_ptr<DeviceManager> manager;
    QList<QPair<QString, QString>> downloads;
};

SettingsProbe* lastProbe = nullptr;

} // namespace

class tst_DeviceManagerFirmware : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newerFirmwareRaisesTheFlagOfTheSelectedType_data();
    void newerFirmwareRaisesTheFlagOfTheSelectedType();
    void cafeMouseRetryForcesTheUpgrade_data();
    void cafeMouseRetryForcesTheUpgrade();
    void clearedVersionsAreNotComparedAgain();
};

void tst_DeviceManagerFirmware::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    PageManagerTable::clear();
    PageManagerRow settings;
    settings.contextName = QStringLiteral("ms_set_manager");
    settings.deviceTypes = {1};
    settings.create = [](const PageManagerContext&) {
        lastProbe = new SettingsProbe;
        return lastProbe;
    };
    PageManagerTable::addRow(settings);
    PageManagerRow station;
    station.contextName = QStringLiteral("st_setting_manager");
    station.deviceTypes = {0, 3, 4, 5, 6};
    station.create = [](const PageManagerContext&) { return new QObject; };
    PageManagerTable::addRow(station);
}

void tst_DeviceManagerFirmware::newerFirmwareRaisesTheFlagOfTheSelectedType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("firmwareUpdated");
    QTest::addColumn<bool>("dongleUpdated");
    QTest::newRow("mouse") << 1 << true << false;
    QTest::newRow("keyboard") << 0 << true << false;
    QTest::newRow("station of a mouse") << 5 << false << true;
    QTest::newRow("station with a screen") << 6 << false << true;
}

// Fault caught: the check judged with a device type of its own that nothing set,
// so a station's newer firmware lit the device flag instead of the receiver's.
void tst_DeviceManagerFirmware::newerFirmwareRaisesTheFlagOfTheSelectedType()
{
    QFETCH(int, type);
    FirmwareRig rig;
    // An earlier selection of another type must not decide.
    ScriptedOverviewDevice* before = rig.add(info("ZV Earlier", type == 1 ? 5 : 1, "wired"), "/dev/hidraw0");
    before->answers["getFWVersion"] = Ok::ok({{"Version", "V1.2"}});
    ScriptedOverviewDevice* device = rig.add(info("ZV Device", type, "wired"), "/dev/hidraw1");
    device->answers["getFWVersion"] = Ok::ok({{"Version", "V1.2"}});
    device->answers["getDgFWVersion"] = Ok::ok({{"Version", "V1.2"}});
    QVERIFY(rig.manager->initDevice(rig.row("/dev/hidraw0")));

    rig.manager->checkForUpdate(rig.row("/dev/hidraw1"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.downloads.size(), 1, TestWait::Ms);
    QVERIFY(rig.downloads.first().first.contains("/ZorviDriver/Firmware/ZV Device/version.json?key="));
    rig.serve(versionManifest("1.3"));
    QTEST(rig.manager->firmwareUpdated(), "firmwareUpdated");
    QTEST(rig.manager->dongleUpdated(), "dongleUpdated");
    QCOMPARE(rig.manager->deviceType(), type);
}

void tst_DeviceManagerFirmware::cafeMouseRetryForcesTheUpgrade_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("chip");
    QTest::addColumn<bool>("forced");
    QTest::newRow("below the minimum") << "V0.34" << 0 << true;
    QTest::newRow("0.4 is below 0.35") << "V0.4" << 0 << true;
    QTest::newRow("at the minimum") << "V0.35" << 0 << false;
    QTest::newRow("above") << "V0.36" << 0 << false;
    QTest::newRow("chip 11 is never forced") << "V0.34" << 11 << false;
}

// Fault caught: the retry judged the mouse as a keyboard (the check's own device
// type was never set), and the forced upgrade's versions never reached the
// mouse settings page.
void tst_DeviceManagerFirmware::cafeMouseRetryForcesTheUpgrade()
{
    QFETCH(QString, version);
    QFETCH(int, chip);
    QFETCH(bool, forced);
    lastProbe = nullptr;
    FirmwareRig rig;
    rig.manager->setProductSeries(QStringLiteral("Cybercafe"));
    ScriptedOverviewDevice* mouse = rig.add(info("ZV Cafe", 1, "wired", chip), "/dev/hidraw2");

    // The mouse does not answer while the list checks it.
    rig.manager->checkForUpdate(rig.row("/dev/hidraw2"));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.manager->firmwareCheck()->selectionPending(), TestWait::Ms);
    QVERIFY(!rig.manager->isDeviceResponsive());
    QVERIFY(rig.manager->initDevice(rig.row("/dev/hidraw2")));
    QVERIFY(lastProbe);
    QCOMPARE(rig.manager->pageManager("ms_set_manager"), lastProbe);

    mouse->answers["getFWVersion"] = Ok::ok({{"Version", version}, {"VersionSec", "V1.0"}, {"ChipID", "7"}});
    QSignalSpy read(rig.manager.get(), &DeviceManager::deviceVersionRead);
    // Asked off the window: the answer comes after the call.
    QVERIFY(!rig.manager->retryGetDeviceVersion());
    QTRY_COMPARE_WITH_TIMEOUT(read.count(), 1, TestWait::Ms);
    QCOMPARE(read.first().first().toBool(), true);
    QVERIFY(rig.manager->isDeviceResponsive());
    QVERIFY(rig.manager->retryGetDeviceVersion());
    QCOMPARE(rig.manager->isForceUpgrade(), forced);
    QCOMPARE(lastProbe->received.size(), forced ? 1 : 0);
    if (forced)
        QCOMPARE(lastProbe->received.first().value("CurFWVersion").toString(), version);
}

// Fault caught: forgetting the versions emptied copies that nothing compares,
// so the next evaluation brought the forced upgrade and the update flag back.
void tst_DeviceManagerFirmware::clearedVersionsAreNotComparedAgain()
{
    FirmwareRig rig;
    rig.manager->setProductSeries(QStringLiteral("Cybercafe"));
    ScriptedOverviewDevice* mouse = rig.add(info("ZV Cafe", 1, "wired"), "/dev/hidraw3");
    mouse->answers["getFWVersion"] = Ok::ok({{"Version", "V0.34"}});
    rig.manager->checkForUpdate(rig.row("/dev/hidraw3"));
    // Read once the reader has settled on the mouse.
    QTRY_VERIFY_WITH_TIMEOUT(rig.manager->isDeviceResponsive(), TestWait::Ms);
    QVERIFY(rig.manager->isForceUpgrade());
    QCOMPARE(rig.downloads.size(), 1);

    QSignalSpy forcedChanged(rig.manager.get(), &DeviceManager::isForceUpgradeChanged);
    rig.manager->clearFirmwareVersions();
    QVERIFY(!rig.manager->isForceUpgrade());
    QVERIFY(!rig.manager->isDeviceResponsive());
    QCOMPARE(forcedChanged.count(), 1);

    rig.manager->requiresForcedUpgrade();
    QVERIFY(!rig.manager->isForceUpgrade());
    rig.serve(versionManifest("1.3"));
    QVERIFY(!rig.manager->firmwareUpdated());
    QVERIFY(rig.check()->deviceFirmwareVersion().isEmpty());
}

KBAY_TEST_MAIN(tst_DeviceManagerFirmware)
#include "tst_DeviceManagerFirmware.moc"

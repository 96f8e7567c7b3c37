// The firmware version check: the part-wise comparison, the forced-upgrade rule,
// the evaluation of local version manifests, the receiver names and the
// internet-café mouse read synchronously from the simulated mouse.

#include "FakeClock.h"
#include "FirmwareVersionCheck.h"
#include "MouseTestFixture.h"
#include "ScriptedOverviewDevice.h"
#include "UpdateManager.h"
#include "TestMain.h"

#include <QFile>
#include <QSemaphore>
#include <QStandardPaths>

namespace {

using Ok = ScriptedOverviewDevice;

// Only the fields that steer a test are parameters. DeviceType is fixed at 1 even for keyboard or
// headset rows, because the type under test travels in the record passed to CheckRig::add.
QVariantMap deviceInfo(const QString& name, const QString& connect, int wirelessChip = 0, int oldType = 0,
                       const QString& oldName = QString())
{
    // The real name is the display name in upper case with underscores, so "ZV Mouse" gives
    // "ZV_MOUSE", the folder that deviceManifest expects in the download address.
    return {{"DeviceName", name},   {"DeviceRealName", name.toUpper().replace(' ', '_')},
            {"ConnectType", connect}, {"ChipType", 0},
            {"DeviceType", 1},      {"WirelessChipType", wirelessChip},
            {"OldDeviceType", oldType}, {"OldName", oldName}};
}

// The entries are pasted in as raw JSON text, so one string may hold several objects separated by
// commas; the order of these matters to the rule that the last entry decides.
QByteArray manifest(const QString& entries)
{
    return QStringLiteral("{\"Device\": [%1]}").arg(entries).toUtf8();
}

// A check wired as the device manager wires it, with the version read answered
// at once and every manifest served from memory.
struct CheckRig
{
    // The lambdas capture this, so a rig has to stay where it was built. They read records and
    // versions when called, which lets a test fill both after construction but before select().
    CheckRig()
    {
        Clock::install(&clock);
        update.setFirmwareBaseUrl(QStringLiteral("https://firmware.test/ZorviDriver/Firmware/"));
        check.setRecordSource([this] { return records; });
        check.setDownloader([this](const QString& url, const QString& path) { downloads.append({url, path}); });
        // Without a context object the lambda runs directly inside the emission, so the versions
        // have already been delivered when the emit returns.
        QObject::connect(&check, &FirmwareVersionCheck::emitGetFwVersion, [this] { check.onGetFwVersion(versions); });
    }
    // The destructor body runs before the members are destroyed, so the installed pointer is
    // cleared while clock still exists.
    ~CheckRig() { Clock::install(nullptr); }

    // A user's selection of the device at path, and the end of its settling pause.
    void select(const QString& path)
    {
        // The selection finishes later through the event loop, and the QTRY macro keeps that loop
        // turning while it waits.
        check.checkForUpdate({{"devicePath", path}});
        QTRY_VERIFY_WITH_TIMEOUT(!check.selectionPending(), TestWait::Ms);
    }

    // The type belongs to the record and may differ from the device's own map. An explicit name
    // that differs from the device's DeviceName imitates a model that changed; an empty one takes
    // the device's own name.
    void add(ScriptedOverviewDevice* device, const QString& path, int type = 1, const QString& name = QString())
    {
        // The record holds a plain pointer and the rig takes no ownership; the device stays with
        // the test.
        records.append({path, name.isEmpty() ? device->getDeviceInfo().value("DeviceName").toString() : name, type,
                        device});
    }
    // Serves the last requested download with the given manifest.
    void serve(const QByteArray& content, bool ok = true)
    {
        // A failed check in this helper leaves only the helper; the calling test carries on to its
        // next statement.
        QVERIFY(!downloads.isEmpty());
        QFile file(downloads.last().second);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the content to disk first, because the signal below makes the check
        // evaluate the file at that path.
        file.close();
        emit update.downloadFinished(ok);
    }

    FakeClock clock;
    // Declared before check, whose initialiser takes its address; in reverse order of destruction
    // the check also goes first.
    UpdateManager update;
    FirmwareVersionCheck check{&update};
    QList<FirmwareCheckRecord> records;
    // The answer given to each version request; left empty, it stands for a device that reported
    // nothing.
    QVariantMap versions;
    // Pairs of address and target path in order of request, so the size tells how many manifests
    // were asked for.
    QList<QPair<QString, QString>> downloads;
};

} // namespace

// Qt Test runs each private slot as a test and calls it once per row of the function with the same
// name plus _data. Every test builds its own check, so no selection or result carries over between
// rows.
class tst_FirmwareVersionCheck : public QObject
{
    Q_OBJECT

private slots:
    // Test mode moves the standard paths to a separate location, which keeps files written there
    // out of the user's real data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void isNewerVersion_data();
    void isNewerVersion();
    void forcedUpgrade_data();
    void forcedUpgrade();
    void deviceManifest_data();
    void deviceManifest();
    void receiverManifest();
    void receiverNames_data();
    void receiverNames();
    void anotherSelectionDropsTheRunningDownload();
    void changedModelDropsTheResult();
    void stationWithoutCheckAndPlainHttp();
    void cybercafeMouseIsReadAtOnce_data();
    void cybercafeMouseIsReadAtOnce();
    void retryGetDeviceVersion();
    void cafeVersionReadIsNotTheCallers();
    void settlingPauseIsNotTheCallers();
};

void tst_FirmwareVersionCheck::isNewerVersion_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("newer");
    QTest::newRow("1.10 > 1.9") << "1.10" << "1.9" << true;
    QTest::newRow("1.9 < 1.10") << "1.9" << "1.10" << false;
    // The parts compare as whole numbers, 4 against 35, not as decimal fractions, so 0.4 is the
    // older version.
    QTest::newRow("0.4 < 0.35") << "0.4" << "0.35" << false;
    QTest::newRow("0.35 > 0.4") << "0.35" << "0.4" << true;
    // A missing part counts as 0, so both sides are equal, and equal is not newer in either
    // direction.
    QTest::newRow("1.0 = 1") << "1.0" << "1" << false;
    QTest::newRow("1 = 1.0") << "1" << "1.0" << false;
    // An empty version on either side gives no answer of newer, so an unknown version alone cannot
    // announce an update.
    QTest::newRow("empty a") << "" << "1.0" << false;
    QTest::newRow("empty b") << "1.0" << "" << false;
    // The part "V1" is not a number and counts as 0, which leaves 0.0 against 0.1. Callers
    // therefore have to drop the prefix before they compare.
    QTest::newRow("V1 counts 0") << "V1" << "0.1" << false;
    QTest::newRow("longer") << "1.2.1" << "1.2" << true;
    // With the empty part read as 0 this is 1.0.2 against 1.0.1, decided at the third part.
    QTest::newRow("empty part") << "1..2" << "1.0.1" << true;
}

void tst_FirmwareVersionCheck::isNewerVersion()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, newer);
    QCOMPARE(FirmwareVersionCheck::isNewerVersion(a, b), newer);
}

void tst_FirmwareVersionCheck::forcedUpgrade_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("stored");
    // The rows around the limit pin it: 0.34 is forced while 0.35 itself is not.
    QTest::newRow("V0.34") << 0 << 1 << "V0.34" << true << "0.34";
    QTest::newRow("V0.36") << 0 << 1 << "V0.36" << false << "0.36";
    QTest::newRow("0.35") << 0 << 1 << "0.35" << false << "0.35";
    QTest::newRow("0.4 is older than 0.35") << 0 << 1 << "V0.4" << true << "0.4";
    // As text or as a decimal fraction 0.9 would lie above 0.35; by parts it is 9 against 35 and
    // is forced.
    QTest::newRow("0.9") << 0 << 1 << "0.9" << true << "0.9";
    // For the excluded cases, type 0 here and chips 6 and 11 below, the stored version keeps its
    // "V", whereas the mouse rows lose it whether or not they are forced.
    QTest::newRow("keyboard") << 0 << 0 << "V0.10" << false << "V0.10";
    QTest::newRow("chip 6") << 6 << 1 << "V0.10" << false << "V0.10";
    QTest::newRow("chip 11") << 11 << 1 << "V0.10" << false << "V0.10";
    QTest::newRow("no version") << 0 << 1 << "" << false << "";
}

// Fault caught: the threshold compared as text, a "V" left in, or the excluded
// families forced.
void tst_FirmwareVersionCheck::forcedUpgrade()
{
    QFETCH(int, chip);
    QFETCH(int, type);
    QFETCH(QString, version);
    QFETCH(bool, forced);
    QFETCH(QString, stored);
    CheckRig rig;
    // Chip and type are set before the version arrives, since both decide whether the rule applies
    // to it at all.
    rig.check.setChipType(chip);
    rig.check.setDeviceType(type);
    rig.check.onGetFwVersion({{"CurFWVersion", version}});
    // The call returns nothing that is used here; the verdict is read back through
    // isForceUpgrade().
    rig.check.requiresForcedUpgrade();
    QCOMPARE(rig.check.isForceUpgrade(), forced);
    QCOMPARE(rig.check.deviceFirmwareVersion(), stored);
}

void tst_FirmwareVersionCheck::deviceManifest_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("hasScreen");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("firmwareUpdated");
    QTest::addColumn<bool>("dongleUpdated");
    const QString newer = QStringLiteral("{\"FirmwareVersion\": \"1.3\"}");
    QTest::newRow("newer") << manifest(newer) << "V1.2" << false << 1 << true << false;
    QTest::newRow("same") << manifest("{\"FirmwareVersion\": \"1.2\"}") << "V1.2" << false << 1 << false << false;
    QTest::newRow("parts as numbers") << manifest("{\"FirmwareVersion\": \"1.10\"}") << "V1.9" << false << 1 << true
                                      << false;
    // This row and the next bracket the running program's own version: it is newer than 1.0.18 but
    // not newer than 1.0.19. When the program version moves, both SoftVersion values have to move
    // with it.
    QTest::newRow("program not newer than SoftVersion")
        << manifest("{\"FirmwareVersion\": \"1.3\", \"SoftVersion\": \"1.0.19\"}") << "V1.2" << false << 1 << false
        << false;
    QTest::newRow("program newer than SoftVersion")
        << manifest("{\"FirmwareVersion\": \"1.3\", \"SoftVersion\": \"1.0.18\", \"IsPush\": \"1\"}") << "V1.2"
        << false << 1 << true << false;
    // IsPush "0" holds back an entry even though 1.3 is newer than 1.2.
    QTest::newRow("not published") << manifest("{\"FirmwareVersion\": \"1.3\", \"IsPush\": \"0\"}") << "V1.2"
                                   << false << 1 << false << false;
    // The first entry would raise the flag, 1.3 against 1.2, and the second lowers it again, 1.0
    // against 1.2.
    QTest::newRow("newer then not newer")
        << manifest(newer + ", {\"FirmwareVersion\": \"1.0\"}") << "V1.2" << false << 1 << false << false;
    // An entry that names no version leaves the result of the entry before it standing.
    QTest::newRow("entry without versions skipped")
        << manifest(newer + ", {\"Note\": \"x\"}") << "V1.2" << false << 1 << true << false;
    // A device version made up of zeros is not compared, although 1.3 would be newer than 0.0.
    QTest::newRow("zero version") << manifest(newer) << "V0.0" << false << 1 << false << false;
    QTest::newRow("screen without screen") << manifest("{\"ScreenVersion\": \"2.0\"}") << "V1.2" << false << 1
                                           << false << false;
    // The test reports screen version V1.0, so 2.0 is newer, and a newer screen raises the
    // ordinary firmware flag. The row above has the same manifest but no screen.
    QTest::newRow("screen with screen") << manifest("{\"ScreenVersion\": \"2.0\"}") << "V1.2" << true << 1 << true
                                        << false;
    // For device type 5 the same manifest, 1.3 against 1.2, raises dongleUpdated and leaves
    // firmwareUpdated down.
    QTest::newRow("station raises the receiver flag") << manifest(newer) << "V1.2" << false << 5 << false << true;
    QTest::newRow("not JSON") << QByteArray("<html>") << "V1.2" << false << 1 << false << false;
}

// Fault caught: a manifest rule (program version, publishing, zero versions,
// screen, last entry decides) evaluated wrongly.
void tst_FirmwareVersionCheck::deviceManifest()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, version);
    QFETCH(bool, hasScreen);
    QFETCH(int, deviceType);
    CheckRig rig;
    ScriptedOverviewDevice device(deviceInfo("ZV Mouse", "wired"));
    // The selection itself tells the check what kind of device it judges.
    rig.add(&device, "/dev/hidraw1", deviceType);
    // The check starts with the wrong type, 5 for a row of type 1 and the reverse, so a selection
    // that failed to replace it would raise the wrong flag.
    rig.check.setDeviceType(deviceType == 1 ? 5 : 1);
    rig.versions = {{"CurFWVersion", version}, {"curScreenVersion", "V1.0"}, {"isHaveScreen", hasScreen}};
    QSignalSpy reader(&rig.check, &FirmwareVersionCheck::readerDeviceRequested);
    rig.select("/dev/hidraw1");
    QCOMPARE(reader.count(), 1);
    // The fake clock counts microseconds, and exact equality shows that this path takes the reader
    // pause and no other wait.
    QCOMPARE(rig.clock.waitedUs(), qint64(FirmwareVersionCheck::ReaderSettleMs) * 1000);
    QCOMPARE(rig.downloads.size(), 1);
    // Only the part up to "key=" is compared; the value behind it is left open.
    QVERIFY(rig.downloads.first().first.startsWith("https://firmware.test/ZorviDriver/Firmware/ZV_MOUSE/version.json?key="));
    QVERIFY(rig.downloads.first().second.endsWith("/fw/check/version.json"));
    rig.serve(content);
    QTEST(rig.check.firmwareUpdated(), "firmwareUpdated");
    QTEST(rig.check.dongleUpdated(), "dongleUpdated");
    // A wired device has no receiver check.
    QCOMPARE(rig.downloads.size(), 1);
}

// Fault caught: the receiver manifest not requested for a wireless device or
// judged against the device's own version.
void tst_FirmwareVersionCheck::receiverManifest()
{
    CheckRig rig;
    ScriptedOverviewDevice device(deviceInfo("ZV Mouse", "wireless", 3));
    rig.add(&device, "/dev/hidraw1");
    // With wireless chip 3 and chip id "0" the receiver resolves to Dongle_NordicH20, the folder
    // checked below.
    rig.versions = {{"CurFWVersion", "V1.2"}, {"CurDongleVersion", "V2.0"}, {"curDongleChipID", "0"}};
    rig.select("/dev/hidraw1");
    // The device is current, 1.2 against 1.2, yet finishing its manifest must start the receiver's
    // download, so the second request appears during this call.
    rig.serve(manifest("{\"FirmwareVersion\": \"1.2\"}"));
    QCOMPARE(rig.check.firmwareUpdated(), false);
    QCOMPARE(rig.downloads.size(), 2);
    QVERIFY(rig.downloads.last().first.contains("/Dongle_NordicH20/version.json?key="));
    QVERIFY(rig.downloads.last().second.endsWith("/Dongle/check/version.json"));
    // 2.1 is newer than the receiver's 2.0, so its flag rises, and the device flag must keep the
    // result of the first manifest.
    rig.serve(manifest("{\"FirmwareVersion\": \"2.1\", \"ScreenVersion\": \"0.1\"}"));
    QCOMPARE(rig.check.dongleUpdated(), true);
    QCOMPARE(rig.check.firmwareUpdated(), false);
    // Each slot was connected once: one more result changes nothing twice.
    QCOMPARE(rig.downloads.size(), 2);
}

void tst_FirmwareVersionCheck::receiverNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("wirelessChip");
    QTest::addColumn<QString>("chipId");
    QTest::addColumn<int>("oldType");
    QTest::addColumn<QString>("receiver");
    QTest::newRow("realtek keyboard") << "K1" << 0 << 0 << "" << 0 << "Dongle_Realtek";
    // Wireless chip 0 is shared with the rows on either side; the record's type alone selects the
    // mouse receiver, the keyboard receiver or none.
    QTest::newRow("realtek mouse") << "M1" << 1 << 0 << "" << 0 << "Dongle_Realtek_mouse";
    QTest::newRow("realtek headset: none") << "H1" << 3 << 0 << "" << 0 << "";
    QTest::newRow("telink keyboard") << "K2" << 0 << 2 << "" << 0 << "Dongle_Telink";
    QTest::newRow("telink 82 AI") << "M AI" << 1 << 7 << "" << 0 << "Dongle_Telink_MSAI";
    // The same chip 9 leads to two receivers, and the product name decides between this row and
    // the next.
    QTest::newRow("nordic 52 game") << "KX9PRO" << 1 << 9 << "" << 0 << "Dongle_Nordic52_Game";
    QTest::newRow("nordic 52") << "KX5" << 1 << 9 << "" << 0 << "Dongle_Nordic52";
    // With wireless chip 11 the reported chip id picks the family: "54" gives L54 here and "120"
    // gives H20 in the next row.
    QTest::newRow("chip id names the family") << "M11" << 1 << 11 << "54" << 0 << "Dongle_NordicL54";
    QTest::newRow("chip id 120") << "M11" << 1 << 11 << "120" << 0 << "Dongle_NordicH20";
    QTest::newRow("chip id 20") << "M17" << 1 << 17 << "20" << 0 << "Dongle_NordicLM20";
    QTest::newRow("RQM") << "RQM5" << 1 << 11 << "0" << 0 << "Dongle_RQPR6";
    QTest::newRow("viroved headset") << "H12" << 3 << 12 << "" << 0 << "Dongle_Viroved";
    // Old device type 5 overrides the chip lookup: the receiver name is then the stored old name.
    QTest::newRow("attached to a station") << "M3" << 1 << 3 << "0" << 5 << "ST STATION";
    // A chip that matches no family yields an empty name rather than a default receiver.
    QTest::newRow("unknown chip") << "M99" << 1 << 99 << "" << 0 << "";
}

void tst_FirmwareVersionCheck::receiverNames()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, wirelessChip);
    QFETCH(QString, chipId);
    QFETCH(int, oldType);
    CheckRig rig;
    // Every row carries the old name "ST STATION", so a check that used it without looking at the
    // old type would fail in all rows but one.
    ScriptedOverviewDevice device(deviceInfo(name, "wireless", wirelessChip, oldType, "ST STATION"));
    rig.add(&device, "p", type);
    rig.versions = {{"CurFWVersion", "V1.0"}, {"curDongleChipID", chipId}};
    // No manifest is served, so the receiver name has to be known from the versions alone.
    rig.select("p");
    QTEST(rig.check.receiverName(), "receiver");
}

// Fault caught: a download still running for the previous device evaluated
// for the newly selected one.
void tst_FirmwareVersionCheck::anotherSelectionDropsTheRunningDownload()
{
    CheckRig rig;
    ScriptedOverviewDevice first(deviceInfo("ZV Mouse", "wired"));
    // The second device is one that has no firmware check, so selecting it adds no download and
    // the last one is still that of "a".
    ScriptedOverviewDevice station(deviceInfo("NQR6", "wired"));
    rig.add(&first, "a");
    rig.add(&station, "b");
    rig.versions = {{"CurFWVersion", "V1.0"}};
    rig.select("a");
    QCOMPARE(rig.downloads.size(), 1);
    rig.select("b");
    QCOMPARE(rig.check.currentDevice(), &station);
    // 9.0 against 1.0 would raise the flag if the late result were still evaluated.
    rig.serve(manifest("{\"FirmwareVersion\": \"9.0\"}"));
    QCOMPARE(rig.check.firmwareUpdated(), false);
    QCOMPARE(rig.downloads.size(), 1);
}

void tst_FirmwareVersionCheck::changedModelDropsTheResult()
{
    CheckRig rig;
    ScriptedOverviewDevice device(deviceInfo("ZV Mouse", "wireless", 3));
    // The record says "Other Model" while the device calls itself "ZV Mouse". It is wireless, so
    // an accepted result would also show up as a second download.
    rig.add(&device, "a", 1, QStringLiteral("Other Model"));
    rig.versions = {{"CurFWVersion", "V1.0"}, {"CurDongleVersion", "V1.0"}};
    rig.select("a");
    rig.serve(manifest("{\"FirmwareVersion\": \"9.0\"}"));
    QCOMPARE(rig.check.firmwareUpdated(), false);
    // No receiver request after a dropped result.
    QCOMPARE(rig.downloads.size(), 1);
}

// Fault caught: a manifest fetched over plain http, or the station without a
// firmware check asked for versions.
void tst_FirmwareVersionCheck::stationWithoutCheckAndPlainHttp()
{
    CheckRig rig;
    ScriptedOverviewDevice station(deviceInfo("NQR6", "wired"));
    rig.add(&station, "s");
    QSignalSpy reads(&rig.check, &FirmwareVersionCheck::emitGetFwVersion);
    rig.select("s");
    QCOMPARE(reads.count(), 0);
    QCOMPARE(rig.check.currentDevice(), &station);

    ScriptedOverviewDevice mouse(deviceInfo("ZV Mouse", "wired"));
    rig.add(&mouse, "m");
    // Only the scheme differs from the rig's address. The versions are still read, which the count
    // of 1 shows, but no manifest is requested.
    rig.update.setFirmwareBaseUrl(QStringLiteral("http://firmware.test/ZorviDriver/Firmware/"));
    rig.versions = {{"CurFWVersion", "V1.0"}};
    rig.select("m");
    QCOMPARE(reads.count(), 1);
    QCOMPARE(rig.downloads.size(), 0);
}

void tst_FirmwareVersionCheck::cybercafeMouseIsReadAtOnce_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<bool>("forced");
    QTest::newRow("0.34 must upgrade") << 34 << "https://firmware.test/ZorviDriver/Firmware/" << true;
    QTest::newRow("0.36 may be used") << 36 << "https://firmware.test/ZorviDriver/Firmware/" << false;
    // The firmware is the same 0.34 as in the first row, but with a plain http address the upgrade
    // is not forced.
    QTest::newRow("untrusted firmware address") << 34 << "http://firmware.test/ZorviDriver/Firmware/" << false;
}

// Fault caught: the internet-café mouse not read synchronously, its answer not
// marked, or the forced upgrade decided from the wrong version.
void tst_FirmwareVersionCheck::cybercafeMouseIsReadAtOnce()
{
    QFETCH(int, firmware);
    QFETCH(QString, baseUrl);
    MouseRig mouseRig(QStringLiteral("wired"), QStringLiteral("ZV Cafe Mouse"));
    OPEN_RIG(mouseRig);
    QVariantMap info = mouseRig.mouse->getDeviceInfo();
    // The forced-upgrade rule depends on the device type, so the mouse has to be listed as type 1.
    info.insert("DeviceType", 1);
    mouseRig.mouse->setDeviceInfo(info);
    mouseRig.sim->setFirmwareVersion(firmware);

    // The check is built by hand instead of through CheckRig, which would install its own clock;
    // the waits are measured on the one in mouseRig.
    UpdateManager update;
    update.setFirmwareBaseUrl(baseUrl);
    FirmwareVersionCheck check(&update);
    check.setProductSeries(QStringLiteral("Cybercafe"));
    check.setDownloader([](const QString&, const QString&) {});
    check.setRecordSource([&] {
        return QList<FirmwareCheckRecord>{{"m", "ZV Cafe Mouse", 1, mouseRig.mouse.get()}};
    });
    QSignalSpy reads(&check, &FirmwareVersionCheck::emitGetFwVersion);
    // Opening the mouse may already have waited, so the count restarts here and covers the
    // selection alone.
    mouseRig.clock.resetWaits();
    check.checkForUpdate({{"devicePath", "m"}});
    QTRY_VERIFY_WITH_TIMEOUT(!check.selectionPending(), TestWait::Ms);
    // For this product series the check asks the device itself, so the usual request signal must
    // stay silent.
    QCOMPARE(reads.count(), 0);
    QVERIFY(check.isDeviceResponsive());
    QTEST(check.isForceUpgrade(), "forced");
    QCOMPARE(check.deviceType(), 1);
    QCOMPARE(check.lastFirmwareMap().value("CurFWVersion").toString(), QStringLiteral("V0.%1").arg(firmware));
    // This is a lower bound, because the exchange with the mouse may add waits of its own to the
    // two pauses.
    QVERIFY(mouseRig.clock.waitedUs() >= qint64(FirmwareVersionCheck::ReaderSettleMs + FirmwareVersionCheck::SynchronousReadDelayMs) * 1000);
    // An answered device is not asked again.
    const int reports = mouseRig.reportCount();
    QVERIFY(check.retryGetDeviceVersion());
    QCOMPARE(mouseRig.reportCount(), reports);
}

// Fault caught: a failed retry reported as success or without the notice.
void tst_FirmwareVersionCheck::retryGetDeviceVersion()
{
    CheckRig rig;
    QSignalSpy failures(&rig.check, &FirmwareVersionCheck::communicationFailure);
    QSignalSpy read(&rig.check, &FirmwareVersionCheck::deviceVersionRead);
    // With no device selected the retry fails at once: both signals have been emitted by the time
    // it returns.
    QCOMPARE(rig.check.retryGetDeviceVersion(), false);
    QCOMPARE(failures.count(), 1);
    QCOMPARE(read.count(), 1);
    QCOMPARE(read.last().first().toBool(), false);

    ScriptedOverviewDevice device(deviceInfo("ZV Mouse", "wireless", 11));
    // Only the device's own version is scripted. The device is wireless, so the missing receiver
    // answer makes the whole read fail.
    device.answers["getFWVersion"] = Ok::ok({{"Version", "V0.20"}});
    rig.add(&device, "a");
    rig.check.setDeviceType(1);
    rig.select("a");
    // False means only that no answer is there yet. The read runs on, and its outcome arrives with
    // deviceVersionRead.
    QCOMPARE(rig.check.retryGetDeviceVersion(), false);
    QTRY_COMPARE_WITH_TIMEOUT(read.count(), 2, TestWait::Ms);
    QCOMPARE(read.last().first().toBool(), false);
    QCOMPARE(failures.count(), 2);
    QCOMPARE(rig.check.isDeviceResponsive(), false);

    QSignalSpy forced(&rig.check, &FirmwareVersionCheck::forcedUpgradeVersions);
    // Now both halves answer. V0.20 is below 0.35 and forces the upgrade, and chip id 120 names
    // the H20 receiver.
    device.answers["getDgFWVersion"] = Ok::ok({{"Version", "V3.0"}, {"ChipID", "120"}});
    QCOMPARE(rig.check.retryGetDeviceVersion(), false);
    QTRY_COMPARE_WITH_TIMEOUT(read.count(), 3, TestWait::Ms);
    QCOMPARE(read.last().first().toBool(), true);
    QCOMPARE(failures.count(), 2);
    QCOMPARE(rig.check.isDeviceResponsive(), true);
    QCOMPARE(rig.check.isForceUpgrade(), true);
    QCOMPARE(rig.check.receiverName(), QStringLiteral("Dongle_NordicH20"));
    QCOMPARE(forced.count(), 1);
    QCOMPARE(forced.first().first().toMap().value("CurDongleVersion").toString(), QStringLiteral("V3.0"));
    // Answered: no second read.
    const int calls = device.calls.count(QStringLiteral("getFWVersion"));
    // True comes back only because the answer is already held; the unchanged call count shows that
    // the device was not asked.
    QCOMPARE(rig.check.retryGetDeviceVersion(), true);
    QCOMPARE(device.calls.count(QStringLiteral("getFWVersion")), calls);
}

namespace {
// A device whose version answer waits until the test lets it go (at most 60 s).
struct HeldVersionDevice : ScriptedOverviewDevice
{
    using ScriptedOverviewDevice::ScriptedOverviewDevice;
    // It runs on the reading thread: it first reports that the question has arrived, then blocks
    // until the test permits the answer.
    ResultMap getFWVersion() override
    {
        asked.release();
        // The time limit keeps a failing test from hanging the reading thread; once it runs out
        // the answer is given anyway.
        answerNow.tryAcquire(1, TestWait::Ms);
        return ScriptedOverviewDevice::getFWVersion();
    }
    // Semaphores count, so a release made before the other thread waits is not lost.
    QSemaphore asked;
    QSemaphore answerNow;
};
} // namespace

// Fault caught: the internet-café device's version exchange made on the
// caller's thread (the window froze for the device's answer), a second click
// during the read asking the device again, or the answer of a device the user
// has left applied to the one selected since.
void tst_FirmwareVersionCheck::cafeVersionReadIsNotTheCallers()
{
    CheckRig rig;
    rig.check.setProductSeries(QStringLiteral("Cybercafe"));
    QSignalSpy read(&rig.check, &FirmwareVersionCheck::deviceVersionRead);
    HeldVersionDevice device(deviceInfo("ZV Cafe", "wired"));
    device.answers["getFWVersion"] = Ok::ok({{"Version", "V0.36"}, {"VersionSec", "V1.0"}, {"ChipID", "7"}});
    rig.add(&device, "a");
    // The selection's own read: the pauses end, the read waits on the device.
    rig.check.checkForUpdate({{"devicePath", "a"}});
    // The test polls instead of blocking in acquire(), because the settling pause before the read
    // needs the event loop to keep running.
    QTRY_VERIFY_WITH_TIMEOUT(device.asked.available() > 0, TestWait::Ms);
    // Taking the permit resets the counter, so the later wait for the retry cannot be satisfied by
    // this first question.
    device.asked.acquire();
    QVERIFY(rig.check.selectionPending());
    // A click meanwhile asks nothing more and comes back at once.
    QCOMPARE(rig.check.retryGetDeviceVersion(), false);
    QVERIFY(rig.check.versionReadRunning());
    device.answerNow.release();
    QTRY_COMPARE_WITH_TIMEOUT(read.count(), 1, TestWait::Ms);
    QCOMPARE(read.first().first().toBool(), true);
    QVERIFY(!rig.check.selectionPending());
    QVERIFY(rig.check.isDeviceResponsive());
    QCOMPARE(device.calls.count(QStringLiteral("getFWVersion")), 1);

    // A retry whose device the user leaves before it answers: its answer is dropped.
    rig.check.clearFirmwareVersions();
    ScriptedOverviewDevice other(deviceInfo("ZV Other", "wired"));
    rig.add(&other, "b");
    QCOMPARE(rig.check.retryGetDeviceVersion(), false);
    QTRY_VERIFY_WITH_TIMEOUT(device.asked.available() > 0, TestWait::Ms);
    device.asked.acquire();
    // The user moves to "b" while the answer of "a" is still held; it is released only afterwards
    // and so arrives too late.
    rig.check.checkForUpdate({{"devicePath", "b"}});
    device.answerNow.release();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.check.versionReadRunning(), TestWait::Ms);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.check.selectionPending(), TestWait::Ms);
    QCOMPARE(rig.check.currentDevice(), &other);
    // "b" has no scripted version, so a responsive state here could come only from the late answer
    // of "a".
    QVERIFY(!rig.check.isDeviceResponsive());
    // One more result has been reported, and it carries false; the answer of "a" would have
    // carried true.
    QCOMPARE(read.count(), 2);
    QCOMPARE(read.last().first().toBool(), false);
}

namespace {
// A clock whose sleeps last until the test lets them end.
struct GatedClock : FakeClock
{
    QSemaphore gate;
    void sleepMs(int milliseconds) override
    {
        gate.acquire();
        FakeClock::sleepMs(milliseconds);
    }
};
} // namespace

// Fault caught: the selection's settling pause taken by the caller (the window),
// so that nothing is drawn until it is over, or the version read asked for
// before the pause has passed, or a pause of an earlier selection asking for
// the versions of the device selected after it.
void tst_FirmwareVersionCheck::settlingPauseIsNotTheCallers()
{
    GatedClock clock;
    UpdateManager update;
    update.setFirmwareBaseUrl(QStringLiteral("https://firmware.test/ZorviDriver/Firmware/"));
    FirmwareVersionCheck check(&update);
    check.setDownloader([](const QString&, const QString&) {});
    ScriptedOverviewDevice first(deviceInfo("ZV Mouse", "wired"));
    ScriptedOverviewDevice second(deviceInfo("ZV Other", "wired"));
    check.setRecordSource([&] { return QList<FirmwareCheckRecord>{{"a", "ZV Mouse", 1, &first}, {"b", "ZV Other", 1, &second}}; });
    Clock::install(&clock);
    QSignalSpy reader(&check, &FirmwareVersionCheck::readerDeviceRequested);
    QList<BaseDevice*> asked;
    // The device is noted at the moment of the request, which tells whose versions are being asked
    // for, not just that a request was made.
    QObject::connect(&check, &FirmwareVersionCheck::emitGetFwVersion, [&] { asked.append(check.currentDevice()); });

    check.checkForUpdate({{"devicePath", "a"}});
    // The reader is requested right at the selection, before the pause, while the gate still holds
    // the pause open.
    QCOMPARE(reader.count(), 1);
    QVERIFY(check.selectionPending());
    QCoreApplication::processEvents();
    QVERIFY(asked.isEmpty());
    // Another selection while the first pause runs: only its own read follows.
    check.checkForUpdate({{"devicePath", "b"}});
    // One permit for each of the two pauses, that of "a" and that of "b".
    clock.gate.release(2);
    QTRY_VERIFY_WITH_TIMEOUT(!check.selectionPending(), TestWait::Ms);
    // A last turn of the event loop lets a belated request from the first pause show up before the
    // list is compared.
    QCoreApplication::processEvents();
    QCOMPARE(asked, QList<BaseDevice*>{&second});
    // Both pauses run their full length: the overtaken one is not cut short, it just leads to no
    // request.
    QCOMPARE(clock.waitedUs(), qint64(2 * FirmwareVersionCheck::ReaderSettleMs) * 1000);
    // The clock is a local variable, so it is uninstalled before it goes out of scope.
    Clock::install(nullptr);
}

// The test class is declared in a source file, so its generated meta-object code has to be
// included below for Q_OBJECT to link.
KBAY_TEST_MAIN(tst_FirmwareVersionCheck)
#include "tst_FirmwareVersionCheck.moc"

// The station overview: which sections a station gets (screen, nameplate, the
// station without lights), the firmware text per chip family and the light
// rows from the profile's tables.

#include "OverviewModel.h"
#include "ScriptedOverviewDevice.h"
#include "StationOverviewManager.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using Ok = ScriptedOverviewDevice;

// Key and value of each row; state and picture are left out, as the station sections are compared
// by text alone.
QStringList keyValueRows(const OverviewModel* model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        result.append(model->data(index, OverviewModel::KeyRole).toString() + QLatin1Char('=')
                      + model->data(index, OverviewModel::ValueRole).toString());
    }
    return result;
}

QVariantMap stationInfo(const QString& name, int type, int chip, const QString& oldName = QString())
{
    QVariantMap map{{"DeviceName", name}, {"DeviceType", type}, {"ChipType", chip}, {"ConnectType", "wireless"}};
    // A null string leaves the entry out, an empty one adds it with an empty value.
    // oldNameNamesTheStation() needs that second form, so isNull() cannot be replaced by
    // isEmpty().
    if (!oldName.isNull())
        map.insert("OldName", oldName);
    return map;
}

// Answers every read of the station tests. The screen flag goes both into the configuration answer
// and into the device, so a test can remove the answer and still have a device that knows whether
// it holds a screen.
void answerStation(ScriptedOverviewDevice& device, bool screen)
{
    device.answers["getBaseStationConfig"] = Ok::ok({{"isScreen", screen}, {"isNet", false}, {"isBattery", true}});
    device.answers["getDgFWVersion"] = Ok::ok({{"Version", "V1.2"}, {"VersionSec", "V0.9"}});
    device.answers["getBaseStandVersion"] = Ok::ok({{"Version", "V4.0"}});
    device.answers["getScreenVersion"] = Ok::ok({{"Version", "V2.1"}});
    // The content of the entries is empty because just their number is shown: three maps give
    // "Number of images=3".
    device.answers["getImageName"] = Ok::okList({QVariantMap(), QVariantMap(), QVariantMap()});
    // For the test station, effect 2 is "Breathing", ONOFF 1 shows as "ON" and Mode 1 as
    // "Atmosphere light". The number 2 is also what the detail query has to ask for.
    device.answers["getDgCurLightModel"] = Ok::ok({{"ModelID", 2}, {"Mode", 1}, {"ONOFF", 1}});
    device.answers["getDgLightModelInfo"] = Ok::ok({{"ModelID", 2}, {"Speed", 60}, {"Brightness", 70}});
    // The nameplate has its own current effect, 3, shown as "Glow". Its speed and brightness
    // differ from those of the strip, so a mix-up would show.
    device.answers["getDgLogoCurLightModel"] = Ok::ok({{"ModelID", 3}});
    device.answers["getDgLogoLightModelInfo"] = Ok::ok({{"ModelID", 3}, {"Speed", 10}, {"Brightness", 20}});
    device.holdsScreen = screen;
    device.screenLight = 128;
}

} // namespace

// Each test fills a scripted station, passes it to a StationOverviewManager and compares the rows.
// The device's call log shows in addition which queries were not made.
class tst_StationOverviewManager : public QObject
{
    Q_OBJECT

private slots:
    void init() { Q_INIT_RESOURCE(OverviewTestData); }
    void stationWithScreen();
    void stationWithNameplate();
    void stationWithoutLightsOrScreen();
    void plainStationsEndWithoutNameplate();
    void failedConfigurationQuery();
    void firmwareTextPerChip_data();
    void firmwareTextPerChip();
    void oldNameNamesTheStation();
};

// Fault caught: the screen rows missing, or the nameplate asked on a screen station.
void tst_StationOverviewManager::stationWithScreen()
{
    ScriptedOverviewDevice device(stationInfo("ZV Test Station", 5, 9));
    answerStation(device, true);
    StationOverviewManager overview;
    QSignalSpy nameplate(&overview, &StationOverviewManager::hasNameplateChanged);
    overview.setDevice(&device);
    // The firmware row joins three versions with " - ": both receiver versions and then the
    // screen's, which is there because the station has a screen.
    QCOMPARE(keyValueRows(overview.basicModel()),
             QStringList({"Model=ZV Test Station", "Connection type=Wireless",
                          "Station firmware version=V1.2 - V0.9 - V2.1"}));
    // Mode 2 has a speed and no brightness row.
    QCOMPARE(keyValueRows(overview.lightStripModel()),
             QStringList({"Lighting=ON", "Lighting effect=Breathing", "Charging status=Atmosphere light",
                          "Speed=60%"}));
    // The brightness is shown as the raw number 128, not as a percentage like the light rows.
    QCOMPARE(keyValueRows(overview.screenModel()), QStringList({"Screen brightness=128", "Number of images=3"}));
    QCOMPARE(overview.nameplateLightModel()->rowCount(), 0);
    QCOMPARE(overview.hasNameplate(), false);
    // The flag starts as false and stays so, so no change may be signalled.
    QCOMPARE(nameplate.count(), 0);
    // The log holds the argument as well: the details must be asked for the current effect, 2.
    QVERIFY(device.calls.contains("getDgLightModelInfo(2)"));
}

// Fault caught: a station without a screen asked for screen data, or its
// nameplate rows missing.
void tst_StationOverviewManager::stationWithNameplate()
{
    // Besides lacking a screen, this station has type 4 instead of 5, which is what removes the
    // charging status row.
    ScriptedOverviewDevice device(stationInfo("ZV Test Station", 4, 9));
    answerStation(device, false);
    StationOverviewManager overview;
    QSignalSpy nameplate(&overview, &StationOverviewManager::hasNameplateChanged);
    overview.setDevice(&device);
    QCOMPARE(overview.hasNameplate(), true);
    QCOMPARE(nameplate.count(), 1);
    // Device type 4 has no charging status row.
    QCOMPARE(keyValueRows(overview.lightStripModel()), QStringList({"Lighting=ON", "Lighting effect=Breathing", "Speed=60%"}));
    QCOMPARE(keyValueRows(overview.nameplateLightModel()),
             QStringList({"Lighting effect=Glow", "Speed=10%", "Brightness=20%"}));
    QCOMPARE(overview.screenModel()->rowCount(), 0);
    QVERIFY(!device.calls.contains("getScreenLight"));
    QVERIFY(!device.calls.contains("getImageName"));
    // An unneeded query would leave no trace in the rows, so the log is checked for all three
    // screen reads.
    QVERIFY(!device.calls.contains("getScreenVersion"));
}

void tst_StationOverviewManager::stationWithoutLightsOrScreen()
{
    // The first station fills the strip and nameplate rows, so the empty models after the second
    // prove that old rows are cleared.
    ScriptedOverviewDevice first(stationInfo("ZV Test Station", 4, 9));
    answerStation(first, false);
    StationOverviewManager overview;
    overview.setDevice(&first);
    QVERIFY(overview.hasNameplate());

    ScriptedOverviewDevice device(stationInfo("NQR6", 4, 9));
    answerStation(device, false);
    overview.setDevice(&device);
    QCOMPARE(overview.basicModel()->rowCount(), 3);
    QCOMPARE(overview.lightStripModel()->rowCount(), 0);
    QCOMPARE(overview.nameplateLightModel()->rowCount(), 0);
    QCOMPARE(overview.screenModel()->rowCount(), 0);
    // The flag is true here although there are no nameplate rows, so a true flag does not promise
    // rows in the model.
    QCOMPARE(overview.hasNameplate(), true);
    QVERIFY(!device.calls.contains("getDgCurLightModel"));
}

void tst_StationOverviewManager::plainStationsEndWithoutNameplate()
{
    // The name alone excludes this model: with the same missing screen, "ZV Test Station" gets a
    // nameplate.
    ScriptedOverviewDevice device(stationInfo("U6 PLUS", 5, 9));
    answerStation(device, false);
    StationOverviewManager overview;
    QSignalSpy nameplate(&overview, &StationOverviewManager::hasNameplateChanged);
    overview.setDevice(&device);
    QCOMPARE(overview.hasNameplate(), false);
    QCOMPARE(overview.nameplateLightModel()->rowCount(), 0);
    QCOMPARE(overview.screenModel()->rowCount(), 0);
}

// Fault caught: a failed configuration query sending screen queries to a
// station that holds no screen.
void tst_StationOverviewManager::failedConfigurationQuery()
{
    ScriptedOverviewDevice withScreen(stationInfo("ZV Test Station", 5, 9));
    answerStation(withScreen, true);
    // Without the configuration answer the overview falls back on whether the device itself holds
    // a screen. Here it does, so the screen rows still appear.
    withScreen.answers.remove("getBaseStationConfig");
    StationOverviewManager overview;
    overview.setDevice(&withScreen);
    QCOMPARE(keyValueRows(overview.screenModel()), QStringList({"Screen brightness=128", "Number of images=3"}));

    // The same manager goes on to a station without a screen. The rows of the previous one must
    // go, and the fallback must not send screen queries.
    ScriptedOverviewDevice noScreen(stationInfo("ZV Test Station", 5, 9));
    answerStation(noScreen, false);
    noScreen.answers.remove("getBaseStationConfig");
    overview.setDevice(&noScreen);
    QCOMPARE(overview.screenModel()->rowCount(), 0);
    QVERIFY(!noScreen.calls.contains("getScreenLight"));
    QVERIFY(!noScreen.calls.contains("getImageName"));
}

void tst_StationOverviewManager::firmwareTextPerChip_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<QString>("firmware");
    // The chip decides the source: chip 2 shows the base version, chip 11 the two receiver
    // versions and chip 4 neither.
    QTest::newRow("chip 2: base version") << 2 << false << "V4.0";
    QTest::newRow("chip 11: receiver versions") << 11 << false << "V1.2 - V0.9";
    QTest::newRow("chip 4: none") << 4 << false << "";
    // The screen part is appended with its separator even if nothing stands before it, so the text
    // starts with " - ".
    QTest::newRow("chip 4 with screen") << 4 << true << " - V2.1";
}

void tst_StationOverviewManager::firmwareTextPerChip()
{
    QFETCH(int, chip);
    QFETCH(bool, screen);
    QFETCH(QString, firmware);
    ScriptedOverviewDevice device(stationInfo("ZV Test Station", 5, chip));
    answerStation(device, screen);
    StationOverviewManager overview;
    overview.setDevice(&device);
    // Row 2 is the firmware row, after model and connection type. It is present even when the text
    // is empty, as for chip 4.
    QCOMPARE(keyValueRows(overview.basicModel()).at(2), "Station firmware version=" + firmware);
}

void tst_StationOverviewManager::oldNameNamesTheStation()
{
    // An old name that is present but empty does not count; the station keeps its device name.
    ScriptedOverviewDevice empty(stationInfo("ZV Test Station", 5, 9, QString("")));
    answerStation(empty, true);
    StationOverviewManager overview;
    QSignalSpy names(&overview, &StationOverviewManager::deviceNameChanged);
    overview.setDevice(&empty);
    QCOMPARE(overview.deviceName(), QStringLiteral("ZV Test Station"));

    // Here the device describes a mouse and the station appears only as the old name, which then
    // takes precedence over "KX9PRO".
    ScriptedOverviewDevice attached(stationInfo("KX9PRO", 1, 9, QString("ZV Test Station")));
    answerStation(attached, true);
    overview.setDevice(&attached);
    QCOMPARE(overview.deviceName(), QStringLiteral("ZV Test Station"));
    // The second device leads to the same station name, so the signal fires for the first one
    // alone.
    QCOMPARE(names.count(), 1);
    // The station's profile was found under the old name.
    QCOMPARE(keyValueRows(overview.lightStripModel()).at(1), QStringLiteral("Lighting effect=Breathing"));
}

KBAY_TEST_MAIN(tst_StationOverviewManager)
#include "tst_StationOverviewManager.moc"

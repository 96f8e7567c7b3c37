// The device overview of keyboards and mice: every section from a simulated
// mouse through the real command path, the per-model variants from scripted
// answers, the failure reporting per section and the software settings.

#include "FakePointerSettings.h"
#include "MQuickView.h"
#include "MemorySettingsStore.h"
#include "MouseTestFixture.h"
#include "OverviewManager.h"
#include "OverviewModel.h"
#include "ScriptedOverviewDevice.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>

namespace {

// Flattens a model to one string per row so that a test can compare a whole section in one step
// and see order, text and count together. A row without a state reads "Key=Value"; a remap row
// also carries its state and picture name, as in "Left=Left|multimedia|leftButton".
QStringList rows(const OverviewModel* model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        QString text = model->data(index, OverviewModel::KeyRole).toString() + QLatin1Char('=')
            + model->data(index, OverviewModel::ValueRole).toString();
        const QString state = model->data(index, OverviewModel::StateRole).toString();
        // The state decides the form. With a state both bars are written even if the picture name
        // is empty, so a remapped key without a picture ends in a bar: "Q=A|remap|". Without a
        // state the picture name is not looked at.
        if (!state.isEmpty())
            text += QLatin1Char('|') + state + QLatin1Char('|') + model->data(index, OverviewModel::UrlRole).toString();
        result.append(text);
    }
    return result;
}

// Key column alone, for tests where the set and order of rows matter but the values come from the
// simulator or are checked elsewhere.
QStringList keys(const OverviewModel* model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result.append(model->data(model->index(row, 0), OverviewModel::KeyRole).toString());
    return result;
}

// Builds the device description the overview starts from. The tests here pass type 1 for mice and
// 0 for keyboards.
QVariantMap info(const QString& name, int type, int chip, const QString& connect, int oldType = 0)
{
    QVariantMap map{{"DeviceName", name}, {"DeviceType", type}, {"ChipType", chip}, {"ConnectType", connect}};
    // Zero means "no old type" and leaves the entry out of the map altogether, so a test cannot
    // use this helper to give an old type of 0.
    if (oldType)
        map.insert("OldDeviceType", oldType);
    return map;
}

using Ok = ScriptedOverviewDevice;

// A mouse that answers every read of the overview.
void answerMouse(ScriptedOverviewDevice& device)
{
    // The current configuration is found in two steps: the ID from this answer is looked up in the
    // list below. ID 1 matches the second entry, which is why the mouse tests expect
    // "Configuration=Game". The mouse answer names its field "ID", the keyboard answer "ConfigID".
    device.answers["getDefaultConfig"] = Ok::ok({{"ID", 1}});
    device.answers["getConfigInfo"] =
        Ok::okList({QVariantMap{{"ID", 0}, {"Name", "Default"}}, QVariantMap{{"ID", 1}, {"Name", "Game"}}});
    device.answers["getFWVersion"] = Ok::ok({{"Version", "V1.2"}, {"VersionSec", "V3.4"}});
    device.answers["getDgFWVersion"] = Ok::ok({{"Version", "V5.6"}, {"VersionSec", "V7.8"}});
    // The three rates differ on purpose for the checks in parameterValues(): 4 shows as 2000Hz and
    // 6 as 8000Hz, while 3 shows as 1000Hz in the keyboard test. The text in the row therefore
    // tells which field was read.
    device.answers["getReturnRate"] =
        Ok::ok({{"ReturnRate", 4}, {"WiredReturnRate", 3}, {"WirelessReturnRate", 6}});
    // The gear counts from 1, so gear 2 is the second entry of both lists: 800 for X and 1600 for
    // Y. It is the one gear here whose axes differ.
    device.answers["getDPIListInfo"] =
        Ok::ok({{"Size", 4}, {"CurDpiGear", 2}, {"DPIListX", QVariantList{400, 800, 1600, 3200}},
                {"DPIListY", QVariantList{400, 1600, 1600, 3200}}});
    // 255 is not a time but the switched-off value, shown as "Close".
    device.answers["getSleepTime"] = Ok::ok({{"SleepTime", 255}});
    device.answers["getRFStrengthenSwitch"] = Ok::ok({{"RFSwitchState", 1}});
    // Two of these are encoded. SensorAngle is a signed byte, so 250 means 250 - 256 = -6.
    // SilentHeight is a position in the list of the next answer, counted from 0, so 1 picks "1"
    // and gives "1mm".
    device.answers["getParameterListInfo"] =
        Ok::ok({{"MotionSync", 1}, {"Linear", 0}, {"Ripple", 1}, {"GlassOver", 0}, {"BtnPressDelay", 4},
                {"BtnLiftDelay", 6}, {"SensorAngle", 250}, {"SilentHeight", 1}});
    device.answers["getSupportParameterInfo"] = Ok::ok({{"silentHeightList", QVariantList{"0.7", "1", "2"}}});
    device.answers["getKeyInfoList"] = Ok::okList({});
    // These are plain members of the scripted device, not entries of its answers, so a test
    // changes them by assignment, as parameterValues() does with the key scan rate.
    device.keyScanRate = 6;
    device.sendPackageType = 1;
    device.performanceModeName = "Fire";
}

} // namespace

// Each test builds a device, scripts its answers, hands it to an OverviewManager and compares the
// section models straight after setDevice() returns. No test waits for an event, so the checks
// rely on the sections being filled within that call.
class tst_OverviewManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mouseOverviewFromSimulatedMouse();
    // Qt Test finds the rows for a test by name, as the slot with "_data" appended. Renaming one
    // of a pair without the other leaves the test without its columns, and its QFETCH then fails.
    void mouseBasicRows_data();
    void mouseBasicRows();
    void parameterRowsPerModel_data();
    void parameterRowsPerModel();
    void parameterValues();
    void dpiCurrentGear_data();
    void dpiCurrentGear();
    void keyboardSectionsPerModel_data();
    void keyboardSectionsPerModel();
    void lightEffectsOutsideTheProfileTable();
    void keyboardRemapRows();
    void mouseRemapRows();
    void remapShowsAtMostTwentyFourCountedRows();
    void failingSectionsReportEachAndLeaveTheOthers();
    void softwareSettings_data();
    void softwareSettings();
    void nullDeviceOnlyClears();

private:
    // Created by init() and deleted by cleanup(), so it is valid only while a test runs.
    MQuickView* m_view = nullptr;
    MemorySettingsStore* m_settings = nullptr;
    // Held by value in the one test object, so changes made by a test would reach the next one if
    // init() did not reset it.
    FakePointerSettings m_pointer;
};

// Qt Test runs this before every test function and again before every data row, so each row starts
// with a new view, a new store and default pointer settings.
void tst_OverviewManager::init()
{
    Q_INIT_RESOURCE(OverviewTestData);
    m_view = new MQuickView(0, 0);
    m_settings = new MemorySettingsStore(m_view);
    // The switches are stored as the strings "true" and "false", not as booleans.
    // softwareSettings() depends on that difference. With these defaults the window mode is
    // automatic, startup is on and notification is off.
    m_settings->setTemplate(QJsonObject{{"IsUserControlSize", "false"}, {"UserScale", 1.0},
                                        {"StartUpAuto", "true"}, {"PopWindow", "false"}});
    m_view->setConfigEngine(m_settings);
    // parameterValues() changes the speed and the line count; assigning a default object here
    // undoes that for the tests that follow.
    m_pointer = FakePointerSettings();
}

// Runs after the test function has returned, also when a check in it failed. The managers are
// locals of the tests, so they are gone before the view they were given is deleted.
void tst_OverviewManager::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

// Fault caught: a section read through the wrong operation or key of the real
// mouse, or rows in the wrong order.
void tst_OverviewManager::mouseOverviewFromSimulatedMouse()
{
    MouseRig rig(QStringLiteral("wired"), QStringLiteral("ZV Overview Mouse"));
    OPEN_RIG(rig);
    // Set before the overview reads the mouse, because name, type, chip and connection choose the
    // rows: a wired chip 0 mouse has neither a dongle row nor the mode and protocol rows.
    rig.mouse->setDeviceInfo(info("ZV Overview Mouse", 1, 0, "wired"));
    // The simulated mouse reports a plain number, and 207 has to come out as "V2.7" in the last
    // basic row, not as "V2.07".
    rig.sim->setFirmwareVersion(207);

    OverviewManager overview(m_view, nullptr, &m_pointer);
    // The tester follows the model's signals, so it has to be attached before setDevice() changes
    // the rows. A wrong insert, remove or reset sequence is then reported as a failure of this
    // test.
    QAbstractItemModelTester tester(overview.basicModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spy also has to exist before setDevice(), since an error raised during that call would
    // otherwise go uncounted.
    QSignalSpy errors(&overview, &OverviewManager::errorOccured);
    overview.setDevice(rig.mouse.get());

    QCOMPARE(errors.count(), 0);
    QCOMPARE(overview.deviceName(), QStringLiteral("ZV Overview Mouse"));
    const QStringList basic = rows(overview.basicModel());
    QCOMPARE(basic.size(), 4);
    QCOMPARE(basic.at(0), QStringLiteral("Model=ZV Overview Mouse"));
    // The configuration name comes from the simulated mouse, so just the key is fixed here. The
    // gear rows below are treated the same way.
    QVERIFY(basic.at(1).startsWith(QStringLiteral("Configuration=")));
    QCOMPARE(basic.at(2), QStringLiteral("Connection type=Wired"));
    QCOMPARE(basic.at(3), QStringLiteral("Mouse firmware version=V2.7"));

    const QStringList dpi = rows(overview.dpiModel());
    QCOMPARE(dpi.size(), 2);
    QVERIFY(dpi.at(0).startsWith(QStringLiteral("Number of gears=")));
    QVERIFY(dpi.at(1).startsWith(QStringLiteral("Current gear=")));
    // An invalid gear still gives a row, with nothing after the equals sign. The length check
    // proves that a real value was read and that the row is not one of those.
    QVERIFY(dpi.at(1).size() > QStringLiteral("Current gear=").size());

    QCOMPARE(keys(overview.parameterModel()),
             QStringList({"Polling rate", "Key scan rate", "RF strategy", "Motion sync", "Linear correction",
                          "Ripple correction", "Lift-off distance(mm)", "Buttons press debounce delay",
                          "Buttons lift debounce delay", "Glass track technology", "Sensor angle", "Pointer speed",
                          "Roller speed", "Sleep time"}));
    // Row 0 is the polling rate. Its number depends on the simulator's state, so the unit alone is
    // compared.
    QVERIFY(rows(overview.parameterModel()).at(0).endsWith(QStringLiteral("Hz")));

    // The factory layout: each button does its own function.
    const QStringList remap = rows(overview.remapModel());
    QVERIFY(!remap.isEmpty());
    // A mouse button that does its own function is still listed, unlike a factory key on a
    // keyboard, which keyboardRemapRows() expects to be left out.
    QCOMPARE(remap.first(), QStringLiteral("Left=Left|multimedia|leftButton"));
    QCOMPARE(overview.oledSettingsModel()->rowCount(), 0);
    QCOMPARE(overview.softwareSettingsModel()->rowCount(), 4);
}

void tst_OverviewManager::mouseBasicRows_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("oldType");
    QTest::addColumn<QStringList>("expected");
    // These two rows are the same for every case: "Game" is the configuration that answerMouse()
    // makes current with ID 1.
    const QStringList head{"Model=ZV Overview Mouse", "Configuration=Game"};
    QTest::newRow("wired") << "wired" << 0 << 0
                           << (head + QStringList{"Connection type=Wired", "Mouse firmware version=V1.2"});
    QTest::newRow("wireless") << "wireless" << 0 << 0
                              << (head + QStringList{"Connection type=Wireless", "Mouse firmware version=V1.2",
                                                     "Dongle firmware version=V5.6"});
    // The connection says "wired", yet old type 5 makes the mouse count as wireless: the text
    // changes and the dongle row appears. The only difference from the first case is the old type.
    QTest::newRow("attached to a station") << "wired" << 0 << 5
                                           << (head + QStringList{"Connection type=Wireless",
                                                                  "Mouse firmware version=V1.2",
                                                                  "Dongle firmware version=V5.6"});
    // Chip 6 has two version parts. By cable both are joined, "V1.2-V3.4"; wirelessly the mouse
    // row shows just the second, "V3.4", and the dongle row joins its own two, "V5.6-V7.8".
    QTest::newRow("chip 6 wired") << "wired" << 6 << 0
                                  << (head + QStringList{"Connection type=Wired", "Mouse firmware version=V1.2-V3.4"});
    QTest::newRow("chip 6 wireless") << "wireless" << 6 << 0
                                     << (head + QStringList{"Connection type=Wireless", "Mouse firmware version=V3.4",
                                                            "Dongle firmware version=V5.6-V7.8"});
}

// Fault caught: the receiver row or the chip-6 version forms mixed up.
void tst_OverviewManager::mouseBasicRows()
{
    QFETCH(QString, connect);
    QFETCH(int, chip);
    QFETCH(int, oldType);
    QFETCH(QStringList, expected);
    ScriptedOverviewDevice device(info("ZV Overview Mouse", 1, chip, connect, oldType));
    answerMouse(device);
    OverviewManager overview(m_view, nullptr, &m_pointer);
    overview.setDevice(&device);
    QCOMPARE(rows(overview.basicModel()), expected);
}

void tst_OverviewManager::parameterRowsPerModel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("chip");
    QTest::addColumn<QStringList>("expected");
    // The rows shared by the chip 0, 4 and 3 cases. Mode and protocol go between the polling rate
    // and these, so the order is checked as well as the presence.
    const QStringList tail{"Key scan rate", "RF strategy", "Motion sync", "Linear correction", "Ripple correction",
                           "Lift-off distance(mm)", "Buttons press debounce delay", "Buttons lift debounce delay",
                           "Glass track technology", "Sensor angle", "Pointer speed", "Roller speed", "Sleep time"};
    // The name wins over the chip: this model has chip 3, which would otherwise add mode, protocol
    // and the sensor rows, but "LW" in the name cuts the list to three.
    QTest::newRow("LW model") << "LW760" << 3 << QStringList{"Polling rate", "Pointer speed", "Roller speed"};
    QTest::newRow("chip 13") << "M13" << 13 << QStringList{"Polling rate"};
    QTest::newRow("chip 0") << "M0" << 0 << (QStringList{"Polling rate"} + tail);
    QTest::newRow("chip 4: mode") << "M4" << 4 << (QStringList{"Polling rate", "Mode"} + tail);
    QTest::newRow("chip 3: mode and protocol")
        << "M3" << 3 << (QStringList{"Polling rate", "Mode", "Communication\nprotocol"} + tail);
}

// Fault caught: a model family shown rows its mouse does not have.
void tst_OverviewManager::parameterRowsPerModel()
{
    QFETCH(QString, name);
    QFETCH(int, chip);
    QFETCH(QStringList, expected);
    ScriptedOverviewDevice device(info(name, 1, chip, "wired"));
    answerMouse(device);
    if (name.contains("LW")) {
        // The sensor reads are never made for these models.
        device.answers.remove("getParameterListInfo");
        device.answers.remove("getSleepTime");
    }
    OverviewManager overview(m_view, nullptr, &m_pointer);
    QSignalSpy errors(&overview, &OverviewManager::errorOccured);
    overview.setDevice(&device);
    QCOMPARE(keys(overview.parameterModel()), expected);
    // For the LW case two answers were removed above, and a read without an answer is reported as
    // an error. A count of zero therefore shows that those reads were skipped, not merely hidden.
    QCOMPARE(errors.count(), 0);
}

// Fault caught: the signed sensor angle, the sleep switch-off value, the rate
// source per chip family or the lift-off lookup decoded wrongly.
void tst_OverviewManager::parameterValues()
{
    ScriptedOverviewDevice device(info("M3", 1, 3, "wired"));
    answerMouse(device);
    // Pointer speed and roller lines come from the pointer settings object, not from the mouse. A
    // line count of -1 stands for a whole page and is shown as "Scroll one page".
    m_pointer.speed = 14;
    m_pointer.lines = -1;
    OverviewManager overview(m_view, nullptr, &m_pointer);
    overview.setDevice(&device);
    // M3 has chip 3, so all sixteen rows appear. The polling rate is 2000Hz because ReturnRate 4
    // is used here, although WiredReturnRate 3 is present and the mouse is wired.
    QCOMPARE(rows(overview.parameterModel()),
             QStringList({"Polling rate=2000Hz", "Mode=Fire", "Communication\nprotocol=Initial protocol",
                          "Key scan rate=8000Hz", "RF strategy=Maximum RF", "Motion sync=true",
                          "Linear correction=false", "Ripple correction=true", "Lift-off distance(mm)=1mm",
                          "Buttons press debounce delay=4", "Buttons lift debounce delay=6",
                          "Glass track technology=false", "Sensor angle=-6", "Pointer speed=14",
                          "Roller speed=Scroll one page", "Sleep time=Close"}));

    // A per-link model of the same family, wireless, with a key scan rate outside the table.
    ScriptedOverviewDevice kx(info("KX9PRO", 1, 3, "wireless"));
    answerMouse(kx);
    // 9 has no entry in the key scan rate table, so the row falls back to 1000Hz instead of
    // staying empty or failing.
    kx.keyScanRate = 9;
    m_pointer.lines = 3;
    // The same manager takes a second device. Row 0 must now belong to the new one, so rows of the
    // first mouse may not remain in front of it.
    overview.setDevice(&kx);
    const QStringList values = rows(overview.parameterModel());
    // This model takes the rate of its link: WirelessReturnRate 6 gives 8000Hz, where ReturnRate 4
    // would have given 2000Hz.
    QCOMPARE(values.at(0), QStringLiteral("Polling rate=8000Hz"));
    QVERIFY(values.contains(QStringLiteral("Key scan rate=1000Hz")));
    QVERIFY(values.contains(QStringLiteral("Roller speed=Scroll 3 lines")));
}

void tst_OverviewManager::dpiCurrentGear_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QVariantList>("ys");
    QTest::addColumn<QString>("expected");
    // Equal to the X list used in dpiCurrentGear(), so both axes agree at every gear and the value
    // is written once, without "(x)" and "(y)".
    const QVariantList same{400, 800, 1600, 3200};
    QTest::newRow("different axes") << 2 << QVariantList{400, 1600, 1600, 3200} << "800(x), 1600(y)";
    QTest::newRow("same axes") << 3 << same << "1600";
    // Gears run from 1 to the count, here 4. Both 0 and 5 lie outside and give an empty value
    // instead of an entry from the end of the list.
    QTest::newRow("level 0") << 0 << same << "";
    QTest::newRow("level beyond the count") << 5 << same << "";
    // Gear 4 exists in the X list, but the Y list has a single entry. Without a Y value the gear
    // is left empty; the X value is not shown alone.
    QTest::newRow("short Y list") << 4 << QVariantList{400} << "";
}

void tst_OverviewManager::dpiCurrentGear()
{
    QFETCH(int, level);
    QFETCH(QVariantList, ys);
    QFETCH(QString, expected);
    ScriptedOverviewDevice device(info("M0", 1, 0, "wired"));
    answerMouse(device);
    device.answers["getDPIListInfo"] = Ok::ok(
        {{"Size", 4}, {"CurDpiGear", level}, {"DPIListX", QVariantList{400, 800, 1600, 3200}}, {"DPIListY", ys}});
    OverviewManager overview(m_view, nullptr, &m_pointer);
    overview.setDevice(&device);
    // A gear that cannot be resolved empties the value but keeps the row, so the section has two
    // rows in every case.
    QCOMPARE(rows(overview.dpiModel()), QStringList({"Number of gears=4", "Current gear=" + expected}));
}

namespace {

void answerKeyboard(ScriptedOverviewDevice& device)
{
    // The keyboard's current configuration arrives as "ConfigID". ID 2 selects "Office" from the
    // list below.
    device.answers["getDefaultConfig"] = Ok::ok({{"ConfigID", 2}});
    device.answers["getConfigInfo"] = Ok::okList({QVariantMap{{"ID", 2}, {"Name", "Office"}}});
    device.answers["getFWVersion"] = Ok::ok({{"Version", "V1.0"}});
    device.answers["getDgFWVersion"] = Ok::ok({{"Version", "V2.0"}});
    device.answers["getWinLock"] = Ok::ok({{"State", 1}});
    device.answers["getSleepTime"] = Ok::ok({{"SleepTime", 5}});
    // There is no general ReturnRate here, just one per link. The wired keyboards of these tests
    // use 3, shown as 1000Hz.
    device.answers["getReturnRate"] = Ok::ok({{"WiredReturnRate", 3}, {"WirelessReturnRate", 1}});
    // The effect's number is used twice: to find its name in the profile's table and to pick the
    // entry with the same ID from the list below, here brightness 80 and speed 3.
    device.answers["getCurLightModel"] = Ok::ok({{"ModelID", 2}});
    device.answers["getTrendLightModelInfo"] =
        Ok::okList({QVariantMap{{"ID", 2}, {"Brightness", 80}, {"Speed", 3}}});
    // Effect number 0 is a valid side light effect, "Neon" for Y700diy-98, and must not be taken
    // as "none".
    device.answers["getCurSideLightModel"] = Ok::ok({{"ModelID", 0}});
    device.answers["getSideLightModelInfo"] = Ok::okList({QVariantMap{{"ID", 0}, {"Brightness", 50}, {"Speed", 2}}});
    device.answers["getAtmosphereLightModelInfo"] = Ok::ok({{"Brightness", 30}});
    device.answers["getChargeLightModelInfo"] = Ok::ok({{"Brightness", 40}});
    device.answers["getKeyInfoList"] = Ok::okList({});
}

} // namespace

void tst_OverviewManager::keyboardSectionsPerModel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("basic");
    QTest::addColumn<QStringList>("underSwitch");
    QTest::addColumn<QStringList>("side");
    QTest::addColumn<QStringList>("decorative");
    QTest::addColumn<QStringList>("charging");
    // A wired keyboard still gets the dongle version row, unlike a wired mouse.
    const QStringList basic{"Model=Y700diy-98", "Configuration=Office", "Connection type=Wired",
                            "Keyboard firmware version=V1.0", "Dongle firmware version=V2.0", "Win lock=On",
                            "Wireless sleep time=5min", "Polling rate=1000Hz"};
    // The later "Wave" entry of index 2 replaces "Breathing".
    const QStringList underSwitch{"Lighting effect=Wave", "Brightness=80", "Speed=3"};
    QTest::newRow("Y700diy-98") << "Y700diy-98" << basic << underSwitch
                                << QStringList{"Lighting effect=Neon", "Brightness=50", "Speed=2"}
                                << QStringList{"Brightness=30"} << QStringList{"Brightness=40"};
    // The H83 Air shares all basic rows but the model name, so the list is copied and its first
    // row replaced.
    QStringList h83 = basic;
    h83[0] = "Model=H83 Air";
    // The under-switch group exists but its effect is unknown, so its three rows stay with empty
    // values. The other light groups have no rows at all.
    QTest::newRow("H83 Air") << "H83 Air" << h83
                             << QStringList{"Lighting effect=", "Brightness=", "Speed="} << QStringList()
                             << QStringList() << QStringList();
    QTest::newRow("other keyboard") << "K87" << QStringList() << QStringList() << QStringList() << QStringList()
                                    << QStringList();
}

// Fault caught: the lighting groups shown for keyboards that do not have them,
// or a keyboard without basic rows reported as an error.
void tst_OverviewManager::keyboardSectionsPerModel()
{
    QFETCH(QString, name);
    ScriptedOverviewDevice device(info(name, 0, 2, "wired"));
    answerKeyboard(device);
    if (name == QLatin1String("H83 Air")) {
        // No profile for this model: the effect is not in a table, so the user's
        // own effects are asked, and none matches.
        device.answers["getCustomLightModelInfo"] = Ok::okList({});
    }
    OverviewManager overview(m_view, nullptr, &m_pointer);
    QSignalSpy errors(&overview, &OverviewManager::errorOccured);
    overview.setDevice(&device);
    QCOMPARE(errors.count(), 0);
    // QTEST compares with the named column of the current data row, so the expected lists need no
    // QFETCH.
    QTEST(rows(overview.basicModel()), "basic");
    QTEST(rows(overview.underSwitchLightModel()), "underSwitch");
    QTEST(rows(overview.sideLightModel()), "side");
    QTEST(rows(overview.decorativeLightModel()), "decorative");
    QTEST(rows(overview.chargingLightModel()), "charging");
    QCOMPARE(overview.dpiModel()->rowCount(), 0);
    QCOMPARE(overview.parameterModel()->rowCount(), 0);
}

// Fault caught: a user-defined effect shown with a table name, or a side-light
// number missing from its table treated as a failure.
void tst_OverviewManager::lightEffectsOutsideTheProfileTable()
{
    ScriptedOverviewDevice device(info("Y700diy-98", 0, 2, "wired"));
    answerKeyboard(device);
    // Effect 9 is not in the profile's table, so the user's own effects are searched for that ID.
    // The entry below supplies name and brightness but no speed, which leaves the speed row empty.
    device.answers["getCurLightModel"] = Ok::ok({{"ModelID", 9}});
    device.answers["getCustomLightModelInfo"] =
        Ok::okList({QVariantMap{{"ID", 9}, {"Name", "Mine"}, {"Brightness", 70}}});
    // Side light effect 4 is not in its table and there is no list of user effects to ask. The
    // section then shows three empty rows without reading the details, whose answer is removed so
    // that a read would show.
    device.answers["getCurSideLightModel"] = Ok::ok({{"ModelID", 4}});
    device.answers.remove("getSideLightModelInfo");
    OverviewManager overview(m_view, nullptr, &m_pointer);
    QSignalSpy errors(&overview, &OverviewManager::errorOccured);
    overview.setDevice(&device);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(rows(overview.underSwitchLightModel()),
             QStringList({"Lighting effect=Mine", "Brightness=70", "Speed="}));
    QCOMPARE(rows(overview.sideLightModel()), QStringList({"Lighting effect=", "Brightness=", "Speed="}));
    QVERIFY(!device.calls.contains("getSideLightModelInfo"));
}

// Fault caught: factory keys listed, the key list sent in the wrong order, or a
// combination, macro or Fn key drawn wrongly.
void tst_OverviewManager::keyboardRemapRows()
{
    ScriptedOverviewDevice device(info("Y700diy-98", 0, 2, "wired"));
    answerKeyboard(device);
    auto key = [](int type, const QVariantMap& keyInfo) { return QVariantMap{{"KeyType", type}, {"KeyInfo", keyInfo}}; };
    // Answers carry no key number; they belong to keys by position in the requested list. The
    // seventh entry has no key at its position and must be dropped.
    device.answers["getKeyInfoList"] = Ok::okList({
        key(1, {{"SKeyType", 0}, {"KeyCodeList", QVariantList{0x29}}}),             // Esc as shipped
        key(1, {{"SKeyType", 0}, {"KeyCodeList", QVariantList{0x04}}}),             // Q now A
        key(8, {{"MacroID", 3}}),                                                    // A runs macro 3
        key(15, {{"KeyCodeList", QVariantList{0x04}}, {"ModifyKeyList", QVariantList{0xE0}}}), // C: Ctrl+A
        key(9, {{"KeyCode", 0x01}}),                                                 // Fn stays Fn
        key(15, {{"KeyCodeList", QVariantList{0x06}}, {"ModifyKeyList", QVariantList{0xE0}}}), // Ctrl: Copy
        key(2, {{"KeyCode", 0xCD}}),                                                 // beyond the key list
    });
    OverviewManager overview(m_view, nullptr, &m_pointer);
    overview.setDevice(&device);
    // The six key numbers of the profile in layout order. This order ties each answer above to its
    // key, so a different order would put the right function on the wrong key.
    QCOMPARE(device.lastKeyList, QVariantList({1, 2, 3, 4, 5, 6}));
    // Esc and Fn do their own function and are missing. Both type 15 entries hold Ctrl plus a key,
    // but they are drawn differently: code 0x04 becomes the text "Ctrl+A", while 0x06 is
    // recognised as a known shortcut, "Copy", with a picture.
    QCOMPARE(rows(overview.remapModel()),
             QStringList({"Q=A|remap|", "A=3(macro)|remap|", "C=Ctrl+A|remap|", "Ctrl=Copy|multimedia|copy"}));
}

// Fault caught: the mouse's buttons captioned from the wrong layout entry, a
// line break left in a caption, or a missing "keywords" not shown as custom.
void tst_OverviewManager::mouseRemapRows()
{
    ScriptedOverviewDevice device(info("ZV Overview Mouse", 1, 0, "wired"));
    answerMouse(device);
    auto key = [](int type, const QVariantMap& keyInfo) { return QVariantMap{{"KeyType", type}, {"KeyInfo", keyInfo}}; };
    device.answers["getKeyInfoList"] = Ok::okList({
        key(4, {{"MouseKeyList", QVariantList{0xF1}}}),
        key(50, {{"KeyCode", 0x03}}),
        key(6, {{"VerticalRoller", 0x01}}),
        key(55, {{"Type", 0x01}, {"SubType", 0}}),
        key(4, {{"MouseKeyList", QVariantList()}}),
        key(52, {{"KeyCode", 39}}),
        key(8, {{"MacroID", 2}}),
    });
    OverviewManager overview(m_view, nullptr, &m_pointer);
    overview.setDevice(&device);
    // The request follows the layout, not the numbers: 5 and 6 come before 3 and 4. The fourth
    // answer therefore belongs to button 5, captioned "Back".
    QCOMPARE(device.lastKeyList, QVariantList({0, 1, 2, 5, 6, 3, 4}));
    // Seven answers give six rows: the fifth has an empty button list and is left out. The value
    // "DPI cycle+" is on one line, while the button caption "DPI\ncycle+" keeps its break. The
    // profile switch has a picture but no text, so nothing stands between "=" and the first bar.
    QCOMPARE(rows(overview.remapModel()),
             QStringList({"Left=Right|multimedia|rightButton", "Middle=DPI cycle+|remap|", "Right=Wheel up|remap|",
                          "Back=Speech|remap|", "DPI\ncycle+=|multimedia|nextProfile", "Custom Key=2(macro)|remap|"}));
}

// Fault caught: the page overflowing with remapped keys, or uncounted rows
// (wheels) using up the room.
void tst_OverviewManager::remapShowsAtMostTwentyFourCountedRows()
{
    ScriptedOverviewDevice device(info("ZV Long Keyboard", 0, 2, "wired"));
    QVariantList entries;
    // The two wheel entries come first, so they would take two places of the limit if they were
    // counted.
    for (int i = 0; i < 2; ++i)
        entries.append(QVariantMap{{"KeyType", 6}, {"KeyInfo", QVariantMap{{"VerticalRoller", 1}}}});
    // 28 remapped keys are more than the limit of twenty-four, so four of them have to be cut.
    for (int i = 0; i < 28; ++i)
        entries.append(QVariantMap{{"KeyType", 1}, {"KeyInfo", QVariantMap{{"SKeyType", 0}, {"KeyCodeList", QVariantList{4}}}}});
    device.answers["getKeyInfoList"] = Ok::okList(entries);
    OverviewManager overview(m_view, nullptr, &m_pointer);
    overview.setDevice(&device);
    // The limit applies to the rows shown, not to the request: all 30 keys are still asked for.
    QCOMPARE(device.lastKeyList.size(), 30);
    // With the limit at twenty-four this is 26 rows: both wheels plus 24 keys. Counting the wheels
    // would give 24.
    QCOMPARE(overview.remapModel()->rowCount(), 2 + OverviewManager::MaxRemapRows);
}

// Fault caught: one failing read hiding the other sections, or a failure not
// reported once per section.
void tst_OverviewManager::failingSectionsReportEachAndLeaveTheOthers()
{
    ScriptedOverviewDevice device(info("M0", 1, 0, "wired"));
    answerMouse(device);
    // Removing an answer makes that read fail. The two removed here belong to different sections,
    // hence exactly two errors below.
    device.answers.remove("getDPIListInfo");
    device.answers.remove("getKeyInfoList");
    OverviewManager overview(m_view, nullptr, &m_pointer);
    QSignalSpy errors(&overview, &OverviewManager::errorOccured);
    overview.setDevice(&device);
    QCOMPARE(errors.count(), 2);
    QCOMPARE(overview.dpiModel()->rowCount(), 0);
    QCOMPARE(overview.remapModel()->rowCount(), 0);
    QCOMPARE(overview.basicModel()->rowCount(), 4);
    QVERIFY(overview.parameterModel()->rowCount() > 0);

    // A failed parameter read leaves the whole section empty.
    answerMouse(device);
    device.answers.remove("getParameterListInfo");
    errors.clear();
    // The device is the same object as before, so this also needs setDevice() to read again when
    // the pointer has not changed.
    overview.setDevice(&device);
    QCOMPARE(errors.count(), 1);
    // The polling rate was still answered, and the section had rows from the first round; neither
    // may remain once one of its reads fails.
    QCOMPARE(overview.parameterModel()->rowCount(), 0);
    QCOMPARE(overview.dpiModel()->rowCount(), 2);
}

void tst_OverviewManager::softwareSettings_data()
{
    QTest::addColumn<QJsonValue>("userSize");
    QTest::addColumn<QJsonValue>("scale");
    QTest::addColumn<QString>("windowMode");
    // The string "true" selects manual mode, and the scale is shown as a percentage: 1.25 becomes
    // "Manual 125".
    QTest::newRow("manual") << QJsonValue("true") << QJsonValue(1.25) << "Manual 125";
    // A boolean true is not the string "true", so the mode stays automatic although the scale is
    // set.
    QTest::newRow("boolean is automatic") << QJsonValue(true) << QJsonValue(1.25) << "Automatic";
    QTest::newRow("automatic") << QJsonValue("false") << QJsonValue(1.5) << "Automatic";
}

void tst_OverviewManager::softwareSettings()
{
    QFETCH(QJsonValue, userSize);
    QFETCH(QJsonValue, scale);
    QFETCH(QString, windowMode);
    // Written before the manager exists and reads them. init() makes a new store for the next row,
    // so these values do not carry over.
    m_settings->setValue("IsUserControlSize", userSize);
    m_settings->setValue("UserScale", scale);
    // No answer is scripted: the software section comes from the settings store and must be filled
    // without help from the device.
    ScriptedOverviewDevice device(info("K87", 0, 2, "wired"));
    OverviewManager overview(m_view, nullptr, &m_pointer);
    overview.setDevice(&device);
    // Startup and notification keep the values of the template in init(). The version is compared
    // as a literal, so a change in the reported version needs a change here.
    QCOMPARE(rows(overview.softwareSettingsModel()),
             QStringList({"Current version=1.0.19", "Window mode=" + windowMode, "Automatic startup=true",
                          "Notification=false"}));
}

void tst_OverviewManager::nullDeviceOnlyClears()
{
    ScriptedOverviewDevice device(info("M0", 1, 0, "wired"));
    answerMouse(device);
    OverviewManager overview(m_view, nullptr, &m_pointer);
    overview.setDevice(&device);
    // Makes sure there is something to clear; otherwise the empty models below would prove
    // nothing.
    QVERIFY(overview.basicModel()->rowCount() > 0);
    // Created after the first setDevice(), so it counts errors of the null call alone.
    QSignalSpy errors(&overview, &OverviewManager::errorOccured);
    overview.setDevice(nullptr);
    QCOMPARE(overview.basicModel()->rowCount(), 0);
    // The software rows do not depend on a device's answers, yet they go too: without a device the
    // whole page is empty.
    QCOMPARE(overview.softwareSettingsModel()->rowCount(), 0);
    QCOMPARE(errors.count(), 0);
}

// The moc include after this is needed because the Q_OBJECT class is declared in a .cpp file.
KBAY_TEST_MAIN(tst_OverviewManager)
#include "tst_OverviewManager.moc"

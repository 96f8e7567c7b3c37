#include "ConfigTestSupport.h"
#include "MouseProfile.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// The full read as the data pipeline hands it over: nested maps and lists.
QVariantMap deviceData(const char* text)
{
    return json(text).toVariantMap();
}

} // namespace

class tst_MouseProfile : public QObject
{
    Q_OBJECT

private slots:
    void deviceDataRoundTrip_data();
    void deviceDataRoundTrip();
    void profileToWriteMap_data();
    void profileToWriteMap();
    void writeMapValueTypes();
};

void tst_MouseProfile::deviceDataRoundTrip_data()
{
    QTest::addColumn<QVariantMap>("fullRead");
    QTest::addColumn<QJsonObject>("expectedProfile");
    QTest::addColumn<QJsonObject>("expectedWriteMap");

    QTest::newRow("identity only")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3, "deviceType": 1})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3})") << json("{}");

    QTest::newRow("dpi levels")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "dpi": {"code": "1", "msg": "", "DataMap": {"DPIListX": [400, 800, 1600, 3200],
                    "DPIListY": [400, 800, 1600, 6400], "CurDpiGear": 2, "Size": 4}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3,
            "dpi": {"DPIListX": [{"dpiX": 400}, {"dpiX": 800}, {"dpiX": 1600}, {"dpiX": 3200}],
                    "DPIListY": [{"dpiY": 400}, {"dpiY": 800}, {"dpiY": 1600}, {"dpiY": 6400}],
                    "CurDpiGear": 2, "Size": 4}})")
        << json(R"({"DPIListX": [400, 800, 1600, 3200], "DPIListY": [400, 800, 1600, 6400],
            "CurDpiGear": 2, "Size": 4})");

    QTest::newRow("dpi size beyond the levels is dropped")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "dpi": {"code": "1", "DataMap": {"DPIListX": [400, 800, 1600, 3200],
                    "DPIListY": [400, 800, 1600, 3200], "CurDpiGear": 1, "Size": 5}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3})") << json("{}");

    QTest::newRow("dpi levels beyond the size are all kept")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "dpi": {"code": "1", "DataMap": {"DPIListX": [1, 2, 3, 4, 5, 6], "DPIListY": [7, 8],
                    "CurDpiGear": 0, "Size": 4}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3,
            "dpi": {"DPIListX": [{"dpiX": 1}, {"dpiX": 2}, {"dpiX": 3}, {"dpiX": 4}, {"dpiX": 5}, {"dpiX": 6}],
                    "DPIListY": [{"dpiY": 7}, {"dpiY": 8}], "CurDpiGear": 0, "Size": 4}})")
        << json(R"({"DPIListX": [1, 2, 3, 4, 5, 6], "DPIListY": [7, 8], "CurDpiGear": 0, "Size": 4})");

    QTest::newRow("failed dpi read is left out")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "dpi": {"code": "0", "msg": "timeout", "DataMap": {"DPIListX": [], "DPIListY": [], "Size": 0}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3})") << json("{}");

    QTest::newRow("parameters")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "parameter": {"code": "1", "DataMap": {"MotionSync": 1, "Linear": 0, "Ripple": 1, "SilentHeight": 1.5,
                          "BtnPressDelay": 8, "BtnLiftDelay": 4, "SleepTime": 10, "SensorAngle": -5,
                          "GlassOver": 1}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "motionSync": 1, "linear": 0, "ripple": 1,
            "silentHeight": 1.5, "btnPressDelay": 8, "btnLiftDelay": 4, "sleepTime": 10, "sensorAngle": -5,
            "glassOver": 1})")
        << json(R"({"MotionSync": 1, "Linear": 0, "Ripple": 1, "SilentHeight": 1.5, "BtnPressDelay": 8,
            "BtnLiftDelay": 4, "SleepTime": 10, "SensorAngle": -5, "GlassOver": 1})");

    QTest::newRow("parameters with a numeric code")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "parameter": {"code": 1, "DataMap": {"Linear": 1}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "motionSync": 0, "linear": 1, "ripple": 0,
            "silentHeight": 0, "btnPressDelay": 0, "btnLiftDelay": 0, "sleepTime": 0, "sensorAngle": 0,
            "glassOver": 0})")
        << json(R"({"MotionSync": 0, "Linear": 1, "Ripple": 0, "SilentHeight": 0, "BtnPressDelay": 0,
            "BtnLiftDelay": 0, "SleepTime": 0, "SensorAngle": 0, "GlassOver": 0})");

    QTest::newRow("failed parameter read is left out")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "parameter": {"code": "0", "DataMap": {"MotionSync": 1, "Linear": 1}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3})") << json("{}");

    QTest::newRow("keys of every kind")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3, "key": {"code": "1", "DataList": [
            {"KeyID": 1, "KeyType": 1, "KeyInfo": {"KeyCodeList": [4, 5]}},
            {"KeyID": 2, "KeyType": 15, "KeyInfo": {"KeyCodeList": [6], "ModifyKeyList": [224]}},
            {"KeyID": 3, "KeyType": 2, "KeyInfo": {"KeyCode": 30}},
            {"KeyID": 4, "KeyType": 4, "KeyInfo": {"MouseKeyList": [1, 0]}},
            {"KeyID": 5, "KeyType": 6, "KeyInfo": {"VerticalRoller": 1}},
            {"KeyID": 6, "KeyType": 7, "KeyInfo": {"HorizontalRoller": -1}},
            {"KeyID": 7, "KeyType": 8, "KeyInfo": {"MacroID": 2}},
            {"KeyID": 8, "KeyType": 55, "KeyInfo": {"Type": 3, "SubType": 1}},
            {"KeyID": 9, "KeyType": 3, "KeyInfo": {"KeyCode": 9}},
            {"KeyID": 10, "KeyType": 51, "KeyInfo": {"KeyCode": 233, "Extra": 5}}]}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "key": [
            {"KeyID": 1, "KeyType": 1, "KeyInfo": {"KeyCodeList": [4, 5]}},
            {"KeyID": 2, "KeyType": 15, "KeyInfo": {"KeyCodeList": [6], "ModifyKeyList": [224]}},
            {"KeyID": 3, "KeyType": 2, "KeyInfo": {"KeyCode": 30}},
            {"KeyID": 4, "KeyType": 4, "KeyInfo": {"MouseKeyList": [1, 0]}},
            {"KeyID": 5, "KeyType": 6, "KeyInfo": {"VerticalRoller": 1}},
            {"KeyID": 6, "KeyType": 7, "KeyInfo": {"HorizontalRoller": -1}},
            {"KeyID": 7, "KeyType": 8, "KeyInfo": {"MacroID": 2}},
            {"KeyID": 8, "KeyType": 55, "KeyInfo": {"Type": 3, "SubType": 1}},
            {"KeyID": 9, "KeyType": 3},
            {"KeyID": 10, "KeyType": 51, "KeyInfo": {"KeyCode": 233}}]})")
        << json(R"({"key": [
            {"KeyID": 1, "KeyType": 1, "KeyInfo": {"KeyCodeList": [4, 5]}},
            {"KeyID": 2, "KeyType": 15, "KeyInfo": {"KeyCodeList": [6], "ModifyKeyList": [224]}},
            {"KeyID": 3, "KeyType": 2, "KeyInfo": {"KeyCode": 30}},
            {"KeyID": 4, "KeyType": 4, "KeyInfo": {"MouseKeyList": [1, 0]}},
            {"KeyID": 5, "KeyType": 6, "KeyInfo": {"VerticalRoller": 1}},
            {"KeyID": 6, "KeyType": 7, "KeyInfo": {"HorizontalRoller": -1}},
            {"KeyID": 7, "KeyType": 8, "KeyInfo": {"MacroID": 2}},
            {"KeyID": 8, "KeyType": 55, "KeyInfo": {"Type": 3, "SubType": 1}},
            {"KeyID": 9, "KeyType": 3},
            {"KeyID": 10, "KeyType": 51, "KeyInfo": {"KeyCode": 233}}]})");

    QTest::newRow("no keys")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3, "key": {"code": "1", "DataList": []}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "key": []})") << json(R"({"key": []})");

    QTest::newRow("failed key read is left out")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3, "key": {"code": "0", "DataList": [
            {"KeyID": 1, "KeyType": 2, "KeyInfo": {"KeyCode": 4}}]}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3})") << json("{}");

    QTest::newRow("single report rate")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3, "returnRate": {"returnRate": 1000}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "returnRate": 1000})")
        << json(R"({"returnRate": 1000})");

    QTest::newRow("wired and wireless rates with the 8K switch")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "returnRate": {"wiredReturnRate": 8000, "wirelessReturnRate": 4000},
            "wireless8KSwitch": {"code": "1", "DataMap": {"Wireless8KSwitch": 1}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "wiredReturnRate": 8000, "wirelessReturnRate": 4000,
            "wireless8KSwitch": 1})")
        << json(R"({"wiredReturnRate": 8000, "wirelessReturnRate": 4000, "wireless8KSwitch": 1})");

    QTest::newRow("8K switch without a wired rate is dropped")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3, "returnRate": {"returnRate": 500},
            "wireless8KSwitch": {"code": "1", "DataMap": {"Wireless8KSwitch": 1}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "returnRate": 500})")
        << json(R"({"returnRate": 500})");

    QTest::newRow("wired rate without a wireless rate")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3, "returnRate": {"wiredReturnRate": 1000}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "wiredReturnRate": 1000, "wirelessReturnRate": 0})")
        << json(R"({"wiredReturnRate": 1000, "wirelessReturnRate": 0})");

    QTest::newRow("light")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3, "lightModelInfo": {"code": "1",
            "DataMap": {"ModelID": 2, "Speed": 3, "Brightness": 4, "R": 255, "G": 0, "B": 128}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "modelID": 2, "speed": 3, "brightness": 4,
            "R": 255, "G": 0, "B": 128})")
        << json(R"({"ModelID": 2, "Speed": 3, "Brightness": 4, "R": 255, "G": 0, "B": 128})");

    QTest::newRow("light without a mode is left out")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3, "lightModelInfo": {"code": "1",
            "DataMap": {"Speed": 3}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3})") << json("{}");

    QTest::newRow("sensor modes")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "rateVariantList": {"code": "1", "DataList": [3, 1, 0, 2]}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "sensorMode": [{"sensorModeValue": 3},
            {"sensorModeValue": 1}, {"sensorModeValue": 0}, {"sensorModeValue": 2}]})")
        << json(R"({"rateVariantList": [3, 1, 0, 2]})");

    QTest::newRow("firmware versions")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "CurFWVersion": {"code": "1", "DataMap": {"Version": "V1.2.3"}},
            "CurDongleVersion": {"code": "1", "DataMap": {"Version": "V0.9"}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "fwVersion": "V1.2.3", "dongleVersion": "V0.9"})")
        << json(R"({"CurFwVersion": "V1.2.3", "CurDongleVersion": "V0.9"})");

    QTest::newRow("empty firmware version is left out")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "CurFWVersion": {"code": "1", "DataMap": {"Version": ""}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3})") << json("{}");

    QTest::newRow("switches, scan rate and packet type")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "rfStrength": {"code": "1", "DataMap": {"RFSwitchState": 1}},
            "SwitchState": {"code": "1", "DataMap": {"SwitchState": 0}},
            "keyScanRate": {"DataMap": {"KeyScanRate": 8000}},
            "sendPackageType": {"DataMap": {"SendPackageType": 2}}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "rfStrength": 1, "switchState": 0,
            "keyScanRate": 8000, "sendPackageType": 2})")
        << json(R"({"rfStrength": 1, "SwitchState": 0, "KeyScanRate": 8000, "SendPackageType": 2})");

    QTest::newRow("macros")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3, "macro": {"DataList": [
            {"ID": 1, "Name": "Burst", "PlayType": 0, "CycleNumber": 3, "IgnoreDelay": true, "InfoList": [
                {"Type": 1, "Action": 1, "KeyCode": 4, "Delay": 20, "X": 0, "Y": 0},
                {"Type": 1, "Action": 0, "KeyCode": 4}]},
            {"ID": 2, "Name": "Empty", "PlayType": 1, "CycleNumber": 1, "IgnoreDelay": false, "InfoList": []}]}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "macro": [
            {"ID": 1, "Name": "Burst", "PlayType": 0, "CycleNumber": 3, "IgnoreDelay": true, "InfoList": [
                {"Type": 1, "Action": 1, "KeyCode": 4, "Delay": 20, "X": 0, "Y": 0},
                {"Type": 1, "Action": 0, "KeyCode": 4, "Delay": 0, "X": 0, "Y": 0}]},
            {"ID": 2, "Name": "Empty", "PlayType": 1, "CycleNumber": 1, "IgnoreDelay": false, "InfoList": []}]})")
        << json(R"({"macro": [
            {"ID": 1, "Name": "Burst", "PlayType": 0, "CycleNumber": 3, "IgnoreDelay": true, "InfoList": [
                {"Type": 1, "Action": 1, "KeyCode": 4, "Delay": 20, "X": 0, "Y": 0},
                {"Type": 1, "Action": 0, "KeyCode": 4, "Delay": 0, "X": 0, "Y": 0}]},
            {"ID": 2, "Name": "Empty", "PlayType": 1, "CycleNumber": 1, "IgnoreDelay": false, "InfoList": []}]})");

    // A failed read must not become zeros that a later apply writes to the mouse.
    QTest::newRow("failed reads are left out")
        << deviceData(R"({"deviceName": "KX9PRO", "chipType": 3,
            "returnRate": {"wiredReturnRate": 1000, "wirelessReturnRate": 1000},
            "wireless8KSwitch": {"code": "0", "DataMap": {"Wireless8KSwitch": 1}},
            "rfStrength": {"code": "0", "DataMap": {"RFSwitchState": 1}},
            "SwitchState": {"code": "0", "DataMap": {"SwitchState": 1}},
            "lightModelInfo": {"code": "0", "DataMap": {"ModelID": 1}},
            "CurFWVersion": {"code": "0", "DataMap": {"Version": "V1"}},
            "CurDongleVersion": {"code": "0", "DataMap": {"Version": "V2"}},
            "rateVariantList": {"code": "0", "DataList": [1]},
            "macro": {"code": "0", "DataList": [{"ID": 1}]}})")
        << json(R"({"deviceName": "KX9PRO", "chipType": 3, "wiredReturnRate": 1000, "wirelessReturnRate": 1000})")
        << json(R"({"wiredReturnRate": 1000, "wirelessReturnRate": 1000})");

    QTest::newRow("whole mouse")
        << deviceData(R"({"deviceName": "LW760", "chipType": 7, "deviceType": 1,
            "CurFWVersion": {"code": "1", "DataMap": {"Version": "V2.0"}},
            "dpi": {"code": "1", "DataMap": {"DPIListX": [800, 1600], "DPIListY": [800, 1600],
                    "CurDpiGear": 1, "Size": 2}},
            "returnRate": {"returnRate": 2000},
            "parameter": {"code": "1", "DataMap": {"MotionSync": 1, "Linear": 1, "Ripple": 0, "SilentHeight": 0.7,
                          "BtnPressDelay": 2, "BtnLiftDelay": 3, "SleepTime": 60, "SensorAngle": 0,
                          "GlassOver": 0}},
            "key": {"code": "1", "DataList": [{"KeyID": 0, "KeyType": 4, "KeyInfo": {"MouseKeyList": [1]}}]},
            "rateVariantList": {"code": "1", "DataList": [1, 1]},
            "keyScanRate": {"DataMap": {"KeyScanRate": 1000}}})")
        << json(R"({"deviceName": "LW760", "chipType": 7, "fwVersion": "V2.0",
            "dpi": {"DPIListX": [{"dpiX": 800}, {"dpiX": 1600}], "DPIListY": [{"dpiY": 800}, {"dpiY": 1600}],
                    "CurDpiGear": 1, "Size": 2},
            "returnRate": 2000, "motionSync": 1, "linear": 1, "ripple": 0, "silentHeight": 0.7,
            "btnPressDelay": 2, "btnLiftDelay": 3, "sleepTime": 60, "sensorAngle": 0, "glassOver": 0,
            "key": [{"KeyID": 0, "KeyType": 4, "KeyInfo": {"MouseKeyList": [1]}}],
            "sensorMode": [{"sensorModeValue": 1}, {"sensorModeValue": 1}], "keyScanRate": 1000})")
        << json(R"({"CurFwVersion": "V2.0", "DPIListX": [800, 1600], "DPIListY": [800, 1600], "CurDpiGear": 1,
            "Size": 2, "returnRate": 2000, "MotionSync": 1, "Linear": 1, "Ripple": 0, "SilentHeight": 0.7,
            "BtnPressDelay": 2, "BtnLiftDelay": 3, "SleepTime": 60, "SensorAngle": 0, "GlassOver": 0,
            "key": [{"KeyID": 0, "KeyType": 4, "KeyInfo": {"MouseKeyList": [1]}}], "rateVariantList": [1, 1],
            "KeyScanRate": 1000})");
}

void tst_MouseProfile::deviceDataRoundTrip()
{
    QFETCH(QVariantMap, fullRead);
    QFETCH(QJsonObject, expectedProfile);
    QFETCH(QJsonObject, expectedWriteMap);

    const QJsonObject profile = MouseProfile::fromFullRead(fullRead);
    QCOMPARE(pretty(profile), pretty(expectedProfile));

    // The upload copy goes through a file; read it back as the cloud page would.
    const QJsonObject stored = QJsonDocument::fromJson(QJsonDocument(profile).toJson()).object();
    QCOMPARE(pretty(QJsonObject::fromVariantMap(MouseProfile::toWriteMap(stored))), pretty(expectedWriteMap));
}

void tst_MouseProfile::profileToWriteMap_data()
{
    QTest::addColumn<QJsonObject>("profile");
    QTest::addColumn<QJsonObject>("expectedWriteMap");

    QTest::newRow("null value reads as zero") << json(R"({"linear": null})") << json(R"({"Linear": 0})");
    QTest::newRow("absent value is left out") << json(R"({"ripple": 1})") << json(R"({"Ripple": 1})");
    QTest::newRow("light mode without speed")
        << json(R"({"modelID": 2})") << json(R"({"ModelID": 2, "Speed": 0, "Brightness": 0, "R": 0, "G": 0, "B": 0})");
    QTest::newRow("light speed without a mode") << json(R"({"speed": 3, "R": 9})") << json("{}");
    QTest::newRow("sensor modes stop before an unknown index")
        << json(R"({"sensorMode": [{"sensorModeValue": 3}, null, {"sensorModeValue": 1}]})")
        << json(R"({"rateVariantList": [3]})");
    QTest::newRow("earlier single sensor mode of index 0")
        << json(R"({"sensorMode": {"id": 0, "modeID": 2}})") << json(R"({"rateVariantList": [2]})");
    QTest::newRow("earlier single sensor mode of another index")
        << json(R"({"sensorMode": {"id": 1, "modeID": 2}})") << json(R"({"rateVariantList": []})");
    QTest::newRow("dpi level that is no object")
        << json(R"({"dpi": {"DPIListX": [{"dpiX": 400}, 7], "DPIListY": [], "CurDpiGear": 1, "Size": 2}})")
        << json(R"({"DPIListX": [400, 0], "DPIListY": [], "CurDpiGear": 1, "Size": 2})");
    QTest::newRow("dpi that is no object")
        << json(R"({"dpi": 5})") << json(R"({"DPIListX": [], "DPIListY": [], "CurDpiGear": 0, "Size": 0})");
    QTest::newRow("key entries that are no objects are skipped")
        << json(R"({"key": [1, {"KeyID": 2, "KeyType": 8, "KeyInfo": {"MacroID": 1}}, "x"]})")
        << json(R"({"key": [{"KeyID": 2, "KeyType": 8, "KeyInfo": {"MacroID": 1}}]})");
    QTest::newRow("key without its parameters")
        << json(R"({"key": [{"KeyID": 2, "KeyType": 1}]})")
        << json(R"({"key": [{"KeyID": 2, "KeyType": 1, "KeyInfo": {"KeyCodeList": []}}]})");
    QTest::newRow("macro entries and events that are no objects are skipped")
        << json(R"({"macro": [3, {"ID": 4, "Name": "M", "InfoList": [null, {"Type": 2}]}]})")
        << json(R"({"macro": [{"ID": 4, "Name": "M", "PlayType": 0, "CycleNumber": 0, "IgnoreDelay": false,
            "InfoList": [{"Type": 2, "Action": 0, "KeyCode": 0, "Delay": 0, "X": 0, "Y": 0}]}]})");
    QTest::newRow("values of another type read as zero or empty")
        << json(R"({"returnRate": "1000", "fwVersion": 5, "dongleVersion": null})")
        << json(R"({"returnRate": 0, "CurFwVersion": "", "CurDongleVersion": ""})");
}

void tst_MouseProfile::profileToWriteMap()
{
    QFETCH(QJsonObject, profile);
    QFETCH(QJsonObject, expectedWriteMap);
    QCOMPARE(pretty(QJsonObject::fromVariantMap(MouseProfile::toWriteMap(profile))), pretty(expectedWriteMap));
}

void tst_MouseProfile::writeMapValueTypes()
{
    const QVariantMap map = MouseProfile::toWriteMap(json(R"({"silentHeight": 1.25, "motionSync": 1,
        "fwVersion": "V1", "dpi": {"DPIListX": [{"dpiX": 800}], "DPIListY": [], "CurDpiGear": 0, "Size": 1},
        "macro": [{"ID": 1, "Name": "M", "IgnoreDelay": true, "InfoList": []}]})"));

    QCOMPARE(map.value("SilentHeight").userType(), int(QMetaType::Double));
    QCOMPARE(map.value("SilentHeight").toDouble(), 1.25);
    QCOMPARE(map.value("MotionSync").userType(), int(QMetaType::Int));
    QCOMPARE(map.value("CurFwVersion").userType(), int(QMetaType::QString));
    QCOMPARE(map.value("DPIListX").toList().value(0).userType(), int(QMetaType::Int));
    const QVariantMap macro = map.value("macro").toList().value(0).toMap();
    QCOMPARE(macro.value("IgnoreDelay").userType(), int(QMetaType::Bool));
    QCOMPARE(macro.value("Name").userType(), int(QMetaType::QString));
}

KBAY_TEST_GUILESS_MAIN(tst_MouseProfile)

#include "tst_MouseProfile.moc"

import QtQuick 2.15
import QtTest 1.15
import "../../../../app/qml/DeviceList/DeviceListLogic.js" as Logic
import "../../../../app/qml/FirmwareUpdate/FirmwareTexts.js" as Texts

TestCase {
    name: "DeviceListLogic"

    function test_defaultIndex_data() {
        return [
            { tag: "no rows", rows: 0, ads: 0, index: 0 },
            { tag: "one device", rows: 1, ads: 0, index: 0 },
            { tag: "two devices", rows: 2, ads: 0, index: 1 },
            { tag: "one device and two cards", rows: 3, ads: 2, index: 0 },
            { tag: "three devices and a card", rows: 4, ads: 1, index: 1 }
        ]
    }
    function test_defaultIndex(data) {
        compare(Logic.defaultIndex(data.rows, data.ads), data.index)
    }

    function test_battery_data() {
        return [
            { tag: "wireless on battery", row: { deviceType: 1, connectType: "wireless", batteryValue: "76", batteryStatus: 1, oldDeviceType: -1 }, text: "76%", charging: false },
            { tag: "above 100", row: { deviceType: 1, connectType: "wireless", batteryValue: "101", batteryStatus: 1, oldDeviceType: -1 }, text: "", charging: false },
            { tag: "empty value", row: { deviceType: 1, connectType: "ble", batteryValue: "", batteryStatus: 1, oldDeviceType: -1 }, text: "", charging: false },
            { tag: "charging", row: { deviceType: 0, connectType: "wireless", batteryValue: "50", batteryStatus: 2, oldDeviceType: -1 }, text: "", charging: true },
            { tag: "on its cable", row: { deviceType: 0, connectType: "wired", batteryValue: "100", batteryStatus: 1, oldDeviceType: -1 }, text: "", charging: true },
            { tag: "behind a station", row: { deviceType: 1, connectType: "wired", batteryValue: "40", batteryStatus: 1, oldDeviceType: 5 }, text: "40%", charging: true },
            { tag: "station", row: { deviceType: 5, connectType: "wired", batteryValue: "40", batteryStatus: 1, oldDeviceType: -1 }, text: "", charging: false },
            { tag: "card", row: { deviceType: 99, connectType: "", batteryValue: "", batteryStatus: 0, oldDeviceType: -1 }, text: "", charging: false }
        ]
    }
    function test_battery(data) {
        compare(Logic.batteryText(data.row), data.text)
        compare(Logic.showsCharging(data.row), data.charging)
    }

    function test_typeIcon() {
        compare(Logic.typeIcon("qrc:/Image/Icon/ms_wired_", true, true, true), "qrc:/Image/Icon/ms_wired_2_day.png")
        compare(Logic.typeIcon("qrc:/Image/Icon/ms_wired_", false, true, false), "qrc:/Image/Icon/ms_wired_1_dark.png")
        compare(Logic.typeIcon("qrc:/Image/Icon/kb_wired_", false, false, true), "qrc:/Image/Icon/kb_wired_0_day.png")
        // A delegate of a row being replaced reads undefined roles: no icon, not "undefined0_day.png".
        compare(Logic.typeIcon(undefined, false, false, true), "")
    }

    function test_pictureAndPanelPerType_data() {
        return [
            { tag: "keyboard", type: 0, picture: "device_keyboard_day.svg", panel: "qrc:/Overview/KbOverviewPanel.qml" },
            { tag: "mouse", type: 1, picture: "device_mouse_day.svg", panel: "qrc:/Overview/MsOverviewPanel.qml" },
            { tag: "headset", type: 3, picture: "device_headphone_day.svg", panel: "" },
            { tag: "station", type: 4, picture: "device_station_day.svg", panel: "qrc:/Overview/StOverviewPanel.qml" },
            { tag: "station with screen", type: 6, picture: "device_station_day.svg", panel: "qrc:/Overview/StOverviewPanel.qml" }
        ]
    }
    function test_pictureAndPanelPerType(data) {
        compare(Logic.genericPicture(data.type, true), "qrc:/Image/Icon/" + data.picture)
        compare(Logic.overviewPanel(data.type), data.panel)
    }

    function test_stationButton() {
        verify(Logic.showsStationButton("NQR8 PLUS"))
        verify(!Logic.showsStationButton("NQR8"))
        verify(!Logic.showsStationButton(""))
    }

    function test_popupChoice_data() {
        return [
            { tag: "wireless mouse", family: "mouse", wired: false, popup: "DongleMsUpGrade" },
            { tag: "mouse on its cable", family: "mouse", wired: true, popup: "MsFwUpGrade" },
            { tag: "station through its receiver", family: "station", wired: false, popup: "DongleStUpGrade" },
            { tag: "keyboard on its cable", family: "keyboard", wired: true, popup: "FwUpGrade" },
            { tag: "wireless headset", family: "headset", wired: false, popup: "DongleHsUpGrade" }
        ]
    }
    function test_popupChoice(data) {
        compare(Texts.popupFor(data.family, data.wired), data.popup)
    }

    function test_progress_data() {
        return [
            { tag: "midway", num: 40, value: 40, close: false },
            { tag: "negative shows 0", num: -5, value: 0, close: false },
            { tag: "100 is not the end: the device's verdict is", num: 100, value: 99, close: false },
            { tag: "beyond 100", num: 120, value: 99, close: false }
        ]
    }
    function test_progress(data) {
        var step = Texts.progressStep(data.num)
        compare(step.value, data.value)
        compare(step.close, data.close)
    }
}

import QtQuick 2.15
import QtTest 1.15

// The mouse settings page with stand-ins for its three managers: which panels
// show for which mouse, where they stand, and what the controls ask of the
// settings page manager.
Item {
    id: root
    width: 1440
    height: 900

    ListModel {
        id: colours
        ListElement { colorName: "Black"; rectColor: "#1b1b1f"; textColor: "#ffffff" }
        ListElement { colorName: "White"; rectColor: "#f2f2f2"; textColor: "#202020" }
    }

    QtObject {
        id: settings
        property bool isWired: true
        property bool noVisibleLW: false
        property bool permission: false
        property string deviceName: "KX9PRO"
        property string connectType: "wired"
        property string curFWVersion: "V1.5"
        property string curTransFWVersion: ""
        property string curDongleVersion: ""
        property string curDongleTransVersion: ""
        property int sleepTime: 10
        property int lowBatteryWarn: 0
        property int prodColorType: 1
        property var productColorModel: colours
        property var calls: []
        signal firmwareUpdateLogCleared()
        signal firmwareUpdateLogAppended(string str)
        signal firmwareUpdateLogPopupOpened()
        property bool accept: true
        function record(call) { calls = calls.concat([call]) }
        function loadInfo(index) { record("loadInfo " + index) }
        function getRemoteFWVersion() { record("getRemoteFWVersion") }
        function getRemoteDongleVersion() { record("getRemoteDongleVersion") }
        function openFirmwareUpdateLogPopup() { record("openFirmwareUpdateLogPopup") }
        function openDongleUpdateLogPopup() { record("openDongleUpdateLogPopup") }
        function writeSleepTime(value) { record("writeSleepTime " + value); if (accept) sleepTime = value; return accept }
        function writeLowBatteryWarn(value) { record("writeLowBatteryWarn " + value); lowBatteryWarn = value; return true }
        function writeProdColorType(value) { record("writeProdColorType " + value); prodColorType = value }
        function resetToDeviceDefaults() { record("resetToDeviceDefaults"); return true }
    }
    QtObject {
        id: devices
        property int pageIndex: 24
        property int chipType: 9
        property string deviceName: "KX9PRO"
        property bool firmwareUpdated: false
        property bool dongleUpdated: false
    }
    QtObject {
        id: list
        property string productSeries: ""
    }

    property var page: null

    TestCase {
        name: "MsSettingPage"
        when: windowShown

        function init() {
            settings.calls = []
            settings.accept = true
            var component = Qt.createComponent("qrc:/Mouse/MsSettingPage.qml")
            compare(component.status, Component.Ready, component.errorString())
            root.page = component.createObject(root, { width: 1440, height: 900, manager: settings,
                                                         deviceManager: devices, listManager: list,
                                                         pageIndex: 24 })
            verify(root.page)
            // The first frame lays the page out; the page asks for the settings once.
            waitForRendering(root.page, testWaitMs)
            compare(settings.calls, ["loadInfo 24"])
            settings.calls = []
        }
        function cleanup() {
            root.page.destroy()
            root.page = null
        }
        function show(row) {
            settings.isWired = row.wired
            settings.connectType = row.connect
            settings.noVisibleLW = row.noVisibleLW
            settings.permission = row.permission === true
            settings.deviceName = row.name
            devices.deviceName = row.name
            devices.chipType = row.chip
            list.productSeries = row.series === undefined ? "" : row.series
            settings.sleepTime = row.sleep === undefined ? 10 : row.sleep
        }
        function showAndLayOut(row) {
            show(row)
            waitForRendering(root.page, testWaitMs)
        }
        function visibleOf(name) { return findChild(root.page, name).visible }

        function test_panels_data() {
            return [
                { tag: "wired KX9PRO", wired: true, connect: "wired", chip: 9, noVisibleLW: false, name: "KX9PRO",
                  panels: [true, false, false, true, false, false, true], buttons: true },
                { tag: "wireless Nordic chip 6", wired: false, connect: "wireless", chip: 6, noVisibleLW: true,
                  name: "KX0", panels: [false, true, true, true, true, true, true], buttons: true, sleepSwitch: true },
                { tag: "wireless chip 9 hides the reset", wired: false, connect: "wireless", chip: 9,
                  noVisibleLW: false, name: "KX9PRO", panels: [false, true, true, true, false, false, false],
                  buttons: true },
                { tag: "Bluetooth hides the reset", wired: true, connect: "ble", chip: 6, noVisibleLW: true,
                  name: "KX0", panels: [true, false, false, true, true, true, false], buttons: true,
                  sleepSwitch: true },
                { tag: "LW760AI keeps the reset in wireless mode", wired: false, connect: "wireless", chip: 7,
                  noVisibleLW: false, name: "LW760AI", panels: [false, true, true, true, false, false, true],
                  buttons: true },
                { tag: "chip 13 has no update buttons", wired: true, connect: "ble", chip: 13, noVisibleLW: true,
                  name: "W360 Smart", panels: [true, false, false, true, false, false, false], buttons: false },
                { tag: "chip 17 has no sleep switch", wired: false, connect: "wireless", chip: 17,
                  noVisibleLW: true, name: "KXLM20Mouse", panels: [false, true, true, true, true, true, true],
                  buttons: true, sleepSwitch: false },
                { tag: "café RQM without permission", wired: true, connect: "wired", chip: 11, noVisibleLW: false,
                  name: "RQM612PRO", series: "Cybercafe", panels: [true, false, false, true, false, false, false],
                  buttons: true },
                { tag: "café RQM with permission", wired: true, connect: "wired", chip: 11, noVisibleLW: false,
                  name: "RQM612PRO", series: "Cybercafe", permission: true,
                  panels: [true, false, false, true, false, false, true], buttons: true },
                { tag: "café mouse without permission", wired: false, connect: "wireless", chip: 9,
                  noVisibleLW: false, name: "KX9PRO", series: "Cybercafe",
                  panels: [false, true, true, true, false, false, true], buttons: true }
            ]
        }
        // Fault caught: a panel shown for a mouse that cannot serve it (or hidden
        // from one that can), or the reset offered where the mouse or the account
        // may not reset.
        function test_panels(row) {
            show(row)
            var names = ["wiredFirmwarePanel", "wirelessFirmwarePanel", "dongleFirmwarePanel", "productColorPanel",
                         "sleepTimePanel", "lowBatteryPanel", "resetButton"]
            var shown = names.map(visibleOf)
            compare(shown, row.panels)
            var card = findChild(root.page, row.wired ? "wiredFirmwarePanel" : "wirelessFirmwarePanel")
            compare(findChild(card, "updateButton").visible, row.buttons)
            compare(findChild(card, "logButton").visible, row.buttons)
            if (row.sleepSwitch !== undefined)
                compare(findChild(findChild(root.page, "sleepTimePanel"), "sleepSwitch").visible, row.sleepSwitch)
        }

        // Fault caught: the two wireless cards overlapping, or the reset button
        // standing on a hidden panel's place.
        function test_geometry() {
            show({ wired: false, connect: "wireless", chip: 6, noVisibleLW: true, name: "KX0" })
            var left = findChild(root.page, "wirelessFirmwarePanel")
            var right = findChild(root.page, "dongleFirmwarePanel")
            var sleep = findChild(root.page, "sleepTimePanel")
            var reset = findChild(root.page, "resetButton")
            compare(left.width, 692)
            compare(left.x, 24)
            compare(right.x + right.width, 1440 - 24)
            compare(findChild(root.page, "productColorPanel").y, left.y + 96 + 8)
            compare(sleep.y, findChild(root.page, "productColorPanel").y)
            compare(findChild(root.page, "lowBatteryPanel").y, sleep.y + 114 + 8)
            compare(reset.x + reset.width, right.x + right.width)
            compare(reset.y, sleep.y + 114 + 8)
            // Without the sleep panel the button takes its place.
            settings.noVisibleLW = false
            compare(reset.y, sleep.y)
            show({ wired: true, connect: "wired", chip: 9, noVisibleLW: false, name: "KX9PRO" })
            compare(findChild(root.page, "wiredFirmwarePanel").width, 1440 - 48)
            compare(reset.x + reset.width, 1440 - 24)
        }

        function test_sleepSlider_data() {
            return [
                { tag: "never sleeps", sleep: 255, value: 120, enabled: false, checked: false },
                { tag: "0 stands at the lower end", sleep: 0, value: 2, enabled: true, checked: true },
                { tag: "30 minutes", sleep: 30, value: 30, enabled: true, checked: true }
            ]
        }
        function test_sleepSlider(row) {
            show({ wired: false, connect: "wireless", chip: 6, noVisibleLW: true, name: "KX0", sleep: row.sleep })
            var panel = findChild(root.page, "sleepTimePanel")
            var slider = findChild(panel, "sleepSlider")
            compare(slider.value, row.value)
            compare(slider.enabled, row.enabled)
            compare(findChild(panel, "sleepSwitch").checked, row.checked)
            compare(findChild(panel, "sleepValue").text, row.value + "min")
        }

        // Fault caught: a control that writes another value than the one the user
        // chose, or the page asking for the settings while another page is shown.
        function test_controlsAskTheManager() {
            showAndLayOut({ wired: false, connect: "wireless", chip: 6, noVisibleLW: true, name: "KX0", sleep: 10 })
            var sleep = findChild(root.page, "sleepTimePanel")
            mouseClick(findChild(sleep, "sleepSwitch"))
            mouseClick(findChild(sleep, "sleepSwitch"))
            mouseClick(findChild(findChild(root.page, "lowBatteryPanel"), "lowBatterySwitch"))
            mouseClick(findChild(findChild(root.page, "productColorPanel"), "colour1"))
            mouseClick(findChild(findChild(root.page, "dongleFirmwarePanel"), "updateButton"))
            mouseClick(findChild(root.page, "resetButton"))
            verify(findChild(root.page, "settingsMask").visible)
            mouseClick(findChild(findChild(root.page, "resetPopup"), "rightButton"))
            verify(!findChild(root.page, "settingsMask").visible)
            compare(settings.calls, ["writeSleepTime 255", "writeSleepTime 10", "writeLowBatteryWarn 1",
                                     "writeProdColorType 2", "getRemoteDongleVersion", "resetToDeviceDefaults"])
            verify(findChild(findChild(root.page, "productColorPanel"), "colour1").selected)

            settings.calls = []
            devices.pageIndex = 20
            compare(settings.calls, [])
            devices.pageIndex = 24
            tryCompare(settings, "calls", ["loadInfo 24"], testWaitMs)
        }

        // Fault caught: release notes shown as they came, or added to an old text.
        function test_releaseNotesDialog() {
            var dialog = findChild(root.page, "firmwareLogPopup")
            settings.firmwareUpdateLogCleared()
            settings.firmwareUpdateLogAppended("<b>1.2</b>")
            settings.firmwareUpdateLogAppended("<br>fix")
            settings.firmwareUpdateLogPopupOpened()
            verify(dialog.visible)
            compare(dialog.m_content, "<b>1.2</b><br>fix")
            settings.firmwareUpdateLogCleared()
            compare(dialog.m_content, "")
            mouseClick(findChild(dialog, "confirmButton"))
            verify(!dialog.visible)
        }
    }
}

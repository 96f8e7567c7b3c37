import QtQuick 2.15
import QtTest 1.15
import "qrc:/Mouse/Parameter/ParameterLayout.js" as Layout
import "qrc:/Mouse/Parameter/ParameterLogic.js" as Logic

Item {
    id: root
    width: 1440
    height: 820

    // Stands in for "ms_parameter_manager": the properties the panels read and a
    // record of every call the panels make.
    Component {
        id: managerStub
        QtObject {
            property int motionSync: 0
            property int linearCorrection: 1
            property int rippleCorrection: 1
            property int glassOver: 0
            property int sensorAngle: 0
            property int silentHeight: 1
            property int returnRate: 3
            property int buttonPressDelay: 4
            property int btnLiftDelay: 4
            property string productSeries: ""
            property bool wireless8kSwitch: false
            property int wheelScrollLine: 3
            property int mouseSpeed: 10
            property int wheelScrollType: 0
            property var silentHeightList: [1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0]
            property bool supGlassOver: true
            property bool canSetMouseSpeed: true
            property bool canSetWheelScroll: true
            property var calls: []
            function record(name, value) { calls.push(name + ":" + value); calls = calls }
            function loadInfo(index) { record("loadInfo", index) }
            function setMotionSync(v) { record("setMotionSync", v) }
            function setLinearCorrection(v) { record("setLinearCorrection", v) }
            function setRippleCorrection(v) { record("setRippleCorrection", v) }
            function setGlassOver(v) { record("setGlassOver", v) }
            function setSensorAngle(v) { record("setSensorAngle", v) }
            function wirteSlientHeight(v) { record("wirteSlientHeight", v) }
            function setBtnPressDelay(v) { record("setBtnPressDelay", v) }
            function setBtnLiftDelay(v) { record("setBtnLiftDelay", v) }
            function setMouseSpeed(v) { record("setMouseSpeed", v) }
            function setWheelScrollType(v) { record("setWheelScrollType", v) }
            function setWheelScrollLine(v) { record("setWheelScrollLine", v); wheelScrollLine = v }
            function setReturnRate(v) { record("setReturnRate", v) }
            function setWireless8kSwitch(v) { record("setWireless8kSwitch", v) }
        }
    }
    Component {
        id: deviceStub
        QtObject {
            property int chipType: 9
            property string deviceName: "KX9PRO"
            property string connectType: "wired"
            property int pageIndex: 0
        }
    }
    Component {
        id: pageComponent
        Loader {
            source: "qrc:/Mouse/Parameter/MsParameterPage.qml"
        }
    }

    TestCase {
        name: "ParameterLayout"

        function test_series_data() {
            return [
                { tag: "LW chip 7", chip: 7, series: "", name: "LW760", result: "LW" },
                { tag: "LW chip 10, even in the café", chip: 10, series: "Cybercafe", name: "LW9", result: "LW" },
                { tag: "new KX chip 6", chip: 6, series: "", name: "KX0", result: "KX_NEW" },
                { tag: "new KX chip 17", chip: 17, series: "", name: "X", result: "KX_NEW" },
                { tag: "café chip 6", chip: 6, series: "Cybercafe", name: "RQM612", result: "NETBAR_S" },
                { tag: "café chip 4", chip: 4, series: "Cybercafe", name: "RQM622", result: "NETBAR" },
                { tag: "café chip 4 named S", chip: 4, series: "Cybercafe", name: "RQM622S", result: "NETBAR_S" },
                { tag: "café chip 11", chip: 11, series: "Cybercafe", name: "RQM670", result: "NETBAR_S" },
                { tag: "café chip 9 ahead of the old KX", chip: 9, series: "Cybercafe", name: "RQM", result: "NETBAR" },
                { tag: "old KX chip 0", chip: 0, series: "", name: "KX1", result: "KX_OLD" },
                { tag: "old KX chip 9", chip: 9, series: "", name: "KX9PRO", result: "KX_OLD" },
                { tag: "Telink 83", chip: 13, series: "", name: "T83", result: "Telink83" },
                { tag: "KX7SE on its cable, chip 15", chip: 15, series: "", name: "KX7SE", result: "KX_NEW" },
                { tag: "KX7SE through its receiver, chip 187", chip: 187, series: "", name: "KX7SE", result: "KX_NEW" },
                { tag: "no layout", chip: 18, series: "", name: "Other", result: "" }
            ]
        }
        function test_series(data) {
            compare(Layout.series(data.chip, data.series, data.name), data.result)
        }

        function names(list) { return list.map(function (p) { return p.name }) }
        function allSettable(chip, setName) {
            return { chipType: chip, setModelName: setName, canSetMouseSpeed: true, canSetWheelScroll: true }
        }

        function test_panels_data() {
            return [
                { tag: "KX_OLD on Nordic 52", series: "KX_OLD", chip: 9, name: "KX9PRO",
                  panels: ["MotionSyncPanel", "LinearCorrectionPanel", "RippleCorrectionPanel", "SensorAnglePanel",
                           "PollingRatePanel_KXOLD_Nordic52", "LiftOffDistancePanel",
                           "WindowsPointerSpeedSettingPanel_KXOLD", "WindowsRollerSpeedSettingPanel",
                           "GlassTrackingTechnologyPanel", "ButtonsDebounceDelayPanel"] },
                { tag: "KX_OLD chip 0 with three lift-off steps", series: "KX_OLD", chip: 0, name: "KX1PRO MAX HSDM_B",
                  panels: ["MotionSyncPanel", "LinearCorrectionPanel", "RippleCorrectionPanel", "SensorAnglePanel",
                           "PollingRatePanel_KXOLD", "LiftOffDistancePanel_KXOLD",
                           "WindowsPointerSpeedSettingPanel_KXOLD", "WindowsRollerSpeedSettingPanel",
                           "GlassTrackingTechnologyPanel", "ButtonsDebounceDelayPanel"] },
                { tag: "KX_NEW", series: "KX_NEW", chip: 6, name: "KX0",
                  panels: ["MotionSyncPanel", "LinearCorrectionPanel", "RippleCorrectionPanel", "SensorAnglePanel",
                           "WindowsPointerSpeedSettingPanel", "LiftOffDistancePanel", "GlassTrackingTechnologyPanel",
                           "WindowsRollerSpeedSettingPanel", "ButtonsDebounceDelayPanel_Air"] },
                { tag: "NETBAR", series: "NETBAR", chip: 4, name: "RQM622",
                  panels: ["MotionSyncPanel", "LinearCorrectionPanel", "RippleCorrectionPanel",
                           "LiftOffDistancePanel_NETBAR", "WindowsPointerSpeedSettingPanel",
                           "WindowsRollerSpeedSettingPanel"] },
                { tag: "NETBAR_S", series: "NETBAR_S", chip: 6, name: "RQM612",
                  panels: ["MotionSyncPanel", "LinearCorrectionPanel", "RippleCorrectionPanel",
                           "LiftOffDistancePanel", "WindowsPointerSpeedSettingPanel",
                           "WindowsRollerSpeedSettingPanel"] },
                { tag: "LW named LW: no corrections, no motion sync", series: "LW", chip: 7, name: "LW760",
                  panels: ["PollingRatePanel_LW", "WindowsRollerSpeedSettingPanel",
                           "WindowsPointerSpeedSettingPanel"] },
                { tag: "LW of another name", series: "LW", chip: 10, name: "M900",
                  panels: ["LinearCorrectionPanel", "RippleCorrectionPanel", "PollingRatePanel_LW",
                           "WindowsRollerSpeedSettingPanel", "WindowsPointerSpeedSettingPanel"] },
                { tag: "Telink 83", series: "Telink83", chip: 13, name: "T83",
                  panels: ["DevicePicture", "PollingRatePanel_LW"] },
                { tag: "none", series: "", chip: 18, name: "X", panels: [] }
            ]
        }
        // Each layout's panels, inside the page and not over each other.
        function test_panels(data) {
            var list = Layout.panels(data.series, allSettable(data.chip, data.name))
            compare(names(list), data.panels)
            for (var i = 0; i < list.length; ++i) {
                var a = list[i]
                verify(a.x >= 24 && a.y >= 24, a.name)
                verify(a.x + a.w <= 1440 - 24 + 1, a.name + " right edge " + (a.x + a.w))
                if (data.series === "Telink83")
                    continue // the polling rate overlaps the picture's lower edge
                for (var j = i + 1; j < list.length; ++j) {
                    var b = list[j]
                    var apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y
                    verify(apart, a.name + " overlaps " + b.name)
                }
            }
        }

        function test_panelSizes() {
            var list = Layout.panels("KX_NEW", allSettable(6, "KX0"))
            var byName = {}
            list.forEach(function (p) { byName[p.name] = p })
            compare([byName.MotionSyncPanel.w, byName.MotionSyncPanel.h], [458, 96])
            compare([byName.SensorAnglePanel.w, byName.SensorAnglePanel.h], [459, 390])
            compare([byName.WindowsPointerSpeedSettingPanel.w, byName.WindowsPointerSpeedSettingPanel.h], [719, 304])
            compare([byName.GlassTrackingTechnologyPanel.w, byName.GlassTrackingTechnologyPanel.h], [925, 96])
            compare(byName.LiftOffDistancePanel.x, byName.WindowsPointerSpeedSettingPanel.x + 719 + 8)
            var wide = Layout.panels("NETBAR", allSettable(4, "RQM622")).filter(function (p) {
                return p.name === "WindowsRollerSpeedSettingPanel" })[0]
            verify(wide.wide)
            compare([wide.w, wide.h], [665, 390])
        }

        function test_unservedPanelsLeftOut_data() {
            return [
                { tag: "everything settable", speed: true, wheel: true, speedPanel: true, wheelPanel: true },
                { tag: "only the speed", speed: true, wheel: false, speedPanel: true, wheelPanel: false },
                { tag: "nothing settable", speed: false, wheel: false, speedPanel: false, wheelPanel: false }
            ]
        }
        function test_unservedPanelsLeftOut(data) {
            ["KX_OLD", "KX_NEW", "NETBAR", "LW"].forEach(function (series) {
                var list = names(Layout.panels(series, { chipType: 9, setModelName: "KX9PRO",
                                                         canSetMouseSpeed: data.speed, canSetWheelScroll: data.wheel }))
                var speed = list.some(function (n) { return n.indexOf("PointerSpeedSettingPanel") >= 0 })
                compare(speed, data.speedPanel, series)
                compare(list.indexOf("WindowsRollerSpeedSettingPanel") >= 0, data.wheelPanel, series)
            })
        }

        // A panel that the desktop cannot serve leaves no hole: every panel
        // starts at the page's margin or one gap after a panel to its left, and
        // at the margin or one gap below a panel above it (a column is as wide as
        // its widest panel: the left column's toggles are a pixel narrower).
        function test_closesUp_data() {
            var rows = []
            var cases = [["KX_OLD", 9, "KX9PRO"], ["KX_NEW", 17, "KX9 MAX V2"], ["KX_NEW", 15, "KX7SE"],
                         ["NETBAR", 4, "RQM622"], ["NETBAR_S", 6, "RQM612"], ["LW", 7, "LW760"], ["LW", 10, "M900"]]
            var desktops = [[true, false, "no wheel"], [false, true, "no pointer speed"], [false, false, "neither"]]
            cases.forEach(function (c) {
                desktops.forEach(function (d) {
                    rows.push({ tag: c[0] + " " + c[2] + ", " + d[2], series: c[0], chip: c[1], name: c[2],
                                speed: d[0], wheel: d[1] })
                })
            })
            return rows
        }
        function test_closesUp(data) {
            var list = Layout.panels(data.series, { chipType: data.chip, setModelName: data.name,
                                                    canSetMouseSpeed: data.speed, canSetWheelScroll: data.wheel })
            verify(list.length > 0)
            list.forEach(function (a) {
                var besideLeft = a.x === 24 || list.some(function (b) {
                    return b !== a && Math.abs(b.x + b.w + 8 - a.x) <= 1 && b.y < a.y + a.h && a.y < b.y + b.h })
                var belowOne = a.y === 24 || list.some(function (b) {
                    return b !== a && Math.abs(b.y + b.h + 8 - a.y) <= 1 && b.x < a.x + a.w && a.x < b.x + b.w })
                verify(besideLeft, a.name + " stands apart at x " + a.x)
                verify(belowOne, a.name + " stands apart at y " + a.y)
            })
        }
        // The KX7SE on a desktop without pointer and wheel settings: the lift-off
        // distance moves into the pointer speed's place, the debounce delay into
        // the wheel's.
        function test_closesUpInPlace() {
            var byName = {}
            Layout.panels("KX_NEW", { chipType: 15, setModelName: "KX7SE", canSetMouseSpeed: false,
                                      canSetWheelScroll: false }).forEach(function (p) { byName[p.name] = p })
            compare([byName.LiftOffDistancePanel.x, byName.LiftOffDistancePanel.y], [24 + 459 + 8, 24])
            compare([byName.GlassTrackingTechnologyPanel.x, byName.GlassTrackingTechnologyPanel.y], [491, 24 + 304 + 8])
            compare([byName.ButtonsDebounceDelayPanel_Air.x, byName.ButtonsDebounceDelayPanel_Air.y], [491, 336 + 96 + 8])
            compare(byName.SensorAnglePanel.y, 24 + 3 * (96 + 8))
        }

        function test_lwRates() {
            compare(Layout.lwRates(7), ["125HZ", "250HZ", "500HZ", "1000HZ"])
            compare(Layout.lwRates(13), ["125HZ", "250HZ", "500HZ"])
            compare(Layout.lwRates(10), ["125HZ", "250HZ", "500HZ", "1000HZ", "2000HZ"])
        }

        function test_glassSensor() {
            compare(Layout.glassSensor("KX3PRO V2"), "PAW3955")
            compare(Layout.glassSensor("KX1 MAX V2"), "PAW3955")
            compare(Layout.glassSensor("KX1 MAX MASTER V2"), "PAW3955")
            compare(Layout.glassSensor("KX9PRO"), "PAW3950")
        }
    }

    TestCase {
        name: "ParameterLogic"

        // A press on the dot of every angle reads that angle back.
        function test_dialRoundTrip() {
            for (var v = -30; v <= 30; ++v) {
                var a = Logic.dialAngle(v)
                compare(Logic.dialValue(100 * Math.cos(a), 100 * Math.sin(a)), v, "angle " + v)
            }
        }
        function test_dialOutsideTheArcs() {
            // Straight up lies between the two arcs, straight down below them.
            compare(Logic.dialValue(0, -100), null)
            compare(Logic.dialValue(0, 100), null)
            // Just beyond the drawn end of the left arc still reads -30.
            var a = 0.72 * Math.PI
            compare(Logic.dialValue(100 * Math.cos(a), 100 * Math.sin(a)), -30)
        }
        function test_pointerRotation() {
            compare(Logic.pointerRotation(10), 41)
            compare(Logic.pointerRotation(-45), -123)
        }

        function test_debounceStops() {
            var old = Logic.debounceStops(false)
            compare(old.length, 23)
            compare(old.slice(13, 17), [14, 15, 16, 18])
            compare(old[old.length - 1], 30)
            var air = Logic.debounceStops(true)
            compare(air.length, 25)
            compare(air.slice(15, 19), [15, 16, 18, 20])
            compare(air[air.length - 1], 32)
        }
        function test_debounceValue_data() {
            return [
                { tag: "new 17 becomes 18", delay: 17, newStyle: true, value: 18 },
                { tag: "new 16 stays", delay: 16, newStyle: true, value: 16 },
                { tag: "new 15 stays", delay: 15, newStyle: true, value: 15 },
                { tag: "old 17 becomes 16", delay: 17, newStyle: false, value: 16 },
                { tag: "old 15 stays", delay: 15, newStyle: false, value: 15 },
                { tag: "old 0 is the lowest stop", delay: 0, newStyle: false, value: 1 },
                { tag: "new 40 is the highest", delay: 40, newStyle: true, value: 32 }
            ]
        }
        function test_debounceValue(data) {
            compare(Logic.debounceValue(data.delay, data.newStyle), data.value)
        }
        function test_debounceGeometry() {
            var air = Logic.debounceOffsets(true, 416)
            compare(air[1] - air[0], 14.5)
            compare(air[17] - air[16], 23)
            // Dragging between 16 and 18 lands on one of them, never on 17.
            compare(Logic.debounceAt(16 * 14.5 + 10, true, 416), 16)
            compare(Logic.debounceAt(16 * 14.5 + 13, true, 416), 18)
            var old = Logic.debounceOffsets(false, 420)
            // The steps from 16 on are drawn twice as wide.
            fuzzyCompare((old[16] - old[15]) / (old[1] - old[0]), 2, 1e-9)
            compare(Logic.debounceAt(old[15] + 2, false, 420), 16)
        }

        function test_lineField_data() {
            return [
                { tag: "inside", text: "7", value: 7 },
                { tag: "typed 150", text: "150", value: 100 },
                { tag: "typed -5", text: "-5", value: 1 },
                { tag: "zero", text: "0", value: 1 },
                { tag: "emptied", text: "", value: null },
                { tag: "a lone minus", text: "-", value: null }
            ]
        }
        function test_lineField(data) {
            compare(Logic.lineFieldValue(data.text), data.value)
        }

        function test_distanceText() {
            compare(Logic.distanceText(1.3000000000000003), "1.3")
            compare(Logic.distanceText(2), "2.0")
        }
    }

    TestCase {
        name: "ParameterPage"
        when: windowShown

        property var loader: null
        property var manager: null
        property var device: null

        function init() {
            manager = createTemporaryObject(managerStub, root)
            device = createTemporaryObject(deviceStub, root)
            loader = createTemporaryObject(pageComponent, root, { width: 1440, height: 820 })
            tryCompare(loader, "status", Loader.Ready, testWaitMs)
            loader.item.manager = manager
            loader.item.deviceManager = device
            loader.item.pageIndex = 23
        }
        function panel(name) {
            var found = findChild(loader.item, name)
            verify(found, name)
            tryCompare(found, "status", Loader.Ready, testWaitMs)
            return found.item
        }

        // The page reads the mouse only while it is the page shown.
        function test_loadsWhenShown() {
            compare(manager.calls, [])
            device.pageIndex = 22
            compare(manager.calls, [])
            device.pageIndex = 23
            compare(manager.calls, ["loadInfo:23"])
        }

        // The KX9PRO (chip 9) gets the older layout with the four-bar polling rate.
        function test_kx9proPanels() {
            compare(loader.item.series, "KX_OLD")
            var bars = panel("PollingRatePanel_KXOLD_Nordic52")
            verify(findChild(bars, "rate3"))
            verify(!findChild(bars, "rate4"))
            verify(panel("SensorAnglePanel"))
            verify(!findChild(loader.item, "PollingRatePanel_KXOLD"))
            manager.canSetMouseSpeed = false
            verify(!findChild(loader.item, "WindowsPointerSpeedSettingPanel_KXOLD"))
            verify(panel("WindowsRollerSpeedSettingPanel"))
        }

        function test_toggleAsksForTheOtherValue() {
            var toggle = findChild(panel("MotionSyncPanel"), "toggle")
            mouseClick(toggle)
            compare(manager.calls, ["setMotionSync:1"])
            // The switch shows the manager's value, not the click.
            verify(!toggle.checked)
            manager.motionSync = 1
            verify(toggle.checked)
            mouseClick(toggle)
            compare(manager.calls, ["setMotionSync:1", "setMotionSync:0"])
        }

        function test_glassCoverTakesClicks() {
            var glass = panel("GlassTrackingTechnologyPanel")
            manager.supGlassOver = false
            var toggle = findChild(glass, "toggle")
            mouseClick(toggle)
            compare(manager.calls, [])
            manager.supGlassOver = true
            mouseClick(toggle)
            compare(manager.calls, ["setGlassOver:1"])
        }

        function test_lineCounterWritesClampedOnly_data() {
            return [
                { tag: "typed 150", start: 3, text: "150", calls: ["setWheelScrollLine:100"], shown: "100" },
                { tag: "typed 150 at 100", start: 100, text: "150", calls: [], shown: "100" },
                { tag: "typed -5", start: 3, text: "-5", calls: ["setWheelScrollLine:1"], shown: "1" },
                { tag: "typed 42", start: 3, text: "42", calls: ["setWheelScrollLine:42"], shown: "42" },
                { tag: "emptied", start: 3, text: "", calls: [], shown: "3" }
            ]
        }
        function test_lineCounterWritesClampedOnly(data) {
            manager.wheelScrollLine = data.start
            var roller = panel("WindowsRollerSpeedSettingPanel")
            var field = findChild(roller, "linesField")
            field.forceActiveFocus()
            field.selectAll()
            field.remove(0, field.text.length)
            if (data.text.length > 0)
                field.insert(0, data.text)
            keyClick(Qt.Key_Return)
            field.focus = false
            compare(manager.calls, data.calls)
            compare(field.text, data.shown)
        }

        function test_lineButtonsStopAtTheEnds() {
            var counter = findChild(panel("WindowsRollerSpeedSettingPanel"), "lineCounter")
            manager.wheelScrollLine = 1
            mouseClick(findChild(counter, "minusButton"))
            compare(manager.calls, [])
            manager.wheelScrollLine = 100
            mouseClick(findChild(counter, "plusButton"))
            compare(manager.calls, [])
            mouseClick(findChild(counter, "minusButton"))
            compare(manager.calls, ["setWheelScrollLine:99"])
        }

        function test_lineCounterOnlyInLineMode() {
            var roller = panel("WindowsRollerSpeedSettingPanel")
            manager.wheelScrollType = 1
            verify(!findChild(roller, "lineCounter").enabled)
            mouseClick(findChild(roller, "wheelChoice1"))
            compare(manager.calls, [])
            mouseClick(findChild(roller, "wheelChoice0"), 10, 10)
            compare(manager.calls, ["setWheelScrollType:0"])
        }

        function test_debounceLabelWritesAtOnce() {
            var debounce = panel("ButtonsDebounceDelayPanel")
            var slider = findChild(debounce, "pressSlider")
            mouseClick(findChild(slider, "debounceLabel18"))
            compare(manager.calls, ["setBtnPressDelay:18"])
            var tip = findChild(debounce, "lowDelayTip")
            verify(!tip.visible)
        }

        function test_speedNumberSetsTheSpeed() {
            var speed = panel("WindowsPointerSpeedSettingPanel_KXOLD")
            mouseClick(findChild(speed, "speed17"))
            compare(manager.calls, ["setMouseSpeed:17"])
        }

        function test_pollingBarSetsTheRate() {
            var bars = panel("PollingRatePanel_KXOLD_Nordic52")
            mouseClick(findChild(bars, "rate1"))
            compare(manager.calls, ["setReturnRate:1"])
        }

        function test_liftOffStepsByATenth() {
            var lift = panel("LiftOffDistancePanel")
            manager.silentHeight = 2 // 1.2 mm
            mouseClick(findChild(lift, "liftOffUp"))
            compare(manager.calls.length, 1)
            var written = parseFloat(manager.calls[0].split(":")[1])
            fuzzyCompare(written, 1.3, 1e-9)
            manager.silentHeight = 10 // 2.0 mm, the largest
            mouseClick(findChild(lift, "liftOffUp"))
            compare(manager.calls[1], "wirteSlientHeight:2")
        }

        function test_angleStepsStopAtThirty() {
            var angle = panel("SensorAnglePanel")
            manager.sensorAngle = 30
            mouseClick(findChild(angle, "angleUp"))
            compare(manager.calls, [])
            mouseClick(findChild(angle, "angleDown"))
            compare(manager.calls, ["setSensorAngle:29"])
        }
    }
}

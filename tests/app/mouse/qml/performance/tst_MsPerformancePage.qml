import QtQuick 2.15
import QtTest 1.15
import "../../../../../app/qml/MousePerformance"

// The performance pages against a stand-in of their manager: which modes each
// variant lets the user choose at each return rate, what a click on a mode does,
// which variant a mouse sees, and the choices the panels show.
Item {
    id: root
    width: 1440
    height: 800

    TestCase {
        id: testCase
        name: "MsPerformancePage"
        when: windowShown

        Component {
            id: managerComponent
            QtObject {
                property int returnRate: 3
                property int modeID: 3
                property var modeList: [0, 0, 1, 3, 3, 4, 5]
                property var sensorModeList: ["Office", "Low Power", "High Performance", "Corded Gaming", "Corded Gaming", "Corded Gaming"]
                property int rfStrengthSwitch: 0
                property string batteryLife: "170-190h"
                property bool hideRFStrength: false
                property int keyScanRate: 3
                property int sendPackageType: 0
                property bool visiblePackageType: false
                // What setSensorMode answers: whether the mouse took the mode.
                property bool accepts: true
                property var calls: []
                function setSensorMode(rate, mode) { calls.push("setSensorMode " + rate + " " + mode); return accepts }
                function setModeID(mode) { calls.push("setModeID " + mode); modeID = mode }
                function setReturnRate(rate) { calls.push("setReturnRate " + rate); returnRate = rate }
                function setRfStrengthSwitch(value) { calls.push("setRfStrengthSwitch " + value); rfStrengthSwitch = value }
                function setSendPackageType(value, flag) { calls.push("setSendPackageType " + value + " " + flag) }
                function loadInfo(page) { calls.push("loadInfo " + page) }
            }
        }
        Component {
            id: deviceManagerComponent
            QtObject {
                property int pageIndex: 22
                property int chipType: 9
                property string deviceName: "KX9PRO"
            }
        }
        Component {
            id: deviceListComponent
            QtObject {
                property string productSeries: ""
                property int currentIndex: 0
                property string entryName: "KX9PRO"
                property var deviceModel: QtObject {
                    function get(index) { return { deviceName: entryName } }
                }
            }
        }
        Component { id: gameComponent; GamePerformancePage { width: 1392; height: 716 } }
        Component { id: cybercafeComponent; CybercafePerformancePage { width: 1392; height: 716 } }
        Component { id: cybercafe54Component; Cybercafe54PerformancePage { width: 1392; height: 716 } }
        Component { id: deprecatedComponent; DeprecatedCybercafe54PerformancePage { width: 1392; height: 716 } }
        Component { id: entryComponent; MsPerformancePage { } }
        Component { id: keyScanComponent; KeyScanRatePanel { } }
        Component { id: testPageComponent; MsPerformanceTestPage { } }

        function makeManager(properties) {
            return createTemporaryObject(managerComponent, root, properties || {})
        }
        function makeDeviceManager(properties) {
            return createTemporaryObject(deviceManagerComponent, root, properties || {})
        }

        // The modes whose buttons may be clicked, left to right.
        function enabledModes(page, ids) {
            var enabled = []
            for (var i = 0; i < ids.length; ++i) {
                var button = findChild(page, "modeButton_" + ids[i])
                verify(button, "no button of mode " + ids[i])
                if (button.enabled)
                    enabled.push(ids[i])
            }
            return enabled
        }

        function test_modeEnableMatrix_data() {
            var game = [5, 4, 3, 2, 1, 0]
            var cafe = [4, 3, 2, 1, 0]
            var cafe54 = [5, 4, 3]
            var rows = []
            var gameAt = [[1, 0], [1, 0], [2, 1, 0], [5, 4, 3, 2, 1], [5, 4, 3, 2], [5, 4, 3], [5, 4, 3]]
            var cafeAt = [[0], [1], [2], [4, 3], [], [], []]
            var deprecatedAt = [[0], [0], [0], [4, 3], [4, 3], [4, 3], [4, 3]]
            for (var rate = 0; rate <= 6; ++rate) {
                rows.push({ tag: "game page at rate " + rate, page: gameComponent, ids: game, rate: rate, enabled: gameAt[rate] })
                rows.push({ tag: "internet-café page at rate " + rate, page: cybercafeComponent, ids: cafe, rate: rate, enabled: cafeAt[rate] })
                rows.push({ tag: "internet-café 54 page at rate " + rate, page: cybercafe54Component, ids: cafe54, rate: rate, enabled: cafe54 })
                rows.push({ tag: "early internet-café 54 page at rate " + rate, page: deprecatedComponent, ids: cafe, rate: rate, enabled: deprecatedAt[rate] })
            }
            return rows
        }
        // Fault caught: a mode offered at a rate the mouse cannot run it at, or withheld where it can.
        function test_modeEnableMatrix(data) {
            var manager = makeManager({ returnRate: data.rate })
            var page = createTemporaryObject(data.page, root, { manager: manager, deviceManager: makeDeviceManager() })
            compare(enabledModes(page, data.ids), data.enabled)
            for (var i = 0; i < data.ids.length; ++i) {
                var button = findChild(page, "modeButton_" + data.ids[i])
                compare(findChild(button, "disabledMask").visible, !button.enabled)
            }
        }

        function test_modeClick_data() {
            return [
                { tag: "the mouse takes the mode", accepts: true, mode: 5, calls: ["setSensorMode 3 5", "setModeID 5"], shown: 5 },
                { tag: "the mouse refuses the mode", accepts: false, mode: 5, calls: ["setSensorMode 3 5"], shown: 3 },
                { tag: "a mode the rate does not allow", accepts: true, mode: 0, calls: [], shown: 3 }
            ]
        }
        // Fault caught: a mode whose write failed shown as selected; a covered button that still took the click.
        function test_modeClick(data) {
            var manager = makeManager({ accepts: data.accepts })
            var page = createTemporaryObject(gameComponent, root, { manager: manager, deviceManager: makeDeviceManager() })
            waitForRendering(page, testWaitMs)
            mouseClick(findChild(page, "modeButton_" + data.mode))
            compare(manager.calls, data.calls)
            compare(manager.modeID, data.shown)
            verify(findChild(page, "modeButton_" + data.shown).selected)
        }

        function test_variantSeen_data() {
            return [
                { tag: "game mouse", series: "", chip: 9, entry: "KX9PRO", seen: "gamePerformancePage" },
                { tag: "internet-café mouse", series: "Cybercafe", chip: 0, entry: "RQM610", seen: "cybercafePerformancePage" },
                { tag: "internet-café chip 11: the 54 page lies above", series: "Cybercafe", chip: 11, entry: "RQM612MAX", seen: "cybercafe54PerformancePage" },
                { tag: "internet-café chip 6", series: "Cybercafe", chip: 6, entry: "RQM612MAX", seen: "cybercafe54PerformancePage" },
                { tag: "the early 54 model", series: "Cybercafe", chip: 6, entry: "RQM612MAXTest", seen: "deprecatedCybercafe54PerformancePage" }
            ]
        }
        // Fault caught: a mouse shown the page of another series, or a page hidden under a lower one.
        function test_variantSeen(data) {
            var manager = makeManager()
            var deviceManager = makeDeviceManager({ chipType: data.chip, deviceName: data.entry })
            var list = createTemporaryObject(deviceListComponent, root, { productSeries: data.series, entryName: data.entry })
            var page = createTemporaryObject(entryComponent, root, { manager: manager, deviceManager: deviceManager, deviceList: list })
            var names = ["gamePerformancePage", "cybercafePerformancePage", "deprecatedCybercafe54PerformancePage", "cybercafe54PerformancePage"]
            var top = ""
            for (var i = 0; i < names.length; ++i) {
                if (findChild(page, names[i]).visible)
                    top = names[i]
            }
            compare(top, data.seen)
        }

        // Fault caught: the page read the mouse while another page was shown, or not when it became the shown page.
        function test_loadsWhenShown() {
            var manager = makeManager()
            var deviceManager = makeDeviceManager({ pageIndex: 20 })
            var page = createTemporaryObject(entryComponent, root, { manager: manager, deviceManager: deviceManager, pageIndex: 22 })
            compare(manager.calls, [])
            deviceManager.pageIndex = 22
            compare(manager.calls, ["loadInfo 22"])
            deviceManager.pageIndex = 23
            compare(manager.calls, ["loadInfo 22"])
        }

        function test_keyScanChoice_data() {
            return [
                { tag: "8000 Hz", value: 6, chosen: 3 },
                { tag: "1000 Hz", value: 3, chosen: 0 },
                { tag: "unknown", value: -1, chosen: -1 },
                { tag: "nothing read", value: 0, chosen: -1 }
            ]
        }
        function test_keyScanChoice(data) {
            var manager = makeManager({ keyScanRate: data.value })
            var panel = createTemporaryObject(keyScanComponent, root, { manager: manager })
            for (var i = 0; i < 4; ++i)
                compare(findChild(panel, "keyScanButton_" + i).chosen, i === data.chosen, "button " + i)
        }

        // Fault caught: a key-scan click wrote the button's index instead of its value.
        function test_keyScanClickWritesTheValue() {
            var manager = makeManager({ keyScanRate: 3 })
            var panel = createTemporaryObject(keyScanComponent, root, { manager: manager })
            waitForRendering(panel, testWaitMs)
            mouseClick(findChild(panel, "keyScanButton_2"))
            compare(manager.keyScanRate, 5)
        }

        function test_cybercafe54Bars_data() {
            return [
                { tag: "500 Hz: none chosen", rate: 2, chosen: [false, false, false, false] },
                { tag: "1000 Hz", rate: 3, chosen: [true, false, false, false] },
                { tag: "8000 Hz", rate: 6, chosen: [false, false, false, true] }
            ]
        }
        function test_cybercafe54Bars(data) {
            var page = createTemporaryObject(cybercafe54Component, root, { manager: makeManager({ returnRate: data.rate }), deviceManager: makeDeviceManager() })
            var chosen = []
            for (var index = 3; index <= 6; ++index)
                chosen.push(findChild(page, "rateBar_" + index).chosen)
            compare(chosen, data.chosen)
        }

        // Fault caught: the internet-café page let the user change the rate it only shows.
        function test_cybercafeRateIsOnlyShown() {
            var manager = makeManager({ returnRate: 1, modeID: 1 })
            var page = createTemporaryObject(cybercafeComponent, root, { manager: manager })
            waitForRendering(page, testWaitMs)
            mouseClick(findChild(page, "rateBar_3"))
            compare(manager.calls, [])
            compare(manager.returnRate, 1)
        }

        // Fault caught: a bar click that did not reach the manager with its own rate index.
        function test_gameRateClick() {
            var manager = makeManager()
            var page = createTemporaryObject(gameComponent, root, { manager: manager, deviceManager: makeDeviceManager() })
            waitForRendering(page, testWaitMs)
            mouseClick(findChild(page, "rateBar_6"))
            compare(manager.calls, ["setReturnRate 6"])
            verify(findChild(page, "rateBar_6").chosen)
        }

        function test_gameControlsShown_data() {
            return [
                { tag: "RF strategy and estimate", hide: false, protocol: false, name: "KX9PRO", rf: true, keyScan: false, panel: 225 },
                { tag: "protocol follows the manager", hide: false, protocol: true, name: "KX9PRO", rf: true, keyScan: false, panel: 225 },
                { tag: "chip without RF strategy", hide: true, protocol: false, name: "KX9PRO", rf: false, keyScan: false, panel: 225 },
                { tag: "key scan on a MAX model", hide: false, protocol: false, name: "KX1PRO MAX", rf: true, keyScan: true, panel: 305 },
                { tag: "key scan on an Air model", hide: false, protocol: false, name: "KX9Air", rf: true, keyScan: true, panel: 305 }
            ]
        }
        function test_gameControlsShown(data) {
            var manager = makeManager({ hideRFStrength: data.hide, visiblePackageType: data.protocol })
            var page = createTemporaryObject(gameComponent, root, { manager: manager, deviceManager: makeDeviceManager({ deviceName: data.name }) })
            compare(findChild(page, "rfStrategy").visible, data.rf)
            compare(findChild(page, "batteryLife").visible, data.rf)
            compare(findChild(page, "protocol").visible, data.protocol)
            compare(findChild(page, "keyScanRate").visible, data.keyScan)
            compare(findChild(page, "gamePanel").height, data.panel)
        }

        function test_parenthesis_data() {
            return [
                { tag: "sensor mode name", language: "English", mode: 2, text: "Fire(High Performance)" },
                { tag: "none in Japanese", language: "日本語", mode: 2, text: "Fire" }
            ]
        }
        function test_parenthesis(data) {
            var page = createTemporaryObject(gameComponent, root, { manager: makeManager(), deviceManager: makeDeviceManager(),
                                                                        japanese: data.language === "日本語" })
            compare(findChild(findChild(page, "modeButton_" + data.mode), "modeTitle").text, data.text)
        }

        function test_diagnosticPageModes_data() {
            return [
                { tag: "125 Hz", rate: 0, enabled: [true, true, true, true], text: "选择模式  办公模式" },
                { tag: "500 Hz", rate: 2, enabled: [false, true, true, true], text: "选择模式  火力模式" },
                { tag: "2000 Hz", rate: 4, enabled: [false, false, true, true], text: "选择模式  超核模式" },
                { tag: "8000 Hz", rate: 6, enabled: [false, false, false, true], text: "选择模式  无效" }
            ]
        }
        // Fault caught: the diagnostic page offered a mode the rate cannot run, or named the wrong mode.
        function test_diagnosticPageModes(data) {
            var manager = makeManager({ returnRate: data.rate, modeList: [0, 0, 2, 3, 3, 3, 5] })
            var page = createTemporaryObject(testPageComponent, root, { manager: manager, deviceManager: makeDeviceManager() })
            for (var mode = 0; mode < 4; ++mode)
                compare(findChild(page, "testMode_" + mode).enabled, data.enabled[mode], "mode " + mode)
            verify(findChild(page, "testRate_" + data.rate).checked)
            compare(findChild(page, "testModeTitle").text, data.text)
        }

        // Fault caught: the RF switch asked for the state it already shows.
        function test_diagnosticPageRfSwitch() {
            var manager = makeManager({ rfStrengthSwitch: 0 })
            var page = createTemporaryObject(testPageComponent, root, { manager: manager, deviceManager: makeDeviceManager() })
            waitForRendering(page, testWaitMs)
            var toggle = findChild(page, "rfToggle")
            mouseClick(toggle)
            compare(manager.calls, ["loadInfo 22", "setRfStrengthSwitch 1"])
            verify(toggle.checked)
            mouseClick(toggle)
            compare(manager.rfStrengthSwitch, 0)
            verify(!toggle.checked)
        }
    }
}

import QtQuick 2.15
import QtTest 1.15
import "qrc:/Station/StationLogic.js" as Logic

// The station pages' rules and controls with stand-ins for their managers: the
// picture name's byte limit, the display time field, the play-order drag target,
// the carousel's previews and the speed range of the TZ6.
Item {
    id: root
    width: 1392
    height: 716

    ListModel { id: pics
        property int count: 5
        property int currentIndex: 0
        function get(i) { return {id: i, name: "p" + i, picPath: ""} }
    }
    QtObject {
        id: display
        property var picModel: pics
        property bool addMode: false
        function setAddMode(v) { addMode = v }
    }
    QtObject {
        id: lighting
        property string deviceName: "TZ6"
        property int speed: 10
        property int brightness: 50
        property bool hasSpeed: false
        property bool hasBrightness: true
        property int lightOff: 0
        property int gradientType: 0
        property int lightType: 2
        property bool hasChangeableColor: true
        property bool lightStripHasChangeableColor: false
        property string latestColor: "#FF0000"
        property string lightStripLatestColor: "#FF0000"
        property string startColor: "#000000"
        property string endColor: "#000000"
        property int lightStripGradientType: 0
        property bool hasNameplate: false
        property int imgWidth: 652
        property int imgHeight: 350
        property bool lightSwitch: true
        property bool backlightSync: false
        property int lightMode: 0
        property int currentIndex: 0
        property var lightModeModel: null
        property int updates: 0
        property bool endColorSet: false
        function loadInfo() {}
        function updateCurrentLightMode() { updates++ }
        function setEndColorSet(v) { endColorSet = v }
        function setStartColor(v) { startColor = v }
        function setEndColor(v) { endColor = v }
        function switchLightMode(i) {}
        function reset() {
            deviceName = "TZ6"; gradientType = 0; endColorSet = false; updates = 0; lightOff = 0
            hasChangeableColor = true; latestColor = "#FF0000"; startColor = "#000000"; endColor = "#000000"
        }
    }
    QtObject {
        id: settingsManager
        property string deviceName: "NQR8 PLUS"
        property string curFWVersion: "V1.2"
        property string curTransFWVersion: ""
        property string curScreenVersion: ""
        property bool isRestore: false
        property var productColorModel: null
        property int prodColorType: 0
        property bool isHaveScreen: false
        property int screenLight: 0
        property bool hasFrequencyBand: false
        property int channel: 0
        signal firmwareUpdateLogCleared()
        signal firmwareUpdateLogPopupOpened()
        signal firmwareUpdateLogAppended(string str)
        signal dongleUpdateLogCleared()
        signal dongleUpdateLogPopupOpened()
        signal dongleUpdateLogAppended(string str)
        function loadInfo(i) {}
    }

    Component { id: renameComponent; Loader { source: "qrc:/Controls/RenamePopup.qml" } }
    Component { id: carouselComponent; Loader { source: "qrc:/Station/Screen/PicCarousel.qml" } }
    Component { id: lightingComponent; Loader { source: "qrc:/Station/STLightingPage.qml" } }
    Component { id: settingsComponent; Loader { source: "qrc:/Station/STSettingPage.qml" } }

    TestCase {
        name: "StationPages"
        when: windowShown

        function init() { lighting.reset() }
        function lightingPage() {
            var loader = createTemporaryObject(lightingComponent, root, {width: 1392, height: 716})
            tryCompare(loader, "status", Loader.Ready, testWaitMs)
            loader.item.manager = lighting
            return loader.item
        }

        function test_nameCut_data() {
            return [
                {tag: "16 ASCII kept", typed: "abcdefghijklmnop", kept: "abcdefghijklmnop"},
                {tag: "17th cut", typed: "abcdefghijklmnopq", kept: "abcdefghijklmnop"},
                {tag: "six Chinese keep five", typed: "一二三四五六", kept: "一二三四五"},
                {tag: "two-byte letters", typed: "éééééééééé", kept: "éééééééé"},
                {tag: "emoji counts four", typed: "abcdefghijklm😀", kept: "abcdefghijklm"}
            ]
        }
        function test_nameCut(data) {
            compare(Logic.cutName(data.typed, 16), data.kept)
            var loader = createTemporaryObject(renameComponent, root)
            tryCompare(loader, "status", Loader.Ready, testWaitMs)
            loader.item.open("")
            loader.item.text = data.typed
            compare(loader.item.text, data.kept)
        }
        function test_blankNameNotAccepted() {
            var loader = createTemporaryObject(renameComponent, root)
            tryCompare(loader, "status", Loader.Ready, testWaitMs)
            loader.item.open("   ")
            verify(!loader.item.accepted)
            loader.item.text = "a"
            verify(loader.item.accepted)
        }
        function test_timeField_data() {
            return [
                {tag: "2 becomes 3", typed: "2", shown: "2", finished: 3},
                {tag: "70000 becomes 65535", typed: "70000", shown: "65535", finished: 65535},
                {tag: "in range", typed: "120", shown: "120", finished: 120}
            ]
        }
        function test_timeField(data) {
            compare(Logic.typedTime(data.typed), data.shown)
            compare(Logic.finishedTime(Logic.typedTime(data.typed)), data.finished)
        }
        function test_dragTarget_data() {
            return [
                {tag: "past the end is the last", x: 149 * 5 + 70, y: 113 + 50, count: 8, target: 7},
                {tag: "onto itself", x: 157 * 2 + 70, y: 50, count: 8, target: 2},
                {tag: "before the first", x: -40, y: -30, count: 8, target: 0},
                {tag: "second line", x: 157 + 10, y: 113 + 10, count: 12, target: 7}
            ]
        }
        function test_dragTarget(data) {
            compare(Logic.dropTarget(data.x, data.y, 157, 113, 6, data.count), data.target)
        }
        function test_carouselPreviews_data() {
            return [
                {tag: "one picture", current: 0, count: 1, left: 0, right: 0, leftActive: false, rightActive: false},
                {tag: "two pictures", current: 0, count: 2, left: 1, right: 1, leftActive: false, rightActive: true},
                {tag: "five, first", current: 0, count: 5, left: 4, right: 1, leftActive: true, rightActive: true},
                {tag: "five, last", current: 4, count: 5, left: 3, right: 0, leftActive: true, rightActive: true}
            ]
        }
        function test_carouselPreviews(data) {
            var side = Logic.previews(data.current, data.count)
            compare(side.left, data.left)
            compare(side.right, data.right)
            compare(side.leftActive, data.leftActive)
            compare(side.rightActive, data.rightActive)
        }
        function test_carouselShowsThePreviewsRows() {
            pics.count = 5
            pics.currentIndex = 0
            var loader = createTemporaryObject(carouselComponent, root)
            tryCompare(loader, "status", Loader.Ready, testWaitMs)
            loader.item.manager = display
            var left = findChild(loader.item, "leftPreview")
            var right = findChild(loader.item, "rightPreview")
            compare(left.entry.name, "p4")
            compare(right.entry.name, "p1")
            mouseClick(left)
            compare(pics.currentIndex, 4)
            // The home page offers no delete or rename.
            pics.currentIndex = 0
            verify(!findChild(loader.item, "deleteButton").parent.visible)
        }
        function test_tz6SpeedRange() {
            var range = Logic.speedRange("TZ6")
            compare(range.from, 20)
            compare(range.to, 1)
            compare(Logic.speedRange("U6 PLUS").from, 1)
            compare(Logic.speedRange("RQPR7PRO").from, 0)
            var loader = createTemporaryObject(lightingComponent, root, {width: 1392, height: 716})
            tryCompare(loader, "status", Loader.Ready, testWaitMs)
            loader.item.manager = lighting
            var slider = findChild(loader.item, "speedSlider")
            verify(slider.visible)
            compare(slider.from, 20)
            compare(slider.to, 1)
            verify(!findChild(loader.item, "lightSwitch").visible)
            // The right end is the fastest, the left end the slowest.
            slider.value = slider.to
            slider.moved()
            compare(lighting.speed, 1)
            verify(lighting.updates > 0)
            slider.value = slider.from
            slider.moved()
            compare(lighting.speed, 20)
        }
        // The plane and slider's colour: brightness b and saturation s of the
        // plane give lightness (2 - s) b / 2 over the slider's hue.
        function test_planeColourFormula_data() {
            return [
                {tag: "red", h: 0, s: 1, b: 1, colour: "#FF0000"},
                {tag: "white", h: 0.3, s: 0, b: 1, colour: "#FFFFFF"},
                {tag: "black", h: 0.5, s: 1, b: 0, colour: "#000000"},
                {tag: "dark green", h: 1 / 3, s: 1, b: 0.5, colour: "#008000"},
                {tag: "pale cyan", h: 0.5, s: 0.5, b: 1, colour: "#80FFFF"},
                {tag: "muted red", h: 0, s: 0.5, b: 0.5, colour: "#804040"},
                {tag: "blue", h: 2 / 3, s: 1, b: 1, colour: "#0000FF"}
            ]
        }
        function test_planeColourFormula(data) {
            compare(Logic.transferHSLAToColor(data.h, data.s, data.b), data.colour)
        }
        // A colour chosen in the plane is shown while dragging and written to
        // the device only when the pointer lets go.
        function test_planeWritesOnRelease() {
            var page = lightingPage()
            var plane = findChild(page, "colorPlane")
            verify(plane)
            lighting.latestColor = "#FF0000"
            lighting.updates = 0
            mousePress(plane, plane.width / 2, plane.height / 2)
            compare(lighting.latestColor, "#804040")
            mouseMove(plane, plane.width, plane.height / 2)
            compare(lighting.latestColor, "#800000")
            compare(lighting.updates, 0)
            compare(findChild(page, "fieldR").text, "128")
            mouseRelease(plane, plane.width, plane.height / 2)
            compare(lighting.updates, 1)
            // The hue slider likewise.
            var hue = findChild(page, "hueSlider")
            mousePress(hue, hue.width * 2 / 3, hue.height / 2)
            compare(lighting.updates, 1)
            mouseRelease(hue, hue.width * 2 / 3, hue.height / 2)
            compare(lighting.updates, 2)
            compare(lighting.latestColor, "#000080")
        }
        // The colour already shown (in any case) is not written again.
        function test_planeKeepsAnEqualColour() {
            var page = lightingPage()
            var plane = findChild(page, "colorPlane")
            lighting.latestColor = "#ff8080"
            var writes = 0
            var count = function() { writes++ }
            lighting.latestColorChanged.connect(count)
            plane.saturation = 0.5
            lighting.latestColorChanged.disconnect(count)
            compare(writes, 0)
            compare(lighting.latestColor, "#ff8080")
            plane.value = 0.5
            compare(lighting.latestColor, "#804040")
        }
        // The gradient's ends: a selector picks the end being edited, a chosen
        // colour is kept as that end.
        function test_gradientSelectors() {
            lighting.deviceName = "U6 PLUS"
            lighting.gradientType = 3
            lighting.startColor = "#112233"
            lighting.endColor = "#445566"
            var page = lightingPage()
            var end = findChild(page, "endSelector")
            verify(end)
            mouseClick(end)
            verify(lighting.endColorSet)
            compare(lighting.latestColor, "#445566")
            mouseClick(findChild(page, "preset5"))
            compare(lighting.endColor, "#0094FF")
            compare(lighting.startColor, "#112233")
            mouseClick(findChild(page, "startSelector"))
            verify(!lighting.endColorSet)
            compare(lighting.latestColor, "#112233")
            compare(lighting.updates, 1)
        }
        // The grey layer takes the plane's clicks while the mode has no colour.
        function test_planeCoveredWithoutColourChoice() {
            var page = lightingPage()
            lighting.hasChangeableColor = false
            lighting.latestColor = "#FF0000"
            var plane = findChild(page, "colorPlane")
            mousePress(plane, plane.width / 2, plane.height / 2)
            mouseRelease(plane, plane.width / 2, plane.height / 2)
            compare(lighting.latestColor, "#FF0000")
            compare(lighting.updates, 0)
        }
        // The receiver's release notes in their own popup.
        function test_dongleUpdateLogPopup() {
            var loader = createTemporaryObject(settingsComponent, root, {width: 1392, height: 716})
            tryCompare(loader, "status", Loader.Ready, testWaitMs)
            loader.item.manager = settingsManager
            var dongle = findChild(loader.item, "dongleLogPopup")
            var firmware = findChild(loader.item, "firmwareLogPopup")
            verify(dongle && firmware)
            compare(dongle.m_model[0].name, "Dongle update log")
            settingsManager.dongleUpdateLogCleared()
            settingsManager.dongleUpdateLogAppended("<span>2.1</span>")
            settingsManager.dongleUpdateLogAppended("<span>2.0</span>")
            verify(!dongle.visible)
            settingsManager.dongleUpdateLogPopupOpened()
            verify(dongle.visible)
            verify(!firmware.visible)
            compare(dongle.m_content, "<span>2.1</span><span>2.0</span>")
            settingsManager.dongleUpdateLogCleared()
            compare(dongle.m_content, "")
            mouseClick(findChild(dongle, "confirmButton"))
            verify(!dongle.visible)
            // The firmware's notes stay in theirs.
            settingsManager.firmwareUpdateLogAppended("<span>1.2</span>")
            settingsManager.firmwareUpdateLogPopupOpened()
            verify(firmware.visible)
            compare(firmware.m_content, "<span>1.2</span>")
            compare(dongle.m_content, "")
        }
        function test_rgbFieldsWriteLowerCase() {
            compare(Logic.rgbToHex(300, 10, 171), "#ff0aab")
            compare(Logic.hexToRgb("#FF0AAB").b, 171)
        }
    }
}

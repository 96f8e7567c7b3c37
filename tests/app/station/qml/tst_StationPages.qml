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
    }

    Component { id: renameComponent; Loader { source: "qrc:/Controls/RenamePopup.qml" } }
    Component { id: carouselComponent; Loader { source: "qrc:/Station/Screen/PicCarousel.qml" } }
    Component { id: lightingComponent; Loader { source: "qrc:/Station/STLightingPage.qml" } }

    TestCase {
        name: "StationPages"
        when: windowShown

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
            tryCompare(loader, "status", Loader.Ready)
            loader.item.open("")
            loader.item.text = data.typed
            compare(loader.item.text, data.kept)
        }
        function test_blankNameNotAccepted() {
            var loader = createTemporaryObject(renameComponent, root)
            tryCompare(loader, "status", Loader.Ready)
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
            tryCompare(loader, "status", Loader.Ready)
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
            tryCompare(loader, "status", Loader.Ready)
            loader.item.manager = lighting
            var slider = findChild(loader.item, "speedSlider")
            verify(slider.visible)
            compare(slider.from, 20)
            compare(slider.to, 1)
            verify(!findChild(loader.item, "lightSwitch").visible)
            // The right end is the fastest.
            slider.value = slider.to
            slider.moved()
            compare(lighting.speed, 1)
            verify(lighting.updates > 0)
        }
        function test_rgbFieldsWriteLowerCase() {
            compare(Logic.rgbToHex(300, 10, 171), "#ff0aab")
            compare(Logic.hexToRgb("#FF0AAB").b, 171)
        }
    }
}

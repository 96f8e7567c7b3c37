import QtQuick 2.15
import QtTest 1.15
import "../../../../../app/qml/Mouse"
import "../../../../../app/qml/Mouse/DPI"
import "../../../../../app/qml/Mouse/DPI/Controls"

// The DPI page's own logic: the sliders' two halves, the number fields' limits,
// the level grid's add and delete modes, and the order of a confirmed deletion.
Item {
    id: root
    width: 1500
    height: 900

    // The generic mouse's list: 50 to 10050 by 10, then 10100 to 45000 by 50.
    function genericValues() {
        var values = []
        for (var v = 50; v <= 10050; v += 10)
            values.push(v)
        for (v = 10100; v <= 45000; v += 50)
            values.push(v)
        return values
    }
    // Bluetooth LE: 50 to 2400 by 10.
    function bleValues() {
        var values = []
        for (var v = 50; v <= 2400; v += 10)
            values.push(v)
        return values
    }

    // What the page needs of "ms_dpi_manager", recording the calls it gets.
    QtObject {
        id: fakeManager
        property int gridViewIndex: 2
        property int maximumNum: 7
        property bool supDPIXY: true
        property bool curDpiXYOpen: false
        property int curValue: 800
        property int curYValue: 800
        property int minValue: 50
        property int maxValue: 45000
        property var optionalValueList: []
        property int maxIndex: 0
        property int midIndex: 0
        property var scaleIndexList: []
        property string deviceName: "KX9PRO"
        property var keyModel: null
        property var calls: []
        property var dpiModel: ListModel {
            function rowCount() { return count }
        }
        function record(call) { calls = calls.concat([call]) }
        function setCurrentDpiLevel(index) { record("select " + index); gridViewIndex = index; return true }
        function deleteDpiInfo(index) { record("delete " + index); return true }
        function addDpiInfo() { record("add"); dpiModel.append({Id: dpiModel.count, DpiX: 800, DpiY: 800, OpenXY: false}); return true }
        function inputDpiValue(type, value) { record("input " + type + " " + value); return true }
        function addDpiValue(type) { record("plus " + type); return true }
        function reduceDpiValue(type) { record("minus " + type); return true }
        function changeDpiXYOpen(index) { record("xy " + index); return true }
        function loadInfo() { record("load") }
        function setLevels(count) {
            dpiModel.clear()
            dpiModel.append({Id: 0, DpiX: -1, DpiY: -1, OpenXY: false})
            for (var i = 1; i <= count; ++i)
                dpiModel.append({Id: i, DpiX: 400 * i, DpiY: 400 * i, OpenXY: false})
        }
    }

    QtObject {
        id: fakeDeviceManager
        property int pageIndex: 22
    }

    DPISlider {
        id: slider
        y: 100
        x: 40
    }
    SignalSpy { id: sliderValue; target: slider; signalName: "setDPIValue" }

    DPIXYSlider {
        id: xySlider
        y: 250
        x: 40
    }
    SignalSpy { id: xyValue; target: xySlider; signalName: "setDPIValue" }

    ButtonAndTextField {
        id: field
        x: 200
        y: 450
        min_value: 50
        max_value: 45000
        text_value: 800
    }
    SignalSpy { id: fieldValue; target: field; signalName: "inputValue" }
    // What the manager does with a typed value: the mouse takes it (its value
    // becomes the field's), or refuses it and the value stays.
    property bool mouseTakesValues: true
    Connections {
        target: field
        function onInputValue(value) { if (root.mouseTakesValues) field.text_value = value }
    }

    DPILevelsPanel {
        id: levels
        x: 20
        y: 520
        manager: fakeManager
    }
    SignalSpy { id: addClicked; target: levels; signalName: "addBtnClicked" }
    SignalSpy { id: deleteAsked; target: levels; signalName: "deleted" }

    Component {
        id: settingsComponent
        DPISettingsPanel { manager: fakeManager }
    }

    Component {
        id: pageComponent
        MsDpiPage { width: 1440; height: 820; manager: fakeManager }
    }

    TestCase {
        name: "DpiSliders"
        when: windowShown

        function init() {
            sliderValue.clear()
            xyValue.clear()
            var values = root.genericValues()
            slider.valueList = values
            slider.midIndex = 635
            slider.maxIndex = values.length
            slider.scaleIndexList = [35, 75, 115, 155, 235, 315, 635]
            slider.curValue = 800
            xySlider.valueList = values
            xySlider.midIndex = 635
            xySlider.maxIndex = values.length
            xySlider.scaleIndexList = [35, 75, 115, 155, 235, 315, 635]
        }

        function centreOf(handle) { return handle.x + handle.width / 2 }

        function test_generic_list_data() {
            compare(root.genericValues().length, 1700)
            return [
                { tag: "first value at the left end", value: 50, index: 0, centre: 0 },
                { tag: "middle value at the middle", value: 6400, index: 635, centre: 506 },
                { tag: "last value at the right end", value: 45000, index: 1699, centre: 1012 },
                { tag: "left half is linear", value: 3230, index: 318, centre: 318 * 506 / 635 },
                { tag: "right half is linear", value: 10100, index: 1001, centre: 506 + 366 * 506 / 1064 },
            ]
        }
        // Fault caught: a slider that spreads the list evenly (6400 far left of the
        // middle) or loses the last value off the right end.
        function test_generic_list(data) {
            slider.curValue = data.value
            compare(slider.sliderIndex, data.index)
            var handle = findChild(slider, "handle")
            fuzzyCompare(centreOf(handle), data.centre, 0.01)
            compare(findChild(slider, "handleValue").text, String(data.value))
        }

        function test_ble_list_data() {
            return [
                { tag: "first", index: 0, centre: 0 },
                { tag: "middle", index: 117, centre: 506 },
                { tag: "last", index: 235, centre: 1012 },
            ]
        }
        function test_ble_list(data) {
            var values = root.bleValues()
            compare(values.length, 236)
            slider.valueList = values
            slider.midIndex = 117
            slider.maxIndex = 236
            slider.curValue = values[data.index]
            compare(slider.sliderIndex, data.index)
            fuzzyCompare(centreOf(findChild(slider, "handle")), data.centre, 0.01)
        }

        // Fault caught: a value the list lacks that puts the handle somewhere.
        function test_value_off_the_list_shows_no_index() {
            slider.curValue = 12345
            compare(slider.sliderIndex, -1)
            compare(findChild(slider, "handleValue").text, "")
            verify(!findChild(slider, "handle").visible)
        }

        function test_drag_snaps_data() {
            return [
                { tag: "to the middle", to: 506, value: 6400 },
                { tag: "to the right end", to: 1012, value: 45000 },
                { tag: "past the right end", to: 1100, value: 45000 },
                { tag: "to the left end", to: 0, value: 50 },
                { tag: "into the right half", to: 516, value: 6610 },
                { tag: "into the left half", to: 101.2, value: 50 + 127 * 10 },
            ]
        }
        // Fault caught: a released handle that sends a value between two list
        // entries or one of the wrong half.
        function test_drag_snaps(data) {
            slider.curValue = 800
            var handle = findChild(slider, "handle")
            mousePress(handle, handle.width / 2, handle.height / 2)
            mouseMove(slider, data.to, 16)
            mouseRelease(slider, data.to, 16)
            compare(sliderValue.count, 1)
            compare(sliderValue.signalArguments[0][0], data.value)
        }

        // Fault caught: scale labels placed evenly instead of on the halves.
        function test_scale_label_places_and_clicks() {
            var labels = findChild(slider, "scaleLabels")
            compare(labels.count, 7)
            var middle = labels.itemAt(6)
            compare(middle.text, "6400")
            fuzzyCompare(middle.x + middle.width / 2, 506, 0.01)
            var first = labels.itemAt(0)
            compare(first.text, "400")
            fuzzyCompare(first.x + first.width / 2, 35 * 506 / 635, 0.01)
            mouseClick(middle)
            compare(sliderValue.count, 1)
            compare(sliderValue.signalArguments[0][0], 6400)
        }

        // Fault caught: scale labels of close values (1200 and 1600 on the
        // generic mouse's left half) drawn into each other ("12001600"), on
        // either slider, or a second row that runs into the Y track.
        function test_scale_labels_keep_apart() {
            var sliders = [slider, xySlider]
            for (var k = 0; k < sliders.length; ++k) {
                var labels = findChild(sliders[k], "scaleLabels")
                compare(labels.count, 7)
                for (var i = 0; i < labels.count; ++i) {
                    for (var j = i + 1; j < labels.count; ++j) {
                        var a = labels.itemAt(i)
                        var b = labels.itemAt(j)
                        // Side by side with a visible gap, or one below the other.
                        var apart = a.x + a.width + 4 <= b.x || b.x + b.width + 4 <= a.x
                                 || a.y + a.height <= b.y || b.y + b.height <= a.y
                        verify(apart, sliders[k].objectName + ": " + a.text + " and " + b.text)
                    }
                }
            }
            var yTrack = findChild(xySlider, "yTrack")
            var xyLabels = findChild(xySlider, "scaleLabels")
            for (var n = 0; n < xyLabels.count; ++n)
                verify(xyLabels.itemAt(n).y + xyLabels.itemAt(n).height <= yTrack.y, xyLabels.itemAt(n).text)
        }

        // Fault caught: the double slider with a geometry of its own, or a Y
        // handle that follows the X value.
        function test_xy_handles_on_the_same_halves() {
            xySlider.curValue = 50
            xySlider.curYValue = 45000
            var x = findChild(xySlider, "xHandle")
            var y = findChild(xySlider, "yHandle")
            fuzzyCompare(centreOf(x), 0, 0.01)
            fuzzyCompare(centreOf(y), 972, 0.01)
            xySlider.curYValue = 6400
            fuzzyCompare(centreOf(y), 486, 0.01)
            compare(findChild(xySlider, "yValue").text, "6400")
        }

        function test_xy_release_sends_its_axis() {
            xySlider.curValue = 800
            xySlider.curYValue = 800
            var y = findChild(xySlider, "yHandle")
            mousePress(y, y.width / 2, y.height / 2)
            mouseMove(xySlider, 486, y.y + y.height / 2)
            mouseRelease(xySlider, 486, y.y + y.height / 2)
            compare(xyValue.count, 1)
            compare(xyValue.signalArguments[0][0], 2)
            compare(xyValue.signalArguments[0][1], 6400)
            var labels = findChild(xySlider, "scaleLabels")
            mouseClick(labels.itemAt(0))
            compare(xyValue.signalArguments[1][0], 0)
            compare(xyValue.signalArguments[1][1], 400)
        }
    }

    TestCase {
        name: "DpiNumberField"
        when: windowShown

        function init() { fieldValue.clear() }

        function test_typed_values_data() {
            return [
                { tag: "above the maximum", typed: "99999", sent: 45000 },
                { tag: "zero", typed: "0", sent: 50 },
                { tag: "within", typed: "1234", sent: 1234 },
            ]
        }
        // Fault caught: a typed number that reaches the mouse beyond its limits.
        function test_typed_values(data) {
            var input = findChild(field, "input")
            mouseClick(input)
            verify(input.activeFocus)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            for (var i = 0; i < data.typed.length; ++i)
                keyClick(data.typed[i])
            keyClick(Qt.Key_Return)
            compare(fieldValue.count, 1)
            compare(fieldValue.signalArguments[0][0], data.sent)
            compare(input.text, String(data.sent))
            verify(!input.activeFocus)
        }

        // Fault caught: a typed number that the mouse refused (the manager's
        // value stays) still standing in the field.
        function test_refused_value_shows_the_mouse_value() {
            field.text_value = 800
            root.mouseTakesValues = false
            var input = findChild(field, "input")
            mouseClick(input)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick("2")
            keyClick("0")
            keyClick("0")
            keyClick("0")
            keyClick(Qt.Key_Return)
            compare(fieldValue.count, 1)
            compare(fieldValue.signalArguments[0][0], 2000)
            root.mouseTakesValues = true
            compare(input.text, "800")
        }

        function test_six_digits_are_not_taken() {
            var input = findChild(field, "input")
            mouseClick(input)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            for (var i = 0; i < 6; ++i)
                keyClick("1")
            compare(input.text, "11111")
            keyClick(Qt.Key_Return)
            compare(fieldValue.signalArguments[0][0], 11111)
        }
    }

    TestCase {
        name: "DpiLevelsPanel"
        when: windowShown

        function init() {
            fakeManager.calls = []
            fakeManager.gridViewIndex = 2
            fakeManager.maximumNum = 7
            levels.deleteModeEnabled = false
            addClicked.clear()
            deleteAsked.clear()
        }

        function cell(index) {
            return findChild(levels, "levelGrid").itemAtIndex(index)
        }

        // Fault caught: an add button that works with the mouse's levels full.
        function test_add_button_with_full_levels() {
            fakeManager.setLevels(7)
            waitForRendering(levels, testWaitMs)
            var add = findChild(cell(0), "addLevelButton")
            compare(add.opacity, 0.3)
            mouseClick(add)
            compare(addClicked.count, 0)
            fakeManager.setLevels(6)
            waitForRendering(levels, testWaitMs)
            add = findChild(cell(0), "addLevelButton")
            compare(add.opacity, 1.0)
            mouseClick(add)
            compare(addClicked.count, 1)
        }

        // Fault caught: a click in delete mode that selects (writes) the level.
        function test_delete_mode_asks_instead_of_selecting() {
            fakeManager.setLevels(4)
            waitForRendering(levels, testWaitMs)
            mouseClick(findChild(cell(3), "levelButton"))
            compare(fakeManager.calls, ["select 3"])
            mouseClick(findChild(levels, "deleteModeButton"))
            verify(levels.deleteModeEnabled)
            mouseClick(findChild(cell(2), "levelButton"))
            compare(deleteAsked.count, 1)
            compare(levels.indexToDelete, 2)
            compare(fakeManager.calls, ["select 3"])
            mouseClick(findChild(cell(0), "addLevelButton"))
            compare(addClicked.count, 0)
        }
    }

    TestCase {
        name: "DpiSettingsPanel"
        when: windowShown

        function init() {
            fakeManager.calls = []
            fakeManager.curDpiXYOpen = false
            fakeManager.curValue = 1600
            fakeManager.curYValue = 1600
            fakeManager.gridViewIndex = 2
        }

        // Fault caught: the switch that changes another level, or a mode change
        // that leaves the other mode's controls on screen.
        function test_independent_axes_switch() {
            var panel = createTemporaryObject(settingsComponent, root)
            verify(findChild(panel, "singleSlider").visible)
            verify(findChild(panel, "valueField").visible)
            verify(!findChild(panel, "xySlider").visible)
            mouseClick(findChild(panel, "xyToggle"))
            compare(fakeManager.calls, ["xy 2"])
            fakeManager.curDpiXYOpen = true
            verify(!findChild(panel, "singleSlider").visible)
            verify(findChild(panel, "xySlider").visible)
            compare(findChild(panel, "xField").text_value, 1600)
            compare(findChild(panel, "yField").text_value, 1600)
            fakeManager.supDPIXY = false
            verify(!findChild(panel, "xySwitch").visible)
            fakeManager.supDPIXY = true
        }
    }

    TestCase {
        name: "DpiPage"
        when: windowShown

        function init() {
            fakeManager.calls = []
            fakeManager.setLevels(4)
            fakeManager.gridViewIndex = 3
            fakeDeviceManager.pageIndex = 22
        }

        function openConfirmation(page, index) {
            var panel = findChild(page, "dpiLevelsPanel")
            panel.indexToDelete = index
            panel.deleted()
            var popup = findChild(page, "deletePopup")
            verify(popup.visible)
            return popup
        }

        // Fault caught: deleting the current level without selecting another first,
        // or a cancel that deletes.
        function test_confirmed_deletion_of_the_current_level() {
            var page = createTemporaryObject(pageComponent, root)
            waitForRendering(page, testWaitMs)
            fakeManager.calls = []
            var popup = openConfirmation(page, 3)
            mouseClick(findChild(popup, "leftButton"))
            verify(!popup.visible)
            compare(fakeManager.calls, [])
            popup = openConfirmation(page, 3)
            mouseClick(findChild(popup, "rightButton"))
            compare(fakeManager.calls, ["select 1", "delete 3"])
            verify(!popup.visible)
            fakeManager.calls = []
            fakeManager.gridViewIndex = 3
            popup = openConfirmation(page, 2)
            mouseClick(findChild(popup, "rightButton"))
            compare(fakeManager.calls, ["delete 2"])
        }

        // Fault caught: an added level that is not selected, as the page promises.
        function test_add_selects_the_new_level() {
            var page = createTemporaryObject(pageComponent, root)
            fakeManager.calls = []
            findChild(page, "dpiLevelsPanel").addBtnClicked()
            compare(fakeManager.calls, ["add", "select 5"])
        }

        // Fault caught: a page that reads the mouse while another page is shown,
        // or does not read it when the user comes back to it.
        function test_loads_only_when_shown() {
            var page = createTemporaryObject(pageComponent, root, {pageIndex: 20, deviceManager: fakeDeviceManager})
            compare(fakeManager.calls, [])
            fakeDeviceManager.pageIndex = 20
            compare(fakeManager.calls, ["load"])
            fakeDeviceManager.pageIndex = 22
            compare(fakeManager.calls, ["load"])
            fakeDeviceManager.pageIndex = 0
            fakeDeviceManager.pageIndex = 20
            var shown = createTemporaryObject(pageComponent, root, {pageIndex: 20, deviceManager: fakeDeviceManager})
            compare(fakeManager.calls, ["load", "load", "load"])
        }
    }
}

import QtQuick 2.15
import QtTest 1.15
import "../../../../../app/qml/Mouse/Macro"
import "../../../../../app/qml/Mouse/Macro/MacroLogic.js" as Logic
import "../../../../../app/qml/Theme"
import "../../../../../app/qml/FirmwareUpdate"

// The macro editor panels over the real macro manager: the 16-byte cut of a
// name, how delays are shown and typed, the grid's recording, changing and
// adding modes, and the list's export selection.
Item {
    id: root
    width: 1500
    height: 700

    // What the bind button reaches of "ms_remap_manager".
    QtObject {
        id: fakeRemap
        property var bound: null
        function onMacroControlClicked(item) { bound = item }
    }

    MsMacroSettingPanel {
        id: settings
        x: 360
        y: 20
    }
    MsMacroDefinitionPanel {
        id: definition
        x: 10
        y: 20
        macroSettingPanel: settings
        remapManager: fakeRemap
    }
    SignalSpy { id: deleted; target: definition; signalName: "macroDeleted" }
    SignalSpy { id: added; target: definition; signalName: "macroAdded" }

    DarkTheme { id: darkTheme }
    LightTheme { id: lightTheme }
    // The page behind the panels, in the theme of the screenshot.
    Rectangle {
        id: page
        z: -1
        anchors.fill: parent
        color: settings.theme ? settings.theme.backgroundColor : "#FFFFFF"
    }

    // The transfer bar of the shell, following the manager's export.
    CustomProgressBarPopup {
        id: transferBar
        y: 400
        macroExportWaiting: ms_macro_manager.readyToExport
    }

    readonly property var content: settings.recordedContent
    readonly property var events: ms_macro_manager.macroModel

    function macro(events) {
        return { ID: 1, PlayType: 1, CycleNumber: 1, IgnoreDelay: false, InfoList: events }
    }
    function keyEvent(code, action) { return { Type: 0, KeyCode: code, Action: action } }
    function delayEvent(ms) { return { Type: 2, Delay: ms } }
    function cell(index) { return content.grid.itemAtIndex(index) }
    function child(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = child(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    TestCase {
        name: "MacroPanels"
        when: windowShown

        function init() {
            if (ms_macro_manager.isRecording)
                ms_macro_manager.keyListenner(false)
            content.modeFlag = 1
            content.clearCurrent()
            macroRig.setMacros([{ ID: 1, Name: "First" }, { ID: 4, Name: "Second" }])
            macroRig.loadMacro(macro([]))
            definition.exportMode = false
            definition.selectedCount = 0
            waitForRendering(root, testWaitMs)
        }

        function test_nameCut_data() {
            return [
                { tag: "16 ASCII stay", text: "ABCDEFGHIJKLMNOP", cut: "ABCDEFGHIJKLMNOP" },
                { tag: "17th ASCII cut", text: "ABCDEFGHIJKLMNOPQ", cut: "ABCDEFGHIJKLMNOP" },
                { tag: "six Chinese (18 bytes) keep five", text: "宏宏宏宏宏宏", cut: "宏宏宏宏宏" },
                { tag: "two-byte characters", text: "éééééééééé", cut: "éééééééé" },
                { tag: "a character that would pass 16 is left out whole", text: "ABCDEFGHIJKLMN宏", cut: "ABCDEFGHIJKLMN" }
            ]
        }
        function test_nameCut(data) {
            compare(Logic.cutToBytes(data.text, 16), data.cut)
        }

        function test_typingIntoTheNameField() {
            var row = findChild(definition, "macroRow0")
            verify(row)
            var name = findChild(row, "macroName")
            mouseDoubleClickSequence(name, 5, 5)
            var input = findChild(row, "nameInput")
            verify(input.activeFocus)
            compare(input.selectedText, "First")
            for (var i = 0; i < 17; ++i)
                keyClick(Qt.Key_A)
            compare(input.text, "aaaaaaaaaaaaaaaa")
            keyClick(Qt.Key_Escape)
        }

        function test_delayDisplay_data() {
            return [
                { tag: "milliseconds", ms: 999, value: "999", unit: "ms" },
                { tag: "seconds", ms: 1500, value: "1.5", unit: "sec" },
                { tag: "hundredths not rounded", ms: 1159, value: "1.15", unit: "sec" },
                { tag: "minutes", ms: 123456, value: "2.05", unit: "min" },
                { tag: "hours", ms: 5400000, value: "1.5", unit: "hour" }
            ]
        }
        function test_delayDisplay(data) {
            var shown = Logic.delayDisplay(data.ms)
            compare(shown.value, data.value)
            compare(shown.unit, data.unit)
        }

        function test_delayCellShowsAndStores() {
            macroRig.loadMacro(macro([keyEvent(4, 1), delayEvent(123456), keyEvent(4, 0)]))
            wait(0)
            var delay = cell(1)
            compare(findChild(delay, "delayInput").text, "2.05")
            compare(findChild(delay, "delayUnit").text, "min")
            // Typed as milliseconds whatever the unit; above the largest delay it becomes it.
            mouseDoubleClickSequence(findChild(delay, "face"), 20, 20)
            var input = findChild(delay, "delayInput")
            verify(input.activeFocus)
            keyClick(Qt.Key_9); keyClick(Qt.Key_9); keyClick(Qt.Key_9); keyClick(Qt.Key_9); keyClick(Qt.Key_9)
            keyClick(Qt.Key_9) // the sixth is beyond the field's five characters
            keyClick(Qt.Key_Return)
            compare(macroRig.event(1).delay, events.maxDelay)
            compare(macroRig.event(1).delay, 30000)
            compare(findChild(cell(1), "delayInput").text, "30")
            compare(findChild(cell(1), "delayUnit").text, "sec")
            compare(Logic.typedDelay("-5", 30000), -1)
            compare(Logic.typedDelay("1.5", 30000), 1)
        }

        function test_recordingModeTakesTheMouse() {
            mouseClick(findChild(settings, "recordButton"))
            verify(ms_macro_manager.isRecording)
            verify(macroRig.hookActive())
            var surface = findChild(content, "recordingSurface")
            mouseClick(surface, 100, 30, Qt.LeftButton)
            mouseWheel(surface, 100, 30, 0, 120)
            mouseWheel(surface, 100, 30, -120, 0)
            // A right click while recording records the button: no selection, no menu.
            mouseClick(surface, 100, 30, Qt.RightButton)
            compare(content.currentCell, -1)
            verify(!content.menu.opened)
            // Space on the focused record button is a key to record, not a click.
            keyClick(Qt.Key_Space)
            verify(ms_macro_manager.isRecording)
            mouseClick(findChild(settings, "recordButton"))
            verify(!ms_macro_manager.isRecording)
            var names = []
            for (var i = 0; i < events.count; ++i) {
                var e = macroRig.event(i)
                if (e.type !== 2)
                    names.push(e.name + (e.type === 1 ? (e.keyPressed ? " down" : " up") : ""))
            }
            compare(names, ["Left down", "Left up", "forwardwheel", "rightwheel", "Right down", "Right up"])
            compare(macroRig.event(0).keyCode, 0xF0)
            compare(macroRig.event(0).type, 1)
            verify(findChild(cell(0), "picture").source.toString().indexOf("Mouse left_") > 0)
        }

        function test_menuAddKeyThenTheGridFillsThePair() {
            macroRig.loadMacro(macro([keyEvent(4, 1), delayEvent(20), keyEvent(4, 0)]))
            wait(0)
            mousePress(findChild(cell(2), "face"), 10, 10, Qt.RightButton)
            mouseRelease(findChild(cell(2), "face"), 10, 10, Qt.RightButton)
            compare(content.currentCell, 2)
            verify(content.menu.opened)
            content.menu.addKey()
            compare(content.modeFlag, 3)
            verify(ms_macro_manager.isRecording)
            compare(events.count, 5)
            // A left click on the grid fills the new pair.
            mouseClick(findChild(content, "recordingSurface"), 200, 60, Qt.LeftButton)
            compare(content.modeFlag, 1)
            verify(!ms_macro_manager.isRecording)
            compare(macroRig.event(3).name, "Left")
            verify(macroRig.event(3).keyPressed)
            compare(macroRig.event(4).name, "Left")
            verify(!macroRig.event(4).keyPressed)
            compare(content.currentCell, -1)
        }

        function test_menuModifyTakesTheNextKeyOrWheel() {
            macroRig.loadMacro(macro([keyEvent(4, 1), delayEvent(20), keyEvent(4, 0)]))
            wait(0)
            mousePress(findChild(cell(0), "face"), 10, 10, Qt.RightButton)
            mouseRelease(findChild(cell(0), "face"), 10, 10, Qt.RightButton)
            content.menu.modify()
            compare(content.modeFlag, 2)
            verify(macroRig.hookActive())
            // A key from the hook changes the press and its release.
            macroRig.key(0x42, 0x30, true)
            verify(!ms_macro_manager.isRecording)
            compare(macroRig.event(0).name, "B")
            compare(macroRig.event(2).name, "B")
            verify(!macroRig.event(2).keyPressed)

            // Modify again, this time with the wheel: the release goes.
            content.modeFlag = 1
            mousePress(findChild(cell(0), "face"), 10, 10, Qt.RightButton)
            mouseRelease(findChild(cell(0), "face"), 10, 10, Qt.RightButton)
            content.menu.modify()
            mouseWheel(findChild(content, "recordingSurface"), 100, 30, 0, -120)
            compare(content.modeFlag, 1)
            compare(macroRig.event(0).name, "backwheel")
            compare(macroRig.event(0).type, 5)
            compare(events.count, 2)
        }

        function test_menuAddsADelayAndFocusesIt() {
            macroRig.loadMacro(macro([keyEvent(4, 1), keyEvent(4, 0)]))
            wait(0)
            mousePress(findChild(cell(0), "face"), 10, 10, Qt.RightButton)
            mouseRelease(findChild(cell(0), "face"), 10, 10, Qt.RightButton)
            content.menu.addDelay()
            compare(events.count, 3)
            compare(macroRig.event(1).type, 2)
            tryVerify(function() { var c = cell(1); return c && findChild(c, "delayInput").activeFocus }, testWaitMs)
            content.menu.currentIndex = 1
            content.menu.remove()
            compare(events.count, 2)
            compare(content.currentCell, -1)
        }

        function test_exportSelection() {
            macroRig.setMacros([{ ID: 7, Name: "Seven" }, { ID: 3, Name: "Three" }, { ID: 5, Name: "Five" }])
            wait(0)
            var exportButton = findChild(definition, "exportButton")
            // With nothing ticked the first click only enters export mode.
            mouseClick(exportButton)
            verify(definition.exportMode)
            verify(!findChild(definition, "addButton").visible)
            verify(findChild(definition, "deselectButton").visible)
            compare(macroRig.lastExportIds().length, 0)
            // Ticking the second row's box selects the second row, whatever its id.
            mouseClick(findChild(findChild(definition, "macroRow1"), "selectBox"))
            verify(macroRig.selected(1))
            verify(!macroRig.selected(0))
            mouseClick(findChild(findChild(definition, "macroRow2"), "selectBox"))
            compare(definition.selectedCount, 2)
            verify(exportButton.highlighted)
            macroRig.answerFolder("/nonexistent-folder-for-the-test")
            mouseClick(exportButton)
            compare(macroRig.lastExportIds(), [3, 5])
            compare(definition.selectedCount, 0)
            verify(definition.exportMode)
            ms_macro_manager.onGetMacros({ code: 0 })
            mouseClick(findChild(definition, "deselectButton"))
            verify(!definition.exportMode)
            verify(!macroRig.selected(1))
        }

        function test_settingsFollowTheModelThroughUndo() {
            macroRig.loadMacro(macro([keyEvent(4, 1), keyEvent(4, 0)]))
            var toggle = findChild(settings, "ignoreToggle")
            var spin = findChild(settings, "cycleSpinBox")
            mouseClick(toggle)
            verify(events.ignored)
            verify(toggle.checked)
            spin.increase()
            compare(events.timesOfCycle, 2)
            mouseClick(findChild(settings, "toggleRadio"))
            compare(events.macroPlaybackMode, 2)
            verify(events.unsaved)
            mouseClick(findChild(settings, "undoButton"))
            verify(!events.ignored)
            verify(!toggle.checked)
            compare(events.timesOfCycle, 1)
            compare(spin.value, 1)
            compare(events.macroPlaybackMode, 1)
            verify(findChild(settings, "cycleRadio").checked)
        }

        function test_transferCaptionLeftOutWhileAnExportReads() {
            var caption = transferBar.children[0].children[0]
            transferBar.visible = true
            verify(caption.visible)
            ms_macro_manager.readyToExport = true
            verify(!caption.visible)
            transferBar.errorOccured = true
            verify(caption.visible)
            transferBar.errorOccured = false
            ms_macro_manager.readyToExport = false
            verify(caption.visible)
            transferBar.visible = false
        }

        function test_rowActions() {
            var row = findChild(definition, "macroRow1")
            mouseClick(findChild(row, "macroName"))
            compare(definition.currentRow, 1)
            compare(ms_macro_manager.currentIndex, 1)
            mouseClick(findChild(row, "bindButton"))
            compare(fakeRemap.bound.type, 8)
            compare(fakeRemap.bound.macroIndex, 1)
            mouseClick(findChild(row, "deleteButton"))
            compare(deleted.count, 1)
            compare(deleted.signalArguments[0][0], 1)
            mouseClick(findChild(definition, "addButton"))
            compare(added.count, 1)
            definition.setMacroInitIndex()
            compare(definition.currentRow, -1)
        }

        // For a person to look at: /tmp/msmacro_panels_light.png and _dark.png (needs a real screen, e.g. xvfb).
        function test_zz_screenshot() {
            if (Qt.platform.pluginName === "offscreen")
                skip("the offscreen platform grabs no picture")
            macroRig.loadMacro(macro([keyEvent(4, 1), delayEvent(1500), keyEvent(4, 0),
                                      { Type: 1, KeyCode: 0xF0, Action: 1 }, delayEvent(123456),
                                      { Type: 1, KeyCode: 0xF0, Action: 0 }, { Type: 3, X: -12, Y: 40 },
                                      { Type: 5, KeyCode: 1 }]))
            definition.exportMode = true
            var themes = [{ theme: lightTheme, light: true, file: "/tmp/msmacro_panels_light.png" },
                          { theme: darkTheme, light: false, file: "/tmp/msmacro_panels_dark.png" }]
            for (var i = 0; i < themes.length; ++i) {
                settings.theme = definition.theme = themes[i].theme
                settings.light = definition.light = themes[i].light
                waitForRendering(root, testWaitMs)
                grabImage(root).save(themes[i].file)
            }
            settings.theme = definition.theme = null
            settings.light = definition.light = true
            definition.exportMode = false
        }
    }
}

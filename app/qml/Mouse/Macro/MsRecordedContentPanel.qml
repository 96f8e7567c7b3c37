import QtQuick 2.15
import QtQuick.Controls 2.15
import "MacroLogic.js" as Logic

// The grid of the recorded events of the macro being edited: in-place editing of
// delays and coordinates, the event menu, and, while recording, the mouse's
// buttons and wheel on this panel recorded as events. Keyboard keys are recorded
// by the macro manager itself.
Item {
    id: panel
    objectName: "msRecordedContentPanel"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property bool light: true
    property QtObject manager: typeof ms_macro_manager !== "undefined" ? ms_macro_manager : null
    // Whether the device's macros hold wheel steps; without them a turn of the
    // wheel over the recording surface records nothing.
    property bool wheelRecorded: true
    property QtObject language: typeof lang_HL !== "undefined" ? lang_HL : null
    readonly property var events: manager ? manager.macroModel : null
    readonly property bool recording: manager ? manager.isRecording : false

    // 1 recording, 2 changing a key ("modify"), 3 adding a key ("add" -> "key").
    property int modeFlag: 1
    property real savedContentY: 0
    readonly property alias currentCell: grid.currentIndex
    readonly property alias grid: grid
    readonly property alias menu: menu

    readonly property color normalColor: theme ? theme.backgroundColor : "#F2F3F5"
    readonly property color selectionColor: theme ? theme.themeOneColor : "#97B9FF"
    readonly property color changedColor: theme ? theme.themeTwoColor : "#E1FF01"
    readonly property color textColor: theme ? theme.color1 : "#000000"
    readonly property color mutedColor: theme ? theme.color5 : "#949EA6"

    // What the settings panel does to end a recording (it owns the button).
    signal stopRequested()

    function stopRecording() {
        if (manager && manager.isRecording) {
            manager.keyListenner(false)
            if (events)
                events.filterThenUpdateView()
        }
    }
    function clearCurrent() {
        grid.currentIndex = -1
    }
    function cellItem(index) {
        return grid.itemAtIndex(index)
    }

    // The mouse while recording, by mode.
    function recordWheel(angleX, angleY) {
        var wheel = Logic.wheelEvent(angleX, angleY)
        if (!wheel || !events || !wheelRecorded)
            return
        var row = menu.currentIndex
        if (modeFlag === 1) {
            manager.appendDelay()
            events.append(wheel.type, wheel.name, wheel.code, true, 0, 0, 0)
        } else if (modeFlag === 2) {
            stopRecording()
            events.modifyAtIndex(wheel.type, wheel.name, wheel.code, events.pressedAtIndex(row), 0, 0, 0, row)
            clearCurrent()
        } else if (modeFlag === 3) {
            stopRecording()
            events.modifyAtIndex(wheel.type, wheel.name, wheel.code, true, 0, 0, 0, row + 1)
            clearCurrent()
        }
        modeFlag = 1
    }
    function recordButtonPress(qtButton) {
        var button = Logic.buttonEvent(qtButton)
        if (!events)
            return
        var row = menu.currentIndex
        if (modeFlag === 1) {
            manager.appendDelay()
            events.append(1, button.name, button.code, true, 0, 0, 0)
        } else if (modeFlag === 2) {
            stopRecording()
            events.modifyAtIndex(1, button.name, button.code, events.pressedAtIndex(row), 0, 0, 0, row)
            clearCurrent()
        } else if (modeFlag === 3) {
            stopRecording()
            events.modifyAtIndex(1, button.name, button.code, true, 0, 0, 0, row + 1)
            events.modifyAtIndex(1, button.name, button.code, false, 0, 0, 0, row + 2)
            clearCurrent()
        }
        modeFlag = 1
    }
    function recordButtonRelease(qtButton) {
        if (modeFlag !== 1 || !events)
            return
        var button = Logic.buttonEvent(qtButton)
        manager.appendDelay()
        events.append(1, button.name, button.code, false, 0, 0, 0)
    }

    // A cell's press while not recording: select it; the right button opens the menu.
    function pressCell(index, cell, rightButton) {
        if (recording)
            return
        grid.currentIndex = index
        if (!rightButton)
            return
        savedContentY = grid.contentY
        menu.currentIndex = index
        menu.x = grid.x + cell.x + cell.width + 16 * s
        menu.y = grid.y + cell.y - grid.contentY - 12 * s
        menu.open()
    }
    // Focuses the delay field or a coordinate field of a cell, its text selected.
    function focusField(index, which) {
        var cell = cellItem(index)
        if (cell)
            cell.focusField(which)
    }

    Image {
        id: guide
        objectName: "guide"
        visible: grid.count === 0
        anchors.centerIn: parent
        width: 400 * panel.s
        height: 120 * panel.s
        sourceSize: Qt.size(width, height)
        readonly property bool chinese: panel.language ? panel.language.optLanguageName === "中文(简体)" : false
        source: chinese ? (panel.light ? "qrc:/Image/Function/Remap/macro_guide_zh_day.svg"
                                       : "qrc:/Image/Function/Remap/macro_guide_zh_dark.svg")
                        : (panel.light ? "qrc:/Image/Function/Remap/macro_guide_en_day.svg"
                                       : "qrc:/Image/Function/Remap/macro_guide_en_dark.svg")
    }

    GridView {
        id: grid
        objectName: "eventGrid"
        anchors.fill: parent
        cellWidth: 48 * panel.s
        cellHeight: 48 * panel.s
        clip: true
        currentIndex: -1
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        model: panel.events
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        onCountChanged: if (panel.recording) positionViewAtEnd()
        onContentYChanged: if (menu.opened) menu.close()

        delegate: Item {
            id: cell
            objectName: "eventCell" + index
            width: grid.cellWidth
            height: grid.cellHeight
            readonly property bool current: GridView.isCurrentItem
            readonly property int eventType: model.type
            readonly property string eventName: model.name

            function focusField(which) {
                if (model.type === 2) {
                    delayInput.forceActiveFocus()
                    delayInput.selectAll()
                } else if (model.type === 3) {
                    var input = which === "y" ? yInput : xInput
                    input.forceActiveFocus()
                    input.selectAll()
                }
            }

            Rectangle {
                id: face
                objectName: "face"
                anchors.centerIn: parent
                width: 40 * panel.s
                height: 40 * panel.s
                radius: 6 * panel.s
                color: model.changed ? panel.changedColor : (cell.current ? panel.selectionColor : panel.normalColor)

                // A key: its name, the press arrow below it or the release arrow above it.
                Text {
                    objectName: "keyName"
                    visible: model.type === 0
                    anchors.centerIn: parent
                    width: parent.width - 4 * panel.s
                    horizontalAlignment: Text.AlignHCenter
                    text: model.name
                    elide: Text.ElideRight
                    font.pixelSize: 11 * panel.s
                    color: panel.textColor
                }
                Image {
                    objectName: "picture"
                    visible: model.type === 1 || model.type === 4 || model.type === 5
                    anchors.centerIn: parent
                    width: 26 * panel.s
                    height: 26 * panel.s
                    sourceSize: Qt.size(width, height)
                    source: visible ? Logic.picture(model.name, panel.light, cell.current && !model.changed,
                                                    model.type === 1 ? model.keyCode : undefined) : ""
                }
                Text {
                    objectName: "arrow"
                    visible: model.type === 0 || model.type === 1
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: model.keyPressed ? parent.height - height : 0
                    text: model.keyPressed ? "▼" : "▲"
                    font.pixelSize: 8 * panel.s
                    color: panel.mutedColor
                }

                // A delay: the number and its unit below it.
                TextInput {
                    id: delayInput
                    objectName: "delayInput"
                    visible: model.type === 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 6 * panel.s
                    width: parent.width - 4 * panel.s
                    horizontalAlignment: TextInput.AlignHCenter
                    maximumLength: 5
                    validator: RegularExpressionValidator { regularExpression: /[0-9]*\.?[0-9]*/ }
                    selectByMouse: true
                    readonly property var shown: Logic.delayDisplay(model.delay)
                    text: shown.value
                    font.pixelSize: 12 * panel.s
                    color: panel.textColor
                    onEditingFinished: {
                        if (!panel.events || !visible)
                            return
                        var delay = Logic.typedDelay(text, panel.events.maxDelay)
                        if (delay < 0) {
                            text = shown.value
                            return
                        }
                        panel.events.modifyAtIndex(2, "", 0, false, delay, 0, 0, index)
                    }
                }
                Text {
                    objectName: "delayUnit"
                    visible: model.type === 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 24 * panel.s
                    text: delayInput.shown.unit === "ms" ? qsTr("ms")
                        : delayInput.shown.unit === "sec" ? qsTr("sec")
                        : delayInput.shown.unit === "min" ? qsTr("min") : qsTr("hour")
                    font.pixelSize: 10 * panel.s
                    color: panel.mutedColor
                }

                // A coordinate: X over Y.
                Column {
                    visible: model.type === 3
                    anchors.centerIn: parent
                    spacing: 2 * panel.s
                    Row {
                        Text { text: "X:"; font.pixelSize: 10 * panel.s; color: panel.mutedColor }
                        TextInput {
                            id: xInput
                            objectName: "xInput"
                            width: 24 * panel.s
                            maximumLength: 4
                            validator: IntValidator { bottom: -999; top: 999 }
                            selectByMouse: true
                            text: model.coordinateX
                            font.pixelSize: 10 * panel.s
                            color: panel.textColor
                            onEditingFinished: if (activeFocus) { yInput.forceActiveFocus(); yInput.selectAll() }
                        }
                    }
                    Row {
                        Text { text: "Y:"; font.pixelSize: 10 * panel.s; color: panel.mutedColor }
                        TextInput {
                            id: yInput
                            objectName: "yInput"
                            width: 24 * panel.s
                            maximumLength: 4
                            validator: IntValidator { bottom: -999; top: 999 }
                            selectByMouse: true
                            text: model.coordinateY
                            font.pixelSize: 10 * panel.s
                            color: panel.textColor
                            onEditingFinished: {
                                if (panel.events && model.type === 3)
                                    panel.events.modifyAtIndex(3, "", 0, false, 0, parseInt(xInput.text) || 0,
                                                               parseInt(text) || 0, index)
                            }
                        }
                    }
                }

                // Above the fields: a field takes the pointer only once it is being edited.
                MouseArea {
                    objectName: "cellArea"
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    enabled: !panel.recording && !delayInput.activeFocus && !xInput.activeFocus && !yInput.activeFocus
                    onPressed: panel.pressCell(index, cell, mouse.button === Qt.RightButton)
                    onDoubleClicked: {
                        if (model.type === 2)
                            cell.focusField("delay")
                        else if (model.type === 3)
                            cell.focusField(mouse.y < height / 2 ? "x" : "y")
                    }
                }
            }
        }
    }

    // The recording surface: every mouse button and the wheel over the panel.
    MouseArea {
        id: surface
        objectName: "recordingSurface"
        anchors.fill: parent
        enabled: panel.recording
        acceptedButtons: Qt.AllButtons
        onPressed: panel.recordButtonPress(mouse.button)
        onReleased: panel.recordButtonRelease(mouse.button)
        onWheel: panel.recordWheel(wheel.angleDelta.x, wheel.angleDelta.y)
    }

    MsMenuPopup {
        id: menu
        objectName: "eventMenu"
        s: panel.s
        theme: panel.theme
        events: panel.events
        manager: panel.manager
        onResetGridViewIndex: {
            panel.clearCurrent()
            grid.contentY = panel.savedContentY
        }
        onKeyAdded: panel.modeFlag = 3
        onModifyBtnClicked: {
            var row = menu.currentIndex
            var cell = panel.cellItem(row)
            var type = cell ? cell.eventType : -1
            if (type === 3) {
                panel.focusField(row, "x")
            } else if (type === 2) {
                panel.focusField(row, "delay")
            } else {
                panel.modeFlag = 2
                panel.manager.recordSingelKeyEvent(row, false)
            }
        }
        // The new delay or coordinate is in the model once the menu has closed.
        onAddBtnClicked: focusAdded.restart()
    }
    Timer {
        id: focusAdded
        interval: 100
        onTriggered: panel.focusField(menu.currentIndex + 1, "x")
    }
}

import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"

// The playback settings and the recording toolbar of the macro being edited,
// with the grid of its recorded events below them.
Rectangle {
    id: panel
    objectName: "msMacroSettingPanel"
    property real s: 1
    // The page's theme and fonts unless the page hands them in: the nearest item
    // above that has them.
    property QtObject theme: inherited("theme")
    property QtObject fonts: inherited("fonts")
    property bool light: typeof themeManager !== "undefined" && themeManager
                         ? themeManager.currentTheme !== "DarkTheme.qml" : true
    function inherited(name) {
        for (var item = parent; item; item = item.parent) {
            if (item[name] !== undefined && item[name] !== null)
                return item[name]
        }
        return null
    }
    property QtObject manager: typeof ms_macro_manager !== "undefined" ? ms_macro_manager : null
    readonly property var events: manager ? manager.macroModel : null
    readonly property bool recording: manager ? manager.isRecording : false
    readonly property alias recordedContent: content
    // What a device whose macros hold less than a mouse's leaves out: the switch
    // that ignores the delays, and the wheel on the recording surface.
    property bool ignoreDelayShown: true
    property bool wheelRecorded: true
    property string startText: qsTr("Start recording")

    readonly property color textColor: theme ? theme.color1 : "#000000"
    readonly property color mutedColor: theme ? theme.color5 : "#949EA6"
    readonly property color accentColor: theme ? theme.themeOneColor : "#97B9FF"

    width: 1051 * s
    height: 270 * s
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"

    function stopRecording() {
        if (manager && manager.isRecording) {
            manager.keyListenner(false)
            if (events)
                events.filterThenUpdateView()
        }
    }
    function recordClicked() {
        if (!manager)
            return
        if (!manager.isRecording)
            manager.keyListenner(true)
        else
            stopRecording()
    }

    // Playback: ignore the delays, and one of the three modes.
    Row {
        id: settings
        x: 20 * panel.s
        y: 14 * panel.s
        height: 30 * panel.s
        spacing: 14 * panel.s

        Row {
            visible: panel.ignoreDelayShown
            spacing: 8 * panel.s
            anchors.verticalCenter: parent.verticalCenter
            CustomToggleButton {
                id: ignoreToggle
                objectName: "ignoreToggle"
                s: panel.s
                theme: panel.theme
                anchors.verticalCenter: parent.verticalCenter
                width: 46 * panel.s
                height: 20 * panel.s
                // The switch follows the model, also through an undo.
                checkable: false
                checked: panel.events ? panel.events.ignored : false
                onClicked: if (panel.events) panel.events.setIgnored(!panel.events.ignored)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Ignore delay between events")
                font.pixelSize: 12 * panel.s
                color: panel.textColor
            }
        }
        MacroRadio {
            objectName: "cycleRadio"
            s: panel.s
            theme: panel.theme
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Times of cycle")
            checked: panel.events ? panel.events.macroPlaybackMode === 1 : false
            onClicked: if (panel.events) panel.events.setMacroPlaybackMode(1)
        }
        SpinBox {
            id: cycles
            objectName: "cycleSpinBox"
            anchors.verticalCenter: parent.verticalCenter
            width: 110 * panel.s
            height: 30 * panel.s
            from: 1
            to: 65533
            editable: true
            font.pixelSize: 12 * panel.s
            value: panel.events ? panel.events.timesOfCycle : 1
            onValueChanged: if (panel.events && panel.events.timesOfCycle !== value) panel.events.setTimesOfCycle(value)
            // The arrows set the value themselves; an undo or a loaded macro sets it back.
            Connections {
                target: panel.events
                ignoreUnknownSignals: true
                function onTimesOfCycleChanged() { cycles.value = panel.events.timesOfCycle }
            }
            // In the theme's colours, also in the dark one.
            background: Rectangle {
                radius: 6 * panel.s
                color: panel.theme ? panel.theme.backgroundColor : "#F2F3F5"
                border.width: 1
                border.color: cycles.activeFocus ? panel.accentColor : "transparent"
            }
            contentItem: TextInput {
                text: cycles.textFromValue(cycles.value, cycles.locale)
                font: cycles.font
                color: panel.textColor
                horizontalAlignment: Qt.AlignHCenter
                verticalAlignment: Qt.AlignVCenter
                readOnly: !cycles.editable
                validator: cycles.validator
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                selectByMouse: true
            }
            up.indicator: Text {
                x: cycles.width - width - 6 * panel.s
                height: cycles.height
                verticalAlignment: Text.AlignVCenter
                text: "+"
                font.pixelSize: 16 * panel.s
                color: cycles.value < cycles.to ? panel.textColor : panel.mutedColor
            }
            down.indicator: Text {
                x: 6 * panel.s
                height: cycles.height
                verticalAlignment: Text.AlignVCenter
                text: "−"
                font.pixelSize: 16 * panel.s
                color: cycles.value > cycles.from ? panel.textColor : panel.mutedColor
            }
        }
        MacroRadio {
            objectName: "toggleRadio"
            s: panel.s
            theme: panel.theme
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Use the assigned key to switch playback on / off")
            checked: panel.events ? panel.events.macroPlaybackMode === 2 : false
            onClicked: if (panel.events) panel.events.setMacroPlaybackMode(2)
        }
        MacroRadio {
            objectName: "pressedRadio"
            s: panel.s
            theme: panel.theme
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Play when pressed")
            checked: panel.events ? panel.events.macroPlaybackMode === 3 : false
            onClicked: if (panel.events) panel.events.setMacroPlaybackMode(3)
        }
    }

    // Recording, clearing, undoing and saving.
    Row {
        id: toolbar
        x: 20 * panel.s
        y: 54 * panel.s
        height: 40 * panel.s
        spacing: 14 * panel.s

        Rectangle {
            id: recordButton
            objectName: "recordButton"
            width: 150 * panel.s
            height: 36 * panel.s
            anchors.verticalCenter: parent.verticalCenter
            radius: height / 2
            enabled: panel.manager ? panel.manager.recordEnabled : false
            opacity: enabled ? 1 : 0.4
            activeFocusOnTab: true
            color: panel.recording ? "#ED2020" : (panel.theme ? panel.theme.auxiliaryColor : "#205EFF")
            readonly property string text: panel.recording ? qsTr("Recording") : panel.startText
            // A Space pressed while the button has the focus is a key to record, not a click.
            Keys.onSpacePressed: event.accepted = true
            Keys.onReleased: if (event.key === Qt.Key_Space) event.accepted = true
            Row {
                anchors.centerIn: parent
                spacing: 6 * panel.s
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10 * panel.s
                    height: width
                    radius: panel.recording ? 2 * panel.s : width / 2
                    color: "#FFFFFF"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: recordButton.text
                    font.pixelSize: 12 * panel.s
                    color: "#FFFFFF"
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: recordButton.enabled
                onClicked: {
                    recordButton.forceActiveFocus()
                    panel.recordClicked()
                }
            }
        }
        MacroIconButton {
            objectName: "clearButton"
            s: panel.s
            theme: panel.theme
            iconSize: 40
            anchors.verticalCenter: parent.verticalCenter
            enabled: panel.events ? panel.events.count > 0 : false
            source: panel.light ? "qrc:/Image/Function/Remap/macro_clear_day.svg"
                                : "qrc:/Image/Function/Remap/macro_clear_dark.svg"
            tip: qsTr("Clear")
            onClicked: {
                panel.stopRecording()
                panel.events.clearAll()
            }
        }
        MacroIconButton {
            objectName: "undoButton"
            s: panel.s
            theme: panel.theme
            iconSize: 40
            anchors.verticalCenter: parent.verticalCenter
            enabled: panel.events ? panel.events.unsaved : false
            source: panel.light ? "qrc:/Image/Function/Remap/macro_undo_day.svg"
                                : "qrc:/Image/Function/Remap/macro_undo_dark.svg"
            tip: qsTr("Undo")
            onClicked: {
                panel.stopRecording()
                panel.events.undo()
            }
        }
        MacroIconButton {
            objectName: "saveButton"
            s: panel.s
            theme: panel.theme
            iconSize: 40
            anchors.verticalCenter: parent.verticalCenter
            enabled: panel.events ? panel.events.unsaved && !(panel.manager && panel.manager.macroBusy) : false
            source: panel.light ? "qrc:/Image/Function/Remap/macro_save_day.svg"
                                : "qrc:/Image/Function/Remap/macro_save_dark.svg"
            tip: qsTr("Save")
            onClicked: {
                panel.stopRecording()
                panel.manager.saveMacroAtIndex(panel.manager.currentIndex)
            }
        }
    }

    MsRecordedContentPanel {
        id: content
        objectName: "msRecordedContentPanel"
        x: 20 * panel.s
        y: 102 * panel.s
        width: panel.width - 40 * panel.s
        height: panel.height - y - 12 * panel.s
        s: panel.s
        theme: panel.theme
        fonts: panel.fonts
        light: panel.light
        manager: panel.manager
        wheelRecorded: panel.wheelRecorded
    }
}

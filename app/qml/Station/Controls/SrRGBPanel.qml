import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"
import "../StationLogic.js" as Logic

// The text picture's colour picker: a view of the screen page manager's
// `latestColor`. The saturation-brightness plane, the hue slider, the R, G, B
// fields, the swatch and its text all show that colour; a move of the plane or
// the slider, a finished field and a preset write it with `setLatestColor`,
// and the controls follow the colour the manager then holds.
Item {
    id: panel
    objectName: "SrRGBPanel"
    property real s: 1
    property QtObject manager: null
    property bool dark: false
    readonly property color textColor: dark ? "#FFFFFF" : "#151515"
    readonly property var presets: Logic.PresetColours
    // The manager's colour in upper case, and whether it is a colour at all.
    readonly property string latest: manager ? manager.latestColor.toUpperCase() : ""
    readonly property bool valid: /^#[0-9A-F]{6}$/.test(latest)
    // Before the first colour the plane stands at its top right corner over red.
    readonly property color shown: valid ? latest : "#FF0000"
    // A grey has no hue: the slider keeps the last hue picked.
    property real heldHue: 0
    readonly property real hue: shown.hsvHue >= 0 ? shown.hsvHue : heldHue
    readonly property var rgb: Logic.hexToRgb(valid ? latest : "#FF0000")
    // Counts finished field edits: a field shows the manager's value again
    // after an edit that left the colour as it was ("300" in a field at 255).
    property int edits: 0

    implicitWidth: 520 * s
    implicitHeight: 236 * s

    function pick(h, sat, val) {
        heldHue = h
        var colour = Logic.transferHSLAToColor(h, sat, val)
        if (manager && colour !== latest)
            manager.setLatestColor(colour)
    }
    function fieldsFinished() {
        if (manager)
            manager.setLatestColor(Logic.rgbToHex(fields.typed(0), fields.typed(1), fields.typed(2)))
        edits += 1
    }
    // Once at creation: without a colour the picker gives the plane's.
    Component.onCompleted: if (!valid) pick(hue, shown.hsvSaturation, shown.hsvValue)

    Column {
        id: picker
        spacing: 12 * panel.s
        ColorPalette {
            id: plane
            objectName: "srColorPlane"
            width: 228 * panel.s
            height: 196 * panel.s
            followsPointer: false
            hue: panel.hue
            saturation: panel.shown.hsvSaturation
            value: panel.shown.hsvValue
            onPicked: panel.pick(panel.hue, saturation, value)
        }
        HueSlider {
            objectName: "srHueSlider"
            width: plane.width
            height: 14 * panel.s
            followsPointer: false
            hue: panel.hue
            onPicked: panel.pick(hue, panel.shown.hsvSaturation, panel.shown.hsvValue)
        }
    }

    Column {
        x: picker.width + 24 * panel.s
        width: panel.width - x
        spacing: 10 * panel.s
        Text { text: qsTr("RGB"); color: panel.textColor; font.pixelSize: 16 * panel.s }
        Row {
            spacing: 12 * panel.s
            Repeater {
                id: fields
                function typed(i) { var t = itemAt(i) ? itemAt(i).typed : ""; return t === "" ? 0 : t }
                model: [{label: "R", key: "r"}, {label: "G", key: "g"}, {label: "B", key: "b"}]
                Row {
                    spacing: 4 * panel.s
                    readonly property string typed: field.text
                    Text { text: modelData.label; color: panel.textColor; font.pixelSize: 14 * panel.s; anchors.verticalCenter: parent.verticalCenter }
                    TextField {
                        id: field
                        objectName: "srField" + modelData.label
                        width: 64 * panel.s
                        height: 32 * panel.s
                        font.pixelSize: 14 * panel.s
                        validator: IntValidator { bottom: 0; top: 999 }
                        maximumLength: 3
                        text: { panel.edits; return panel.valid ? String(panel.rgb[modelData.key]) : "" }
                        onEditingFinished: panel.fieldsFinished()
                    }
                }
            }
        }
        Text { text: qsTr("latest"); color: panel.textColor; font.pixelSize: 14 * panel.s }
        Row {
            spacing: 10 * panel.s
            Rectangle {
                objectName: "srSwatch"
                width: 120 * panel.s; height: 28 * panel.s; radius: 6 * panel.s
                color: panel.valid ? panel.latest : "transparent"
                border.width: 1
                border.color: "#8A8D93"
            }
            Text {
                objectName: "srLatestText"
                anchors.verticalCenter: parent.verticalCenter
                text: panel.latest
                color: panel.textColor
                font.pixelSize: 14 * panel.s
            }
        }
        Text { text: qsTr("Preset"); color: panel.textColor; font.pixelSize: 14 * panel.s }
        Row {
            spacing: 8 * panel.s
            Repeater {
                model: panel.presets
                Rectangle {
                    objectName: "srPreset" + index
                    width: 28 * panel.s; height: width; radius: 6 * panel.s
                    color: modelData
                    border.width: panel.latest === modelData ? 2 * panel.s : 0
                    border.color: panel.dark ? "#FFFFFF" : "#151515"
                    MouseArea { anchors.fill: parent; onClicked: if (panel.manager) panel.manager.setLatestColor(modelData) }
                }
            }
        }
    }
}

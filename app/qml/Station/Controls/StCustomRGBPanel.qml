import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"
import "../StationLogic.js" as Logic

// The lighting page's colour panel: the saturation-brightness plane and the hue
// slider (the colour follows every move, the device is written on release), the
// R, G, B fields, the current colour with the gradient's start and end
// selectors, and the preset colours. Greyed while the zone shows no effect or
// its mode has no colour choice.
Rectangle {
    id: panel
    objectName: "StCustomRGBPanel"
    property real s: 1
    property QtObject manager: null
    property bool dark: false
    readonly property color textColor: dark ? "#FFFFFF" : "#151515"
    readonly property string latestColorString: manager ? manager.latestColor.toUpperCase() : ""
    readonly property bool gradientShown: manager ? (manager.gradientType === 2 || manager.gradientType === 3) : false
    readonly property var presets: Logic.PresetColours

    width: 616 * s
    height: 270 * s
    radius: 12 * s
    color: dark ? "#1E1F22" : "#FFFFFF"

    // True while the plane and slider are being brought to the colour shown.
    property bool following: false
    // The colour of the plane and slider, written when it is not the one shown.
    function transferHSLAToColor() {
        if (following)
            return
        var colour = Logic.transferHSLAToColor(hueSlider.hue, plane.saturation, plane.value)
        if (manager && colour !== latestColorString) {
            manager.latestColor = colour
            transferHexToRGB()
        }
    }
    // The fields show the current colour.
    function transferHexToRGB() {
        if (latestColorString.length !== 7)
            return
        var rgb = Logic.hexToRgb(latestColorString)
        for (var i = 0; i < 3; ++i) {
            var field = rgbFields.itemAt(i)
            if (field) {
                field.enabled = true
                field.value = String(rgb[["r", "g", "b"][i]])
            }
        }
    }
    function transferRGBToHex() {
        if (!manager)
            return
        manager.latestColor = Logic.rgbToHex(rgbFields.itemAt(0).value, rgbFields.itemAt(1).value,
                                             rgbFields.itemAt(2).value)
        setBacklightColor()
    }
    // The current mode takes the colour; a gradient keeps it as the end being edited.
    function setBacklightColor() {
        if (!manager)
            return
        manager.updateCurrentLightMode()
        if (gradientShown) {
            if (manager.endColorSet)
                manager.setEndColor(manager.latestColor)
            else
                manager.setStartColor(manager.latestColor)
        }
    }
    // A colour from elsewhere (the station, a preset, the fields): the plane
    // shows its hue and the marks stand on it; a grey keeps the hue it had.
    function followColour() {
        if (latestColorString.length !== 7)
            return
        // Read here: a binding on the text may not have followed it yet.
        var shown = Qt.tint(latestColorString, "transparent")
        if (Logic.transferHSLAToColor(hueSlider.hue, plane.saturation, plane.value) === latestColorString)
            return
        following = true
        if (shown.hsvHue >= 0)
            hueSlider.hue = shown.hsvHue
        plane.saturation = shown.hsvSaturation
        plane.value = shown.hsvValue
        following = false
    }
    onLatestColorStringChanged: {
        followColour()
        transferHexToRGB()
    }
    Component.onCompleted: {
        if (latestColorString.length === 7)
            followColour()
        else
            transferHSLAToColor()
        transferHexToRGB()
    }

    // ---- plane and hue slider
    Column {
        id: picker
        x: 16 * panel.s
        y: 16 * panel.s
        spacing: 14 * panel.s
        ColorPalette {
            id: plane
            objectName: "colorPlane"
            width: 228 * panel.s
            height: 196 * panel.s
            hue: hueSlider.hue
            onSaturationChanged: panel.transferHSLAToColor()
            onValueChanged: panel.transferHSLAToColor()
            onM_release: panel.setBacklightColor()
        }
        HueSlider {
            id: hueSlider
            objectName: "hueSlider"
            width: plane.width
            height: 14 * panel.s
            onHueChanged: panel.transferHSLAToColor()
            onM_release: panel.setBacklightColor()
        }
    }

    // ---- fields, current colour, presets
    Column {
        x: picker.x + plane.width + 24 * panel.s
        y: 16 * panel.s
        width: panel.width - x - 16 * panel.s
        spacing: 10 * panel.s
        Text { text: qsTr("RGB"); color: panel.textColor; font.pixelSize: 16 * panel.s }
        Row {
            spacing: 12 * panel.s
            Repeater {
                id: rgbFields
                model: ["R", "G", "B"]
                Row {
                    spacing: 4 * panel.s
                    property alias value: field.text
                    Text { text: modelData; color: panel.textColor; anchors.verticalCenter: parent.verticalCenter }
                    TextField {
                        id: field
                        objectName: "field" + modelData
                        width: 64 * panel.s
                        validator: IntValidator { bottom: 0; top: 999 }
                        maximumLength: 3
                        onEditingFinished: {
                            if (Number(text) > 255)
                                text = "255"
                            panel.transferRGBToHex()
                        }
                    }
                }
            }
        }
        Text { text: qsTr("Current"); color: panel.textColor; font.pixelSize: 14 * panel.s }
        Row {
            spacing: 10 * panel.s
            Item {
                width: swatch.width
                height: swatch.height + (panel.gradientShown ? 30 * panel.s : 0)
                Rectangle {
                    id: swatch
                    objectName: "currentSwatch"
                    width: 180 * panel.s; height: 28 * panel.s; radius: 6 * panel.s
                    color: panel.manager ? panel.manager.latestColor : "black"
                    gradient: panel.gradientShown ? swatchGradient : null
                    Gradient {
                        id: swatchGradient
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: panel.manager ? panel.manager.startColor : "black" }
                        GradientStop { position: 1; color: panel.manager ? panel.manager.endColor : "black" }
                    }
                }
                // The start and end selectors under the swatch's ends.
                Repeater {
                    model: panel.gradientShown ? [false, true] : []
                    Rectangle {
                        objectName: modelData ? "endSelector" : "startSelector"
                        x: modelData ? swatch.width - width : 0
                        y: swatch.height + 6 * panel.s
                        width: 22 * panel.s; height: width; radius: width / 2
                        color: modelData ? panel.manager.endColor : panel.manager.startColor
                        readonly property bool selected: panel.manager.endColorSet === modelData
                        border.width: selected ? 3 * panel.s : 1
                        border.color: selected ? "#E1FF01" : "#8A8D93"
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                panel.manager.setEndColorSet(modelData)
                                panel.manager.latestColor = modelData ? panel.manager.endColor : panel.manager.startColor
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "currentText"
                text: panel.latestColorString
                color: panel.textColor
                font.pixelSize: 14 * panel.s
                y: (swatch.height - height) / 2
            }
        }
        Text { text: qsTr("Preset"); color: panel.textColor; font.pixelSize: 14 * panel.s }
        Row {
            spacing: 8 * panel.s
            Repeater {
                model: panel.presets
                Rectangle {
                    objectName: "preset" + index
                    width: 34 * panel.s; height: width; radius: 8 * panel.s
                    color: modelData
                    border.width: panel.latestColorString === modelData ? 2 * panel.s : 0
                    border.color: panel.dark ? "#FFFFFF" : "#151515"
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            panel.manager.latestColor = modelData
                            panel.setBacklightColor()
                            panel.transferHexToRGB()
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "colorPanelCover"
        anchors.fill: parent
        radius: parent.radius
        color: "#999999"
        opacity: 0.6
        visible: !panel.manager || panel.manager.lightOff !== 0 || !panel.manager.hasChangeableColor
        MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }
    }
}

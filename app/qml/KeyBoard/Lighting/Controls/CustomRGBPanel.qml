import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../../Controls"
import "../LightingLogic.js" as Logic

// The colour of the light on show: a saturation and value field with a hue
// slider, the colour on show ("Current", or the start and end colours of a
// gradient custom mode), eight presets and the three channels. Every colour the
// user picks goes to the manager's latest colour and, on release, through the
// colour apply step; the swatch and the channel fields show the manager's
// colour. A dim layer covers the panel while the mode on show takes no colour.
LightPanel {
    id: panel
    objectName: "customRGBPanel"
    property QtObject manager: typeof kb_lighting_manager !== "undefined" ? kb_lighting_manager : null
    property bool rgb_indicator: false
    property bool side_lights: false
    readonly property string latestColor: manager ? manager.latestColor : ""
    readonly property bool rainbow: latestColor === "Rainbow"
    readonly property string latestColorString: rainbow ? qsTr("Rainbow") : latestColor.toUpperCase()
    readonly property bool gradientMode: manager ? manager.type === 2 && manager.gradientType !== 1 : false
    readonly property bool dimmed: manager
        ? ((manager.type === 1 && !manager.hasChangeableColor)
           || (manager.type === 2 && manager.gradientType === 1
               && manager.index < manager.countOfNonDeletableElements))
        : false
    readonly property var presets: ["#FF0000", "#FF8A00", "#FFF500", "#00FF0A", "#00F0FF", "#0094FF", "#000AFF", "#FA00FF"]

    title: ""
    width: 540 * s
    height: 250 * s

    // The picker's colour, kept as the manager's latest colour while it differs.
    function pick() {
        var hsl = Logic.hsvToHsl(hueSlider.hue, palette.saturation, palette.value)
        var colour = Qt.hsla(hsl.h, hsl.s, hsl.l, 1).toString().toUpperCase()
        if (manager && colour !== latestColorString)
            manager.setLatestColor(colour)
    }
    function apply() {
        if (manager)
            Logic.applyColour(manager, side_lights, rgb_indicator)
    }
    function choose(colour) {
        if (!manager)
            return
        manager.setLatestColor(colour)
        apply()
    }
    function chooseRandom() {
        manager.setColorType(0)
        var saved = side_lights ? manager.saveSideLightMode() : manager.saveLightMode()
        if (saved)
            manager.setLatestColor("Rainbow")
    }
    // Channel k (0 red, 1 green, 2 blue) of the manager's colour, empty for "Rainbow".
    function channel(k) {
        return /^#[0-9A-Fa-f]{6}$/.test(latestColor) ? String(parseInt(latestColor.substr(1 + 2 * k, 2), 16)) : ""
    }

    Gradient {
        id: rainbowGradient
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: "#FF0000" }
        GradientStop { position: 0.33; color: "#FFF500" }
        GradientStop { position: 0.66; color: "#00F0FF" }
        GradientStop { position: 1.0; color: "#FA00FF" }
    }

    Column {
        id: picker
        x: 16 * panel.s
        y: panel.titleHeight
        spacing: 10 * panel.s
        ColorPalette {
            id: palette
            objectName: "colorPalette"
            width: 180 * panel.s
            height: 160 * panel.s
            hue: hueSlider.hue
            onSaturationChanged: panel.pick()
            onValueChanged: panel.pick()
            onM_release: panel.apply()
        }
        HueSlider {
            id: hueSlider
            objectName: "hueSlider"
            width: 180 * panel.s
            height: 14 * panel.s
            onHueChanged: panel.pick()
            onM_release: panel.apply()
        }
    }

    Column {
        x: 216 * panel.s
        y: panel.titleHeight
        spacing: 8 * panel.s
        Text { text: qsTr("Current"); font.pixelSize: 12 * panel.s; color: panel.mutedColor }
        Row {
            objectName: "currentColor"
            visible: !panel.gradientMode
            spacing: 8 * panel.s
            height: 24 * panel.s
            Rectangle {
                objectName: "currentSwatch"
                width: 36 * panel.s
                height: 24 * panel.s
                radius: 4 * panel.s
                color: panel.rainbow || panel.latestColor === "" ? "transparent" : panel.latestColor
                gradient: panel.rainbow ? rainbowGradient : null
                border.width: 1
                border.color: panel.cellColor
            }
            Text {
                objectName: "currentColorText"
                anchors.verticalCenter: parent.verticalCenter
                text: panel.latestColorString
                font.pixelSize: 12 * panel.s
                color: panel.textColor
            }
        }
        Row {
            objectName: "gradientColors"
            visible: panel.gradientMode
            spacing: 8 * panel.s
            height: 24 * panel.s
            Button {
                objectName: "startColorButton"
                width: 72 * panel.s
                height: 24 * panel.s
                text: qsTr("Start")
                highlighted: panel.manager ? !panel.manager.endColorSet : false
                onClicked: {
                    panel.manager.setEndColorSet(false)
                    panel.manager.setLatestColor(panel.manager.startColor)
                }
            }
            Rectangle {
                width: 112 * panel.s
                height: 24 * panel.s
                radius: 4 * panel.s
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: panel.manager ? panel.manager.startColor : "#000000" }
                    GradientStop { position: 1; color: panel.manager ? panel.manager.endColor : "#FFFFFF" }
                }
            }
            Button {
                id: endButton
                objectName: "endColorButton"
                width: 72 * panel.s
                height: 24 * panel.s
                text: panel.manager && !panel.manager.endColorDefined ? "\u25CE" : qsTr("End")
                highlighted: panel.manager ? panel.manager.endColorSet : false
                hoverEnabled: true
                ToolTip.visible: hovered && panel.manager && !panel.manager.endColorDefined
                ToolTip.text: qsTr("Select Color from the Left")
                onClicked: {
                    panel.manager.setEndColorSet(true)
                    panel.manager.setLatestColor(panel.manager.endColor)
                    panel.manager.setEndColorDefined(true)
                }
            }
        }
        Text { text: qsTr("Preset"); font.pixelSize: 12 * panel.s; color: panel.mutedColor }
        Row {
            spacing: 6 * panel.s
            Repeater {
                model: panel.presets
                delegate: Rectangle {
                    objectName: "preset" + index
                    // While a dynamic mode is on show the first preset means random colours.
                    readonly property bool random: index === 0 && panel.manager !== null && panel.manager.type === 1
                    width: 28 * panel.s
                    height: 28 * panel.s
                    radius: width / 2
                    color: modelData
                    gradient: random ? rainbowGradient : null
                    MouseArea {
                        anchors.fill: parent
                        onClicked: parent.random ? panel.chooseRandom() : panel.choose(modelData)
                    }
                }
            }
        }
        Text { text: qsTr("RGB"); font.pixelSize: 12 * panel.s; color: panel.mutedColor }
        Row {
            spacing: 6 * panel.s
            Repeater {
                id: channels
                model: 3
                delegate: TextField {
                    objectName: "channel" + index
                    width: 64 * panel.s
                    height: 30 * panel.s
                    font.pixelSize: 12 * panel.s
                    enabled: !panel.rainbow
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
                    // The manager's colour; typing does not remove the binding, and the
                    // colour the typing asks for comes back through it.
                    text: panel.channel(index)
                    onEditingFinished: {
                        var values = []
                        for (var k = 0; k < 3; ++k)
                            values.push(Math.min(255, parseInt(channels.itemAt(k).text) || 0))
                        panel.choose(Logic.channelsToColour(values[0], values[1], values[2]))
                    }
                }
            }
        }
    }

    Rectangle {
        // The mode on show takes no colour: a dynamic mode without colour choice
        // or a solid mode the keyboard came with.
        objectName: "colourDimLayer"
        anchors.fill: parent
        radius: parent.radius
        color: "#000000"
        opacity: 0.6
        visible: panel.dimmed
        MouseArea { anchors.fill: parent; hoverEnabled: true }
        Rectangle {
            visible: panel.manager ? panel.manager.type === 1 && !panel.manager.hasChangeableColor : false
            x: 216 * panel.s
            y: panel.titleHeight + 92 * panel.s
            width: 28 * panel.s
            height: 28 * panel.s
            radius: width / 2
            gradient: rainbowGradient
        }
    }
}

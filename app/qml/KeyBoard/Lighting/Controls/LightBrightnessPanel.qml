import QtQuick 2.15
import QtQuick.Controls 2.15
import "../LightingLogic.js" as Logic

// The brightness of the light on show: a slider bound to the manager's
// brightness. Every step of a drag asks the manager for the new value and saves
// it in the zone's way; a refused save brings the manager, and with it the
// slider, back to the keyboard's value.
LightPanel {
    id: panel
    objectName: "lightBrightnessPanel"
    property QtObject manager: typeof kb_lighting_manager !== "undefined" ? kb_lighting_manager : null
    property bool side_lights: false
    property bool rgb_indicator: false
    readonly property alias slider: slider

    visible: manager ? manager.hasBrightness : false
    title: qsTr("Light Brightness")
    height: 110 * s

    Text {
        objectName: "brightnessValue"
        anchors.right: parent.right
        anchors.rightMargin: 16 * panel.s
        y: 12 * panel.s
        text: (panel.manager ? panel.manager.brightness : 0) + "%"
        font.pixelSize: 14 * panel.s
        color: panel.textColor
    }
    Slider {
        id: slider
        objectName: "brightnessSlider"
        x: 16 * panel.s
        y: 52 * panel.s
        width: panel.width - 32 * panel.s
        from: 0
        to: 100
        stepSize: 1
        value: panel.manager ? panel.manager.brightness : 0
        onMoved: {
            var level = Math.round(value)
            if (!panel.manager || level === panel.manager.brightness)
                return
            panel.manager.setBrightness(level)
            Logic.saveAfterSlider(panel.manager, panel.side_lights, panel.rgb_indicator)
        }
    }
}

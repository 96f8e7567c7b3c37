import QtQuick 2.15
import QtQuick.Controls 2.15
import "../LightingLogic.js" as Logic

// The speed of the light on show, from slow (50) to fast (100): a slider bound
// to the manager's speed that asks for each new value and saves it as the
// brightness panel does.
LightPanel {
    id: panel
    objectName: "lightSpeedPanel"
    property QtObject manager: typeof kb_lighting_manager !== "undefined" ? kb_lighting_manager : null
    property bool side_lights: false
    property bool rgb_indicator: false
    readonly property alias slider: slider

    visible: manager ? (rgb_indicator || (manager.type === 1 && manager.hasSpeed)) : false
    title: qsTr("Light Speed")
    height: 110 * s

    // The slow and the fast end: one chevron and three.
    Text {
        id: slow
        objectName: "slowIcon"
        x: 16 * panel.s
        anchors.verticalCenter: slider.verticalCenter
        text: "\u203A"
        font.pixelSize: 18 * panel.s
        color: panel.mutedColor
    }
    Slider {
        id: slider
        objectName: "speedSlider"
        anchors.left: slow.right
        anchors.right: fast.left
        anchors.margins: 8 * panel.s
        y: 52 * panel.s
        from: 50
        to: 100
        stepSize: 1
        value: panel.manager ? panel.manager.speed : 50
        onMoved: {
            var level = Math.round(value)
            if (!panel.manager || level === panel.manager.speed)
                return
            panel.manager.setSpeed(level)
            Logic.saveAfterSlider(panel.manager, panel.side_lights, panel.rgb_indicator)
        }
    }
    Text {
        id: fast
        objectName: "fastIcon"
        anchors.right: parent.right
        anchors.rightMargin: 16 * panel.s
        anchors.verticalCenter: slider.verticalCenter
        text: "\u203A\u203A\u203A"
        font.pixelSize: 18 * panel.s
        color: panel.mutedColor
    }
}

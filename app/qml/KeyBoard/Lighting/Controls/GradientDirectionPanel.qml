import QtQuick 2.15
import QtQuick.Controls 2.15

// The direction of a gradient custom mode: a bar from its start to its end
// colour and the two directions. Choosing the direction on show swaps the two
// colours; choosing the other one changes the direction. A fixed custom mode
// offers only its own direction, so it can be reversed but not changed.
LightPanel {
    id: panel
    objectName: "gradientDirectionPanel"
    property QtObject manager: typeof kb_lighting_manager !== "undefined" ? kb_lighting_manager : null
    property bool side_lights: false
    property bool rgb_indicator: false
    readonly property bool fixedMode: manager ? manager.index < manager.countOfNonDeletableElements : false

    visible: manager ? manager.type === 2 && manager.gradientType !== 1 : false
    title: qsTr("Light Direction")
    height: 110 * s

    function choose(direction) {
        if (manager.gradientType === direction) {
            var start = manager.startColor
            manager.setStartColor(manager.endColor)
            manager.setEndColor(start)
        } else {
            manager.setGradientType(direction)
        }
        manager.saveLightMode()
    }

    Rectangle {
        objectName: "directionPreview"
        x: 16 * panel.s
        y: 48 * panel.s
        width: 120 * panel.s
        height: 48 * panel.s
        radius: 6 * panel.s
        gradient: Gradient {
            orientation: panel.manager && panel.manager.gradientType === 2 ? Gradient.Vertical : Gradient.Horizontal
            GradientStop { position: 0; color: panel.manager ? panel.manager.startColor : "#000000" }
            GradientStop { position: 1; color: panel.manager ? panel.manager.endColor : "#FFFFFF" }
        }
    }
    Row {
        x: 152 * panel.s
        y: 56 * panel.s
        spacing: 8 * panel.s
        Repeater {
            model: [{ "direction": 2, "text": qsTr("Up/Down"), "name": "upDown" },
                    { "direction": 3, "text": qsTr("Left/Right"), "name": "leftRight" }]
            delegate: Button {
                objectName: modelData.name + "Button"
                text: modelData.text
                visible: panel.manager ? !panel.fixedMode || panel.manager.gradientType === modelData.direction : false
                highlighted: panel.manager ? panel.manager.gradientType === modelData.direction : false
                onClicked: panel.choose(modelData.direction)
            }
        }
    }
}

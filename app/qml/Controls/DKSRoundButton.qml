import QtQuick 2.15

// A round button of the dynamic keystroke track: up to four names, each clicked
// away with the delete cursor; a carried function is dropped with a click.
Item {
    id: button
    property real s: 1
    property bool activated: false
    property string activatedSource: ""
    property string text1: ""
    property string text2: ""
    property string text3: ""
    property string text4: ""
    property int position: -1
    property real m_x: 0
    property real m_y: 0
    property real m_angle: 0
    property QtObject manager: typeof kb_remap_manager !== "undefined" ? kb_remap_manager : null
    property color activatedColor: "#97B9FF"
    readonly property bool carrying: manager ? manager.displayed : false
    readonly property bool hovered: area.containsMouse
    signal m_clicked()
    // A drag that starts on the button, in the item's own coordinates.
    signal m_dragged(real x, real y)

    width: 54 * s
    height: 54 * s
    onActivatedChanged: if (!activated) { text1 = ""; text2 = ""; text3 = ""; text4 = "" }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.hovered ? "#DCE6FF" : (button.activated ? button.activatedColor : "#FFFFFF")
        border.width: 2 * button.s
        border.color: button.activated ? Qt.darker(button.activatedColor, 1.2) : "#C9CED6"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onClicked: if (button.carrying) button.m_clicked()
        onPositionChanged: {
            if (!button.manager)
                return
            if (button.carrying) {
                var p = mapToGlobal(mouse.x, mouse.y)
                button.manager.x = p.x
                button.manager.y = p.y
            } else if (pressed) {
                button.m_dragged(mouse.x, mouse.y)
            }
        }
    }
    Grid {
        anchors.centerIn: parent
        columns: 2
        spacing: 2 * button.s
        Repeater {
            model: [button.text1, button.text2, button.text3, button.text4]
            Text {
                objectName: "roundText" + index
                visible: modelData !== ""
                text: modelData
                font.pixelSize: 12 * button.s
                font.bold: true
                color: slotArea.containsMouse && button.manager && button.manager.cursorVisible ? "#ED2020" : "#000000"
                MouseArea {
                    id: slotArea
                    anchors.fill: parent
                    anchors.margins: -2 * button.s
                    enabled: modelData !== "" && !button.carrying
                    hoverEnabled: true
                    cursorShape: button.manager && button.manager.cursorVisible ? Qt.BlankCursor : Qt.ArrowCursor
                    function place(mouse) {
                        var p = mapToGlobal(mouse.x, mouse.y)
                        button.manager.cursorX = p.x
                        button.manager.cursorY = p.y
                    }
                    onEntered: if (button.manager) { place({ x: mouseX, y: mouseY }); button.manager.cursorVisible = true }
                    onPositionChanged: if (button.manager) place(mouse)
                    onExited: if (button.manager) button.manager.cursorVisible = false
                    onEnabledChanged: if (!enabled && button.manager) button.manager.cursorVisible = false
                    onClicked: if (button.manager) button.manager.removeCharacter(button, index)
                }
            }
        }
    }
}

import QtQuick 2.15
import "qrc:/Controls"

// Lift-off distances as stacked choices. Each choice names the value it writes
// (through wirteSlientHeight) and the silentHeight indexes that highlight it.
ParameterPanel {
    id: panel
    title: qsTr("Lift-off distance(mm)")
    // [{ text, writes, index }]; index -1 marks the choice shown for any other index.
    property var choices: []
    readonly property int current: manager ? manager.silentHeight : -1

    function isCurrent(choice) {
        for (var i = 0; i < choices.length; ++i) {
            if (choices[i].index === current)
                return choice.index === current
        }
        return choice.index === -1
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 70 * panel.s
        spacing: 12 * panel.s
        Repeater {
            model: panel.choices
            Rectangle {
                objectName: "choice_" + modelData.text
                readonly property bool current: panel.isCurrent(modelData)
                width: panel.width - 2 * panel.pad
                height: 48 * panel.s
                radius: 8 * panel.s
                color: current ? panel.accentColor : (area.hovered ? panel.trackColor : "transparent")
                border.width: current ? 0 : 1
                border.color: panel.trackColor
                Text {
                    anchors.centerIn: parent
                    text: modelData.text
                    font.pixelSize: 16 * panel.s
                    font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                    color: parent.current ? "#FFFFFF" : panel.textColor
                }
                TrMouseArea {
                    id: area
                    anchors.fill: parent
                    onClicked: if (panel.manager) panel.manager.wirteSlientHeight(modelData.writes)
                }
            }
        }
    }
}

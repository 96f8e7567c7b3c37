import QtQuick 2.15
import QtQuick.Controls 2.15
import "PerformanceTables.js" as Tables

// The battery life the mouse reaches with the current settings, as the mouse
// estimates it; hidden on mice without an RF strategy.
PerformanceCard {
    id: control
    property QtObject manager: null
    property bool chinese: false

    visible: !(manager && manager.hideRFStrength)
    width: (chinese ? 270 : 360) * s
    height: 132 * s
    title: qsTr("Battery life calculator")

    Rectangle {
        id: help
        objectName: "batteryHelp"
        parent: control
        x: control.titleItem.x + control.titleItem.width + 8 * control.s
        y: control.titleItem.y + (control.titleItem.height - height) / 2
        width: 18 * control.s
        height: width
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: control.light ? "#95989E" : "#C8CBD0"
        Text {
            anchors.centerIn: parent
            text: "?"
            font.pixelSize: 12 * control.s
            font.bold: true
            color: parent.border.color
        }
        MouseArea {
            id: helpArea
            anchors.fill: parent
            hoverEnabled: true
        }
        ToolTip.visible: helpArea.containsMouse
        ToolTip.text: qsTr("The battery life is a reference value for continuous use of this performance mode when fully charged,\n and may vary depending on individual usage environments and other factors!")
    }
    // The estimate of this mouse for its settings ("" where it gives none).
    readonly property string life: manager ? manager.batteryLife : ""
    // The sentence keeps to the left of the figure, however wide the figure is;
    // without an estimate the card says so, in place of a sentence left without
    // its figure.
    Text {
        objectName: "batterySentence"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.right: control.life !== "" ? lifeText.left : parent.right
        anchors.rightMargin: control.life !== "" ? 8 * control.s : 0
        text: control.life !== "" ? qsTr("Under the current configuration, the battery life can reach")
                                  : qsTr("No battery life estimate is available for this mouse in the current configuration")
        wrapMode: Text.WordWrap
        font.family: control.fontFamily
        font.pixelSize: 12 * control.s
        color: control.light ? "#57585A" : "#C8CBD0"
    }
    Text {
        id: lifeText
        objectName: "batteryLifeText"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // A long figure takes a smaller size rather than the sentence's room.
        width: Math.min(implicitWidth, parent.width * 0.55)
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 16 * control.s
        horizontalAlignment: Text.AlignRight
        // No estimate yet (or none from this mouse): no lone "~".
        text: control.life !== "" ? "~" + control.life : ""
        font.family: control.fontFamily
        font.pixelSize: 34 * control.s
        font.bold: true
        color: control.light ? "#000000" : "#FFFFFF"
    }
}

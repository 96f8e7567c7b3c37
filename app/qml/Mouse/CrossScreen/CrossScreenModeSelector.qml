import QtQuick 2.15
import "../../Controls"

// The two halves "LAN mode" and "Offline mode"; the highlighted half is the
// manager's mode, a click asks for the other in chosen(lanMode).
Rectangle {
    id: selector
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property bool lanMode: true

    signal chosen(bool lanMode)

    width: 320 * s
    height: 40 * s
    radius: height / 2
    color: theme ? theme.color6 : "#E8EAED"

    Row {
        anchors.fill: parent
        anchors.margins: 3 * selector.s
        Repeater {
            model: [{"lan": true, "name": qsTr("LAN mode")}, {"lan": false, "name": qsTr("Offline mode")}]
            Rectangle {
                objectName: modelData.lan ? "lanModeHalf" : "offlineModeHalf"
                readonly property bool current: modelData.lan === selector.lanMode
                width: (selector.width - 6 * selector.s) / 2
                height: selector.height - 6 * selector.s
                radius: height / 2
                color: current ? (selector.theme ? selector.theme.auxiliaryColor : "#205EFF") : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: modelData.name
                    font.pixelSize: 14 * selector.s
                    font.family: selector.fonts ? selector.fonts.oppoSansM : ""
                    color: parent.current ? "#FFFFFF" : (selector.theme ? selector.theme.color1 : "#000000")
                }
                TrMouseArea {
                    anchors.fill: parent
                    onClicked: selector.chosen(modelData.lan)
                }
            }
        }
    }
}

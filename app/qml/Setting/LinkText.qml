import QtQuick 2.15
import "../Controls"

// A text that opens an address: underlined while hovered.
Text {
    id: link
    property real s: 1
    property QtObject theme
    property QtObject fonts
    signal activated()

    font.pixelSize: 12 * s
    font.family: fonts ? fonts.oppoSansR : ""
    font.underline: area.hovered
    color: theme ? theme.auxiliaryColor : "#205EFF"
    TrMouseArea {
        id: area
        anchors.fill: parent
        onClicked: link.activated()
    }
}

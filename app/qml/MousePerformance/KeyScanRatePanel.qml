import QtQuick 2.15
import "PerformanceTables.js" as Tables

// The key-scan rate, 1000 to 8000 Hz (the values 3 to 6 of the manager): the
// chosen button carries the theme's bar.
Rectangle {
    id: panel
    property real s: 1
    property string fontFamily
    property QtObject manager: null
    property string theme: "Office"
    property color auxiliaryColor: "#205EFF"
    readonly property bool light: Tables.isLight(theme)
    readonly property int chosenButton: Tables.keyScanButton(manager ? manager.keyScanRate : -1)

    width: 1195 * s
    height: 52 * s
    radius: 8 * s
    color: light ? "#A3FFFFFF" : "#A3000000"

    Text {
        id: title
        anchors.left: parent.left
        anchors.leftMargin: 16 * panel.s
        anchors.verticalCenter: parent.verticalCenter
        width: 180 * panel.s
        text: qsTr("Key scan rate")
        elide: Text.ElideRight
        font.family: panel.fontFamily
        font.pixelSize: 14 * panel.s
        font.bold: true
        color: panel.light ? "#000000" : "#FFFFFF"
    }
    Row {
        anchors.left: title.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.rightMargin: 8 * panel.s
        Repeater {
            model: Tables.KeyScanRates
            Item {
                objectName: "keyScanButton_" + index
                readonly property bool chosen: index === panel.chosenButton
                width: parent.width / Tables.KeyScanRates.length
                height: parent.height
                Text {
                    anchors.centerIn: parent
                    text: modelData + "HZ"
                    font.family: panel.fontFamily
                    font.pixelSize: 14 * panel.s
                    font.bold: parent.chosen
                    color: panel.light ? (parent.chosen ? "#000000" : "#95989E")
                                       : (parent.chosen ? "#FFFFFF" : "#C8CBD0")
                }
                Rectangle {
                    objectName: "keyScanBar"
                    visible: parent.chosen
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 6 * panel.s
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width * 0.6
                    height: 4 * panel.s
                    radius: height / 2
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Tables.accent(panel.theme, panel.auxiliaryColor)[0] }
                        GradientStop { position: 1; color: Tables.accent(panel.theme, panel.auxiliaryColor)[1] }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (panel.manager) panel.manager.keyScanRate = index + 3
                }
            }
        }
    }
}

import QtQuick 2.15

// The keyboard's screen settings page: a title only, no manager.
Item {
    id: page
    property int pageIndex: 3
    property real s: 1
    width: 1392 * s
    height: 716 * s
    Text {
        anchors.centerIn: parent
        text: qsTr("ScreenSettings")
        color: "#656565"
        font.bold: true
        font.pixelSize: 48
    }
}

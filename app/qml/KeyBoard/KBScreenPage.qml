import QtQuick 2.15

// The keyboard's screen settings page: a title only, no manager.
Item {
    id: page
    property int pageIndex: 3
    property real s: 1
    // The design's size; the device page's loader gives the page the whole page
    // area, so that its background and dim layers reach every edge at any size.
    implicitWidth: 1392 * s
    implicitHeight: 716 * s
    Text {
        anchors.centerIn: parent
        text: qsTr("ScreenSettings")
        color: "#656565"
        font.bold: true
        font.pixelSize: 48
    }
}

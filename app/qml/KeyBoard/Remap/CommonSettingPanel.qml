import QtQuick 2.15

// The left panel of the "Common" module: how a key is remapped.
Rectangle {
    id: panel
    objectName: "commonSettingPanel"
    property real s: 1
    property QtObject theme
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"
    Image {
        id: picture
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24 * panel.s
        width: 180 * panel.s
        height: 110 * panel.s
        sourceSize: Qt.size(width, height)
        source: "qrc:/Image/Function/Remap/common_background.svg"
    }
    Text {
        anchors.top: picture.bottom
        anchors.topMargin: 16 * panel.s
        x: 20 * panel.s
        width: parent.width - 40 * panel.s
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 12 * panel.s
        color: panel.theme ? panel.theme.color5 : "#949EA6"
        text: qsTranslate("KBRemapManager", "You can complete the standard key remapping by either clicking the virtual key above then selecting a character from the right, or by dragging a character from the right to the virtual key above")
    }
}

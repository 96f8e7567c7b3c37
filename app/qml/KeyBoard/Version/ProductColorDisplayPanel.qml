import QtQuick 2.15

VersionPanel {
    id: panel
    property QtObject manager
    title: qsTr("Product color display")
    Row {
        spacing: 12 * panel.s
        Repeater {
            model: panel.manager ? panel.manager.productColorModel : null
            Rectangle {
                objectName: "colorButton" + index
                readonly property bool selected: panel.manager && index + 1 === panel.manager.prodColorType
                width: 120 * panel.s; height: 56 * panel.s; radius: 8 * panel.s
                color: filled ? rectColor : (panel.theme ? panel.theme.backgroundColor : "#F4F5F7")
                border.color: panel.theme ? panel.theme.color4 : "#E3E5EA"
                readonly property bool filled: selected || area.containsMouse
                // Every card names its colour: on its own colour once chosen or
                // hovered, in the page's text colour on the neutral swatch.
                Text {
                    objectName: "colorName"
                    anchors.centerIn: parent
                    text: qsTr(colorName)
                    color: parent.filled ? textColor : (panel.theme ? panel.theme.color1 : "#000000")
                    font.pixelSize: 12 * panel.s
                }
                Image {
                    visible: parent.selected
                    source: "qrc:/Image/Function/Version/tick.svg"
                    anchors.right: parent.right; anchors.bottom: parent.bottom
                    anchors.margins: 4 * panel.s
                    width: 14 * panel.s; height: 14 * panel.s
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: if (panel.manager) panel.manager.writeProdColorType(index + 1)
                }
            }
        }
    }
}

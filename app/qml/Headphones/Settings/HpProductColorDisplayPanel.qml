import QtQuick 2.15
import QtQuick.Controls 2.15
import "../"

// The product colour: one radio button per colour of the model.
HpCard {
    id: panel
    objectName: "HpProductColorDisplayPanel"
    property QtObject manager: null
    title: qsTr("Product color display")

    Flow {
        x: 20 * panel.s
        y: 56 * panel.s
        width: parent.width - 40 * panel.s
        spacing: 14 * panel.s
        Repeater {
            model: panel.manager ? panel.manager.productColorModel : null
            Row {
                id: choice
                objectName: "colour" + index
                readonly property bool checked: panel.manager ? index + 1 === panel.manager.prodColorType : false
                spacing: 8 * panel.s
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18 * panel.s; height: width; radius: width / 2
                    color: "transparent"
                    border.width: 2 * panel.s
                    border.color: panel.theme ? panel.theme.color2 : "#1E2024"
                    Rectangle {
                        anchors.centerIn: parent
                        visible: choice.checked
                        width: 8 * panel.s; height: width; radius: width / 2
                        color: panel.theme ? panel.theme.color2 : "#1E2024"
                    }
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 56 * panel.s; height: 26 * panel.s; radius: height / 2
                    color: model.rectColor
                    border.width: 1
                    border.color: panel.theme ? panel.theme.color6 : "#E8EAED"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("HpSettingsManager", model.colorName)
                    font.pixelSize: 14 * panel.s
                    color: panel.theme ? panel.theme.color1 : "#000000"
                }
                TapHandler { onTapped: panel.manager.writeProdColorType(index + 1) }
            }
        }
    }
}

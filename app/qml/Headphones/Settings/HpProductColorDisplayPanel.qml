import QtQuick 2.15
import QtQuick.Controls 2.15
import "../"

// The product colour: one radio button per colour of the model.
HpCard {
    id: panel
    objectName: "HpProductColorDisplayPanel"
    property var manager: null
    title: qsTr("Product color display")

    Flow {
        x: 20 * panel.s
        y: 56 * panel.s
        width: parent.width - 40 * panel.s
        spacing: 14 * panel.s
        Repeater {
            model: panel.manager ? panel.manager.productColorModel : null
            RadioButton {
                objectName: "colour" + index
                checked: panel.manager ? index + 1 === panel.manager.prodColorType : false
                onClicked: panel.manager.writeProdColorType(index + 1)
                contentItem: Row {
                    leftPadding: 30 * panel.s
                    spacing: 8 * panel.s
                    Rectangle {
                        width: 60 * panel.s; height: 26 * panel.s; radius: height / 2
                        color: model.rectColor
                        border.width: 1
                        border.color: panel.theme ? panel.theme.color6 : "#E8EAED"
                        Text { anchors.centerIn: parent; text: qsTranslate("HpSettingsManager", model.colorName)
                               font.pixelSize: 10 * panel.s; color: model.textColor; visible: false }
                    }
                    Text { anchors.verticalCenter: parent.verticalCenter
                           text: qsTranslate("HpSettingsManager", model.colorName)
                           font.pixelSize: 14 * panel.s; color: panel.theme ? panel.theme.color1 : "#000000" }
                }
            }
        }
    }
}

import QtQuick 2.15

VersionPanel {
    id: panel
    property QtObject manager
    readonly property var rates: [125, 250, 500, 1000]
    title: qsTr("USB report")
    Row {
        spacing: 12 * panel.s
        Repeater {
            model: panel.rates
            PanelButton {
                objectName: "rateButton" + index
                s: panel.s; theme: panel.theme
                text: modelData + "HZ"
                highlighted: panel.manager && panel.manager.usbReport >= 0 && panel.rates[panel.manager.usbReport] === modelData
                onClicked: if (panel.manager) panel.manager.setUsbRp(index)
            }
        }
    }
}

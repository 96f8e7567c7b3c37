import QtQuick 2.15
import "qrc:/Controls"

// 125 to 4000 Hz, and the switch that speeds the wireless 4K chip up to 8K.
ParameterPanel {
    id: panel
    title: qsTr("Polling rate")
    PollingRateBars {
        x: panel.pad
        y: 64 * panel.s
        width: panel.width - 2 * panel.pad
        height: 100 * panel.s
        s: panel.s
        theme: panel.theme
        fonts: panel.fonts
        manager: panel.manager
        rates: ["125HZ", "250HZ", "500HZ", "1000HZ", "2000HZ", "4000HZ"]
    }
    Rectangle {
        objectName: "otaBox"
        x: panel.pad
        y: 180 * panel.s
        width: panel.width - 2 * panel.pad
        height: panel.height - y - panel.pad
        radius: 8 * panel.s
        color: "transparent"
        border.width: 1
        border.color: panel.trackColor
        Text {
            x: 16 * panel.s
            y: 12 * panel.s
            text: qsTr("OTA type 8000HZ")
            font.pixelSize: 15 * panel.s
            font.family: panel.fonts ? panel.fonts.oppoSansM : ""
            color: panel.textColor
        }
        Text {
            x: 16 * panel.s
            y: 36 * panel.s
            width: parent.width - x - 90 * panel.s
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: qsTr("Enabling OTA 8000HZ reporting rate may cause abnormal mouse operation due to computer configuration and CPU resource usage. Please use it with caution (this function speeds up the native wireless 4K chip to 8K)")
            font.pixelSize: 11 * panel.s
            color: panel.mutedColor
        }
        CustomToggleButton {
            objectName: "otaToggle"
            anchors.right: parent.right
            anchors.rightMargin: 16 * panel.s
            anchors.verticalCenter: parent.verticalCenter
            width: 46 * panel.s
            height: 20 * panel.s
            s: panel.s
            theme: panel.theme
            checkable: false
            checked: panel.manager ? panel.manager.wireless8kSwitch : false
            onClicked: if (panel.manager) panel.manager.setWireless8kSwitch(checked ? 0 : 1)
        }
    }
}

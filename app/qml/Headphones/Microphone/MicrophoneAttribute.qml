import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"
import "../"

// The microphone input level and, on the "TZ6", the monitoring with its switch;
// covered while the microphone is off.
HpCard {
    id: panel
    objectName: "MicrophoneAttribute"
    property QtObject manager: null
    property bool monitoring: true
    readonly property bool micOn: manager ? manager.micState === 1 : false

    Column {
        x: 20 * panel.s
        y: 16 * panel.s
        width: parent.width - 40 * panel.s
        spacing: 8 * panel.s
        Text { text: qsTr("Microphone input"); font.pixelSize: 15 * panel.s; font.weight: Font.DemiBold
               color: panel.theme ? panel.theme.color1 : "#000000" }
        HpMicSlider {
            objectName: "inputSlider"
            width: parent.width
            s: panel.s; theme: panel.theme; fonts: panel.fonts
            value: panel.manager ? panel.manager.micInputVal : 0
            onMoved: panel.manager.setMicInputValue(value)
        }
        Item {
            visible: panel.monitoring
            width: parent.width
            height: 36 * panel.s
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Microphone volume monitoring")
                   font.pixelSize: 15 * panel.s; font.weight: Font.DemiBold; color: panel.theme ? panel.theme.color1 : "#000000" }
            ThemeSwitch {
                objectName: "monitorSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: panel.manager ? panel.manager.micSenState === 1 : false
                onClicked: panel.manager.setMicSensitivityOnOffValue(checked ? 1 : 0)
            }
        }
        HpMicSlider {
            objectName: "monitorSlider"
            visible: panel.monitoring
            width: parent.width
            s: panel.s; theme: panel.theme; fonts: panel.fonts
            value: panel.manager ? panel.manager.micSenVal : 0
            onMoved: panel.manager.setMicSensitivityValue(value)
            HpBlocker { objectName: "monitorBlocker"; blocked: panel.manager ? panel.manager.micSenState !== 1 : true }
        }
    }
    HpBlocker { objectName: "attributeBlocker"; blocked: !panel.micOn }
}

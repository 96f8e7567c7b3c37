import QtQuick 2.15
import QtQuick.Controls 2.15

// The naming popup of a new custom effect: "Voice Display" with a text field and "Confirm".
Popup {
    id: popup
    objectName: "AudioPopup"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int customCount: 0
    signal confirmed(string name)

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    width: 420 * s
    height: 220 * s
    anchors.centerIn: Overlay.overlay
    onClosed: field.text = ""
    background: Rectangle { radius: 16 * popup.s; color: popup.theme ? popup.theme.color7 : "#FFFFFF" }

    Text {
        x: 24 * popup.s
        y: 20 * popup.s
        text: qsTr("Voice Display")
        font.pixelSize: 18 * popup.s
        font.weight: Font.DemiBold
        color: popup.theme ? popup.theme.color1 : "#000000"
    }
    TextField {
        id: field
        objectName: "nameField"
        x: 24 * popup.s
        y: 70 * popup.s
        width: parent.width - 48 * popup.s
        placeholderText: qsTr("Custom Sound Effect") + (popup.customCount + 1)
    }
    Button {
        objectName: "confirmName"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 140 * popup.s
        text: qsTr("Confirm")
        onClicked: {
            popup.confirmed(field.text.trim())
            popup.close()
        }
    }
}

import QtQuick 2.15
import QtQuick.Controls 2.15
import "../LightingLogic.js" as Logic

// The dialog that adds a custom light mode: its name (at most 12 bytes of
// UTF-8) and its kind, solid (1) or gradient (3). "OK" with a blank name keeps
// the dialog open with its text; otherwise the manager adds the mode, the field
// is emptied and the dialog closes, reporting whether the keyboard took it.
Rectangle {
    id: popup
    objectName: "addCustomLightModePopup"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof kb_lighting_manager !== "undefined" ? kb_lighting_manager : null
    property int type: 1
    readonly property alias nameField: nameField
    readonly property color textColor: theme ? theme.color1 : "#000000"

    signal cancelBtnClicked()
    signal okBtnClicked(var succeeded)

    function open() { visible = true; nameField.forceActiveFocus() }
    function close() { visible = false }
    function cancel() {
        nameField.text = ""
        type = 1
        close()
        cancelBtnClicked()
    }
    function confirm() {
        if (!manager || !manager.isInvalidString(nameField.text))
            return
        var succeeded = manager.addCustomLightMode(nameField.text, type)
        nameField.text = ""
        close()
        okBtnClicked(succeeded)
    }

    visible: false
    width: 420 * s
    height: 260 * s
    radius: 16 * s
    color: theme ? theme.color7 : "#FFFFFF"

    // Nothing behind the dialog takes its clicks.
    MouseArea { anchors.fill: parent }

    Column {
        anchors.fill: parent
        anchors.margins: 24 * popup.s
        spacing: 12 * popup.s
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Add custom Lighting Effect")
            font.pixelSize: 18 * popup.s
            font.family: popup.fonts ? popup.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: popup.textColor
        }
        TextField {
            id: nameField
            objectName: "lightModeNameField"
            width: parent.width
            placeholderText: qsTr("Please enter the name")
            onTextChanged: {
                var cut = Logic.cutToUtf8Bytes(text, 12)
                if (cut !== text)
                    text = cut
            }
        }
        Text {
            text: qsTr("Up to 4 Chinese characters or 12 English letters/numbers")
            font.pixelSize: 11 * popup.s
            color: popup.theme ? popup.theme.color5 : "#949EA6"
        }
        Row {
            spacing: 16 * popup.s
            RadioButton {
                objectName: "solidRadio"
                text: qsTr("Solid")
                checked: popup.type === 1
                onClicked: popup.type = 1
            }
            RadioButton {
                objectName: "gradientRadio"
                text: qsTr("Gradient")
                checked: popup.type === 3
                onClicked: popup.type = 3
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16 * popup.s
            Button { objectName: "addCancelButton"; text: qsTr("Cancel"); onClicked: popup.cancel() }
            Button { objectName: "addOkButton"; text: qsTr("OK"); highlighted: true; onClicked: popup.confirm() }
        }
    }
}

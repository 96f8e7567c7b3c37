import QtQuick 2.15

// The change of the logged-in account's password: the current password, the
// new one and its confirmation go to the account object, whose message is shown
// under the fields, green for a success and red otherwise. The parts are the
// forgot-password popup's.
Rectangle {
    id: popup
    objectName: "changePasswordPopup"
    property real s: typeof window !== "undefined" && window ? window.scale : 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof login_manager !== "undefined" ? login_manager : null
    readonly property string tip: manager ? manager.poPupTip : ""
    readonly property bool tipIsSuccess: manager ? manager.tureTip : false

    signal closed()

    function open() {
        currentField.input.text = ""
        newField.input.text = ""
        confirmField.input.text = ""
        visible = true
        currentField.input.forceActiveFocus()
    }
    function close() {
        visible = false
        closed()
    }
    function confirm() {
        if (manager)
            manager.updatePassword(currentField.input.text, newField.input.text, confirmField.input.text)
    }
    function cancel() {
        if (manager)
            manager.setPoPupTip("")
        close()
    }

    width: 440 * s
    height: column.implicitHeight + 56 * s
    radius: 16 * s
    color: theme ? theme.color7 : "#FFFFFF"
    visible: false

    // Swallows the clicks, so nothing behind the popup reacts to them.
    MouseArea { anchors.fill: parent }

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: 28 * popup.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 56 * popup.s
        spacing: 14 * popup.s

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Change password")
            font.pixelSize: 18 * popup.s
            font.family: popup.fonts ? popup.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: popup.theme ? popup.theme.color1 : "#000000"
        }
        ForgotPasswordPopup.Field {
            id: currentField
            s: popup.s
            theme: popup.theme
            fonts: popup.fonts
            placeholder: qsTr("Current password")
            input.objectName: "currentPasswordInput"
            input.maximumLength: 20
            input.echoMode: TextInput.Password
            input.inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        }
        ForgotPasswordPopup.Field {
            id: newField
            s: popup.s
            theme: popup.theme
            fonts: popup.fonts
            placeholder: qsTr("New password")
            input.objectName: "newPasswordInput"
            input.maximumLength: 10
            input.echoMode: TextInput.Password
            input.inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        }
        ForgotPasswordPopup.Field {
            id: confirmField
            s: popup.s
            theme: popup.theme
            fonts: popup.fonts
            placeholder: qsTr("Confirm the new password")
            input.objectName: "confirmPasswordInput"
            input.maximumLength: 10
            input.echoMode: TextInput.Password
            input.inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        }
        ForgotPasswordPopup.Tip {
            width: parent.width
            s: popup.s
            fonts: popup.fonts
            text: popup.tip
            success: popup.tipIsSuccess
        }
        Row {
            anchors.right: parent.right
            spacing: 12 * popup.s
            ForgotPasswordPopup.Button {
                objectName: "cancelButton"
                s: popup.s
                fonts: popup.fonts
                label: qsTr("Cancel")
                onClicked: popup.cancel()
            }
            ForgotPasswordPopup.Button {
                objectName: "confirmButton"
                s: popup.s
                fonts: popup.fonts
                primary: true
                label: qsTr("Confirm")
                onClicked: popup.confirm()
            }
        }
    }
}

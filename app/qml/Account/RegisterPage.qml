import QtQuick 2.15

// The registration, shown on the login page: account name, password, its
// confirmation and e-mail address, each taking only the characters the account
// service accepts. The fields are emptied when the account object reports a
// registration.
Column {
    id: form
    objectName: "registerPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null
    property string tip
    // What the account service accepts in each field.
    readonly property var allowed: /^[a-zA-Z0-9!?@#¥%&*().]*$/
    readonly property bool complete: accountField.input.text !== "" && passwordField.input.text !== ""
                                     && confirmField.input.text !== "" && emailField.input.text !== ""

    signal registered()
    signal backRequested()

    function clearFields() {
        accountField.input.text = ""
        passwordField.input.text = ""
        confirmField.input.text = ""
        emailField.input.text = ""
    }
    function submit() {
        if (!manager || !complete || manager.busy)
            return
        manager.registerUser(accountField.input.text, passwordField.input.text, confirmField.input.text,
                             emailField.input.text)
    }

    spacing: 14 * s

    Connections {
        target: form.manager
        ignoreUnknownSignals: true
        function onRegisSuccessChanged() { form.clearFields() }
        function onRequestFinished(operation, reply) {
            if (operation === "register" && form.visible && form.manager.regisSuccess)
                form.registered()
        }
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Register")
        font.pixelSize: 18 * form.s
        font.family: form.fonts ? form.fonts.oppoSansM : ""
        font.weight: Font.DemiBold
        color: form.theme ? form.theme.color1 : "#000000"
    }
    ForgotPasswordPopup.Field {
        id: accountField
        s: form.s
        theme: form.theme
        fonts: form.fonts
        placeholder: qsTr("Account")
        input.objectName: "registerAccountInput"
        input.maximumLength: 50
        input.validator: RegularExpressionValidator { regularExpression: form.allowed }
    }
    ForgotPasswordPopup.Field {
        id: passwordField
        s: form.s
        theme: form.theme
        fonts: form.fonts
        placeholder: qsTr("Password")
        input.objectName: "registerPasswordInput"
        input.maximumLength: 20
        input.echoMode: TextInput.Password
        input.inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        input.validator: RegularExpressionValidator { regularExpression: form.allowed }
    }
    ForgotPasswordPopup.Field {
        id: confirmField
        s: form.s
        theme: form.theme
        fonts: form.fonts
        placeholder: qsTr("Confirm password")
        input.objectName: "registerConfirmInput"
        input.maximumLength: 20
        input.echoMode: TextInput.Password
        input.inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        input.validator: RegularExpressionValidator { regularExpression: form.allowed }
    }
    ForgotPasswordPopup.Field {
        id: emailField
        s: form.s
        theme: form.theme
        fonts: form.fonts
        placeholder: qsTr("E-mail")
        input.objectName: "registerEmailInput"
        input.maximumLength: 50
        input.inputMethodHints: Qt.ImhEmailCharactersOnly
        input.validator: RegularExpressionValidator { regularExpression: form.allowed }
    }
    ForgotPasswordPopup.Tip {
        objectName: "registerTip"
        width: parent.width
        s: form.s
        fonts: form.fonts
        text: form.tip
    }
    ForgotPasswordPopup.Button {
        objectName: "registerButton"
        width: parent.width
        s: form.s
        fonts: form.fonts
        primary: true
        enabled: form.complete
        label: qsTr("Register")
        onClicked: form.submit()
    }
    Text {
        objectName: "backToLoginLink"
        text: qsTr("Back to login")
        font.pixelSize: 13 * form.s
        font.family: form.fonts ? form.fonts.oppoSansM : ""
        color: "#205EFF"
        MouseArea { anchors.fill: parent; onClicked: form.backRequested() }
    }
}

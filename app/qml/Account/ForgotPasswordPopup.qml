import QtQuick 2.15

// The recovery of a forgotten password in two steps on one popup: the e-mail
// address gets a code ("Send Code", then a countdown before it may be sent
// again, started once the service said the code went out), the code is checked, and once the account object reports it verified
// the new password is sent with it. The account object's message is shown
// under the fields, green for a success and red otherwise.
Rectangle {
    id: popup
    objectName: "forgotPasswordPopup"
    property real s: typeof window !== "undefined" && window ? window.scale : 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof login_manager !== "undefined" ? login_manager : null
    // The wait before another code may be sent, in ticks of countdownIntervalMs.
    property int resendSeconds: 60
    property int countdownIntervalMs: 1000
    property int remaining: 0
    readonly property bool verified: manager ? manager.verifySuccess : false
    readonly property string tip: manager ? manager.poPupTip : ""
    readonly property bool tipIsSuccess: manager ? manager.tureTip : false
    readonly property bool waiting: manager ? manager.busy : false
    readonly property string sendLabel: remaining > 0 ? qsTr("Resend(") + remaining + "s)" : qsTr("Send Code")

    signal closed()

    function open() {
        emailField.input.text = ""
        codeField.input.text = ""
        passwordField.input.text = ""
        if (manager)
            manager.setVerifySuccess(false)
        visible = true
        emailField.input.forceActiveFocus()
    }
    function close() {
        visible = false
        closed()
    }
    function sendCode() {
        if (!manager || emailField.input.text === "" || remaining > 0 || manager.busy)
            return
        manager.receiveCode(emailField.input.text)
    }
    function confirm() {
        if (!manager)
            return
        if (!verified) {
            manager.vaildateCode(emailField.input.text, codeField.input.text)
        } else {
            manager.findPassword(emailField.input.text, codeField.input.text, passwordField.input.text)
            close()
        }
    }
    function cancel() {
        if (manager) {
            manager.cancelRequest()
            manager.setPoPupTip("")
        }
        close()
    }
    Connections {
        target: popup.manager
        ignoreUnknownSignals: true
        function onRequestFinished(operation, reply) {
            if (operation === "receiveCode" && popup.visible && reply.code === 0) {
                popup.remaining = popup.resendSeconds
                countdown.restart()
            }
        }
    }

    width: 440 * s
    height: column.implicitHeight + 56 * s
    radius: 16 * s
    color: theme ? theme.color7 : "#FFFFFF"
    visible: false

    // Swallows the clicks, so nothing behind the popup reacts to them.
    MouseArea { anchors.fill: parent }

    Timer {
        id: countdown
        objectName: "resendCountdown"
        interval: popup.countdownIntervalMs
        repeat: true
        onTriggered: {
            popup.remaining = Math.max(0, popup.remaining - 1)
            if (popup.remaining === 0)
                stop()
        }
    }

    // The account object's message: green with a tick for a success, red with
    // a cross otherwise; hidden while empty. (The change-password popup uses
    // these parts too.)
    component Tip: Row {
        id: tip
        property real s: 1
        property QtObject fonts
        property string text
        property bool success: false
        objectName: "popupTip"
        visible: text !== ""
        spacing: 6 * s
        Image {
            objectName: "popupTipIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: 16 * tip.s
            height: 16 * tip.s
            sourceSize: Qt.size(width, height)
            source: tip.success ? "qrc:/Image/TitleView/true.svg" : "qrc:/Image/TitleView/error.svg"
        }
        Text {
            objectName: "popupTipText"
            width: tip.width - 22 * tip.s
            wrapMode: Text.WordWrap
            text: tip.text
            font.pixelSize: 13 * tip.s
            font.family: tip.fonts ? tip.fonts.oppoSansM : ""
            color: tip.success ? "#16B45B" : "#F53F3F"
        }
    }

    component Field: Rectangle {
        property real s: 1
        property QtObject theme
        property QtObject fonts
        property alias input: input
        property alias placeholder: hint.text
        width: parent ? parent.width : 0
        height: 40 * s
        radius: 6 * s
        color: "transparent"
        border.color: input.activeFocus ? (theme ? theme.accent1 : "#205EFF") : (theme ? theme.color5 : "#949EA6")
        TextInput {
            id: input
            anchors.fill: parent
            anchors.leftMargin: 12 * parent.s
            anchors.rightMargin: 12 * parent.s
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: 14 * parent.s
            font.family: parent.fonts ? parent.fonts.oppoSansM : ""
            color: parent.theme ? parent.theme.color1 : "#000000"
            selectByMouse: echoMode === TextInput.Normal
            clip: true
        }
        Text {
            id: hint
            anchors.fill: input
            verticalAlignment: Text.AlignVCenter
            visible: input.text === ""
            font: input.font
            color: "#8A8D93"
        }
    }

    component Button: Rectangle {
        id: button
        property real s: 1
        property QtObject fonts
        property alias label: text.text
        property bool primary: false
        signal clicked()
        height: 36 * s
        width: Math.max(96 * s, text.implicitWidth + 32 * s)
        radius: 6 * s
        color: primary ? (enabled ? "#205EFF" : "#A6BEFF") : "transparent"
        border.color: primary ? "transparent" : (enabled ? "#949EA6" : "#D5D9DE")
        Text {
            id: text
            anchors.centerIn: parent
            font.pixelSize: 14 * button.s
            font.family: button.fonts ? button.fonts.oppoSansM : ""
            color: button.primary ? "#FFFFFF" : (button.enabled ? "#3B3D41" : "#A9ADB3")
        }
        MouseArea { anchors.fill: parent; onClicked: button.clicked() }
    }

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
            text: qsTr("Forgot password")
            font.pixelSize: 18 * popup.s
            font.family: popup.fonts ? popup.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: popup.theme ? popup.theme.color1 : "#000000"
        }
        Field {
            id: emailField
            s: popup.s
            theme: popup.theme
            fonts: popup.fonts
            placeholder: qsTr("Please enter your e-mail address")
            input.objectName: "emailInput"
            input.maximumLength: 35
            input.inputMethodHints: Qt.ImhEmailCharactersOnly
        }
        Row {
            width: parent.width
            spacing: 10 * popup.s
            Field {
                id: codeField
                width: parent.width - sendButton.width - parent.spacing
                s: popup.s
                theme: popup.theme
                fonts: popup.fonts
                placeholder: qsTr("Verification code")
                input.objectName: "codeInput"
                input.maximumLength: 10
            }
            Button {
                id: sendButton
                objectName: "sendCodeButton"
                s: popup.s
                fonts: popup.fonts
                height: 40 * popup.s
                label: popup.sendLabel
                enabled: emailField.input.text !== "" && popup.remaining === 0 && !popup.waiting
                onClicked: popup.sendCode()
            }
        }
        Field {
            id: passwordField
            visible: popup.verified
            s: popup.s
            theme: popup.theme
            fonts: popup.fonts
            placeholder: qsTr("New password")
            input.objectName: "newPasswordInput"
            input.maximumLength: 10
            input.echoMode: TextInput.Password
            input.inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        }
        Tip {
            width: parent.width
            s: popup.s
            fonts: popup.fonts
            text: popup.tip
            success: popup.tipIsSuccess
        }
        Row {
            anchors.right: parent.right
            spacing: 12 * popup.s
            Button {
                objectName: "cancelButton"
                s: popup.s
                fonts: popup.fonts
                label: qsTr("Cancel")
                onClicked: popup.cancel()
            }
            Button {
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

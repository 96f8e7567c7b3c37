import QtQuick 2.15
import "../Controls"

// The user centre while logged out: the login by account name and password
// (the "Account" tab), the QR-code login (the "Scan code" tab) and, behind its
// link, the registration. The account object's message stands in red under the
// fields while it is not empty; the page empties it whenever it is shown or
// hidden and tipClearMs after it was shown. A login or registration that took
// closes the page. While a request waits the button says so and takes no
// second click; × gives the request up; a login that found no server says so
// and the button offers the retry.
Rectangle {
    id: page
    objectName: "loginPage"
    property real s: typeof window !== "undefined" && window ? window.scale : 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof login_manager !== "undefined" ? login_manager : null
    property int tipClearMs: 5000
    // 0: account and password, 1: scan code.
    property int tabIndex: 0
    property bool registering: false
    readonly property string tip: manager ? manager.registerTip : ""
    readonly property bool canLogIn: accountField.input.text !== "" && passwordField.input.text !== ""
    readonly property bool waiting: manager ? manager.busy : false
    // The last login found no server: the button offers the retry.
    property bool unreachable: false

    signal closed()
    signal forgotPasswordRequested()

    function open() {
        unreachable = false
        tabIndex = 0
        registering = false
        clearFields()
        register.clearFields()
        visible = true
        accountField.input.forceActiveFocus()
    }
    function close() {
        visible = false
        closed()
    }
    // The × : a request that still waits is given up.
    function dismiss() {
        if (manager)
            manager.cancelRequest()
        close()
    }
    function clearFields() {
        accountField.input.text = ""
        passwordField.input.text = ""
    }
    function clearTip() {
        if (manager)
            manager.setRegisterTip("")
    }
    function logIn() {
        if (!manager || !canLogIn || waiting)
            return
        unreachable = false
        manager.loginUser(accountField.input.text, passwordField.input.text)
    }
    // A message of one tab does not stand on the other.
    function showTab(index) {
        if (index !== tabIndex || registering)
            clearTip()
        registering = false
        tabIndex = index
    }

    width: 440 * s
    height: content.implicitHeight + 64 * s
    radius: 16 * s
    color: theme ? theme.color7 : "#FFFFFF"
    visible: false

    onVisibleChanged: {
        clearTip()
        if (visible)
            tipClear.restart()
        else
            tipClear.stop()
    }

    Timer {
        id: tipClear
        objectName: "loginTipClear"
        interval: page.tipClearMs
        onTriggered: page.clearTip()
    }
    Connections {
        target: page.manager
        ignoreUnknownSignals: true
        function onLoginSuccessChanged() { page.clearFields() }
        function onRequestFinished(operation, reply) {
            if (operation !== "login" || !page.visible)
                return
            if (page.manager.loginSuccess || page.manager.regisSuccess)
                page.close()
            else
                page.unreachable = reply.error === "network_error"
        }
    }

    // Swallows the clicks, so nothing behind the page reacts to them.
    MouseArea { anchors.fill: parent }

    Text {
        objectName: "loginPageClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16 * page.s
        text: "✕"
        font.pixelSize: 16 * page.s
        color: page.theme ? page.theme.color5 : "#949EA6"
        MouseArea { anchors.fill: parent; anchors.margins: -6 * page.s; onClicked: page.dismiss() }
    }

    Column {
        id: content
        anchors.top: parent.top
        anchors.topMargin: 32 * page.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 64 * page.s
        spacing: 16 * page.s

        TitleSwitchView {
            objectName: "loginTabs"
            visible: !page.registering
            s: page.s
            theme: page.theme
            fonts: page.fonts
            flag: true
            delegateWidth: 120 * page.s
            delegateHeight: 30 * page.s
            model: [qsTr("Account"), qsTr("Scan code")]
            currentIndex: page.tabIndex
            onM_clicked: page.showTab(index)
        }

        // The login by name and password.
        Column {
            objectName: "accountTab"
            visible: !page.registering && page.tabIndex === 0
            width: parent.width
            spacing: 14 * page.s

            ForgotPasswordPopup.Field {
                id: accountField
                s: page.s
                theme: page.theme
                fonts: page.fonts
                placeholder: qsTr("Account")
                input.objectName: "loginAccountInput"
                input.maximumLength: 50
                input.onAccepted: passwordField.input.forceActiveFocus()
            }
            ForgotPasswordPopup.Field {
                id: passwordField
                s: page.s
                theme: page.theme
                fonts: page.fonts
                placeholder: qsTr("Password")
                input.objectName: "loginPasswordInput"
                input.maximumLength: 20
                input.echoMode: TextInput.Password
                input.inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                input.onAccepted: page.logIn()
            }
            ForgotPasswordPopup.Tip {
                objectName: "loginTip"
                width: parent.width
                s: page.s
                fonts: page.fonts
                text: page.tip
            }
            ForgotPasswordPopup.Button {
                objectName: "loginButton"
                width: parent.width
                s: page.s
                fonts: page.fonts
                primary: true
                enabled: page.canLogIn && !page.waiting
                label: page.waiting ? qsTr("Logging in…") : page.unreachable ? qsTr("Retry") : qsTr("Log in")
                onClicked: page.logIn()
            }
            Item {
                width: parent.width
                height: registerLink.implicitHeight
                Text {
                    id: registerLink
                    objectName: "registerLink"
                    anchors.left: parent.left
                    text: qsTr("Register")
                    font.pixelSize: 13 * page.s
                    font.family: page.fonts ? page.fonts.oppoSansM : ""
                    color: "#205EFF"
                    MouseArea { anchors.fill: parent; onClicked: page.registering = true }
                }
                Text {
                    objectName: "forgotPasswordLink"
                    anchors.right: parent.right
                    text: qsTr("Forgot password")
                    font.pixelSize: 13 * page.s
                    font.family: page.fonts ? page.fonts.oppoSansM : ""
                    color: "#205EFF"
                    MouseArea { anchors.fill: parent; onClicked: page.forgotPasswordRequested() }
                }
            }
        }

        LoginScanCodeTab {
            objectName: "scanCodeTab"
            width: parent.width
            visible: !page.registering && page.tabIndex === 1
            manager: page.manager
            theme: page.theme
            fonts: page.fonts
            s: page.s
        }

        RegisterPage {
            id: register
            width: parent.width
            visible: page.registering
            manager: page.manager
            theme: page.theme
            fonts: page.fonts
            s: page.s
            tip: page.tip
            onRegistered: page.close()
            onBackRequested: page.showTab(0)
        }
    }
}

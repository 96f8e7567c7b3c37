import QtQuick 2.15

// The account popups of the main view, one of each, over a dimming layer: the
// login page (with the registration and the scan tab) while logged out, the
// user popup while logged in, and from them the password, binding and
// registration-success popups. The title bar's account button calls
// openAccount().
Item {
    id: popupLayer
    objectName: "accountPopups"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    readonly property QtObject manager: typeof login_manager !== "undefined" ? login_manager : null
    readonly property bool registered: manager ? manager.regisSuccess : false
    readonly property bool anyOpen: loginPage.visible || userPopup.visible || forgotPopup.visible
                                    || changePopup.visible || bindWechatPopup.visible
                                    || bindAccountPopup.visible || registeredPopup.visible

    function openAccount() {
        if (manager && manager.loginSuccess)
            userPopup.open()
        else
            loginPage.open()
    }
    // One popup at a time: the one asked for replaces the one that asked.
    function replace(from, to) {
        from.close()
        to.open()
    }

    // Dims the pages and swallows their clicks while a popup is open.
    Rectangle {
        objectName: "accountDim"
        anchors.fill: parent
        color: "#66000000"
        visible: popupLayer.anyOpen
        MouseArea { anchors.fill: parent }
    }

    Connections {
        target: popupLayer.manager
        ignoreUnknownSignals: true
        // A QR login closes the user centre.
        function onWeixinLoginSuccess() {
            if (loginPage.visible)
                loginPage.close()
        }
    }

    LoginPage {
        id: loginPage
        anchors.centerIn: parent
        s: popupLayer.s
        theme: popupLayer.theme
        fonts: popupLayer.fonts
        onForgotPasswordRequested: popupLayer.replace(loginPage, forgotPopup)
    }
    UserPopup {
        id: userPopup
        anchors.centerIn: parent
        s: popupLayer.s
        theme: popupLayer.theme
        fonts: popupLayer.fonts
        onChangePasswordRequested: popupLayer.replace(userPopup, changePopup)
        onBindWechatRequested: popupLayer.replace(userPopup, bindWechatPopup)
        onBindAccountRequested: popupLayer.replace(userPopup, bindAccountPopup)
    }
    ForgotPasswordPopup {
        id: forgotPopup
        anchors.centerIn: parent
        s: popupLayer.s
        theme: popupLayer.theme
        fonts: popupLayer.fonts
    }
    ChangePasswordPopup {
        id: changePopup
        anchors.centerIn: parent
        s: popupLayer.s
        theme: popupLayer.theme
        fonts: popupLayer.fonts
    }
    BindWechatPopup {
        id: bindWechatPopup
        anchors.centerIn: parent
        s: popupLayer.s
        theme: popupLayer.theme
        fonts: popupLayer.fonts
    }
    BindAccountPopup {
        id: bindAccountPopup
        anchors.centerIn: parent
        s: popupLayer.s
        theme: popupLayer.theme
        fonts: popupLayer.fonts
    }

    // Shown while the account object reports a registration; closing it ends
    // that report.
    Rectangle {
        id: registeredPopup
        objectName: "registeredPopup"
        anchors.centerIn: parent
        visible: popupLayer.registered
        width: 360 * popupLayer.s
        height: registeredColumn.implicitHeight + 56 * popupLayer.s
        radius: 16 * popupLayer.s
        color: popupLayer.theme ? popupLayer.theme.color7 : "#FFFFFF"
        MouseArea { anchors.fill: parent }
        Column {
            id: registeredColumn
            anchors.centerIn: parent
            width: parent.width - 56 * popupLayer.s
            spacing: 20 * popupLayer.s
            ForgotPasswordPopup.Tip {
                width: parent.width
                s: popupLayer.s
                fonts: popupLayer.fonts
                success: true
                text: qsTr("Registration successful, please log in")
            }
            ForgotPasswordPopup.Button {
                objectName: "registeredOk"
                anchors.right: parent.right
                s: popupLayer.s
                fonts: popupLayer.fonts
                primary: true
                label: qsTr("OK")
                onClicked: {
                    if (popupLayer.manager)
                        popupLayer.manager.setRegisSuccess(false)
                    loginPage.open()
                }
            }
        }
    }
}

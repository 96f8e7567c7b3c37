import QtQuick 2.15

// The user centre while logged in: the account's name, nickname and e-mail
// address, the password change, the binding of WeChat (or, after a WeChat
// login, of the password account) and the logout. The account object's message
// stands under the buttons, green for a success and red otherwise. A logout
// that took closes the popup.
Rectangle {
    id: popup
    objectName: "userPopup"
    property real s: typeof window !== "undefined" && window ? window.scale : 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof login_manager !== "undefined" ? login_manager : null
    readonly property string account: manager ? manager.userAccount : ""
    readonly property string nickname: manager ? manager.nickName : ""
    // The account object has both a property and an invokable of this name.
    readonly property string email: manager ? String(typeof manager.useEmail === "function" ? manager.useEmail()
                                                                                           : manager.useEmail) : ""
    readonly property bool wechatLogin: manager ? manager.weixinLogin : false
    readonly property string tip: manager ? manager.poPupTip : ""
    readonly property bool tipIsSuccess: manager ? manager.tureTip : false

    signal closed()
    signal changePasswordRequested()
    signal bindWechatRequested()
    signal bindAccountRequested()

    function open() {
        if (manager)
            manager.setPoPupTip("")
        visible = true
    }
    function close() {
        visible = false
        closed()
    }
    function logOut() {
        if (!manager)
            return
        if (manager.busy)
            return
        manager.logOutSign()
    }
    Connections {
        target: popup.manager
        ignoreUnknownSignals: true
        function onRequestFinished(operation, reply) {
            if (operation === "logout" && popup.visible && !popup.manager.loginSuccess)
                popup.close()
        }
    }

    width: 400 * s
    height: column.implicitHeight + 64 * s
    radius: 16 * s
    color: theme ? theme.color7 : "#FFFFFF"
    visible: false

    // Swallows the clicks, so nothing behind the popup reacts to them.
    MouseArea { anchors.fill: parent }

    Text {
        objectName: "userPopupClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16 * popup.s
        text: "✕"
        font.pixelSize: 16 * popup.s
        color: popup.theme ? popup.theme.color5 : "#949EA6"
        MouseArea { anchors.fill: parent; anchors.margins: -6 * popup.s; onClicked: popup.close() }
    }

    component InfoRow: Row {
        id: row
        property real s: 1
        property QtObject theme
        property QtObject fonts
        property string label
        property string value
        width: parent ? parent.width : 0
        spacing: 12 * s
        Text {
            width: 90 * row.s
            text: row.label
            font.pixelSize: 14 * row.s
            font.family: row.fonts ? row.fonts.oppoSansM : ""
            color: row.theme ? row.theme.color5 : "#949EA6"
        }
        Text {
            objectName: row.objectName + "Value"
            width: row.width - 102 * row.s
            elide: Text.ElideRight
            text: row.value
            font.pixelSize: 14 * row.s
            font.family: row.fonts ? row.fonts.oppoSansM : ""
            color: row.theme ? row.theme.color1 : "#000000"
        }
    }

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: 32 * popup.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 64 * popup.s
        spacing: 14 * popup.s

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("User centre")
            font.pixelSize: 18 * popup.s
            font.family: popup.fonts ? popup.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: popup.theme ? popup.theme.color1 : "#000000"
        }
        InfoRow {
            objectName: "userAccount"
            s: popup.s
            theme: popup.theme
            fonts: popup.fonts
            label: qsTr("Account")
            value: popup.account
        }
        InfoRow {
            objectName: "userNickname"
            s: popup.s
            theme: popup.theme
            fonts: popup.fonts
            label: qsTr("Nickname")
            value: popup.nickname
        }
        InfoRow {
            objectName: "userEmail"
            visible: popup.email !== ""
            s: popup.s
            theme: popup.theme
            fonts: popup.fonts
            label: qsTr("E-mail")
            value: popup.email
        }
        ForgotPasswordPopup.Button {
            objectName: "changePasswordButton"
            width: parent.width
            s: popup.s
            fonts: popup.fonts
            label: qsTr("Change password")
            onClicked: popup.changePasswordRequested()
        }
        ForgotPasswordPopup.Button {
            objectName: "bindButton"
            width: parent.width
            s: popup.s
            fonts: popup.fonts
            label: popup.wechatLogin ? qsTr("Bind original account") : qsTr("Bind WeChat account")
            onClicked: popup.wechatLogin ? popup.bindAccountRequested() : popup.bindWechatRequested()
        }
        ForgotPasswordPopup.Tip {
            width: parent.width
            s: popup.s
            fonts: popup.fonts
            text: popup.tip
            success: popup.tipIsSuccess
        }
        ForgotPasswordPopup.Button {
            objectName: "logoutButton"
            width: parent.width
            s: popup.s
            fonts: popup.fonts
            primary: true
            label: qsTr("Log out")
            onClicked: popup.logOut()
        }
    }
}

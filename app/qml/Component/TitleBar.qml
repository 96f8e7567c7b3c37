import QtQuick 2.15

// The title band of the frameless main window: icon, product name and the window
// buttons. The band between the buttons drags the window (done by the window).
Item {
    id: bar
    property QtObject theme
    property QtObject fonts
    property real s: 1
    // The current configuration of the selected device, which opens the profiles page.
    readonly property QtObject profiles: typeof configure_Manager !== "undefined" ? configure_Manager : null
    // The account: "Log in" while logged out, the nickname (or the account name)
    // while logged in; a click opens the user centre.
    readonly property QtObject account: typeof login_manager !== "undefined" ? login_manager : null
    readonly property bool loggedIn: account ? account.loginSuccess : false
    readonly property string accountLabel: !loggedIn ? qsTr("Log in")
                                                     : (account.nickName !== "" ? account.nickName : account.userAccount)
    signal profilesRequested()
    signal accountRequested()
    signal settingsRequested()
    height: 54 * s

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 24 * bar.s
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10 * bar.s
        LaterImage {
            picture: window ? window.appIcon : ""
            width: 24 * bar.s
            height: 24 * bar.s
            sourceSize: Qt.size(width, height)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: qsTr("K BAY")
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 18 * bar.s
            font.family: bar.fonts ? bar.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: bar.theme ? bar.theme.color1 : "#000000"
        }
        Text {
            text: window ? ("V" + window.currentVersion + window.versionType) : ""
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 12 * bar.s
            font.family: bar.fonts ? bar.fonts.oppoSansM : ""
            color: bar.theme ? bar.theme.color5 : "#949EA6"
        }
    }

    Rectangle {
        objectName: "profileButton"
        visible: bar.profiles !== null && bar.profiles.curConfigName !== ""
        anchors.centerIn: parent
        height: 30 * bar.s
        width: profileName.implicitWidth + 32 * bar.s
        radius: height / 2
        color: bar.theme ? bar.theme.color7 : "#FFFFFF"
        border.color: bar.theme ? bar.theme.color6 : "#E8EAED"
        Text {
            id: profileName
            objectName: "profileName"
            anchors.centerIn: parent
            text: bar.profiles ? bar.profiles.curConfigName : ""
            font.pixelSize: 13 * bar.s
            font.family: bar.fonts ? bar.fonts.oppoSansM : ""
            color: bar.theme ? bar.theme.color2 : "#1E2024"
        }
        MouseArea { anchors.fill: parent; onClicked: bar.profilesRequested() }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 16 * bar.s
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4 * bar.s
        readonly property bool dark: themeManager && themeManager.themeFlag === 1
        AiAssistantButton {
            objectName: "aiAssistantButton"
            anchors.verticalCenter: parent.verticalCenter
            s: bar.s
            theme: bar.theme
            fonts: bar.fonts
        }
        Rectangle {
            objectName: "accountButton"
            visible: bar.account !== null
            anchors.verticalCenter: parent.verticalCenter
            height: 28 * bar.s
            width: Math.min(160 * bar.s, accountName.implicitWidth + 28 * bar.s)
            radius: height / 2
            color: bar.loggedIn ? "#205EFF" : "transparent"
            border.color: bar.loggedIn ? "transparent" : (bar.theme ? bar.theme.color5 : "#949EA6")
            Text {
                id: accountName
                objectName: "accountName"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 20 * bar.s)
                elide: Text.ElideRight
                text: bar.accountLabel
                font.pixelSize: 13 * bar.s
                font.family: bar.fonts ? bar.fonts.oppoSansM : ""
                color: bar.loggedIn ? "#FFFFFF" : (bar.theme ? bar.theme.color2 : "#1E2024")
            }
            MouseArea { anchors.fill: parent; onClicked: bar.accountRequested() }
        }
        TitleButton {
            objectName: "settingsButton"
            s: bar.s
            normal: bar.theme ? bar.theme.setting_normal : ""
            hover: bar.theme ? bar.theme.setting_hover : ""
            pressed: bar.theme ? bar.theme.setting_clicked : ""
            onClicked: bar.settingsRequested()
        }
        TitleButton {
            objectName: "themeButton"
            s: bar.s
            normal: bar.theme ? (parent.dark ? bar.theme.light_normal : bar.theme.moon_normal) : ""
            hover: bar.theme ? (parent.dark ? bar.theme.light_hover : bar.theme.moon_hover) : ""
            pressed: bar.theme ? (parent.dark ? bar.theme.light_clicked : bar.theme.moon_clicked) : ""
            // The choice is the window's skin mode, which the settings keep for the
            // next start; the theme follows it.
            onClicked: {
                const dark = themeManager.currentTheme !== "DarkTheme.qml"
                window.skinMode = dark ? 1 : 0
                themeManager.currentTheme = dark ? "DarkTheme.qml" : "LightTheme.qml"
            }
        }
        TitleButton {
            objectName: "minimizeButton"
            s: bar.s
            normal: bar.theme ? bar.theme.minus_normal : ""
            hover: bar.theme ? bar.theme.minus_hover : ""
            pressed: bar.theme ? bar.theme.minus_clicked : ""
            onClicked: window.showMinimized()
        }
        TitleButton {
            objectName: "maximizeButton"
            s: bar.s
            normal: bar.theme ? bar.theme.restore_normal : ""
            hover: bar.theme ? bar.theme.restore_hover : ""
            pressed: bar.theme ? bar.theme.restore_clicked : ""
            onClicked: window.changeWindow()
        }
        TitleButton {
            objectName: "closeButton"
            s: bar.s
            normal: bar.theme ? bar.theme.close_normal : ""
            hover: bar.theme ? bar.theme.close_hover : ""
            pressed: bar.theme ? bar.theme.close_clicked : ""
            onClicked: {
                // Without a tray on the desktop a hidden window could not come back.
                if (config_set_HL && config_set_HL.minimizeOnClose && window.hasTray())
                    window.hide()
                else
                    window.close()
            }
        }
    }
}

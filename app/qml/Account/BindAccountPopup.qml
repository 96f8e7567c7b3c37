import QtQuick 2.15

// Binds a password account to the WeChat login: the account (at most 50
// characters) and its password (at most 20, never shown); confirming asks the
// manager for the binding. A binding that took closes the popup; a refused one
// shows its message, green for a success and red for a failure.
Rectangle {
    id: popup
    property QtObject manager: typeof login_manager !== "undefined" ? login_manager : null
    property QtObject theme
    property QtObject fonts
    property real s: typeof window !== "undefined" && window ? window.scale : 1
    readonly property string tip: manager ? manager.poPupTip : ""
    readonly property bool tipIsSuccess: manager ? manager.tureTip : false
    readonly property bool filled: account.text !== "" && password.text !== ""
    signal closed()

    function open() {
        account.text = ""
        password.text = ""
        visible = true
        account.forceActiveFocus()
    }
    function close() {
        visible = false
        password.text = ""
        closed()
    }
    function confirm() {
        if (!filled || !manager)
            return false
        manager.wechatBindUser(1, account.text, password.text)
        return true
    }

    visible: false
    width: 400 * s
    height: column.implicitHeight + 56 * s
    radius: 16 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Connections {
        target: popup.manager
        ignoreUnknownSignals: true
        function onBindSuccessful() {
            if (popup.visible)
                popup.close()
        }
    }

    // One entry field with its hint.
    component BindField: Rectangle {
        id: field
        property alias text: input.text
        property alias maximumLength: input.maximumLength
        property alias echoMode: input.echoMode
        property string hint
        function forceActiveFocus() { input.forceActiveFocus() }
        width: column.width
        height: 40 * popup.s
        radius: 6 * popup.s
        color: "transparent"
        border.color: input.activeFocus ? (popup.theme ? popup.theme.accent1 : "#205EFF")
                                        : (popup.theme ? popup.theme.color6 : "#E8EAED")
        TextInput {
            id: input
            objectName: field.objectName + "Input"
            anchors.fill: parent
            anchors.leftMargin: 12 * popup.s
            anchors.rightMargin: 12 * popup.s
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: 14 * popup.s
            color: popup.theme ? popup.theme.color1 : "#000000"
            clip: true
            onAccepted: popup.confirm()
        }
        Text {
            anchors.fill: input
            verticalAlignment: Text.AlignVCenter
            visible: input.text === ""
            text: field.hint
            font.pixelSize: 14 * popup.s
            color: popup.theme ? popup.theme.color5 : "#949EA6"
        }
    }

    MouseArea { anchors.fill: parent }

    Text {
        objectName: "bindAccountClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16 * popup.s
        text: "✕"
        font.pixelSize: 16 * popup.s
        color: popup.theme ? popup.theme.color5 : "#949EA6"
        MouseArea { anchors.fill: parent; anchors.margins: -6 * popup.s; onClicked: popup.close() }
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
            text: qsTr("Bind original account")
            font.pixelSize: 18 * popup.s
            font.family: popup.fonts ? popup.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: popup.theme ? popup.theme.color1 : "#000000"
        }
        BindField {
            id: account
            objectName: "bindAccountName"
            hint: qsTr("Account")
            maximumLength: 50
        }
        BindField {
            id: password
            objectName: "bindAccountPassword"
            hint: qsTr("Password")
            maximumLength: 20
            echoMode: TextInput.Password
        }
        Row {
            objectName: "bindAccountTip"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: popup.visible && popup.tip !== ""
            spacing: 6 * popup.s
            Image {
                width: 16 * popup.s
                height: width
                sourceSize: Qt.size(width, height)
                anchors.verticalCenter: parent.verticalCenter
                source: !parent.visible ? "" : (popup.tipIsSuccess ? "qrc:/Image/TitleView/true.svg"
                                                                  : "qrc:/Image/TitleView/error.svg")
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: popup.tip
                font.pixelSize: 13 * popup.s
                font.family: popup.fonts ? popup.fonts.oppoSansM : ""
                color: popup.tipIsSuccess ? "#52C41A" : "#F5222D"
            }
        }
        Rectangle {
            objectName: "bindAccountConfirm"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160 * popup.s
            height: 38 * popup.s
            radius: height / 2
            color: popup.filled ? (popup.theme ? popup.theme.accent1 : "#205EFF")
                                : (popup.theme ? popup.theme.color6 : "#E8EAED")
            Text {
                anchors.centerIn: parent
                text: qsTr("Bind")
                font.pixelSize: 14 * popup.s
                font.family: popup.fonts ? popup.fonts.oppoSansM : ""
                color: "#FFFFFF"
            }
            MouseArea { anchors.fill: parent; enabled: popup.filled; onClicked: popup.confirm() }
        }
    }
}

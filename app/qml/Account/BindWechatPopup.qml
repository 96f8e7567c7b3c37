import QtQuick 2.15

// Binds WeChat to the account logged in with a password: open() asks for a QR
// code whose confirmed scan binds instead of logging in; closing stops the scan
// poll. A binding that took closes the popup; a refused one shows its message.
// A code that could not be fetched says why and offers the retry.
Rectangle {
    id: popup
    property QtObject manager: typeof login_manager !== "undefined" ? login_manager : null
    property QtObject theme
    property QtObject fonts
    property real s: typeof window !== "undefined" && window ? window.scale : 1
    readonly property string qrUrl: manager ? manager.wechatQRUrl : ""
    readonly property string tip: manager ? manager.poPupTip : ""
    readonly property bool tipIsSuccess: manager ? manager.tureTip : false
    readonly property string failure: manager ? manager.wechatQRError : ""
    signal closed()

    function open() {
        visible = true
        if (manager)
            manager.setScanBind(true)
        // Asked after the popup is drawn.
        Qt.callLater(fetchCode)
    }
    // A new code; a code that could not be fetched says why and offers this again.
    function fetchCode() {
        if (popup.visible && popup.manager)
            popup.manager.getWechatQRcode()
    }
    function close() {
        if (manager)
            manager.stopScanPolling()
        visible = false
        closed()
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

    // Swallows the clicks, so nothing behind the popup reacts to them.
    MouseArea { anchors.fill: parent }

    Text {
        objectName: "bindWechatClose"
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
            text: qsTr("Bind WeChat account")
            font.pixelSize: 18 * popup.s
            font.family: popup.fonts ? popup.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: popup.theme ? popup.theme.color1 : "#000000"
        }
        QrCodeBox {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180 * popup.s
            height: width
            namePrefix: "bindWechat"
            url: popup.qrUrl
            failure: popup.failure
            active: popup.visible
            theme: popup.theme
            fonts: popup.fonts
            s: popup.s
            onRetry: popup.fetchCode()
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Scan the code with the WeChat account to bind and confirm on the phone")
            font.pixelSize: 12 * popup.s
            font.family: popup.fonts ? popup.fonts.oppoSansM : ""
            color: popup.theme ? popup.theme.color5 : "#949EA6"
        }
        Row {
            objectName: "bindWechatTip"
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
    }
}

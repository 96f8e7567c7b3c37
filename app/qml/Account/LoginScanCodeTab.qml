import QtQuick 2.15

// The login page's "Scan code" tab: while it is shown, the QR code of the QR-code
// login (a new one each time the tab appears; hidden, the scan poll stops) and
// the login's message in red. A code that could not be fetched says why and
// offers the retry.
Item {
    id: tab
    property QtObject manager: typeof login_manager !== "undefined" ? login_manager : null
    property QtObject theme
    property QtObject fonts
    property real s: 1
    readonly property string qrUrl: manager ? manager.wechatQRUrl : ""
    readonly property string tip: manager ? manager.registerTip : ""
    readonly property string failure: manager ? manager.wechatQRError : ""

    implicitWidth: 360 * s
    implicitHeight: column.implicitHeight

    // A new code each time the tab appears; asked after the tab is drawn.
    function refresh() {
        if (tab.manager && tab.visible)
            tab.manager.getWechatQRcode()
    }
    onVisibleChanged: {
        if (visible)
            Qt.callLater(refresh)
        else if (manager)
            manager.stopScanPolling()
    }
    Component.onCompleted: if (visible) Qt.callLater(refresh)

    Column {
        id: column
        width: parent.width
        spacing: 14 * tab.s

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Scan the code with WeChat to log in")
            font.pixelSize: 16 * tab.s
            font.family: tab.fonts ? tab.fonts.oppoSansM : ""
            font.weight: Font.Medium
            color: tab.theme ? tab.theme.color1 : "#000000"
        }
        QrCodeBox {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200 * tab.s
            height: width
            namePrefix: "scanCode"
            url: tab.qrUrl
            failure: tab.failure
            theme: tab.theme
            fonts: tab.fonts
            s: tab.s
            onRetry: tab.refresh()
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Open WeChat, scan the code and confirm the login on the phone")
            wrapMode: Text.WordWrap
            font.pixelSize: 12 * tab.s
            font.family: tab.fonts ? tab.fonts.oppoSansM : ""
            color: tab.theme ? tab.theme.color5 : "#949EA6"
        }
        Row {
            objectName: "scanCodeTip"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: tab.tip !== ""
            spacing: 6 * tab.s
            Image {
                width: 16 * tab.s
                height: width
                sourceSize: Qt.size(width, height)
                anchors.verticalCenter: parent.verticalCenter
                source: parent.visible ? "qrc:/Image/TitleView/error.svg" : ""
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: tab.tip
                font.pixelSize: 13 * tab.s
                font.family: tab.fonts ? tab.fonts.oppoSansM : ""
                color: "#F5222D"
            }
        }
    }
}

import QtQuick 2.15

// The QR code of the brand's WeChat account with its line: the light picture,
// or the dark one in the dark theme when the brand has one.
Row {
    id: code
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager
    property bool dark: false
    spacing: 16 * s
    visible: manager !== null && manager.weChatCode !== ""

    Image {
        objectName: "weChatCodeImage"
        width: 96 * code.s
        height: width
        sourceSize: Qt.size(width, height)
        source: !code.manager ? ""
                              : (code.dark && code.manager.weChatCodeDark !== "" ? code.manager.weChatCodeDark
                                                                                 : code.manager.weChatCode)
    }
    Text {
        width: 260 * code.s
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.WordWrap
        text: code.manager ? qsTranslate("ConfigSetManager", code.manager.wxPicText) : ""
        font.pixelSize: 12 * code.s
        font.family: code.fonts ? code.fonts.oppoSansR : ""
        color: code.theme ? code.theme.color4 : "#999B9F"
    }
}

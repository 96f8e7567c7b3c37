import QtQuick 2.15
import "Component"

// The main view: the frame every page is published into. Until the device list
// and the pages join, the content area stays empty.
Item {
    id: root
    objectName: "mainView"
    readonly property real s: window ? window.scale : 1
    readonly property var theme: themeLoader.item
    readonly property var fonts: fontLoader.item

    Loader { id: themeLoader; source: "qrc:/Theme/" + themeManager.currentTheme }
    Loader { id: fontLoader; source: "qrc:/FontManager.qml" }

    Rectangle {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        anchors.margins: window ? window.shadowWeight : 0
        radius: window ? window.radius * root.s : 0
        color: root.theme ? root.theme.backgroundColor : "#F4F6F7"
        border.width: 1
        border.color: root.theme ? root.theme.color6 : "#E8EAED"
        clip: true

        TitleBar {
            id: titleBar
            objectName: "titleBar"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            s: root.s
            theme: root.theme
            fonts: root.fonts
        }

        Item {
            id: content
            objectName: "content"
            anchors.top: titleBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }

        // Dims the pages while a dialog is open.
        Rectangle {
            id: overlay
            objectName: "overlay"
            anchors.fill: parent
            color: "#66000000"
            visible: false
            z: 10
        }

        PromptPopup {
            z: overlay.z + 1
            fonts: root.fonts
        }
    }
}

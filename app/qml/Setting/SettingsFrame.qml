import QtQuick 2.15
import "../Controls"
import "../SoftwareUpdate"

// The settings frame: its sub-pages ("About the driver", the language) chosen on
// the left, the error-log button and the homepage-advertisement switch under
// them. When the main window hides, the frame goes back to its first sub-page.
Rectangle {
    id: frame
    objectName: "settingsFrame"
    property QtObject theme
    property QtObject fonts
    property real s: 1
    property QtObject manager: typeof config_set_HL !== "undefined" ? config_set_HL : null
    property int currentIndex: 0
    readonly property var pages: [
        { title: qsTr("About the driver"), source: "qrc:/Setting/AboutDriverPage.qml" },
        { title: qsTr("Language"), source: "qrc:/Setting/LanguagePage.qml" }
    ]
    signal closed()

    color: theme ? theme.backgroundColor : "#F4F6F7"

    Connections {
        target: frame.manager
        ignoreUnknownSignals: true
        function onHide() { frame.currentIndex = 0 }
    }

    Rectangle {
        id: navigation
        width: 272 * frame.s
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: frame.theme ? frame.theme.color7 : "#FFFFFF"

        Column {
            y: 24 * frame.s
            width: parent.width
            spacing: 4 * frame.s
            Repeater {
                model: frame.pages
                delegate: Rectangle {
                    objectName: "settingsTab" + index
                    width: navigation.width - 32 * frame.s
                    x: 16 * frame.s
                    height: 44 * frame.s
                    radius: 8 * frame.s
                    color: frame.currentIndex === index ? (frame.theme ? frame.theme.themeOneColor9 : "#EBF2FF")
                                                        : "transparent"
                    Text {
                        x: 16 * frame.s
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.title
                        font.pixelSize: 14 * frame.s
                        font.family: frame.fonts ? frame.fonts.oppoSansM : ""
                        color: frame.currentIndex === index ? (frame.theme ? frame.theme.auxiliaryColor : "#205EFF")
                                                            : (frame.theme ? frame.theme.color2 : "#1E2024")
                    }
                    // The new-version badge on the "About the driver" entry.
                    NewVersionBadge { visible: index === 0 && manager !== null && manager.updated; x: parent.width - 24 * frame.s; anchors.verticalCenter: parent.verticalCenter; s: frame.s }
                    TrMouseArea {
                        anchors.fill: parent
                        onClicked: frame.currentIndex = index
                    }
                }
            }
        }

        Column {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24 * frame.s
            x: 16 * frame.s
            width: parent.width - 32 * frame.s
            spacing: 16 * frame.s
            Item {
                width: parent.width
                height: 24 * frame.s
                Text {
                    anchors.left: parent.left
                    anchors.right: adSwitch.left
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    text: qsTr("Homepage advertisements")
                    font.pixelSize: 13 * frame.s
                    font.family: frame.fonts ? frame.fonts.oppoSansR : ""
                    color: frame.theme ? frame.theme.color2 : "#1E2024"
                }
                CustomToggleButton {
                    id: adSwitch
                    objectName: "homepageAdSwitch"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    s: frame.s
                    theme: frame.theme
                    checkable: false
                    checked: frame.manager ? frame.manager.homepageAdDisplay : false
                    onClicked: if (frame.manager) frame.manager.writeHomepageAdDisplay(!checked)
                }
            }
            CustomTextButton {
                objectName: "openLogButton"
                width: parent.width
                s: frame.s
                theme: frame.theme
                fonts: frame.fonts
                text: qsTr("Open error log")
                onClicked: if (frame.manager) frame.manager.openLog()
            }
        }
    }

    Loader {
        id: pageLoader
        objectName: "settingsPageLoader"
        anchors.left: navigation.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        source: frame.pages[frame.currentIndex].source
        onLoaded: {
            item.s = Qt.binding(function() { return frame.s })
            item.theme = Qt.binding(function() { return frame.theme })
            item.fonts = Qt.binding(function() { return frame.fonts })
        }
    }

    Text {
        objectName: "settingsCloseButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20 * frame.s
        text: "\u2715"
        font.pixelSize: 18 * frame.s
        color: frame.theme ? frame.theme.color4 : "#999B9F"
        TrMouseArea {
            anchors.fill: parent
            anchors.margins: -8 * frame.s
            onClicked: frame.closed()
        }
    }
}

import QtQuick 2.15
import "../Controls"
import "../SoftwareUpdate"

// "About the driver": the program's version, its start, close and notification
// choices, the tray icon colour, the brand's contact links and its copyright.
// Every control shows the settings object's property and asks the object on a
// click; none keeps a state of its own.
Item {
    id: page
    objectName: "aboutDriverPage"
    property QtObject theme
    property QtObject fonts
    property real s: 1
    property QtObject manager: typeof config_set_HL !== "undefined" ? config_set_HL : null
    readonly property bool dark: typeof themeManager !== "undefined" && themeManager !== null
                                 && themeManager.themeFlag === 1

    // Turning autostart off also turns starting hidden off.
    function setStartUpAuto(on) {
        if (!manager)
            return
        manager.setStartUpAuto(on)
        if (!on)
            manager.setMinimizeOnStartUp(false)
    }
    function toggleStartHidden() {
        if (manager && manager.startUpAuto)
            manager.setMinimizeOnStartUp(!manager.minimizeOnStartUp)
    }
    function setMinimizeOnClose(on) {
        if (manager)
            manager.minimizeOnClose = on
    }
    function setPopWindow(on) {
        if (manager)
            manager.setPopWindow(on)
    }
    function chooseProgramPopup() {
        if (manager && manager.popWindow)
            manager.setKbayPopup(true)
    }
    function chooseSystemPopup() {
        if (manager && manager.popWindow)
            manager.setWindowsPopup(true)
    }
    function setTrayColour(colour) {
        if (manager && manager.trayIconColorShow)
            manager.setTrayIconColor(colour)
    }
    function open(address) {
        if (manager)
            manager.openWebsite(address)
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.height + 48 * page.s
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 40 * page.s
            y: 24 * page.s
            width: flick.width - 80 * page.s
            spacing: 12 * page.s

            Text {
                text: qsTr("About the driver")
                font.pixelSize: 22 * page.s
                font.family: page.fonts ? page.fonts.oppoSansM : ""
                font.weight: Font.DemiBold
                color: page.theme ? page.theme.color1 : "#000000"
            }

            Row {
                spacing: 16 * page.s
                Image {
                    source: typeof window !== "undefined" && window ? window.appIcon : ""
                    width: 48 * page.s
                    height: width
                    sourceSize: Qt.size(width, height)
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4 * page.s
                    Text {
                        text: qsTr("K BAY")
                        font.pixelSize: 16 * page.s
                        font.family: page.fonts ? page.fonts.oppoSansM : ""
                        color: page.theme ? page.theme.color1 : "#000000"
                    }
                    Text {
                        objectName: "versionText"
                        text: typeof window !== "undefined" && window
                              ? qsTr("Version") + " V" + window.currentVersion + window.versionType
                                + "  " + qsTr("Build") + " " + window.buildTime : ""
                        font.pixelSize: 12 * page.s
                        font.family: page.fonts ? page.fonts.oppoSansR : ""
                        color: page.theme ? page.theme.color4 : "#999B9F"
                    }
                }
                UpdateButtons { anchors.verticalCenter: parent.verticalCenter; s: page.s; theme: page.theme; fonts: page.fonts }
            }

            Text {
                topPadding: 8 * page.s
                text: qsTr("General settings")
                font.pixelSize: 16 * page.s
                font.family: page.fonts ? page.fonts.oppoSansM : ""
                color: page.theme ? page.theme.color1 : "#000000"
            }

            Column {
                width: parent.width
                SettingRow {
                    objectName: "startUpAutoRow"
                    s: page.s; theme: page.theme; fonts: page.fonts
                    label: qsTr("Start with the system")
                    CustomToggleButton {
                        objectName: "startUpAutoSwitch"
                        s: page.s
                        theme: page.theme
                        checkable: false
                        checked: page.manager ? page.manager.startUpAuto : false
                        onClicked: page.setStartUpAuto(!checked)
                    }
                }
                SettingRow {
                    objectName: "startHiddenRow"
                    s: page.s; theme: page.theme; fonts: page.fonts
                    label: qsTr("Start minimized to the tray")
                    enabled: page.manager ? page.manager.startUpAuto : false
                    ChoiceButton {
                        objectName: "startHiddenChoice"
                        s: page.s; theme: page.theme; fonts: page.fonts
                        enabled: page.manager ? page.manager.startUpAuto : false
                        checked: page.manager ? page.manager.minimizeOnStartUp : false
                        text: ""
                        onClicked: page.toggleStartHidden()
                    }
                }
                SettingRow {
                    objectName: "minimizeOnCloseRow"
                    s: page.s; theme: page.theme; fonts: page.fonts
                    label: qsTr("Minimize to the tray when closing")
                    hint: qsTr("The close button keeps K BAY running in the notification area")
                    CustomToggleButton {
                        objectName: "minimizeOnCloseSwitch"
                        s: page.s
                        theme: page.theme
                        checkable: false
                        checked: page.manager ? page.manager.minimizeOnClose : false
                        onClicked: page.setMinimizeOnClose(!checked)
                    }
                }
                SettingRow {
                    objectName: "popWindowRow"
                    s: page.s; theme: page.theme; fonts: page.fonts
                    label: qsTr("Device notifications")
                    hint: qsTr("Show a notice when the device switches configuration, DPI or report rate")
                    CustomToggleButton {
                        objectName: "popWindowSwitch"
                        s: page.s
                        theme: page.theme
                        checkable: false
                        checked: page.manager ? page.manager.popWindow : false
                        onClicked: page.setPopWindow(!checked)
                    }
                }
                Item {
                    width: parent.width
                    height: 44 * page.s
                    Row {
                        x: 16 * page.s
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 32 * page.s
                        ChoiceButton {
                            objectName: "kbayPopupChoice"
                            s: page.s; theme: page.theme; fonts: page.fonts
                            text: qsTr("K BAY pop-up")
                            enabled: page.manager ? page.manager.popWindow : false
                            checked: page.manager ? page.manager.kbayPopup : false
                            onClicked: page.chooseProgramPopup()
                        }
                        ChoiceButton {
                            objectName: "systemPopupChoice"
                            s: page.s; theme: page.theme; fonts: page.fonts
                            text: qsTr("System pop-up")
                            enabled: page.manager ? page.manager.popWindow : false
                            checked: page.manager ? page.manager.windowsPopup : false
                            onClicked: page.chooseSystemPopup()
                        }
                    }
                }
                SettingRow {
                    objectName: "trayColourRow"
                    s: page.s; theme: page.theme; fonts: page.fonts
                    visible: page.manager ? page.manager.trayIconColorShow : false
                    label: qsTr("Tray icon colour")
                    Row {
                        spacing: 32 * page.s
                        ChoiceButton {
                            objectName: "trayWhiteChoice"
                            s: page.s; theme: page.theme; fonts: page.fonts
                            text: qsTr("White")
                            checked: page.manager ? page.manager.trayIconColor === 0 : false
                            onClicked: page.setTrayColour(0)
                        }
                        ChoiceButton {
                            objectName: "trayBlackChoice"
                            s: page.s; theme: page.theme; fonts: page.fonts
                            text: qsTr("Black")
                            checked: page.manager ? page.manager.trayIconColor === 1 : false
                            onClicked: page.setTrayColour(1)
                        }
                    }
                }
            }

            Column {
                objectName: "contactSection"
                visible: page.manager ? page.manager.showContactUs : false
                width: parent.width
                spacing: 12 * page.s
                topPadding: 8 * page.s
                Text {
                    text: qsTr("Contact us")
                    font.pixelSize: 16 * page.s
                    font.family: page.fonts ? page.fonts.oppoSansM : ""
                    color: page.theme ? page.theme.color1 : "#000000"
                }
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: page.manager ? qsTranslate("ConfigSetManager", page.manager.contractText) : ""
                    font.pixelSize: 12 * page.s
                    font.family: page.fonts ? page.fonts.oppoSansR : ""
                    color: page.theme ? page.theme.color4 : "#999B9F"
                }
                Row {
                    spacing: 16 * page.s
                    Repeater {
                        model: [
                            { name: "douyinLink", picture: "qrc:/Image/About/douyin.svg", address: "dyUrl" },
                            { name: "bilibiliLink", picture: "qrc:/Image/About/bilibili.svg", address: "bilibiliUrl" },
                            { name: "redLink", picture: "qrc:/Image/About/red.svg", address: "redUrl" }
                        ]
                        delegate: Image {
                            objectName: modelData.name
                            width: 32 * page.s
                            height: width
                            sourceSize: Qt.size(width, height)
                            source: modelData.picture
                            TrMouseArea {
                                anchors.fill: parent
                                onClicked: page.open(page.manager[modelData.address])
                            }
                        }
                    }
                }
            }

            WeChatCode {
                s: page.s; theme: page.theme; fonts: page.fonts
                manager: page.manager
                dark: page.dark
            }

            Column {
                width: parent.width
                spacing: 6 * page.s
                topPadding: 8 * page.s
                Text {
                    text: page.manager ? qsTranslate("ConfigSetManager", page.manager.translateText) : ""
                    font.pixelSize: 12 * page.s
                    font.family: page.fonts ? page.fonts.oppoSansR : ""
                    color: page.theme ? page.theme.color4 : "#999B9F"
                }
                Row {
                    spacing: 12 * page.s
                    LinkText {
                        objectName: "copyRightLink"
                        s: page.s; theme: page.theme; fonts: page.fonts
                        color: page.theme ? page.theme.color4 : "#999B9F"
                        text: page.manager ? qsTranslate("ConfigSetManager", page.manager.copyRightText) : ""
                        onActivated: page.open(page.manager.copyRightUrl)
                    }
                    LinkText {
                        objectName: "licenceLink"
                        s: page.s; theme: page.theme; fonts: page.fonts
                        text: page.manager ? qsTranslate("ConfigSetManager", page.manager.copyRightClickText) : ""
                        onActivated: page.open(page.manager.copyRightUrl)
                    }
                    LinkText {
                        objectName: "websiteLink"
                        s: page.s; theme: page.theme; fonts: page.fonts
                        text: page.manager ? qsTranslate("ConfigSetManager", page.manager.websiteText) : ""
                        onActivated: page.open(page.manager.websiteUrl)
                    }
                }
            }
        }
    }
}

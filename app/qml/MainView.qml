import QtQuick 2.15
import "Component"

// The main view: the frame every page is published into; its content area shows
// the device list or the page of the entered device.
Item {
    id: root
    objectName: "mainView"
    readonly property real s: window ? window.scale : 1
    readonly property QtObject theme: themeFiles.current
    readonly property QtObject fonts: fontLoader.item

    // The theme not shown is made once every layer is there (after the start).
    ThemeFiles { id: themeFiles; file: themeManager.currentTheme; prepared: root.allPartsMade }
    Loader { id: fontLoader; source: "qrc:/FontManager.qml" }

    // The first frame shows the frame, the title bar and the device list, and
    // only they are made before it. The popup layers follow once it is on
    // screen, one a frame, so that frames are drawn between them; a layer needed
    // sooner (the account button clicked, a device entered, the profiles
    // opened) is made at that moment. What a layer shows is kept by its
    // manager, so a layer made late shows what was announced before it. The
    // welcome page comes last, or when it is due: before the first frame when
    // it is due at the start.
    readonly property bool firstFrameShown: !window || window.firstFrameShown === undefined || window.firstFrameShown
    readonly property var laterParts: [renderWarmUpLoader, softwareUpdateLoader, accountLoader, firmwareLoader, welcomeLoader]
    // Every layer is made.
    property bool allPartsMade: false
    function makePart(loader) {
        loader.active = true
    }
    function makeNextPart() {
        for (var i = 0; i < laterParts.length; ++i) {
            if (!laterParts[i].active) {
                makePart(laterParts[i])
                return
            }
        }
        allPartsMade = true
    }
    Timer {
        interval: 16
        repeat: true
        running: root.firstFrameShown && !root.allPartsMade
        onTriggered: root.makeNextPart()
    }
    // A device entered gets page managers whose firmware notices the firmware
    // layer shows: it is there before they are published.
    Connections {
        target: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
        ignoreUnknownSignals: true
        function onInitedChanged() {
            if (device_manager_HL.inited)
                root.makePart(firmwareLoader)
        }
    }
    Connections {
        target: typeof config_set_HL !== "undefined" ? config_set_HL : null
        ignoreUnknownSignals: true
        function onWelcomePageVisibleChanged() {
            if (config_set_HL.welcomePageVisible)
                root.makePart(welcomeLoader)
        }
    }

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
            onProfilesRequested: {
                // Its transfers show their bar on the firmware layer.
                root.makePart(firmwareLoader)
                profilesLoader.active = true
            }
            onAccountRequested: {
                root.makePart(accountLoader)
                if (accountLoader.item)
                    accountLoader.item.openAccount()
            }
            onSettingsRequested: settingsLoader.active = true
        }

        Item {
            id: content
            objectName: "content"
            anchors.top: titleBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            // The page switcher: the device list (0) or the device module (1).
            // The device list is made once and kept, hidden while a device page
            // shows, so that going back to it (Back, the entered device unplugged)
            // shows it in the next frame. Each entry makes a device page of its
            // own; one that is left is hidden at once and taken apart over the
            // following turns of the event loop (DeviceManager.qml dismantle()),
            // so that no turn of the window's thread carries all of it; its page
            // managers go after it.
            Item {
                id: switch_view
                objectName: "switch_view"
                anchors.fill: parent
                property int currentIndexID: 0
                function convertPage() {}
                // The page of the entered device; null on the device list.
                property var devicePage: null
                property var devicePageComponent: null
                onCurrentIndexIDChanged: {
                    if (currentIndexID === 1) {
                        openDevicePage()
                    } else {
                        leaveDevicePage()
                        if (pageLoader.item)
                            pageLoader.item.shownAgain()
                    }
                }
                function openDevicePage() {
                    if (devicePage)
                        return
                    if (!devicePageComponent)
                        devicePageComponent = Qt.createComponent("qrc:/DeviceManager.qml")
                    // Made with the view's scale, theme and fonts: given after it
                    // is made, every binding of the page would evaluate again.
                    var page = devicePageComponent.createObject(switch_view, {
                        "width": switch_view.width, "height": switch_view.height,
                        "s": root.s, "theme": root.theme, "fonts": root.fonts})
                    if (!page)
                        return
                    page.anchors.fill = switch_view
                    page.s = Qt.binding(function() { return root.s })
                    page.theme = Qt.binding(function() { return root.theme })
                    page.fonts = Qt.binding(function() { return root.fonts })
                    devicePage = page
                }
                function leaveDevicePage() {
                    if (!devicePage)
                        return
                    var page = devicePage
                    devicePage = null
                    page.objectName = ""
                    page.anchors.fill = undefined
                    page.parent = leftPageShelf
                    page.dismantle()
                }
                // The entered device went away (unplugged, rescanned after repeated
                // failures, reset by pairing): back to the device list.
                Connections {
                    target: typeof device_list_HL !== "undefined" ? device_list_HL : null
                    ignoreUnknownSignals: true
                    function onDeviceDisconnection() {
                        if (switch_view.currentIndexID !== 1)
                            return
                        if (typeof device_manager_HL !== "undefined" && device_manager_HL)
                            device_manager_HL.pageIndex = -1
                        switch_view.currentIndexID = 0
                        switch_view.convertPage()
                    }
                }
                Loader {
                    id: pageLoader
                    objectName: "pageLoader"
                    anchors.fill: parent
                    visible: switch_view.currentIndexID !== 1
                    // The page is made with the view's scale, theme and fonts: given
                    // after it is made, every binding of the page would evaluate again.
                    Component.onCompleted: setSource("qrc:/DeviceList.qml", {"s": root.s, "theme": root.theme, "fonts": root.fonts})
                    onLoaded: {
                        item.s = Qt.binding(function() { return root.s })
                        item.theme = Qt.binding(function() { return root.theme })
                        item.fonts = Qt.binding(function() { return root.fonts })
                    }
                }
            }
        }

        // The profiles page of the selected device, over the device pages.
        Loader {
            id: profilesLoader
            objectName: "profilesLoader"
            anchors.fill: content
            z: 8
            active: false
            source: "qrc:/Profiles/ProfilesPage.qml"
            onLoaded: {
                item.s = Qt.binding(function() { return root.s })
                item.theme = Qt.binding(function() { return root.theme })
                item.fonts = Qt.binding(function() { return root.fonts })
            }
            Connections {
                target: profilesLoader.item
                ignoreUnknownSignals: true
                function onClosed() { profilesLoader.active = false }
            }
            Connections {
                target: typeof configure_Manager !== "undefined" ? configure_Manager : null
                ignoreUnknownSignals: true
                function onCloseConfigureUI() { profilesLoader.active = false }
            }
        }

        // The settings frame, over the device pages.
        Loader {
            id: settingsLoader
            objectName: "settingsLoader"
            anchors.fill: content
            z: 8
            active: false
            source: "qrc:/Setting/SettingsFrame.qml"
            onLoaded: {
                item.s = Qt.binding(function() { return root.s })
                item.theme = Qt.binding(function() { return root.theme })
                item.fonts = Qt.binding(function() { return root.fonts })
            }
            Connections {
                target: settingsLoader.item
                ignoreUnknownSignals: true
                function onClosed() { settingsLoader.active = false }
            }
        }
        // A hidden window brings the settings frame back to its first page.
        Connections {
            target: window
            ignoreUnknownSignals: true
            function onVisibleChanged() {
                if (window && !window.visible && typeof config_set_HL !== "undefined" && config_set_HL)
                    config_set_HL.hide()
            }
        }

        // The welcome page of a major release, over the pages while it is due.
        Loader {
            id: welcomeLoader
            objectName: "welcomePageLoader"
            anchors.fill: content
            z: 8.5
            active: typeof config_set_HL !== "undefined" && config_set_HL ? config_set_HL.welcomePageVisible : false
            source: "qrc:/SoftwareUpdate/WelcomePage.qml"
            // Made once, it stays: its own button hides it.
            Component.onCompleted: active = active
            onLoaded: {
                item.s = Qt.binding(function() { return root.s })
                item.theme = Qt.binding(function() { return root.theme })
                item.fonts = Qt.binding(function() { return root.fonts })
            }
        }

        // The answers to the program's own update check and its release notes.
        Loader {
            id: softwareUpdateLoader
            objectName: "softwareUpdatePopupsLoader"
            anchors.fill: parent
            z: 9.5
            active: false
            source: "qrc:/SoftwareUpdate/SoftwareUpdatePopups.qml"
            onLoaded: {
                item.s = Qt.binding(function() { return root.s })
                item.theme = Qt.binding(function() { return root.theme })
                item.fonts = Qt.binding(function() { return root.fonts })
            }
        }

        // The firmware update popups and the profile transfer bar.
        Loader {
            id: firmwareLoader
            objectName: "firmwarePopupsLoader"
            anchors.fill: parent
            z: 9
            active: false
            source: "qrc:/FirmwareUpdate/FirmwarePopups.qml"
            onLoaded: {
                item.s = Qt.binding(function() { return root.s })
                item.theme = Qt.binding(function() { return root.theme })
            }
        }

        // The user centre: login, registration, the user popup and theirs.
        Loader {
            id: accountLoader
            objectName: "accountPopupsLoader"
            anchors.fill: parent
            z: 9
            active: false
            source: "qrc:/Account/AccountPopups.qml"
            onLoaded: {
                item.s = Qt.binding(function() { return root.s })
                item.theme = Qt.binding(function() { return root.theme })
                item.fonts = Qt.binding(function() { return root.fonts })
            }
        }

        // What the pages' first frames would prepare, done once after the start's first frame, out of sight.
        Loader {
            id: renderWarmUpLoader
            objectName: "renderWarmUpLoader"
            active: false
            source: "qrc:/Component/RenderWarmUp.qml"
            onLoaded: item.fonts = Qt.binding(function() { return root.fonts })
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

    // Where a left device page waits, hidden, until it has been taken apart:
    // behind everything shown, in the same window (moving it here costs nothing).
    Item {
        id: leftPageShelf
        objectName: "leftPageShelf"
        visible: false
    }
}

import QtQuick 2.15
import "../Controls"
import "CrossScreen"
import "CrossScreen/CrossScreenLogic.js" as Logic

// The cross-screen page of a mouse paired with the receivers of several PCs: the
// two switches, the row of PCs in their left-to-right order with the exchange
// buttons between neighbours, the LAN / offline mode, the instructions, and the
// strip window that highlights the screen edge while the pointer is pushed
// against it. Every control shows the manager's value and asks the manager.
Item {
    id: page
    objectName: "MsCrossScreenPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int pageIndex: -1
    property QtObject manager: typeof ms_crossScreen_manager !== "undefined" ? ms_crossScreen_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property QtObject configureManager: typeof configure_Manager !== "undefined" ? configure_Manager : null
    // The approval of another PC for clipboard sharing.
    property QtObject pairing: typeof crossScreen_pairing !== "undefined" ? crossScreen_pairing : null
    readonly property bool light: typeof themeManager !== "undefined" && themeManager
                                  ? themeManager.currentTheme === "LightTheme.qml" : true
    readonly property bool lanMode: manager ? manager.isLanMode : false
    readonly property real margin: 24 * s

    function loadInfo() {
        if (page.manager && Logic.shouldLoad(page.deviceManager, page.pageIndex))
            page.manager.loadInfo()
    }
    function openGuide() {
        mask.visible = true
        guideFirst.open()
    }

    Component.onCompleted: loadInfo()
    Connections {
        target: page.deviceManager
        ignoreUnknownSignals: true
        function onPageIndexChanged() { page.loadInfo() }
    }
    Connections {
        target: page.configureManager
        ignoreUnknownSignals: true
        function onChangeConfigureTip() { page.loadInfo() }
    }

    TitleSwitchView {
        id: title
        objectName: "crossScreenTitle"
        x: page.margin
        y: 80 * page.s
        s: page.s
        theme: page.theme
        fonts: page.fonts
        delegateWidth: 240 * page.s
        model: [qsTr("Cross-device")]
    }

    Rectangle {
        id: card
        objectName: "crossScreenCard"
        anchors.top: title.bottom
        anchors.topMargin: 20 * page.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * page.margin, 1100 * page.s)
        height: cardColumn.implicitHeight + 56 * page.s
        radius: 16 * page.s
        color: page.theme ? page.theme.color7 : "#FFFFFF"

        Column {
            id: cardColumn
            anchors.top: parent.top
            anchors.topMargin: 28 * page.s
            anchors.left: parent.left
            anchors.leftMargin: 32 * page.s
            anchors.right: parent.right
            anchors.rightMargin: 32 * page.s
            spacing: 24 * page.s

            Row {
                spacing: 48 * page.s
                z: 2
                CrossScreenSwitchRow {
                    objectName: "crossScreenSwitch"
                    s: page.s
                    theme: page.theme
                    fonts: page.fonts
                    label: qsTr("Enable cross-screen feature")
                    tip: qsTr("Once enabled, select the connected device, and after completing the cross-screen switch, you can share the device's clipboard functionality.")
                    checked: page.manager ? page.manager.isCrossScreenEnabled : false
                    onSwitched: Logic.crossScreenSwitched(page.manager, on)
                }
                CrossScreenSwitchRow {
                    objectName: "clipboardSwitch"
                    visible: page.lanMode
                    s: page.s
                    theme: page.theme
                    fonts: page.fonts
                    label: qsTr("Enable cut feature")
                    tip: qsTr("Once enabled, computers paired with the same mouse receiver can share cut and paste content between the computers.")
                    checked: page.manager ? page.manager.isClipboardEnabled : false
                    onSwitched: Logic.clipboardSwitched(page.manager, on)
                }
            }

            // The LAN discovery did not start (no network): the switches keep
            // the user's choice, the page says why nothing is found or shared.
            Text {
                objectName: "lanFailedText"
                visible: page.lanMode && page.manager !== null && page.manager.lanFailed
                width: parent.width
                wrapMode: Text.WordWrap
                text: qsTr("The LAN could not be started, so no other computer can be found and the clipboard is not shared. Check the network connection, then choose LAN mode again.")
                font.pixelSize: 14 * page.s
                font.family: page.fonts ? page.fonts.oppoSansM : ""
                color: "#FF9900"
            }

            Text {
                objectName: "currentLabel"
                text: qsTr("The computer where the mouse is currently located")
                font.pixelSize: 14 * page.s
                font.family: page.fonts ? page.fonts.oppoSansM : ""
                color: page.theme ? page.theme.color5 : "#949EA6"
            }

            // The PCs from left to right; one repeater per mode, as each mode
            // shows its own items.
            Item {
                objectName: "pcRowArea"
                width: parent.width
                height: Math.max(lanRow.implicitHeight, offlineRow.implicitHeight, 160 * page.s)
                Row {
                    id: lanRow
                    objectName: "lanRow"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: page.lanMode
                    spacing: 12 * page.s
                    Repeater {
                        id: lanPcs
                        model: page.manager ? page.manager.lanDeviceModel : null
                        Row {
                            spacing: 12 * page.s
                            CrossScreenPcItem {
                                objectName: "lanPc" + index
                                s: page.s; theme: page.theme; fonts: page.fonts
                                lanMode: true
                                deviceID: model.deviceID
                                deviceName: model.deviceName
                                ipAddress: model.ipAddress
                                deviceStatus: model.deviceStatus
                                isSelect: model.isSelect
                                canPair: Logic.canPair(page.pairing, model.ipAddress, model.isSelect)
                                onPairClicked: if (page.pairing) page.pairing.requestPairing(model.ipAddress)
                            }
                            ExchangeButton {
                                objectName: "lanExchange" + index
                                visible: index < lanPcs.count - 1
                                onClicked: if (page.manager) page.manager.swapDevices(index, index + 1)
                            }
                        }
                    }
                }
                Row {
                    id: offlineRow
                    objectName: "offlineRow"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !page.lanMode
                    spacing: 12 * page.s
                    Repeater {
                        id: offlinePcs
                        model: page.manager ? page.manager.lanDeviceModel : null
                        Row {
                            spacing: 12 * page.s
                            CrossScreenPcItem {
                                objectName: "offlinePc" + index
                                s: page.s; theme: page.theme; fonts: page.fonts
                                lanMode: false
                                deviceID: model.deviceID
                                deviceName: model.deviceName
                                ipAddress: model.ipAddress
                                deviceStatus: model.deviceStatus
                                isSelect: model.isSelect
                            }
                            ExchangeButton {
                                objectName: "offlineExchange" + index
                                visible: index < offlinePcs.count - 1
                                onClicked: if (page.manager) page.manager.swapDevices(index, index + 1)
                            }
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: modeSelector.height
                CrossScreenModeSelector {
                    id: modeSelector
                    objectName: "modeSelector"
                    anchors.left: parent.left
                    s: page.s
                    theme: page.theme
                    fonts: page.fonts
                    lanMode: page.lanMode
                    onChosen: if (page.manager) page.manager.setIsLanMode(lanMode)
                }
                CustomTextButton {
                    objectName: "instructionsButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: modeSelector.verticalCenter
                    s: page.s
                    theme: page.theme
                    fonts: page.fonts
                    text: qsTr("Operating Instructions")
                    onClicked: page.openGuide()
                }
            }
        }
    }

    component ExchangeButton: Item {
        id: exchange
        signal clicked()
        width: 32 * page.s
        height: 96 * page.s
        Image {
            anchors.centerIn: parent
            width: 32 * page.s
            height: width
            sourceSize: Qt.size(width, height)
            source: Logic.exchangePicture(page.light)
            opacity: exchangeArea.hovered ? 0.7 : 1
        }
        TrMouseArea {
            id: exchangeArea
            anchors.fill: parent
            onClicked: exchange.clicked()
        }
    }

    Rectangle {
        id: mask
        objectName: "guideMask"
        anchors.fill: parent
        visible: false
        z: 5
        color: "#66000000"
        MouseArea { anchors.fill: parent }
    }
    GuideFirstPop {
        id: guideFirst
        z: 6
        s: page.s
        theme: page.theme
        fonts: page.fonts
        light: page.light
        onNext: guideSecond.open()
    }
    GuideSecondPop {
        id: guideSecond
        z: 6
        s: page.s
        theme: page.theme
        fonts: page.fonts
        light: page.light
        onPrevious: guideFirst.open()
        onVisibleChanged: if (!visible && !guideFirst.visible) mask.visible = false
    }

    PairingQuestionPop {
        anchors.fill: parent
        z: 7
        s: page.s
        theme: page.theme
        fonts: page.fonts
        pairing: page.pairing
    }

    CrossScreenHighlightWindow {
        id: highlight
        objectName: "crossScreenHighlight"
        manager: page.manager
    }
}

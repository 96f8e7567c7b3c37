import QtQuick 2.15
import "../Controls"
import "Setting"
import "Setting/MsSettingLogic.js" as Logic

// The settings page of a mouse: the firmware cards of the mouse and of its
// receiver, the product colour, the wireless sleep time, the low-battery warning
// and the factory reset, with the reset dialog and the two release-notes dialogs.
Item {
    id: page
    objectName: "MsSettingPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int pageIndex: -1
    property QtObject manager: typeof ms_set_manager !== "undefined" ? ms_set_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property QtObject listManager: typeof device_list_HL !== "undefined" ? device_list_HL : null
    property QtObject configureManager: typeof configure_Manager !== "undefined" ? configure_Manager : null

    readonly property real margin: 24 * s
    // Two cards side by side fill the page between its margins, 8 apart (692 each
    // at the design's width).
    readonly property real cardWidth: (width - 2 * margin - 8 * s) / 2
    readonly property real contentTop: 80 * s
    readonly property bool wired: manager ? manager.isWired : true
    readonly property int chipType: deviceManager ? deviceManager.chipType : -1
    readonly property string productSeries: listManager ? listManager.productSeries : ""
    readonly property bool sleepVisible: Logic.sleepPanelVisible(manager ? manager.noVisibleLW : false, chipType)

    // The page asks for the mouse's settings only while it is the page shown;
    // several reasons in one turn of the event loop ask once.
    function loadInfo() { loadTimer.restart() }
    Timer {
        id: loadTimer
        interval: 0
        onTriggered: {
            if (page.manager && page.deviceManager && page.deviceManager.pageIndex === page.pageIndex)
                page.manager.loadInfo(page.pageIndex)
        }
    }
    function openMask() { mask.visible = true }
    function closeAll() {
        mask.visible = false
        resetPopup.close()
        firmwareLog.close()
        dongleLog.close()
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
    Connections {
        target: page.manager
        ignoreUnknownSignals: true
        function onFirmwareUpdateLogCleared() { firmwareLog.m_content = "" }
        function onFirmwareUpdateLogAppended(str) { firmwareLog.m_content += str }
        function onFirmwareUpdateLogPopupOpened() {
            page.openMask()
            firmwareLog.open()
        }
        function onDongleUpdateLogCleared() { dongleLog.m_content = "" }
        function onDongleUpdateLogAppended(str) { dongleLog.m_content += str }
        function onDongleUpdateLogPopupOpened() {
            page.openMask()
            dongleLog.open()
        }
    }

    MsFirmwareUpdatePanel {
        id: wiredFirmware
        objectName: "wiredFirmwarePanel"
        x: page.margin
        y: page.contentTop
        width: page.width - 2 * page.margin
        height: 96 * page.s
        visible: page.wired
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager; deviceManager: page.deviceManager
        onUpdateClicked: page.manager.getRemoteFWVersion()
        onLogClicked: page.manager.openFirmwareUpdateLogPopup()
    }
    MsFirmwareUpdatePanel {
        objectName: "wirelessFirmwarePanel"
        x: page.margin
        y: page.contentTop
        width: page.cardWidth
        height: 96 * page.s
        visible: !page.wired
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager; deviceManager: page.deviceManager
        onUpdateClicked: page.manager.getRemoteFWVersion()
        onLogClicked: page.manager.openFirmwareUpdateLogPopup()
    }
    MsDongleFirmwareUpdatePanel {
        id: dongleFirmware
        objectName: "dongleFirmwarePanel"
        x: page.width - page.margin - width
        y: page.contentTop
        width: page.cardWidth
        height: 96 * page.s
        visible: !page.wired
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager; deviceManager: page.deviceManager
        onUpdateClicked: page.manager.getRemoteDongleVersion()
        onLogClicked: page.manager.openDongleUpdateLogPopup()
    }

    MsProductColorDisplayPanel {
        id: colours
        objectName: "productColorPanel"
        x: page.margin
        y: page.contentTop + 96 * page.s + 8 * page.s
        width: page.cardWidth
        height: 114 * page.s
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
    }
    MsWirelessSleepTimePanel {
        id: sleepPanel
        objectName: "sleepTimePanel"
        x: page.width - page.margin - width
        y: colours.y
        width: page.cardWidth
        height: 114 * page.s
        visible: page.sleepVisible
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager; deviceManager: page.deviceManager
    }
    MsLowBatteryWarningPanel {
        objectName: "lowBatteryPanel"
        x: page.margin
        y: colours.y + colours.height + 8 * page.s
        width: page.cardWidth
        height: 114 * page.s
        visible: Logic.lowBatteryPanelVisible(page.chipType, page.productSeries)
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
    }

    Rectangle {
        id: resetButton
        objectName: "resetButton"
        // The right edge of the wide card, or of the receiver's card.
        x: (page.wired ? wiredFirmware.x + wiredFirmware.width : dongleFirmware.x + dongleFirmware.width) - width
        y: page.sleepVisible ? sleepPanel.y + sleepPanel.height + 8 * page.s : sleepPanel.y
        width: resetText.implicitWidth + 24 * page.s
        height: 34 * page.s
        radius: height / 2
        visible: Logic.resetVisible(page.productSeries, page.manager ? page.manager.permission : false,
                                    page.deviceManager ? page.deviceManager.deviceName : "",
                                    page.manager ? page.manager.deviceName : "",
                                    page.manager ? page.manager.connectType : "", page.wired, page.chipType)
        color: resetArea.hovered ? (page.theme ? page.theme.themeOneColor : "#97B9FF")
                                 : (page.theme ? page.theme.color7 : "#FFFFFF")
        Text {
            id: resetText
            anchors.centerIn: parent
            text: qsTr("Factory reset")
            font.pixelSize: 14 * page.s
            font.family: page.fonts ? page.fonts.oppoSansM : ""
            color: resetArea.hovered ? "#000000" : (page.theme ? page.theme.color1 : "#000000")
        }
        TrMouseArea {
            id: resetArea
            anchors.fill: parent
            onClicked: {
                page.openMask()
                resetPopup.open()
            }
        }
    }

    Rectangle {
        id: mask
        objectName: "settingsMask"
        anchors.fill: parent
        z: 5
        color: "#4D000000"
        visible: false
        MouseArea {
            anchors.fill: parent
            onClicked: page.closeAll()
        }
    }

    CustomPopup {
        id: resetPopup
        objectName: "resetPopup"
        anchors.centerIn: parent
        z: 6
        s: page.s; theme: page.theme; fonts: page.fonts
        m_title: qsTr("Factory reset")
        m_prompt: qsTr("All personalized settings will be deleted. Are you sure you want to factory reset?")
        onLeftBtnClicked: page.closeAll()
        onRightBtnClicked: {
            if (page.manager)
                page.manager.resetToDeviceDefaults()
            page.closeAll()
        }
    }

    ListModel {
        id: firmwareTabs
        ListElement { name: qsTr("Firmware update log") }
    }
    ListModel {
        id: dongleTabs
        ListElement { name: qsTr("Dongle update log") }
    }
    CustomUpdateLogPopup {
        id: firmwareLog
        objectName: "firmwareLogPopup"
        anchors.centerIn: parent
        z: 6
        s: page.s; theme: page.theme; fonts: page.fonts
        m_model: firmwareTabs
        onConfirmBtnClicked: page.closeAll()
    }
    CustomUpdateLogPopup {
        id: dongleLog
        objectName: "dongleLogPopup"
        anchors.centerIn: parent
        z: 6
        s: page.s; theme: page.theme; fonts: page.fonts
        m_model: dongleTabs
        onConfirmBtnClicked: page.closeAll()
    }
}

import QtQuick 2.15
import "../Controls"
import "Version"

// The settings page of a keyboard over "kb_set_manager": the firmware panels of
// the keyboard and its receiver with their update logs, the product colour, the
// USB report rate, the wireless sleep time and the factory reset.
Item {
    id: page
    objectName: "kbSettingPage"
    property int pageIndex: 4
    property real s: 1
    property QtObject theme
    property QtObject fonts
    readonly property QtObject manager: typeof kb_set_manager !== "undefined" ? kb_set_manager : null
    readonly property QtObject travelManager: typeof kb_travelDistance_manager !== "undefined" ? kb_travelDistance_manager : null
    readonly property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    readonly property QtObject profiles: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property bool wired: manager ? manager.isWired : true
    readonly property string deviceName: manager ? manager.deviceName : ""
    readonly property bool showsRate: ["Y700diy-75", "Y700diy-87", "Y700diy-98", "Y700diy-98 LRV"].indexOf(deviceName) >= 0
    readonly property bool showsSleep: ["RQK900-98RT", "RQK900-83RT", "RQK900-75RT"].indexOf(deviceName) < 0
    readonly property real gap: 16 * s
    readonly property real half: (width - 3 * gap) / 2

    function loadInfo() {
        if (!manager || !deviceManager || deviceManager.pageIndex !== pageIndex)
            return
        if (travelManager && travelManager.exitCalibOrDemoMode)
            travelManager.exitCalibOrDemoMode()
        manager.loadInfo(pageIndex)
    }
    function closePopups() {
        resetPopup.visible = false
        firmwareLog.close()
        dongleLog.close()
        noUpdatingPopup.visible = false
        mask.visible = false
    }
    Component.onCompleted: loadInfo()
    Connections {
        target: page.deviceManager
        ignoreUnknownSignals: true
        function onPageIndexChanged() { page.loadInfo() }
    }
    Connections {
        target: page.profiles
        ignoreUnknownSignals: true
        function onChangeConfigureTip() { page.loadInfo() }
    }
    Connections {
        target: page.manager
        ignoreUnknownSignals: true
        function onFirmwareUpdateLogCleared() { firmwareLog.m_content = "" }
        function onFirmwareUpdateLogAppended(str) { firmwareLog.m_content += str }
        function onFirmwareUpdateLogPopupOpened() { mask.visible = true; firmwareLog.open() }
        function onDongleUpdateLogCleared() { dongleLog.m_content = "" }
        function onDongleUpdateLogAppended(str) { dongleLog.m_content += str }
        function onDongleUpdateLogPopupOpened() { mask.visible = true; dongleLog.open() }
        function onNoUpdatingPopOpened(title, text) {
            noUpdatingPopup.m_title = title
            noUpdatingPopup.m_prompt = text
            mask.visible = true
            noUpdatingPopup.visible = true
        }
    }

    FirmwareUpdatePanel {
        id: firmwarePanel
        objectName: "firmwarePanel"
        x: page.gap; y: page.gap
        width: page.wired ? page.width - 2 * page.gap : page.half
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
        current: page.manager ? page.manager.curFWVersion : ""
        second: page.manager ? page.manager.curTransFWVersion : ""
        updated: page.deviceManager ? page.deviceManager.firmwareUpdated === true : false
        onUpdateClicked: if (page.manager) page.manager.getRemoteFWVersion()
        onLogClicked: if (page.manager) page.manager.openFirmwareUpdateLogPopup()
    }
    DongleFirmwareUpdatePanel {
        id: donglePanel
        objectName: "donglePanel"
        visible: !page.wired
        x: 2 * page.gap + page.half; y: page.gap
        width: page.half
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
        current: page.manager ? page.manager.curDongleVersion : ""
        second: page.manager ? page.manager.curDongleTransVersion : ""
        updated: page.deviceManager ? page.deviceManager.dongleUpdated === true : false
        updateEnabled: !page.wired
        onUpdateClicked: if (page.manager) page.manager.getRemoteDongleVersion()
        onLogClicked: if (page.manager) page.manager.openDongleUpdateLogPopup()
    }
    ProductColorDisplayPanel {
        id: colourPanel
        objectName: "productColorPanel"
        x: page.gap; y: firmwarePanel.y + firmwarePanel.height + page.gap
        width: page.half; height: 130 * page.s
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
    }
    UsbReportPanel {
        objectName: "usbReportPanel"
        visible: page.showsRate
        x: page.gap; y: colourPanel.y + colourPanel.height + page.gap
        width: page.half; height: 100 * page.s
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
    }
    WirelessSleepTimePanel {
        id: sleepPanel
        objectName: "sleepTimePanel"
        visible: page.showsSleep
        x: 2 * page.gap + page.half; y: colourPanel.y
        width: page.half; height: 130 * page.s
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
    }
    PanelButton {
        objectName: "factoryResetButton"
        s: page.s; theme: page.theme
        x: page.width - width - page.gap
        y: page.showsSleep ? sleepPanel.y + sleepPanel.height + page.gap : colourPanel.y
        text: qsTr("Factory reset")
        onClicked: { mask.visible = true; resetPopup.visible = true }
    }

    Rectangle {
        id: mask
        objectName: "popupMask"
        anchors.fill: parent
        visible: false
        color: "#4D000000"
        MouseArea { anchors.fill: parent; onClicked: page.closePopups() }
    }
    CustomPopup {
        id: resetPopup
        objectName: "resetPopup"
        visible: false
        anchors.centerIn: parent
        theme: page.theme; fonts: page.fonts
        m_title: qsTr("Factory reset")
        m_prompt: qsTr("All personalized settings will be deleted. Are you sure you want to factory reset?")
        m_leftBtnText: qsTr("Confirm")
        m_rightBtnText: qsTr("Cancel")
        onLeftBtnClicked: {
            // The per-application bindings go only once the keyboard was reset.
            if (page.manager && page.manager.resetToDeviceDefaults() && page.profiles) {
                page.profiles.deleteGameConfigById(1)
                page.profiles.deleteGameConfigById(2)
                page.profiles.deleteGameConfigById(3)
            }
            page.closePopups()
        }
        onRightBtnClicked: page.closePopups()
    }
    CustomPopup {
        id: noUpdatingPopup
        objectName: "noUpdatingPopup"
        visible: false
        anchors.centerIn: parent
        theme: page.theme; fonts: page.fonts
        leftBtnVisible: false
        m_rightBtnText: qsTr("OK")
        onRightBtnClicked: page.closePopups()
    }
    CustomUpdateLogPopup {
        id: firmwareLog
        objectName: "firmwareLogPopup"
        anchors.centerIn: parent
        theme: page.theme; fonts: page.fonts
        m_model: [{"name": qsTr("Firmware update log")}]
        onConfirmBtnClicked: page.closePopups()
    }
    CustomUpdateLogPopup {
        id: dongleLog
        objectName: "dongleLogPopup"
        anchors.centerIn: parent
        theme: page.theme; fonts: page.fonts
        m_model: [{"name": qsTr("Dongle update log")}]
        onConfirmBtnClicked: page.closePopups()
    }
}

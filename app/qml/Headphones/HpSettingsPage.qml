import QtQuick 2.15
import "../Controls"
import "Settings"

// The settings page of the "TZ4" and "TZ6": the versions of the headset and, on
// its receiver, of the receiver, with their updates and update logs, and the
// product colour.
Item {
    id: page
    objectName: "HpSettingsPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int pageIndex: -1
    property QtObject manager: typeof hp_settings_manager !== "undefined" ? hp_settings_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property QtObject configureManager: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property bool wired: manager ? manager.isWired : true
    readonly property real margin: 24 * s

    // The design's size; the device page's loader gives the page the whole page
    // area, so that its background and dim layers reach every edge at any size.
    implicitWidth: 1392 * s
    implicitHeight: 716 * s

    function loadInfo() {
        if (manager && (!deviceManager || deviceManager.pageIndex === pageIndex))
            manager.loadInfo(pageIndex)
    }
    function closeAll() {
        mask.visible = false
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
        function onFirmwareUpdateLogPopupOpened() { mask.visible = true; firmwareLog.open() }
        function onDongleUpdateLogCleared() { dongleLog.m_content = "" }
        function onDongleUpdateLogAppended(str) { dongleLog.m_content += str }
        function onDongleUpdateLogPopupOpened() { mask.visible = true; dongleLog.open() }
    }

    HpVersionDisplayPanel {
        id: headsetPanel
        x: page.margin
        y: 80 * page.s
        width: page.wired ? page.width - 2 * page.margin : (page.width - 3 * page.margin) / 2
        height: 150 * page.s
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
        marked: page.deviceManager ? page.deviceManager.firmwareUpdated === true : false
        onUpdateClicked: page.manager.getRemoteFWVersion()
        onLogClicked: page.manager.openFirmwareUpdateLogPopup()
    }
    HpWirelessVersionPanel {
        visible: !page.wired
        x: headsetPanel.x + headsetPanel.width + page.margin
        y: headsetPanel.y
        width: headsetPanel.width
        height: headsetPanel.height
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
        marked: page.deviceManager ? page.deviceManager.dongleUpdated === true : false
        onUpdateClicked: page.manager.getRemoteDongleVersion()
        onLogClicked: page.manager.openDongleUpdateLogPopup()
    }
    HpProductColorDisplayPanel {
        x: page.margin
        anchors.top: headsetPanel.bottom
        anchors.topMargin: page.margin
        width: page.width - 2 * page.margin
        height: 150 * page.s
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
    }

    Rectangle {
        id: mask
        objectName: "mask"
        anchors.fill: parent
        z: 5
        visible: false
        color: "#80000000"
        MouseArea { anchors.fill: parent; onClicked: page.closeAll() }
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

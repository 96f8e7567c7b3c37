import QtQuick 2.15
import "FirmwareTexts.js" as Texts

// The firmware popups of the main view, one of each, with their dimming layer.
// They open on the signals of whichever settings page manager exists and never
// open themselves.
Item {
    id: layer
    objectName: "firmwarePopups"
    property real s: 1
    property var theme
    readonly property var listManager: typeof device_list_HL !== "undefined" ? device_list_HL : null
    readonly property string productSeries: listManager ? listManager.productSeries : ""
    readonly property var kbManager: typeof kb_set_manager !== "undefined" ? kb_set_manager : null
    readonly property var msManager: typeof ms_set_manager !== "undefined" ? ms_set_manager : null
    readonly property var hsManager: typeof hp_settings_manager !== "undefined" ? hp_settings_manager : null
    readonly property var stManager: typeof st_setting_manager !== "undefined" ? st_setting_manager : null
    readonly property bool anyOpen: dim.visible
    property string noticeText: ""

    function imageOf(name) { return listManager ? listManager.getDeviceImg(name) : name }
    function colorOf(name) { return window && window.getProdColorType ? window.getProdColorType(name) : 1 }
    function popupByName(name) {
        for (var i = 0; i < popups.children.length; ++i) {
            if (popups.children[i].objectName === name)
                return popups.children[i]
        }
        return null
    }
    function hideAll() {
        for (var i = 0; i < popups.children.length; ++i)
            popups.children[i].visible = false
        dim.visible = false
    }
    function openFor(family, manager) {
        var popup = popupByName(Texts.popupFor(family, manager.isWired))
        if (!popup)
            return
        dim.visible = true
        popup.visible = true
    }
    function openDevicePopup(name) {
        dim.visible = true
        popupByName(name).visible = true
    }
    function showNotice(text) {
        noticeText = text
        dim.visible = true
        notice.visible = true
    }
    function startProgress(popup) {
        popup.visible = false
        progress.value = 0
        progress.failed = false
        progress.visible = true
    }

    anchors.fill: parent
    visible: dim.visible || transfer.visible

    Rectangle {
        id: dim
        objectName: "firmwareDim"
        anchors.fill: parent
        color: "#66000000"
        visible: false
        MouseArea { anchors.fill: parent }
    }

    Item {
        id: popups
        anchors.fill: parent
        FwUpGrade { anchors.centerIn: parent; s: layer.s; theme: layer.theme; manager: layer.kbManager
            deviceImage: layer.imageOf; colorType: layer.colorOf }
        MsFwUpGrade { anchors.centerIn: parent; s: layer.s; theme: layer.theme; manager: layer.msManager
            deviceImage: layer.imageOf; colorType: layer.colorOf }
        HsFwUpGrade { anchors.centerIn: parent; s: layer.s; theme: layer.theme; manager: layer.hsManager
            deviceImage: layer.imageOf; colorType: layer.colorOf }
        StFwUpGrade { anchors.centerIn: parent; s: layer.s; theme: layer.theme; manager: layer.stManager
            deviceImage: layer.imageOf; colorType: layer.colorOf }
        DongleUpGrade { anchors.centerIn: parent; s: layer.s; theme: layer.theme; manager: layer.kbManager }
        DongleMsUpGrade { anchors.centerIn: parent; s: layer.s; theme: layer.theme; manager: layer.msManager
            productSeries: layer.productSeries }
        DongleHsUpGrade { anchors.centerIn: parent; s: layer.s; theme: layer.theme; manager: layer.hsManager }
        DongleStUpGrade { anchors.centerIn: parent; s: layer.s; theme: layer.theme; manager: layer.stManager
            productSeries: layer.productSeries }
    }

    Repeater {
        model: popups.children.length
        Item {
            readonly property var popup: popups.children[index]
            Connections {
                target: popup
                function onClose() { layer.hideAll() }
                function onStartUpGrade() { layer.startProgress(popup) }
                function onCancelAction() { popup.visible = false }
            }
        }
    }

    FwStartUp {
        id: progress
        objectName: "FwStartUp"
        anchors.centerIn: parent
        s: layer.s
        theme: layer.theme
        onClose: {
            visible = false
            dim.visible = false
        }
    }

    Rectangle {
        id: notice
        objectName: "firmwareNotice"
        anchors.centerIn: parent
        width: 460 * layer.s
        height: 180 * layer.s
        radius: 16 * layer.s
        visible: false
        Column {
            anchors.centerIn: parent
            width: parent.width - 48 * layer.s
            spacing: 14 * layer.s
            Text { text: qsTr("Firmware update"); font.pixelSize: 18 * layer.s; font.weight: Font.DemiBold }
            Text { width: parent.width; wrapMode: Text.WordWrap; text: qsTr(layer.noticeText); font.pixelSize: 14 * layer.s }
            PopupButton {
                anchors.right: parent.right
                s: layer.s
                accent: true
                text: qsTr("Confirm")
                onClicked: {
                    notice.visible = false
                    dim.visible = false
                }
            }
        }
    }

    CustomProgressBarPopup {
        id: transfer
        objectName: "CustomProgressBarPopup"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 12 * layer.s
        s: layer.s
        // The macro manager of the selected device: the keyboard's for a keyboard, else the mouse's.
        readonly property var macroManager: {
            var keyboard = typeof device_manager_HL !== "undefined" && device_manager_HL
                           && device_manager_HL.deviceType === 0
            if (keyboard)
                return typeof kb_macro_manager !== "undefined" ? kb_macro_manager : null
            return typeof ms_macro_manager !== "undefined" ? ms_macro_manager : null
        }
        macroExportWaiting: macroManager ? macroManager.readyToExport : false
        onClose: visible = false
    }

    // The settings page managers of the four families.
    Repeater {
        model: [
            { family: "keyboard", manager: layer.kbManager },
            { family: "mouse", manager: layer.msManager },
            { family: "headset", manager: layer.hsManager },
            { family: "station", manager: layer.stManager }
        ]
        Item {
            readonly property string family: modelData.family
            Connections {
                target: modelData.manager
                ignoreUnknownSignals: true
                function onLowFwVersionTip() { layer.openFor(family, modelData.manager) }
                function onLowFwVersionDeviceTip() { layer.openDevicePopup("HsFwUpGrade") }
                function onNeedWiredTip() { layer.showNotice(Texts.needWiredText(layer.productSeries)) }
                function onLastFwVersionTip() { layer.showNotice("The current firmware is already the latest version") }
                function onNoFwVersionTip() { layer.showNotice("No updates available") }
                function onProgressNum(num) { progress.onProgress(num) }
                function onUpdateError() { progress.onError() }
            }
        }
    }

    // Profile transfers of the profile manager and the device manager.
    Connections {
        target: typeof configure_Manager !== "undefined" ? configure_Manager : null
        ignoreUnknownSignals: true
        function onProgressChanged(value) {
            transfer.value = value
            transfer.errorText = configure_Manager.error
            transfer.uploading = configure_Manager.isReadyToRead
            transfer.visible = value !== 100
        }
        function onErrorOccur() {
            transfer.errorText = configure_Manager.error
            transfer.errorOccured = true
        }
    }
    Connections {
        target: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
        ignoreUnknownSignals: true
        function onProgressChanged(value) {
            transfer.value = value
            transfer.visible = value !== 100
        }
    }
}

import QtQuick 2.15
import "FirmwareTexts.js" as Texts

// The firmware popups of the main view, one of each, with their dimming popupLayer.
// They open on the signals of whichever settings page manager exists and never
// open themselves.
Item {
    // Not "layer": inside the delegates below that name is the delegate item's
    // own layer property, and every handler there would call into it.
    id: popupLayer
    objectName: "firmwarePopups"
    property real s: 1
    property QtObject theme
    readonly property QtObject listManager: typeof device_list_HL !== "undefined" ? device_list_HL : null
    readonly property string productSeries: listManager ? listManager.productSeries : ""
    readonly property QtObject kbManager: typeof kb_set_manager !== "undefined" ? kb_set_manager : null
    readonly property QtObject msManager: typeof ms_set_manager !== "undefined" ? ms_set_manager : null
    readonly property QtObject hsManager: typeof hp_settings_manager !== "undefined" ? hp_settings_manager : null
    readonly property QtObject stManager: typeof st_setting_manager !== "undefined" ? st_setting_manager : null
    // Whether the dimming layer or the transfer bar is up. They are kept here,
    // not read back from the children's visible: a child of a hidden item
    // reads as hidden, so this layer would never become visible.
    property bool dimmed: false
    property bool transferShown: false
    readonly property bool anyOpen: dimmed
    property string noticeText: ""
    // A second line under the notice (empty: none).
    property string noticeDetail: ""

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
        popupLayer.dimmed = false
    }
    function openFor(family, manager) {
        var popup = popupByName(Texts.popupFor(family, manager.isWired))
        if (!popup)
            return
        popupLayer.dimmed = true
        popup.visible = true
    }
    function openDevicePopup(name) {
        popupLayer.dimmed = true
        popupByName(name).visible = true
    }
    function showNotice(text, detail) {
        noticeText = text
        noticeDetail = detail === undefined ? "" : detail
        popupLayer.dimmed = true
        notice.visible = true
    }
    function startProgress(popup) {
        popup.visible = false
        progress.begin()
        progress.visible = true
    }

    anchors.fill: parent
    visible: dimmed || transferShown

    Rectangle {
        id: dim
        objectName: "firmwareDim"
        anchors.fill: parent
        color: "#66000000"
        visible: popupLayer.dimmed
        MouseArea { anchors.fill: parent }
    }

    Item {
        id: popups
        anchors.fill: parent
        FwUpGrade { anchors.centerIn: parent; s: popupLayer.s; theme: popupLayer.theme; manager: popupLayer.kbManager
            deviceImage: popupLayer.imageOf; colorType: popupLayer.colorOf }
        MsFwUpGrade { anchors.centerIn: parent; s: popupLayer.s; theme: popupLayer.theme; manager: popupLayer.msManager
            deviceImage: popupLayer.imageOf; colorType: popupLayer.colorOf }
        HsFwUpGrade { anchors.centerIn: parent; s: popupLayer.s; theme: popupLayer.theme; manager: popupLayer.hsManager
            deviceImage: popupLayer.imageOf; colorType: popupLayer.colorOf }
        StFwUpGrade { anchors.centerIn: parent; s: popupLayer.s; theme: popupLayer.theme; manager: popupLayer.stManager
            deviceImage: popupLayer.imageOf; colorType: popupLayer.colorOf }
        DongleUpGrade { anchors.centerIn: parent; s: popupLayer.s; theme: popupLayer.theme; manager: popupLayer.kbManager }
        DongleMsUpGrade { anchors.centerIn: parent; s: popupLayer.s; theme: popupLayer.theme; manager: popupLayer.msManager
            productSeries: popupLayer.productSeries }
        DongleHsUpGrade { anchors.centerIn: parent; s: popupLayer.s; theme: popupLayer.theme; manager: popupLayer.hsManager }
        DongleStUpGrade { anchors.centerIn: parent; s: popupLayer.s; theme: popupLayer.theme; manager: popupLayer.stManager
            productSeries: popupLayer.productSeries }
    }

    Repeater {
        model: popups.children.length
        Item {
            readonly property var popup: popups.children[index]
            Connections {
                target: popup
                function onClose() { popupLayer.hideAll() }
                function onStartUpGrade() { popupLayer.startProgress(popup) }
                function onCancelAction() { popup.visible = false }
            }
        }
    }

    FwStartUp {
        id: progress
        objectName: "FwStartUp"
        anchors.centerIn: parent
        s: popupLayer.s
        theme: popupLayer.theme
        onClose: {
            visible = false
            popupLayer.dimmed = false
        }
    }

    Rectangle {
        id: notice
        objectName: "firmwareNotice"
        anchors.centerIn: parent
        width: 460 * popupLayer.s
        height: 180 * popupLayer.s
        radius: 16 * popupLayer.s
        visible: false
        Column {
            anchors.centerIn: parent
            width: parent.width - 48 * popupLayer.s
            spacing: 14 * popupLayer.s
            Text { text: qsTr("Firmware update"); font.pixelSize: 18 * popupLayer.s; font.weight: Font.DemiBold }
            Text { width: parent.width; wrapMode: Text.WordWrap; text: qsTr(popupLayer.noticeText); font.pixelSize: 14 * popupLayer.s }
            Text {
                objectName: "firmwareNoticeDetail"
                visible: popupLayer.noticeDetail !== ""
                width: parent.width
                wrapMode: Text.WordWrap
                text: popupLayer.noticeDetail
                font.pixelSize: 14 * popupLayer.s
                color: "#9A9EA6"
            }
            PopupButton {
                anchors.right: parent.right
                s: popupLayer.s
                accent: true
                text: qsTr("Confirm")
                onClicked: {
                    notice.visible = false
                    popupLayer.dimmed = false
                }
            }
        }
    }

    CustomProgressBarPopup {
        id: transfer
        objectName: "CustomProgressBarPopup"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 12 * popupLayer.s
        s: popupLayer.s
        // The macro manager of the selected device: the keyboard's for a keyboard, else the mouse's.
        readonly property QtObject macroManager: {
            var keyboard = typeof device_manager_HL !== "undefined" && device_manager_HL
                           && device_manager_HL.deviceType === 0
            if (keyboard)
                return typeof kb_macro_manager !== "undefined" ? kb_macro_manager : null
            return typeof ms_macro_manager !== "undefined" ? ms_macro_manager : null
        }
        macroExportWaiting: macroManager ? macroManager.readyToExport : false
        visible: popupLayer.transferShown
        onClose: popupLayer.transferShown = false
    }

    // The settings page managers of the four families.
    Repeater {
        model: [
            { family: "keyboard", manager: popupLayer.kbManager },
            { family: "mouse", manager: popupLayer.msManager },
            { family: "headset", manager: popupLayer.hsManager },
            { family: "station", manager: popupLayer.stManager }
        ]
        Item {
            readonly property string family: modelData.family
            Connections {
                target: modelData.manager
                ignoreUnknownSignals: true
                function onLowFwVersionTip() { popupLayer.openFor(family, modelData.manager) }
                function onLowFwVersionDeviceTip() { popupLayer.openDevicePopup("HsFwUpGrade") }
                function onNeedWiredTip() { popupLayer.showNotice(Texts.needWiredText(popupLayer.productSeries)) }
                function onLastFwVersionTip() { popupLayer.showNotice("The current firmware is already the latest version") }
                // Sent when the version manifest could not be fetched.
                function onNoFwVersionTip() {
                    popupLayer.showNotice("No updates available",
                                          qsTr("Please check the network connection and try again."))
                }
                function onProgressNum(num) { progress.onProgress(num) }
                function onUpdateFinished() { progress.onFinished() }
                function onUpdateError() { progress.onError(modelData.manager.updateFailure) }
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
            popupLayer.transferShown = value !== 100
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
            popupLayer.transferShown = value !== 100
        }
    }
}

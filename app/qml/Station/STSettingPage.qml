import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Controls"

// The settings page of a station: the firmware card with the update and the
// release notes, the product colour, the screen brightness (screen stations),
// the radio band (café edition with permission) and the factory reset.
Item {
    id: page
    objectName: "STSettingPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int pageIndex: 28
    property QtObject manager: typeof st_setting_manager !== "undefined" ? st_setting_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property QtObject configureManager: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property bool dark: typeof themeManager !== "undefined" && themeManager ? themeManager.themeFlag !== 0 : false
    readonly property color panelColor: dark ? "#1E1F22" : "#FFFFFF"
    readonly property color textColor: dark ? "#FFFFFF" : "#151515"
    readonly property string name: manager ? manager.deviceName : ""
    readonly property bool resetShown: !(name.indexOf("NQR6") >= 0 || (name.indexOf("RQPR") >= 0 && !(manager && manager.hasFrequencyBand)))

    function loadInfo() {
        if (manager && deviceManager && deviceManager.pageIndex === pageIndex)
            manager.loadInfo(pageIndex)
    }
    function versionText() {
        if (!manager)
            return ""
        var t = qsTr("Current Version: ") + manager.curFWVersion
        if (manager.curTransFWVersion !== "")
            t += " - " + manager.curTransFWVersion
        if (manager.curScreenVersion !== "")
            t += " - " + manager.curScreenVersion
        return t
    }
    function closeAll() { mask.visible = false; resetPopup.close(); firmwareLog.close(); dongleLog.close() }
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

    // The panels flow over the design's width, which stands in the middle of a
    // wider page (the window maximised).
    Flow {
        x: 24 * page.s + Math.max(0, (page.width - 1440 * page.s) / 2)
        y: 24 * page.s
        width: 1392 * page.s
        height: page.height - 48 * page.s
        spacing: 16 * page.s
        Rectangle {
            objectName: "firmwarePanel"
            width: 660 * page.s; height: 150 * page.s; radius: 12 * page.s; color: page.panelColor
            Column {
                anchors.fill: parent; anchors.margins: 20 * page.s; spacing: 14 * page.s
                Text { text: qsTr("Firmware Update"); font.pixelSize: 18 * page.s; font.bold: true; color: page.textColor }
                Text { objectName: "versionText"; text: page.versionText(); color: "#8A8D93"; font.pixelSize: 14 * page.s }
                Row {
                    spacing: 12 * page.s
                    Button {
                        text: page.manager && page.manager.isRestore ? qsTr("Restore") : qsTr("Update")
                        onClicked: page.manager.getRemoteFWVersion()
                    }
                    Button { text: qsTr("Update log"); onClicked: page.manager.openFirmwareUpdateLogPopup() }
                }
            }
        }
        Rectangle {
            objectName: "productColorPanel"
            width: 660 * page.s; height: 150 * page.s; radius: 12 * page.s; color: page.panelColor
            Column {
                anchors.fill: parent; anchors.margins: 20 * page.s; spacing: 14 * page.s
                Text { text: qsTr("Product color display"); font.pixelSize: 18 * page.s; font.bold: true; color: page.textColor }
                Row {
                    spacing: 12 * page.s
                    Repeater {
                        model: page.manager ? page.manager.productColorModel : null
                        Rectangle {
                            objectName: "colorButton" + index
                            readonly property bool checked: page.manager && page.manager.prodColorType === index + 1
                            width: 120 * page.s; height: 40 * page.s; radius: 8 * page.s
                            color: model.rectColor
                            border.width: checked ? 3 * page.s : 1
                            border.color: "#E1FF01"
                            Text { anchors.centerIn: parent; text: model.colorName; color: model.textColor }
                            MouseArea { anchors.fill: parent; onClicked: page.manager.writeProdColorType(index + 1) }
                        }
                    }
                }
            }
        }
        Rectangle {
            objectName: "screenLightPanel"
            visible: page.manager && page.manager.isHaveScreen
            width: 660 * page.s; height: 150 * page.s; radius: 12 * page.s; color: page.panelColor
            Column {
                anchors.fill: parent; anchors.margins: 20 * page.s; spacing: 10 * page.s
                Text { text: qsTr("Screen Light"); font.pixelSize: 18 * page.s; font.bold: true; color: page.textColor }
                Text { text: Math.round(lightSlider.value) + "%"; color: page.textColor; x: lightSlider.visualPosition * lightSlider.width }
                Slider {
                    id: lightSlider
                    objectName: "screenLightSlider"
                    width: parent.width
                    from: 0; to: 100; stepSize: 1
                    value: page.manager ? page.manager.screenLight : 0
                    onPressedChanged: if (!pressed) page.manager.writeScreenLight(value)
                }
                Row {
                    width: parent.width
                    Text { text: "0%"; color: "#8A8D93"; width: parent.width - 40 * page.s }
                    Text { text: "100%"; color: "#8A8D93" }
                }
            }
        }
        Rectangle {
            objectName: "frequencyBandPanel"
            visible: page.manager && page.manager.hasFrequencyBand
            width: 660 * page.s; height: 150 * page.s; radius: 12 * page.s; color: page.panelColor
            Column {
                anchors.fill: parent; anchors.margins: 20 * page.s; spacing: 10 * page.s
                Text { text: qsTr("Frequency band"); font.pixelSize: 18 * page.s; font.bold: true; color: page.textColor }
                Text { text: qsTr("After adjusting the frequency band, place the mouse on the base to re-pair"); color: "#8A8D93" }
                Row {
                    spacing: 8 * page.s
                    Repeater {
                        model: 8
                        Rectangle {
                            objectName: "bandButton" + index
                            readonly property bool current: page.manager && page.manager.channel === index
                            width: 64 * page.s; height: 36 * page.s; radius: 8 * page.s
                            color: current ? "#E1FF01" : (page.dark ? "#2A2B2F" : "#F2F3F5")
                            Text { anchors.centerIn: parent; text: index + 1; color: "#151515" }
                            MouseArea { anchors.fill: parent; onClicked: page.manager.writeChannel(index) }
                        }
                    }
                }
            }
        }
        Button {
            objectName: "resetButton"
            visible: page.resetShown
            text: qsTr("Factory reset")
            onClicked: { mask.visible = true; resetPopup.open() }
        }
    }

    Rectangle {
        id: mask
        anchors.fill: parent
        color: "#4D000000"
        visible: false
        MouseArea { anchors.fill: parent; onClicked: page.closeAll() }
    }
    CustomPopup {
        id: resetPopup
        objectName: "resetPopup"
        anchors.centerIn: parent
        s: page.s
        theme: page.theme
        m_title: qsTr("Factory reset")
        m_prompt: qsTr("All personalized settings will be deleted. Are you sure you want to factory reset?")
        m_leftBtnText: qsTr("Confirm")
        m_rightBtnText: qsTr("Cancel")
        onLeftBtnClicked: { page.manager.resetToDeviceDefaults(); page.closeAll() }
        onRightBtnClicked: page.closeAll()
    }
    CustomUpdateLogPopup {
        id: firmwareLog
        objectName: "firmwareLogPopup"
        anchors.centerIn: parent
        s: page.s; theme: page.theme; fonts: page.fonts
        m_model: [{"name": qsTr("Firmware update log")}]
        onConfirmBtnClicked: page.closeAll()
    }
    CustomUpdateLogPopup {
        id: dongleLog
        objectName: "dongleLogPopup"
        anchors.centerIn: parent
        s: page.s; theme: page.theme; fonts: page.fonts
        m_model: [{"name": qsTr("Dongle update log")}]
        onConfirmBtnClicked: page.closeAll()
    }
}

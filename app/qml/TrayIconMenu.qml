import QtQuick 2.15

// The tray icon's menu: the commands and one panel per connected device with the
// switch that picks the device whose battery the tray icon shows.
Item {
    id: root
    objectName: "trayMenu"
    readonly property real s: window ? window.scale : 1
    readonly property var theme: themeLoader.item
    readonly property var fonts: fontLoader.item
    readonly property var deviceModel: device_list_HL ? device_list_HL.deviceModel : null
    property int deviceCount: 0
    readonly property int buttonCount: (window && window.isUserControlScale) ? 4 : 3

    width: 196 * s
    height: 32 * s + deviceCount * 100 * s + (buttonCount - 1) * 32 * s
            + (deviceCount + buttonCount - 1) * 6 * s + 12 * s

    Loader { id: themeLoader; source: "qrc:/Theme/" + manager.currentTheme }
    Loader { id: fontLoader; source: "qrc:/FontManager.qml" }

    function build() {
        if (device_list_HL && device_list_HL.initCurConfig)
            device_list_HL.initCurConfig()
        trayMenuModel.clear()
        trayMenuModel.addItem("0", 0, "", qsTr("Open K BAY"), "", "", 0, "", false)
        manager.updateDeviceList()
        if (window && window.isUserControlScale)
            trayMenuModel.addItem("0", 1, "", qsTr("Reset window size"), "", "", 0, "", false)
        trayMenuModel.addItem("0", 2, "", qsTr("Minimized"), "", "", 0, "", false)
        trayMenuModel.addItem("0", 3, "", qsTr("Quit"), "", "", 0, "", false)
        deviceCount = trayMenuModel.groupCount("1")
    }
    function rebuild() {
        root.visible = false
        build()
        root.visible = true
    }

    Component.onCompleted: build()
    Connections {
        target: root.deviceModel
        ignoreUnknownSignals: true
        function onRowsInserted() { root.rebuild() }
        function onRowsRemoved() { root.rebuild() }
    }

    Rectangle {
        anchors.fill: parent
        color: root.theme ? root.theme.color7 : "#FFFFFF"
        radius: 8 * root.s
    }

    ListView {
        id: list
        objectName: "trayList"
        anchors.fill: parent
        anchors.margins: 6 * root.s
        spacing: 6 * root.s
        interactive: false
        model: trayMenuModel
        onCountChanged: root.deviceCount = trayMenuModel.groupCount("1")
        delegate: Loader {
            id: rowLoader
            readonly property string group: model.group
            width: list.width
            sourceComponent: model.group === "1" ? deviceRow : commandRow
            property var rowData: model
            property int rowIndex: index
        }
    }

    Component {
        id: commandRow
        Rectangle {
            readonly property bool hiddenRow: rowData.buttonIndex === 1 && !(window && window.isUserControlScale)
            height: hiddenRow ? 0 : 32 * root.s
            visible: !hiddenRow
            radius: 8 * root.s
            color: area.pressed ? (root.theme ? root.theme.themeOneColor : "#97B9FF")
                   : area.containsMouse ? (root.theme ? root.theme.themeOneColor8 : "#D7E0F3")
                   : (root.theme ? root.theme.color7 : "#FFFFFF")
            Text {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 8 * root.s
                text: rowData.name
                font.pixelSize: 14 * root.s
                font.family: root.fonts ? root.fonts.oppoSansM : ""
                color: root.theme ? root.theme.color1 : "#000000"
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                onClicked: manager.itemClicked(rowData.buttonIndex)
            }
        }
    }

    Component {
        id: deviceRow
        Rectangle {
            id: panel
            height: 100 * root.s
            radius: 8 * root.s
            color: root.theme ? root.theme.backgroundColor : "#F4F6F7"
            readonly property bool onBattery: root.theme
                && (rowData.connect_type === root.theme.wireless_image || rowData.connect_type === root.theme.ble_image)
                && rowData.batteryStatus === 1
            readonly property int level: parseInt(rowData.battery)
            readonly property string batteryText: isNaN(level) ? "" : rowData.battery
            Column {
                anchors.fill: parent
                anchors.margins: 8 * root.s
                spacing: 10 * root.s
                Row {
                    spacing: 8 * root.s
                    Image {
                        source: rowData.type_image
                        width: 24 * root.s; height: 24 * root.s
                        sourceSize: Qt.size(width, height)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: window ? window.getProductName(rowData.name) : rowData.name
                        font.pixelSize: 14 * root.s
                        font.family: root.fonts ? root.fonts.oppoSansM : ""
                        color: root.theme ? root.theme.color1 : "#000000"
                    }
                }
                Row {
                    spacing: 5
                    Image {
                        source: rowData.connect_type
                        width: 24 * root.s; height: 24 * root.s
                        sourceSize: Qt.size(width, height)
                    }
                    Text {
                        id: batteryLabel
                        anchors.verticalCenter: parent.verticalCenter
                        visible: panel.onBattery && panel.batteryText !== ""
                        text: panel.batteryText
                        font.pixelSize: 12 * root.s
                        color: root.theme ? root.theme.color2 : "#1E2024"
                    }
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 27 * root.s; height: 18 * root.s
                        sourceSize: Qt.size(width, height)
                        source: (root.theme && (rowData.connect_type === root.theme.wired_image || rowData.batteryStatus > 1))
                                ? root.theme.chargeBattery_image
                                : isNaN(panel.level) || panel.level > 30 ? "qrc:/Image/Icon/100battery_image.svg"
                                : panel.level > 20 ? "qrc:/Image/Icon/30battery_image.svg"
                                : "qrc:/Image/Icon/20battery_image.svg"
                    }
                    Item {
                        width: batteryLabel.visible ? 60 * root.s - batteryLabel.width - 5 : 60 * root.s
                        height: 1
                    }
                    Rectangle {
                        id: toggle
                        objectName: "powerSwitch"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36 * root.s; height: 15 * root.s
                        radius: height / 2
                        color: rowData.isActive ? (root.theme ? root.theme.accent1 : "#205EFF")
                                                : (root.theme ? root.theme.color5 : "#949EA6")
                        Rectangle {
                            width: parent.height - 4; height: width; radius: width / 2
                            anchors.verticalCenter: parent.verticalCenter
                            x: rowData.isActive ? parent.width - width - 2 : 2
                            color: "#FFFFFF"
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: manager.choicePowerSwitich(rowIndex, !rowData.isActive)
                        }
                    }
                }
                Text {
                    text: rowData.curConfigName
                    font.pixelSize: 12 * root.s
                    color: root.theme ? root.theme.color2 : "#1E2024"
                }
            }
        }
    }
}

import QtQuick 2.15

// The tray icon's menu: the commands and one panel per connected device with the
// switch that picks the device whose battery the tray icon shows.
Item {
    id: root
    objectName: "trayMenu"
    readonly property real s: window ? window.scale : 1
    readonly property QtObject theme: themeLoader.item
    readonly property QtObject fonts: fontLoader.item
    readonly property var deviceModel: device_list_HL ? device_list_HL.deviceModel : null
    property int deviceCount: 0
    readonly property int buttonCount: (window && window.isUserControlScale) ? 4 : 3

    // The height every row needs; the tray gives the most the screen under the
    // cursor holds, and the list scrolls within that.
    readonly property real fullHeight: 32 * s + deviceCount * 100 * s + (buttonCount - 1) * 32 * s
                                       + (deviceCount + buttonCount - 1) * 6 * s + 12 * s
    readonly property real maximumHeight: manager && manager.menuMaximumHeight > 0 ? manager.menuMaximumHeight : fullHeight

    width: 196 * s
    height: Math.min(fullHeight, maximumHeight)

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
        clip: true
        // Cut to the screen, the rows scroll (wheel or drag); otherwise the list stands still.
        interactive: contentHeight > height + 1
        boundsBehavior: Flickable.StopAtBounds
        model: trayMenuModel
        onCountChanged: root.deviceCount = trayMenuModel.groupCount("1")
        // The rows read their roles directly: a row object held in a property of
        // its own would turn null while the row goes, and every binding on it
        // would fail once more on the way out.
        delegate: Item {
            id: row
            readonly property bool device: model.group === "1"
            readonly property bool hiddenCommand: !device && model.buttonIndex === 1
                                                  && !(window && window.isUserControlScale)
            width: list.width
            height: device ? 100 * root.s : (hiddenCommand ? 0 : 32 * root.s)
            visible: !hiddenCommand

            Rectangle {
                objectName: "trayCommand"
                anchors.fill: parent
                visible: !row.device
                radius: 8 * root.s
                color: area.pressed ? (root.theme ? root.theme.themeOneColor : "#97B9FF")
                       : area.containsMouse ? (root.theme ? root.theme.themeOneColor8 : "#D7E0F3")
                       : (root.theme ? root.theme.color7 : "#FFFFFF")
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.leftMargin: 8 * root.s
                    text: row.device ? "" : model.name
                    font.pixelSize: 14 * root.s
                    font.family: root.fonts ? root.fonts.oppoSansM : ""
                    color: root.theme ? root.theme.color1 : "#000000"
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    enabled: !row.device
                    hoverEnabled: true
                    onClicked: manager.itemClicked(model.buttonIndex)
                }
            }

            Rectangle {
                id: panel
                anchors.fill: parent
                visible: row.device
                radius: 8 * root.s
                color: root.theme ? root.theme.backgroundColor : "#F4F6F7"
                readonly property bool onBattery: root.theme
                    && (model.connect_type === root.theme.wireless_image || model.connect_type === root.theme.ble_image)
                    && model.batteryStatus === 1
                readonly property int level: parseInt(model.battery)
                readonly property string batteryText: isNaN(level) ? "" : model.battery
                Column {
                    anchors.fill: parent
                    anchors.margins: 8 * root.s
                    spacing: 10 * root.s
                    Row {
                        spacing: 8 * root.s
                        Image {
                            source: row.device ? model.type_image : ""
                            width: 24 * root.s; height: 24 * root.s
                            sourceSize: Qt.size(width, height)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: !row.device ? "" : window ? window.getProductName(model.name) : model.name
                            font.pixelSize: 14 * root.s
                            font.family: root.fonts ? root.fonts.oppoSansM : ""
                            color: root.theme ? root.theme.color1 : "#000000"
                        }
                    }
                    Row {
                        spacing: 5
                        Image {
                            source: row.device ? model.connect_type : ""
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
                            source: !row.device ? ""
                                    : (root.theme && (model.connect_type === root.theme.wired_image || model.batteryStatus > 1))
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
                            color: model.isActive ? (root.theme ? root.theme.accent1 : "#205EFF")
                                                  : (root.theme ? root.theme.color5 : "#949EA6")
                            Rectangle {
                                width: parent.height - 4; height: width; radius: width / 2
                                anchors.verticalCenter: parent.verticalCenter
                                x: model.isActive ? parent.width - width - 2 : 2
                                color: "#FFFFFF"
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: row.device
                                onClicked: manager.choicePowerSwitich(index, !model.isActive)
                            }
                        }
                    }
                    Text {
                        text: row.device ? model.curConfigName : ""
                        font.pixelSize: 12 * root.s
                        color: root.theme ? root.theme.color2 : "#1E2024"
                    }
                }
            }
        }
    }
}

import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Component"
import "../Controls"
import "Controls"
import "StationLogic.js" as Logic

// The lighting page of a station or headset: the device picture lit in the
// zone's colour (with the light strip and nameplate buttons), the colour panel,
// the effects panel with its light switch, synchronisation and charging tab, and
// the brightness, speed and gradient direction panels. Every value comes from
// "st_lighting_manager"; every change calls it.
Item {
    id: page
    objectName: "STLightingPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int pageIndex: 27
    property QtObject manager: typeof st_lighting_manager !== "undefined" ? st_lighting_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property QtObject listManager: typeof device_list_HL !== "undefined" ? device_list_HL : null
    property QtObject configureManager: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property string model: manager ? manager.deviceName : ""
    readonly property bool dark: typeof themeManager !== "undefined" && themeManager ? themeManager.themeFlag !== 0 : false
    readonly property var chargingModels: ["RQPR3", "RQH750", "RQPR5", "RQPR8PRO", "RQPR7PRO", "RQPR8", "RQPR7"]
    readonly property var nameplateModels: ["RQPR8PRO", "RQPR7PRO", "RQPR8", "RQPR7"]
    readonly property bool syncShown: model === "RQPR3" || model === "RQH750"
                                      || (nameplateModels.indexOf(model) >= 0 && manager && manager.hasNameplate)
    readonly property bool gradientShown: manager ? (manager.gradientType === 2 || manager.gradientType === 3) : false
    readonly property bool speedShown: model === "TZ6" || (manager ? manager.hasSpeed : false)
    readonly property bool greyed: manager ? manager.lightOff !== 0 : true
    property int indexPanel: 0
    readonly property color panelColor: dark ? "#1E1F22" : "#FFFFFF"
    readonly property color textColor: dark ? "#FFFFFF" : "#151515"

    function loadInfo() {
        if (manager && deviceManager && deviceManager.pageIndex === pageIndex)
            manager.loadInfo()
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

    // ---- device picture
    Item {
        id: pictureArea
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomRow.top
        Rectangle {
            id: baseBackground
            objectName: "baseBackground"
            anchors.centerIn: parent
            width: (page.manager ? page.manager.imgWidth : 652) * page.s
            height: (page.manager ? page.manager.imgHeight : 350) * page.s
            radius: 12 * page.s
            color: !page.manager ? "transparent"
                   : page.manager.lightType === 2 ? page.manager.latestColor
                   : (page.manager.lightOff !== 0 || page.manager.lightStripHasChangeableColor) ? page.manager.lightStripLatestColor
                   : "transparent"
            gradient: page.gradientShown ? stripGradient : null
            Gradient {
                id: stripGradient
                orientation: page.manager && page.manager.lightStripGradientType === 3 ? Gradient.Horizontal : Gradient.Vertical
                GradientStop { position: 0; color: page.manager ? page.manager.startColor : "black" }
                GradientStop { position: 1; color: page.manager ? page.manager.endColor : "black" }
            }
            readonly property string img: page.listManager ? page.listManager.getDeviceImg(page.model) : page.model
            // The pictures follow the page's first frame.
            PageImage {
                objectName: "rainbowPicture"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                // The effects without a colour choice; the headset's light is its own colour.
                visible: page.manager && page.manager.lightOff === 0
                         && !(page.manager.lightType === 2 ? page.manager.hasChangeableColor
                                                           : page.manager.lightStripHasChangeableColor)
                picture: baseBackground.img !== "" ? "qrc:/Image/BackImage/" + baseBackground.img + "_0_rainbow.png" : ""
            }
            PageImage {
                objectName: "stationPicture"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                picture: baseBackground.img !== "" ? "qrc:/Image/BackImage/" + baseBackground.img + (page.dark ? "_1.png" : "_0.png") : ""
            }
            Repeater {
                model: page.manager && page.manager.hasNameplate ? [{t: qsTr("Light strip"), z: 0, x: 64, y: 315},
                                                                    {t: qsTr("Nameplate light"), z: 1, x: 480, y: 228}] : []
                Rectangle {
                    objectName: "zoneButton" + modelData.z
                    x: modelData.x * page.s
                    y: modelData.y * page.s
                    width: zoneText.implicitWidth + 24 * page.s
                    height: 26 * page.s
                    radius: height / 2
                    readonly property bool selected: page.manager && page.manager.lightType === modelData.z
                    color: selected ? "#E1FF01" : "#66000000"
                    Text {
                        id: zoneText
                        anchors.centerIn: parent
                        text: modelData.t
                        font.pixelSize: 12 * page.s
                        color: parent.selected ? "#151515" : "#FFFFFF"
                    }
                    MouseArea { anchors.fill: parent; onClicked: page.manager.switchLightType(modelData.z) }
                }
            }
        }
    }

    // ---- bottom row
    // At the design's place, which stands in the middle of a wider page (the
    // window maximised).
    Row {
        id: bottomRow
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.leftMargin: 24 * page.s + Math.max(0, (page.width - 1440 * page.s) / 2)
        anchors.bottomMargin: 16 * page.s
        spacing: 8 * page.s
        height: 270 * page.s

        StCustomRGBPanel {
            id: colorPanel
            s: page.s
            dark: page.dark
            manager: page.manager
        }

        // Effects panel
        Rectangle {
            id: effectsPanel
            objectName: "StLightEffectsPanel"
            width: 384 * page.s
            height: parent.height
            radius: 12 * page.s
            color: page.panelColor
            Row {
                x: 16 * page.s; y: 12 * page.s
                spacing: 16 * page.s
                Repeater {
                    model: page.chargingModels.indexOf(page.model) >= 0 ? [qsTr("Lighting Effects"), qsTr("Charging status")]
                                                                       : [qsTr("Lighting Effects")]
                    Text {
                        objectName: "effectsTab" + index
                        text: modelData
                        font.pixelSize: 16 * page.s
                        font.bold: page.indexPanel === index
                        color: page.indexPanel === index ? page.textColor : "#8A8D93"
                        MouseArea { anchors.fill: parent; onClicked: page.indexPanel = index }
                    }
                }
            }
            ThemeSwitch {
                objectName: "lightSwitch"
                // Above the effects grid, sized by the page's scale (not scaled as an item, which
                // would draw its rounded parts apart from the page's), so that its whole area takes the click.
                z: 1
                s: page.s
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 4 * page.s
                visible: page.model !== "TZ6"
                checked: page.manager ? page.manager.lightSwitch : false
                onToggled: page.manager.setLightSwitch(checked)
            }
            GridView {
                id: modeGrid
                objectName: "modeGrid"
                visible: page.indexPanel === 0
                x: 12 * page.s; y: 48 * page.s
                width: parent.width - 24 * page.s
                height: (page.syncShown ? 170 : 210) * page.s
                clip: true
                cellWidth: width / 3
                cellHeight: 52 * page.s
                model: page.manager ? page.manager.lightModeModel : null
                currentIndex: page.manager ? page.manager.currentIndex : -1
                delegate: Rectangle {
                    objectName: "mode" + index
                    width: modeGrid.cellWidth - 8 * page.s
                    height: modeGrid.cellHeight - 8 * page.s
                    radius: 8 * page.s
                    readonly property bool current: index === modeGrid.currentIndex
                    color: current ? "#E1FF01" : (page.dark ? "#2A2B2F" : "#F2F3F5")
                    Text {
                        anchors.centerIn: parent
                        text: (model.type === 1 ? "≋ " : "■ ") + qsTranslate("STLightingManager", model.name)
                        font.pixelSize: 13 * page.s
                        color: parent.current ? "#151515" : page.textColor
                    }
                    MouseArea { anchors.fill: parent; onClicked: page.manager.switchLightMode(index) }
                }
            }
            Column {
                visible: page.indexPanel === 1
                x: 16 * page.s; y: 56 * page.s
                spacing: 12 * page.s
                Repeater {
                    model: [{t: qsTr("Ambient Lighting"), d: qsTr("Custom priority, no charge lights"), m: 1},
                            {t: qsTr("Charging Indicator"), d: qsTr("Ambient light shows charging status"), m: 0}]
                    Rectangle {
                        objectName: "chargeChoice" + modelData.m
                        readonly property bool selected: page.manager && page.manager.lightMode === modelData.m
                        width: effectsPanel.width - 32 * page.s
                        height: 56 * page.s
                        radius: 8 * page.s
                        color: selected ? "#E1FF01" : (page.dark ? "#2A2B2F" : "#F2F3F5")
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 12 * page.s
                            Text { text: modelData.t; font.pixelSize: 14 * page.s; color: "#151515" }
                            Text { text: modelData.d; font.pixelSize: 11 * page.s; color: "#5A5D63" }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: if (page.manager.lightMode !== modelData.m) page.manager.setLightMode(modelData.m)
                        }
                    }
                }
            }
            Row {
                visible: page.syncShown
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.margins: 12 * page.s
                spacing: 8 * page.s
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    color: page.textColor
                    text: page.model === "RQPR3" ? qsTr("Synchronized headphones")
                          : page.model === "RQH750" ? qsTr("Synchronized station")
                          : (page.manager && page.manager.lightType === 0) ? qsTr("Synchronized nameplate light")
                          : qsTr("Synchronized light strip")
                }
                ThemeSwitch {
                    objectName: "syncSwitch"
                    checkable: false
                    checked: page.manager ? page.manager.backlightSync : false
                    onClicked: page.manager.writeBacklightSync()
                }
            }
        }

        // Brightness, speed and direction
        Column {
            width: 376 * page.s
            spacing: 8 * page.s
            Rectangle {
                objectName: "StLightBrightnessPanel"
                width: parent.width
                visible: page.manager && page.manager.hasBrightness
                height: !visible ? 0 : (page.speedShown || page.gradientShown) ? 131 * page.s : 270 * page.s
                radius: 12 * page.s
                color: page.panelColor
                Text { x: 16 * page.s; y: 12 * page.s; text: qsTr("Light Brightness"); color: page.textColor }
                Text {
                    anchors.right: parent.right; anchors.rightMargin: 16 * page.s; y: 12 * page.s
                    text: (page.manager ? page.manager.brightness : 0) + "%"; color: page.textColor
                }
                Slider {
                    objectName: "brightnessSlider"
                    anchors.left: parent.left; anchors.right: parent.right; anchors.margins: 16 * page.s
                    anchors.verticalCenter: parent.verticalCenter
                    from: Logic.brightnessRange(page.model).from
                    to: Logic.brightnessRange(page.model).to
                    stepSize: 1
                    value: page.manager ? page.manager.brightness : 0
                    onMoved: { page.manager.brightness = value; page.manager.updateCurrentLightMode() }
                }
                Rectangle {
                    anchors.fill: parent; radius: parent.radius; color: "#999999"; opacity: 0.6
                    visible: page.greyed; MouseArea { anchors.fill: parent }
                }
            }
            // The speed and direction panels share the place below the brightness,
            // side by side when a gradient mode has a speed.
            Row {
                id: lowerRow
                spacing: 8 * page.s
                readonly property bool both: page.speedShown && page.gradientShown
                readonly property real panelWidth: both ? (parent.width - spacing) / 2 : parent.width
                Rectangle {
                    objectName: "StLightSpeedPanel"
                    width: lowerRow.panelWidth
                    visible: page.speedShown
                    height: !visible ? 0 : page.model === "TZ6" ? 270 * page.s
                            : (page.manager && page.manager.hasBrightness) ? 131 * page.s : 270 * page.s
                    radius: 12 * page.s
                    color: page.panelColor
                    Text { x: 16 * page.s; y: 12 * page.s; text: qsTr("Light Speed"); color: page.textColor }
                    Slider {
                        id: speedSlider
                        objectName: "speedSlider"
                        anchors.left: parent.left; anchors.right: parent.right; anchors.margins: 16 * page.s
                        anchors.verticalCenter: parent.verticalCenter
                        from: Logic.speedRange(page.model).from
                        to: Logic.speedRange(page.model).to
                        stepSize: 1
                        value: page.manager ? page.manager.speed : 0
                        onMoved: { page.manager.speed = value; page.manager.updateCurrentLightMode() }
                    }
                    Rectangle {
                        anchors.fill: parent; radius: parent.radius; color: "#999999"; opacity: 0.6
                        visible: page.greyed || (page.manager && !page.manager.hasSpeed && page.model !== "TZ6")
                        MouseArea { anchors.fill: parent }
                    }
                }
                Rectangle {
                    objectName: "StGradientDirectionPanel"
                    width: lowerRow.panelWidth
                    height: 131 * page.s
                    visible: page.gradientShown
                    radius: 12 * page.s
                    color: page.panelColor
                    Text { x: 16 * page.s; y: 12 * page.s; text: qsTr("Light Direction"); color: page.textColor }
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 52 * page.s
                        width: parent.width - 36 * page.s; height: 59 * page.s; radius: 8 * page.s
                        gradient: Gradient {
                            orientation: page.manager && page.manager.gradientType === 3 ? Gradient.Horizontal : Gradient.Vertical
                            GradientStop { position: 0; color: page.manager ? page.manager.startColor : "black" }
                            GradientStop { position: 1; color: page.manager ? page.manager.endColor : "black" }
                        }
                    }
                }
            }
        }
    }
}

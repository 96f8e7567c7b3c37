import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Controls"
import "Light/LightingLogic.js" as Logic

// The lighting page of a keyboard: the zone bar, the keyboard picture with the
// preview of the mode on show, and below it the zone's panels: the colour panel,
// the mode grid (with the add cell and the delete mode) or the side-light and
// indicator modes, and the brightness, speed and gradient direction panels.
// Everything goes through "kb_lighting_manager".
Item {
    id: page
    objectName: "kbLightingPage"
    property int pageIndex: 0
    property real s: 1
    property var theme
    property var fonts
    property var manager: typeof kb_lighting_manager !== "undefined" ? kb_lighting_manager : null
    readonly property var keyboardView: typeof kb_service_manager !== "undefined" ? kb_service_manager : null
    readonly property var travelManager: typeof kb_travelDistance_manager !== "undefined" ? kb_travelDistance_manager : null
    readonly property var deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    readonly property var profiles: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property string zone: manager ? manager.moduleName : ""
    readonly property bool sideLights: zone === "SideLights"
    readonly property bool rgbIndicator: zone === "RgbIndicator"
    readonly property bool userSolidMode: manager && manager.type === 2 && manager.gradientType === 1
                                          && manager.index >= manager.countOfNonDeletableElements
    readonly property bool gradientMode: manager && manager.type === 2 && manager.gradientType !== 1
    property bool deleteMode: false
    property int indexToDelete: -1
    property int addType: 1
    width: 1392 * s
    height: 716 * s

    function loadInfo() {
        if (!manager || !deviceManager || deviceManager.pageIndex !== pageIndex)
            return
        if (travelManager && travelManager.exitCalibOrDemoMode)
            travelManager.exitCalibOrDemoMode()
        manager.setKeyboardTopItem(pageIndex, keyboardHolder)
        manager.loadInfo(pageIndex)
        deleteMode = false
        loadZones()
    }
    function loadZones() {
        zoneModel.clear()
        var zones = manager ? manager.submoduleNameList : []
        for (var i = 0; i < zones.length; ++i)
            zoneModel.append({ "name": zones[i] })
        if (zones.length > 0)
            manager.setModuleName(zones[0])
    }
    function zoneText(name) {
        if (manager && String(page.deviceManager ? page.deviceManager.deviceName : "").indexOf("H83 Air") >= 0) {
            if (name === "UnderShaft") return qsTr("Keyboard lighting")
            if (name === "SideLights") return qsTr("Status lighting")
        }
        return qsTranslate("KBLightingManager", name)
    }
    function saveAfterSlider() {
        if (sideLights)
            manager.saveSideLightMode()
        else if (rgbIndicator) {
            if (manager.chargeLight === 1) manager.saveChargeLightMode()
            else if (manager.atmosphereLight === 1) manager.saveAtmosphereLightMode()
        } else
            manager.saveLightMode()
    }
    function chooseColour(colour) {
        manager.setLatestColor(colour)
        Logic.applyColour(manager, sideLights, rgbIndicator)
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
        function onSubmoduleNameListChanged() { page.loadZones() }
    }

    ListModel { id: zoneModel }
    Row {
        id: zoneBar
        visible: zoneModel.count >= 2
        x: 40 * page.s
        y: 12 * page.s
        spacing: 16 * page.s
        Repeater {
            model: zoneModel
            delegate: RadioButton {
                objectName: "zone_" + model.name
                text: page.zoneText(model.name)
                checked: page.zone === model.name
                onClicked: page.manager.setModuleName(model.name)
                palette.windowText: "#656565"
            }
        }
    }

    Item {
        id: keyboardHolder
        objectName: "keyboardArea"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 56 * page.s
        width: page.keyboardView ? page.keyboardView.width : 1000 * page.s
        height: page.keyboardView ? page.keyboardView.height : 360 * page.s
        MouseArea {
            // Only a user's solid custom mode takes keys on the key backlight.
            anchors.fill: parent
            z: 10
            visible: page.zone === "UnderShaft" && !page.userSolidMode
            hoverEnabled: true
        }
    }
    Column {
        visible: page.zone === "UnderShaft" && page.userSolidMode
        anchors.left: keyboardHolder.right
        anchors.leftMargin: 16 * page.s
        anchors.verticalCenter: keyboardHolder.verticalCenter
        spacing: 8 * page.s
        Button { text: qsTr("Select All Keys"); onPressed: page.keyboardView.selectAllKeys() }
        Button { text: qsTr("Deselect All Keys"); onPressed: page.keyboardView.invertKeys() }
    }

    Row {
        id: bottomBand
        visible: page.zone !== ""
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16 * page.s
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12 * page.s

        // The colour panel.
        Rectangle {
            objectName: "customRGBPanel"
            width: 540 * page.s
            height: 250 * page.s
            radius: 8 * page.s
            color: "#1A1B1F"
            Column {
                id: picker
                x: 12 * page.s
                y: 12 * page.s
                spacing: 12 * page.s
                // The picker's colour, as the HSL values of its hue, saturation and value.
                function pick() {
                    var hsl = Logic.hsvToHsl(hueSlider.hue, palette.saturation, palette.value)
                    var colour = Qt.hsla(hsl.h, hsl.s, hsl.l, 1).toString().toUpperCase()
                    var shown = page.manager ? (page.manager.latestColor === "Rainbow" ? qsTr("Rainbow")
                                                : page.manager.latestColor.toUpperCase()) : ""
                    if (page.manager && colour !== shown)
                        page.manager.setLatestColor(colour)
                }
                ColorPalette {
                    id: palette
                    width: 180 * page.s
                    height: 180 * page.s
                    hue: hueSlider.hue
                    onSaturationChanged: picker.pick()
                    onValueChanged: picker.pick()
                    onM_release: Logic.applyColour(page.manager, page.sideLights, page.rgbIndicator)
                }
                HueSlider {
                    id: hueSlider
                    width: 180 * page.s
                    height: 14 * page.s
                    onHueChanged: picker.pick()
                    onM_release: Logic.applyColour(page.manager, page.sideLights, page.rgbIndicator)
                }
            }
            Column {
                x: 210 * page.s
                y: 10 * page.s
                spacing: 8 * page.s
                Text { text: qsTr("Current"); color: "#FFFFFF"; font.pixelSize: 14 * page.s }
                Row {
                    spacing: 8 * page.s
                    visible: !page.gradientMode
                    Rectangle {
                        width: 36 * page.s; height: 24 * page.s; radius: 4
                        color: page.manager && page.manager.latestColor !== "Rainbow" ? page.manager.latestColor : "transparent"
                        gradient: page.manager && page.manager.latestColor === "Rainbow" ? rainbow : null
                    }
                    Text {
                        color: "#FFFFFF"
                        text: page.manager ? (page.manager.latestColor === "Rainbow" ? qsTr("Rainbow") : page.manager.latestColor.toUpperCase()) : ""
                    }
                }
                Row {
                    spacing: 8 * page.s
                    visible: page.gradientMode
                    Button {
                        text: qsTr("Start")
                        highlighted: page.manager && !page.manager.endColorSet
                        onClicked: { page.manager.endColorSet = false; page.manager.latestColor = page.manager.startColor }
                    }
                    Rectangle {
                        width: 160 * page.s; height: 24 * page.s; radius: 4
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: page.manager ? page.manager.startColor : "black" }
                            GradientStop { position: 1; color: page.manager ? page.manager.endColor : "white" }
                        }
                    }
                    Button {
                        text: qsTr("End")
                        highlighted: page.manager && page.manager.endColorSet
                        onClicked: {
                            page.manager.endColorSet = true
                            page.manager.latestColor = page.manager.endColor
                            page.manager.endColorDefined = true
                        }
                    }
                }
                Text { text: qsTr("Preset"); color: "#FFFFFF"; font.pixelSize: 14 * page.s }
                Row {
                    spacing: 6 * page.s
                    Repeater {
                        model: ["#FF0000", "#FF8A00", "#FFF500", "#00FF0A", "#00F0FF", "#0094FF", "#000AFF", "#FA00FF"]
                        delegate: Rectangle {
                            readonly property bool random: index === 0 && page.manager && page.manager.type === 1
                            width: 32 * page.s; height: 32 * page.s; radius: 16 * page.s
                            color: modelData
                            gradient: random ? rainbow : null
                            MouseArea {
                                anchors.fill: parent
                                onClicked: {
                                    if (parent.random) {
                                        page.manager.setColorType(0)
                                        var saved = page.sideLights ? page.manager.saveSideLightMode() : page.manager.saveLightMode()
                                        if (saved)
                                            page.manager.latestColor = "Rainbow"
                                    } else {
                                        page.chooseColour(modelData)
                                    }
                                }
                            }
                        }
                    }
                }
                Text { text: qsTr("RGB"); color: "#FFFFFF"; font.pixelSize: 14 * page.s }
                Row {
                    spacing: 6 * page.s
                    Repeater {
                        id: rgbFields
                        model: 3
                        delegate: TextField {
                            width: 60 * page.s
                            enabled: page.manager && page.manager.latestColor !== "Rainbow"
                            validator: IntValidator { bottom: 0; top: 999 }
                            onEditingFinished: {
                                if (parseInt(text) > 255)
                                    text = "255"
                                page.chooseColour(Logic.channelsToColour(parseInt(rgbFields.itemAt(0).text) || 0,
                                                                         parseInt(rgbFields.itemAt(1).text) || 0,
                                                                         parseInt(rgbFields.itemAt(2).text) || 0))
                            }
                            text: {
                                var c = page.manager ? page.manager.latestColor : ""
                                return /^#[0-9A-Fa-f]{6}$/.test(c) ? String(parseInt(c.substr(1 + 2 * index, 2), 16)) : ""
                            }
                        }
                    }
                }
            }
            Rectangle {
                // Solid modes without a colour choice and the device's solid custom modes.
                anchors.fill: parent
                radius: parent.radius
                color: "#000000"
                opacity: 0.6
                visible: page.manager && ((page.manager.type === 1 && !page.manager.hasChangeableColor)
                         || (page.manager.type === 2 && page.manager.gradientType === 1
                             && page.manager.index < page.manager.countOfNonDeletableElements))
                MouseArea { anchors.fill: parent }
            }
        }

        // The mode grid of the key backlight.
        Rectangle {
            objectName: "lightingEffectsPanel"
            visible: page.zone === "UnderShaft"
            width: 420 * page.s
            height: 250 * page.s
            radius: 8 * page.s
            color: "#1A1B1F"
            Text { x: 12 * page.s; y: 10 * page.s; text: qsTr("Lighting Effects"); color: "#FFFFFF"; font.pixelSize: 14 * page.s }
            Button {
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 4 * page.s
                text: page.deleteMode ? qsTr("Done") : qsTr("Delete")
                onClicked: page.deleteMode = !page.deleteMode
            }
            GridView {
                id: modeGrid
                x: 12 * page.s
                y: 44 * page.s
                width: parent.width - 24 * page.s
                height: parent.height - 54 * page.s
                clip: true
                cellWidth: width / 3
                cellHeight: height / 4
                model: page.manager ? page.manager.lightModeModel : null
                currentIndex: page.manager ? page.manager.index : 0
                ScrollBar.vertical: ScrollBar {}
                delegate: Rectangle {
                    width: modeGrid.cellWidth - 6 * page.s
                    height: modeGrid.cellHeight - 6 * page.s
                    radius: 4 * page.s
                    readonly property bool fixed: index < (page.manager ? page.manager.countOfNonDeletableElements : 0)
                    color: index === modeGrid.currentIndex && index !== 0 ? "#205EFF" : "#26282E"
                    opacity: page.deleteMode && fixed ? 0.3 : 1
                    Text {
                        anchors.centerIn: parent
                        color: "#FFFFFF"
                        font.pixelSize: 12 * page.s
                        text: index === 0 ? "+" : (model.type === 1 ? "◎ " : "■ ") + qsTranslate("KBLightingManager", String(model.name))
                    }
                    Text {
                        visible: page.deleteMode && !parent.fixed
                        anchors.right: parent.right
                        anchors.top: parent.top
                        text: "✕"
                        color: "#FF5050"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (index === 0) {
                                if (!page.deleteMode)
                                    addPopup.open()
                            } else if (!page.deleteMode) {
                                page.manager.setCurrentLightMode(index)
                                page.manager.endColorDefined = true
                                if (page.deviceManager) page.deviceManager.clearSelectedKey()
                            } else if (!parent.fixed) {
                                page.indexToDelete = index
                                deletePopup.open()
                            }
                        }
                    }
                }
            }
            Rectangle {
                // The key backlight is off: the modes take no clicks.
                anchors.fill: parent
                radius: parent.radius
                color: "#000000"
                opacity: 0.6
                visible: backlightToggle.visible && !backlightToggle.checked
                MouseArea { anchors.fill: parent }
            }
            Switch {
                id: backlightToggle
                visible: page.deviceManager && String(page.deviceManager.deviceName).indexOf("Y700diy") >= 0
                anchors.right: parent.right
                anchors.rightMargin: 100 * page.s
                anchors.top: parent.top
                checked: page.manager ? page.manager.backlightSwitch : true
                onClicked: page.manager.writeBacklightSwitch()
            }
        }

        // The side light modes.
        Rectangle {
            objectName: "sideLightingEffectsPanel"
            visible: page.sideLights
            width: 420 * page.s
            height: 250 * page.s
            radius: 8 * page.s
            color: "#1A1B1F"
            Text { x: 12 * page.s; y: 10 * page.s; text: qsTr("Lighting Effects"); color: "#FFFFFF"; font.pixelSize: 14 * page.s }
            Switch {
                id: sideSwitch
                anchors.right: parent.right
                text: qsTr("Close")
                palette.windowText: "#FFFFFF"
                checked: page.manager ? page.manager.sideLight === 0 : false
                onPressed: {
                    page.manager.sideLight = checked ? 0 : 1
                    page.manager.setSideLightSwitch(checked ? 1 : 0)
                }
            }
            GridView {
                id: sideGrid
                x: 12 * page.s
                y: 50 * page.s
                width: parent.width - 24 * page.s
                height: 120 * page.s
                cellWidth: width / 3
                cellHeight: height / 2
                model: page.manager ? page.manager.sideLightModeModel : null
                currentIndex: page.manager ? page.manager.index : 0
                delegate: Rectangle {
                    width: sideGrid.cellWidth - 6 * page.s
                    height: sideGrid.cellHeight - 6 * page.s
                    radius: 4 * page.s
                    color: index === sideGrid.currentIndex ? "#205EFF" : "#26282E"
                    Text { anchors.centerIn: parent; color: "#FFFFFF"; text: qsTranslate("KBLightingManager", String(model.name)) }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            page.manager.setSideCurrentLightMode(index)
                            if (page.deviceManager) page.deviceManager.clearSelectedKey()
                        }
                    }
                }
            }
        }

        // The indicator's two modes.
        Rectangle {
            objectName: "rgbLightPanel"
            visible: page.rgbIndicator
            width: 420 * page.s
            height: 250 * page.s
            radius: 8 * page.s
            color: "#1A1B1F"
            Column {
                x: 12 * page.s
                y: 10 * page.s
                spacing: 10 * page.s
                Text { text: qsTr("Lighting Effects"); color: "#FFFFFF"; font.pixelSize: 14 * page.s }
                RadioButton {
                    text: qsTr("Decorative light status")
                    palette.windowText: "#FFFFFF"
                    checked: page.manager && page.manager.atmosphereLight === 1
                    onClicked: page.manager.initAtmosphereDynamicLightMode()
                }
                RadioButton {
                    text: qsTr("Charging status")
                    palette.windowText: "#FFFFFF"
                    checked: page.manager && page.manager.chargeLight === 1
                    onClicked: page.manager.initChargeDynamicLightMode()
                }
            }
        }

        // Brightness, speed and gradient direction.
        Rectangle {
            width: 400 * page.s
            height: 250 * page.s
            radius: 8 * page.s
            color: "#1A1B1F"
            Column {
                x: 12 * page.s
                y: 10 * page.s
                spacing: 6 * page.s
                width: parent.width - 24 * page.s
                Text {
                    visible: page.manager && page.manager.hasBrightness
                    text: qsTr("Light Brightness") + "  " + (page.manager ? page.manager.brightness : 0) + "%"
                    color: "#FFFFFF"
                }
                Slider {
                    visible: page.manager && page.manager.hasBrightness
                    width: parent.width
                    from: 0; to: 100; stepSize: 1
                    value: page.manager ? page.manager.brightness : 0
                    onMoved: if (Math.round(value) !== page.manager.brightness) { page.manager.setBrightness(Math.round(value)); page.saveAfterSlider() }
                }
                Text {
                    visible: speedSlider.visible
                    text: qsTr("Light Speed")
                    color: "#FFFFFF"
                }
                Slider {
                    id: speedSlider
                    visible: page.manager && !page.rgbIndicator && page.manager.type === 1 && page.manager.hasSpeed
                    width: parent.width
                    from: 50; to: 100; stepSize: 1
                    value: page.manager ? page.manager.speed : 50
                    onMoved: if (Math.round(value) !== page.manager.speed) { page.manager.setSpeed(Math.round(value)); page.saveAfterSlider() }
                }
                Text { visible: page.gradientMode; text: qsTr("Light Direction"); color: "#FFFFFF" }
                Rectangle {
                    visible: page.gradientMode
                    width: parent.width
                    height: 24 * page.s
                    gradient: Gradient {
                        orientation: page.manager && page.manager.gradientType === 2 ? Gradient.Vertical : Gradient.Horizontal
                        GradientStop { position: 0; color: page.manager ? page.manager.startColor : "black" }
                        GradientStop { position: 1; color: page.manager ? page.manager.endColor : "white" }
                    }
                }
                Row {
                    visible: page.gradientMode
                    spacing: 8 * page.s
                    Repeater {
                        model: [{ t: 2, text: qsTr("Up/Down") }, { t: 3, text: qsTr("Left/Right") }]
                        delegate: Button {
                            text: modelData.text
                            visible: page.manager && (page.manager.index >= page.manager.countOfNonDeletableElements
                                                      || page.manager.gradientType === modelData.t)
                            highlighted: page.manager && page.manager.gradientType === modelData.t
                            onClicked: {
                                if (page.manager.gradientType === modelData.t) {
                                    var start = page.manager.startColor
                                    page.manager.setStartColor(page.manager.endColor)
                                    page.manager.setEndColor(start)
                                } else {
                                    page.manager.setGradientType(modelData.t)
                                }
                                page.manager.saveLightMode()
                            }
                        }
                    }
                }
            }
        }
    }

    Gradient {
        id: rainbow
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: "#FF0000" }
        GradientStop { position: 0.33; color: "#FFF500" }
        GradientStop { position: 0.66; color: "#00F0FF" }
        GradientStop { position: 1.0; color: "#FA00FF" }
    }

    Popup {
        id: addPopup
        objectName: "addCustomLightModePopup"
        anchors.centerIn: parent
        modal: true
        width: 420 * page.s
        height: 240 * page.s
        onClosed: page.addType = 1
        Column {
            spacing: 10 * page.s
            Text { text: qsTr("Add custom Lighting Effect"); font.pixelSize: 16 * page.s }
            TextField {
                id: nameField
                width: 380 * page.s
                placeholderText: qsTr("Please enter the name")
                onTextChanged: {
                    var cut = Logic.cutToUtf8Bytes(text, 12)
                    if (cut !== text)
                        text = cut
                }
            }
            Text { text: qsTr("Up to 4 Chinese characters or 12 English letters/numbers"); font.pixelSize: 11 * page.s; color: "#95989E" }
            Row {
                RadioButton { text: qsTr("Solid"); checked: page.addType === 1; onClicked: page.addType = 1 }
                RadioButton { text: qsTr("Gradient"); checked: page.addType === 3; onClicked: page.addType = 3 }
            }
            Row {
                spacing: 10 * page.s
                Button { text: qsTr("Cancel"); onClicked: { nameField.text = ""; addPopup.close() } }
                Button {
                    text: qsTr("OK")
                    onClicked: {
                        if (!page.manager.isInvalidString(nameField.text))
                            return
                        var added = page.manager.addCustomLightMode(nameField.text, page.addType)
                        nameField.text = ""
                        addPopup.close()
                        if (added) {
                            page.manager.setCurrentLightMode(page.manager.lightModeModel.rowCount() - 1)
                            modeGrid.positionViewAtIndex(modeGrid.count - 1, GridView.Center)
                            page.manager.endColorDefined = false
                        }
                    }
                }
            }
        }
    }

    Popup {
        id: deletePopup
        anchors.centerIn: parent
        modal: true
        width: 420 * page.s
        height: 180 * page.s
        Column {
            spacing: 10 * page.s
            Text { text: qsTr("Delete Custom Lighting Effect"); font.pixelSize: 16 * page.s }
            Text {
                width: 380 * page.s
                wrapMode: Text.Wrap
                text: qsTr("Confirm deletion of this lighting effect. Once deleted, it must be re-added and cannot be recovered.")
            }
            Row {
                spacing: 10 * page.s
                Button { text: qsTr("Cancel"); onClicked: deletePopup.close() }
                Button {
                    text: qsTr("Confirm")
                    onClicked: {
                        if (page.indexToDelete === page.manager.index) {
                            page.manager.setCurrentLightMode(1)
                            modeGrid.positionViewAtBeginning()
                        }
                        page.manager.deleteCustomLightMode(page.indexToDelete)
                        deletePopup.close()
                    }
                }
            }
        }
    }
}

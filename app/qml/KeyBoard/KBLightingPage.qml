import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Controls"
import "Lighting"
import "Lighting/Controls"

// The lighting page of a keyboard: the zone bar, the keyboard picture with the
// preview of the mode on show, and below it the layout of the zone on show (key
// backlight, side light or indicator light), with the dialogs that add and
// delete a custom mode over one dim layer. Everything goes through
// "kb_lighting_manager"; the panels show its properties and ask it for changes.
Item {
    id: page
    objectName: "kbLightingPage"
    property int pageIndex: 0
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof kb_lighting_manager !== "undefined" ? kb_lighting_manager : null
    readonly property QtObject keyboardView: typeof kb_service_manager !== "undefined" ? kb_service_manager : null
    readonly property QtObject travelManager: typeof kb_travelDistance_manager !== "undefined" ? kb_travelDistance_manager : null
    readonly property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    readonly property QtObject profiles: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property string deviceName: deviceManager ? String(deviceManager.deviceName) : ""
    readonly property string zone: manager ? manager.moduleName : ""
    // The other zones' layouts are made the first time their zone is shown, and
    // kept: entering the keyboard makes only the layout of the zone it shows.
    property bool sideLightShown: false
    property bool indicatorShown: false
    function noteZoneShown() {
        if (zone === "SideLights")
            sideLightShown = true
        else if (zone === "RgbIndicator")
            indicatorShown = true
    }
    onZoneChanged: noteZoneShown()
    readonly property bool userSolidMode: manager ? manager.type === 2 && manager.gradientType === 1
                                                    && manager.index >= manager.countOfNonDeletableElements
                                                  : false
    readonly property alias underShaft: underShaft
    readonly property alias addPopup: addPopup
    // The design's size; the device page's loader gives the page the whole page
    // area, so that its background and dim layers reach every edge at any size.
    implicitWidth: 1392 * s
    implicitHeight: 716 * s
    // On a page larger than the design's (the window maximised) the zone bar keeps
    // its place beside the centred keyboard, and the keyboard comes down by half
    // the height the page gained, towards the panels at the bottom.
    readonly property real blockX: Math.max(0, (width - 1440 * s) / 2)
    readonly property real blockY: Math.max(0, (height - 764 * s) / 2)

    function loadInfo() {
        if (!manager || !deviceManager || deviceManager.pageIndex !== pageIndex)
            return
        if (travelManager && travelManager.exitCalibOrDemoMode)
            travelManager.exitCalibOrDemoMode()
        manager.setKeyboardTopItem(pageIndex, keyboardHolder)
        manager.loadInfo(pageIndex)
        underShaft.effects.deleteModeEnabled = false
        loadZones()
    }
    function loadZones() {
        var zones = manager ? manager.submoduleNameList : []
        // The page shown again with the same zones keeps its zone cells.
        var same = zoneModel.count === zones.length
        for (var k = 0; same && k < zones.length; ++k)
            same = zoneModel.get(k).name === zones[k]
        if (!same) {
            zoneModel.clear()
            for (var i = 0; i < zones.length; ++i)
                zoneModel.append({ "name": zones[i] })
        }
        if (zones.length > 0)
            manager.setModuleName(zones[0])
    }
    // The zone's text in the user's language. The zone names are the keyboard's
    // codes; without a translation of its own a zone reads as the name the
    // overview gives its light.
    function zoneText(name) {
        if (deviceName.indexOf("H83 Air") >= 0) {
            if (name === "UnderShaft")
                return qsTr("Keyboard lighting")
            if (name === "SideLights")
                return qsTr("Status lighting")
        }
        var translated = qsTranslate("KBLightingManager", name)
        if (translated !== name)
            return translated
        if (name === "UnderShaft")
            return qsTr("Under-switch Light")
        if (name === "SideLights")
            return qsTr("Side Light")
        if (name === "RgbIndicator")
            return qsTr("Indicator Light")
        return name
    }
    function closePopups() {
        addPopup.close()
        deletePopup.close()
    }
    function added(succeeded) {
        addPopup.type = 1
        if (!succeeded)
            return
        manager.setCurrentLightMode(manager.lightModeModel.rowCount() - 1)
        underShaft.effects.showLast()
        manager.setEndColorDefined(false)
    }
    function confirmDelete() {
        var row = underShaft.effects.indexToDelete
        if (row === manager.index) {
            manager.setCurrentLightMode(1)
            underShaft.effects.showFirst()
        }
        manager.deleteCustomLightMode(row)
        deletePopup.close()
    }

    Component.onCompleted: {
        noteZoneShown()
        loadInfo()
    }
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
        objectName: "zoneBar"
        visible: zoneModel.count >= 2
        x: 40 * page.s + page.blockX
        y: 12 * page.s + page.blockY
        spacing: 16 * page.s
        Repeater {
            model: zoneModel
            delegate: RadioButton {
                objectName: "zone_" + model.name
                text: page.zoneText(model.name)
                // The bar shows the manager's zone; a click only asks for another.
                checkable: false
                checked: page.zone === model.name
                onClicked: page.manager.setModuleName(model.name)
                palette.windowText: page.theme ? page.theme.color1 : "#000000"
            }
        }
    }

    Item {
        id: keyboardHolder
        objectName: "keyboardArea"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 56 * page.s + page.blockY
        width: page.keyboardView ? page.keyboardView.width : 1000 * page.s
        height: page.keyboardView ? page.keyboardView.height : 360 * page.s
        MouseArea {
            // Only a user's solid custom mode takes keys on the key backlight.
            objectName: "keyBlocker"
            anchors.fill: parent
            z: 10
            visible: page.zone === "UnderShaft" && !page.userSolidMode
            hoverEnabled: true
        }
    }
    Column {
        objectName: "keySelectionButtons"
        visible: page.zone === "UnderShaft" && page.userSolidMode
        anchors.left: keyboardHolder.right
        anchors.leftMargin: 16 * page.s
        anchors.verticalCenter: keyboardHolder.verticalCenter
        spacing: 8 * page.s
        Button { objectName: "selectAllKeys"; text: qsTr("Select All Keys"); onPressed: page.keyboardView.selectAllKeys() }
        Button { objectName: "deselectAllKeys"; text: qsTr("Deselect All Keys"); onPressed: page.keyboardView.invertKeys() }
    }

    Item {
        id: bottomBand
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16 * page.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: childrenRect.width
        height: 250 * page.s
        UnderShaftLight {
            id: underShaft
            visible: page.zone === "UnderShaft"
            s: page.s
            theme: page.theme
            fonts: page.fonts
            deviceName: page.deviceName
            onAddBtnClicked: addPopup.open()
            onDeleted: deletePopup.open()
        }
        Loader {
            active: page.sideLightShown
            visible: page.zone === "SideLights"
            sourceComponent: SideLight {
                s: page.s
                theme: page.theme
                fonts: page.fonts
            }
        }
        Loader {
            active: page.indicatorShown
            visible: page.zone === "RgbIndicator"
            sourceComponent: RgbLight {
                s: page.s
                theme: page.theme
                fonts: page.fonts
            }
        }
    }

    // The dim layer of the two dialogs; a click on it closes them.
    Rectangle {
        objectName: "popupLayer"
        anchors.fill: parent
        color: "#000000"
        opacity: 0.5
        visible: addPopup.visible || deletePopup.visible
        MouseArea { anchors.fill: parent; onClicked: page.closePopups() }
    }
    AddCustomLightModePopup {
        id: addPopup
        anchors.centerIn: parent
        s: page.s
        theme: page.theme
        fonts: page.fonts
        onCancelBtnClicked: type = 1
        onOkBtnClicked: function(succeeded) { page.added(succeeded) }
    }
    CustomPopup {
        id: deletePopup
        objectName: "deleteLightModePopup"
        anchors.centerIn: parent
        s: page.s
        theme: page.theme
        fonts: page.fonts
        onLeftBtnClicked: close()
        onRightBtnClicked: page.confirmDelete()
    }
}

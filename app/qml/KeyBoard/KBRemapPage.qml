import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Controls"
import "Remap"
import "Remap/Macro"
import "Remap/Macro/KbMacroLogic.js" as KbLogic

// The remap page of a keyboard: the keyboard picture with the layer switch and the
// knob boxes, the tabs of the modules, and below them the panel of the module.
// Everything goes through "kb_remap_manager" and, for macros, "kb_macro_manager".
Item {
    id: page
    objectName: "kbRemapPage"
    property int pageIndex: 0
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof kb_remap_manager !== "undefined" ? kb_remap_manager : null
    property QtObject macroManager: typeof kb_macro_manager !== "undefined" ? kb_macro_manager : null
    readonly property QtObject keyboardView: typeof kb_service_manager !== "undefined" ? kb_service_manager : null
    readonly property QtObject travelManager: typeof kb_travelDistance_manager !== "undefined" ? kb_travelDistance_manager : null
    readonly property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    readonly property QtObject profiles: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property string moduleName: manager ? manager.moduleName : "Common"
    readonly property string deviceName: manager ? manager.deviceName : ""
    readonly property real bottomRowHeight: 270 * s
    readonly property real tabBarHeight: 38 * s
    readonly property real tabBarMargin: 30 * s
    property int indexToDelete: -1
    // The knob action whose function list is open: 0 none, 1 left, 2 right, 3 forward, 4 backward, 5 click.
    property int knobAction: 0

    function loadInfo() {
        if (!manager || !deviceManager || deviceManager.pageIndex !== pageIndex)
            return
        if (travelManager && travelManager.exitCalibOrDemoMode)
            travelManager.exitCalibOrDemoMode()
        manager.setKeyboardTopItem(pageIndex, keyboardHolder)
        manager.loadInfo(pageIndex)
        manager.setCharactersPanelIndex(0)
    }
    function confirmDeletion() {
        if (macroManager)
            macroManager.deleteMacroInfoAtIndex(indexToDelete)
        deletePopup.close()
    }
    // The delete is written after its pause; the editor follows it then.
    function afterDeletion() {
        if (!macroManager)
            return
        if (indexToDelete === 0) {
            macroManager.resetRecordedContentPanel()
        } else if (macroManager.macroInfoModel) {
            var last = macroManager.macroInfoModel.rowCount() - 1
            macroEditor.scrollToIndex(last)
            macroManager.getMacroAtIndex(last)
        }
    }
    function openEditor(index) {
        macroEditor.scrollToIndex(index)
        macroEditor.visible = true
    }

    Component.onCompleted: loadInfo()
    Connections {
        target: page.macroManager
        ignoreUnknownSignals: true
        function onMacroDeleteFinished(ok, index) { page.afterDeletion() }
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

    // A left click on empty page space closes any open knob list.
    MouseArea {
        anchors.fill: parent
        onClicked: page.knobAction = 0
    }

    // The keyboard picture: the keyboard view's pane becomes a child of the holder.
    Item {
        id: keyboardArea
        objectName: "keyboardArea"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: tabBar.top
        anchors.bottomMargin: page.tabBarMargin
        Rectangle {
            id: keyboardHolder
            objectName: "keyboardHolder"
            property QtObject theme: page.theme
            anchors.centerIn: parent
            width: page.keyboardView ? page.keyboardView.width : 0
            height: page.keyboardView ? page.keyboardView.height : 0
            color: "transparent"
        }
    }

    // The layers the keyboard's system mode offers.
    ListView {
        id: layers
        objectName: "layerSwitch"
        readonly property int mode: page.manager ? page.manager.systemMode : 0
        x: page.width / 2 + (page.keyboardView ? page.keyboardView.width : 0) / 2 + (page.deviceName === "S67" ? 176 : 27) * page.s
        y: (page.height - page.bottomRowHeight - page.tabBarHeight - page.tabBarMargin) / 2
           - (page.keyboardView ? page.keyboardView.height : 0) / 2 + 60 * page.s
        width: 90 * page.s
        height: 180 * page.s
        spacing: 20 * page.s
        interactive: false
        model: KbLogic.layerEntries(mode)
        delegate: Rectangle {
            objectName: "layer_" + modelData.name
            readonly property bool checked: page.manager && page.manager.layerID === modelData.layer
            width: 90 * page.s
            height: 28 * page.s
            radius: 14 * page.s
            color: checked ? (page.theme ? page.theme.themeOneColor : "#5C8DFF") : (page.theme ? page.theme.color7 : "#FFFFFF")
            Text {
                anchors.centerIn: parent
                text: qsTranslate("KBRemapManager", modelData.name)
                font.pixelSize: 12 * page.s
                color: parent.checked ? "#FFFFFF" : (page.theme ? page.theme.color1 : "#000000")
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onClicked: if (page.manager) page.manager.setLayerID(modelData.layer)
                onPositionChanged: {
                    if (!page.manager) return
                    var p = mapToGlobal(mouse.x, mouse.y)
                    page.manager.x = p.x
                    page.manager.y = p.y
                }
            }
        }
    }

    // The knob boxes of the knob models.
    KnobBox {
        id: rotateBox
        objectName: "rotateBox"
        visible: page.deviceName === "Z80"
        x: (page.manager ? page.manager.lRx : 0) * page.s
        y: (page.manager ? page.manager.lRy : 0) * page.s
        s: page.s
        theme: page.theme
        vertical: false
        entries: [
            { action: 1, label: "Rotate Left/", text: page.manager ? page.manager.leftRollerText : "", image: "leftRoller" },
            { action: 2, label: "Rotate Right/", text: page.manager ? page.manager.rightRollerText : "", image: "rightRoller" },
            { action: 5, label: "Click/", text: page.manager ? page.manager.clickRollerText : "", image: "clicked" }
        ]
        checkedAction: page.knobAction
        onActionClicked: function(action) { page.knobAction = page.knobAction === action ? 0 : action }
    }
    KnobBox {
        id: scrollBox
        objectName: "scrollBox"
        visible: page.deviceName === "Z80" || page.deviceName === "S67"
        // Where the model puts it, but never over the keys: a box that would
        // reach into the keyboard picture stands just left of it.
        x: Math.max(4 * page.s, Math.min((page.manager ? page.manager.fBx : 0) * page.s,
                                         keyboardArea.x + keyboardHolder.x - width - 8 * page.s))
        y: (page.manager ? page.manager.fBy : 0) * page.s
        s: page.s
        theme: page.theme
        vertical: true
        entries: [
            { action: 3, label: "Scroll Forward/", text: page.manager ? page.manager.forwordRollerText : "", image: "forwordRoller" },
            { action: 4, label: "Scroll Backward/", text: page.manager ? page.manager.backRollerText : "", image: "backRoller" }
        ]
        checkedAction: page.knobAction
        onActionClicked: function(action) { page.knobAction = page.knobAction === action ? 0 : action }
    }
    CustomRotationDropBox {
        objectName: "clickDropBox"
        z: 5
        visible: page.knobAction === 5 && page.deviceName === "Z80"
        s: page.s
        theme: page.theme
        matrixWidth: 140
        buttonItems: page.manager ? page.manager.clickedList : []
        x: rotateBox.x + rotateBox.buttonWidth(0) + rotateBox.buttonWidth(1)
        y: rotateBox.y + 50 * page.s
        onButtonClicked: function(text, index) {
            if (page.manager) page.manager.setRollerKeyInfo(index, 5)
            page.knobAction = 0
        }
    }
    CustomRotationDropBox {
        objectName: "rotationDropBox"
        z: 5
        visible: page.knobAction >= 1 && page.knobAction <= 4 && (page.deviceName === "Z80" || page.deviceName === "S67")
        s: page.s
        theme: page.theme
        matrixWidth: 140
        buttonItems: page.manager ? page.manager.rollerList : []
        x: page.knobAction >= 3 ? scrollBox.x : rotateBox.x + (page.knobAction === 2 ? rotateBox.buttonWidth(0) : 0)
        y: page.knobAction === 1 || page.knobAction === 2 ? rotateBox.y + 50 * page.s
         : scrollBox.y + (page.knobAction === 3 ? 40 : 80) * page.s
        onButtonClicked: function(text, index) {
            if (page.manager) page.manager.setRollerKeyInfo(index, page.knobAction)
            page.knobAction = 0
        }
    }

    // The tabs of the modules.
    ListView {
        id: tabBar
        objectName: "tabBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: bottomRow.top
        anchors.bottomMargin: page.tabBarMargin
        width: contentWidth
        height: page.tabBarHeight
        orientation: ListView.Horizontal
        interactive: false
        spacing: 20 * page.s
        model: page.manager ? page.manager.submoduleNameList : []
        delegate: Rectangle {
            objectName: "tab_" + modelData
            readonly property bool checked: modelData === page.moduleName
            width: 110 * page.s
            height: 38 * page.s
            radius: 19 * page.s
            color: checked ? (page.theme ? page.theme.themeOneColor : "#5C8DFF") : (page.theme ? page.theme.color7 : "#FFFFFF")
            Text {
                anchors.centerIn: parent
                text: qsTranslate("KBRemapManager", modelData)
                font.pixelSize: 14 * page.s
                font.family: page.fonts ? page.fonts.oppoSansM : ""
                color: parent.checked ? "#FFFFFF" : (page.theme ? page.theme.color1 : "#000000")
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (!page.manager) return
                    page.manager.resetSubmodules()
                    page.manager.setModuleName(modelData)
                }
            }
        }
    }

    // The panels of the modules, at the design's place, which stands in the middle
    // of a wider page (the window maximised).
    Item {
        id: bottomRow
        objectName: "bottomRow"
        x: 24 * page.s + Math.max(0, (page.width - 1440 * page.s) / 2)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16 * page.s
        width: 1392 * page.s
        height: page.bottomRowHeight
        readonly property bool withCharacters: ["Common", "DKS", "MT", "TGL", "Macro"].indexOf(page.moduleName) >= 0
        Row {
            visible: bottomRow.withCharacters
            spacing: 8 * page.s
            Item {
                width: 333 * page.s
                height: bottomRow.height
                CommonSettingPanel {
                    anchors.fill: parent
                    visible: page.moduleName === "Common"
                    s: page.s
                    theme: page.theme
                }
                DKSSettingPanel {
                    anchors.fill: parent
                    visible: page.moduleName === "DKS"
                    s: page.s
                    theme: page.theme
                    manager: page.manager
                }
                MTSettingPanel {
                    anchors.fill: parent
                    visible: page.moduleName === "MT"
                    s: page.s
                    theme: page.theme
                    manager: page.manager
                }
                TGLSettingPanel {
                    anchors.fill: parent
                    visible: page.moduleName === "TGL"
                    s: page.s
                    theme: page.theme
                    manager: page.manager
                }
                MacroDefinitionPanel {
                    id: macroDefinitions
                    anchors.fill: parent
                    visible: page.moduleName === "Macro"
                    s: page.s
                    theme: page.theme
                    manager: page.manager
                    macroManager: page.macroManager
                    onMacroAdded: {
                        // The editor shows the new macro once it is written.
                        if (page.macroManager)
                            page.macroManager.createMacro()
                        macroEditor.visible = true
                    }
                    onMacroEdited: function(index) {
                        if (page.macroManager) page.macroManager.getMacroAtIndex(index)
                        page.openEditor(index)
                    }
                    onMacroDeleted: function(index) {
                        page.indexToDelete = index
                        deletePopup.open()
                    }
                }
            }
            CharactersPanel {
                width: 1051 * page.s
                height: bottomRow.height
                s: page.s
                theme: page.theme
                fonts: page.fonts
                manager: page.manager
            }
        }
        ProfileSettingPanel {
            anchors.fill: parent
            visible: page.moduleName === "Profile"
            s: page.s
            theme: page.theme
            manager: page.manager
        }
        RSSettingPanel {
            anchors.fill: parent
            visible: page.moduleName === "RS"
            s: page.s
            theme: page.theme
            manager: page.manager
        }
        SOCDSettingPanel {
            anchors.fill: parent
            visible: page.moduleName === "SOCD"
            s: page.s
            theme: page.theme
            manager: page.manager
        }
    }

    // The carried function follows the pointer.
    MouseArea {
        anchors.fill: parent
        z: 30
        visible: page.manager ? page.manager.displayed : false
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        propagateComposedEvents: true
        onPositionChanged: {
            var p = mapToGlobal(mouse.x, mouse.y)
            page.manager.x = p.x
            page.manager.y = p.y
        }
    }
    Rectangle {
        id: carried
        objectName: "carriedPicture"
        z: 31
        visible: page.manager ? page.manager.displayed : false
        readonly property point at: page.manager ? page.mapFromGlobal(page.manager.x, page.manager.y) : Qt.point(0, 0)
        x: at.x - 48 * page.s
        y: at.y - 105 * page.s
        width: 40 * page.s
        height: 40 * page.s
        rotation: -31
        radius: 6 * page.s
        color: page.theme ? page.theme.themeOneColor : "#97B9FF"
        Text {
            anchors.fill: parent
            visible: page.manager && page.manager.displayImage === ""
            text: page.manager ? page.manager.displayText : ""
            font.pixelSize: 12 * page.s
            font.bold: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Image {
            anchors.centerIn: parent
            width: 24 * page.s
            height: 24 * page.s
            visible: page.manager && page.manager.displayImage !== ""
            source: visible ? "qrc:/Image/Function/Remap/Characters/" + page.manager.displayImage + "_day.svg" : ""
        }
    }

    // The macro editor over a dim layer.
    Rectangle {
        objectName: "editorMask"
        visible: macroEditor.visible
        z: 40
        y: -95 * page.s
        width: page.width
        height: page.height + (95 + 80) * page.s
        color: "#4D000000"
        MouseArea {
            anchors.fill: parent
            onClicked: {
                macroEditor.stopRecording()
                macroEditor.visible = false
            }
        }
    }
    MacroSettingPopup {
        id: macroEditor
        objectName: "macroSettingPopup"
        z: 41
        visible: false
        x: 28 * page.s
        width: page.width - 56 * page.s
        anchors.verticalCenter: parent.verticalCenter
        s: page.s
        theme: page.theme
        fonts: page.fonts
        macroManager: page.macroManager
        onMacroDeleted: function(index) {
            page.indexToDelete = index
            deletePopup.open()
        }
    }

    // The confirmation of a macro's deletion.
    Rectangle {
        objectName: "deleteMask"
        visible: deletePopup.visible
        z: 50
        y: -95 * page.s
        width: page.width
        height: page.height + (95 + 80) * page.s
        color: "#4D000000"
        MouseArea {
            anchors.fill: parent
            onClicked: deletePopup.close()
        }
    }
    CustomPopup {
        id: deletePopup
        objectName: "deletePopup"
        z: 51
        anchors.centerIn: parent
        s: page.s
        theme: page.theme
        fonts: page.fonts
        m_title: qsTr("Delete macro file")
        m_prompt: qsTr("Confirm deletion of this macro file. Once deleted, it must be re-added and cannot be recovered.")
        onLeftBtnClicked: close()
        onRightBtnClicked: page.confirmDeletion()
    }
}

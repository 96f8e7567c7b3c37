import QtQuick 2.15
import "../../Controls"
import "../Macro"

// The button-remap page of a mouse: the mouse's buttons with their functions
// beside its picture, and below them the functions to give a button, the key
// combination, or the macros. Everything goes through "ms_remap_manager" and, in
// the macro submodule, "ms_macro_manager".
Item {
    id: page
    objectName: "msRemapPage"
    property int pageIndex: -1
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof ms_remap_manager !== "undefined" ? ms_remap_manager : null
    property QtObject macroManager: typeof ms_macro_manager !== "undefined" ? ms_macro_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    readonly property QtObject listManager: typeof device_list_HL !== "undefined" ? device_list_HL : null
    readonly property QtObject dpiManager: typeof ms_dpi_manager !== "undefined" ? ms_dpi_manager : null
    readonly property QtObject settingsManager: typeof ms_set_manager !== "undefined" ? ms_set_manager : null
    readonly property QtObject profiles: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property string modelName: dpiManager ? dpiManager.deviceName : (manager ? manager.deviceName : "")
    readonly property string imageFolder: listManager && modelName !== "" ? listManager.getDeviceImg(modelName) : ""
    property int colorType: typeof window !== "undefined" && window && window.getProdColorType && modelName !== ""
                            ? window.getProdColorType(modelName) : 1
    readonly property string submodule: manager ? manager.submoduleName : ""
    // The key-function tab the "Common" panel shows, for the size of the drag image.
    readonly property int functionTab: submodule === "Common" ? functions.currentTab : -1
    property int indexToDelete: -1

    // The page reads the mouse only while it is the page shown.
    function loadInfo() {
        if (manager && deviceManager && deviceManager.pageIndex === pageIndex)
            manager.loadInfo()
    }
    function confirmDeletion() {
        if (macroManager)
            macroManager.deleteMacroInfoAtIndex(indexToDelete)
        deletePopup.close()
    }
    // The delete is written after its pause; the list follows it then.
    function afterDeletion() {
        if (!macroManager)
            return
        if (indexToDelete === 0)
            macroManager.resetRecordedContentPanel()
        else if (macroManager.macroInfoModel)
            definitions.scrollToIndex(macroManager.macroInfoModel.rowCount() - 1)
    }

    Component.onCompleted: {
        if (manager)
            manager.draggedRect = dragSource
        loadInfo()
    }

    Connections {
        target: page.deviceManager
        ignoreUnknownSignals: true
        function onPageIndexChanged() { page.loadInfo() }
    }
    Connections {
        target: page.macroManager
        ignoreUnknownSignals: true
        function onMacroCreateFinished(ok, index) { if (ok) definitions.scrollToIndex(index) }
        function onMacroDeleteFinished(ok, index) { page.afterDeletion() }
    }
    Connections {
        target: page.profiles
        ignoreUnknownSignals: true
        function onChangeConfigureTip() { page.loadInfo() }
    }
    Connections {
        target: page.settingsManager
        ignoreUnknownSignals: true
        function onProdColorTypeChanged() { page.colorType = page.settingsManager.prodColorType }
    }

    // The key list and the picture keep their places over the bottom panel, which
    // stands in the middle of a page wider than the design's (the window maximised).
    // On a page taller than the design's, the key list and the picture keep their
    // design distance to the bottom panel.
    readonly property real topShift: Math.max(0, height - 764 * s)

    KeysPanel {
        id: keys
        x: bottomPanel.x + 60 * page.s
        y: 30 * page.s + page.topShift
        s: page.s
        theme: page.theme
        fonts: page.fonts
        manager: page.manager
    }

    Item {
        id: picture
        objectName: "mousePicture"
        anchors.right: bottomPanel.right
        anchors.rightMargin: -24 * page.s
        anchors.top: parent.top
        anchors.topMargin: page.topShift
        width: 940 * page.s
        height: 456 * page.s
        // On a page too low for the picture above the submodule bar the picture
        // shrinks as a whole (captions and highlights with it) to clear the bar.
        transformOrigin: Item.TopRight
        scale: Math.max(0, Math.min(1, (submoduleBar.y - 8 * page.s - page.topShift) / height))
        Image {
            objectName: "background"
            anchors.fill: parent
            sourceSize: Qt.size(width, height)
            source: page.imageFolder !== ""
                    ? "qrc:/Image/Keys/" + page.imageFolder + "/background_" + page.colorType + ".png" : ""
        }
        Repeater {
            objectName: "highlights"
            model: page.manager ? page.manager.keyModel : null
            delegate: Item {
                anchors.fill: parent
                visible: index === keys.currentIndex
                Image {
                    anchors.fill: parent
                    sourceSize: Qt.size(width, height)
                    source: parent.visible && page.imageFolder !== "" && model.img !== ""
                            ? "qrc:/Image/Keys/" + page.imageFolder + "/" + model.img + ".svg" : ""
                }
                Text {
                    x: model.x * page.s
                    y: model.y * page.s
                    width: 128 * page.s
                    wrapMode: Text.WordWrap
                    horizontalAlignment: model.alignLeft ? Text.AlignLeft : Text.AlignRight
                    text: qsTranslate("MSRemapManager", model.name)
                    font.pixelSize: 16 * page.s
                    font.family: page.fonts ? page.fonts.oppoSansM : ""
                    color: page.theme ? page.theme.color1 : "#000000"
                }
            }
        }
    }

    Row {
        id: submoduleBar
        objectName: "submoduleBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: bottomPanel.top
        anchors.bottomMargin: 30 * page.s
        spacing: 20 * page.s
        Repeater {
            model: page.manager ? page.manager.submoduleNames : []
            delegate: Rectangle {
                objectName: "submodule_" + modelData
                readonly property bool checked: page.submodule === modelData
                width: 110 * page.s
                height: 38 * page.s
                radius: height / 2
                color: checked ? (page.theme ? page.theme.themeOneColor : "#97B9FF")
                               : (page.theme ? page.theme.color7 : "#FFFFFF")
                Text {
                    anchors.centerIn: parent
                    text: qsTranslate("MSRemapManager", modelData)
                    font.pixelSize: 16 * page.s
                    font.family: page.fonts ? page.fonts.oppoSansM : ""
                    color: parent.checked ? "#000000" : (page.theme ? page.theme.color1 : "#000000")
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (page.manager) page.manager.submoduleName = modelData
                }
            }
        }
    }

    Item {
        id: bottomPanel
        objectName: "bottomPanel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24 * page.s
        width: 1392 * page.s
        height: 270 * page.s

        KeyFunctionsPanel {
            id: functions
            visible: page.submodule === "Common"
            s: page.s
            theme: page.theme
            fonts: page.fonts
            manager: page.manager
        }
        Row {
            objectName: "combinationRow"
            visible: page.submodule === "Combination"
            spacing: 8 * page.s
            onVisibleChanged: if (visible) characters.instCharControls()
            KeyCombinationPanel {
                s: page.s
                theme: page.theme
                fonts: page.fonts
                manager: page.manager
                onApplyBtnClicked: if (page.manager) page.manager.onApplyBtnClicked(keys.currentIndex)
            }
            BasicCharactersPanel {
                id: characters
                s: page.s
                theme: page.theme
                fonts: page.fonts
                manager: page.manager
            }
        }
        Row {
            objectName: "macroRow"
            visible: page.submodule === "Macro"
            spacing: 8 * page.s
            MsMacroDefinitionPanel {
                id: definitions
                s: page.s
                macroSettingPanel: settingPanel
                // The list shows the new macro once it is written.
                onMacroAdded: if (page.macroManager) page.macroManager.createMacro()
                onMacroDeleted: function(index) {
                    page.indexToDelete = index
                    deletePopup.open()
                }
            }
            MsMacroSettingPanel {
                id: settingPanel
                s: page.s
            }
        }
    }

    // The source of every drag of a key function: invisible, moved with the cursor.
    Rectangle {
        id: dragSource
        objectName: "dragSource"
        readonly property point origin: page.manager ? page.mapFromGlobal(page.manager.x, page.manager.y) : Qt.point(0, 0)
        x: origin.x - width / 2
        y: origin.y - 120
        width: 100 * page.s
        height: 50 * page.s
        radius: 4
        visible: false
        Drag.active: page.manager ? page.manager.dragActive : false
        Drag.supportedActions: Qt.CopyAction
        Drag.proposedAction: Qt.CopyAction
        Drag.hotSpot.x: 0
        Drag.hotSpot.y: 0
    }

    // What the user sees while dragging.
    Rectangle {
        id: dragImage
        objectName: "dragImage"
        readonly property point cursor: page.manager ? page.mapFromGlobal(page.manager.x1, page.manager.y1) : Qt.point(0, 0)
        readonly property bool firstTab: page.functionTab === 0
        readonly property bool aiTab: page.functionTab === 3
        readonly property string text: page.manager ? page.manager.text : ""
        readonly property string img: page.manager ? page.manager.img : ""
        readonly property bool textual: firstTab || aiTab || page.functionTab === 2 || page.submodule === "Combination"
        visible: page.manager ? page.manager.dragActive : false
        z: 10
        width: (firstTab ? 118 : aiTab ? 128 : 40) * page.s
        height: (firstTab ? 34 : aiTab ? 42 : 40) * page.s
        rotation: firstTab ? 0 : -31
        x: firstTab ? cursor.x - width / 2 : cursor.x - 45 * page.s
        y: firstTab ? cursor.y - 125 * page.s : cursor.y - 110 * page.s
        radius: 6 * page.s
        color: page.theme ? page.theme.themeOneColor : "#97B9FF"
        opacity: 0.9
        Row {
            anchors.centerIn: parent
            spacing: 4 * page.s
            visible: dragImage.text === qsTranslate("MSRemapManager", "Disable key")
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 16 * page.s
                height: width
                sourceSize: Qt.size(width, height)
                source: parent.visible ? "qrc:/Image/Function/Remap/disable.svg" : ""
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: dragImage.text
                font.pixelSize: 14 * page.s
                color: "#000000"
            }
        }
        Text {
            anchors.centerIn: parent
            visible: dragImage.text !== qsTranslate("MSRemapManager", "Disable key") && dragImage.textual
            textFormat: Text.PlainText
            text: dragImage.text
            font.pixelSize: (dragImage.firstTab || dragImage.aiTab ? 14 : 12) * page.s
            font.family: page.fonts ? page.fonts.oppoSansM : ""
            color: "#000000"
        }
        Image {
            anchors.centerIn: parent
            visible: dragImage.text !== qsTranslate("MSRemapManager", "Disable key") && !dragImage.textual
            width: 24 * page.s
            height: width
            sourceSize: Qt.size(width, height)
            source: visible && dragImage.img !== "" ? "qrc:/Image/Function/Remap/Characters/" + dragImage.img + "_day.svg" : ""
        }
    }

    // The confirmation of a macro's deletion, over a mask that a click closes.
    Rectangle {
        id: deleteMask
        objectName: "deleteMask"
        visible: deletePopup.visible
        z: 20
        x: 0
        y: -95 * page.s
        width: page.width
        height: page.height + (95 + 80) * page.s
        radius: 20 * page.s
        color: "#4D000000"
        MouseArea {
            anchors.fill: parent
            onClicked: deletePopup.close()
        }
    }
    CustomPopup {
        id: deletePopup
        objectName: "deletePopup"
        z: 21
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

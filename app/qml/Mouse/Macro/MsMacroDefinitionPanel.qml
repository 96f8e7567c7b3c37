import QtQuick 2.15
import QtQuick.Controls 2.15
import "MacroLogic.js" as Logic

// The macro list of the remap page's macro tab: import, export, add, rename,
// delete and bind. It works on "ms_macro_manager" and binds through
// "ms_remap_manager"; before each of its actions it stops a running recording in
// the settings panel beside it.
Rectangle {
    id: panel
    objectName: "msMacroDefinitionPanel"
    property real s: 1
    // The page's theme and fonts unless the page hands them in: the nearest item
    // above that has them.
    property QtObject theme: inherited("theme")
    property QtObject fonts: inherited("fonts")
    property bool light: typeof themeManager !== "undefined" && themeManager
                         ? themeManager.currentTheme !== "DarkTheme.qml" : true
    function inherited(name) {
        for (var item = parent; item; item = item.parent) {
            if (item[name] !== undefined && item[name] !== null)
                return item[name]
        }
        return null
    }
    property QtObject manager: typeof ms_macro_manager !== "undefined" ? ms_macro_manager : null
    property QtObject remapManager: typeof ms_remap_manager !== "undefined" ? ms_remap_manager : null
    property var macroSettingPanel: null

    // Rows show selection boxes; Add, delete and bind give way to Deselect.
    property bool exportMode: false
    property int selectedCount: 0
    readonly property alias currentRow: macroList.currentIndex
    readonly property int rowCount: macroList.count

    readonly property color textColor: theme ? theme.color1 : "#000000"
    readonly property color mutedColor: theme ? theme.color5 : "#949EA6"
    readonly property color accentColor: theme ? theme.themeOneColor : "#97B9FF"
    readonly property color rowColor: theme ? theme.backgroundColor : "#F2F3F5"

    signal macroAdded()
    signal macroEdited(int index)
    signal macroDeleted(int index)

    width: 333 * s
    height: 270 * s
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"

    function stopRecording() {
        if (macroSettingPanel)
            macroSettingPanel.stopRecording()
    }
    // Makes the row current and scrolls it to the top of the list.
    function scrollToIndex(index) {
        macroList.currentIndex = index
        macroList.positionViewAtIndex(index, ListView.Beginning)
    }
    // No current row, the list at its first row.
    function setMacroInitIndex() {
        macroList.currentIndex = -1
        macroList.positionViewAtBeginning()
    }
    function selectRow(row) {
        stopRecording()
        macroList.currentIndex = row
    }
    function toggleSelection(row, selected) {
        stopRecording()
        if (!manager || !manager.macroInfoModel)
            return
        manager.macroInfoModel.setItemSelected(row, !selected)
        selectedCount += selected ? -1 : 1
    }
    function exportClicked() {
        stopRecording()
        if (!exportMode) {
            exportMode = true
            return
        }
        if (selectedCount === 0 || !manager)
            return
        manager.exportMacro()
        selectedCount = 0
    }
    function deselectAll() {
        stopRecording()
        exportMode = false
        if (manager && manager.macroInfoModel)
            manager.macroInfoModel.deselect()
        selectedCount = 0
    }
    function importClicked() {
        stopRecording()
        if (manager)
            manager.importMacro(macroList.currentIndex)
    }
    function bindRow(rowItem) {
        focusCatcher.forceActiveFocus()
        stopRecording()
        if (remapManager)
            remapManager.onMacroControlClicked(rowItem)
    }

    // Takes the focus from a name field when a row is bound.
    Item { id: focusCatcher; focus: false }

    Text {
        x: 16 * panel.s
        y: 14 * panel.s
        text: qsTr("Macro list")
        font.pixelSize: 16 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
        font.weight: Font.DemiBold
        color: panel.textColor
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 12 * panel.s
        y: 10 * panel.s
        spacing: 6 * panel.s
        MacroTextButton {
            id: importButton
            objectName: "importButton"
            s: panel.s
            theme: panel.theme
            text: qsTr("Import")
            enabled: !panel.exportMode && macroList.currentIndex >= 0
            tip: qsTr("Selected macro will be overwritten after import")
            onClicked: panel.importClicked()
        }
        MacroTextButton {
            id: exportButton
            objectName: "exportButton"
            s: panel.s
            theme: panel.theme
            text: qsTr("Export")
            enabled: macroList.count > 0
            highlighted: panel.exportMode && panel.selectedCount > 0
            onClicked: panel.exportClicked()
        }
    }

    ListView {
        id: macroList
        objectName: "macroList"
        x: 12 * panel.s
        y: 44 * panel.s
        width: 310 * panel.s
        height: 192 * panel.s
        clip: true
        spacing: 8 * panel.s
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        model: panel.manager ? panel.manager.macroInfoModel : null
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        onCurrentIndexChanged: {
            if (!panel.manager)
                return
            panel.manager.currentIndex = currentIndex
            panel.manager.getMacroAtIndex(currentIndex)
        }

        delegate: Rectangle {
            id: row
            objectName: "macroRow" + index
            width: 293 * panel.s
            height: 48 * panel.s
            radius: 8 * panel.s
            readonly property bool current: ListView.isCurrentItem
            property bool editing: false
            // What the remap page manager reads of the row it binds.
            readonly property int type: 8
            readonly property int macroIndex: index
            color: current ? Qt.rgba(panel.accentColor.r, panel.accentColor.g, panel.accentColor.b, 0.35) : panel.rowColor
            border.width: current ? 1 : 0
            border.color: panel.accentColor

            MouseArea {
                anchors.fill: parent
                onClicked: panel.selectRow(index)
            }

            // The selection box of export mode.
            Rectangle {
                id: box
                objectName: "selectBox"
                visible: panel.exportMode
                x: 12 * panel.s
                anchors.verticalCenter: parent.verticalCenter
                width: 16 * panel.s
                height: width
                radius: 3 * panel.s
                color: model.selected ? panel.accentColor : "transparent"
                border.width: 1
                border.color: model.selected ? panel.accentColor : panel.mutedColor
                Text {
                    anchors.centerIn: parent
                    visible: model.selected
                    text: "✓"
                    color: "#FFFFFF"
                    font.pixelSize: 12 * panel.s
                }
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6 * panel.s
                    onClicked: panel.toggleSelection(index, model.selected)
                }
            }

            Text {
                id: nameText
                objectName: "macroName"
                visible: !row.editing
                x: panel.exportMode ? 40 * panel.s : 14 * panel.s
                anchors.verticalCenter: parent.verticalCenter
                width: (panel.exportMode ? 240 : 200) * panel.s
                text: model.name
                elide: Text.ElideRight
                font.pixelSize: 14 * panel.s
                font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                color: panel.textColor
                MouseArea {
                    anchors.fill: parent
                    onClicked: panel.selectRow(index)
                    onDoubleClicked: {
                        if (panel.exportMode)
                            return
                        panel.selectRow(index)
                        row.editing = true
                        nameField.text = model.name
                        nameField.forceActiveFocus()
                        nameField.selectAll()
                    }
                }
            }

            MacroNameField {
                id: nameField
                objectName: "nameField"
                visible: row.editing
                s: panel.s
                theme: panel.theme
                x: 10 * panel.s
                anchors.verticalCenter: parent.verticalCenter
                width: 200 * panel.s
                onFinished: {
                    if (!row.editing)
                        return
                    if (panel.manager)
                        panel.manager.setMacroName(index, text)
                    row.editing = false
                }
            }

            Row {
                visible: !panel.exportMode
                anchors.right: parent.right
                anchors.rightMargin: 10 * panel.s
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6 * panel.s
                MacroIconButton {
                    objectName: "bindButton"
                    s: panel.s
                    theme: panel.theme
                    source: panel.light ? "qrc:/Image/Function/Remap/macro_bind_day.svg"
                                        : "qrc:/Image/Function/Remap/macro_bind_dark.svg"
                    tip: qsTr("Bind")
                    onClicked: panel.bindRow(row)
                }
                MacroIconButton {
                    objectName: "deleteButton"
                    s: panel.s
                    theme: panel.theme
                    source: panel.light ? "qrc:/Image/Function/Remap/macro_delete_day.svg"
                                        : "qrc:/Image/Function/Remap/macro_delete_dark.svg"
                    tip: qsTr("Delete")
                    onClicked: {
                        panel.stopRecording()
                        panel.macroDeleted(index)
                    }
                }
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10 * panel.s
        spacing: 10 * panel.s
        MacroTextButton {
            objectName: "addButton"
            visible: !panel.exportMode
            s: panel.s
            theme: panel.theme
            width: 140 * panel.s
            text: qsTr("Add")
            onClicked: {
                panel.stopRecording()
                panel.macroAdded()
            }
        }
        MacroTextButton {
            objectName: "deselectButton"
            visible: panel.exportMode
            s: panel.s
            theme: panel.theme
            width: 140 * panel.s
            text: qsTr("Deselect")
            onClicked: panel.deselectAll()
        }
    }
}

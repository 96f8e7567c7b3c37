import QtQuick 2.15
import QtQuick.Controls 2.15

// The "Macro" module: the keyboard's macros; a click on a row binds it to the
// current key, the row's buttons edit or delete it, and the list imports,
// exports and adds macros.
Rectangle {
    id: panel
    objectName: "macroDefinitionPanel"
    property real s: 1
    property QtObject theme
    property QtObject manager
    property QtObject macroManager
    property bool exportMode: false
    property int ticked: 0
    readonly property var model: macroManager ? macroManager.macroInfoModel : null
    signal macroAdded()
    signal macroEdited(int index)
    signal macroDeleted(int index)
    function c(name, fallback) { return theme && theme[name] !== undefined ? theme[name] : fallback }
    radius: 12 * s
    color: c("color7", "#FFFFFF")

    ListView {
        id: list
        objectName: "macroList"
        x: 12 * panel.s
        y: 12 * panel.s
        width: parent.width - 24 * panel.s
        height: parent.height - 64 * panel.s
        clip: true
        currentIndex: -1
        spacing: 6 * panel.s
        model: panel.model
        delegate: Rectangle {
            id: row
            objectName: "macroRow" + index
            property int type: 8
            property int macroIndex: index
            width: list.width
            height: 32 * panel.s
            radius: 6 * panel.s
            color: ListView.isCurrentItem ? panel.c("themeOneColor9", "#DCE6FF") : panel.c("themeOneColor8", "#F2F4F8")
            Text {
                x: 10 * panel.s
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 90 * panel.s
                elide: Text.ElideRight
                text: model.name
                font.pixelSize: 12 * panel.s
                color: panel.c("color1", "#000000")
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    list.currentIndex = index
                    if (panel.manager) panel.manager.onMacroControlClicked(row)
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 8 * panel.s
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6 * panel.s
                visible: !panel.exportMode
                Text {
                    objectName: "editMacro"
                    text: qsTr("Edit")
                    font.pixelSize: 11 * panel.s
                    color: panel.c("themeOneColor", "#5C8DFF")
                    MouseArea { anchors.fill: parent; onClicked: panel.macroEdited(index) }
                }
                Text {
                    objectName: "deleteMacro"
                    text: qsTr("Delete")
                    font.pixelSize: 11 * panel.s
                    color: panel.c("themeOneColor", "#5C8DFF")
                    MouseArea { anchors.fill: parent; onClicked: panel.macroDeleted(index) }
                }
            }
            CheckBox {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: panel.exportMode
                checked: model.selected
                onToggled: {
                    if (panel.model) panel.model.setItemSelected(model.id, checked)
                    panel.ticked += checked ? 1 : -1
                }
            }
        }
    }
    Row {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12 * panel.s
        x: 12 * panel.s
        spacing: 8 * panel.s
        MacroPanelButton {
            text: qsTr("Import")
            enabled: !panel.exportMode && list.currentIndex >= 0
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Selected macro will be overwritten after import")
            onClicked: if (panel.macroManager) panel.macroManager.importMacro(list.currentIndex)
        }
        MacroPanelButton {
            text: qsTr("Export")
            enabled: list.count > 0
            onClicked: {
                if (!panel.exportMode) {
                    panel.exportMode = true
                } else if (panel.ticked > 0 && panel.macroManager) {
                    panel.macroManager.exportMacro()
                    panel.ticked = 0
                }
            }
        }
        MacroPanelButton {
            objectName: "addMacro"
            text: qsTr("Add")
            visible: !panel.exportMode
            onClicked: panel.macroAdded()
        }
        MacroPanelButton {
            text: qsTr("Deselect")
            visible: panel.exportMode
            onClicked: {
                panel.exportMode = false
                if (panel.model) panel.model.deselect()
                panel.ticked = 0
            }
        }
    }

    component MacroPanelButton: Button {
        height: 30 * panel.s
        width: 70 * panel.s
        font.pixelSize: 12 * panel.s
    }
}

import QtQuick 2.15

// The DPI levels of the mouse in a grid whose first cell adds a level. In
// delete mode a click on a level asks for its deletion instead of selecting it.
Rectangle {
    id: panel
    objectName: "dpiLevelsPanel"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof ms_dpi_manager !== "undefined" ? ms_dpi_manager : null
    property bool deleteModeEnabled: false
    property int indexToDelete: -1
    readonly property int maximumNum: manager ? manager.maximumNum : 0
    // The add button works while the levels are fewer than the mouse holds.
    readonly property bool canAdd: grid.count <= maximumNum && !deleteModeEnabled
    // A level can go while more than one is left.
    readonly property bool canDelete: grid.count > 2

    signal addBtnClicked()
    signal deleted()

    width: 332 * s
    height: 270 * s
    radius: 30 * s
    color: theme ? theme.color7 : "#FFFFFF"

    onCanDeleteChanged: if (!canDelete) deleteModeEnabled = false

    Text {
        x: 20 * panel.s
        y: 20 * panel.s
        text: qsTr("DPI Levels")
        color: panel.theme ? panel.theme.color1 : "#000000"
        font.pixelSize: 18 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansB : ""
    }

    Image {
        id: deleteButton
        objectName: "deleteModeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 20 * panel.s
        width: 16 * panel.s
        height: 16 * panel.s
        sourceSize: Qt.size(width, height)
        source: !panel.canDelete ? "qrc:/Image/Function/Remap/delete_disabled.svg"
              : panel.deleteModeEnabled ? "qrc:/Image/Function/Lighting/delete_pressed.svg"
              : deleteArea.containsMouse ? "qrc:/Image/Function/Lighting/delete_hover.svg"
              : (panel.theme ? panel.theme.lighting_delete_normal : "")
        MouseArea {
            id: deleteArea
            anchors.fill: parent
            anchors.margins: -6 * panel.s
            hoverEnabled: true
            enabled: panel.canDelete
            cursorShape: Qt.PointingHandCursor
            onPressed: panel.deleteModeEnabled = !panel.deleteModeEnabled
        }
    }

    GridView {
        id: grid
        objectName: "levelGrid"
        x: 20 * panel.s
        y: 62 * panel.s
        width: 292 * panel.s
        height: 200 * panel.s
        cellWidth: width / 3
        cellHeight: height / 4
        interactive: false
        clip: true
        model: panel.manager ? panel.manager.dpiModel : null
        currentIndex: panel.manager ? panel.manager.gridViewIndex : -1
        highlightFollowsCurrentItem: false

        delegate: Item {
            id: cell
            objectName: "dpiLevel" + index
            width: grid.cellWidth
            height: grid.cellHeight
            readonly property bool isAddButton: index === 0
            // From the manager itself: a reset of the level list moves the grid's own current index.
            readonly property bool checked: panel.manager ? index === panel.manager.gridViewIndex : false

            // Cell 0: the add button.
            Rectangle {
                objectName: "addLevelButton"
                visible: cell.isAddButton
                anchors.centerIn: parent
                width: 89 * panel.s
                height: 42 * panel.s
                radius: 30 * panel.s
                color: panel.theme ? panel.theme.backgroundColor : "#F4F6F7"
                opacity: panel.canAdd ? 1.0 : 0.3
                Image {
                    anchors.centerIn: parent
                    width: 24 * panel.s
                    height: 24 * panel.s
                    sourceSize: Qt.size(width, height)
                    source: panel.theme ? panel.theme.lighting_add_normal : ""
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: panel.canAdd
                    cursorShape: Qt.PointingHandCursor
                    onClicked: panel.addBtnClicked()
                }
            }

            // Every other cell: one level.
            Rectangle {
                objectName: "levelButton"
                visible: !cell.isAddButton
                anchors.centerIn: parent
                width: 89 * panel.s
                height: 40 * panel.s
                radius: 30 * panel.s
                readonly property bool highlighted: cell.checked && !panel.deleteModeEnabled
                color: !panel.theme ? "#F4F6F7"
                     : panel.deleteModeEnabled ? panel.theme.backgroundColor
                     : cell.checked ? panel.theme.themeOneColor
                     : levelArea.containsMouse ? panel.theme.themeOneColor9
                     : panel.theme.backgroundColor
                readonly property color textColor: panel.theme ? (highlighted ? panel.theme.color1 : panel.theme.color4)
                                                               : "#000000"
                Text {
                    visible: !model.OpenXY
                    anchors.centerIn: parent
                    text: model.DpiX
                    color: parent.textColor
                    font.pixelSize: 14 * panel.s
                    font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                }
                Column {
                    visible: model.OpenXY
                    anchors.centerIn: parent
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "X:" + model.DpiX
                        color: parent.parent.textColor
                        font.pixelSize: 12 * panel.s
                        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Y:" + model.DpiY
                        color: parent.parent.textColor
                        font.pixelSize: 12 * panel.s
                        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                    }
                }
                Image {
                    visible: panel.deleteModeEnabled
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.topMargin: -6 * panel.s
                    anchors.rightMargin: -2 * panel.s
                    width: 20 * panel.s
                    height: 20 * panel.s
                    sourceSize: Qt.size(width, height)
                    source: levelArea.pressed ? "qrc:/Image/Function/Lighting/cross_pressed.svg"
                          : levelArea.containsMouse ? "qrc:/Image/Function/Lighting/cross_hovered.svg"
                          : "qrc:/Image/Function/Lighting/cross_normal.svg"
                }
                MouseArea {
                    id: levelArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        if (panel.deleteModeEnabled) {
                            panel.indexToDelete = index
                            panel.deleted()
                        } else if (panel.manager) {
                            panel.manager.setCurrentDpiLevel(index)
                        }
                    }
                }
            }
        }
    }
}

import QtQuick 2.15

// The AI functions of "ms_remap_manager"'s `charModel`: built-in ones and those of
// the AI assistant's list, whose names are shown as plain text. A cell is clicked
// and dragged like the other key-function controls.
GridView {
    id: grid
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null

    width: 1224 * s
    height: 150 * s
    cellWidth: 136 * s
    cellHeight: 50 * s
    interactive: false
    model: manager ? manager.charModel : null
    delegate: Item {
        id: cell
        objectName: "aiCell" + index
        property int code: model.code
        property int type: model.type
        property int stype: model.stype
        property string alias: model.alias
        property string img: ""
        property bool dragged: false
        width: 128 * grid.s
        height: 42 * grid.s

        Rectangle {
            anchors.fill: parent
            radius: 6 * grid.s
            color: area.pressed ? (grid.theme ? grid.theme.themeOneColor : "#97B9FF")
                   : area.containsMouse ? (grid.theme ? grid.theme.themeOneColor9 : "#EBF2FF")
                                        : (grid.theme ? grid.theme.color6 : "#E8EAED")
        }
        Text {
            anchors.fill: parent
            anchors.margins: 4 * grid.s
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            textFormat: Text.PlainText
            text: qsTranslate("MSRemapManager", model.name)
            font.pixelSize: 14 * grid.s
            font.family: grid.fonts ? grid.fonts.oppoSansM : ""
            color: grid.theme ? grid.theme.color1 : "#000000"
        }
        MouseArea {
            id: area
            property bool holding: false
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            pressAndHoldInterval: 400
            drag.target: holding && grid.manager ? grid.manager.draggedRect : null
            onPressed: if (grid.manager) grid.manager.moveDraggedRect()
            onPressAndHold: {
                if (!grid.manager)
                    return
                grid.manager.showDuplicateRect(cell)
                grid.manager.dragDuplicateRect()
                holding = true
                grid.manager.dragActive = true
            }
            onPositionChanged: if (holding && grid.manager) grid.manager.dragDuplicateRect()
            onReleased: {
                if (!holding || !grid.manager)
                    return
                if (grid.manager.draggedRect)
                    grid.manager.draggedRect.Drag.drop()
                grid.manager.dragActive = false
            }
            onClicked: {
                if (holding) {
                    holding = false
                    return
                }
                if (grid.manager)
                    grid.manager.onCharControlClicked(cell)
            }
            onPressedChanged: if (!pressed) Qt.callLater(function() { area.holding = false })
        }
    }
}

import QtQuick 2.15

// One tile of the profiles page: a configuration stored in the device, marked
// when it is the current or the default one, or the add tile. A configuration's
// tile is dragged onto a program to bind it: the picture that follows the
// pointer offers the key "configuration" with the tile's `configId` and `name`
// (as `configName`), above the page's other items in `dragLayer`; let go
// beside every program, it emits droppedBeside.
Rectangle {
    id: tile
    property QtObject theme
    property QtObject fonts
    property real s: 1
    property string name
    property int configId: -1
    property Item dragLayer: null
    property bool addTile: false
    property bool current: false
    property bool isDefault: false
    property bool canDelete: false
    signal chosen()
    signal addRequested()
    signal renameRequested()
    signal deleteRequested()
    // Dragged and let go where no program takes it.
    signal droppedBeside()

    width: 180 * s
    height: 110 * s
    radius: 10 * s
    color: theme ? theme.color7 : "#FFFFFF"
    border.width: current ? 2 * s : 1
    border.color: current ? (theme ? theme.accent1 : "#205EFF") : (theme ? theme.color6 : "#E8EAED")

    MouseArea {
        id: area
        objectName: "tileArea"
        anchors.fill: parent
        drag.target: tile.addTile ? null : ghost
        // The picture keeps the pointer on the point pressed: a smoothed drag
        // would leave it behind by the drag threshold, and a drop with the
        // pointer near a program tile's top edge would miss the tile.
        drag.smoothed: false
        // The picture starts on the tile, held where the tile was pressed.
        onPressed: function(mouse) {
            ghost.x = 0
            ghost.y = 0
            ghost.pressX = mouse.x
            ghost.pressY = mouse.y
        }
        onClicked: tile.addTile ? tile.addRequested() : tile.chosen()
        // A drag that ends where no program takes it tells the page.
        onReleased: {
            var dragged = area.drag.active
            if (ghost.Drag.drop() === Qt.IgnoreAction && dragged)
                tile.droppedBeside()
        }
    }

    Rectangle {
        id: ghost
        objectName: "configDragGhost"
        readonly property int configId: tile.configId
        readonly property string configName: tile.name
        property real pressX: 0
        property real pressY: 0
        width: tile.width
        height: tile.height
        radius: tile.radius
        z: 10
        opacity: 0.85
        visible: Drag.active
        color: tile.color
        border.width: 2 * tile.s
        border.color: tile.theme ? tile.theme.accent1 : "#205EFF"
        Drag.active: area.drag.active
        Drag.keys: ["configuration"]
        Drag.hotSpot.x: pressX
        Drag.hotSpot.y: pressY
        Text {
            anchors.centerIn: parent
            width: parent.width - 28 * tile.s
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: tile.name
            font.pixelSize: 16 * tile.s
            font.family: tile.fonts ? tile.fonts.oppoSansM : ""
            color: tile.theme ? tile.theme.color1 : "#000000"
        }
        states: State {
            when: area.drag.active
            ParentChange { target: ghost; parent: tile.dragLayer ? tile.dragLayer : tile }
        }
    }

    Text {
        visible: tile.addTile
        anchors.centerIn: parent
        text: "+"
        font.pixelSize: 40 * tile.s
        color: tile.theme ? tile.theme.color5 : "#949EA6"
    }

    Text {
        objectName: "tileName"
        visible: !tile.addTile
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14 * tile.s
        text: tile.name
        elide: Text.ElideRight
        font.pixelSize: 16 * tile.s
        font.family: tile.fonts ? tile.fonts.oppoSansM : ""
        color: tile.theme ? tile.theme.color1 : "#000000"
    }

    Text {
        objectName: "defaultMark"
        visible: !tile.addTile && tile.isDefault
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.leftMargin: 14 * tile.s
        anchors.topMargin: 40 * tile.s
        text: qsTr("Default")
        font.pixelSize: 12 * tile.s
        color: tile.theme ? tile.theme.accent1 : "#205EFF"
    }

    Row {
        visible: !tile.addTile
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10 * tile.s
        spacing: 14 * tile.s
        Text {
            objectName: "renameButton"
            text: qsTr("Rename")
            font.pixelSize: 12 * tile.s
            color: tile.theme ? tile.theme.color3 : "#3B3D41"
            MouseArea { anchors.fill: parent; onClicked: tile.renameRequested() }
        }
        Text {
            objectName: "deleteButton"
            visible: tile.canDelete
            text: qsTr("Delete")
            font.pixelSize: 12 * tile.s
            color: tile.theme ? tile.theme.funcColor1 : "#ED2020"
            MouseArea { anchors.fill: parent; onClicked: tile.deleteRequested() }
        }
    }
}

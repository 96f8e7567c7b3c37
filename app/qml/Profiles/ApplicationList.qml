import QtQuick 2.15

// The programs bound to configurations, a tile each: a configuration dropped on
// a program binds it for the current device (the manager's
// updateGameAppConfigure with the program's row and the configuration's id and
// name). A drag source names its configuration in `configId` and `configName`
// and offers the key "configuration".
ListView {
    id: list
    property var theme
    property var fonts
    property real s: 1
    property var manager

    orientation: ListView.Horizontal
    spacing: 16 * s
    clip: true
    model: manager ? manager.appModel : null
    delegate: Rectangle {
        id: appTile
        objectName: "applicationTile" + index
        width: 140 * list.s
        height: 110 * list.s
        radius: 10 * list.s
        color: list.theme ? list.theme.color7 : "#FFFFFF"
        border.width: drop.containsDrag ? 2 * list.s : 1
        border.color: drop.containsDrag ? (list.theme ? list.theme.accent1 : "#205EFF")
                                        : (list.theme ? list.theme.color6 : "#E8EAED")

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 16 * list.s
            width: 32 * list.s
            height: 32 * list.s
            visible: model.appIcon !== ""
            source: model.appIcon !== "" ? "data:image/png;base64," + model.appIcon : ""
        }
        Text {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 12 * list.s
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: model.appName
            font.pixelSize: 14 * list.s
            font.family: list.fonts ? list.fonts.oppoSansM : ""
            color: list.theme ? list.theme.color1 : "#000000"
        }
        DropArea {
            id: drop
            objectName: "applicationDrop"
            anchors.fill: parent
            keys: ["configuration"]
            onDropped: {
                if (list.manager && drop.source)
                    list.manager.updateGameAppConfigure(index, drop.source.configId, drop.source.configName)
            }
        }
    }
}

import QtQuick 2.15

// The programs bound to configurations, a tile each with its program's icon, its
// name and the configurations bound to it (one line per device model). A
// configuration dropped on a program binds it for the current device (the
// manager's updateGameAppConfigure with the program's row and the
// configuration's id and name). A drag source names its configuration in
// `configId` and `configName` and offers the key "configuration".
ListView {
    id: list
    property QtObject theme
    property QtObject fonts
    property real s: 1
    property QtObject manager
    // The remove button of a tile: the page asks before the program goes.
    signal removeRequested(int row, string appName)
    // A click on a tile: the page shows the program's bindings.
    signal detailsRequested(int row, var bindings)

    orientation: ListView.Horizontal
    spacing: 16 * s
    clip: true
    model: manager ? manager.appModel : null
    delegate: Rectangle {
        id: appTile
        objectName: "applicationTile" + index
        // The program's bindings (a SubConfigModel).
        readonly property var bindings: model.config
        width: 200 * list.s
        height: list.height
        radius: 10 * list.s
        color: list.theme ? list.theme.color7 : "#FFFFFF"
        border.width: drop.containsDrag ? 2 * list.s : 1
        border.color: drop.containsDrag ? (list.theme ? list.theme.accent1 : "#205EFF")
                                        : (list.theme ? list.theme.color6 : "#E8EAED")

        MouseArea {
            anchors.fill: parent
            onClicked: list.detailsRequested(index, appTile.bindings)
        }

        // The program's icon, or its initial where the program has none.
        Rectangle {
            id: iconFrame
            x: 14 * list.s
            y: 14 * list.s
            width: 32 * list.s
            height: 32 * list.s
            radius: 6 * list.s
            color: model.appIcon !== "" ? "transparent" : (list.theme ? list.theme.accent1 : "#205EFF")
            Image {
                objectName: "applicationIcon"
                anchors.fill: parent
                visible: model.appIcon !== ""
                sourceSize.width: 32
                sourceSize.height: 32
                source: model.appIcon !== "" ? "data:image/png;base64," + model.appIcon : ""
            }
            Text {
                anchors.centerIn: parent
                visible: model.appIcon === ""
                text: model.appName.length > 0 ? model.appName.charAt(0).toUpperCase() : "?"
                font.pixelSize: 18 * list.s
                font.family: list.fonts ? list.fonts.oppoSansM : ""
                color: "#FFFFFF"
            }
        }
        Text {
            objectName: "applicationName"
            anchors.left: iconFrame.right
            anchors.leftMargin: 10 * list.s
            anchors.right: removeButton.left
            anchors.rightMargin: 6 * list.s
            anchors.verticalCenter: iconFrame.verticalCenter
            elide: Text.ElideRight
            text: model.appName
            font.pixelSize: 15 * list.s
            font.family: list.fonts ? list.fonts.oppoSansM : ""
            color: list.theme ? list.theme.color1 : "#000000"
        }
        Text {
            id: removeButton
            objectName: "applicationRemove"
            anchors.right: parent.right
            anchors.rightMargin: 12 * list.s
            anchors.verticalCenter: iconFrame.verticalCenter
            text: "\u00D7"
            font.pixelSize: 20 * list.s
            color: list.theme ? list.theme.color5 : "#949EA6"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6 * list.s
                onClicked: list.removeRequested(index, model.appName)
            }
        }

        // What the program switches to: a line per bound configuration.
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: iconFrame.bottom
            anchors.bottom: parent.bottom
            anchors.leftMargin: 14 * list.s
            anchors.rightMargin: 14 * list.s
            anchors.topMargin: 10 * list.s
            anchors.bottomMargin: 8 * list.s
            spacing: 2 * list.s
            clip: true
            Repeater {
                id: boundRows
                model: appTile.bindings
                delegate: Text {
                    objectName: "applicationBinding" + index
                    width: parent.width
                    elide: Text.ElideRight
                    text: model.configName + "  \u00B7  " + model.deviceName
                    font.pixelSize: 12 * list.s
                    color: list.theme ? list.theme.color3 : "#3B3D41"
                }
            }
            Text {
                objectName: "applicationUnbound"
                visible: boundRows.count === 0
                width: parent.width
                wrapMode: Text.WordWrap
                text: qsTr("Drop a profile here")
                font.pixelSize: 12 * list.s
                color: list.theme ? list.theme.color5 : "#949EA6"
            }
        }

        DropArea {
            id: drop
            objectName: "applicationDrop"
            anchors.fill: parent
            keys: ["configuration"]
            onDropped: {
                if (list.manager && drop.source) {
                    list.manager.updateGameAppConfigure(index, drop.source.configId, drop.source.configName)
                    drop.accept()
                }
            }
        }
    }
}

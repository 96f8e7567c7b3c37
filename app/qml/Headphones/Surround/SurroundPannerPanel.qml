import QtQuick 2.15
import QtQuick.Controls 2.15
import "../"

// The eight speaker levels in four pairs; while synchronised, one common level
// above a blocked set of pairs; the whole panel blocked while surround is off.
HpCard {
    id: panel
    objectName: "SurroundPannerPanel"
    property QtObject manager: null
    readonly property bool sync: manager ? manager.sync : false
    readonly property var names: ["L", "R", "C", "W", "LS", "RS", "LB", "RB"]
    readonly property var members: ["l", "r", "c", "w", "ls", "rs", "lb", "rb"]
    // Where the -1/+1 buttons have taken the common level before the slider is
    // let go; undefined while the slider shows the stored level. A level read
    // again (the synchronisation or the stored level changed) takes its place.
    property var movedCommon: undefined

    Connections {
        target: panel.manager
        ignoreUnknownSignals: true
        function onSyncSurroundPannerChanged() { panel.movedCommon = undefined }
        function onSyncChanged() { panel.movedCommon = undefined }
    }

    Item {
        id: common
        objectName: "syncPanner"
        visible: panel.sync
        x: 20 * panel.s
        y: 12 * panel.s
        width: parent.width - 40 * panel.s
        height: 52 * panel.s
        HpMicSlider {
            id: commonSlider
            anchors.fill: parent
            s: panel.s; theme: panel.theme; fonts: panel.fonts
            from: -13; to: 4; showEnds: false
            value: panel.movedCommon !== undefined ? panel.movedCommon
                                                   : panel.manager ? panel.manager.syncSurroundPanner : 0
            // The buttons only move the slider; releasing the slider writes the level.
            onMoved: panel.movedCommon = value
            onReleased: {
                if (panel.manager)
                    panel.manager.writeSyncSurroundPanner(value)
                panel.movedCommon = undefined
            }
        }
    }
    Grid {
        id: pairs
        x: 20 * panel.s
        y: panel.sync ? 70 * panel.s : 16 * panel.s
        columns: 2
        columnSpacing: 24 * panel.s
        rowSpacing: 4 * panel.s
        Repeater {
            model: 8
            Row {
                spacing: 8 * panel.s
                Text { width: 26 * panel.s; anchors.verticalCenter: parent.verticalCenter; text: panel.names[index]
                       font.pixelSize: 13 * panel.s; color: panel.theme ? panel.theme.color1 : "#000000" }
                Slider {
                    id: level
                    objectName: "channel" + index
                    width: (panel.width - 40 * panel.s - 24 * panel.s) / 2 - 80 * panel.s
                    from: -13; to: 4; stepSize: 1; snapMode: Slider.SnapAlways
                    value: panel.manager ? panel.manager[panel.members[index]] : 0
                    onPressedChanged: if (!pressed) panel.manager.setSurroundValue(Math.round(value), index)
                }
                Text { width: 26 * panel.s; anchors.verticalCenter: parent.verticalCenter; text: Math.round(level.value)
                       font.pixelSize: 13 * panel.s; color: panel.theme ? panel.theme.color5 : "#949EA6" }
            }
        }
    }
    // Over the pairs while the common level rules; beside the grid, which
    // places its own children and takes no anchored one.
    Item {
        x: pairs.x
        y: pairs.y
        width: pairs.width
        height: pairs.height
        HpBlocker { objectName: "pairsBlocker"; blocked: panel.sync }
    }
    HpBlocker { objectName: "pannerBlocker"; blocked: panel.manager ? !panel.manager.surroundSoundOn : false }
}

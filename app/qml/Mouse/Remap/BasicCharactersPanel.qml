import QtQuick 2.15

// The keyboard's characters beside the key combination: "ms_remap_manager" creates
// the keyboard tab's controls in the content area.
Rectangle {
    id: panel
    objectName: "basicCharactersPanel"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof ms_remap_manager !== "undefined" ? ms_remap_manager : null

    width: 1051 * s
    height: 270 * s
    radius: 30 * s
    color: theme ? theme.color7 : "#FFFFFF"

    function instCharControls() {
        if (manager)
            manager.instCharControls(2, content)
    }

    Text {
        x: 20 * panel.s
        y: 20 * panel.s
        text: qsTr("Basic")
        font.pixelSize: 18 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansB : ""
        color: panel.theme ? panel.theme.color1 : "#000000"
    }
    Item {
        id: content
        objectName: "content"
        x: 20 * panel.s
        y: 60 * panel.s
        width: 1352 * panel.s
        height: 200 * panel.s
        property real s: panel.s
        property QtObject theme: panel.theme
        property QtObject fonts: panel.fonts
    }
}

import QtQuick 2.15
import "Controls"

// The key backlight's zone: the colour panel, the mode grid, and the brightness
// panel above the speed and gradient direction panels, which share one place
// (a dynamic mode has a speed, a gradient custom mode a direction).
Row {
    id: layout
    objectName: "underShaftLight"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property string deviceName
    readonly property alias effects: effects
    readonly property alias colours: colours

    signal addBtnClicked()
    signal deleted(int index)

    spacing: 12 * s

    CustomRGBPanel {
        id: colours
        s: layout.s
        theme: layout.theme
        fonts: layout.fonts
    }
    LightingEffectsPanel {
        id: effects
        s: layout.s
        theme: layout.theme
        fonts: layout.fonts
        deviceName: layout.deviceName
        onAddBtnClicked: layout.addBtnClicked()
        onDeleted: layout.deleted(indexToDelete)
    }
    Column {
        spacing: 12 * layout.s
        width: 380 * layout.s
        LightBrightnessPanel {
            width: parent.width
            s: layout.s
            theme: layout.theme
            fonts: layout.fonts
        }
        LightSpeedPanel {
            width: parent.width
            s: layout.s
            theme: layout.theme
            fonts: layout.fonts
        }
        GradientDirectionPanel {
            width: parent.width
            s: layout.s
            theme: layout.theme
            fonts: layout.fonts
        }
    }
}

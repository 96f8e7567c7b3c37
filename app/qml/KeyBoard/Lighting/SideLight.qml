import QtQuick 2.15
import "Controls"

// The side light's zone: the colour panel, the side mode grid with the side
// light's switch, and the brightness, speed and direction panels, each saving
// the side light mode.
Row {
    id: layout
    objectName: "sideLight"
    property real s: 1
    property QtObject theme
    property QtObject fonts

    spacing: 12 * s

    CustomRGBPanel {
        side_lights: true
        s: layout.s
        theme: layout.theme
        fonts: layout.fonts
    }
    SideLightingEffectsPanel {
        s: layout.s
        theme: layout.theme
        fonts: layout.fonts
    }
    Column {
        spacing: 12 * layout.s
        width: 380 * layout.s
        LightBrightnessPanel {
            side_lights: true
            width: parent.width
            s: layout.s
            theme: layout.theme
            fonts: layout.fonts
        }
        LightSpeedPanel {
            side_lights: true
            width: parent.width
            s: layout.s
            theme: layout.theme
            fonts: layout.fonts
        }
        GradientDirectionPanel {
            side_lights: true
            width: parent.width
            s: layout.s
            theme: layout.theme
            fonts: layout.fonts
        }
    }
}

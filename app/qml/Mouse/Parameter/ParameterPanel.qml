import QtQuick 2.15

// The frame of one panel of the parameter page: a rounded card with its title at
// the top left. The page hands every panel the scale, the theme, the fonts and
// the manager.
Rectangle {
    id: panel
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null
    property string title
    readonly property real pad: 24 * s
    // Text colours of the theme, with the light defaults.
    readonly property color textColor: theme ? theme.color1 : "#000000"
    readonly property color mutedColor: theme ? theme.color5 : "#949EA6"
    readonly property color accentColor: theme ? theme.auxiliaryColor : "#205EFF"
    readonly property color trackColor: theme ? theme.neutral8 : "#D2D5DD"

    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Text {
        id: titleText
        objectName: "panelTitle"
        x: panel.pad
        y: 20 * panel.s
        width: panel.width - 2 * panel.pad
        text: panel.title
        visible: text.length > 0
        // A narrow panel shrinks its title to fit.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 12 * panel.s
        font.pixelSize: 18 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
        font.weight: Font.DemiBold
        color: panel.textColor
    }
}

import QtQuick 2.15

// The frame every panel of the lighting page sits in: a rounded card in the
// theme's colours with its title at the top left.
Rectangle {
    id: frame
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property string title
    readonly property color textColor: theme ? theme.color1 : "#000000"
    readonly property color mutedColor: theme ? theme.color5 : "#949EA6"
    readonly property color cellColor: theme ? theme.backgroundColor : "#F4F6F7"
    readonly property color accentColor: theme ? theme.auxiliaryColor : "#205EFF"
    readonly property real titleHeight: 40 * s

    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Text {
        objectName: "panelTitle"
        x: 16 * frame.s
        y: 12 * frame.s
        text: frame.title
        font.pixelSize: 14 * frame.s
        font.family: frame.fonts ? frame.fonts.oppoSansM : ""
        font.weight: Font.DemiBold
        color: frame.textColor
    }
}

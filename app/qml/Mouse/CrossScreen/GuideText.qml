import QtQuick 2.15

// A line of the instruction pop-ups: a heading or a point.
Text {
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property bool heading: false
    width: parent ? parent.width : 0
    wrapMode: Text.WordWrap
    textFormat: Text.StyledText
    font.pixelSize: (heading ? 15 : 13) * s
    font.family: fonts ? fonts.oppoSansM : ""
    font.weight: heading ? Font.DemiBold : Font.Normal
    color: theme ? (heading ? theme.color1 : theme.color4) : (heading ? "#000000" : "#3B3D41")
}

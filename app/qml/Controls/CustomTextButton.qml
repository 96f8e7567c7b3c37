import QtQuick 2.15

// The rounded text button of the dialogs: the accent one fills with the theme's
// colour, the other with the neutral one; both lighten while hovered.
Rectangle {
    id: button
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property bool accent: false
    property alias text: label.text
    readonly property bool hovered: area.hovered

    signal clicked()

    implicitWidth: Math.max(120 * s, label.implicitWidth + 32 * s)
    implicitHeight: 36 * s
    radius: height / 2
    color: accent
           ? (button.theme ? button.theme.themeOneColor : "#97B9FF")
           : (button.theme ? button.theme.color6 : "#E8EAED")
    opacity: area.pressed ? 0.7 : (hovered ? 0.85 : 1)

    Text {
        id: label
        anchors.centerIn: parent
        font.pixelSize: 14 * button.s
        font.family: button.fonts ? button.fonts.oppoSansM : ""
        color: button.accent ? "#000000" : (button.theme ? button.theme.color1 : "#000000")
    }
    TrMouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}

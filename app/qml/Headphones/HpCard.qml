import QtQuick 2.15

// A rounded card with a title at its top left.
Rectangle {
    id: card
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property string title: ""
    radius: 14 * s
    color: theme ? theme.color7 : "#FFFFFF"
    Text {
        id: caption
        objectName: "cardTitle"
        visible: card.title !== ""
        x: 20 * card.s
        y: 16 * card.s
        text: card.title
        font.pixelSize: 16 * card.s
        font.family: card.fonts ? card.fonts.oppoSansM : ""
        font.weight: Font.DemiBold
        color: card.theme ? card.theme.color1 : "#000000"
    }
}

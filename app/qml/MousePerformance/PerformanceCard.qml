import QtQuick 2.15
import "PerformanceTables.js" as Tables

// The rounded card of a performance control in the look of its theme, with its
// title at the top left.
Rectangle {
    id: card
    property real s: 1
    property string fontFamily
    property string theme: "Office"
    property string title
    readonly property bool light: Tables.isLight(theme)
    default property alias content: body.data
    readonly property alias titleItem: titleText

    radius: 22 * s
    color: light ? "#FFFFFF" : "#A3000000"
    Text {
        id: titleText
        objectName: "cardTitle"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.leftMargin: 14 * card.s
        anchors.topMargin: 14 * card.s
        text: card.title
        font.family: card.fontFamily
        font.pixelSize: 16 * card.s
        font.bold: true
        color: card.light ? "#000000" : "#FFFFFF"
    }
    Item {
        id: body
        anchors.fill: parent
        anchors.margins: 14 * card.s
        anchors.topMargin: titleText.y + titleText.height + 10 * card.s
    }
}

import QtQuick 2.15

// A titled row of polling-rate bars standing on the panel's bottom edge; the bar
// whose return-rate index is the current one is drawn chosen. A click on a bar
// sets its rate unless the panel is only shown.
Rectangle {
    id: panel
    property real s: 1
    property string fontFamily
    property QtObject manager: null
    property string title: qsTr("Polling rate")
    // The bars, left to right: {label, height (design pixels), rate (Hz), index}.
    property var bars: []
    property real barWidth: 167 * s
    property real barSpacing: 3 * s
    // The picture of a bar: pictureOf(bar, chosen).
    property var pictureOf: function(bar, chosen) { return "" }
    // A bar that is not chosen is drawn faded instead of with a picture of its own.
    property bool fadeUnchosen: false
    property bool light: false
    property int labelPixels: 14
    property bool clickable: true
    readonly property int chosenIndex: manager ? manager.returnRate : -1

    radius: 14 * s
    Text {
        objectName: "rateTitle"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.leftMargin: 16 * panel.s
        anchors.topMargin: 10 * panel.s
        text: panel.title
        font.family: panel.fontFamily
        font.pixelSize: 14 * panel.s
        font.bold: true
        color: panel.light ? "#000000" : "#FFFFFF"
    }
    Item {
        id: bars
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: panel.bars.length * panel.barWidth + Math.max(0, panel.bars.length - 1) * panel.barSpacing
        height: parent.height
        Repeater {
            model: panel.bars
            Item {
                id: bar
                objectName: "rateBar_" + modelData.index
                readonly property bool chosen: modelData.index === panel.chosenIndex
                x: index * (panel.barWidth + panel.barSpacing)
                y: bars.height - height
                width: panel.barWidth
                height: modelData.height * panel.s
                Image {
                    anchors.fill: parent
                    source: panel.pictureOf(modelData, bar.chosen)
                    sourceSize: Qt.size(width, height)
                    opacity: panel.fadeUnchosen && !bar.chosen ? 0.35 : 1
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 8 * panel.s
                    text: modelData.label
                    font.family: panel.fontFamily
                    font.pixelSize: panel.labelPixels * panel.s
                    font.bold: bar.chosen
                    color: panel.light ? (bar.chosen ? "#000000" : "#95989E") : "#FFFFFF"
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: panel.clickable
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (panel.manager) panel.manager.setReturnRate(modelData.index)
                }
            }
        }
    }
}

import QtQuick 2.15
import "CrossScreenLogic.js" as Logic

// The two help lines both pop-ups end with: the exchange button and the move
// across the screen edge.
Column {
    id: lines
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property bool light: true
    width: parent ? parent.width : 0
    spacing: 6 * s
    GuideText {
        objectName: "helpExchange"
        s: lines.s; theme: lines.theme; fonts: lines.fonts
        textFormat: Text.RichText
        text: qsTr("Click ") + "<img src=\"" + Logic.exchangePicture(lines.light) + "\" width=\""
              + Math.round(16 * lines.s) + "\" height=\"" + Math.round(16 * lines.s) + "\"/>"
              + qsTr(" Adjust the order of icons on each computer")
    }
    GuideText {
        s: lines.s; theme: lines.theme; fonts: lines.fonts
        text: qsTr("Cross-screen operation: Move the mouse to the edge of the screen, then move it to another paired computer to perform cross-screen operation.")
    }
}

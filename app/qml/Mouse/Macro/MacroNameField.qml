import QtQuick 2.15
import "MacroLogic.js" as Logic

// The in-place name field of a macro: the text is cut while typing so that it
// stays within the 16 bytes the mouse stores. `finished` follows the end of an
// edit (Enter or the focus leaving).
Rectangle {
    id: field
    property real s: 1
    property QtObject theme
    property alias text: input.text
    readonly property int maxBytes: 16
    signal finished()

    function forceActiveFocus() { input.forceActiveFocus() }
    function selectAll() { input.selectAll() }

    height: 30 * s
    radius: 6 * s
    color: theme ? theme.color7 : "#FFFFFF"
    border.width: 1
    border.color: theme ? theme.themeOneColor : "#97B9FF"

    TextInput {
        id: input
        objectName: "nameInput"
        anchors.fill: parent
        anchors.leftMargin: 8 * field.s
        anchors.rightMargin: 8 * field.s
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        selectByMouse: true
        font.pixelSize: 14 * field.s
        color: field.theme ? field.theme.color1 : "#000000"
        onTextEdited: {
            var cut = Logic.cutToBytes(text, field.maxBytes)
            if (cut !== text) {
                var position = Math.min(cursorPosition, cut.length)
                text = cut
                cursorPosition = position
            }
        }
        // Enter and the focus leaving both end an edit: the second within 50 ms is the same end.
        property double lastFinish: 0
        onEditingFinished: {
            var now = Date.now()
            if (now - lastFinish < 50)
                return
            lastFinish = now
            field.finished()
        }
    }
}

import QtQuick 2.15

// A mouse area that follows the pointer without a button held: `hovered` is true
// while the pointer is over it, and it shows the pointing hand while enabled.
MouseArea {
    id: area
    readonly property bool hovered: containsMouse
    hoverEnabled: true
    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
}

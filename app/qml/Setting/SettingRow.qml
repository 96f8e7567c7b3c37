import QtQuick 2.15

// One line of a settings page: its label on the left, its control (the row's
// children) on the right; greyed while disabled.
Item {
    id: row
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property alias label: labelText.text
    property string hint: ""
    default property alias control: controlSlot.data

    width: parent ? parent.width : 600 * s
    height: (hint === "" ? 48 : 64) * s
    opacity: enabled ? 1 : 0.45

    Column {
        anchors.left: parent.left
        anchors.right: controlSlot.left
        anchors.rightMargin: 16 * row.s
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4 * row.s
        Text {
            id: labelText
            width: parent.width
            elide: Text.ElideRight
            font.pixelSize: 14 * row.s
            font.family: row.fonts ? row.fonts.oppoSansM : ""
            color: row.theme ? row.theme.color1 : "#000000"
        }
        Text {
            visible: row.hint !== ""
            width: parent.width
            elide: Text.ElideRight
            text: row.hint
            font.pixelSize: 12 * row.s
            font.family: row.fonts ? row.fonts.oppoSansR : ""
            color: row.theme ? row.theme.color4 : "#999B9F"
        }
    }
    Item {
        id: controlSlot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: row.theme ? row.theme.color6 : "#E8EAED"
    }
}

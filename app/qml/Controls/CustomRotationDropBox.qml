import QtQuick 2.15

// The list of functions of a knob action: one row per text; a click chooses it.
Rectangle {
    id: box
    objectName: "customRotationDropBox"
    property real s: 1
    property QtObject theme
    property var buttonItems: []
    property string selectedText: ""
    property real matrixWidth: 110
    function c(name, fallback) { return theme && theme[name] !== undefined ? theme[name] : fallback }
    signal buttonClicked(string text, int index)

    width: matrixWidth * s
    height: column.height + 16 * s
    radius: 8 * s
    color: c("color7", "#FFFFFF")
    border.color: c("themeOneColor8", "#E4E6EB")
    Column {
        id: column
        x: 8 * box.s
        y: 8 * box.s
        width: parent.width - 16 * box.s
        Repeater {
            model: box.buttonItems
            Rectangle {
                objectName: "rotationRow" + index
                width: column.width
                height: 25 * box.s
                radius: 4 * box.s
                color: rowArea.containsMouse || modelData === box.selectedText ? box.c("themeOneColor9", "#DCE6FF")
                                                                              : "transparent"
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 6 * box.s
                    width: parent.width - 12 * box.s
                    elide: Text.ElideRight
                    font.pixelSize: 12 * box.s
                    color: box.c("color1", "#000000")
                    text: typeof kb_remap_manager !== "undefined" && kb_remap_manager
                          ? kb_remap_manager.translate(modelData) : modelData
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        box.selectedText = modelData
                        box.buttonClicked(modelData, index)
                    }
                }
            }
        }
    }
}

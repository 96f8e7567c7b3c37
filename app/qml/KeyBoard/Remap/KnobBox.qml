import QtQuick 2.15

// One box of knob actions beside the keyboard picture: a button per action with
// the caption of its current function; at most one action is checked.
Rectangle {
    id: box
    property real s: 1
    property QtObject theme
    property bool vertical: false
    property var entries: []
    property int checkedAction: 0
    signal actionClicked(int action)
    function c(name, fallback) { return theme && theme[name] !== undefined ? theme[name] : fallback }
    function buttonWidth(i) { return i < buttons.count && buttons.itemAt(i) ? buttons.itemAt(i).width + flow.spacing : 0 }
    function tr(text) {
        return typeof kb_remap_manager !== "undefined" && kb_remap_manager ? kb_remap_manager.translate(text) : text
    }

    width: flow.width + 8 * s
    height: flow.height + 8 * s
    radius: 8 * s
    color: c("color7", "#FFFFFF")
    Grid {
        id: flow
        x: 4 * box.s
        y: 4 * box.s
        columns: box.vertical ? 1 : box.entries.length
        spacing: 4 * box.s
        Repeater {
            id: buttons
            model: box.entries
            Rectangle {
                objectName: "knob_" + modelData.image
                readonly property bool checked: box.checkedAction === modelData.action
                width: label.implicitWidth + 40 * box.s
                height: 32 * box.s
                radius: 6 * box.s
                color: checked ? box.c("themeOneColor9", "#DCE6FF") : "transparent"
                Image {
                    id: icon
                    x: 6 * box.s
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20 * box.s
                    height: 20 * box.s
                    sourceSize: Qt.size(width, height)
                    source: "qrc:/Image/Function/Remap/" + modelData.image + (parent.checked ? "_clicked.svg" : "_normal.svg")
                }
                Text {
                    id: label
                    anchors.left: icon.right
                    anchors.leftMargin: 6 * box.s
                    anchors.verticalCenter: parent.verticalCenter
                    font.pixelSize: 12 * box.s
                    // Some functions are named with pictographs ("📢➕"): the
                    // colour emoji font stands behind the pages' font (DejaVu Sans,
                    // FontManager) for them.
                    font.family: "DejaVu Sans,Noto Color Emoji"
                    color: box.c("color1", "#000000")
                    text: qsTranslate("KBRemapManager", modelData.label) + box.tr(modelData.text)
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: box.actionClicked(modelData.action)
                }
            }
        }
    }
}

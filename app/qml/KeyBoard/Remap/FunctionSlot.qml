import QtQuick 2.15

// A slot of the mod-tap and toggle panels: the caption of the function dropped on it,
// a text or a picture.
Column {
    id: slot
    property real s: 1
    property QtObject theme
    property QtObject manager
    property string title
    property bool selected: false
    property string shownText: ""
    property string shownImage: ""
    signal clicked()
    spacing: 6 * slot.s
    Rectangle {
        objectName: "slotBox"
        width: 58 * slot.s
        height: 58 * slot.s
        radius: 8 * slot.s
        color: "#F4F6F7"
        border.width: slot.selected ? 2 * slot.s : 0
        border.color: slot.theme ? slot.theme.themeOneColor : "#97B9FF"
        Text {
            anchors.centerIn: parent
            visible: slot.shownImage === ""
            text: slot.shownText
            font.pixelSize: 14 * slot.s
            color: "#000000"
        }
        Image {
            anchors.centerIn: parent
            visible: slot.shownImage !== ""
            width: (slot.shownImage.indexOf("mouse_button") >= 0 ? 14 : 24) * slot.s
            height: (slot.shownImage.indexOf("mouse_button") >= 0 ? 19 : 24) * slot.s
            source: slot.shownImage
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: slot.clicked()
            onPositionChanged: {
                if (!slot.manager) return
                var p = mapToGlobal(mouse.x, mouse.y)
                slot.manager.x = p.x
                slot.manager.y = p.y
            }
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: slot.title
        font.pixelSize: 12 * slot.s
        color: slot.theme ? slot.theme.color5 : "#949EA6"
    }
    function show(str) {
        shownText = ""
        shownImage = ""
        if (str.indexOf("Characters") >= 0)
            shownImage = str
        else
            shownText = str
    }
}

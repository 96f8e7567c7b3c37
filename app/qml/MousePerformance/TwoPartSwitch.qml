import QtQuick 2.15

// A switch of two labelled parts; the slider behind the chosen part moves over in
// 200 ms. A click on a part reports its value (0 left, 1 right); the owner sets
// `value` from its manager.
Item {
    id: control
    property real s: 1
    property string fontFamily
    property string leftText
    property string rightText
    property int value: 0
    property color sliderFrom: "#205EFF"
    property color sliderTo: sliderFrom
    property bool light: false
    signal chosen(int value)

    implicitWidth: 228 * s
    implicitHeight: 36 * s

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: control.light ? "#EBF2FF" : "#33FFFFFF"
    }
    Rectangle {
        objectName: "switchSlider"
        visible: control.value === 0 || control.value === 1
        y: 2 * control.s
        x: control.value === 1 ? control.width / 2 : 2 * control.s
        width: control.width / 2 - 2 * control.s
        height: control.height - 4 * control.s
        radius: height / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: control.sliderFrom }
            GradientStop { position: 1; color: control.sliderTo }
        }
        Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }
    Row {
        anchors.fill: parent
        Repeater {
            model: [control.leftText, control.rightText]
            Item {
                objectName: "switchPart_" + index
                width: control.width / 2
                height: control.height
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 4 * control.s
                    anchors.rightMargin: 4 * control.s
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: modelData
                    // A long caption takes a second line, then a smaller size, before it is cut.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 9 * control.s
                    elide: Text.ElideRight
                    font.family: control.fontFamily
                    font.pixelSize: 13 * control.s
                    font.bold: control.value === index
                    color: control.value === index ? "#FFFFFF" : (control.light ? "#3B3D41" : "#C8CBD0")
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: control.chosen(index)
                }
            }
        }
    }
}

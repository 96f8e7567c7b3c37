import QtQuick 2.15

// One performance-mode button: its title with the sensor mode's name beside it,
// a description, the selected frame, and a mask that covers it while the mode
// cannot be chosen at the current return rate (a covered button takes no click).
Item {
    id: button
    property real s: 1
    property string fontFamily
    property int modeID: 0
    property string title
    property string parenthesis
    property string description
    // The title's colour while selected; empty takes the auxiliary colour.
    property color selectedTitleColor: "#FFFFFF"
    property bool selected: false
    // The page draws light (its Office look): black texts on white.
    property bool light: false
    property bool chinese: false
    // Title, parenthesis and description may be left out.
    property bool textsShown: true
    signal clicked()

    Rectangle {
        anchors.fill: parent
        radius: 14 * button.s
        color: button.light ? (button.selected ? "#FFFFFFFF" : "#A3FFFFFF")
                            : (button.selected ? "#CC000000" : "#66000000")
        border.width: button.selected ? 2 * button.s : 0
        border.color: button.selectedTitleColor
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12 * button.s
        anchors.rightMargin: 8 * button.s
        spacing: 2 * button.s
        visible: button.textsShown
        Text {
            objectName: "modeTitle"
            width: parent.width
            text: button.title + (button.parenthesis.length > 0 ? "(" + button.parenthesis + ")" : "")
            // A long title with its sensor mode takes a second line.
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            lineHeight: 0.9
            elide: Text.ElideRight
            font.family: button.fontFamily
            font.pixelSize: (button.chinese ? 16 : 12) * button.s
            font.bold: !button.chinese
            color: button.selected ? button.selectedTitleColor : (button.light ? "#000000" : "#FFFFFF")
        }
        Text {
            objectName: "modeDescription"
            width: parent.width
            text: button.description
            // Its two lines may wrap once more on a narrow button: a third
            // line still fits under a two-line title.
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.family: button.fontFamily
            font.pixelSize: 12 * button.s
            lineHeight: 0.85
            color: button.light ? "#57585A" : "#C8CBD0"
        }
    }

    MouseArea {
        objectName: "modeArea"
        anchors.fill: parent
        enabled: button.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    Rectangle {
        objectName: "disabledMask"
        anchors.fill: parent
        visible: !button.enabled
        radius: 14 * button.s
        opacity: 0.65
        color: button.light ? "#EBF2FF" : "#000000"
    }
}

import QtQuick 2.15

// A DPI number field between a minus and a plus button. A typed number is
// clamped to [min_value, max_value] when editing finishes and emitted.
Rectangle {
    id: field
    objectName: "buttonAndTextField"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property string title: ""
    property int text_value: 800
    property int min_value: 800
    property int max_value: 800
    // The second set of button pictures (the Y field).
    property bool secondIcons: false
    // Between the click into the field and the end of the edit.
    property bool editing: false

    signal reduceBtnClicked()
    signal addBtnClicked()
    signal inputValue(int value)

    width: 122 * s
    height: 36 * s
    radius: 93 * s
    color: theme ? theme.themeOneColor9 : "#EBF2FF"

    // What a finished edit sends: the typed number within the limits.
    function finishEditing() {
        editing = false
        var number = parseInt(input.text, 10)
        if (isNaN(number))
            number = text_value
        number = Math.max(min_value, Math.min(max_value, number))
        input.text = number
        input.focus = false
        inputValue(number)
        // The field shows what the mouse holds now: the new value when it took it,
        // its old one when it refused.
        input.text = text_value
    }

    onText_valueChanged: input.text = text_value
    Component.onCompleted: input.text = text_value

    Text {
        visible: field.title !== ""
        anchors.right: parent.left
        anchors.rightMargin: 8 * field.s
        anchors.verticalCenter: parent.verticalCenter
        text: field.title
        color: field.theme ? field.theme.color1 : "#000000"
        font.pixelSize: 16 * field.s
        font.family: field.fonts ? field.fonts.oppoSansM : ""
    }

    Image {
        id: minus
        objectName: "reduceButton"
        anchors.left: parent.left
        anchors.leftMargin: 13 * field.s
        anchors.verticalCenter: parent.verticalCenter
        width: 8 * field.s
        height: 12 * field.s
        sourceSize: Qt.size(width, height)
        source: "qrc:/Image/Function/DPI/reduceBtn" + (field.secondIcons ? "_sec" : "")
                + (minusArea.pressed ? "_pressed.svg" : minusArea.containsMouse ? "_hovered.svg" : "_normal.svg")
        MouseArea {
            id: minusArea
            anchors.fill: parent
            anchors.margins: -8 * field.s
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: field.reduceBtnClicked()
        }
    }

    Image {
        id: plus
        objectName: "addButton"
        anchors.right: parent.right
        anchors.rightMargin: 13 * field.s
        anchors.verticalCenter: parent.verticalCenter
        width: 8 * field.s
        height: 12 * field.s
        sourceSize: Qt.size(width, height)
        source: "qrc:/Image/Function/DPI/addBtn" + (field.secondIcons ? "_sec" : "")
                + (plusArea.pressed ? "_pressed.svg" : plusArea.containsMouse ? "_hovered.svg" : "_normal.svg")
        MouseArea {
            id: plusArea
            anchors.fill: parent
            anchors.margins: -8 * field.s
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: field.addBtnClicked()
        }
    }

    TextInput {
        id: input
        objectName: "input"
        anchors.centerIn: parent
        width: parent.width - 2 * (13 + 8 + 8) * field.s
        horizontalAlignment: TextInput.AlignHCenter
        maximumLength: 5
        validator: RegularExpressionValidator { regularExpression: /^([0-9]{1,5})$/ }
        color: field.theme ? field.theme.color1 : "#000000"
        selectByMouse: true
        font.pixelSize: 16 * field.s
        font.family: field.fonts ? field.fonts.oppoSansM : ""
        onActiveFocusChanged: {
            if (activeFocus) {
                field.editing = true
                selectAll()
            } else if (text === "") {
                // An emptied field finishes no edit: it shows the value again.
                field.editing = false
                text = field.text_value
            }
        }
        onEditingFinished: if (field.editing) field.finishEditing()
        Keys.onEscapePressed: {
            field.editing = false
            text = field.text_value
            focus = false
        }
    }
}

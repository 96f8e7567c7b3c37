import QtQuick 2.15
import "qrc:/Controls"
import "ParameterLogic.js" as Logic

// "-", the wheel's lines in an editable field, "+". Every write stays inside 1 to
// 100; a finished edit writes the clamped count, an emptied field writes nothing,
// and the field then shows what the manager holds.
Item {
    id: counter
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null
    readonly property int lines: manager ? manager.wheelScrollLine : 1
    readonly property color textColor: theme ? theme.color1 : "#000000"
    readonly property color trackColor: theme ? theme.neutral8 : "#D2D5DD"
    readonly property color accentColor: theme ? theme.auxiliaryColor : "#205EFF"

    // A count the manager already holds is not written again (an edit ends on
    // Return and once more when the field loses the focus).
    function write(value) {
        if (manager && value !== null && value !== lines)
            manager.setWheelScrollLine(value)
        field.text = Qt.binding(function () { return String(counter.lines) })
    }

    implicitWidth: 150 * s
    implicitHeight: 32 * s
    opacity: enabled ? 1 : 0.4

    Row {
        anchors.fill: parent
        spacing: 6 * counter.s
        Rectangle {
            objectName: "minusButton"
            width: 32 * counter.s
            height: width
            radius: 6 * counter.s
            color: minusArea.hovered && counter.lines > 1 ? counter.accentColor : counter.trackColor
            Text {
                anchors.centerIn: parent
                text: "-"
                font.pixelSize: 16 * counter.s
                color: counter.textColor
            }
            TrMouseArea {
                id: minusArea
                anchors.fill: parent
                enabled: counter.enabled && counter.lines > 1
                onClicked: counter.write(counter.lines - 1)
            }
        }
        Rectangle {
            width: parent.width - 2 * (32 + 6) * counter.s
            height: 32 * counter.s
            radius: 6 * counter.s
            color: "transparent"
            border.width: 1
            border.color: field.activeFocus ? counter.accentColor : counter.trackColor
            TextInput {
                id: field
                objectName: "linesField"
                anchors.fill: parent
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                maximumLength: 4
                validator: IntValidator { bottom: -9999; top: 9999 }
                selectByMouse: true
                enabled: counter.enabled
                text: String(counter.lines)
                font.pixelSize: 14 * counter.s
                font.family: counter.fonts ? counter.fonts.oppoSansM : ""
                color: counter.textColor
                onEditingFinished: counter.write(Logic.lineFieldValue(text))
                // An emptied field ends its edit on Return or when it loses the focus.
                onActiveFocusChanged: if (!activeFocus && !acceptableInput) counter.write(Logic.lineFieldValue(text))
                Keys.onReturnPressed: {
                    if (!acceptableInput)
                        counter.write(Logic.lineFieldValue(text))
                    event.accepted = false
                }
            }
        }
        Rectangle {
            objectName: "plusButton"
            width: 32 * counter.s
            height: width
            radius: 6 * counter.s
            color: plusArea.hovered && counter.lines < 100 ? counter.accentColor : counter.trackColor
            Text {
                anchors.centerIn: parent
                text: "+"
                font.pixelSize: 16 * counter.s
                color: counter.textColor
            }
            TrMouseArea {
                id: plusArea
                anchors.fill: parent
                enabled: counter.enabled && counter.lines < 100
                onClicked: counter.write(counter.lines + 1)
            }
        }
    }
}

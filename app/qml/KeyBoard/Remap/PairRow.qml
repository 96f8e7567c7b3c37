import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"

// One fixed key pair of the RS and SOCD panels: two key boxes linked, a switch at
// the end, and, for SOCD, a priority radio button under each key.
Item {
    id: row
    property real s: 1
    property QtObject theme
    property string firstKey
    property string secondKey
    property bool on: false
    property bool withPriority: false
    property bool priorityEnabled: false
    property int priority: 0
    signal switched(bool state)
    signal priorityChosen(int value)
    width: 300 * s
    height: (withPriority ? 84 : 56) * s

    component KeyBox: Column {
        property string key
        property int value
        spacing: 6 * row.s
        Rectangle {
            width: 48 * row.s
            height: 48 * row.s
            radius: 8 * row.s
            color: "#F4F6F7"
            border.width: row.on ? 2 * row.s : 0
            border.color: row.theme ? row.theme.themeOneColor : "#97B9FF"
            Text {
                anchors.centerIn: parent
                text: key
                font.pixelSize: 16 * row.s
                font.bold: true
                color: "#000000"
            }
        }
        RadioButton {
            objectName: "priority_" + key
            visible: row.withPriority
            anchors.horizontalCenter: parent.horizontalCenter
            enabled: row.priorityEnabled
            checked: row.priority === value
            onClicked: row.priorityChosen(value)
        }
    }
    Row {
        spacing: 16 * row.s
        KeyBox { key: row.firstKey; value: 0 }
        Text {
            y: 14 * row.s
            text: "⇄"
            font.pixelSize: 18 * row.s
            color: row.theme ? row.theme.color5 : "#949EA6"
        }
        KeyBox { key: row.secondKey; value: 1 }
        Item { width: 40 * row.s; height: 1 }
        CustomToggleButton {
            objectName: "pairSwitch_" + row.firstKey
            y: 14 * row.s
            s: row.s
            theme: row.theme
            // A view of the pair's state: a click asks for the other state, and
            // the switch shows what the manager holds (off again when refused).
            checkable: false
            checked: row.on
            onClicked: row.switched(!checked)
        }
    }
}

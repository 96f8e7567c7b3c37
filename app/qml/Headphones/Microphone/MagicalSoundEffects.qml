import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"
import "../"

// The voice changer: its switch and the four voices; covered while the microphone is off.
HpCard {
    id: panel
    objectName: "MagicalSoundEffects"
    property QtObject manager: null
    readonly property bool micOn: manager ? manager.micState === 1 : false
    readonly property bool on: manager ? manager.magicState === 1 : false
    title: qsTr("Magical sound effects")

    ThemeSwitch {
        objectName: "magicSwitch"
        anchors.right: parent.right
        anchors.rightMargin: 14 * panel.s
        y: 8 * panel.s
        checked: panel.on
        onClicked: panel.manager.setMagicOnOffValue(checked ? 1 : 0)
    }
    Row {
        x: 20 * panel.s
        y: 64 * panel.s
        spacing: 12 * panel.s
        Repeater {
            model: [qsTr("Monster"), qsTr("Cartoon"), qsTr("Man"), qsTr("Woman")]
            Rectangle {
                objectName: "voice" + index
                readonly property bool selected: panel.manager && index === panel.manager.magicType - 1
                width: 120 * panel.s; height: 90 * panel.s; radius: 12 * panel.s
                opacity: panel.on ? 1 : 0.5
                color: selected ? (panel.theme ? panel.theme.color2 : "#1E2024") : (panel.theme ? panel.theme.color6 : "#E8EAED")
                Text {
                    anchors.centerIn: parent
                    text: modelData
                    font.pixelSize: 14 * panel.s
                    color: parent.selected ? (panel.theme ? panel.theme.color7 : "#FFFFFF")
                                           : (panel.theme ? panel.theme.color1 : "#000000")
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: panel.on
                    onClicked: panel.manager.writeMagicType(index + 1)
                }
            }
        }
    }
    HpBlocker { objectName: "magicBlocker"; blocked: !panel.micOn }
}

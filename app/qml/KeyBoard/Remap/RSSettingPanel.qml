import QtQuick 2.15
import "../../Controls"

// The RS panel: W/S and A/D as rapid-trigger pairs (one at a time), quick trigger
// and the actuation point. Every change is written at once.
Rectangle {
    id: panel
    objectName: "rsSettingPanel"
    property real s: 1
    property QtObject theme
    property QtObject manager: typeof kb_remap_manager !== "undefined" ? kb_remap_manager : null
    readonly property bool anyOn: manager ? (manager.rsBtn1On || manager.rsBtn2On) : false
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Column {
        x: 24 * panel.s
        y: 20 * panel.s
        spacing: 10 * panel.s
        Text {
            text: qsTr("RS key binding")
            font.pixelSize: 16 * panel.s
            font.bold: true
            color: panel.theme ? panel.theme.color1 : "#000000"
        }
        Text {
            text: qsTr("Add two keys to bind from the preview above")
            font.pixelSize: 12 * panel.s
            color: panel.theme ? panel.theme.color5 : "#949EA6"
        }
        PairRow {
            id: pair1
            objectName: "rsPair1"
            s: panel.s
            theme: panel.theme
            firstKey: "W"
            secondKey: "S"
            on: panel.manager ? panel.manager.rsBtn1On : false
            onSwitched: function(state) {
                if (state && panel.manager.rsBtn2On)
                    panel.manager.rsBtn2On = false
                panel.manager.rsBtn1On = state
            }
        }
        PairRow {
            id: pair2
            objectName: "rsPair2"
            s: panel.s
            theme: panel.theme
            firstKey: "A"
            secondKey: "D"
            on: panel.manager ? panel.manager.rsBtn2On : false
            onSwitched: function(state) {
                if (state && panel.manager.rsBtn1On)
                    panel.manager.rsBtn1On = false
                panel.manager.rsBtn2On = state
            }
        }
    }
    Item {
        id: right
        x: 420 * panel.s
        width: parent.width - x - 24 * panel.s
        height: parent.height
        Column {
            y: 20 * panel.s
            width: parent.width
            spacing: 8 * panel.s
            Row {
                spacing: 16 * panel.s
                Text {
                    text: qsTr("Quick trigger")
                    font.pixelSize: 14 * panel.s
                    font.bold: true
                    color: panel.theme ? panel.theme.color1 : "#000000"
                }
                CustomToggleButton {
                    objectName: "rsQuickTrigger"
                    s: panel.s
                    theme: panel.theme
                    checkable: false
                    checked: panel.manager ? panel.manager.rsQuickTriggerBtnOn : false
                    onClicked: panel.manager.rsQuickTriggerBtnOn = !panel.manager.rsQuickTriggerBtnOn
                }
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Once enabled, it will take effect along with the RT function; you can go to \"Travel\" page to adjust the sensitivity of the RT function")
                font.pixelSize: 12 * panel.s
                color: panel.theme ? panel.theme.color5 : "#949EA6"
            }
            Text {
                text: qsTr("Actuation point settings")
                font.pixelSize: 14 * panel.s
                font.bold: true
                color: panel.theme ? panel.theme.color1 : "#000000"
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Set the actuation points for the two bound keys. When both keys reach the actuation height, the RS function activates. The key closer to bottoming out triggers first, while the other is released. Upon full bottoming out, both keys trigger simultaneously.")
                font.pixelSize: 12 * panel.s
                color: panel.theme ? panel.theme.color5 : "#949EA6"
            }
            Row {
                spacing: 8 * panel.s
                Text { text: "0"; font.pixelSize: 12 * panel.s; color: panel.theme ? panel.theme.color1 : "#000000" }
                CustomRSSlider {
                    objectName: "rsSlider"
                    width: right.width - 60 * panel.s
                    s: panel.s
                    theme: panel.theme
                    physicalTravel: panel.manager ? panel.manager.physicalTravel : 350
                    level: panel.manager ? panel.manager.rsLevel : 0
                    onM_moved: function(level) { panel.manager.moveRsActuation(level) }
                }
                Text { text: "255"; font.pixelSize: 12 * panel.s; color: panel.theme ? panel.theme.color1 : "#000000" }
            }
        }
        Rectangle {
            objectName: "rsMask"
            anchors.fill: parent
            visible: !panel.anyOn
            color: panel.theme ? panel.theme.color7 : "#FFFFFF"
            opacity: 0.6
            MouseArea { anchors.fill: parent; hoverEnabled: true }
        }
    }
}

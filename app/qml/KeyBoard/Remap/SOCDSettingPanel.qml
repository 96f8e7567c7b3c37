import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"

// The SOCD panel: W/S and A/D as opposing-direction pairs with a priority key
// each, the mode, quick trigger, simultaneous trigger and the actuation point.
// Every change is written at once.
Rectangle {
    id: panel
    objectName: "socdSettingPanel"
    property real s: 1
    property QtObject theme
    property QtObject manager: typeof kb_remap_manager !== "undefined" ? kb_remap_manager : null
    readonly property bool anyOn: manager ? (manager.socdBtn1On || manager.socdBtn2On) : false
    readonly property int mode: manager ? manager.socdMode : 1
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Column {
        x: 24 * panel.s
        y: 20 * panel.s
        spacing: 8 * panel.s
        Text {
            text: qsTr("SOCD key binding")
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
            objectName: "socdPair1"
            s: panel.s
            theme: panel.theme
            firstKey: "W"
            secondKey: "S"
            withPriority: true
            on: panel.manager ? panel.manager.socdBtn1On : false
            priority: panel.manager ? panel.manager.priorityTrigger1 : 0
            priorityEnabled: panel.mode === 2 && on
            onSwitched: function(state) { panel.manager.socdBtn1On = state }
            onPriorityChosen: function(value) { panel.manager.priorityTrigger1 = value }
        }
        PairRow {
            objectName: "socdPair2"
            s: panel.s
            theme: panel.theme
            firstKey: "A"
            secondKey: "D"
            withPriority: true
            on: panel.manager ? panel.manager.socdBtn2On : false
            priority: panel.manager ? panel.manager.priorityTrigger2 : 0
            priorityEnabled: panel.mode === 2 && on
            onSwitched: function(state) { panel.manager.socdBtn2On = state }
            onPriorityChosen: function(value) { panel.manager.priorityTrigger2 = value }
        }
    }
    Item {
        id: right
        x: 340 * panel.s
        width: parent.width - x - 24 * panel.s
        height: parent.height
        Row {
            y: 10 * panel.s
            spacing: 24 * panel.s
            Column {
                width: 360 * panel.s
                spacing: 0
                Repeater {
                    model: [
                        { n: 1, title: qsTr("Subsequently overwrite"), text: qsTr("The key pressed later triggers first, while the key pressed earlier is released. The key pressed earlier must be fully released and pressed again to trigger anew.") },
                        { n: 2, title: qsTr("Absolute priority trigger"), text: qsTr("One of the keys can be selected for absolute priority triggering. Regardless of the state of the unselected key, the selected key will always trigger first when pressed") },
                        { n: 3, title: qsTr("Conflict"), text: qsTr("When both keys are pressed simultaneously, neither will trigger. Once one key is fully released, the other key will trigger.") }
                    ]
                    Column {
                        width: parent.width
                        RadioButton {
                            objectName: "socdMode" + modelData.n
                            height: 30 * panel.s
                            text: modelData.title
                            font.pixelSize: 13 * panel.s
                            font.bold: true
                            checked: panel.mode === modelData.n
                            onClicked: panel.manager.socdMode = modelData.n
                        }
                        Text {
                            x: 32 * panel.s
                            width: parent.width - x
                            wrapMode: Text.Wrap
                            text: modelData.text
                            font.pixelSize: 10 * panel.s
                            color: panel.theme ? panel.theme.color5 : "#949EA6"
                        }
                    }
                }
            }
            Column {
                width: right.width - 384 * panel.s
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
                        objectName: "socdQuickTrigger"
                        s: panel.s
                        theme: panel.theme
                        checkable: false
                        checked: panel.manager ? panel.manager.socdQuickTriggerBtnOn : false
                        onClicked: panel.manager.socdQuickTriggerBtnOn = !panel.manager.socdQuickTriggerBtnOn
                    }
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: qsTr("Once enabled, it will take effect along with the RT function; you can go to \"Travel\" page to adjust the sensitivity of the RT function")
                    font.pixelSize: 11 * panel.s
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
                    text: qsTr("Set the actuation points for both bound keys. When both keys reach the actuation height, the SOCD function activates")
                    font.pixelSize: 11 * panel.s
                    color: panel.theme ? panel.theme.color5 : "#949EA6"
                }
                Row {
                    spacing: 8 * panel.s
                    CustomToggleButton {
                        objectName: "simultaneousTrigger"
                        s: panel.s
                        theme: panel.theme
                        checkable: false
                        checked: panel.manager ? panel.manager.simultaneousTriggerBtnOn : false
                        onClicked: panel.manager.simultaneousTriggerBtnOn = !panel.manager.simultaneousTriggerBtnOn
                    }
                    Text {
                        text: qsTr("Both keys trigger simultaneously when fully bottomed out")
                        font.pixelSize: 11 * panel.s
                        color: panel.theme ? panel.theme.color1 : "#000000"
                    }
                }
                CustomRSSlider {
                    objectName: "socdSlider"
                    width: parent.width
                    s: panel.s
                    theme: panel.theme
                    physicalTravel: panel.manager ? panel.manager.physicalTravel : 350
                    level: panel.manager ? panel.manager.socdLevel : 0
                    onM_moved: function(level) { panel.manager.moveSocdActuation(level) }
                }
            }
        }
        Rectangle {
            objectName: "socdMask"
            anchors.fill: parent
            visible: !panel.anyOn
            color: panel.theme ? panel.theme.color7 : "#FFFFFF"
            opacity: 0.6
            MouseArea { anchors.fill: parent; hoverEnabled: true }
        }
    }
}

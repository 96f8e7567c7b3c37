import QtQuick 2.15
import "qrc:/Controls"

// The desktop's wheel: scroll the set number of lines (with the line counter)
// or a whole page per notch. A click on the choice that is not current switches.
ParameterPanel {
    id: panel
    title: qsTr("Windows roller speed setting")
    // The wide variant of the layouts that give the panel the full height.
    property bool wide: false
    readonly property int mode: manager ? manager.wheelScrollType : 0

    Column {
        x: panel.pad
        y: 60 * panel.s
        width: panel.width - 2 * panel.pad
        spacing: (panel.wide ? 20 : 8) * panel.s
        Repeater {
            model: [{ mode: 0, title: qsTr("Scroll the entire line"), text: qsTr("Change by the set number of rows per scroll") },
                    { mode: 1, title: qsTr("Scroll full page"), text: qsTr("Scroll one entire page at a time") }]
            Rectangle {
                id: choice
                objectName: "wheelChoice" + modelData.mode
                readonly property bool current: panel.mode === modelData.mode
                width: parent.width
                height: (modelData.mode === 0 ? (panel.wide ? 120 : 92) : (panel.wide ? 88 : 56)) * panel.s
                radius: 8 * panel.s
                color: current ? (panel.theme ? panel.theme.themeOneColor9 : "#EBF2FF") : "transparent"
                border.width: 1
                border.color: current ? panel.accentColor : panel.trackColor
                TrMouseArea {
                    anchors.fill: parent
                    enabled: !choice.current
                    onClicked: if (panel.manager) panel.manager.setWheelScrollType(modelData.mode)
                }
                Rectangle {
                    x: 16 * panel.s
                    y: 16 * panel.s
                    width: 16 * panel.s
                    height: width
                    radius: width / 2
                    color: "transparent"
                    border.width: 2 * panel.s
                    border.color: choice.current ? panel.accentColor : panel.mutedColor
                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.width / 2
                        height: width
                        radius: width / 2
                        color: panel.accentColor
                        visible: choice.current
                    }
                }
                Text {
                    x: 44 * panel.s
                    y: 14 * panel.s
                    text: modelData.title
                    font.pixelSize: 15 * panel.s
                    font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                    color: panel.textColor
                }
                Text {
                    x: 44 * panel.s
                    y: 36 * panel.s
                    width: parent.width - x - 16 * panel.s
                    elide: Text.ElideRight
                    text: modelData.text
                    font.pixelSize: 12 * panel.s
                    color: panel.mutedColor
                }
                AddReduceButton {
                    objectName: "lineCounter"
                    visible: modelData.mode === 0
                    x: 44 * panel.s
                    y: 58 * panel.s
                    width: 150 * panel.s
                    height: 32 * panel.s
                    s: panel.s
                    theme: panel.theme
                    fonts: panel.fonts
                    manager: panel.manager
                    enabled: choice.current
                }
            }
        }
    }
}

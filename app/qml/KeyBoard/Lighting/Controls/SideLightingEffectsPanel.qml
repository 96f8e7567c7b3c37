import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../../Controls"

// The side light's modes: a grid of three columns over the manager's side mode
// list and the side light's "Close" switch, which is on while the side light is
// off and follows the keyboard's switch.
LightPanel {
    id: panel
    objectName: "sideLightingEffectsPanel"
    property QtObject manager: typeof kb_lighting_manager !== "undefined" ? kb_lighting_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property int currentIndex: manager ? manager.index : 0
    property int indexToDelete: -1
    property bool deleteModeEnabled: false
    readonly property alias grid: grid

    signal addBtnClicked()
    signal deleted()

    title: qsTr("Lighting Effects")
    width: 420 * s
    height: 250 * s

    // A press asks the keyboard for the other state; the switch shows the
    // state once the keyboard took it.
    function switchPressed() {
        if (!manager)
            return
        var closing = manager.sideLight !== 0
        if (manager.setSideLightSwitch(closing ? 0 : 1))
            manager.setSideLight(closing ? 0 : 1)
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 16 * panel.s
        y: 12 * panel.s
        spacing: 8 * panel.s
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Close")
            font.pixelSize: 12 * panel.s
            color: panel.textColor
        }
        CustomToggleButton {
            objectName: "sideLightToggle"
            s: panel.s
            theme: panel.theme
            anchors.verticalCenter: parent.verticalCenter
            checkable: false
            checked: panel.manager ? panel.manager.sideLight === 0 : false
            onClicked: panel.switchPressed()
        }
    }
    GridView {
        id: grid
        objectName: "sideLightModeGrid"
        x: 12 * panel.s
        y: panel.titleHeight + 4 * panel.s
        width: parent.width - 24 * panel.s
        height: 120 * panel.s
        clip: true
        cellWidth: width / 3
        cellHeight: height / 2
        boundsBehavior: Flickable.StopAtBounds
        model: panel.manager ? panel.manager.sideLightModeModel : null
        currentIndex: panel.currentIndex
        delegate: Rectangle {
            id: cell
            objectName: "sideLightMode" + index
            readonly property bool current: index === grid.currentIndex
            width: grid.cellWidth - 6 * panel.s
            height: grid.cellHeight - 6 * panel.s
            radius: 6 * panel.s
            color: current ? panel.accentColor : panel.cellColor
            Text {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, cell.width - 12 * panel.s)
                elide: Text.ElideRight
                text: qsTranslate("KBLightingManager", String(model.name))
                font.pixelSize: 12 * panel.s
                color: cell.current ? "#FFFFFF" : panel.textColor
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    panel.manager.setSideCurrentLightMode(index)
                    if (panel.deviceManager)
                        panel.deviceManager.clearSelectedKey()
                }
            }
        }
    }
}

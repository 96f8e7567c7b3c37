import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../../Controls"

// The key backlight's modes: a grid of three columns over the manager's mode
// list, its current cell the manager's row on show. Cell 0 adds a custom mode;
// the delete mode marks the user's custom modes for deletion. A keyboard with a
// backlight switch has a toggle that follows the switch; while the backlight is
// off the modes take no clicks.
LightPanel {
    id: panel
    objectName: "lightingEffectsPanel"
    property QtObject manager: typeof kb_lighting_manager !== "undefined" ? kb_lighting_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property string deviceName
    property int currentIndex: manager ? manager.index : 0
    property int indexToDelete: -1
    property bool deleteModeEnabled: false
    readonly property alias grid: grid
    readonly property bool hasBacklightSwitch: deviceName.indexOf("Y700diy") >= 0

    signal addBtnClicked()
    signal deleted()

    title: qsTr("Lighting Effects")
    width: 420 * s
    height: 250 * s

    function clicked(row, fixedRow) {
        if (row === 0) {
            if (!deleteModeEnabled)
                addBtnClicked()
        } else if (!deleteModeEnabled) {
            manager.setCurrentLightMode(row)
            manager.setEndColorDefined(true)
            if (deviceManager)
                deviceManager.clearSelectedKey()
        } else if (!fixedRow) {
            indexToDelete = row
            deleted()
        }
    }
    function showLast() { grid.positionViewAtIndex(grid.count - 1, GridView.Center) }
    function showFirst() { grid.positionViewAtBeginning() }

    CustomToggleButton {
        id: backlightToggle
        objectName: "backlightToggle"
        visible: panel.hasBacklightSwitch
        s: panel.s
        theme: panel.theme
        anchors.right: deleteButton.left
        anchors.rightMargin: 12 * panel.s
        anchors.verticalCenter: deleteButton.verticalCenter
        // The switch follows the keyboard: a refused write leaves it as it was.
        checkable: false
        checked: panel.manager ? panel.manager.backlightSwitch : true
        onClicked: if (panel.manager) panel.manager.writeBacklightSwitch()
    }
    Button {
        id: deleteButton
        objectName: "deleteModeButton"
        anchors.right: parent.right
        anchors.rightMargin: 12 * panel.s
        y: 6 * panel.s
        height: 30 * panel.s
        text: panel.deleteModeEnabled ? qsTr("Done") : qsTr("Delete")
        onClicked: panel.deleteModeEnabled = !panel.deleteModeEnabled
    }
    GridView {
        id: grid
        objectName: "lightModeGrid"
        x: 12 * panel.s
        y: panel.titleHeight + 4 * panel.s
        width: parent.width - 24 * panel.s
        height: parent.height - y - 10 * panel.s
        clip: true
        cellWidth: width / 3
        cellHeight: height / 4
        boundsBehavior: Flickable.StopAtBounds
        model: panel.manager ? panel.manager.lightModeModel : null
        currentIndex: panel.currentIndex
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: Rectangle {
            id: cell
            objectName: "lightMode" + index
            readonly property bool fixedRow: index < (panel.manager ? panel.manager.countOfNonDeletableElements : 0)
            readonly property bool current: index === grid.currentIndex && index !== 0
            width: grid.cellWidth - 6 * panel.s
            height: grid.cellHeight - 6 * panel.s
            radius: 6 * panel.s
            color: current ? panel.accentColor : panel.cellColor
            opacity: panel.deleteModeEnabled && (fixedRow || index === 0) ? 0.3 : 1
            Row {
                anchors.centerIn: parent
                spacing: 6 * panel.s
                // Dynamic modes show a ring, the others a square.
                Rectangle {
                    visible: index !== 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10 * panel.s
                    height: 10 * panel.s
                    radius: model.type === 1 ? width / 2 : 2 * panel.s
                    color: "transparent"
                    border.width: 2 * panel.s
                    border.color: cell.current ? "#FFFFFF" : panel.mutedColor
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, cell.width - 30 * panel.s)
                    elide: Text.ElideRight
                    text: index === 0 ? "+" : qsTranslate("KBLightingManager", String(model.name))
                    font.pixelSize: (index === 0 ? 20 : 12) * panel.s
                    color: cell.current ? "#FFFFFF" : panel.textColor
                }
            }
            Text {
                objectName: "deleteBadge"
                visible: panel.deleteModeEnabled && !cell.fixedRow && index !== 0
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 2 * panel.s
                text: "\u2715"
                font.pixelSize: 10 * panel.s
                color: panel.theme ? panel.theme.funcColor1 : "#ED2020"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: panel.clicked(index, cell.fixedRow)
            }
        }
    }
    Rectangle {
        // The key backlight is off: the modes take no clicks.
        objectName: "backlightOffLayer"
        anchors.fill: grid
        color: panel.color
        opacity: 0.6
        visible: panel.hasBacklightSwitch && !backlightToggle.checked
        MouseArea { anchors.fill: parent }
    }
}

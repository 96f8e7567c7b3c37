import QtQuick 2.15
import "../../Controls"
import "Controls"

// The values of the current DPI level: one slider and field for both axes, or,
// in independent X/Y mode, a slider and a field per axis.
Rectangle {
    id: panel
    objectName: "dpiSettingsPanel"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof ms_dpi_manager !== "undefined" ? ms_dpi_manager : null
    readonly property bool xyOpen: manager ? manager.curDpiXYOpen : false
    // The manager's lists as copies: read through the manager, every element
    // read asks the manager for the whole list again (tens of thousands of
    // values on some mice).
    readonly property var values: manager ? manager.optionalValues : []
    readonly property var scaleIndices: manager ? Array.prototype.slice.call(manager.scaleIndexList) : []

    width: 1052 * s
    height: 270 * s
    radius: 30 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Text {
        x: 20 * panel.s
        y: 20 * panel.s
        text: qsTr("DPI Settings")
        color: panel.theme ? panel.theme.color1 : "#000000"
        font.pixelSize: 18 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansB : ""
    }

    Row {
        objectName: "xySwitch"
        visible: panel.manager ? panel.manager.supDPIXY : false
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 20 * panel.s
        anchors.rightMargin: 20 * panel.s
        spacing: 8 * panel.s
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Independent X and Y settings")
            color: panel.theme ? panel.theme.color1 : "#000000"
            font.pixelSize: 14 * panel.s
            font.family: panel.fonts ? panel.fonts.oppoSansM : ""
        }
        CustomToggleButton {
            objectName: "xyToggle"
            anchors.verticalCenter: parent.verticalCenter
            s: panel.s
            theme: panel.theme
            // The manager decides: the switch shows the current level's mode.
            checkable: false
            checked: panel.xyOpen
            onClicked: if (panel.manager) panel.manager.changeDpiXYOpen(panel.manager.gridViewIndex)
        }
    }

    // Both axes.
    DPISlider {
        objectName: "singleSlider"
        visible: !panel.xyOpen
        anchors.horizontalCenter: parent.horizontalCenter
        y: 118 * panel.s
        s: panel.s
        theme: panel.theme
        fonts: panel.fonts
        valueList: panel.values
        midIndex: panel.manager ? panel.manager.midIndex : 0
        maxIndex: panel.manager ? panel.manager.maxIndex : 0
        scaleIndexList: panel.scaleIndices
        curValue: panel.manager ? panel.manager.curValue : 0
        onSetDPIValue: if (panel.manager) panel.manager.inputDpiValue(0, value)
    }
    ButtonAndTextField {
        objectName: "valueField"
        visible: !panel.xyOpen
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20 * panel.s
        s: panel.s
        theme: panel.theme
        fonts: panel.fonts
        text_value: panel.manager ? panel.manager.curValue : 0
        min_value: panel.manager ? panel.manager.minValue : 0
        max_value: panel.manager ? panel.manager.maxValue : 0
        onAddBtnClicked: if (panel.manager) panel.manager.addDpiValue(0)
        onReduceBtnClicked: if (panel.manager) panel.manager.reduceDpiValue(0)
        onInputValue: if (panel.manager) panel.manager.inputDpiValue(0, value)
    }

    // One axis at a time.
    DPIXYSlider {
        objectName: "xySlider"
        visible: panel.xyOpen
        anchors.horizontalCenter: parent.horizontalCenter
        y: 48 * panel.s
        s: panel.s
        theme: panel.theme
        fonts: panel.fonts
        valueList: panel.values
        midIndex: panel.manager ? panel.manager.midIndex : 0
        maxIndex: panel.manager ? panel.manager.maxIndex : 0
        scaleIndexList: panel.scaleIndices
        curValue: panel.manager ? panel.manager.curValue : 0
        curYValue: panel.manager ? panel.manager.curYValue : 0
        onSetDPIValue: if (panel.manager) panel.manager.inputDpiValue(type, value)
    }
    Row {
        visible: panel.xyOpen
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20 * panel.s
        spacing: 48 * panel.s
        ButtonAndTextField {
            objectName: "xField"
            s: panel.s
            theme: panel.theme
            fonts: panel.fonts
            title: "X:"
            text_value: panel.manager ? panel.manager.curValue : 0
            min_value: panel.manager ? panel.manager.minValue : 0
            max_value: panel.manager ? panel.manager.maxValue : 0
            onAddBtnClicked: if (panel.manager) panel.manager.addDpiValue(1)
            onReduceBtnClicked: if (panel.manager) panel.manager.reduceDpiValue(1)
            onInputValue: if (panel.manager) panel.manager.inputDpiValue(1, value)
        }
        ButtonAndTextField {
            objectName: "yField"
            s: panel.s
            theme: panel.theme
            fonts: panel.fonts
            title: "Y:"
            secondIcons: true
            text_value: panel.manager ? panel.manager.curYValue : 0
            min_value: panel.manager ? panel.manager.minValue : 0
            max_value: panel.manager ? panel.manager.maxValue : 0
            onAddBtnClicked: if (panel.manager) panel.manager.addDpiValue(2)
            onReduceBtnClicked: if (panel.manager) panel.manager.reduceDpiValue(2)
            onInputValue: if (panel.manager) panel.manager.inputDpiValue(2, value)
        }
    }
}

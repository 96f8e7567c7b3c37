import QtQuick 2.15
import "PerformanceTables.js" as Tables

// The row of performance-mode buttons of a page. A click sets the clicked mode
// for the current return rate on the mouse and selects it once the mouse took it.
Row {
    id: row
    property real s: 1
    property string fontFamily
    property QtObject manager: null
    // The buttons, as the tables of PerformanceTables.js give them.
    property var modes: []
    property real buttonWidth: 195 * s
    property bool light: false
    property bool chinese: false
    property bool japanese: false
    // The buttons marked "ownPageOnly" show their texts only while this is true.
    property bool ownPageShown: true
    // The title colour of a selected mode without a colour of its own.
    property color auxiliaryColor: "#205EFF"
    readonly property int rate: manager ? manager.returnRate : -1
    readonly property int selectedMode: manager ? manager.modeID : -1

    function parenthesisOf(button) {
        if (row.japanese)
            return ""
        if (button.parenthesis !== undefined)
            return row.chinese ? button.parenthesis : button.parenthesis.replace(" ", "\n")
        if (!button.sensorMode || !row.manager || !row.manager.sensorModeList)
            return ""
        var name = row.manager.sensorModeList[button.modeID]
        return name ? name : ""
    }

    spacing: 8 * s
    Repeater {
        model: row.modes
        ModeButton {
            objectName: "modeButton_" + modelData.modeID
            width: row.buttonWidth
            height: 73 * row.s
            s: row.s
            fontFamily: row.fontFamily
            modeID: modelData.modeID
            title: modelData.title
            parenthesis: row.parenthesisOf(modelData)
            description: modelData.description
            selectedTitleColor: modelData.titleColor !== "" ? modelData.titleColor : row.auxiliaryColor
            selected: row.selectedMode === modelData.modeID
            light: row.light
            chinese: row.chinese
            textsShown: !modelData.ownPageOnly || row.ownPageShown
            enabled: Tables.enabledAt(modelData, row.rate)
            onClicked: {
                if (!row.manager)
                    return
                if (row.manager.setSensorMode(row.rate, modelData.modeID))
                    row.manager.setModeID(modelData.modeID)
            }
        }
    }
}

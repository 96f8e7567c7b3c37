import QtQuick 2.15
import "qrc:/Controls"

// The polling rates as a row of bars; bar i stands for report-rate index i and
// is highlighted while the mouse reports at it.
Row {
    id: bars
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null
    property var rates: []
    readonly property int current: manager ? manager.returnRate : -1
    readonly property color accentColor: theme ? theme.auxiliaryColor : "#205EFF"
    readonly property color trackColor: theme ? theme.neutral8 : "#D2D5DD"
    readonly property color textColor: theme ? theme.color1 : "#000000"
    spacing: 8 * s

    Repeater {
        model: bars.rates
        Rectangle {
            objectName: "rate" + index
            readonly property bool current: index === bars.current
            width: (bars.width - (bars.rates.length - 1) * bars.spacing) / Math.max(1, bars.rates.length)
            height: bars.height
            radius: 8 * bars.s
            color: current ? bars.accentColor : (area.hovered ? bars.trackColor : "transparent")
            border.width: current ? 0 : 1
            border.color: bars.trackColor
            Text {
                anchors.centerIn: parent
                text: modelData
                font.pixelSize: 16 * bars.s
                font.family: bars.fonts ? bars.fonts.oppoSansM : ""
                font.weight: Font.DemiBold
                color: parent.current ? "#FFFFFF" : bars.textColor
            }
            TrMouseArea {
                id: area
                anchors.fill: parent
                onClicked: if (bars.manager) bars.manager.setReturnRate(index)
            }
        }
    }
}

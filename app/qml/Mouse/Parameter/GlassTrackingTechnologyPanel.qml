import QtQuick 2.15
import "ParameterLayout.js" as Layout

// Glass tracking; a mouse without it gets a cover over the panel that takes
// every click.
ParameterTogglePanel {
    id: panel
    property string modelName
    title: qsTr("Glass tracking technology")
    description: Layout.glassSensor(modelName) === "PAW3955"
                 ? qsTr("Enhance stability of mouse with PAW3955 sensor on glass surface\nIt is recommended to disable it on non-glass surface")
                 : qsTr("Enhance stability of mouse with PAW3950 sensor on glass surface\nIt is recommended to disable it on non-glass surface")
    on: manager ? manager.glassOver !== 0 : false
    onSwitched: if (manager) manager.setGlassOver(value)

    Rectangle {
        objectName: "glassCover"
        anchors.fill: parent
        radius: panel.radius
        visible: !(panel.manager && panel.manager.supGlassOver)
        color: panel.theme ? Qt.rgba(panel.color.r, panel.color.g, panel.color.b, 0.6) : "#99FFFFFF"
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
        }
    }
}

import QtQuick 2.15

ParameterTogglePanel {
    title: qsTr("Linear correction")
    description: qsTr("Adjust the track deviation and eliminate offset jitter during linear mouse movement")
    on: manager ? manager.linearCorrection !== 0 : false
    onSwitched: if (manager) manager.setLinearCorrection(value)
}

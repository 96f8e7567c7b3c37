import QtQuick 2.15

ParameterTogglePanel {
    title: qsTr("Ripple correction")
    description: qsTr("Adjust the jitter of the mouse under high DPI to smoothly control the movement speed")
    on: manager ? manager.rippleCorrection !== 0 : false
    onSwitched: if (manager) manager.setRippleCorrection(value)
}

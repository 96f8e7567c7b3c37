import QtQuick 2.15

ParameterTogglePanel {
    title: qsTr("Motion sync")
    description: qsTr("The mouse movement trajectory undergoes algorithmic correction to enhance its smoothness and tracking stability")
    on: manager ? manager.motionSync !== 0 : false
    onSwitched: if (manager) manager.setMotionSync(value)
}

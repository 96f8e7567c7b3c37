import QtQuick 2.15

// The configurations bound to one program (the manager's `subConfigModel` of
// the program `appID`): a row per device model, each with a remove button
// (`deleteBindingConfig`).
Rectangle {
    id: popup
    property QtObject theme
    property QtObject fonts
    property real s: 1
    property QtObject manager

    visible: false
    width: 420 * s
    height: 300 * s
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"
    border.color: theme ? theme.color6 : "#E8EAED"
    MouseArea { anchors.fill: parent }

    Text {
        id: heading
        x: 20 * popup.s
        y: 18 * popup.s
        width: parent.width - 80 * popup.s
        elide: Text.ElideRight
        text: qsTr("Bound profiles")
        font.pixelSize: 16 * popup.s
        font.family: popup.fonts ? popup.fonts.oppoSansM : ""
        color: popup.theme ? popup.theme.color1 : "#000000"
    }
    Text {
        objectName: "programBindingsClose"
        anchors.right: parent.right
        anchors.rightMargin: 20 * popup.s
        anchors.verticalCenter: heading.verticalCenter
        text: qsTr("Close")
        font.pixelSize: 14 * popup.s
        color: popup.theme ? popup.theme.color3 : "#3B3D41"
        MouseArea { anchors.fill: parent; onClicked: popup.visible = false }
    }
    ListView {
        id: rows
        objectName: "programBindingsList"
        anchors.fill: parent
        anchors.topMargin: 56 * popup.s
        anchors.leftMargin: 20 * popup.s
        anchors.rightMargin: 20 * popup.s
        anchors.bottomMargin: 16 * popup.s
        clip: true
        spacing: 6 * popup.s
        model: popup.manager ? popup.manager.subConfigModel : null
        delegate: Rectangle {
            width: rows.width
            height: 40 * popup.s
            radius: 6 * popup.s
            color: popup.theme ? popup.theme.backgroundColor : "#F4F6F7"
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 12 * popup.s
                anchors.right: removeBinding.left
                anchors.rightMargin: 12 * popup.s
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: model.deviceName + "  \u00B7  " + model.configName
                font.pixelSize: 13 * popup.s
                color: popup.theme ? popup.theme.color1 : "#000000"
            }
            Text {
                id: removeBinding
                objectName: "programBindingRemove" + index
                anchors.right: parent.right
                anchors.rightMargin: 12 * popup.s
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Remove")
                font.pixelSize: 12 * popup.s
                color: popup.theme ? popup.theme.funcColor1 : "#ED2020"
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (popup.manager) popup.manager.deleteBindingConfig(index)
                }
            }
        }
    }
    Text {
        visible: rows.count === 0
        anchors.centerIn: rows
        text: qsTr("No profile is bound to this program")
        font.pixelSize: 13 * popup.s
        color: popup.theme ? popup.theme.color5 : "#949EA6"
    }
}

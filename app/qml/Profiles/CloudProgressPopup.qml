import QtQuick 2.15

// The progress of an upload (the device read) or a download (the device write);
// after a failure the manager's error and a close button.
Rectangle {
    id: popup
    property QtObject theme
    property QtObject fonts
    property real s: 1
    property QtObject manager
    property int progress: 0
    property bool failed: false

    visible: false
    width: 420 * s
    height: 170 * s
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"
    border.color: theme ? theme.color6 : "#E8EAED"

    function open() {
        progress = 0
        failed = false
        visible = true
    }

    MouseArea { anchors.fill: parent }
    Text {
        objectName: "cloudProgressText"
        x: 20 * popup.s
        y: 20 * popup.s
        width: parent.width - 40 * popup.s
        wrapMode: Text.WordWrap
        text: popup.manager && popup.manager.isReadyToRead
              ? qsTr("Uploading the current configuration file of the current product")
              : qsTr("Downloading the current configuration file of the current product")
        font.pixelSize: 14 * popup.s
        font.family: popup.fonts ? popup.fonts.oppoSansM : ""
        color: popup.theme ? popup.theme.color1 : "#000000"
    }
    Rectangle {
        objectName: "cloudProgressBar"
        x: 20 * popup.s
        y: 80 * popup.s
        width: parent.width - 40 * popup.s
        height: 6 * popup.s
        radius: 3 * popup.s
        color: popup.theme ? popup.theme.color6 : "#E8EAED"
        Rectangle {
            width: parent.width * Math.max(0, Math.min(100, popup.progress)) / 100
            height: parent.height
            radius: parent.radius
            color: popup.failed ? "#F0483E" : (popup.theme ? popup.theme.accent1 : "#205EFF")
        }
    }
    Text {
        objectName: "cloudProgressError"
        x: 20 * popup.s
        y: 96 * popup.s
        width: parent.width - 40 * popup.s
        elide: Text.ElideRight
        visible: popup.failed
        text: popup.manager ? popup.manager.error : ""
        font.pixelSize: 13 * popup.s
        color: "#F0483E"
    }
    Text {
        objectName: "cloudProgressClose"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 18 * popup.s
        visible: popup.failed || popup.progress >= 100
        text: qsTr("Close")
        font.pixelSize: 14 * popup.s
        color: popup.theme ? popup.theme.accent1 : "#205EFF"
        MouseArea { anchors.fill: parent; onClicked: popup.visible = false }
    }
    Connections {
        target: popup.manager
        ignoreUnknownSignals: true
        function onProgressChanged(progress) { popup.progress = progress }
        function onErrorOccur() { popup.failed = true }
    }
}

import QtQuick 2.15
import "FirmwareTexts.js" as Texts

// The progress of a running firmware update. It closes when the update
// finished (the device's own end, never a figure) and, after a failure, shows
// the reason and closes only through its close button. A run ends once: what
// comes after its end is not shown.
Rectangle {
    id: popup
    property real s: 1
    property QtObject theme
    property int value: 0
    property bool failed: false
    property string reason: ""
    property bool ended: false
    signal close()

    function begin() {
        value = 0
        failed = false
        reason = ""
        ended = false
    }
    function onProgress(num) {
        if (ended)
            return
        value = Texts.progressStep(num).value
    }
    function onFinished() {
        if (ended)
            return
        ended = true
        failed = false
        value = 0
        popup.close()
    }
    function onError(why) {
        if (ended)
            return
        ended = true
        failed = true
        reason = Texts.failureReason(why)
        value = 0
    }

    width: 560 * s
    height: Math.max(220 * s, content.height + 48 * s)
    radius: 16 * s
    color: theme ? theme.backgroundColor : "#FFFFFF"
    visible: false
    MouseArea { anchors.fill: parent }

    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width - 64 * popup.s
        spacing: 16 * popup.s
        Text {
            text: qsTr("Please wait while upgrading, currently ") + "<font color='#205EFF'>" + popup.value + "</font>" + " / " + 100
            textFormat: Text.RichText
            font.pixelSize: 16 * popup.s
        }
        Rectangle {
            id: track
            objectName: "progressTrack"
            width: parent.width
            height: 10 * popup.s
            radius: height / 2
            color: "#E8EAED"
            Rectangle {
                objectName: "progressFill"
                width: track.width * popup.value / 100
                height: parent.height
                radius: parent.radius
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "#97B9FF" }
                    GradientStop { position: 1.0; color: "#E1FF01" }
                }
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: qsTr("The keyboard may restart during the upgrade process. This is normal and should be ignored.")
            font.pixelSize: 13 * popup.s
            color: "#949EA6"
        }
        Text {
            objectName: "failureText"
            visible: popup.failed
            text: qsTr("Upgrade failed, please close the window and try again.")
            color: "#ED2020"
            font.pixelSize: 14 * popup.s
        }
        Text {
            objectName: "failureReason"
            width: parent.width
            wrapMode: Text.WordWrap
            visible: popup.failed && popup.reason !== ""
            text: popup.reason
            color: "#ED2020"
            font.pixelSize: 13 * popup.s
        }
        PopupButton {
            objectName: "closeButton"
            visible: popup.failed
            s: popup.s
            text: qsTr("Close")
            onClicked: {
                popup.begin()
                popup.close()
            }
        }
    }
}

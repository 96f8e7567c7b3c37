import QtQuick 2.15
import QtQuick.Controls 2.15
import "../DeviceList"
import "PairingLogic.js" as Logic

// How to put the device into pairing mode, while the pairing runs. It stays
// open until the result has arrived and the user clicks the result away.
Popup {
    id: popup
    objectName: "pairInfo"
    property real s: 1
    property QtObject theme
    property QtObject manager: null
    property int deviceType: manager ? manager.deviceType : 0
    property string modelName: manager ? manager.deviceName : ""
    // The Telink-mouse variant shows a picture of the result as well.
    property bool showsResultPicture: false
    property bool resultArrived: false
    property bool result: false
    readonly property string buttonText: Logic.buttonText(resultArrived, result, tr)
    readonly property var lines: Logic.instructionLines(deviceType, modelName, tr)

    signal finished(bool result)

    function tr(text) { return qsTranslate(Logic.TrContext, text) }

    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    padding: 32 * s
    width: 520 * s

    onAboutToShow: {
        resultArrived = false
        result = false
    }

    Connections {
        target: popup.manager
        ignoreUnknownSignals: true
        function onPairingResultChanged() {
            if (!popup.opened && !popup.visible)
                return
            popup.result = popup.manager.pairingResult
            popup.resultArrived = true
        }
    }

    background: Rectangle {
        radius: 16 * popup.s
        color: popup.theme ? popup.theme.backgroundColor : "#F4F6F7"
    }

    contentItem: Column {
        spacing: 20 * popup.s

        Image {
            objectName: "resultPicture"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: popup.showsResultPicture && popup.resultArrived
            width: 72 * popup.s
            height: 72 * popup.s
            sourceSize: Qt.size(width, height)
            source: visible ? (popup.result ? "../Image/Icon/pair_success.svg" : "../Image/Icon/pair_fail.svg") : ""
        }

        Column {
            objectName: "instructions"
            width: parent.width
            spacing: 6 * popup.s
            // The result replaces the instructions on the picture variant.
            visible: !(popup.showsResultPicture && popup.resultArrived)
            Repeater {
                model: popup.lines
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    font.pixelSize: 16 * popup.s
                    color: popup.theme ? popup.theme.color1 : "#000000"
                }
            }
        }

        PageButton {
            id: button
            objectName: "pairButton"
            anchors.horizontalCenter: parent.horizontalCenter
            s: popup.s
            theme: popup.theme
            text: popup.buttonText
            enabled: popup.resultArrived
            opacity: enabled ? 1 : 0.5
            onClicked: {
                var result = popup.result
                popup.close()
                popup.finished(result)
            }
        }
    }
}

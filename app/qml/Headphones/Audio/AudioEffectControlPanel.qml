import QtQuick 2.15
import QtQuick.Controls 2.15
import "../HpAudioLogic.js" as Logic

// The band box and the intensity box of the selected band; on the "TZ4" also
// the virtual bass cut-off frequency.
Rectangle {
    id: panel
    objectName: "AudioEffectControlPanel"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null
    property int band: 5
    readonly property bool tz4: manager ? manager.deviceName === "TZ4" : false
    readonly property int gain: manager ? manager["eqVal" + band] : 0

    function selectBand(index) {
        band = index
        intensity.text = String(gain)
    }
    // The intensity text as the headset takes it.
    function applyIntensity(text) {
        var value = Logic.intensityFrom(text)
        if (manager)
            manager.setEqValue(band, value)
        intensity.text = String(value)
        return value
    }

    radius: 14 * s
    color: theme ? theme.color7 : "#FFFFFF"
    onGainChanged: if (!intensity.activeFocus) intensity.text = String(gain)

    Column {
        x: 20 * panel.s
        y: 18 * panel.s
        spacing: 14 * panel.s
        Row {
            spacing: 10 * panel.s
            Text {
                width: 150 * panel.s
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("frequency band")
                font.pixelSize: 14 * panel.s
                color: panel.theme ? panel.theme.color1 : "#000000"
            }
            ComboBox {
                id: bandBox
                objectName: "bandBox"
                width: 110 * panel.s
                height: 34 * panel.s
                model: Logic.bandBoxLabels
                currentIndex: panel.band
                onActivated: panel.selectBand(index)
            }
            Text { anchors.verticalCenter: parent.verticalCenter; text: "Hz"; font.pixelSize: 14 * panel.s
                   color: panel.theme ? panel.theme.color5 : "#949EA6" }
        }
        Row {
            spacing: 10 * panel.s
            Text {
                width: 150 * panel.s
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("intensity")
                font.pixelSize: 14 * panel.s
                color: panel.theme ? panel.theme.color1 : "#000000"
            }
            TextField {
                id: intensity
                objectName: "intensityBox"
                width: 110 * panel.s
                height: 34 * panel.s
                text: String(panel.gain)
                selectByMouse: true
                onEditingFinished: panel.applyIntensity(text)
            }
            Text { anchors.verticalCenter: parent.verticalCenter; text: "dB"; font.pixelSize: 14 * panel.s
                   color: panel.theme ? panel.theme.color5 : "#949EA6" }
        }
        // Made on the "TZ4" only: the other headsets have no cut-off.
        Loader {
            objectName: "cutOffRow"
            active: panel.tz4
            visible: active
            sourceComponent: Component {
                Row {
                    spacing: 10 * panel.s
                    Text {
                        width: 150 * panel.s
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Low frequency band cut off to")
                        // Two lines rather than under the box.
                        wrapMode: Text.WordWrap
                        font.pixelSize: 14 * panel.s
                        color: panel.theme ? panel.theme.color1 : "#000000"
                    }
                    ComboBox {
                        objectName: "cutOffBox"
                        width: 110 * panel.s
                        height: 34 * panel.s
                        model: ["100", "200", "300", "400"]
                        currentIndex: panel.manager ? Math.max(0, model.indexOf(String(panel.manager.virtualBassCutOffFrequency))) : 0
                        onActivated: panel.manager.setVirtualBassCutOffFrequencyValue(parseInt(model[index], 10))
                    }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: "Hz"; font.pixelSize: 14 * panel.s
                           color: panel.theme ? panel.theme.color5 : "#949EA6" }
                }
            }
        }
    }
}

import QtQuick 2.15
import QtQuick.Controls 2.15
import "../"

// The surround page of the "TZ4": virtual 7.1 with its two modes, the surround
// enhancement and the distance.
Item {
    id: page
    property real s: 1
    property var theme
    property var fonts
    property var manager: null
    readonly property int distance: manager ? manager.spatialAudioOption : 1

    Column {
        x: 24 * page.s
        y: 24 * page.s
        spacing: 16 * page.s
        Row {
            spacing: 10 * page.s
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Virtual 7.1 surround sound")
                   font.pixelSize: 15 * page.s; color: page.theme ? page.theme.color1 : "#000000" }
            Switch {
                checked: page.manager ? page.manager.surroundSoundOn : false
                onClicked: { page.manager.surroundSoundOn = checked; page.manager.setSurroundOnOffValue(checked ? 1 : 0) }
            }
        }
        Row {
            spacing: 10 * page.s
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Surround Sound Enhancement")
                   font.pixelSize: 15 * page.s; color: page.theme ? page.theme.color1 : "#000000" }
            Switch {
                checked: page.manager ? page.manager.gfsControlOn : false
                onClicked: page.manager.setGfsControlOn(checked)
            }
        }
        Row {
            spacing: 12 * page.s
            Repeater {
                model: [qsTr("Near"), qsTr("Middle"), qsTr("Far")]
                Button { text: modelData; highlighted: index === page.distance - 1
                         onClicked: page.manager.setRoomTypeValue(index + 1) }
            }
        }
        Row {
            spacing: 12 * page.s
            Repeater {
                model: [qsTr("Gaming 7.1"), qsTr("Movie 7.1")]
                Button { text: modelData
                         highlighted: page.manager ? index === page.manager.currentTz4SubmoduleIndex : false
                         onClicked: page.manager.setOvraSurroundMode(index) }
            }
        }
    }
}

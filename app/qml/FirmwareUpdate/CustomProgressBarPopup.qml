import QtQuick 2.15

// The profile transfer bar: the upload or download of the current profile.
Rectangle {
    id: bar
    property real s: 1
    property real from: 0
    property real to: 100
    property real value: 0
    property bool errorOccured: false
    property string errorText: ""
    property bool uploading: true
    // A macro export reads the mouse's macros under this bar: no profile caption then.
    property bool macroExportWaiting: false
    signal close()

    width: 420 * s
    height: 96 * s
    radius: 12 * s
    color: "#FFFFFF"
    visible: false

    Column {
        anchors.centerIn: parent
        width: parent.width - 40 * bar.s
        spacing: 10 * bar.s
        Text {
            visible: bar.errorOccured || !bar.macroExportWaiting
            width: parent.width
            elide: Text.ElideRight
            text: bar.errorOccured ? qsTranslate("ConfigureManager", bar.errorText)
                                   : (bar.uploading ? qsTr("Uploading the current configuration file of the current product")
                                                    : qsTr("Downloading the current configuration file of the current product"))
            font.pixelSize: 13 * bar.s
        }
        Rectangle {
            width: parent.width
            height: 8 * bar.s
            radius: height / 2
            color: "#E8EAED"
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, (bar.value - bar.from) / (bar.to - bar.from)))
                height: parent.height
                radius: parent.radius
                color: "#97B9FF"
            }
        }
        PopupButton {
            visible: bar.errorOccured
            s: bar.s
            text: qsTr("Close")
            onClicked: {
                bar.errorOccured = false
                bar.close()
            }
        }
    }
}

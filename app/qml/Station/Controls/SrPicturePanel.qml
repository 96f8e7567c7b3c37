import QtQuick 2.15
import QtQuick.Controls 2.15

// The screen page's "Picture" tab: the picture library, eight cells a line; the
// first cell imports a picture, every other shows one with its name, its
// uploaded mark and its delete button. A click selects a picture (`picked` with
// its library id, 0 when the click deselects it) and offers its name for the upload.
Column {
    id: panel
    objectName: "SrPicturePanel"
    property real s: 1
    property QtObject manager: null
    property bool dark: false
    property color fg: "#151515"
    property int selectedPictureId: 0
    signal picked(int pictureId)
    readonly property color cellColor: dark ? "#2A2B2F" : "#F2F3F5"
    spacing: 12 * s
    Text { text: qsTr("Custom Materials"); color: panel.fg; font.pixelSize: 16 * panel.s; font.bold: true }
    Grid {
        columns: 8
        spacing: 8 * panel.s
        Rectangle {
            id: importCell
            objectName: "importCell"
            width: 160 * panel.s; height: 96 * panel.s; radius: 8 * panel.s
            color: panel.cellColor
            readonly property bool importing: panel.manager ? panel.manager.importing : false
            Column {
                anchors.centerIn: parent
                visible: !parent.importing
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "+"; font.pixelSize: 28 * panel.s; color: panel.fg }
                // Wrapped within the cell.
                Text {
                    objectName: "importHint"
                    width: importCell.width - 16 * panel.s
                    text: qsTr("Upload formats only support JPG, PNG, GIF"); font.pixelSize: 9 * panel.s; color: "#8A8D93"
                    wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignHCenter
                }
            }
            // A chosen picture is read and reduced meanwhile.
            Column {
                objectName: "pictureImporting"
                anchors.centerIn: parent
                visible: parent.importing
                spacing: 4 * panel.s
                BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; width: 32 * panel.s; height: width; running: parent.visible }
                Text { text: qsTr("Importing the picture…"); font.pixelSize: 11 * panel.s; color: panel.fg }
            }
            MouseArea { anchors.fill: parent; enabled: !parent.importing; onClicked: panel.manager.addPictureWithDialog() }
        }
        Repeater {
            model: panel.manager ? panel.manager.devicePictureModel : null
            Rectangle {
                width: 160 * panel.s; height: 96 * panel.s; radius: 8 * panel.s; clip: true
                color: panel.cellColor
                border.color: "#E1FF01"
                border.width: model.pictureId === panel.selectedPictureId ? 2 : 0
                // Decoded at the cell's size, off the window's thread: the library may hold 8K pictures.
                Image { anchors.fill: parent; fillMode: Image.PreserveAspectFit; source: model.picturePath
                        asynchronous: true; sourceSize: Qt.size(width, height) }
                Text {
                    anchors.bottom: parent.bottom; anchors.left: parent.left; anchors.margins: 4 * panel.s
                    text: model.pictureName.length > 15 ? model.pictureName.substr(0, 15) + "..." : model.pictureName
                    color: "#FFFFFF"; style: Text.Outline
                }
                Image { visible: model.isUploaded; anchors.top: parent.top; anchors.left: parent.left
                        anchors.margins: 4 * panel.s; source: "qrc:/Image/Function/screenDevice/true.svg" }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        const deselect = panel.selectedPictureId === model.pictureId
                        panel.manager.setPicUploadName(deselect ? "" : model.pictureName)
                        panel.picked(deselect ? 0 : model.pictureId)
                    }
                }
                Button {
                    anchors.top: parent.top; anchors.right: parent.right
                    width: 24 * panel.s; height: width; text: "✕"
                    onClicked: panel.manager.removeDevicePicture(model.pictureId)
                }
            }
        }
    }
}

import QtQuick 2.15

// The picture of the mouse in its product colour, over which the "Telink83"
// layout lays its polling rate.
Item {
    id: picture
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null
    property string source

    Image {
        objectName: "devicePicture"
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        source: picture.source
        sourceSize: Qt.size(picture.width, picture.height)
    }
}

import QtQuick 2.15

// A performance page's background picture, decoded off the window's thread: the
// picture shown stays until the next one is decoded, then takes its place (from
// the pixmap cache, without decoding it again). A picture decoded on the
// window's thread holds it for tens of milliseconds at every mode change.
Item {
    id: background
    objectName: "performanceBackground"
    property url source
    // The picture on screen: `source` once it has been decoded.
    readonly property url shownSource: shown.source
    readonly property bool shownReady: shown.status === Image.Ready && shown.source == background.source

    Image {
        id: shown
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    Image {
        id: next
        visible: false
        asynchronous: true
        source: background.source
        onStatusChanged: if (status === Image.Ready && source == background.source) shown.source = source
    }
}

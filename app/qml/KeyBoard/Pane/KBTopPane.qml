import QtQuick 2.15

// The keyboard's photograph with the key container over its key area. Built by the
// keyboard view's manager; the page that shows it makes it its child.
Item {
    id: pane
    objectName: "kbTopPane"
    anchors.fill: parent
    property real scaleFactor: typeof window !== "undefined" && window && window.scale > 0 ? window.scale : 1
    property int displayMode: 0
    property int pageIndex: 0
    property string img: ""
    property int leftPadding: 0
    property int rightPadding: 0
    property int topPadding: 0
    property int bottomPadding: 0
    property int keysWidth: 0
    property int keysHeight: 0
    property alias keysParent: keys
    // The theme of the page that adopted the pane.
    property QtObject theme: parent && parent.theme !== undefined ? parent.theme : null
    readonly property int themeFlag: typeof themeManager !== "undefined" && themeManager ? themeManager.themeFlag : 0

    signal mouseXYChanged(int x, int y)
    signal topItemDown(bool isDown)

    Image {
        id: photo
        objectName: "kbPhoto"
        anchors.centerIn: parent
        width: keys.width + (pane.leftPadding + pane.rightPadding) * pane.scaleFactor
        height: keys.height + (pane.topPadding + pane.bottomPadding) * pane.scaleFactor
        asynchronous: true
        source: pane.img !== "" ? "qrc:/Image/BackImage/" + pane.img + "_" + pane.themeFlag + ".png" : ""

        Item {
            id: keys
            objectName: "kbKeys"
            property QtObject theme: pane.theme
            x: pane.leftPadding * pane.scaleFactor
            y: pane.topPadding * pane.scaleFactor
            width: pane.keysWidth * pane.scaleFactor
            height: pane.keysHeight * pane.scaleFactor
            // Above the key items: drag selection in display mode 1 only.
            MouseArea {
                objectName: "kbDragArea"
                anchors.fill: parent
                z: 10
                enabled: pane.displayMode === 1
                onPressed: {
                    pane.topItemDown(true)
                    pane.mouseXYChanged(mouseX, mouseY)
                }
                onReleased: pane.topItemDown(false)
                onMouseXChanged: if (pressed) pane.mouseXYChanged(mouseX, mouseY)
                onMouseYChanged: if (pressed) pane.mouseXYChanged(mouseX, mouseY)
            }
        }
    }
}

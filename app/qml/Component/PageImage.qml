import QtQuick 2.15
import QtQuick.Window 2.15

// A picture of a page that is loaded after the page's first frame: the frame
// that first shows the page draws without it (no picture read in the click, no
// texture uploaded or drawn in that frame); the picture is asked for as the
// next frame is prepared and is read off the window's thread, so it follows a
// few frames later. At once when the window draws nothing (not shown or
// minimised).
Image {
    id: image
    property url picture
    // True once a frame that shows the page has been handed to the renderer
    // and the window has started preparing the next one.
    property bool due: false
    readonly property var shownWindow: Window.window && Window.window.visibility !== Window.Hidden
                                       && Window.window.visibility !== Window.Minimized ? Window.window : null
    // A frame prepared while the page showed: the picture is due with the next.
    property bool pageDrawn: false
    asynchronous: true
    source: due || !shownWindow ? picture : ""
    Connections {
        target: image.due ? null : image.shownWindow
        function onAfterAnimating() {
            if (image.pageDrawn) {
                image.due = true
            } else if (image.parent && image.parent.visible) {
                image.pageDrawn = true
                image.shownWindow.update()
            }
        }
    }
}

import QtQuick 2.15

// A picture of the window's first view that is loaded once that view's first
// frame is on screen (at once when the window starts hidden): the first frame
// draws without pictures and is on screen sooner; they follow a frame later.
Image {
    property url picture
    readonly property bool due: typeof window === "undefined" || !window
                                || window.firstFrameDone === undefined || window.firstFrameDone
    source: due ? picture : ""
}

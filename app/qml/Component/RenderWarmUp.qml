import QtQuick 2.15

// What the first frame of a device page would otherwise prepare on the render
// thread, done once after the start's first frame, one step each 16 ms while
// the device list is idle:
// - the glyphs of the pages' texts, one face a step, put into the window's
//   glyph caches (a page's first frame prepared and uploaded its new glyphs:
//   10 to 45 ms of the station lighting page's);
// - the pictographs some key functions are named with, in the colour emoji
//   font: their glyphs are coloured pictures, a text material of their own,
//   whose code the software driver compiles when it first draws one (about
//   50 ms of the first remap page with such names);
// - a picture drawn scaled from a texture of its own whose sides are not
//   powers of two, as a page's picture is when the texture atlas cannot take
//   it: the software driver compiles the code that samples such a texture when
//   it first draws one (about 25 ms, in the first page that had one);
// - then an opaque picture from the texture atlas drawn at half its size over
//   several of the renderer's tiles, as the screen page's wallpapers are: the
//   software driver compiles the code for such a draw when it first meets one
//   (about 35 ms of the screen page's first frame);
// - last, an opaque picture from a texture of its own drawn scaled over
//   several tiles, as the screen page's carousel cards are: its code too is
//   compiled at the first such draw (about 20 ms of a frame of that page).
// Nothing of it is seen: it lies in an empty clipped area, where the renderer
// still prepares and draws it but no pixel changes.
Item {
    id: warmUp
    objectName: "renderWarmUp"
    property QtObject fonts
    clip: true
    width: 0
    height: 0
    // The pages' characters: printable ASCII with the space, the lighting modes' marks and the
    // signs of the pages and key tables (arrows, close, minus, times, degree, ellipsis).
    readonly property string characters: {
        var text = ""
        for (var code = 0x20; code < 0x7F; ++code)
            text += String.fromCharCode(code)
        return text + "\u224B\u25A0\u2190\u2191\u2192\u2193\u25C4\u25BA\u2715\u2212\u00D7\u00B0\u2026\u203A\u2248\u24D8\u00E9"
    }
    // The weights the pages use, in the default family and in the pages' one.
    readonly property var faces: [
        {family: "", weight: Font.Normal}, {family: "", weight: Font.DemiBold}, {family: "", weight: Font.Bold},
        {family: fonts ? fonts.oppoSansM : "", weight: Font.Normal},
        {family: fonts ? fonts.oppoSansM : "", weight: Font.DemiBold},
        {family: fonts ? fonts.oppoSansM : "", weight: Font.Bold}]
    // The steps made so far: the faces, the pictographs, then the three pictures.
    property int made: 0
    readonly property int steps: faces.length + 4
    readonly property bool done: made >= steps
    Timer {
        interval: 16
        repeat: true
        running: !warmUp.done
        onTriggered: ++warmUp.made
    }
    Repeater {
        model: warmUp.faces
        Text {
            visible: index < warmUp.made
            text: warmUp.characters
            font.family: modelData.family !== "" ? modelData.family : Qt.application.font.family
            font.weight: modelData.weight
        }
    }
    Text {
        objectName: "pictographWarmUp"
        visible: warmUp.made >= warmUp.faces.length + 1
        // The family the key function boxes name (KnobBox.qml).
        font.family: "DejaVu Sans,Noto Color Emoji"
        text: "\uD83D\uDCE2\u2795\uD83C\uDFE0\uD83D\uDCF1"
    }
    // 1025 × 3 transparent pixels: wider than the atlas takes, drawn scaled.
    Image {
        objectName: "plainTexturePicture"
        visible: warmUp.made >= warmUp.faces.length + 2
        width: 1000
        height: 5
        source: visible ? "qrc:/Image/Icon/plainTextureWarmUp.png" : ""
    }
    // 480 × 270 opaque pixels, small enough for the atlas, drawn at half size.
    Image {
        objectName: "atlasPictureHalved"
        visible: warmUp.made >= warmUp.faces.length + 3
        width: 240
        height: 135
        source: visible ? "qrc:/Image/Icon/atlasTextureWarmUp.png" : ""
    }
    // 1025 × 3 opaque pixels, a texture of its own, drawn scaled over several tiles.
    Image {
        objectName: "opaquePlainPicture"
        visible: warmUp.made >= warmUp.faces.length + 4
        width: 1000
        height: 135
        source: visible ? "qrc:/Image/Icon/opaqueTextureWarmUp.png" : ""
    }
}

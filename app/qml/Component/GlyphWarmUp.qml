import QtQuick 2.15

// The glyphs of the pages' texts put into the window's glyph caches after the
// start's first frame, one face a step: the first frame of a device page then
// draws its texts from the caches instead of preparing and uploading their
// glyphs in that frame (the lighting page's first frame spent most of its
// time there). Nothing of it is seen: the texts lie in an empty clipped area,
// where the renderer still prepares their glyphs but draws no pixel.
Item {
    id: warmUp
    objectName: "glyphWarmUp"
    property var fonts
    clip: true
    width: 0
    height: 0
    // The pages' characters: printable ASCII and the lighting modes' marks.
    readonly property string characters: {
        var text = ""
        for (var code = 0x21; code < 0x7F; ++code)
            text += String.fromCharCode(code)
        return text + "\u224B\u25A0"
    }
    // The weights the pages use, in the pages' family and in the default one.
    readonly property var faces: [
        {family: "", weight: Font.Normal}, {family: "", weight: Font.DemiBold}, {family: "", weight: Font.Bold},
        {family: fonts ? fonts.oppoSansM : "", weight: Font.Normal},
        {family: fonts ? fonts.oppoSansM : "", weight: Font.DemiBold},
        {family: fonts ? fonts.oppoSansM : "", weight: Font.Bold}]
    // The faces made so far, one more a step.
    property int made: 0
    readonly property bool done: made >= faces.length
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
}

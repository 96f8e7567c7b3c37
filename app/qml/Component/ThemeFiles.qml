import QtQuick 2.15

// The theme object of the theme file `file` names ("LightTheme.qml" or
// "DarkTheme.qml" under qrc:/Theme/), as `current`. Each of the two is made
// once, when it is first chosen, and kept: a switch back points `current` at
// the kept object, so that a switch makes and compiles nothing (the engine
// drops the components nobody holds every second, and a theme made again
// would be compiled again). With `prepared` set, the one not chosen is made
// too, in slices between frames, so that even the first switch makes
// nothing; chosen while it is being made, it is finished at once. Any other
// file is made at each choice.
Item {
    id: files
    property string file
    property bool prepared: false
    readonly property string lightFile: "LightTheme.qml"
    readonly property string darkFile: "DarkTheme.qml"
    readonly property QtObject chosen: file === darkFile ? dark.item : file === lightFile ? light.item : other.item
    // At the first choice of a theme its object is made in the same turn; the
    // one shown before stands in until then, so that no page sees no theme.
    readonly property QtObject current: chosen ? chosen
                                          : (file === darkFile || file === lightFile) ? (light.item || dark.item) : null
    visible: false

    Loader {
        id: light
        active: files.file === files.lightFile || files.prepared || status === Loader.Ready
        asynchronous: files.file !== files.lightFile
        source: "qrc:/Theme/" + files.lightFile
    }
    Loader {
        id: dark
        active: files.file === files.darkFile || files.prepared || status === Loader.Ready
        asynchronous: files.file !== files.darkFile
        source: "qrc:/Theme/" + files.darkFile
    }
    Loader {
        id: other
        active: files.file !== "" && files.file !== files.lightFile && files.file !== files.darkFile
        source: active ? "qrc:/Theme/" + files.file : ""
    }
}

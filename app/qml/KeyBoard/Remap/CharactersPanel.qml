import QtQuick 2.15
import "../../Controls"

// The character panels of the remap page: "Basic" and "Extended" characters, which
// the manager builds into the container `content`.
Rectangle {
    id: panel
    objectName: "charactersPanel"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager
    readonly property string moduleName: manager ? manager.moduleName : "Common"
    readonly property bool advanced: ["DKS", "MT", "TGL"].indexOf(moduleName) >= 0
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Connections {
        target: typeof lang_HL !== "undefined" ? lang_HL : null
        ignoreUnknownSignals: true
        function onOptLanguageNameChanged() {
            if (panel.manager && panel.manager.charactersPanelIndex === 1) {
                panel.manager.setCharactersPanelIndex(0)
                panel.manager.setCharactersPanelIndex(1)
            }
        }
    }

    // On a page made before it is shown, the basic characters are made a few a
    // turn of the event loop (five: about 2 ms, so that a turn beside a frame
    // and the pages' incubation stays within 16 ms), ready when the page is
    // first shown.
    Timer {
        id: prepare
        interval: 1
        repeat: true
        onTriggered: {
            if (panel.visible || !panel.manager || panel.manager.prepareCharactersPanel(0, 5))
                stop()
        }
    }

    Row {
        x: 16 * panel.s
        y: 10 * panel.s
        spacing: 16 * panel.s
        TitleSwitchView {
            id: titles
            objectName: "characterTitles"
            s: panel.s
            theme: panel.theme
            fonts: panel.fonts
            flag: true
            delegateWidth: 100 * panel.s
            delegateHeight: 24 * panel.s
            delegateVisible: panel.moduleName === "Common" || panel.moduleName === "Macro"
            model: panel.manager ? panel.manager.titles.map(function(t) { return qsTranslate("KBRemapManager", t) }) : []
            currentIndex: panel.manager ? panel.manager.charactersPanelIndex : 0
            onM_clicked: function(index) { if (panel.manager) panel.manager.setCharactersPanelIndex(index) }
            Component.onCompleted: {
                if (!panel.manager)
                    return
                panel.manager.setCharacterControlsParentItem(content)
                if (!panel.visible)
                    prepare.start()
            }
        }
        Text {
            visible: panel.advanced
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 12 * panel.s
            color: panel.theme ? panel.theme.color5 : "#949EA6"
            text: qsTranslate("KBRemapManager", "You can drag key characters from the character arrangement panel and add them to the function panel on the left")
        }
    }
    Flickable {
        objectName: "charactersFlickable"
        x: 13 * panel.s
        y: 44 * panel.s
        width: 1025 * panel.s
        height: 190 * panel.s
        clip: true
        interactive: false
        contentHeight: (panel.manager && panel.manager.charactersPanelIndex === 1 ? 168 : 256) * panel.s
        Item {
            id: content
            objectName: "characterContent"
            property QtObject theme: panel.theme
            property real s: panel.s
            width: 1025 * panel.s
            height: parent.height
        }
    }
}

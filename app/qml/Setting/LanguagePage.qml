import QtQuick 2.15
import "../Controls"

// The interface language: one choice per language of the language manager, and
// who translated them.
Item {
    id: page
    objectName: "languagePage"
    property QtObject theme
    property QtObject fonts
    property real s: 1
    property QtObject manager: typeof config_set_HL !== "undefined" ? config_set_HL : null
    property QtObject languages: typeof lang_HL !== "undefined" ? lang_HL : null

    Column {
        x: 40 * page.s
        y: 24 * page.s
        width: parent.width - 80 * page.s
        spacing: 12 * page.s
        Text {
            text: qsTr("Language")
            font.pixelSize: 22 * page.s
            font.family: page.fonts ? page.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: page.theme ? page.theme.color1 : "#000000"
        }
        Repeater {
            model: page.languages ? page.languages.langModel : null
            delegate: ChoiceButton {
                s: page.s; theme: page.theme; fonts: page.fonts
                text: model._lang
                checked: model._checked
                onClicked: page.languages.setOptLanguageIndex(index)
            }
        }
        Text {
            objectName: "translateText"
            topPadding: 12 * page.s
            width: parent.width
            wrapMode: Text.WordWrap
            text: page.manager ? qsTranslate("ConfigSetManager", page.manager.translateText) : ""
            font.pixelSize: 12 * page.s
            font.family: page.fonts ? page.fonts.oppoSansR : ""
            color: page.theme ? page.theme.color4 : "#999B9F"
        }
    }
}

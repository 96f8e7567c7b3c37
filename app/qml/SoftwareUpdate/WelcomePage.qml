import QtQuick 2.15
import "../Controls"

// The welcome page of a major release, over the whole window while the
// settings manager's `welcomePageVisible` is true: the release's version and
// date and its three text blocks in the user's language. Its button hides it
// through the manager and acknowledges the release (`setDisplayed`), so it is
// not shown at the next start.
Rectangle {
    id: page
    objectName: "welcomePage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    readonly property QtObject manager: typeof config_set_HL !== "undefined" ? config_set_HL : null
    readonly property bool chinese: typeof lang_HL !== "undefined" && lang_HL
                                    && lang_HL.optLanguageName === "中文(简体)"

    visible: manager !== null && manager.welcomePageVisible
    color: theme ? theme.backgroundColor : "#F4F6F7"

    // Nothing behind the page reacts while it is shown.
    MouseArea { anchors.fill: parent; hoverEnabled: true }

    // The window-sized picture is drawn only while the page is shown: the page
    // lives hidden for the whole run, and would draw it again on the window's
    // thread at every theme switch, language switch and change of the
    // window's size.
    Image {
        objectName: "background"
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        source: page.visible && page.theme ? (page.chinese ? page.theme.welcomePage_background_zh
                                                           : page.theme.welcomePage_background_en) : ""
        sourceSize.width: width
        sourceSize.height: height
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 120 * page.s
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(parent.width * 0.5, 640 * page.s)
        spacing: 20 * page.s

        Text {
            objectName: "headline"
            width: parent.width
            wrapMode: Text.WordWrap
            text: qsTr("Welcome to the new K BAY")
            font.pixelSize: 36 * page.s
            font.family: page.fonts ? page.fonts.oppoSansB : ""
            font.weight: Font.Bold
            color: page.theme ? page.theme.color1 : "#000000"
        }
        Text {
            objectName: "version"
            text: qsTr("Version ") + (page.manager ? page.manager.softwareVersion : "")
                  + (page.manager && page.manager.date !== "" ? "    " + page.manager.date : "")
            font.pixelSize: 16 * page.s
            font.family: page.fonts ? page.fonts.oppoSansM : ""
            color: page.theme ? page.theme.color5 : "#949EA6"
        }
        Repeater {
            model: page.manager ? [page.manager.welcomePageContent1, page.manager.welcomePageContent2,
                                   page.manager.welcomePageContent3] : []
            // The blocks come from the web: plain text, never markup.
            delegate: Text {
                objectName: "content" + (index + 1)
                width: column.width
                visible: modelData !== "" && modelData !== "• "
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                lineHeight: 1.3
                text: modelData
                font.pixelSize: 15 * page.s
                font.family: page.fonts ? page.fonts.oppoSansR : ""
                color: page.theme ? page.theme.color4 : "#3B3D41"
            }
        }
        Item { width: 1; height: 12 * page.s }
        CustomTextButton {
            objectName: "startButton"
            s: page.s
            theme: page.theme
            fonts: page.fonts
            accent: true
            text: qsTr("Get started")
            onClicked: {
                if (!page.manager)
                    return
                page.manager.welcomePageVisible = false
                page.manager.setDisplayed()
            }
        }
    }
}

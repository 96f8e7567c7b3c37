import QtQuick 2.15
import QtTest 1.15
import "../../../../app/qml/Controls"

Item {
    width: 800
    height: 600

    ListModel {
        id: tabs
        ListElement { name: "Firmware update log" }
    }
    CustomUpdateLogPopup { id: popup; s: 1; m_model: tabs }
    SignalSpy { id: confirmed; target: popup; signalName: "confirmBtnClicked" }
    Text { id: plain; textFormat: Text.PlainText; text: "<b>V1.2</b><br>Fixed the wheel"; font.pixelSize: 14 }

    TestCase {
        name: "CustomUpdateLogPopup"
        when: windowShown

        function init() {
            popup.m_content = ""
            popup.open()
            confirmed.clear()
        }
        function cleanup() { popup.close() }

        function test_tabTitleFromTheFirstRow() {
            var titles = findChild(popup, "titles")
            compare(titles.count, 1)
            compare(findChild(findChild(titles, "tab0"), "tabText").text, "Firmware update log")
        }

        function test_contentIsRichText() {
            var content = findChild(popup, "content")
            compare(content.textFormat, Text.RichText)
            popup.m_content = "<b>V1.2</b><br>Fixed the wheel"
            compare(content.text, "<b>V1.2</b><br>Fixed the wheel")
            // The markup is drawn, not printed: the break makes a second line.
            compare(plain.lineCount, 1)
            verify(content.contentHeight > 1.5 * plain.contentHeight)
        }

        function test_longNotesScroll() {
            var lines = []
            for (var i = 0; i < 80; ++i)
                lines.push("<p>Fixed item " + i + "</p>")
            popup.m_content = lines.join("")
            var notes = findChild(popup, "notes")
            verify(notes.contentHeight > notes.height)
        }

        function test_confirm() {
            var button = findChild(popup, "confirmButton")
            compare(button.text, "Confirm")
            mouseClick(button)
            compare(confirmed.count, 1)
            verify(popup.visible)
        }
    }
}

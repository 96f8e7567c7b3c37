import QtQuick 2.15
import QtTest 1.15
import "../../../../app/qml/Controls"

Item {
    width: 800
    height: 600

    CustomPopup { id: popup; s: 1 }
    CustomPopup {
        id: named
        s: 1
        m_title: "Factory reset"
        m_prompt: "All personalized settings will be deleted. Are you sure you want to factory reset?"
        m_leftBtnText: "Confirm"
        m_rightBtnText: "Cancel"
    }
    SignalSpy { id: left; target: popup; signalName: "leftBtnClicked" }
    SignalSpy { id: right; target: popup; signalName: "rightBtnClicked" }

    TestCase {
        name: "CustomPopup"
        when: windowShown

        function init() {
            popup.leftBtnVisible = true
            popup.rightBtnVisible = true
            popup.open()
            left.clear()
            right.clear()
        }
        function cleanup() { popup.close() }

        function test_defaults() {
            var fresh = createTemporaryObject(Qt.createComponent("../../../../app/qml/Controls/CustomPopup.qml"), parent)
            verify(fresh)
            compare(fresh.m_leftBtnText, "Cancel")
            compare(fresh.m_rightBtnText, "Confirm")
            compare(fresh.m_title, "Delete Custom Lighting Effect")
            verify(fresh.leftBtnVisible)
            verify(fresh.rightBtnVisible)
            verify(!fresh.visible)
        }

        function test_textsReachTheirItems() {
            named.open()
            compare(findChild(named, "title").text, "Factory reset")
            compare(findChild(named, "prompt").text, named.m_prompt)
            compare(findChild(named, "leftButton").text, "Confirm")
            compare(findChild(named, "rightButton").text, "Cancel")
            named.close()
        }

        function test_buttonsEmitTheirOwnSignal() {
            mouseClick(findChild(popup, "leftButton"))
            compare(left.count, 1)
            compare(right.count, 0)
            mouseClick(findChild(popup, "rightButton"))
            compare(left.count, 1)
            compare(right.count, 1)
            // The dialog only reports; the owner closes it.
            verify(popup.visible)
        }

        function test_hiddenButton() {
            popup.leftBtnVisible = false
            var button = findChild(popup, "leftButton")
            verify(!button.visible)
            mouseClick(popup, button.x + 5, popup.height - 40)
            compare(left.count, 0)
            verify(findChild(popup, "rightButton").visible)
        }

        function test_swallowsClicksOnItsBody() {
            // A click on the body (away from the buttons) emits nothing.
            mouseClick(popup, 10, 10)
            compare(left.count + right.count, 0)
        }
    }
}

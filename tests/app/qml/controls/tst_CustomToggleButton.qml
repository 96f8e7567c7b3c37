import QtQuick 2.15
import QtTest 1.15
import "../../../../app/qml/Controls"

Item {
    width: 400
    height: 300

    CustomToggleButton {
        id: toggle
        s: 1
        property var seen: []
        onClicked: seen.push(checked)
    }
    SignalSpy { id: clicks; target: toggle; signalName: "clicked" }

    TestCase {
        name: "CustomToggleButton"
        when: windowShown

        function init() {
            toggle.checked = false
            toggle.checkable = true
            toggle.enabled = true
            toggle.seen = []
            clicks.clear()
        }

        function test_size() {
            compare(toggle.width, 46)
            compare(toggle.height, 20)
        }

        function test_clickTurnsOverBeforeTheSignal() {
            mouseClick(toggle)
            verify(toggle.checked)
            compare(clicks.count, 1)
            mouseClick(toggle)
            verify(!toggle.checked)
            compare(clicks.count, 2)
            // A handler reads the new state.
            compare(toggle.seen, [true, false])
        }

        function test_notCheckableLeavesTheStateToItsOwner() {
            toggle.checkable = false
            mouseClick(toggle)
            verify(!toggle.checked)
            compare(clicks.count, 1)
        }

        function test_disabledIgnoresClicks() {
            toggle.enabled = false
            mouseClick(toggle)
            verify(!toggle.checked)
            compare(clicks.count, 0)
        }

        function test_knobFollowsTheState() {
            var knob = findChild(toggle, "knob")
            toggle.checked = true
            tryCompare(knob, "x", toggle.width - knob.width - 2, testWaitMs)
            toggle.checked = false
            tryCompare(knob, "x", 2, testWaitMs)
        }
    }
}

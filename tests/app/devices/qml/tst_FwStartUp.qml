import QtQuick 2.15
import QtTest 1.15
import "../../../../app/qml/FirmwareUpdate"

Item {
    width: 800
    height: 600

    FwStartUp { id: popup; visible: true }
    SignalSpy { id: closed; target: popup; signalName: "close" }

    TestCase {
        name: "FwStartUp"
        when: windowShown

        function init() {
            closed.clear()
            popup.begin()
        }

        // Faults caught: a figure of 100 taken as success (the popup closes
        // while the device still checks the image), a figure beyond 100 shown.
        function test_progressNeverEndsTheRun_data() {
            return [
                { tag: "below 0", nums: [-5], value: 0 },
                { tag: "midway", nums: [10, 55], value: 55 },
                { tag: "100 before the verdict", nums: [40, 100], value: 99 },
                { tag: "beyond 100", nums: [100, 205], value: 99 }
            ]
        }
        function test_progressNeverEndsTheRun(data) {
            for (var i = 0; i < data.nums.length; ++i)
                popup.onProgress(data.nums[i])
            compare(popup.value, data.value)
            compare(closed.count, 0)
            verify(!popup.failed)
        }

        function test_finishedCloses() {
            popup.onProgress(100)
            popup.onFinished()
            compare(closed.count, 1)
            verify(!popup.failed)
            // Nothing after the end changes what the run was.
            popup.onError("late")
            verify(!popup.failed)
            compare(closed.count, 1)
        }

        // Faults caught: an error after 100 that only marks a closed popup; the
        // reason kept in the log and the popup showing only its general text.
        function test_errorAfterProgressShowsItsReason() {
            popup.onProgress(100)
            popup.onError("Invalid file.")
            compare(popup.value, 0)
            verify(popup.failed)
            compare(closed.count, 0)
            var reason = findChild(popup, "failureReason")
            verify(reason.visible)
            compare(reason.text, "Invalid file.")
            verify(findChild(popup, "failureText").visible)
            popup.onFinished()
            popup.onProgress(50)
            verify(popup.failed)
            compare(popup.value, 0)
            compare(closed.count, 0)
            var button = findChild(popup, "closeButton")
            verify(button.visible)
            mouseClick(button)
            compare(closed.count, 1)
            verify(!popup.failed)
            compare(popup.reason, "")
        }
    }
}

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
            popup.value = 0
            popup.failed = false
        }

        function test_progressAndClose() {
            popup.onProgress(-5)
            compare(popup.value, 0)
            popup.onProgress(55)
            compare(popup.value, 55)
            compare(closed.count, 0)
            popup.onProgress(100)
            compare(popup.value, 0)
            compare(closed.count, 1)
        }

        function test_errorStaysOpenUntilClosed() {
            popup.onProgress(30)
            popup.onError()
            compare(popup.value, 0)
            verify(popup.failed)
            compare(closed.count, 0)
            var button = findChild(popup, "closeButton")
            verify(button.visible)
            mouseClick(button)
            compare(closed.count, 1)
            verify(!popup.failed)
        }
    }
}

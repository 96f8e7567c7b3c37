import QtQuick 2.15
import QtTest 1.15
import "../../../../app/qml/Controls"

Item {
    width: 400
    height: 300

    TrMouseArea { id: area; width: 100; height: 100 }

    TestCase {
        name: "TrMouseArea"
        when: windowShown

        function test_hoverTracking() {
            verify(area.hoverEnabled)
            mouseMove(area, 300, 200)
            verify(!area.hovered)
            mouseMove(area, 50, 50)
            tryVerify(function() { return area.hovered }, testWaitMs)
            compare(area.cursorShape, Qt.PointingHandCursor)
            mouseMove(area, 300, 200)
            tryVerify(function() { return !area.hovered }, testWaitMs)
        }
    }
}

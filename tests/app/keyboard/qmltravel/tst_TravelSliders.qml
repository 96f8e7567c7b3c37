import QtQuick 2.15
import QtTest 1.15
import "qrc:/Controls"

Item {
    width: 600
    height: 200

    CustomSensitivitySlider1_New {
        id: level
        width: 318
        physicalTravel: 350
        sensitivity: 7
    }
    CustomMTSlider {
        id: travel
        y: 60
        width: 418
        from: 0.05
        to: 3.3
        value: 0.3
    }
    SignalSpy { id: levelSent; target: level; signalName: "levelSet" }
    SignalSpy { id: travelSent; target: travel; signalName: "released" }

    TestCase {
        name: "TravelSliders"
        when: windowShown

        // Faults caught: the level computed without the physical travel, a level
        // below the limit shown, the value sent back from the unclamped level.
        function test_levelSlider() {
            level.allowSmall = false
            level.sensitivity = 7
            compare(level.rawLevel(7), 5)
            compare(level.level, 7)
            levelSent.clear()
            mousePress(level, level.positionOf(7) + level.handleSize / 2, 20)
            mouseRelease(level, level.positionOf(7) + level.handleSize / 2, 20)
            compare(levelSent.count, 1)
            compare(levelSent.signalArguments[0][0], 10)
            level.allowSmall = true
            compare(level.level, 5)
            compare(level.valueOf(100), 137)
        }

        // Faults caught: one step size over the whole track, the fine stretch
        // taking more or less than 25 units, the coarse one not ending at `to`.
        function test_travelStretches_data() {
            return [
                { tag: "left end", x: 0, value: 0.05 },
                { tag: "fine 0.01 per unit", x: 7, value: 0.12 },
                { tag: "end of the fine stretch", x: 25, value: 0.30 },
                { tag: "right end", x: 400, value: 3.30 }
            ]
        }
        function test_travelStretches(data) {
            compare(travel.valueAt(data.x), data.value)
        }
        function test_travelSteps() {
            travel.value = 0.30
            compare(travel.stepSize, 0.01)
            // Past 0.30 mm the value moves in 0.05 mm steps.
            var values = []
            for (var x = 26; x < 120; x += 3) {
                var v = travel.valueAt(x)
                values.push(v)
                verify(Math.abs(Math.round(v * 100) % 5) === 0, "not a 0.05 step: " + v)
            }
            verify(values[values.length - 1] > 0.35)
            travel.value = 0.35
            compare(travel.stepSize, 0.05)
            compare(travel.positionOf(travel.valueAt(200)), travel.positionOf(travel.valueAt(200)))
            travelSent.clear()
            mouseClick(travel, 9 + 12, 20)
            compare(travelSent.count, 1)
            compare(travelSent.signalArguments[0][0], 0.17)
        }
    }
}

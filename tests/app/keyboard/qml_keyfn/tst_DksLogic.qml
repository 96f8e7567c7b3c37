import QtQuick 2.15
import QtTest 1.15
import "qrc:/KeyBoard/Remap/DksLogic.js" as Dks

// The dynamic keystroke panel's track: angles, the slider that follows a drag, the
// release position a rested slider snaps to after 500 ms, and the pair slider.
TestCase {
    name: "DksLogic"

    function test_angle_data() {
        return [
            { tag: "left line", x: 27, y: 60, angle: 180 },
            { tag: "right line", x: 166, y: 60, angle: 0 },
            { tag: "centre line right", x: 166, y: 104, angle: 0 },
            { tag: "bottom", x: 96.5, y: 173.5, angle: 90 },
            { tag: "lower left", x: 96.5 - 50, y: 104 + 50, angle: 135 },
            { tag: "lower right", x: 96.5 + 60, y: 104 + 34.64, angle: 30 }
        ]
    }
    function test_angle(data) {
        fuzzyCompare(Dks.angleAt(data.x, data.y), data.angle, 0.05)
    }

    function test_followers_data() {
        return [
            { tag: "2,3 above 45", a: [false, true, true], angle: 60, f: [2] },
            { tag: "2,3 at 45", a: [false, true, true], angle: 45, f: [3] },
            { tag: "1,3 above 45", a: [true, false, true], angle: 46, f: [1] },
            { tag: "1,3 below", a: [true, false, true], angle: 20, f: [3] },
            { tag: "1,2 above 170", a: [true, true, false], angle: 180, f: [1] },
            { tag: "1,2 at 170", a: [true, true, false], angle: 170, f: [2] },
            { tag: "all middle", a: [true, true, true], angle: 100, f: [2] },
            { tag: "all top", a: [true, true, true], angle: 175, f: [1] },
            { tag: "all low", a: [true, true, true], angle: 30, f: [3] },
            { tag: "only 1", a: [true, false, false], angle: 30, f: [1] },
            { tag: "none", a: [false, false, false], angle: 30, f: [] }
        ]
    }
    function test_followers(data) {
        compare(Dks.followers(data.a[0], data.a[1], data.a[2], data.angle), data.f)
    }

    function test_snap_data() {
        return [
            { tag: "1 with 2, left line high", s: 1, angle: 180, y: 60, a: [true, true, false], end: 1 },
            { tag: "1 with 2, left line at 70", s: 1, angle: 180, y: 70, a: [true, true, false], end: 2 },
            { tag: "1 with 3, arc left", s: 1, angle: 120, y: 150, a: [true, false, true], end: 2 },
            { tag: "1 with 3, arc right", s: 1, angle: 90, y: 170, a: [true, false, true], end: 3 },
            { tag: "1 alone, right line", s: 1, angle: 0, y: 90, a: [true, false, false], end: 4 },
            { tag: "1 alone, lower right arc", s: 1, angle: 40, y: 150, a: [true, false, false], end: 3 },
            { tag: "2 with 3", s: 2, angle: 60, y: 160, a: [false, true, true], end: 3 },
            { tag: "2 alone, right line", s: 2, angle: 0, y: 90, a: [false, true, false], end: 4 },
            { tag: "2 alone, left arc", s: 2, angle: 140, y: 150, a: [false, true, false], end: 2 },
            { tag: "3 arc", s: 3, angle: 10, y: 120, a: [false, false, true], end: 3 },
            { tag: "3 right line", s: 3, angle: 0, y: 90, a: [false, false, true], end: 4 }
        ]
    }
    function test_snap(data) {
        compare(Dks.snapEnd(data.s, data.angle, data.y, data.a[0], data.a[1], data.a[2]), data.end)
        verify(Dks.endPoint(data.s, data.end) !== undefined)
    }

    // The snap comes 500 ms after the last movement, on a clock the test drives.
    function test_snapClock() {
        var snapper = Dks.createSnapper()
        Dks.moved(snapper, 1, 1000)
        Dks.moved(snapper, 1, 1300)
        compare(Dks.due(snapper, 1799), [])
        Dks.moved(snapper, 3, 1500)
        compare(Dks.due(snapper, 1800), [1])
        compare(Dks.due(snapper, 1999), [])
        compare(Dks.due(snapper, 2000), [3])
        verify(!Dks.pending(snapper))
    }

    function test_endPoints() {
        compare(Dks.endPoint(1, 2), { angle: 180, x: 27, y: 82 })
        compare(Dks.endPoint(2, 3), { angle: 79, x: 166, y: 128 })
        compare(Dks.endPoint(3, 4), { angle: 0, x: 179, y: 84 })
        compare(Dks.endPoint(2, 1), undefined)
    }

    // A slider never passes an active button.
    function test_sliderReach() {
        compare(Dks.sliderParts(1, 27, 150, 135, true, false), [{ kind: "line", x: 27, y1: 27, y2: 82 }])
        compare(Dks.sliderParts(1, 100, 170, 60, false, true)[1], { kind: "arc", from: 180, to: 79 })
        compare(Dks.sliderParts(2, 160, 130, 20, false, true), [{ kind: "arc", from: 149, to: 79 }])
    }

    function test_pairSlider_data() {
        return [
            { tag: "top level at 3.5 mm", v: 204, travel: 350, level: 204, height: 280 },
            { tag: "below 22 held at 22", v: 5, travel: 350, level: 22, height: 30 },
            { tag: "above 204 held at 204", v: 250, travel: 350, level: 204, height: 280 },
            { tag: "middle at 4 mm", v: 128, travel: 400, level: 128, height: 201 }
        ]
    }
    function test_pairSlider(data) {
        compare(Dks.pairSliderMove(data.v, data.travel), { level: data.level, height: data.height })
    }
}

import QtQuick 2.15
import QtTest 1.15
import "qrc:/Profiles"

Item {
    width: 800
    height: 400

    // What the list asks of its manager, recorded.
    QtObject {
        id: manager
        property var calls: []
        property var appModel: apps
        function updateGameAppConfigure(index, id, name) {
            var c = calls.slice(); c.push(index + " " + id + " " + name); calls = c
        }
    }
    ListModel {
        id: apps
        ListElement { appName: "alpha"; appIcon: "" }
        ListElement { appName: "beta"; appIcon: "" }
    }
    ApplicationList {
        id: list
        x: 0; y: 200
        width: 800; height: 110
        manager: manager
    }
    // A configuration tile being dragged.
    Rectangle {
        id: dragged
        property int configId: 2
        property string configName: "Game"
        width: 40; height: 40
        Drag.keys: ["configuration"]
        Drag.hotSpot.x: 20
        Drag.hotSpot.y: 20
    }
    Rectangle {
        id: stranger
        property int configId: 5
        property string configName: "Other"
        width: 40; height: 40
        Drag.keys: ["text"]
        Drag.hotSpot.x: 20
        Drag.hotSpot.y: 20
    }

    TestCase {
        name: "ApplicationList"
        when: windowShown

        function tileCentre(row) {
            var tile = findChild(list, "applicationTile" + row)
            return tile.mapToItem(null, tile.width / 2, tile.height / 2)
        }
        function dropOn(item, row) {
            var p = tileCentre(row)
            item.x = p.x - 20; item.y = p.y - 20
            item.Drag.active = true
            var result = item.Drag.drop()
            item.Drag.active = false
            return result
        }

        // Fault caught: a drop binding another row's program, or not reaching the manager.
        function test_dropOnAnApplicationBindsIt() {
            manager.calls = []
            tryVerify(function() { return findChild(list, "applicationTile1") !== null })
            dropOn(dragged, 1)
            compare(manager.calls, ["1 2 Game"])
            dropOn(dragged, 0)
            compare(manager.calls, ["1 2 Game", "0 2 Game"])
        }

        // Fault caught: any dragged thing taken for a configuration.
        function test_otherDragsAreRefused() {
            manager.calls = []
            tryVerify(function() { return findChild(list, "applicationTile0") !== null })
            dropOn(stranger, 0)
            compare(manager.calls, [])
        }
    }
}

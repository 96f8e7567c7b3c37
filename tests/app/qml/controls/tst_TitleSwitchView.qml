import QtQuick 2.15
import QtTest 1.15
import "../../../../app/qml/Controls"

Item {
    width: 800
    height: 300

    ListModel {
        id: names
        ListElement { name: "Basic" }
        ListElement { name: "Extended" }
        ListElement { name: "Macro" }
    }
    TitleSwitchView { id: view; s: 1; model: names }
    TitleSwitchView { id: arrays; s: 1; y: 100 }
    SignalSpy { id: clicks; target: view; signalName: "m_clicked" }

    TestCase {
        name: "TitleSwitchView"
        when: windowShown

        function init() {
            view.flag = false
            view.currentIndex = 0
            view.delegateVisible = true
            clicks.clear()
        }

        function tab(v, i) { return findChild(v, "tab" + i) }
        function tabText(v, i) { return findChild(tab(v, i), "tabText").text }

        function test_defaultsAndTitles() {
            compare(view.delegateWidth, 150)
            compare(view.delegateHeight, 23)
            compare(view.count, 3)
            compare(view.implicitWidth, 450)
            compare(tabText(view, 0), "Basic")
            compare(tabText(view, 2), "Macro")
            compare(tab(view, 1).x, 150)
        }

        function test_modelKinds_data() {
            return [
                { tag: "names", model: ["Lighting Effects", "Charging status"] },
                { tag: "rows", model: [{ name: "Lighting Effects" }, { name: "Charging status" }] }
            ]
        }
        function test_modelKinds(data) {
            arrays.model = data.model
            compare(arrays.count, 2)
            compare(tabText(arrays, 0), "Lighting Effects")
            compare(tabText(arrays, 1), "Charging status")
        }

        function test_followsModelChanges() {
            names.setProperty(1, "name", "Erweitert")
            compare(tabText(view, 1), "Erweitert")
            names.setProperty(1, "name", "Extended")
        }

        function test_clickSelects() {
            mouseClick(tab(view, 2))
            compare(clicks.count, 1)
            compare(clicks.signalArguments[0][0], 2)
            compare(view.currentIndex, 2)
            verify(tab(view, 2).current)
            verify(!tab(view, 0).current)
        }

        function test_flagLeavesTheIndexToTheOwner() {
            view.flag = true
            mouseClick(tab(view, 1))
            compare(clicks.count, 1)
            compare(clicks.signalArguments[0][0], 1)
            compare(view.currentIndex, 0)
        }

        function test_hiddenTabs() {
            view.delegateVisible = false
            verify(!tab(view, 0).visible)
            verify(!tab(view, 1).visible)
        }
    }
}

import QtQuick 2.15
import QtTest 1.15

// The controls as the program's pages load them: from the compiled-in resources.
Item {
    width: 800
    height: 600

    TestCase {
        name: "ControlResources"

        function test_loadsFromResources_data() {
            return [
                { tag: "CustomPopup", file: "CustomPopup.qml" },
                { tag: "CustomToggleButton", file: "CustomToggleButton.qml" },
                { tag: "CustomUpdateLogPopup", file: "CustomUpdateLogPopup.qml" },
                { tag: "TitleSwitchView", file: "TitleSwitchView.qml" },
                { tag: "TrMouseArea", file: "TrMouseArea.qml" }
            ]
        }
        function test_loadsFromResources(data) {
            var component = Qt.createComponent("qrc:/Controls/" + data.file)
            compare(component.status, Component.Ready, component.errorString())
            verify(createTemporaryObject(component, parent))
        }
    }
}

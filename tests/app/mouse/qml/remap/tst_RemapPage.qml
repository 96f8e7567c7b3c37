import QtQuick 2.15
import QtTest 1.15
import "../../../../../app/qml/Mouse/Remap"

// The remap page's own logic: the key buttons' captions and restore button, the
// number of combination slots per model and chip with their captions and hint,
// the slot that follows a character added, and the page reading the mouse only
// while it is the page shown.
Item {
    id: root
    width: 1600
    height: 900

    // What the panels need of "ms_remap_manager", recording the calls they get.
    QtObject {
        id: fakeManager
        property string deviceName: "KX9PRO"
        property string submoduleName: "Common"
        property var submoduleNames: ["Common", "Combination", "Macro"]
        property var commonModuleNames: ["Basic", "Extended", "Keyboard"]
        property int currentIndex: 0
        property int combCurrentIndex: 0
        property bool applyBtnEnabled: false
        property bool dragActive: false
        property var draggedRect: null
        property int x: 0
        property int y: 0
        property int x1: 0
        property int y1: 0
        property string text: ""
        property string img: ""
        property var charModel: null
        property var buttons: []
        property var calls: []
        property var keyModel: ListModel {
            ListElement { name: "Left"; img: "Mouse left"; x: 0; y: 0; alignLeft: true }
            ListElement { name: "Middle"; img: "Mouse middle"; x: 0; y: 0; alignLeft: true }
            ListElement { name: "DIY"; img: "DIY"; x: 0; y: 0; alignLeft: true }
        }
        signal combCharAdded(string text, int sIndex)
        function record(call) { calls = calls.concat([call]) }
        function appendToItemList(item) { buttons = buttons.concat([item]) }
        function loadInfo() { record("load") }
        function instCharControls(index, item) { record("controls " + index) }
        function restoreKey(item) { record("restore " + item.m_index) }
        function onApplyBtnClicked(index) { record("apply " + index) }
        function onKeyCombiationControlRemove(item) { record("remove " + item.m_index) }
    }
    QtObject {
        id: fakeDeviceManager
        property int pageIndex: 20
        property int chipType: 9
    }

    KeysPanel {
        id: keys
        manager: fakeManager
    }
    KeyCombinationPanel {
        id: combination
        y: 400
        manager: fakeManager
        deviceManager: fakeDeviceManager
    }
    SignalSpy { id: applied; target: combination; signalName: "applyBtnClicked" }

    Component {
        id: pageComponent
        MsRemapPage {
            pageIndex: 21
            manager: fakeManager
            deviceManager: fakeDeviceManager
        }
    }

    function button(i) { return fakeManager.buttons[i] }
    function slot(i) { return combination.slotList.itemAtIndex(i) }

    TestCase {
        name: "RemapPage"
        when: windowShown

        function init() {
            fakeManager.calls = []
            fakeManager.deviceName = "KX9PRO"
            fakeManager.combCurrentIndex = 0
            fakeDeviceManager.chipType = 9
            fakeDeviceManager.pageIndex = 20
        }

        function test_buttonsRegisterInRowOrder() {
            compare(fakeManager.buttons.length, 3)
            for (var i = 0; i < 3; ++i)
                compare(button(i).m_index, i)
        }

        function test_captions_data() {
            return [
                {tag: "factory", state: "default", caption: "Left", name: "Left", second: false, restore: false},
                {tag: "mouse", state: "mouse", caption: "Right", name: "Left:", second: false, restore: true},
                {tag: "disabled", state: "disable", caption: "", name: "Left", second: false, restore: true},
                {tag: "long caption", state: "keyboard", caption: "Ctrl+Shift+PrintScreen+ScrollLock",
                 name: "Left:", second: true, restore: true},
            ]
        }
        // Fault caught: a caption shown in the factory state, a name without its
        // colon beside a function, or a long caption running over the button.
        function test_captions(data) {
            var b = button(0)
            b.keyFuncName = data.caption
            b.state = data.state
            compare(findChild(b, "name").text, data.name)
            compare(findChild(b, "secondLine").visible, data.second)
            compare(findChild(b, "caption").visible, !data.second && data.state !== "default" && data.state !== "disable")
            compare(findChild(b, "restoreButton").visible, data.restore)
            b.state = "default"
        }

        // Fault caught: the factory DPI cycle- of an LW mouse's DIY button offered a restore.
        function test_lwDiyButtonKeepsItsFactoryFunction() {
            var diy = button(2)
            diy.keyFuncName = "DPI cycle-"
            diy.state = "mouse"
            fakeManager.deviceName = "LW760"
            compare(findChild(diy, "restoreButton").visible, false)
            fakeManager.deviceName = "KX9PRO"
            compare(findChild(diy, "restoreButton").visible, true)
            diy.state = "default"
        }

        function test_slots_data() {
            return [
                {tag: "chip 9", model: "KX9PRO", chip: 9, count: 2, captions: ["function key", "Key1"], keys: 2},
                {tag: "chip 0", model: "KX9Air HSDM", chip: 0, count: 2, captions: ["function key", "Key1"], keys: 2},
                {tag: "LW model", model: "LW760", chip: 7, count: 2, captions: ["function key", "Key1"], keys: 2},
                {tag: "chip 6", model: "KX0", chip: 6, count: 3, captions: ["Key1", "Key2", "Key3"], keys: 3},
            ]
        }
        // Fault caught: more slots than the mouse combines, or the wrong captions and hint.
        function test_slots(data) {
            fakeManager.deviceName = data.model
            fakeDeviceManager.chipType = data.chip
            compare(combination.slotCount, data.count)
            wait(0)
            for (var i = 0; i < data.count; ++i)
                compare(findChild(slot(i), "slotCaption").text, data.captions[i])
            verify(findChild(combination, "hint").text.indexOf("maximum of " + data.keys + " keys") > 0)
        }

        // Fault caught: the next character overwriting the one just added, or the
        // current slot moving past the last one.
        function test_characterAddedMovesToTheNextSlot() {
            fakeDeviceManager.chipType = 6
            fakeManager.deviceName = "KX0"
            wait(0)
            fakeManager.combCharAdded("Ctrl", 0)
            compare(slot(0).text, "Ctrl")
            compare(fakeManager.combCurrentIndex, 1)
            fakeManager.combCurrentIndex = 2
            fakeManager.combCharAdded("C", 2)
            compare(slot(2).text, "C")
            compare(fakeManager.combCurrentIndex, 2)
            verify(findChild(slot(0), "removeButton").visible)
            verify(!findChild(slot(1), "removeButton").visible)
        }

        // Fault caught: the page reading the mouse while another page is shown.
        function test_pageReadsOnlyWhenShown() {
            var page = createTemporaryObject(pageComponent, root)
            verify(page)
            compare(fakeManager.calls.indexOf("load"), -1)
            fakeDeviceManager.pageIndex = 21
            compare(fakeManager.calls.filter(function(c) { return c === "load" }).length, 1)
            compare(fakeManager.draggedRect, findChild(page, "dragSource"))
            verify(findChild(page, "submodule_Macro"))
        }
    }
}

import QtQuick 2.15

// The macro list of the remap page's macro tab: import, export, add, rename,
// delete and bind.
Item {
    id: panel
    property real s: 1
    width: 333 * s
    height: 270 * s

    property var macroSettingPanel: null

    signal macroAdded()
    signal macroEdited(int index)
    signal macroDeleted(int index)

    function scrollToIndex(index) {}
    function setMacroInitIndex() {}
}

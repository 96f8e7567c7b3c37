import QtQuick 2.15

// The titles over a page's panels: one tab per row of `model` (a list model with a
// "name" role, or an array of names or of {name} objects). The current tab reads
// as the title; a click on another emits m_clicked(index). Without `flag` a click
// also makes that tab current; with `flag` the owner keeps `currentIndex` (bound
// to a manager's property, for example). `delegateVisible` false hides the tabs.
Item {
    id: view
    property real s: typeof window !== "undefined" && window ? window.scale : 1
    property QtObject theme
    property QtObject fonts
    property var model
    property int currentIndex: 0
    property bool delegateVisible: true
    property real delegateWidth: 150 * s
    property real delegateHeight: 23 * s
    property bool flag: false
    readonly property int count: tabs.count

    signal m_clicked(int index)

    // The text of a row of any of the accepted model kinds.
    function entryName(row, data) {
        if (row !== undefined && row !== null && row.name !== undefined)
            return String(row.name)
        if (data === undefined || data === null)
            return ""
        if (typeof data === "object" && data.name !== undefined)
            return String(data.name)
        return String(data)
    }

    implicitWidth: tabs.count * delegateWidth
    implicitHeight: delegateHeight

    Row {
        id: strip
        anchors.fill: parent
        Repeater {
            id: tabs
            model: view.model
            delegate: Item {
                id: tab
                objectName: "tab" + index
                readonly property bool current: index === view.currentIndex
                readonly property string title: view.entryName(model, typeof modelData !== "undefined" ? modelData : undefined)
                width: view.delegateWidth
                height: view.delegateHeight
                visible: view.delegateVisible

                Text {
                    objectName: "tabText"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    elide: Text.ElideRight
                    text: tab.title
                    font.pixelSize: (tab.current ? 18 : 16) * view.s
                    font.family: view.fonts ? view.fonts.oppoSansM : ""
                    font.weight: tab.current ? Font.DemiBold : Font.Normal
                    color: tab.current || area.hovered
                           ? (view.theme ? view.theme.color1 : "#000000")
                           : (view.theme ? view.theme.color5 : "#949EA6")
                }
                TrMouseArea {
                    id: area
                    anchors.fill: parent
                    onClicked: {
                        if (!view.flag)
                            view.currentIndex = index
                        view.m_clicked(index)
                    }
                }
            }
        }
    }
}

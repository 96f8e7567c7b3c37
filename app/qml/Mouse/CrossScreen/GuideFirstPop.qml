import QtQuick 2.15

// The first instruction pop-up, LAN mode; next and confirm both lead to the
// second (next()).
GuidePopFrame {
    id: pop
    objectName: "guideFirstPop"
    lanMode: true
    leftText: qsTr("Next")
    signal next()
    onLeftClicked: { close(); next() }
    onRightClicked: { close(); next() }

    GuideText { s: pop.s; theme: pop.theme; fonts: pop.fonts; heading: true; text: qsTr("LAN mode") }
    GuideText { s: pop.s; theme: pop.theme; fonts: pop.fonts; heading: true
                text: qsTr("The following conditions must be met to use it in LAN mode") }
    GuideText { s: pop.s; theme: pop.theme; fonts: pop.fonts
                text: qsTr("Each computer has the driver installed and is in LAN mode.") }
    GuideText { s: pop.s; theme: pop.theme; fonts: pop.fonts
                text: qsTr("Simultaneously connected to the same local area network.") }
    GuideText { s: pop.s; theme: pop.theme; fonts: pop.fonts
                text: qsTr("Insert multiple receivers into different computers.") }
    GuideText { s: pop.s; theme: pop.theme; fonts: pop.fonts; heading: true
                text: qsTr("Help for use in LAN mode") }
    GuideHelpLines { s: pop.s; theme: pop.theme; fonts: pop.fonts; light: pop.light }
}

import QtQuick 2.15

// The second instruction pop-up, offline mode; previous leads back to the first
// (previous()), confirm closes it.
GuidePopFrame {
    id: pop
    objectName: "guideSecondPop"
    lanMode: false
    leftText: qsTr("Previous")
    readonly property string accentColor: theme ? String(theme.auxiliaryColor) : "#205EFF"
    signal previous()
    onLeftClicked: { close(); previous() }
    onRightClicked: close()

    GuideText { s: pop.s; theme: pop.theme; fonts: pop.fonts; heading: true; text: qsTr("Offline mode") }
    GuideText { s: pop.s; theme: pop.theme; fonts: pop.fonts; heading: true
                text: qsTr("The following conditions must be met to use it in offline mode") }
    GuideText { s: pop.s; theme: pop.theme; fonts: pop.fonts
                text: qsTr("Insert multiple receivers into different computers") }
    GuideText {
        objectName: "pairingLine"
        s: pop.s; theme: pop.theme; fonts: pop.fonts
        text: qsTr("Each computer needs to complete the process with")
              + "<font color=\"" + pop.accentColor + "\"><u>" + qsTr(" corresponding") + qsTr(" receiver")
              + qsTr("'s") + "</u></font>" + qsTr(" pairing process")
    }
    GuideText { s: pop.s; theme: pop.theme; fonts: pop.fonts; heading: true
                text: qsTr("Help for Offline Mode Usage") }
    GuideHelpLines { s: pop.s; theme: pop.theme; fonts: pop.fonts; light: pop.light }
}

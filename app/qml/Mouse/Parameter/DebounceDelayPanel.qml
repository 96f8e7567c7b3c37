import QtQuick 2.15
import "qrc:/Controls"
import "ParameterLogic.js" as Logic

// The button debounce delays: a tab each for the press and the lift delay, one
// slider per tab, and the tip under a slider that stands at its lowest delay.
ParameterPanel {
    id: panel
    property bool newStyle: false
    title: ""

    Text {
        x: panel.pad
        y: 20 * panel.s
        text: qsTr("Button debounce delay(ms)")
        font.pixelSize: 18 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
        font.weight: Font.DemiBold
        color: panel.textColor
    }
    TitleSwitchView {
        id: tabs
        objectName: "debounceTabs"
        x: panel.pad
        y: 60 * panel.s
        // The two titles share the panel's width at a slightly smaller size.
        s: panel.s * 0.9
        theme: panel.theme
        fonts: panel.fonts
        delegateWidth: (panel.width - 2 * panel.pad) / 2
        delegateHeight: 28 * panel.s
        model: [qsTr("Press debounce delay"), qsTr("Lift debounce delay")]
    }
    Repeater {
        model: 2
        Item {
            id: page
            visible: tabs.currentIndex === index
            x: (panel.width - slider.width) / 2
            y: 130 * panel.s
            width: slider.width
            height: slider.height
            readonly property int delay: panel.manager ? (index === 0 ? panel.manager.buttonPressDelay
                                                                      : panel.manager.btnLiftDelay) : 0
            DebounceSlider {
                id: slider
                objectName: index === 0 ? "pressSlider" : "liftSlider"
                s: panel.s
                theme: panel.theme
                newStyle: panel.newStyle
                delay: page.delay
                accentColor: panel.accentColor
                trackColor: panel.trackColor
                textColor: panel.textColor
                mutedColor: panel.mutedColor
                onChosen: {
                    if (!panel.manager)
                        return
                    if (index === 0)
                        panel.manager.setBtnPressDelay(value)
                    else
                        panel.manager.setBtnLiftDelay(value)
                }
            }
            Text {
                objectName: "lowDelayTip"
                y: slider.height + 16 * panel.s
                width: slider.width
                wrapMode: Text.WordWrap
                visible: slider.shown === Logic.debounceTipValue(panel.newStyle)
                text: qsTr("Low anti-shake delay may bring the risk of automatic triggering")
                font.pixelSize: 12 * panel.s
                color: panel.theme ? panel.theme.funcColor4 : "#FF9900"
            }
        }
    }
}

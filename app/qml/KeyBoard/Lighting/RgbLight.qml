import QtQuick 2.15
import QtQuick.Controls 2.15
import "Controls"

// The indicator light's zone: the colour panel, the indicator's two modes
// (decorative or charging status) and the brightness panel, each saving the
// indicator mode on show.
Row {
    id: layout
    objectName: "rgbLight"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof kb_lighting_manager !== "undefined" ? kb_lighting_manager : null
    // The button clicked last; a second click on it reads nothing again.
    property string lastClicked: ""

    spacing: 12 * s

    CustomRGBPanel {
        rgb_indicator: true
        s: layout.s
        theme: layout.theme
        fonts: layout.fonts
    }
    LightPanel {
        objectName: "indicatorModePanel"
        s: layout.s
        theme: layout.theme
        fonts: layout.fonts
        title: qsTr("Lighting Effects")
        width: 420 * layout.s
        height: 250 * layout.s
        Column {
            x: 16 * layout.s
            y: 48 * layout.s
            spacing: 12 * layout.s
            RadioButton {
                objectName: "atmosphereRadio"
                text: qsTr("Decorative light status")
                // The button shows the manager's mode; a click only asks for it.
                checkable: false
                checked: layout.manager ? layout.manager.atmosphereLight === 1 : false
                onClicked: {
                    if (layout.lastClicked !== "atmosphere" && layout.manager)
                        layout.manager.initAtmosphereDynamicLightMode()
                    layout.lastClicked = "atmosphere"
                }
            }
            RadioButton {
                objectName: "chargeRadio"
                text: qsTr("Charging status")
                checkable: false
                checked: layout.manager ? layout.manager.chargeLight === 1 : false
                onClicked: {
                    if (layout.lastClicked !== "charge" && layout.manager)
                        layout.manager.initChargeDynamicLightMode()
                    layout.lastClicked = "charge"
                }
            }
        }
    }
    LightBrightnessPanel {
        rgb_indicator: true
        width: 380 * layout.s
        s: layout.s
        theme: layout.theme
        fonts: layout.fonts
    }
}

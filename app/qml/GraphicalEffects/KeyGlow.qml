import QtQuick 2.15
// Loads the graphical effects' plugin, whose rectangular-glow shader this is.
import QtGraphicalEffects 1.15

// The glow of a lit key on the lighting page: the key filled with its lighting
// colour, fading out over `band` pixels at its edge. The loader that holds it
// gives it the size of the key with the band around it. It is the shader of the
// graphical effects' RectangularGlow, fixed for every key and drawn straight onto
// the window: a blur of the key would render each key into textures of its own
// first, about a hundred of them on a keyboard's first frame.
ShaderEffect {
    property color color: "transparent"
    property real band: 0
    // The shader's names: the fading band as a part of the size, and how much of
    // the band's inner and outer edge is full colour and nothing.
    readonly property real relativeSizeX: width > 0 ? band / width : 0
    readonly property real relativeSizeY: height > 0 ? band / height : 0
    readonly property real spread: 0.1
    fragmentShader: "qrc:/qt-project.org/imports/QtGraphicalEffects/shaders/rectangularglow.frag"
}

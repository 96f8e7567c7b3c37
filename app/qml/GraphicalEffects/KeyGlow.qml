import QtQuick 2.15
import QtGraphicalEffects 1.15

// The glow of a lit key on the lighting page: the key filled with its lighting
// colour, fading out just beyond its edge. The loader that holds it gives it the
// key's size. One fixed shader drawn straight onto the window serves every key
// (a blur of the key would render each key into textures of its own first,
// about a hundred of them on a keyboard's first frame).
RectangularGlow {
    property real keyRadius: 0
    glowRadius: 2
    spread: 0.2
    cornerRadius: Math.max(keyRadius, glowRadius)
}

import QtQuick 2.15
import QtGraphicalEffects 1.15

// The glow of a lit key on the lighting page.
// The loader that holds it gives it the key's size.
DropShadow {
    horizontalOffset: 0
    verticalOffset: 0
    spread: 0.2
    radius: 5
    samples: 11
}

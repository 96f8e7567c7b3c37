import QtQuick 2.15

// The narrow variant under the polling rate of the older layout.
PointerSpeedPanel {
    numberSize: 10
}

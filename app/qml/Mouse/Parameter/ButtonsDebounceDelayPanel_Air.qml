import QtQuick 2.15

// 0 to 32 ms: steps of 1 up to 16, of 2 above.
DebounceDelayPanel {
    newStyle: true
}

import QtQuick 2.15

// 1 to 30 ms: steps of 1 below 16, of 2 from 16 on.
DebounceDelayPanel {
    newStyle: false
}

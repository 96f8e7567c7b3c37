import QtQuick 2.15

// Two distances; the mouse's list holds 1.0 first and 2.0 further on.
LiftOffChoices {
    choices: [{ text: "2.0mm", writes: 2, index: -1 }, { text: "1.0mm", writes: 1, index: 0 }]
}

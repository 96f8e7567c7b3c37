import QtQuick 2.15

// Three distances; the mouse's list is 0, 1, 2 for 0.7, 1.0 and 2.0 mm.
LiftOffChoices {
    choices: [{ text: "2.0mm", writes: 2, index: 2 }, { text: "1.0mm", writes: 1, index: 1 },
              { text: "0.7mm", writes: 0, index: 0 }]
}

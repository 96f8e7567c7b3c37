#pragma once

#include "PointerSettings.h"

#include <QList>

// Keeps the values in memory. A test says which settings it can change and
// whether the desktop accepts writes, and reads back every value written.
class FakePointerSettings : public PointerSettings
{
public:
    int pointerSpeed() const override { return speed; }
    int wheelScrollLines() const override { return lines; }
    bool canSet(Setting setting) const override;

    int speed = 10;
    int lines = 3;
    bool canSetSpeed = true;
    bool canSetLines = true;
    bool canSetPage = true;
    bool acceptWrites = true;
    QList<int> writtenSpeeds;
    QList<int> writtenLines; // WheelScrollPage for a switch to page scrolling

protected:
    bool writePointerSpeed(int value) override;
    bool writeWheelScrollLines(int value) override;
    bool writeWheelScrollPage() override;
};

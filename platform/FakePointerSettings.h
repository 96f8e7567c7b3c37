#pragma once

#include "PointerSettings.h"

class FakePointerSettings : public PointerSettings
{
public:
    int pointerSpeed() const override { return speed; }
    int wheelScrollLines() const override { return lines; }

    int speed = 10;
    int lines = 3;
};

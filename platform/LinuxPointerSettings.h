#pragma once

#include "PointerSettings.h"

// The values Qt's style hints give for the desktop. Qt knows the wheel's lines
// but no pointer speed; the speed reads as the neutral middle of the scale.
class LinuxPointerSettings : public PointerSettings
{
public:
    static constexpr int NeutralPointerSpeed = 10;

    int pointerSpeed() const override;
    int wheelScrollLines() const override;
};

#pragma once

// The desktop's pointer settings that the device overview shows beside the
// mouse's own: the pointer speed (1 to 20, 10 the middle) and the lines one
// wheel notch scrolls (-1: a whole page).
class PointerSettings
{
public:
    virtual ~PointerSettings();
    virtual int pointerSpeed() const = 0;
    virtual int wheelScrollLines() const = 0;
};

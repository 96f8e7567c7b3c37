#pragma once

// The desktop's pointer settings that the device overview shows beside the
// mouse's own and that the parameter page changes: the pointer speed (1 to 20,
// 10 the middle) and the lines one wheel notch scrolls (1 to 100, or a whole
// page). Each setting says whether this desktop lets us change it; a setter
// clamps its value into the range before anything is written and refuses a
// setting the desktop does not offer.
class PointerSettings
{
public:
    enum class Setting { PointerSpeed, WheelScrollLines, WheelScrollPage };

    static constexpr int MinPointerSpeed = 1;
    static constexpr int MaxPointerSpeed = 20;
    static constexpr int MinWheelScrollLines = 1;
    static constexpr int MaxWheelScrollLines = 100;
    // What wheelScrollLines() answers while a notch scrolls a whole page.
    static constexpr int WheelScrollPage = -1;

    virtual ~PointerSettings();
    virtual int pointerSpeed() const = 0;
    virtual int wheelScrollLines() const = 0;
    virtual bool canSet(Setting setting) const = 0;

    // Each answers whether the desktop took the value.
    bool setPointerSpeed(int speed);
    bool setWheelScrollLines(int lines);
    bool setWheelScrollPage();

    static int clampedPointerSpeed(int speed);
    static int clampedWheelScrollLines(int lines);

protected:
    // Called with values inside their ranges and only for settings that canSet() offers.
    virtual bool writePointerSpeed(int speed) = 0;
    virtual bool writeWheelScrollLines(int lines) = 0;
    virtual bool writeWheelScrollPage() = 0;
};

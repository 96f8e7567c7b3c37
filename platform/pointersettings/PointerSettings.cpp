#include "PointerSettings.h"

#include <algorithm>

PointerSettings::~PointerSettings() = default;

bool PointerSettings::setPointerSpeed(int speed)
{
    if (!canSet(Setting::PointerSpeed))
        return false;
    return writePointerSpeed(clampedPointerSpeed(speed));
}

bool PointerSettings::setWheelScrollLines(int lines)
{
    if (!canSet(Setting::WheelScrollLines))
        return false;
    return writeWheelScrollLines(clampedWheelScrollLines(lines));
}

bool PointerSettings::setWheelScrollPage()
{
    if (!canSet(Setting::WheelScrollPage))
        return false;
    return writeWheelScrollPage();
}

int PointerSettings::clampedPointerSpeed(int speed)
{
    return std::clamp(speed, MinPointerSpeed, MaxPointerSpeed);
}

int PointerSettings::clampedWheelScrollLines(int lines)
{
    return std::clamp(lines, MinWheelScrollLines, MaxWheelScrollLines);
}

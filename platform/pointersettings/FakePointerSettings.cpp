#include "FakePointerSettings.h"

bool FakePointerSettings::canSet(Setting setting) const
{
    switch (setting) {
    case Setting::PointerSpeed:
        return canSetSpeed;
    case Setting::WheelScrollLines:
        return canSetLines;
    case Setting::WheelScrollPage:
        return canSetPage;
    }
    return false;
}

bool FakePointerSettings::writePointerSpeed(int value)
{
    writtenSpeeds.append(value);
    if (acceptWrites)
        speed = value;
    return acceptWrites;
}

bool FakePointerSettings::writeWheelScrollLines(int value)
{
    writtenLines.append(value);
    if (acceptWrites)
        lines = value;
    return acceptWrites;
}

bool FakePointerSettings::writeWheelScrollPage()
{
    return writeWheelScrollLines(WheelScrollPage);
}

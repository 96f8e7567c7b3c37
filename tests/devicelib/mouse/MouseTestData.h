#pragma once

// Shared by the mouse tests: bytes written as a list of numbers, the decoded
// part of an answer, and key assignments and macro events as the pages hand
// them to the mouse.

#include "DeviceMaps.h"
#include "TestBytes.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

#include <initializer_list>

inline QVariantMap dataMap(const ResultMap& result)
{
    return result.value(QStringLiteral("DataMap")).toMap();
}

inline QVariantMap keyMap(int id, int type, const QVariantMap& info = {})
{
    return {{"KeyID", id}, {"KeyType", type}, {"KeyInfo", info}};
}

// A wheel turn assigned to a key: the rollers set, no key codes.
inline QVariantMap wheel(int vertical, int horizontal)
{
    return {{"MouseKeyList", QVariantList()}, {"X", 0}, {"Y", 0},
            {"VerticalRoller", vertical}, {"HorizontalRoller", horizontal}};
}

// Macro events: a key going down (action 1) or up (0), a pause, a pointer move.
inline QVariantMap key(int code, int action, int type = 0)
{
    return {{"Type", type}, {"KeyCode", code}, {"Action", action}};
}

inline QVariantMap pause(int delay)
{
    return {{"Type", 2}, {"Delay", delay}};
}

inline QVariantMap move(int x, int y)
{
    return {{"Type", 3}, {"X", x}, {"Y", y}};
}

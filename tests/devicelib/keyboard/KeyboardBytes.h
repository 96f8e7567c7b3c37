#pragma once

// Shared by the keyboard and keyboard chip tests: report and memory bytes
// written as a list of numbers.

#include <QByteArray>

#include <initializer_list>

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

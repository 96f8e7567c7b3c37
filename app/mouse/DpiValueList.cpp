/*
 * Turns a mouse's DPI limits into the list of values its sliders step through, and moves single
 * values along such a list. fromLimits counts out the values and notes the labelled and middle
 * entries as indices. The stepping and snapping functions keep no state and take the list as an
 * argument, so a caller can hold on to the values alone.
 */
#include "DpiValueList.h"

#include "VariantMaps.h"

#include <QVariantList>

#include <algorithm>

using namespace VariantMaps;

namespace {
constexpr int OneRange = 0;
constexpr int TwoRanges = 1;

} // namespace

DpiValueList DpiValueList::fromLimits(const QVariantMap& limits)
{
    DpiValueList list;
    const int type = intOf(limits, "Type");
    const int minValue = intOf(limits, "MinValue");
    const int maxValue = intOf(limits, "MaxValue");
    const int step = intOf(limits, "StepValue");
    const int middle = intOf(limits, "MiddleValue");
    QVector<int> scale;
    for (const QVariant& value : limits.value(QStringLiteral("ScaleValueList")).toList())
        scale.append(value.toInt());

    // A MiddleValue that the ranges hit replaces the midIndex counted out before the loops; 0
    // leaves the counted one.
    const auto add = [&](int value) {
        const int index = list.values.size();
        list.values.append(value);
        if (scale.contains(value))
            list.scaleIndices.append(index);
        if (middle != 0 && value == middle)
            list.midIndex = index;
    };

    if (type == OneRange) {
        if (step <= 0)
            return {};
        const int count = (maxValue - minValue) / step;
        list.midIndex = count / 2;
        for (int i = 0; i <= count; ++i)
            add(minValue + i * step);
    } else if (type == TwoRanges) {
        const int secondMin = intOf(limits, "SecMinValue");
        const int secondStep = intOf(limits, "SecStepValue");
        if (step <= 0 || secondStep <= 0)
            return {};
        const int first = (secondMin - minValue) / step;
        const int second = (maxValue - secondMin) / secondStep;
        // Without a middle value the sliders split the list in two halves.
        list.midIndex = (first + second) / 2;
        for (int i = 0; i <= first; ++i)
            add(minValue + i * step);
        // Starts at 1 because the first loop has already added SecMinValue: 100 to 1000 by 100,
        // then to 3000 by 500, gives 10 + 4 values and midIndex (9 + 4) / 2 = 6.
        for (int j = 1; j <= second; ++j)
            add(secondMin + j * secondStep);
    }
    return list;
}

int DpiValueList::stepUp(const QVector<int>& values, int v)
{
    if (values.isEmpty())
        return v;
    for (int p = 0; p + 1 < values.size(); ++p) {
        if (values.at(p) == v)
            return values.at(p + 1);
    }
    return values.last();
}

int DpiValueList::stepDown(const QVector<int>& values, int v)
{
    for (int p = values.size() - 1; p >= 1; --p) {
        if (values.at(p) == v)
            return values.at(p - 1);
    }
    return v;
}

int DpiValueList::snap(const QVector<int>& values, int minValue, int maxValue, int v)
{
    if (v <= minValue)
        return minValue;
    if (v >= maxValue)
        return maxValue;
    // The binary search relies on the ascending order of the list.
    const auto upper = std::lower_bound(values.cbegin(), values.cend(), v);
    if (upper == values.cend())
        return values.last();
    if (*upper == v || upper == values.cbegin())
        return *upper;
    const int above = *upper;
    const int below = *(upper - 1);
    // Between 800 and 1600, 1200 gives 800 and 1201 gives 1600.
    return above - v < v - below ? above : below;
}

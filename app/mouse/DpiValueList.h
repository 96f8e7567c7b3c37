#pragma once

#include <QVariantMap>
#include <QVector>

// The values a DPI slider may take, built from the DPI limits a mouse answers:
// one range from "MinValue" to "MaxValue" by "StepValue" ("Type" 0), or two
// ranges, the first up to "SecMinValue" by "StepValue" and the second on to
// "MaxValue" by "SecStepValue" ("Type" 1). The "ScaleValueList" values that the
// ranges hit are labelled under the sliders; "MiddleValue" sits at their middle.
class DpiValueList
{
public:
    QVector<int> values;       // ascending
    QVector<int> scaleIndices; // indices into values
    int midIndex = 0;

    // An unknown Type, or a step that is not above 0, gives no values at all:
    // the ranges cannot be counted out.
    static DpiValueList fromLimits(const QVariantMap& limits);

    // The plus button: the entry after v; the last entry when v is the last one or
    // not in the list; v itself when the list is empty.
    static int stepUp(const QVector<int>& values, int v);
    // The minus button: the entry before v; v itself when v is the first entry or
    // not in the list.
    static int stepDown(const QVector<int>& values, int v);
    // A typed or dragged value: minValue or maxValue at and beyond the limits,
    // else the nearest entry (a tie goes to the lower one). The list must not be
    // empty.
    static int snap(const QVector<int>& values, int minValue, int maxValue, int v);
};

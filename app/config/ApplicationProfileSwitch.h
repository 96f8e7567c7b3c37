#pragma once

#include "DeviceRecordSource.h"

#include <QSet>
#include <QString>
#include <QVector>

class AppModel;

// Puts the open devices on the configurations an application is bound to, or
// back on their defaults. The device calls block the calling (GUI) thread.
class ApplicationProfileSwitch
{
public:
    // Row >= 0: every open device of each bound model takes the binding's
    // configuration (configuration -1 is never applied). Row -1: every open
    // device of a model that occurs in any binding, and that keeps more than one
    // configuration, takes its default. Returns the model names switched (row
    // >= 0) or looked at (-1).
    static QSet<QString> apply(const AppModel& applications, int row, const QVector<DeviceRecordEntry>& devices);
};

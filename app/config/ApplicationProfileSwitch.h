#pragma once

#include "DeviceRecordSource.h"

#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

class AppModel;
class BaseDevice;

// Puts the open devices on the configurations an application is bound to, or
// back on their defaults. The device calls block the calling (GUI) thread.
class ApplicationProfileSwitch
{
public:
    // Row >= 0: every open device of each bound model takes the binding's
    // configuration (configuration -1 is never applied). Row -1: every open
    // device of a model that occurs in any binding, and that keeps more than one
    // configuration, takes its default. Returns the model names switched (row
    // >= 0) or looked at (-1); `switched`, when given, receives each device put
    // on a configuration with that configuration's id.
    static QSet<QString> apply(const AppModel& applications, int row, const QVector<DeviceRecordEntry>& devices,
                               QVector<QPair<BaseDevice*, int>>* switched = nullptr);
};

#pragma once

#include "BaseStation.h"

// Internet-café base stations.
class ZORVIDEVICE_EXPORT BaseStationForInternet : public BaseStation
{
    Q_OBJECT
public:
    BaseStationForInternet(QString deviceName, QString connectType, QObject* parent = nullptr);
};

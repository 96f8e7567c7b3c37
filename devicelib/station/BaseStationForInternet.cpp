#include "BaseStationForInternet.h"

BaseStationForInternet::BaseStationForInternet(QString deviceName, QString connectType, QObject* parent)
    : BaseStation(deviceName, connectType, parent)
{
}

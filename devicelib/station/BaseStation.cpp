#include "BaseStation.h"

BaseStation::BaseStation(QString deviceName, QString connectType, QObject* parent)
    : MouseForNordic54(deviceName, connectType, parent)
{
}

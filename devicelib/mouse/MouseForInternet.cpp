#include "MouseForInternet.h"

MouseForInternet::MouseForInternet(QString deviceName, QString connectType, QObject* parent)
    : MouseForNordic54(deviceName, connectType, parent)
{
}

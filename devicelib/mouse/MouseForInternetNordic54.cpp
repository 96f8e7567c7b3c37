#include "MouseForInternetNordic54.h"

MouseForInternetNordic54::MouseForInternetNordic54(QString deviceName, QString connectType, QObject* parent)
    : MouseForNordic54(deviceName, connectType, parent)
{
}

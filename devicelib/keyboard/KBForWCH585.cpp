#include "KBForWCH585.h"

KBForWCH585::KBForWCH585(QString deviceName, QString connectType, QObject* parent)
    : KeyBoard(deviceName, connectType, parent)
{
}

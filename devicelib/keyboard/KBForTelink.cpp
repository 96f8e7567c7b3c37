#include "KBForTelink.h"

KBForTelink::KBForTelink(QString deviceName, QString connectType, QObject* parent)
    : KeyBoard(deviceName, connectType, parent)
{
}

#include "KeyBoard.h"

KeyBoard::KeyBoard(QString deviceName, QString connectType, QObject* parent)
    : BaseDevice(deviceName, connectType, parent)
{
}

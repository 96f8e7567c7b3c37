#pragma once

#include "KeyBoard.h"

// Keyboards with the WCH 585 chip.
class ZORVIDEVICE_EXPORT KBForWCH585 : public KeyBoard
{
    Q_OBJECT
public:
    KBForWCH585(QString deviceName, QString connectType, QObject* parent = nullptr);
};

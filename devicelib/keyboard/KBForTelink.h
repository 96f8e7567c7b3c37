#pragma once

#include "KeyBoard.h"

// Keyboards with the Telink chip family.
class ZORVIDEVICE_EXPORT KBForTelink : public KeyBoard
{
    Q_OBJECT
public:
    KBForTelink(QString deviceName, QString connectType, QObject* parent = nullptr);
};

#pragma once

#include "MouseForNordic54.h"

// The receiver base station; it speaks the Nordic 54 mouse protocol for the mouse it serves.
class ZORVIDEVICE_EXPORT BaseStation : public MouseForNordic54
{
    Q_OBJECT
public:
    BaseStation(QString deviceName, QString connectType, QObject* parent = nullptr);
};

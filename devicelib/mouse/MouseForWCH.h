#pragma once

#include "MouseForNordic54.h"

// Mice with the WCH chip (chip type 15).
class ZORVIDEVICE_EXPORT MouseForWCH : public MouseForNordic54
{
    Q_OBJECT
public:
    MouseForWCH(QString deviceName, QString connectType, QObject* parent = nullptr);
};

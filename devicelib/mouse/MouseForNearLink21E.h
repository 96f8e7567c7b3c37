#pragma once

#include "MouseForTelink.h"

// Mice with the NearLink 21E chip (chip type 10).
class ZORVIDEVICE_EXPORT MouseForNearLink21E : public MouseForTelink
{
    Q_OBJECT
public:
    MouseForNearLink21E(QString deviceName, QString connectType, QObject* parent = nullptr);
};

#pragma once

#include "MouseForTelink.h"

// The Telink mouse with the AI assistant button.
class ZORVIDEVICE_EXPORT MouseForTelinkAi : public MouseForTelink
{
    Q_OBJECT
public:
    MouseForTelinkAi(QString deviceName, QString connectType, QObject* parent = nullptr);
};

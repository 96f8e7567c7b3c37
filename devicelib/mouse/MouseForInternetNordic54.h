#pragma once

#include "MouseForNordic54.h"

// Internet-café mice of chip type 11.
class ZORVIDEVICE_EXPORT MouseForInternetNordic54 : public MouseForNordic54
{
    Q_OBJECT
public:
    MouseForInternetNordic54(QString deviceName, QString connectType, QObject* parent = nullptr);
};

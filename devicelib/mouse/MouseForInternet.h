#pragma once

#include "MouseForNordic54.h"

// Internet-café mice of chip type 9.
class ZORVIDEVICE_EXPORT MouseForInternet : public MouseForNordic54
{
    Q_OBJECT
public:
    MouseForInternet(QString deviceName, QString connectType, QObject* parent = nullptr);
};

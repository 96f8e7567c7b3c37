#pragma once

#include "Mouse.h"

// Mice with the Nordic 54 chip families (chip types 3, 6 and 17); base of the WCH, internet-café and station classes.
class ZORVIDEVICE_EXPORT MouseForNordic54 : public Mouse
{
    Q_OBJECT
public:
    MouseForNordic54(QString deviceName, QString connectType, QObject* parent = nullptr);
};

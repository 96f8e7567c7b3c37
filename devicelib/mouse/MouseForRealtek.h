#pragma once

#include "Mouse.h"

// Mice with the Realtek chip family (chip type 0).
class ZORVIDEVICE_EXPORT MouseForRealtek : public Mouse
{
    Q_OBJECT
public:
    MouseForRealtek(QString deviceName, QString connectType, QObject* parent = nullptr);
};

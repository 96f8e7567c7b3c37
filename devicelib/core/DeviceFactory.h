#pragma once

#include "ZorviDeviceGlobal.h"

#include <QObject>
#include <QString>

class BaseDevice;

// The one place the library chooses a device class: by the model name alone.
class ZORVIDEVICE_EXPORT DeviceFactory : public QObject
{
    Q_OBJECT
public:
    explicit DeviceFactory(QObject* parent = nullptr);

    // A new device object without parent, owned by the caller; the connection
    // type goes into its device information and plays no part in the choice.
    // "TZ4" has no device class and yields nullptr: callers must test for it.
    static BaseDevice* getDevice(QString name, QString connectType);
};

#pragma once

#include "DevicePairingForTelink.h"
#include "ZorviDeviceGlobal.h"

#include <QString>
#include <QStringList>

// Pairs a Telink 83 mouse (chip type 13) with its receiver. The procedure is the
// Telink one unchanged; the class gives the GUI a class of its own to pick by
// chip type and lists its models.
class ZORVIDEVICE_EXPORT DevicePairingForTelink83Mouse : public DevicePairingForTelink
{
    Q_OBJECT
public:
    DevicePairingForTelink83Mouse(QString deviceName, QString connectType,
                                  QObject* parent = nullptr);
    // No model yet: the caller sets the identifiers with SetParameters. Unlike the
    // parent-only form of DevicePairingForTelink, the information map holds all
    // seven keys (empty and zero).
    explicit DevicePairingForTelink83Mouse(QObject* parent = nullptr);
    ~DevicePairingForTelink83Mouse() override;

    // Every model of chip type 13 in name order, whatever its device type.
    QStringList extractTelink83MouseModels() const;
};

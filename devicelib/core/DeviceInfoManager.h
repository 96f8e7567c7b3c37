#pragma once

#include "DeviceModelRecord.h"
#include "ZorviDeviceGlobal.h"

#include <QMap>
#include <QString>

// The product model table (DeviceModelTable) by name. The enumeration thread, the
// device objects and the pairing and upgrade threads all ask for it, so building
// and copying the one process-wide table are serialised by its own lock.
class ZORVIDEVICE_EXPORT DeviceInfoManager
{
public:
    using Table = QMap<QString, DeviceModelRecord>;

    // A copy of the table: variant 0 every model, 1 the main product line, 2 the
    // second one; any other variant gives an empty table.
    static Table getDeviceInfoTable(int variant);
};

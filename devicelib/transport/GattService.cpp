#include "GattService.h"

GattService::~GattService() = default;

GattCharacteristicInfo GattService::characteristic(const QBluetoothUuid& uuid) const
{
    const QList<GattCharacteristicInfo> all = characteristics();
    for (const GattCharacteristicInfo& info : all) {
        if (info.uuid == uuid)
            return info;
    }
    return {};
}

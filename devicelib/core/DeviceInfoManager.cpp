#include "DeviceInfoManager.h"

#include "DeviceModelTable.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& tableMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

DeviceInfoManager::Table DeviceInfoManager::getDeviceInfoTable(int variant)
{
    if (variant < 0 || variant > 2)
        return {};
    // Built once for the process, on first use, under the table's lock; every
    // caller gets a copy of its own (implicitly shared until it changes it).
    static Table tables[3];
    static bool built = false;
    QMutexLocker lock(&tableMutex());
    if (!built) {
        for (int v = 0; v < 3; ++v)
            tables[v] = DeviceModelTable::rowsOfVariant(v);
        built = true;
    }
    return tables[variant];
}

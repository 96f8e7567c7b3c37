#include "DeviceInfoManager.h"

#include "FixtureModelTable.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& tableMutex()
{
    static QMutex mutex;
    return mutex;
}

DeviceInfoManager::Table& processTable()
{
    static DeviceInfoManager::Table table;
    return table;
}

} // namespace

DeviceInfoManager::Table DeviceInfoManager::getDeviceInfoTable(int variant)
{
    QMutexLocker lock(&tableMutex());
    Table& table = processTable();
    table.clear();
    if (variant < 0 || variant > 2)
        return {};
    for (const FixtureModelTable::Row& row : FixtureModelTable::rows) {
        if (variant == 0 || row.line == variant)
            table.insert(QString::fromUtf8(row.modelName), row.record);
    }
    return table;
}

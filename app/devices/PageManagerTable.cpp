/*
 * Keeps one process-wide list of page manager rows and filters copies of it by device type and
 * model, preserving insertion order.
 */
#include "PageManagerTable.h"

namespace {
QVector<PageManagerRow>& table()
{
    // Constructed on the first call, so rows can be added even during static initialization.
    static QVector<PageManagerRow> rows;
    return rows;
}
} // namespace

void PageManagerTable::addRow(const PageManagerRow& row)
{
    table().append(row);
}

QVector<PageManagerRow> PageManagerTable::rowsFor(int deviceType, const QString& deviceName)
{
    QVector<PageManagerRow> result;
    for (const PageManagerRow& row : table()) {
        if (!row.deviceTypes.contains(deviceType))
            continue;
        // Calling an empty std::function throws, so its presence is tested first.
        if (row.acceptsModel && !row.acceptsModel(deviceName))
            continue;
        result.append(row);
    }
    return result;
}

QVector<PageManagerRow> PageManagerTable::rows()
{
    return table();
}

void PageManagerTable::clear()
{
    table().clear();
}

bool PageManagerTable::isKnownDeviceType(int deviceType)
{
    switch (deviceType) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
        return true;
    default:
        return false;
    }
}

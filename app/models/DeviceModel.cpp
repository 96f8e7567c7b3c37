/*
 * Keeps device records behind a Qt list model, so that a view sees one row per record,
 * advertisement cards included. Reads go by role through data(), or as whole records through get()
 * and deviceAt(). Writes go field by field through setData(), row by row through the insert,
 * remove and modify methods, or as a new set of devices through setDeviceRows(). Changes to the
 * list sit between the matching begin and end calls or are followed by dataChanged, since that is
 * how views learn of them. An insertion or removal shifts the rows below it, so a row number kept
 * across one may point to another record.
 */
#include "DeviceModel.h"

#include <QDebug>
#include <QSet>

DeviceModel::DeviceModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int DeviceModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has children only under the invalid root index; answering with the size for a
    // valid parent would make every row look like a branch.
    return parent.isValid() ? 0 : m_devices.size();
}

QVariant DeviceModel::data(const QModelIndex& index, int role) const
{
    // A valid index has no negative row, so only the upper bound is left to test below.
    if (!index.isValid())
        return {};
    // The page may ask for a row that has just gone; it reads as an empty device.
    const DeviceDataInfo info = index.row() < m_devices.size() ? m_devices.at(index.row()) : DeviceDataInfo();
    switch (role) {
    case DevicePathRole: return info.devicePath;
    case DeviceReportPathRole: return info.deviceReportPath;
    case DeviceNameRole: return info.deviceName;
    case DeviceTypeRole: return info.deviceType;
    case ConnectTypeRole: return info.connectType;
    case ConnectStateRole: return info.connectState;
    case BatteryValueRole: return info.batteryValue;
    case ImageSourceRole: return info.imageSource;
    case TypeImageSourceRole: return info.typeImageSource;
    case IsOpenRole: return info.isOpen;
    case BatteryStatusRole: return info.batteryStatus;
    case CurConfigNameRole: return info.curConfigName;
    case OldDeviceNameRole: return info.oldDeviceName;
    case OldDeviceTypeRole: return info.oldDeviceType;
    case ImageSourceDarkRole: return info.imageSourceDark;
    case SubTitleRole: return info.subTitle;
    case ImageUrlsRole: return info.imageUrls;
    case JumpUrlsRole: return info.jumpUrls;
    default: return {};
    }
}

bool DeviceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    // An invalid index has row -1 and ends here.
    if (row < 0 || row >= m_devices.size())
        return false;
    // An equal value is neither stored nor signalled, so false can mean "nothing to change" as
    // well as "refused".
    if (data(index, role) == value)
        return false;

    // The edit is made on a copy, so a role refused in the switch leaves the stored row as it was.
    DeviceDataInfo info = m_devices.at(row);
    switch (role) {
    case DevicePathRole: info.devicePath = value.toString(); break;
    case DeviceReportPathRole: info.deviceReportPath = value.toString(); break;
    case DeviceNameRole: info.deviceName = value.toString(); break;
    case DeviceTypeRole: info.deviceType = value.toInt(); break;
    case ConnectTypeRole: info.connectType = value.toString(); break;
    case ConnectStateRole: info.connectState = value.toString(); break;
    case BatteryValueRole: info.batteryValue = value.toString(); break;
    case ImageSourceRole: info.imageSource = value.toString(); break;
    case TypeImageSourceRole: info.typeImageSource = value.toString(); break;
    case IsOpenRole: info.isOpen = value.toBool(); break;
    case BatteryStatusRole: info.batteryStatus = value.toInt(); break;
    case CurConfigNameRole: info.curConfigName = value.toString(); break;
    case OldDeviceNameRole: info.oldDeviceName = value.toString(); break;
    case OldDeviceTypeRole: info.oldDeviceType = value.toInt(); break;
    default:
        // The card fields (dark icon, subtitle, pictures, links) are filled whole
        // through modifyAtIndex; a write here would change nothing, so none is told.
        return false;
    }
    m_devices[row] = info;
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> DeviceModel::roleNames() const
{
    // Delegates reach the fields by these names. They carry a leading underscore, while the keys
    // of get() do not.
    return {
        {DevicePathRole, "_devicePath"},
        {DeviceReportPathRole, "_deviceReportPath"},
        {DeviceNameRole, "_deviceName"},
        {DeviceTypeRole, "_deviceType"},
        {ConnectTypeRole, "_connectType"},
        {ConnectStateRole, "_connectState"},
        {BatteryValueRole, "_batteryValue"},
        {ImageSourceRole, "_imageSource"},
        {TypeImageSourceRole, "_typeImageSource"},
        {IsOpenRole, "_isOpen"},
        {BatteryStatusRole, "_batteryStatus"},
        {CurConfigNameRole, "_curConfigName"},
        {OldDeviceNameRole, "_oldDeviceName"},
        {OldDeviceTypeRole, "_oldDeviceType"},
        {ImageSourceDarkRole, "_imageSourceDark"},
        {SubTitleRole, "_subTitle"},
        {ImageUrlsRole, "_imageUrls"},
        {JumpUrlsRole, "_jumpUrls"},
    };
}

int DeviceModel::count() const
{
    // Cards are counted too; connectedDevices() gives the devices alone.
    return m_devices.size();
}

void DeviceModel::setCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    emit countChanged();
}

void DeviceModel::setDataAt(int row, const QVariant& value, int role)
{
    // The row is checked before an index is built from it. The result of setData() is dropped, so
    // the caller is not told whether the value was taken.
    if (row < 0 || row >= rowCount())
        return;
    setData(index(row, 0), value, role);
}

void DeviceModel::setCurrentIndex(int currentIndex)
{
    // The number is stored as given: it is not checked against the rows, and inserting or removing
    // rows does not shift it.
    m_currentIndex = currentIndex;
}

int DeviceModel::currentIndex() const
{
    return m_currentIndex;
}

// Gives a snapshot of one row, which later changes to the model do not reach. It also holds pid
// and vid, which have no role. A row out of range gives an empty map.
QVariantMap DeviceModel::get(int index) const
{
    if (index < 0 || index >= m_devices.size())
        return {};
    const DeviceDataInfo& info = m_devices.at(index);
    return {
        {QStringLiteral("pid"), info.pid},
        {QStringLiteral("vid"), info.vid},
        {QStringLiteral("devicePath"), info.devicePath},
        {QStringLiteral("deviceReportPath"), info.deviceReportPath},
        {QStringLiteral("deviceName"), info.deviceName},
        {QStringLiteral("deviceType"), info.deviceType},
        {QStringLiteral("connectType"), info.connectType},
        {QStringLiteral("connectState"), info.connectState},
        {QStringLiteral("batteryValue"), info.batteryValue},
        {QStringLiteral("imageSource"), info.imageSource},
        {QStringLiteral("typeImageSource"), info.typeImageSource},
        {QStringLiteral("isOpen"), info.isOpen},
        {QStringLiteral("batteryStatus"), info.batteryStatus},
        {QStringLiteral("curConfigName"), info.curConfigName},
        {QStringLiteral("oldDeviceName"), info.oldDeviceName},
        {QStringLiteral("oldDeviceType"), info.oldDeviceType},
        {QStringLiteral("imageSourceDark"), info.imageSourceDark},
        {QStringLiteral("subTitle"), info.subTitle},
        {QStringLiteral("imageUrls"), info.imageUrls},
        {QStringLiteral("jumpUrls"), info.jumpUrls},
    };
}

bool DeviceModel::isDeviceRow(int row) const
{
    // The bounds come first, so that at() is not reached with a row outside the list.
    return row >= 0 && row < m_devices.size() && !m_devices.at(row).isAdvertisementCard();
}

void DeviceModel::append(const DeviceDataInfo& info)
{
    const int row = m_devices.size();
    beginInsertRows(QModelIndex(), row, row);
    m_devices.append(info);
    ++m_count;
    // The record is already in the list here, so a handler that reads count() gets the new number.
    emit countChanged();
    endInsertRows();
}

void DeviceModel::insertAtIndex(int index, const DeviceDataInfo& info)
{
    // An index equal to the size is allowed and appends. The test must come before
    // beginInsertRows(), because a begin without its end would leave the views in the middle of a
    // change.
    if (index < 0 || index > m_devices.size()) {
        qCritical() << "insert error,index=" << index;
        return;
    }
    beginInsertRows(QModelIndex(), index, index);
    m_devices.insert(index, info);
    ++m_count;
    emit countChanged();
    endInsertRows();
}

void DeviceModel::removeAtIndex(int index)
{
    if (index < 0 || index >= m_devices.size()) {
        qCritical() << "remove error,index=" << index;
        return;
    }
    beginRemoveRows(QModelIndex(), index, index);
    m_devices.removeAt(index);
    --m_count;
    emit countChanged();
    endRemoveRows();
}

void DeviceModel::removeByDevicePath(const QString& path)
{
    for (int row = 0; row < m_devices.size(); ++row) {
        if (isDeviceRow(row) && m_devices.at(row).devicePath == path) {
            // The loop ends with the removal: the rows below have moved up by one, so going on
            // would skip the next row.
            removeAtIndex(row);
            return;
        }
    }
}

bool DeviceModel::modifyAtIndex(int index, const DeviceDataInfo& info)
{
    if (index < 0 || index >= m_devices.size())
        return false;
    // A reset makes views read every row again and drops their persistent indexes; setDeviceRows()
    // tells of a single changed row with dataChanged instead.
    beginResetModel();
    m_devices[index] = info;
    endResetModel();
    return true;
}

// Works in three passes: drop the device rows whose path is not wanted, walk the wanted rows from
// the top, then drop leftovers. Example: the model holds A, B, C, card and `rows` is C, A, D. B
// goes first, leaving A, C, card. C is found at row 1, removed and inserted at 0; A is then in
// place at row 1; D is not found and goes in at row 2. The result is C, A, D, card.
void DeviceModel::setDeviceRows(const QVector<DeviceDataInfo>& rows)
{
    const auto deviceRowOf = [this](const QString& path, int from) {
        for (int row = from; row < m_devices.size(); ++row) {
            if (!m_devices.at(row).isAdvertisementCard() && m_devices.at(row).devicePath == path)
                return row;
        }
        return -1;
    };
    QSet<QString> wanted;
    for (const DeviceDataInfo& info : rows)
        wanted.insert(info.devicePath);
    // Runs from the last row up, so a removal shifts only rows that have already been checked.
    for (int row = m_devices.size() - 1; row >= 0; --row) {
        if (!m_devices.at(row).isAdvertisementCard() && !wanted.contains(m_devices.at(row).devicePath))
            removeAtIndex(row);
    }
    int at = 0;
    for (const DeviceDataInfo& info : rows) {
        // The search starts at `at` because the rows above are settled. A path that occurs twice
        // in `rows` therefore does not match its own first row again, and gets a second one.
        const int found = deviceRowOf(info.devicePath, at);
        if (found == at) {
            if (m_devices.at(at) != info) {
                m_devices[at] = info;
                // Without a role list, dataChanged means that any role may have changed.
                emit dataChanged(index(at, 0), index(at, 0));
            }
        } else {
            // A row further down (the order changed) moves here as a new one.
            if (found > at)
                removeAtIndex(found);
            insertAtIndex(at, info);
        }
        ++at;
    }
    // What is left before the cards repeats a path already shown.
    while (at < m_devices.size() && !m_devices.at(at).isAdvertisementCard())
        removeAtIndex(at);
}

void DeviceModel::clear()
{
    // An empty list must leave early: the last row passed to beginRemoveRows() would be -1, before
    // the first.
    if (m_devices.isEmpty()) {
        setCount(0);
        return;
    }
    beginRemoveRows(QModelIndex(), 0, m_devices.size() - 1);
    m_devices.clear();
    setCount(0);
    endRemoveRows();
}

QVector<DeviceDataInfo> DeviceModel::deviceList() const
{
    // Includes the cards, unlike connectedDevices().
    return m_devices;
}

QVector<DeviceDataInfo> DeviceModel::connectedDevices() const
{
    QVector<DeviceDataInfo> devices;
    for (const DeviceDataInfo& info : m_devices) {
        // Only the card test decides; connectState is not looked at, so a device row is listed
        // whatever its state.
        if (!info.isAdvertisementCard())
            devices.append(info);
    }
    return devices;
}

DeviceDataInfo DeviceModel::deviceAt(int index) const
{
    // Out of range gives a default record, which the caller cannot tell from a stored empty one.
    if (index < 0 || index >= m_devices.size())
        return {};
    return m_devices.at(index);
}

#include "QueryDevice.h"

#include "BleCommunicator.h"
#include "DeviceInfoManager.h"
#include "UHid.h"

#include <algorithm>
#include <memory>

namespace {
// Both Bluetooth LE queries block their caller at most this long.
constexpr int BleQueryTimeoutMs = 5000;
} // namespace

QueryDevice::QueryDevice(int queryMode) : queryMode(queryMode) {}

int QueryDevice::getDeviceNum(unsigned short, unsigned short)
{
    return 0;
}

QVariantList QueryDevice::getDeviceList()
{
    UHid hid(nullptr, nullptr, nullptr);
    return hid.getDeviceListByModelTable(MakerVendorId,
                                         DeviceInfoManager::getDeviceInfoTable(queryMode));
}

QVariantList QueryDevice::getDeviceList(const std::vector<int>& chipTypes)
{
    DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(queryMode);
    for (auto it = table.begin(); it != table.end();) {
        const int chip = it.value().chipType;
        if (std::find(chipTypes.begin(), chipTypes.end(), chip) == chipTypes.end())
            it = table.erase(it);
        else
            ++it;
    }
    UHid hid(nullptr, nullptr, nullptr);
    return hid.getDeviceListByModelTable(MakerVendorId, table);
}

QVariantList QueryDevice::getDeviceListAI()
{
    UHid hid(nullptr, nullptr, nullptr);
    return hid.getDeviceListAI(MakerVendorId, DeviceInfoManager::getDeviceInfoTable(0));
}

QVariantList QueryDevice::getDeviceList(unsigned short vid, unsigned short pid, int iface)
{
    UHid hid(nullptr, nullptr, nullptr);
    return hid.getDeviceListByPath(vid, pid, iface, QStringLiteral("col"));
}

QVariantList QueryDevice::getDeviceList(QString ids, int iface)
{
    UHid hid(nullptr, nullptr, nullptr);
    return hid.getDeviceListByIds(ids, iface);
}

QVariantList QueryDevice::getDeviceList(QList<QVariant> filters)
{
    UHid hid(nullptr, nullptr, nullptr);
    return hid.getMakerDeviceList(filters);
}

QVariantList QueryDevice::getDeviceListBle()
{
    auto communicator = std::make_unique<BleCommunicator>();
    return communicator->scanDevices(BleQueryTimeoutMs);
}

QVariantList QueryDevice::transmitMacAddress(QString mac, QString)
{
    if (mac.isEmpty())
        return {};
    auto communicator = std::make_unique<BleCommunicator>();
    return communicator->connectToDevice(mac, BleQueryTimeoutMs);
}

QVariantMap QueryDevice::getDeviceMap()
{
    QVariantMap map;
    const DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(0);
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const DeviceModelRecord& r = it.value();
        const quint16 fields[] = {r.vendorId,        r.productId,    r.wirelessProductId,
                                  r.deviceType,      r.interfaceNumber, r.usage,
                                  r.usageReport,     r.chipType,     r.wirelessInterfaceNumber,
                                  r.wirelessUsage,   r.wirelessUsageReport, r.wirelessChipType,
                                  r.bleProductId,    r.flag,         r.bleUsage,
                                  r.bleUsagePage};
        // A number that several models carry names the model that sorts first,
        // as the device query names a device whose ids several models share.
        for (quint16 field : fields) {
            const QString key = QString::number(field, 16);
            if (!map.contains(key))
                map.insert(key, it.key());
        }
    }
    return map;
}

QVariantList QueryDevice::getCorrespondingDevice(unsigned short vid, unsigned short pid,
                                                 QString address)
{
    QVariantMap device;
    const DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(0);
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value().vendorId != vid || it.value().bleProductId != pid)
            continue;
        device.insert("name", it.key());
        device.insert("connectType", QStringLiteral("ble"));
        device.insert("pid", int(pid));
        device.insert("vid", int(vid));
        device.insert("address", address);
        device.insert("type", int(it.value().deviceType));
        // The first model in name order, the one the device query would choose.
        break;
    }
    return {device};
}

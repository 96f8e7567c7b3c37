#pragma once

#include "ZorviDeviceGlobal.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

// How the GUI finds the maker's devices. Every operation runs on the caller's
// thread, uses a transport object of its own for the one call and keeps nothing
// between calls, so several threads may query at once.
class ZORVIDEVICE_EXPORT QueryDevice
{
public:
    static constexpr unsigned short MakerVendorId = 0x24AE;

    // The model table variant that the device lists match against: 0 every model,
    // 1 the main line, 2 the internet-café line.
    explicit QueryDevice(int queryMode);

    int getDeviceNum(unsigned short vid, unsigned short pid);
    // One map per connected device of the maker, named by model.
    QVariantList getDeviceList();
    // As above, with the models of these chip types only.
    QVariantList getDeviceList(const std::vector<int>& chipTypes);
    QVariantList getDeviceListAI();
    // Collections of a multi-collection device with this interface number.
    QVariantList getDeviceList(unsigned short vid, unsigned short pid, int iface);
    // Collections whose "|<vid><pid>|" text (decimal) occurs in `ids`.
    QVariantList getDeviceList(QString ids, int iface);
    // Collections of the listed {"vid", "pid", "iface"} whose manufacturer is the maker.
    QVariantList getDeviceList(QList<QVariant> filters);
    // Bluetooth LE: a scan of 5000 ms, and the ids a device reports by its PnP ID.
    QVariantList getDeviceListBle();
    QVariantList transmitMacAddress(QString mac, QString unused);

    // Every number of every model record as lower-case hexadecimal text, mapped
    // to the model that sorts first among those carrying it.
    QVariantMap getDeviceMap();
    // The model of a Bluetooth LE device by its vendor and LE product ids: one
    // map in a list, empty when no model has them.
    QVariantList getCorrespondingDevice(unsigned short vid, unsigned short pid, QString address);

private:
    int queryMode;
};

#pragma once

#include "DeviceModelRecord.h"
#include "HidBackend.h"
#include "ZorviDeviceGlobal.h"

#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Turns the maker's enumerated HID collections into one map per device interface,
// named after its product model: which collection takes commands ("path"), which
// one carries the reports the device sends by itself ("path_report"), and how the
// device is connected ("wired", "wireless" or "ble").
class ZORVIDEVICE_EXPORT HidModelMatcher
{
public:
    using ModelTable = QMap<QString, DeviceModelRecord>;

    enum class Variant {
        // The device list of the GUI.
        ModelTable,
        // AI keyboards: a looser Bluetooth LE rule and fewer collection tests.
        AiKeyboard
    };

    static QVariantList match(const QList<HidDeviceInfo>& entries, quint16 vendorId,
                              const ModelTable& table, Variant variant = Variant::ModelTable);

    // The device-instance part of a Windows-form HID path, shared by every
    // collection of one interface: the text between the last '#' pair before
    // "#{", less its last five characters (the collection's own suffix).
    static QString pathId(const QString& path);

    // The plain map of one collection. Nine keys, or ten with "pathID".
    static QVariantMap plainMap(const HidDeviceInfo& entry, bool withPathId);
};

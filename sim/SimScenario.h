#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

class SimDevice;
class SimHidBackend;
class SimMemoryStore;

// A scenario file is a JSON list of simulated devices, for example
//   [{"family": "memory", "name": "Demo mouse", "vid": "0x24AE", "pid": "0x1001",
//     "serial": "SIM0001", "prefix": "0xFF", "interface": 1,
//     "memory": [{"address": "0x0100", "hex": "0a0b"}]}]
// Numbers may be written as JSON numbers or as "0x.." strings. Each device gets
// one interface ("interface", default 1) with a vendor collection per entry of
// "usages" (default [1, 2]: usage 1 takes commands, usage 2 carries the reports
// the device sends by itself), or with the collections that "collections"
// lists, each with "usagePage" (default 0xFF00), "usage" and the report ids of
// its "input" and "output" reports. "replyCollection" (1-based) names the
// collection on which the device sends its answers as input reports instead of
// keeping them for get-input-report.
//
// The file may also be an object {"fresh": true, "devices": [...]}. When the
// simulator keeps the devices' memory across program starts (SimMemoryStore,
// as installFromEnvironment() does), each device starts as it was left at the
// end of the last run on the same cache folder; "fresh": true, for the whole
// file or on one device's entry, starts from the state the file describes
// instead (the memory is still kept for the next start).
class SimScenario
{
public:
    using Factory = std::function<std::shared_ptr<SimDevice>(const QJsonObject&)>;

    // Adds the devices of a scenario file to the backend; false with `error`
    // set when the file cannot be read or a device is not understood.
    // With a memory store, each device is attached to it (restored from its
    // state file unless the scenario asks for a fresh start).
    static bool load(const QString& fileName, SimHidBackend& backend, QString* error = nullptr,
                     SimMemoryStore* store = nullptr);
    static std::shared_ptr<SimDevice> createDevice(const QJsonObject& description,
                                                   QString* error = nullptr);
    // A device family of the simulator makes itself known under its name.
    static void registerFamily(const QString& family, Factory factory);

    // When KBAY_SIMULATE names a scenario file, builds a simulator backend from it
    // and installs it for the process; returns it (the caller keeps it alive) or
    // nullptr when the variable is not set or the file is refused. The devices
    // keep their memory in the user's cache folder (SimMemoryStore).
    static std::unique_ptr<SimHidBackend> installFromEnvironment(QString* error = nullptr);

    static quint32 number(const QJsonValue& value, quint32 fallback = 0);
    // The interface an entry describes ("interface" with "usages" or
    // "collections"), for a family that adds interfaces of its own after it.
    static void addCollections(SimDevice& device, const QJsonObject& description);
};

/*
 * Turns JSON descriptions into simulated devices and puts them on a simulated HID bus. The family
 * named in a description picks a factory from a mutex-guarded table; createDevice() runs it, then
 * sets the name, the release number and, where the factory added none, the collections. load()
 * does this for a whole file on the calling thread. installFromEnvironment() checks the file and
 * its families first, installs the backend and leaves the making of devices to a thread, whose
 * failures can only be logged.
 */
#include "SimScenario.h"

#include "SimChipKeyboard.h"
#include "SimDongleMouse.h"
#include "SimHidBackend.h"
#include "SimHeadset.h"
#include "SimKeyboard.h"
#include "SimScreenController.h"
#include "SimStation.h"
#include "SimMemoryDevice.h"
#include "SimMemoryStore.h"
#include "SimMouse.h"
#include "SimNordic52Mouse.h"
#include "SimNordic54Mouse.h"
#include "SimTelinkMouse.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>

#include <mutex>

namespace {

// A function-local static is built on first use, so a registration made during static
// initialization of another source file finds the mutex and the map ready.
QMutex& familiesMutex()
{
    static QMutex mutex;
    return mutex;
}

QMap<QString, SimScenario::Factory>& families()
{
    static QMap<QString, SimScenario::Factory> map;
    return map;
}

QList<quint8> reportIds(const QJsonValue& value)
{
    QList<quint8> ids;
    for (const QJsonValue& id : value.toArray())
        ids.append(quint8(SimScenario::number(id)));
    return ids;
}

std::shared_ptr<SimDevice> createMemoryDevice(const QJsonObject& description)
{
    auto device = std::make_shared<SimMemoryDevice>(
        quint16(SimScenario::number(description.value("vid"), 0x24AE)),
        quint16(SimScenario::number(description.value("pid"))),
        description.value("serial").toString(),
        quint8(SimScenario::number(description.value("prefix"), 0xFF)));
    for (const QJsonValue& value : description.value("memory").toArray()) {
        const QJsonObject block = value.toObject();
        // fromHex() skips characters that are no hex digits, so "01 02" and "0102" load the same
        // two bytes.
        device->setMemory(SimScenario::number(block.value("address")),
                          QByteArray::fromHex(block.value("hex").toString().toLatin1()));
    }
    return device;
}

} // namespace

quint32 SimScenario::number(const QJsonValue& value, quint32 fallback)
{
    if (value.isDouble())
        return quint32(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        // JSON has no hex numbers, so they come as strings. Base 0 goes by the prefix: "0x24AE"
        // gives 9390, "010" is octal and gives 8, and "24AE" does not parse and gives the
        // fallback.
        const quint32 parsed = value.toString().toUInt(&ok, 0);
        return ok ? parsed : fallback;
    }
    return fallback;
}

void SimScenario::addCollections(SimDevice& device, const QJsonObject& description)
{
    const int interfaceNumber = int(number(description.value("interface"), 1));
    // The detailed form wins: when "collections" is present, "usages" is not read.
    if (description.contains("collections")) {
        QList<SimCollection> collections;
        for (const QJsonValue& value : description.value("collections").toArray()) {
            const QJsonObject entry = value.toObject();
            SimCollection collection;
            collection.usagePage = quint16(number(entry.value("usagePage"), 0xFF00));
            collection.usage = quint16(number(entry.value("usage")));
            collection.inputIds = reportIds(entry.value("input"));
            collection.outputIds = reportIds(entry.value("output"));
            collections.append(collection);
        }
        device.addInterface(interfaceNumber, collections);
        const QList<SimCollection> added = device.collections();
        // "replyCollection" counts from 1 over the device's collections, so 2 picks at(1). The
        // path is read back from the device because the entries built above were given none. A
        // number out of range leaves the reply collection as it was.
        const int reply = int(number(description.value("replyCollection")));
        if (reply >= 1 && reply <= added.size())
            device.setReplyCollection(added.at(reply - 1).path);
        return;
    }
    QList<quint16> usages;
    for (const QJsonValue& value : description.value("usages").toArray())
        usages.append(quint16(number(value)));
    // A missing "usages" and an empty list both end up here.
    if (usages.isEmpty())
        usages = {1, 2};
    device.addInterface(interfaceNumber, usages);
}

// insert() replaces an earlier factory of the same name, so the last registration counts.
void SimScenario::registerFamily(const QString& family, Factory factory)
{
    QMutexLocker lock(&familiesMutex());
    families().insert(family, std::move(factory));
}

namespace {
// The factory of a description's family; empty, with the reason, when the
// family is not known.
SimScenario::Factory factoryOf(const QJsonObject& description, QString* error)
{
    // Families built into the simulator register here: a static registration in
    // the static library would be dropped by the linker.
    static std::once_flag builtInFamilies;
    // This has to run before the lock below is taken: registerFamily() locks the same mutex, which
    // is not recursive, and would deadlock. It runs once, at the first lookup.
    std::call_once(builtInFamilies, [] {
        SimMouse::registerScenarioFamily();
        SimTelinkMouse::registerScenarioFamily();
        SimNordic52Mouse::registerScenarioFamily();
        SimNordic54Mouse::registerScenarioFamily();
        SimDongleMouse::registerScenarioFamily();
        SimKeyboard::registerScenarioFamily();
        SimChipKeyboard::registerScenarioFamily();
        SimStation::registerScenarioFamily();
        SimScreenController::registerScenarioFamily();
        SimHeadset::registerScenarioFamily();
    });
    const QString family = description.value("family").toString("memory");
    SimScenario::Factory factory;
    {
        // The factory is copied out under the lock and called after its release, so a slow factory
        // does not hold up other lookups. An unknown name gives an empty one.
        QMutexLocker lock(&familiesMutex());
        factory = families().value(family);
    }
    // The plain memory device is only the fallback; a factory registered as "memory" goes before
    // it.
    if (!factory && family == QLatin1String("memory"))
        factory = createMemoryDevice;
    if (!factory && error)
        *error = QStringLiteral("unknown device family \"%1\"").arg(family);
    return factory;
}

// The entries of a scenario file and its "fresh" flag; false with the reason
// when the file cannot be read or is no list of devices.
bool readEntries(const QString& fileName, QJsonArray* entries, bool* fresh, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Takes a bare array or an object with a "devices" array. Text that does not parse gives a
    // null document, which is neither. For a bare array object() is empty, so its "fresh" flag
    // reads as false.
    const bool listed = document.isArray() || document.object().value("devices").isArray();
    if (!listed) {
        if (error)
            *error = QStringLiteral("%1 is not a JSON list of devices: %2")
                         .arg(fileName, parseError.errorString());
        return false;
    }
    *entries = document.isArray() ? document.array() : document.object().value("devices").toArray();
    *fresh = document.object().value("fresh").toBool();
    return true;
}

// Adds the devices of the entries to the backend, in their order.
bool addEntries(const QJsonArray& entries, bool freshFile, SimHidBackend& backend, QString* error,
                SimMemoryStore* store)
{
    // Stops at the first entry that gives no device; those added before it stay on the bus.
    for (const QJsonValue& value : entries) {
        std::shared_ptr<SimDevice> device = SimScenario::createDevice(value.toObject(), error);
        if (!device)
            return false;
        // Attached before addDevice(), so the store already knows the device when the bus lists
        // it. Either flag, the file's or the entry's, makes it fresh.
        if (store)
            store->attach(device, freshFile || value.toObject().value("fresh").toBool());
        // A mouse whose chip restarts after an update enumerates anew on this bus.
        if (auto mouse = std::dynamic_pointer_cast<SimMouse>(device))
            mouse->setBackend(&backend);
        // Fetched before the move below, which leaves the device pointer null.
        const std::vector<std::shared_ptr<SimDevice>> companions = device->companionDevices();
        backend.addDevice(std::move(device));
        for (const std::shared_ptr<SimDevice>& companion : companions)
            backend.addDevice(companion);
    }
    return true;
}
} // namespace

std::shared_ptr<SimDevice> SimScenario::createDevice(const QJsonObject& description,
                                                     QString* error)
{
    const Factory factory = factoryOf(description, error);
    if (!factory)
        return nullptr;
    std::shared_ptr<SimDevice> device = factory(description);
    if (!device)
        return nullptr;
    device->setProductName(description.value("name").toString());
    if (description.contains("release"))
        device->setReleaseNumber(quint16(number(description.value("release"))));
    // A factory that adds its own interfaces keeps them; the description's "interface",
    // "collections" and "usages" are then not applied here.
    if (device->collections().isEmpty())
        SimScenario::addCollections(*device, description);
    return device;
}

// On false the backend may already hold the devices listed before the failing entry. Without a
// store, no device is attached to one.
bool SimScenario::load(const QString& fileName, SimHidBackend& backend, QString* error,
                       SimMemoryStore* store)
{
    QJsonArray entries;
    bool fresh = false;
    return readEntries(fileName, &entries, &fresh, error) && addEntries(entries, fresh, backend, error, store);
}

std::unique_ptr<SimHidBackend> SimScenario::installFromEnvironment(QString* error)
{
    const QString fileName = qEnvironmentVariable("KBAY_SIMULATE");
    // An unset or empty variable means no simulation: the result is null, as after a failure, but
    // the error text stays untouched.
    if (fileName.isEmpty())
        return nullptr;
    QJsonArray entries;
    bool fresh = false;
    if (!readEntries(fileName, &entries, &fresh, error))
        return nullptr;
    // Unknown families are found here, while the caller can still be told and before anything is
    // installed.
    for (const QJsonValue& value : qAsConst(entries)) {
        if (!factoryOf(value.toObject(), error))
            return nullptr;
    }
    auto backend = std::make_unique<SimHidBackend>();
    // The store must be set before the thread starts, which fetches it through memoryStore().
    // install() gets a bare pointer; the caller owns the backend through the returned one.
    backend->setMemoryStore(std::make_unique<SimMemoryStore>());
    HidBackend::install(backend.get());
    // The devices are made, and their memory read from the cache folder, on a
    // thread of their own while the program starts; whoever looks at the bus
    // before they are all in waits for them.
    backend->addDevicesOnThread([entries, fresh](SimHidBackend& bus) {
        // The entries are captured by value, since this function may return before the thread is
        // done with them.
        QString failure;
        if (!addEntries(entries, fresh, bus, &failure, bus.memoryStore()))
            qCritical("Device simulation stopped short: %s", qPrintable(failure));
    });
    return backend;
}

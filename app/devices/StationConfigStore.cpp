/*
 * Keeps configuration answers in a hash keyed by the station's address. An answer arrives either
 * through store() or through read(), whose callback ends in store() as well, so configKnown is
 * emitted from one place. Both paths call follow() first, which ties the entries to the life of
 * the station.
 */
#include "StationConfigStore.h"

#include "BaseDevice.h"
#include "DeviceRequestQueue.h"
#include "ReadDataHandler.h"

StationConfigStore::StationConfigStore(DeviceRequestQueue* queue, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
{
}

bool StationConfigStore::isKnown(BaseDevice* station) const
{
    return station && m_configs.contains(station);
}

QVariantMap StationConfigStore::config(BaseDevice* station) const
{
    return station ? m_configs.value(station) : QVariantMap();
}

void StationConfigStore::store(BaseDevice* station, const QVariantMap& config)
{
    if (!station)
        return;
    follow(station);
    m_configs.insert(station, config);
    emit configKnown(station);
}

void StationConfigStore::read(BaseDevice* station)
{
    if (!station || isKnown(station) || m_reading.contains(station))
        return;
    follow(station);
    // Marked before the exchange starts: without a worker the callback can run inside the call
    // below, and a mark set afterwards would stay and block later reads.
    m_reading.insert(station);
    const QPointer<BaseDevice> asked(station);
    auto ask = [](BaseDevice* device) { return QVariant(device->getBaseStationConfig()); };
    auto done = [this, asked](const QVariant& answer) {
        // A station that has gone was forgotten with its object.
        if (!asked)
            return;
        m_reading.remove(asked.data());
        // The answer may have been stored by another path while this one was under way; the stored
        // one then stands and configKnown is not emitted twice.
        if (answer.isValid() && !isKnown(asked))
            store(asked, answer.toMap());
    };
    ReadDataHandler::runListedExchangeOn(m_queue ? m_queue->reader() : nullptr, station, this, ask, done);
}

bool StationConfigStore::hasScreen(const QVariantMap& config)
{
    // Code 0 gives false whatever isScreen says.
    return config.value(QStringLiteral("code")).toInt() != 0
        && config.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("isScreen")).toBool();
}

void StationConfigStore::follow(BaseDevice* station)
{
    if (m_followed.contains(station))
        return;
    m_followed.insert(station);
    // The pointer serves as a key here and must not be dereferenced, since the device part of the
    // object is already destroyed. Without the removal, a new station allocated at the same
    // address would inherit the old answer.
    connect(station, &QObject::destroyed, this, [this, station] {
        m_followed.remove(station);
        m_configs.remove(station);
        m_reading.remove(station);
    });
}

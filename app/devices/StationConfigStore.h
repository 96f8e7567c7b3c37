#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantMap>

class BaseDevice;
class DeviceRequestQueue;

// What each listed station answered to its configuration query (whether it has
// a screen, a network, a battery), kept for the station's device object while
// that object lives. The device list stores the answer its worker read got;
// the device page's menu and the station overview take it from here, and a
// station entered before its answer is known is asked on the request worker.
// Everything here runs on the GUI thread.
class StationConfigStore : public QObject
{
    Q_OBJECT
public:
    explicit StationConfigStore(DeviceRequestQueue* queue, QObject* parent = nullptr);

    bool isKnown(BaseDevice* station) const;
    // The answer as the station gave it (a failed query's too); empty while unknown.
    QVariantMap config(BaseDevice* station) const;
    void store(BaseDevice* station, const QVariantMap& config);
    // Asks the station on the request worker, current or not, unless its answer
    // is known or already being asked; configKnown tells when the answer is in.
    // A query that did not run (the worker's queue dropped) leaves the answer
    // unknown. Without a worker the station is asked at once.
    void read(BaseDevice* station);
    // The answer says the station has a screen.
    static bool hasScreen(const QVariantMap& config);

signals:
    void configKnown(BaseDevice* station);

private:
    // Forgets the station's answer once its device object has gone.
    void follow(BaseDevice* station);

    QPointer<DeviceRequestQueue> m_queue;
    QHash<BaseDevice*, QVariantMap> m_configs;
    QSet<BaseDevice*> m_reading;
    QSet<BaseDevice*> m_followed;
};

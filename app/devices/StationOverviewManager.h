#pragma once

#include "LightModeTable.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include "BaseDevice.h"

#include "OverviewModel.h"

class DeviceRequestQueue;
class StationConfigStore;

// Back end of the station tab of the overview popup: basic facts, the light
// strip, and either the nameplate light or the screen of the current station.
// setDevice asks the station for everything in one exchange on the request
// worker and fills the models when the answers are in (reading is true
// meanwhile); the window's thread asks the station nothing. The station's
// configuration (screen or nameplate) comes from the configuration store when
// one is set and knows it; otherwise the same exchange asks it, and the store
// keeps the answer. Without a worker the station is asked at once.
class StationOverviewManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(bool hasNameplate READ hasNameplate WRITE setHasNameplate NOTIFY hasNameplateChanged)
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)
    Q_PROPERTY(OverviewModel* basicModel READ basicModel WRITE setBasicModel NOTIFY basicModelChanged)
    Q_PROPERTY(OverviewModel* lightStripModel READ lightStripModel WRITE setLightStripModel
                   NOTIFY lightStripModelChanged)
    Q_PROPERTY(OverviewModel* screenModel READ screenModel WRITE setScreenModel NOTIFY screenModelChanged)
    Q_PROPERTY(OverviewModel* nameplateLightModel READ nameplateLightModel WRITE setNameplateLightModel
                   NOTIFY nameplateLightModelChanged)

public:
    explicit StationOverviewManager(QObject* parent = nullptr);
    ~StationOverviewManager() override;

    Q_INVOKABLE void setDevice(BaseDevice* device);
    void setConfigStore(StationConfigStore* store);
    void setRequestQueue(DeviceRequestQueue* queue);
    // The answers of the station set last are being read.
    bool reading() const;

    QString deviceName() const;
    void setDeviceName(const QString& name);
    bool hasNameplate() const;
    void setHasNameplate(bool hasNameplate);
    OverviewModel* basicModel() const;
    void setBasicModel(OverviewModel* model);
    OverviewModel* lightStripModel() const;
    void setLightStripModel(OverviewModel* model);
    OverviewModel* screenModel() const;
    void setScreenModel(OverviewModel* model);
    OverviewModel* nameplateLightModel() const;
    void setNameplateLightModel(OverviewModel* model);

signals:
    void basicModelChanged();
    void lightModelChanged();
    void screenModelChanged();
    void lightStripModelChanged();
    void nameplateLightModelChanged();
    void hasNameplateChanged();
    void deviceNameChanged();
    void readingChanged();

private:
    void clearModels();
    void setReading(bool reading);
    // What the station answered, read on the worker: everything the tab shows.
    static QVariantMap readStation(BaseDevice* device, bool configKnown, const QVariantMap& config);
    void show(const QVariantMap& answers);
    void showBasicInfo(const QVariantMap& answers);
    void showLightStripInfo(const QVariantMap& answers);
    void showScreenInfo(const QVariantMap& answers);
    void showNameplateLightInfo(const QVariantMap& answers);

    QPointer<BaseDevice> m_device;
    QPointer<StationConfigStore> m_configs;
    QPointer<DeviceRequestQueue> m_queue;
    // Counts the devices set, so that a late answer for an earlier one is dropped.
    int m_asked = 0;
    bool m_reading = false;
    QString m_deviceName;
    QPointer<OverviewModel> m_basicModel;
    QPointer<OverviewModel> m_lightStripModel;
    QPointer<OverviewModel> m_nameplateLightModel;
    QPointer<OverviewModel> m_screenModel;
    bool m_hasNameplate = false;
    LightModeTable::Table m_lightModes;
    LightModeTable::Table m_nameplateLightModes;
};

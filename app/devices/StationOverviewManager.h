#pragma once

#include "LightModeTable.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include "BaseDevice.h"

#include "OverviewModel.h"

class StationConfigStore;

// Back end of the station tab of the overview popup: basic facts, the light
// strip, and either the nameplate light or the screen of the current station.
// setDevice asks the station for everything; nothing is read in between. The
// station's configuration (screen or nameplate) comes from the configuration
// store when one is set: a station whose answer is not known yet is asked on
// the request worker, and its screen or nameplate part follows the answer.
class StationOverviewManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(bool hasNameplate READ hasNameplate WRITE setHasNameplate NOTIFY hasNameplateChanged)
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

private:
    void clearModels();
    void onConfigKnown(BaseDevice* station);
    // The parts the station's configuration decides: the screen or the nameplate light.
    void initConfiguredInfo(const QVariantMap& config);
    void initBasicInfo();
    void initScreenInfo();
    void loadLightModeTable();
    void initLightStripInfo();
    void loadNameplateLightModeTable();
    void initNameplateLightInfo();
    // True when the station holds its screen object, the only case in which the
    // screen may be asked anything.
    bool holdsScreen() const;

    QPointer<BaseDevice> m_device;
    QPointer<StationConfigStore> m_configs;
    // The station's configuration has been asked for the device set last.
    bool m_awaitingConfig = false;
    QString m_deviceName;
    int m_deviceType = 0;
    int m_chipType = 0;
    QPointer<OverviewModel> m_basicModel;
    QPointer<OverviewModel> m_lightStripModel;
    QPointer<OverviewModel> m_nameplateLightModel;
    QPointer<OverviewModel> m_screenModel;
    bool m_hasNameplate = false;
    LightModeTable::Table m_lightModes;
    LightModeTable::Table m_nameplateLightModes;
};

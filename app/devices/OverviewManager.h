#pragma once

#include "KeyBoardDataHandler.h"
#include "LightModeTable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>

#include "BaseDevice.h"

class DeviceRequestQueue;
class MQuickView;
class NameMapping;
#include "OverviewModel.h"
class PointerSettings;

// One button of the current mouse, in the order of its profile's "layout".
struct OverviewLayoutKey
{
    int key = -1;   // the button number the device API expects
    int code = -1;  // the factory function's code; 0 when unknown, -1 without "keywords"
    QString alias;  // the factory function's short name
};

// Back end of the read-only overview popup of a keyboard or mouse: one row
// model per section (basic facts, lighting, key mapping, DPI, sensor and link
// parameters, software settings). setDevice reads the device on the request
// worker, in a reader of its own, and refills every section when the answers
// are in (reading is true meanwhile; without a worker it reads at once); a
// section whose read fails stays empty and reports errorOccured, the others
// are still filled. The software settings are the program's own, read on the
// window's thread.
class OverviewManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(OverviewModel* basicModel READ basicModel WRITE setBasicModel NOTIFY basicModelChanged)
    Q_PROPERTY(OverviewModel* underSwitchLightModel READ underSwitchLightModel WRITE setUnderSwitchLightModel
                   NOTIFY underSwitchLightModelChanged)
    Q_PROPERTY(OverviewModel* sideLightModel READ sideLightModel WRITE setSideLightModel NOTIFY sideLightModelChanged)
    Q_PROPERTY(OverviewModel* decorativeLightModel READ decorativeLightModel WRITE setDecorativeLightModel
                   NOTIFY decorativeLightModelChanged)
    Q_PROPERTY(OverviewModel* chargingLightModel READ chargingLightModel WRITE setChargingLightModel
                   NOTIFY chargingLightModelChanged)
    Q_PROPERTY(OverviewModel* remapModel READ remapModel WRITE setRemapModel NOTIFY remapModelChanged)
    Q_PROPERTY(OverviewModel* oledSettingsModel READ oledSettingsModel WRITE setOledSettingsModel
                   NOTIFY oledSettingsModelChanged)
    Q_PROPERTY(OverviewModel* dpiModel READ dpiModel WRITE setDpiModel NOTIFY dpiModelChanged)
    Q_PROPERTY(OverviewModel* parameterModel READ parameterModel WRITE setParameterModel NOTIFY parameterModelChanged)
    Q_PROPERTY(OverviewModel* softwareSettingsModel READ softwareSettingsModel WRITE setSoftwareSettingsModel
                   NOTIFY softwareSettingsModelChanged)
    Q_PROPERTY(int chipType READ chipType WRITE setChipType NOTIFY chipTypeChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)

public:
    // The largest number of counted key-mapping rows the page has room for.
    static constexpr int MaxRemapRows = 24;

    // pointerSettings (not owned) gives the desktop's pointer speed and wheel
    // lines; without one the desktop's own settings are read.
    explicit OverviewManager(MQuickView* view, QObject* parent = nullptr,
                             PointerSettings* pointerSettings = nullptr);
    ~OverviewManager() override;

    // Rebuilds the whole overview from the device; null clears it. Invokable so
    // that the device manager can hand over its current device by name.
    Q_INVOKABLE void setDevice(BaseDevice* device);

    OverviewModel* basicModel() const;
    void setBasicModel(OverviewModel* model);
    OverviewModel* underSwitchLightModel() const;
    void setUnderSwitchLightModel(OverviewModel* model);
    OverviewModel* sideLightModel() const;
    void setSideLightModel(OverviewModel* model);
    OverviewModel* decorativeLightModel() const;
    void setDecorativeLightModel(OverviewModel* model);
    OverviewModel* chargingLightModel() const;
    void setChargingLightModel(OverviewModel* model);
    OverviewModel* remapModel() const;
    void setRemapModel(OverviewModel* model);
    OverviewModel* oledSettingsModel() const;
    void setOledSettingsModel(OverviewModel* model);
    OverviewModel* dpiModel() const;
    void setDpiModel(OverviewModel* model);
    OverviewModel* parameterModel() const;
    void setParameterModel(OverviewModel* model);
    OverviewModel* softwareSettingsModel() const;
    void setSoftwareSettingsModel(OverviewModel* model);
    int chipType() const;
    void setChipType(int chipType);
    QString deviceName() const;
    void setDeviceName(const QString& name);

    void setRequestQueue(DeviceRequestQueue* queue);
    // The answers of the device set last are being read.
    bool reading() const;

    // The polling-rate (and key scan rate) text of a rate index 0..6; empty otherwise.
    static QString pollingRateText(int index);

signals:
    void errorOccured();
    void basicModelChanged();
    void underSwitchLightModelChanged();
    void sideLightModelChanged();
    void decorativeLightModelChanged();
    void chargingLightModelChanged();
    void remapModelChanged();
    void oledSettingsModelChanged();
    void dpiModelChanged();
    void parameterModelChanged();
    void chipTypeChanged();
    void softwareSettingsModelChanged();
    void deviceNameChanged();
    void readingChanged();

private:
    void clearModels();
    void setReading(bool reading);
    // Every section but the software settings, read from m_device.
    void readDeviceRows();
    // What readDeviceRows found, to be shown by another manager.
    QVariant rowsRead() const;
    void showRowsRead(const QVariant& read);
    // The sections readDeviceRows fills, in one order.
    QVector<OverviewModel*> deviceModels() const;
    void loadBasicRows();
    void loadMouseBasicRows();
    void loadKeyboardBasicRows();
    void loadSoftwareSettingsRows();
    void loadDpiRows();
    void loadParameterRows();
    void loadMouseLayout();
    void loadLightModes();
    void loadSideLightModes();
    void loadUnderSwitchLightRows();
    void loadSideLightRows();
    void loadDecorativeLightRows();
    void loadChargingLightRows();
    void loadRemapRows();
    void loadBrightnessRow(OverviewModel* model, bool read, const QVariantMap& result, const char* failText);
    // The first key function with all four values; an empty record when none.
    KeyCodeInfo findCharInfo(int code, int type, int modifierCode, int stype) const;
    bool isLightingKeyboard() const;
    bool isY700diy() const;
    // Logs failText and reports the failure.
    void fail(const char* failText);
    static QString trValue(const QString& text);

    MQuickView* m_view;
    QPointer<OverviewModel> m_basicModel;
    QPointer<BaseDevice> m_device;
    QString m_deviceName;
    int m_deviceType = 0;
    QPointer<OverviewModel> m_underSwitchLightModel;
    QPointer<OverviewModel> m_sideLightModel;
    QPointer<OverviewModel> m_decorativeLightModel;
    QPointer<OverviewModel> m_chargingLightModel;
    QPointer<OverviewModel> m_remapModel;
    QPointer<OverviewModel> m_oledSettingsModel;
    QPointer<OverviewModel> m_dpiModel;
    QPointer<OverviewModel> m_parameterModel;
    QPointer<OverviewModel> m_softwareSettingsModel;
    LightModeTable::Table m_lightModes;
    LightModeTable::Table m_sideLightModes;
    KeyboardConfigInfo m_keyboardConfig;
    QVector<OverviewLayoutKey> m_mouseLayout;
    QHash<QString, KeyCodeInfo> m_keyCodeTable;
    QString m_nameMappingFlag;
    NameMapping* m_nameMapping;
    int m_chipType = 0;
    // The system's pointer speed and wheel lines, read on the window's thread.
    int m_pointerSpeed = 0;
    int m_wheelLines = 0;
    QPointer<DeviceRequestQueue> m_queue;
    // Counts the devices set, so that a late answer for an earlier one is dropped.
    int m_asked = 0;
    bool m_reading = false;
    int m_failures = 0;
    PointerSettings* m_pointerSettings;
    std::unique_ptr<PointerSettings> m_ownPointerSettings;
};

#pragma once

#include "LightModeModel.h"
#include "PageWriteChain.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QVector>

class BaseDevice;
class ClockTimer;
class PromptManager;
class QQuickView;
class ReadDataHandler;
struct PageManagerRow;

// One lighting mode of the device profile ("lightMode" or "NameplateLightMode").
struct STLightEntry
{
    int index = 0;
    int type = 0;
    QString text;
    bool hasSpeed = false;
    bool hasBrightness = false;
    bool hasChangeableColor = false;
    int gradientType = 0;
};

// The page manager of the lighting page of a station (light strip and nameplate
// light) or of a headset, published as "st_lighting_manager". It keeps the modes
// the model's device profile lists, shows the zone's current state read through
// the data pipeline, reads the station's configuration (whether it has a
// nameplate light) and writes the user's changes on the program's request
// worker (one write at a time, a change asked meanwhile made after that answer
// from what the page then shows; the page follows the device's answer) and
// reports failures as prompts, a refused write also when the page has gone
// before its answer. Zone (lightType) 0 is the light strip, 1 the
// nameplate light, 2 a headset's light. Runs on the GUI thread.
class STLightingManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(LightModeModel* lightModeModel READ lightModeModel NOTIFY lightModeModelChanged)
    Q_PROPERTY(QString latestColor READ latestColor WRITE setLatestColor NOTIFY latestColorChanged)
    Q_PROPERTY(QString lightStripLatestColor READ lightStripLatestColor WRITE setLightStripLatestColor
                   NOTIFY lightStripLatestColorChanged)
    Q_PROPERTY(bool hasSpeed READ hasSpeed WRITE setHasSpeed NOTIFY hasSpeedChanged)
    Q_PROPERTY(bool hasBrightness READ hasBrightness WRITE setHasBrightness NOTIFY hasBrightnessChanged)
    Q_PROPERTY(bool hasChangeableColor READ hasChangeableColor WRITE setHasChangeableColor
                   NOTIFY hasChangeableColorChanged)
    Q_PROPERTY(bool lightStripHasChangeableColor READ lightStripHasChangeableColor
                   WRITE setLightStripHasChangeableColor NOTIFY lightStripHasChangeableColorChanged)
    Q_PROPERTY(int speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(int brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)
    Q_PROPERTY(int lightOff READ lightOff WRITE setLightOff NOTIFY lightOffChanged)
    Q_PROPERTY(bool endColorSet READ endColorSet WRITE setEndColorSet NOTIFY endColorSetChanged)
    Q_PROPERTY(QString startColor READ startColor WRITE setStartColor NOTIFY startColorChanged)
    Q_PROPERTY(QString endColor READ endColor WRITE setEndColor NOTIFY endColorChanged)
    Q_PROPERTY(int imgWidth READ imgWidth WRITE setImgWidth NOTIFY imgWidthChanged)
    Q_PROPERTY(int imgHeight READ imgHeight WRITE setImgHeight NOTIFY imgHeightChanged)
    Q_PROPERTY(bool backlightSync READ backlightSync WRITE setBacklightSync NOTIFY backlightSyncChanged)
    Q_PROPERTY(int gradientType READ gradientType WRITE setGradientType NOTIFY gradientTypeChanged)
    Q_PROPERTY(int lightStripGradientType READ lightStripGradientType WRITE setLightStripGradientType
                   NOTIFY lightStripGradientTypeChanged)
    Q_PROPERTY(bool hasNameplate READ hasNameplate WRITE setHasNameplate NOTIFY hasNameplateChanged)
    Q_PROPERTY(int lightType READ lightType WRITE setLightType NOTIFY lightTypeChanged)
    Q_PROPERTY(bool lightSwitch READ lightSwitch WRITE setLightSwitch NOTIFY lightSwitchChanged)
    Q_PROPERTY(int lightMode READ lightMode WRITE setLightMode NOTIFY lightModeChanged)

public:
    static constexpr int LoadDelayMs = 100;
    static constexpr int PromptMs = 3000;

    STLightingManager(QQuickView* window, BaseDevice* device, PromptManager* promptManager, QString deviceName,
                      QObject* parent = nullptr);

    // The row of the device manager's table: stations (types 4 to 6) and headsets (type 3).
    static PageManagerRow pageManagerRow();
    // Models whose gradient entries of type 3 use the single-LED road.
    static bool isGradientModel(const QString& deviceName);
    // Models on which the synchronisation switch writes the other zone.
    static bool isSyncModel(const QString& deviceName);
    // "#RRGGBB" of a device colour.
    static QString colorText(int r, int g, int b);

    // The program's request worker the page's exchanges run on; without one
    // (a manager made on its own) they run at once on the calling thread.
    void setWorker(ReadDataHandler* worker);
    // True while a write of the page waits for the device's answer.
    bool writing() const { return m_writes.writing(); }

    Q_INVOKABLE void loadInfo();
    Q_INVOKABLE void updateCurrentLightMode();
    Q_INVOKABLE void switchLightMode(int index);
    Q_INVOKABLE void writeBacklightSync();
    Q_INVOKABLE void switchLightType(int lightType);
    Q_INVOKABLE void setEndColorSet(bool value);
    Q_INVOKABLE void setStartColor(const QString& value);
    Q_INVOKABLE void setEndColor(const QString& value);
    Q_INVOKABLE void setLightSwitch(bool newLightSwitch, bool flag);
    Q_INVOKABLE void setLightSwitch(bool newLightSwitch) { setLightSwitch(newLightSwitch, true); }
    Q_INVOKABLE void setLightMode(int newLightMode, bool flag);
    Q_INVOKABLE void setLightMode(int newLightMode) { setLightMode(newLightMode, true); }

    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& value);
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int value);
    LightModeModel* lightModeModel() const;
    QString latestColor() const { return m_latestColor; }
    void setLatestColor(const QString& value);
    QString lightStripLatestColor() const { return m_lightStripLatestColor; }
    void setLightStripLatestColor(const QString& value);
    bool hasSpeed() const { return m_hasSpeed; }
    void setHasSpeed(bool value);
    bool hasBrightness() const { return m_hasBrightness; }
    void setHasBrightness(bool value);
    bool hasChangeableColor() const { return m_hasChangeableColor; }
    void setHasChangeableColor(bool value);
    bool lightStripHasChangeableColor() const { return m_lightStripHasChangeableColor; }
    void setLightStripHasChangeableColor(bool value);
    int speed() const { return m_speed; }
    void setSpeed(int value);
    int brightness() const { return m_brightness; }
    void setBrightness(int value);
    int lightOff() const { return m_lightOff; }
    void setLightOff(int value);
    bool endColorSet() const { return m_endColorSet; }
    QString startColor() const { return m_startColor; }
    QString endColor() const { return m_endColor; }
    int imgWidth() const { return m_imgWidth; }
    void setImgWidth(int value);
    int imgHeight() const { return m_imgHeight; }
    void setImgHeight(int value);
    bool backlightSync() const { return m_backlightSync; }
    void setBacklightSync(bool value);
    int gradientType() const { return m_gradientType; }
    void setGradientType(int value);
    int lightStripGradientType() const { return m_lightStripGradientType; }
    void setLightStripGradientType(int value);
    bool hasNameplate() const { return m_hasNameplate; }
    void setHasNameplate(bool value);
    int lightType() const { return m_lightType; }
    void setLightType(int value);
    bool lightSwitch() const { return m_lightSwitch; }
    int lightMode() const { return m_lightMode; }

    QVector<STLightEntry> stripEntries() const { return m_stripEntries; }
    QVector<STLightEntry> nameplateEntries() const { return m_nameplateEntries; }
    // Loads the profile at once (the construction does it 100 ms later).
    void loadProfileNow();

public slots:
    void onGetDgCurLightModel(QVariantMap map);
    void onGetDgLightModelInfo(QVariantMap map);
    void onGetDgSingleLightModelInfo(QVariantMap map);

signals:
    void emitGetDgCurLightModel(int lightType);
    void emitGetDgLightModelInfo(int id, int lightType);
    void emitGetSingleDgLightModelInfo(int id);
    void latestColorChanged();
    void hasSpeedChanged();
    void hasBrightnessChanged();
    void hasChangeableColorChanged();
    void lightModeModelChanged();
    void speedChanged();
    void brightnessChanged();
    void currentIndexChanged();
    void deviceNameChanged();
    void lightOffChanged();
    void endColorSetChanged();
    void startColorChanged();
    void endColorChanged();
    void imgWidthChanged();
    void imgHeightChanged();
    void backlightSyncChanged();
    void gradientTypeChanged();
    void hasNameplateChanged();
    void lightTypeChanged();
    void lightSwitchChanged();
    void lightModeChanged();
    void lightStripLatestColorChanged();
    void lightStripGradientTypeChanged();
    void lightStripHasChangeableColorChanged();

private:
    template <typename T>
    void assign(T& member, const T& value, void (STLightingManager::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }

    void loadLightModeConfig();
    void reloadLightModeModel();
    // Whether the station shows the nameplate zone, from its configuration,
    // read on the request worker and shown once the station has answered.
    void readNameplate();
    // The synchronised zone given the current mode and its values.
    void writeOtherZone();
    // Takes the display flags of an entry and starts the parameter read of a mode
    // (or shows it off, mode 0).
    void showEntry(const STLightEntry* entry, int modelId);
    // Whether the page has written its parameters since the last parameter read
    // was asked: that read's answer is then older than what the page shows.
    bool writtenSinceRead() const;
    // After a refused parameter write: the zone's values as the device keeps them.
    void showDeviceValues(const STLightEntry& entry);
    const STLightEntry* entryAt(int row) const;
    QVariantMap parameterMap(const STLightEntry& entry) const;
    // A headset's light in mode `modelId` with the shown speed and colour.
    QVariantMap headsetParameters(int modelId) const;
    void colorOf(const QString& text, int* r, int* g, int* b) const;
    void showError(const QString& text);
    void showPrompt(const QString& state, const QString& text);

    QQuickView* m_window = nullptr;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    QPointer<ReadDataHandler> m_worker;
    PageWriteChain m_writes{this};
    LightModeModel* m_model = nullptr;
    ClockTimer* m_loadTimer = nullptr;
    bool m_profileLoaded = false;
    // Parameter writes of the shown zone made, and their count when the last
    // parameter read was asked.
    quint64 m_parameterWrites = 0;
    quint64 m_readAfterWrites = 0;
    QVector<STLightEntry> m_stripEntries;
    QVector<STLightEntry> m_nameplateEntries;

    QString m_deviceName;
    int m_currentIndex = 0;
    QString m_latestColor;
    QString m_lightStripLatestColor;
    bool m_hasSpeed = true;
    bool m_hasBrightness = true;
    bool m_hasChangeableColor = true;
    bool m_lightStripHasChangeableColor = false;
    int m_speed = 0;
    int m_brightness = 0;
    int m_lightOff = 0;
    bool m_endColorSet = false;
    QString m_startColor;
    QString m_endColor;
    int m_imgWidth = 652;
    int m_imgHeight = 350;
    bool m_backlightSync = false;
    int m_gradientType = 0;
    int m_lightStripGradientType = 0;
    bool m_hasNameplate = false;
    int m_lightType = 0;
    bool m_lightSwitch = false;
    int m_lightMode = 0;
};

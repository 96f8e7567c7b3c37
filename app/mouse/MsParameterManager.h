#pragma once

#include "PageManagerTable.h"
#include "WritesDuringRead.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class BaseDevice;
class PointerSettings;
class PromptManager;
class ReadDataHandler;

// The manager behind the mouse parameter page, published as
// "ms_parameter_manager": the sensor and button parameters and the report rate of
// the selected mouse, and the desktop's pointer speed and wheel scrolling.
//
// Every set operation takes a value and a flag (the one-argument form means
// true). True applies the value to the mouse or the desktop first (a mouse
// parameter written on the request worker, in order with its requests) and,
// for mouse parameters, takes it into the property and the mouse's profile
// once the mouse accepted it; false only updates the property, as every value
// read back does. A refused change keeps the property and shows an "error"
// prompt.
class MsParameterManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool wired READ wired WRITE setWired NOTIFY wiredChanged)
    Q_PROPERTY(int motionSync READ motionSync WRITE setMotionSync NOTIFY motionSyncChanged)
    Q_PROPERTY(int linearCorrection READ linearCorrection WRITE setLinearCorrection NOTIFY linearCorrectionChanged)
    Q_PROPERTY(int rippleCorrection READ rippleCorrection WRITE setRippleCorrection NOTIFY rippleCorrectionChanged)
    Q_PROPERTY(int glassOver READ glassOver WRITE setGlassOver NOTIFY glassOverChanged)
    Q_PROPERTY(int sensorAngle READ sensorAngle WRITE setSensorAngle NOTIFY sensorAngleChanged)
    Q_PROPERTY(int silentHeight READ silentHeight WRITE setSilentHeight NOTIFY silentHeightChanged)
    Q_PROPERTY(int returnRate READ returnRate WRITE setReturnRate NOTIFY returnRateChanged)
    Q_PROPERTY(int buttonPressDelay READ buttonPressDelay WRITE setBtnPressDelay NOTIFY buttonPressDelayChanged)
    Q_PROPERTY(int btnLiftDelay READ btnLiftDelay WRITE setBtnLiftDelay NOTIFY btnLiftDelayChanged)
    Q_PROPERTY(QString productSeries READ productSeries WRITE setProductSeries NOTIFY productSeriesChanged)
    Q_PROPERTY(bool wireless8kSwitch READ wireless8kSwitch WRITE setWireless8kSwitch NOTIFY wireless8kSwitchChanged)
    Q_PROPERTY(int chipType READ chipType WRITE setChipType NOTIFY chipTypeChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(bool dcSwitchState READ dcSwitchState WRITE setDcSwitchState NOTIFY dcSwitchStateChanged)
    Q_PROPERTY(int wheelScrollLine READ wheelScrollLine WRITE setWheelScrollLine NOTIFY wheelScrollLineChanged)
    Q_PROPERTY(int mouseSpeed READ mouseSpeed WRITE setMouseSpeed NOTIFY mouseSpeedChanged)
    Q_PROPERTY(int wheelScrollType READ wheelScrollType WRITE setWheelScrollType NOTIFY wheelScrollTypeChanged)
    Q_PROPERTY(QVariantList silentHeightList READ silentHeightList WRITE setSilentHeightList NOTIFY silentHeightListChanged)
    Q_PROPERTY(bool supGlassOver READ supGlassOver WRITE setSupGlassOver NOTIFY supGlassOverChanged)
    // Whether the desktop lets this program change its pointer speed and its wheel
    // scrolling; the page leaves out a panel that cannot do anything.
    Q_PROPERTY(bool canSetMouseSpeed READ canSetMouseSpeed NOTIFY canSetMouseSpeedChanged)
    Q_PROPERTY(bool canSetWheelScroll READ canSetWheelScroll NOTIFY canSetWheelScrollChanged)
public:
    // The lines a wheel scrolls when it leaves page mode.
    static constexpr int DefaultWheelLines = 3;
    static constexpr int PromptMs = 3000;
    // The chip type whose parameter read is not followed by a report-rate read.
    static constexpr int NoRateReadChip = 6;

    // The "ms_parameter_manager" row of the program's page-manager table.
    static PageManagerRow pageManagerRow();

    // Without pointer settings the desktop's own serve.
    MsParameterManager(BaseDevice* device, PromptManager* prompt, QObject* parent = nullptr,
                       PointerSettings* pointerSettings = nullptr);
    ~MsParameterManager() override;
    // The request worker that writes the mouse; without one (a page made on its
    // own) the mouse is written at once on the calling thread.
    void setWorker(ReadDataHandler* worker);

    // The page became current or the configuration changed: reads the desktop's
    // settings and the device information at once and asks the pipeline for the
    // parameters, which arrive in onParameterListInfo.
    Q_INVOKABLE void loadInfo(int pageIndex);
    // Reads the parameters on this thread; false when the mouse did not answer.
    Q_INVOKABLE bool getParameterListInfo();
    // Sets the lift-off distance given in millimetres, one of silentHeightList.
    Q_INVOKABLE void wirteSlientHeight(double value);
    Q_INVOKABLE bool getReturnRate();

    Q_INVOKABLE void setMotionSync(int value, bool flag);
    Q_INVOKABLE void setMotionSync(int value);
    Q_INVOKABLE void setLinearCorrection(int value, bool flag);
    Q_INVOKABLE void setLinearCorrection(int value);
    Q_INVOKABLE void setRippleCorrection(int value, bool flag);
    Q_INVOKABLE void setRippleCorrection(int value);
    Q_INVOKABLE void setGlassOver(int value, bool flag);
    Q_INVOKABLE void setGlassOver(int value);
    Q_INVOKABLE void setSensorAngle(int value, bool flag);
    Q_INVOKABLE void setSensorAngle(int value);
    Q_INVOKABLE void setSilentHeight(int index, bool flag);
    Q_INVOKABLE void setSilentHeight(int index);
    Q_INVOKABLE void setReturnRate(int index, bool flag);
    Q_INVOKABLE void setReturnRate(int index);
    Q_INVOKABLE void setBtnPressDelay(int ms, bool flag);
    Q_INVOKABLE void setBtnPressDelay(int ms);
    Q_INVOKABLE void setBtnLiftDelay(int ms, bool flag);
    Q_INVOKABLE void setBtnLiftDelay(int ms);
    Q_INVOKABLE void setWireless8kSwitch(int value, bool flag);
    Q_INVOKABLE void setWireless8kSwitch(int value);
    Q_INVOKABLE void setMouseSpeed(int speed, bool flag);
    Q_INVOKABLE void setMouseSpeed(int speed);
    Q_INVOKABLE void setWheelScrollType(int Type, bool flag);
    Q_INVOKABLE void setWheelScrollType(int Type);
    Q_INVOKABLE void setWheelScrollLine(int lines, bool flag);
    Q_INVOKABLE void setWheelScrollLine(int lines);
    Q_INVOKABLE void setDcSwitchState(bool newDcSwitchState);

    // Reads the desktop's pointer speed and wheel scrolling into the properties;
    // false when a query failed (the read stops there).
    bool loadSystemMouseSettings();

    bool wired() const;
    void setWired(bool value);
    int motionSync() const;
    int linearCorrection() const;
    int rippleCorrection() const;
    int glassOver() const;
    int sensorAngle() const;
    int silentHeight() const;
    int returnRate() const;
    int buttonPressDelay() const;
    int btnLiftDelay() const;
    QString productSeries() const;
    void setProductSeries(const QString& value);
    bool wireless8kSwitch() const;
    int chipType() const;
    void setChipType(int value);
    QString deviceName() const;
    void setDeviceName(const QString& value);
    bool dcSwitchState() const;
    int wheelScrollLine() const;
    int mouseSpeed() const;
    int wheelScrollType() const;
    QVariantList silentHeightList() const;
    void setSilentHeightList(const QVariantList& value);
    bool supGlassOver() const;
    void setSupGlassOver(bool value);
    bool canSetMouseSpeed() const;
    bool canSetWheelScroll() const;

public slots:
    void slot_CustomChange(QVariantMap customData);
    // The result of the pipeline's parameter read.
    void onParameterListInfo(QVariantMap retMap);

signals:
    void emitGetMsParameterInfoList();
    void motionSyncChanged();
    void linearCorrectionChanged();
    void rippleCorrectionChanged();
    void glassOverChanged();
    void sensorAngleChanged();
    void silentHeightChanged();
    void wiredChanged();
    void returnRateChanged();
    void buttonPressDelayChanged();
    void btnLiftDelayChanged();
    void wheelScrollLineChanged();
    void mouseSpeedChanged();
    void wheelScrollTypeChanged();
    void silentHeightListChanged();
    void supGlassOverChanged();
    void productSeriesChanged();
    void wireless8kSwitchChanged();
    void chipTypeChanged();
    void deviceNameChanged();
    void dcSwitchStateChanged();
    void canSetMouseSpeedChanged();
    void canSetWheelScrollChanged();

private:
    // One mouse parameter: the device's setter, the profile key and the prompt
    // of a refused change.
    struct DeviceParameter;
    // Applies a mouse parameter (flag true: the mouse first, the property and
    // the profile once it accepted; a refusal shows the parameter's prompt).
    void applyDeviceParameter(const DeviceParameter& parameter, int value, bool flag);
    // `write` on the request worker with the mouse, in order with its requests;
    // `then` with whether the mouse accepted it, on this thread.
    void writeThen(std::function<bool(BaseDevice*)> write, std::function<void(bool)> then);
    // Stores the value and emits the signal when it differs.
    void store(int& member, int value, void (MsParameterManager::*changed)());
    void showError(const QString& text) const;
    static void saveToProfile(const QString& key, const QVariant& value);
    // Turns the parameter map into the properties; false (with the prompt) when
    // the read failed.
    bool applyParameterList(const QVariantMap& retMap, const WritesDuringRead& writes = WritesDuringRead());
    void readPointerAbilities();
    PointerSettings& pointer() const;

    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    ReadDataHandler* m_worker = nullptr;
    // The user's writes while the page's read is on its way.
    WritesDuringRead m_writesDuringRead;
    PointerSettings* m_pointerSettings = nullptr;
    std::unique_ptr<PointerSettings> m_ownPointerSettings;

    bool m_wired = false;
    int m_motionSync = 0;
    int m_linearCorrection = 0;
    int m_rippleCorrection = 0;
    int m_glassOver = 0;
    int m_sensorAngle = 0;
    int m_silentHeight = -1;
    int m_returnRate = 0;
    int m_buttonPressDelay = 2;
    int m_btnLiftDelay = 8;
    QString m_productSeries;
    int m_wireless8kSwitch = 0;
    int m_chipType = 0;
    QString m_deviceName;
    bool m_dcSwitchState = false;
    int m_wheelScrollLine = 1;
    int m_mouseSpeed = 0;
    int m_wheelScrollType = 0;
    QVariantList m_silentHeightList;
    bool m_supGlassOver = false;
    bool m_canSetMouseSpeed = false;
    bool m_canSetWheelScroll = false;
};

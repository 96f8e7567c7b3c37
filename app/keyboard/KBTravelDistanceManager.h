#pragma once

#include "PageWriteChain.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

struct PageManagerRow;
class BaseDevice;
class ClockTimer;
class KBServiceManager;
class PromptManager;
class ReadDataHandler;
class QQuickItem;

// The travel page of an analog keyboard: trigger travel, rapid trigger with its
// press and release sensitivities, continuous rapid trigger and the bottom dead
// zone, per key or, on a café-series board, through its three global
// configurations; and the calibration page with the live key level (demo mode)
// and the adaptive WASD compensation. Per-key values live on the keyboard
// view's key items as the dynamic properties "TTravel", "PSensitivity",
// "RSensitivity" and "DeadZone"; all travels are integers in 0.01 mm.
class KBTravelDistanceManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int actuationSensitivity READ actuationSensitivity WRITE setActuationSensitivity NOTIFY actuationSensitivityChanged)
    Q_PROPERTY(int resetSensitivity READ resetSensitivity WRITE setResetSensitivity NOTIFY resetSensitivityChanged)
    Q_PROPERTY(int travel READ travel WRITE setTravel NOTIFY travelChanged)
    Q_PROPERTY(double minimumSensitivity READ minimumSensitivity WRITE setMinimumSensitivity NOTIFY minimumSensitivityChanged)
    Q_PROPERTY(int maximumSensitivity READ maximumSensitivity WRITE setMaximumSensitivity NOTIFY maximumSensitivityChanged)
    Q_PROPERTY(int pressKeyLevel READ pressKeyLevel WRITE setPressKeyLevel NOTIFY pressKeyLevelChanged)
    Q_PROPERTY(bool conRTriggerSwitch READ conRTriggerSwitch WRITE setConRTriggerSwitch NOTIFY conRTriggerSwitchChanged)
    Q_PROPERTY(bool limitingTriggerSwitch READ limitingTriggerSwitch WRITE setLimitingTriggerSwitch NOTIFY limitingTriggerSwitchChanged)
    Q_PROPERTY(int ttTravel READ ttTravel WRITE setTtTravel NOTIFY ttTravelChanged)
    Q_PROPERTY(int deadLevel READ deadLevel WRITE setDeadLevel NOTIFY deadLevelChanged)
    Q_PROPERTY(int deadZone READ deadZone WRITE setDeadZone NOTIFY deadZoneChanged)
    Q_PROPERTY(int physicalTravel READ physicalTravel WRITE setPhysicalTravel NOTIFY physicalTravelChanged)
    Q_PROPERTY(bool isCalibration READ isCalibration WRITE setIsCalibration NOTIFY isCalibrationChanged)
    Q_PROPERTY(bool wired READ wired WRITE setWired NOTIFY wiredChanged)
    Q_PROPERTY(int wasdShake READ wasdShake WRITE setWasdShake NOTIFY wasdShakeChanged)
    Q_PROPERTY(bool adapCalibration READ adapCalibration WRITE setAdapCalibration NOTIFY adapCalibrationChanged)
    Q_PROPERTY(int globalRTConfigID READ globalRTConfigID WRITE setGlobalRTConfigID NOTIFY globalRTConfigIDChanged)
    Q_PROPERTY(int globalRT0 READ globalRT0 WRITE setGlobalRT0 NOTIFY globalRT0Changed)
    Q_PROPERTY(int globalRT1 READ globalRT1 WRITE setGlobalRT1 NOTIFY globalRT1Changed)
    Q_PROPERTY(int globalRT2 READ globalRT2 WRITE setGlobalRT2 NOTIFY globalRT2Changed)
    Q_PROPERTY(bool symmetric READ symmetric WRITE setSymmetric NOTIFY symmetricChanged)

public:
    static constexpr int PromptMs = 3000;
    // The keyboard needs this long after a switch of its global configuration
    // before it answers the read-back: a timer of the program's clock after the
    // switch the page asked for, still a wait on the GUI thread after a switch
    // to the custom configuration the keyboard reports.
    static constexpr int ConfigSwitchPauseMs = 200;
    static constexpr int MaxTravel = 330;
    static constexpr int MaxPerKeySensitivity = 255;
    static constexpr int CustomConfig = 3;
    static constexpr int WasdThreshold = 2500;
    static constexpr int CalibrationThreshold = 6000;

    KBTravelDistanceManager(KBServiceManager* service, BaseDevice* device, PromptManager* prompts,
                            QObject* parent = nullptr);

    static PageManagerRow pageManagerRow();
    // The request worker on which the page reads and writes the keyboard.
    void setWorker(ReadDataHandler* worker);

    bool isCafeBoard() const { return m_cafe; }

    int actuationSensitivity() const { return m_actuationSensitivity; }
    void setActuationSensitivity(int value);
    int resetSensitivity() const { return m_resetSensitivity; }
    void setResetSensitivity(int value);
    int travel() const { return m_travel; }
    void setTravel(int value);
    double minimumSensitivity() const { return m_minimumSensitivity; }
    void setMinimumSensitivity(double value);
    int maximumSensitivity() const { return m_maximumSensitivity; }
    void setMaximumSensitivity(int value);
    int pressKeyLevel() const { return m_pressKeyLevel; }
    void setPressKeyLevel(int value);
    bool conRTriggerSwitch() const { return m_conRTriggerSwitch; }
    void setConRTriggerSwitch(bool value);
    bool limitingTriggerSwitch() const { return m_limitingTriggerSwitch; }
    void setLimitingTriggerSwitch(bool value);
    int ttTravel() const { return m_ttTravel; }
    void setTtTravel(int value);
    int deadLevel() const { return m_deadLevel; }
    void setDeadLevel(int value);
    int deadZone() const { return m_deadZone; }
    int physicalTravel() const { return int(m_physicalTravel); }
    void setPhysicalTravel(int value);
    bool isCalibration() const { return m_isCalibration; }
    void setIsCalibration(bool value);
    bool wired() const { return m_wired; }
    void setWired(bool value);
    int wasdShake() const { return m_wasdShake; }
    bool adapCalibration() const { return m_adapCalibration; }
    void setAdapCalibration(bool value);
    int globalRTConfigID() const { return m_globalRTConfigID; }
    void setGlobalRTConfigID(int value);
    int globalRT0() const { return m_globalRT[0]; }
    void setGlobalRT0(int value) { setGlobalRT(0, value); }
    int globalRT1() const { return m_globalRT[1]; }
    void setGlobalRT1(int value) { setGlobalRT(1, value); }
    int globalRT2() const { return m_globalRT[2]; }
    void setGlobalRT2(int value) { setGlobalRT(2, value); }
    bool symmetric() const { return m_symmetric; }
    void setSymmetric(bool value);

    Q_INVOKABLE void setKeyboardTopItem(int pageIndex, QQuickItem* parent);
    Q_INVOKABLE void loadInfo(int pageIndex);
    Q_INVOKABLE void setKeyboardType(int type);
    Q_INVOKABLE void getKeyInfoList();
    Q_INVOKABLE void setTriggerTravel(int value);
    Q_INVOKABLE void setSensitivity(int pressValue, int releaseValue);
    Q_INVOKABLE void setCRTSwitch(bool on);
    // The page's RT switch changed its state without a click (a key clicked, a
    // configuration read, the default reset): nothing is written. With no key
    // selected on a per-key board it is the default reset's own change, which
    // ends the silence the reset put on the next no-key notice.
    Q_INVOKABLE void followCRTSwitch(bool on);
    Q_INVOKABLE void setDeadZone(int newDeadZone);
    Q_INVOKABLE void setSensitivityForSlider(int pressValue, int releaseValue);
    Q_INVOKABLE void setLimitingSwitch(bool on);
    Q_INVOKABLE void writeGlobalRTConfigID(int id);
    Q_INVOKABLE QVariantList getSelectedKeysInfo() const;
    Q_INVOKABLE bool startCalib();
    Q_INVOKABLE bool saveCalib();
    Q_INVOKABLE void exitCalibOrDemoMode(bool quitCalibMode = true, bool quitDemoMode = true);
    Q_INVOKABLE bool setWasdShake(int newWasdShake);

    QSet<int> calibratedKeys() const { return m_calibratedKeys; }
    bool demoActive() const { return m_demoActive; }

public slots:
    void onDeviceKeyClicked(QQuickItem* item);
    void onTriggerInfoList(QVariantMap retMap);
    void onGetGlobalRTConfigID(QVariantMap retMap);
    void onSetGlobalRTConfigID();
    void onEmitRTChange(QVariantMap map);
    void onEmitCalibrationData(QVariantList dataList);
    void onGetWasdShake(QVariantMap result);

signals:
    void emitGetTriggerInfoList(QVariantList list);
    void emitInDemoMode();
    void emitExitDemoMode();
    void emitSetWASDShake(int newWasdShake);
    void emitGetWasdShake();
    void emitGetGlobalRTConfigID();
    void emitSetGlobalRTConfigID(int id);
    void noDeviceKeyClicked();

    void actuationSensitivityChanged();
    void resetSensitivityChanged();
    void travelChanged();
    void minimumSensitivityChanged();
    void maximumSensitivityChanged();
    void pressKeyLevelChanged();
    void conRTriggerSwitchChanged();
    void limitingTriggerSwitchChanged();
    void ttTravelChanged();
    void deadLevelChanged();
    void deadZoneChanged();
    void physicalTravelChanged();
    void isCalibrationChanged();
    void wiredChanged();
    void wasdShakeChanged();
    void adapCalibrationChanged();
    void globalRTConfigIDChanged();
    void globalRT0Changed();
    void globalRT1Changed();
    void globalRT2Changed();
    void symmetricChanged();

private:
    // The configuration the keyboard switched to, read back (or, for the custom
    // one, the per-key list) once ConfigSwitchPauseMs have passed.
    void readSwitchedConfig();

    enum class Path { Global, PerKey, Invalid };
    Path writePath() const;
    // The selected key items that still exist, in selection order.
    QList<QQuickItem*> selection() const;
    QHash<int, int> keyTargets(const QList<QQuickItem*>& selected) const;
    QList<QQuickItem*> items() const;
    void resetTravelDefaults();
    void writeGlobalRTInfo(int id, const QVariantMap& info, std::function<void(bool written)> then);
    static QList<QPointer<QQuickItem>> held(const QList<QQuickItem*>& items);
    static QList<QQuickItem*> existing(const QList<QPointer<QQuickItem>>& items);
    void clearKeyCaptions();
    void readPhysicalTravel();
    void updateDeadLevel();
    void readConnectType();
    void showConfigOnPage(const QVariantMap& info);
    void writeInfoToItems(int crt, int travel, int press, int release, int deadZone);
    void setLimitFlag(int press, int release);
    static int snapped(int travel);
    static QString caption(int value);
    static void setItemCaptions(QQuickItem* item, int press, int release, int travel);
    void saveEntry(const QString& key, const QVariantMap& entry) const;
    void saveKeyEntries(const QString& key, const QList<QVariantMap>& entries) const;
    void showRefusedSensitivity();
    bool leaveCalibration();
    bool beginMaxDeltaCalibration();
    bool saveMaxDeltaCalibration();
    int updateTTravelForKey(int layoutKey);
    void judgeKey(QQuickItem* item, int sampleMaxDelta) const;
    void connectCalibrationData();
    void disconnectCalibrationData();
    void disconnectKeyClicks();
    void setGlobalRT(int index, int value);
    void prompt(const QString& text) const;
    static QString tr2(const char* text);

    QPointer<KBServiceManager> m_service;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompts;
    QPointer<ReadDataHandler> m_worker;
    PageWriteChain m_writes{this};
    bool m_cafe = false;
    QString m_deviceName;
    // Runs while the keyboard settles after the switch the page asked for.
    ClockTimer* m_switchTimer = nullptr;

    int m_requestedPress = 7;
    int m_requestedRelease = 7;
    QVariantMap m_globalRTInfo;
    bool m_demoActive = false;
    bool m_demoPending = false;
    int m_calibrationKind = 0;
    QSet<int> m_calibratedKeys;
    bool m_suppressNoKeyNotice = false;

    int m_actuationSensitivity = 7;
    int m_resetSensitivity = 7;
    int m_travel = 30;
    double m_minimumSensitivity = 0.5;
    int m_maximumSensitivity = MaxTravel;
    int m_pressKeyLevel = 0;
    bool m_conRTriggerSwitch = false;
    bool m_limitingTriggerSwitch = false;
    int m_ttTravel = 0;
    int m_deadLevel = 0;
    int m_deadZone = 10;
    double m_physicalTravel = 0;
    bool m_isCalibration = false;
    bool m_wired = false;
    int m_wasdShake = 0;
    bool m_adapCalibration = false;
    int m_globalRTConfigID = 0;
    int m_globalRT[3] = {0, 0, 0};
    bool m_symmetric = true;
    QMetaObject::Connection m_calibrationConnection;
};

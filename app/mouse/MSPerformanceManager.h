#pragma once

#include "WritesDuringRead.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>

class BaseDevice;
class PromptManager;
class ReadDataHandler;
struct PageManagerRow;

// Back end of the mouse performance page: the polling rate (return-rate index 0-6
// for 125-8000 Hz), the performance mode chosen per rate, the RF strategy, the
// key-scan rate, the communication protocol and the battery-life estimate for
// those settings. The page's data comes through the data pipeline's performance
// read (emitGetMsPerformanceInfoList, answered by onMsPerformanceInfo); the
// user's changes of the rate, the RF strategy, the key-scan rate and the
// protocol are written on the request worker, in order with its requests, and go
// into the properties and the mouse's profile once the device accepted them (a
// mode is still written at once: the page's click waits for its answer). Values read from the device only set the
// properties: they never write the device or the profile.
class MSPerformanceManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int returnRate READ returnRate WRITE setReturnRate NOTIFY returnRateChanged)
    Q_PROPERTY(bool wired READ wired WRITE setWired NOTIFY wiredChanged)
    Q_PROPERTY(int modeID READ modeID WRITE setModeID NOTIFY modeIDChanged)
    Q_PROPERTY(QVector<int> modeList READ modeList WRITE setModeList NOTIFY modeListChanged)
    Q_PROPERTY(int rfStrengthSwitch READ rfStrengthSwitch WRITE setRfStrengthSwitch NOTIFY rfStrengthSwitchChanged)
    Q_PROPERTY(QString batteryLife READ batteryLife WRITE setBatteryLife NOTIFY batteryLifeChanged)
    Q_PROPERTY(bool hideRFStrength READ hideRFStrength WRITE setHideRFStrength NOTIFY hideRFStrengthChanged)
    Q_PROPERTY(QStringList sensorModeList READ sensorModeList WRITE setSensorModeList NOTIFY sensorModeListChanged)
    Q_PROPERTY(int keyScanRate READ keyScanRate WRITE setKeyScanRate NOTIFY keyScanRateChanged)
    Q_PROPERTY(int sendPackageType READ sendPackageType WRITE setSendPackageType NOTIFY sendPackageTypeChanged)
    Q_PROPERTY(bool visiblePackageType READ visiblePackageType WRITE setVisiblePackageType
                   NOTIFY visiblePackageTypeChanged)

public:
    // The chip type without RF strategy, battery estimate or protocol choice.
    static constexpr int ChipWithoutRfStrategy = 4;

    MSPerformanceManager(BaseDevice* device, PromptManager* prompt, QObject* parent = nullptr);
    ~MSPerformanceManager() override;
    // The request worker that writes the mouse; without one (a page made on its
    // own) the mouse is written at once on the calling thread.
    void setWorker(ReadDataHandler* worker);

    // The row "ms_performance_manager" of the program's page managers: one for every
    // mouse, its performance read wired to the data pipeline's worker.
    static PageManagerRow pageManagerRow();

    // Refreshes the connection, chip and model from the device and asks the data
    // pipeline for the performance settings; the page index is not used.
    Q_INVOKABLE void loadInfo(int pageIndex);

    int returnRate() const { return m_returnRate; }
    // flag true writes the rate to the device first and saves it once accepted;
    // false only takes a value the device already has.
    Q_INVOKABLE void setReturnRate(int value, bool flag);
    Q_INVOKABLE void setReturnRate(int value) { setReturnRate(value, true); }
    // Direct reads of the device, outside the data pipeline.
    Q_INVOKABLE bool getReturnRate();
    Q_INVOKABLE bool getSensorMode();
    Q_INVOKABLE bool getRFStrengthenSwitch();
    // Sets the performance mode the mouse uses at return-rate index id. True when
    // the device accepted it and the mode table is known.
    Q_INVOKABLE bool setSensorMode(int id, int modeID);

    int rfStrengthSwitch() const { return m_rfStrengthSwitch; }
    Q_INVOKABLE void setRfStrengthSwitch(int value, bool flag);
    Q_INVOKABLE void setRfStrengthSwitch(int value) { setRfStrengthSwitch(value, true); }

    int modeID() const { return m_modeID; }
    Q_INVOKABLE void setModeID(int newMode);
    Q_INVOKABLE QVector<int> modeList() const { return m_modeList; }
    void setModeList(const QVector<int>& modes);

    int sendPackageType() const { return m_sendPackageType; }
    Q_INVOKABLE void setSendPackageType(int newSendPackageType, bool flag);
    Q_INVOKABLE void setSendPackageType(int newSendPackageType) { setSendPackageType(newSendPackageType, true); }

    int keyScanRate() const { return m_keyScanRate; }
    // The page's write: the device first; the value is kept once it accepted.
    void setKeyScanRate(int value);

    bool wired() const { return m_wired; }
    void setWired(bool wired);
    QString batteryLife() const { return m_batteryLife; }
    void setBatteryLife(const QString& batteryLife);
    bool hideRFStrength() const { return m_hideRFStrength; }
    void setHideRFStrength(bool hide);
    QStringList sensorModeList() const { return m_sensorModeList; }
    void setSensorModeList(const QStringList& names);
    bool visiblePackageType() const { return m_visiblePackageType; }
    void setVisiblePackageType(bool visible);

    QString connectType() const { return m_connectType; }
    int chipType() const { return m_chipType; }
    QString deviceName() const { return m_deviceName; }

    // Dotted versions compared part by part as numbers; empty parts are dropped
    // and a missing part counts as 0, so "0.74" is not greater than "0.74.0".
    static bool isVersionGreater(const QString& a, const QString& b);

signals:
    void emitGetMsPerformanceInfoList();
    void returnRateChanged();
    void wiredChanged();
    void modeIDChanged();
    void modeListChanged();
    void rfStrengthSwitchChanged();
    void batteryLifeChanged();
    void hideRFStrengthChanged();
    void sensorModeListChanged();
    void keyScanRateChanged();
    void sendPackageTypeChanged();
    void visiblePackageTypeChanged();

public slots:
    // The data pipeline's performance read.
    void onMsPerformanceInfo(QVariantMap retMap);
    // The device reports a setting changed on the mouse itself.
    void slot_CustomChange(QVariantMap customData);

private:
    // The device's estimate for these settings.
    QString estimate(int rate, int mode, int rf, int keyScan, int packageType) const;
    void showError(const QString& text) const;
    static void save(const QString& key, const QVariantMap& values);
    // Whether the page offers the communication protocol, after a performance read.
    bool packageTypeVisible(const QString& receiverVersion) const;
    // A value the device already has: stored without a write.
    void takeKeyScanRate(int value);
    void takeReturnRate(int value);
    void takeRfStrengthSwitch(int value);
    // `write` on the request worker with the mouse; `then` with whether the
    // mouse accepted it, on this thread.
    void writeThen(std::function<bool(BaseDevice*)> write, std::function<void(bool)> then);

    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    ReadDataHandler* m_worker = nullptr;
    // The user's writes while the page's read is on its way.
    WritesDuringRead m_writesDuringRead;
    int m_returnRate = -1;
    bool m_wired = false;
    int m_modeID = 0;
    QVector<int> m_modeList;
    int m_rfStrengthSwitch = 0;
    QString m_batteryLife;
    bool m_hideRFStrength = false;
    QString m_connectType;
    int m_chipType = 0;
    QString m_deviceName;
    QStringList m_sensorModeList;
    int m_keyScanRate = -1;
    int m_sendPackageType = -1;
    bool m_visiblePackageType = false;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "SerialDeviceExchange.h"

class BaseDevice;
class QQuickView;
class ReadDataHandler;
class SettingsStore;
struct PageManagerRow;

// The page manager of a headset's surround page, published as
// "hp_surround_manager" for the "TZ4" and "TZ6" headsets. On the "TZ6" one of
// three sub-modules is shown: the surround panner (eight speaker levels, or
// one common level while synchronised), spatial audio with its distance, and
// virtual 7.1; on the "TZ4" virtual 7.1 with its two modes, the surround
// enhancement and the distance. The headset is read and written on the request
// worker, one exchange at a time (a change asked meanwhile waits for the
// answer), and the values are stored once the headset has taken them; the
// common panner level is also kept in the setting "SurroundPanner".
class HpSurroundManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentSubmoduleIndex READ currentSubmoduleIndex WRITE setCurrentSubmoduleIndex
                   NOTIFY currentSubmoduleIndexChanged)
    Q_PROPERTY(int currentTz4SubmoduleIndex READ currentTz4SubmoduleIndex WRITE setOvraSurroundMode
                   NOTIFY currentTz4SubmoduleIndexChanged)
    Q_PROPERTY(bool gfsControlOn READ gfsControlOn WRITE setGfsControlOn NOTIFY gfsControlOnChanged)
    Q_PROPERTY(int l READ l WRITE setL NOTIFY lChanged)
    Q_PROPERTY(int r READ r WRITE setR NOTIFY rChanged)
    Q_PROPERTY(int c READ c WRITE setC NOTIFY cChanged)
    Q_PROPERTY(int w READ w WRITE setW NOTIFY wChanged)
    Q_PROPERTY(int ls READ ls WRITE setLs NOTIFY lsChanged)
    Q_PROPERTY(int rs READ rs WRITE setRs NOTIFY rsChanged)
    Q_PROPERTY(int lb READ lb WRITE setLb NOTIFY lbChanged)
    Q_PROPERTY(int rb READ rb WRITE setRb NOTIFY rbChanged)
    Q_PROPERTY(bool sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(bool surroundSoundOn READ surroundSoundOn WRITE setSurroundSoundOn NOTIFY surroundSoundOnChanged)
    Q_PROPERTY(int syncSurroundPanner READ syncSurroundPanner WRITE setSyncSurroundPanner
                   NOTIFY syncSurroundPannerChanged)
    Q_PROPERTY(int spatialAudioOption READ spatialAudioOption WRITE writeSpatialAudioOption
                   NOTIFY spatialAudioOptionChanged)
    Q_PROPERTY(bool doNotRemindAgain READ doNotRemindAgain WRITE setDoNotRemindAgain NOTIFY doNotRemindAgainChanged)

public:
    static constexpr int ChannelCount = 8;

    HpSurroundManager(QQuickView* window, BaseDevice* device, const QString& deviceName, QObject* parent = nullptr);

    static PageManagerRow pageManagerRow();
    // The worker that carries out the exchanges with the headset; without one
    // they run at once on the calling thread.
    void setWorker(ReadDataHandler* worker);

    Q_INVOKABLE void loadInfo();
    Q_INVOKABLE void setSurroundOnOffValue(int value);
    Q_INVOKABLE void setSurroundValue(int value, int index);
    Q_INVOKABLE void writeSyncSurroundPanner(int value);
    Q_INVOKABLE void setRoomTypeValue(int value);
    Q_INVOKABLE void writeSpatialAudioOption(int opt);
    Q_INVOKABLE void setOvraSurroundMode(int value);
    Q_INVOKABLE void setGfsControlOn(bool on);
    Q_INVOKABLE void readDoNotRemindAgain();
    Q_INVOKABLE void writeDoNotRemindAgain();

    int currentSubmoduleIndex() const { return m_currentSubmoduleIndex; }
    void setCurrentSubmoduleIndex(int index);
    int currentTz4SubmoduleIndex() const { return m_currentTz4SubmoduleIndex; }
    bool gfsControlOn() const { return m_gfsControlOn; }
    int level(int channel) const { return m_levels[channel]; }
    int l() const { return m_levels[0]; }
    int r() const { return m_levels[1]; }
    int c() const { return m_levels[2]; }
    int w() const { return m_levels[3]; }
    int ls() const { return m_levels[4]; }
    int rs() const { return m_levels[5]; }
    int lb() const { return m_levels[6]; }
    int rb() const { return m_levels[7]; }
    void setL(int v) { setLevel(0, v); }
    void setR(int v) { setLevel(1, v); }
    void setC(int v) { setLevel(2, v); }
    void setW(int v) { setLevel(3, v); }
    void setLs(int v) { setLevel(4, v); }
    void setRs(int v) { setLevel(5, v); }
    void setLb(int v) { setLevel(6, v); }
    void setRb(int v) { setLevel(7, v); }
    bool sync() const { return m_sync; }
    void setSync(bool value);
    bool surroundSoundOn() const { return m_surroundSoundOn; }
    void setSurroundSoundOn(bool value);
    int syncSurroundPanner() const { return m_syncSurroundPanner; }
    void setSyncSurroundPanner(int value);
    int spatialAudioOption() const { return m_spatialAudioOption; }
    bool doNotRemindAgain() const { return m_doNotRemindAgain; }
    void setDoNotRemindAgain(bool value);

signals:
    void currentSubmoduleIndexChanged();
    void currentTz4SubmoduleIndexChanged();
    void gfsControlOnChanged();
    void lChanged();
    void rChanged();
    void cChanged();
    void wChanged();
    void lsChanged();
    void rsChanged();
    void lbChanged();
    void rbChanged();
    void syncChanged();
    void surroundSoundOnChanged();
    void syncSurroundPannerChanged();
    void spatialAudioOptionChanged();
    void doNotRemindAgainChanged();

private:
    template <typename T>
    void assign(T& member, const T& value, void (HpSurroundManager::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }

    SettingsStore* settings() const;
    void setLevel(int channel, int value);
    // What the headset keeps of the surround, read on the worker.
    static QVariantMap readSurround(BaseDevice* device, bool tz4);
    void readThen(std::function<void(const QVariantMap&)> take);
    void takeHeadsetState(const QVariantMap& state);
    // Reads the state of a sub-module into the members.
    void readSubmodule(int index);
    void takeSubmodule(int index, const QVariantMap& state);
    void takePanner(const QVariantMap& state);

    QQuickView* m_window = nullptr;
    QPointer<BaseDevice> m_device;
    QString m_deviceName;
    int m_currentSubmoduleIndex = 0;
    int m_currentTz4SubmoduleIndex = 0;
    bool m_gfsControlOn = false;
    int m_levels[ChannelCount] = {};
    bool m_sync = false;
    bool m_surroundSoundOn = true;
    int m_syncSurroundPanner = 0;
    int m_spatialAudioOption = 1;
    bool m_doNotRemindAgain = false;
    SerialDeviceExchange m_exchange{this, m_device};
};

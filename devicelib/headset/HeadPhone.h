#pragma once

#include "BaseDevice.h"

class VolumeCallback;

// The generic headset, and the base of the other headset classes. It has one
// configuration that cannot change, no light modes, its own 64-byte pairing
// and firmware-version queries, and it acts on the system's default audio
// endpoints for the master volume and the microphone mute. Every other headset
// setting is accepted and ignored.
//
// Volumes are levels 0 to 100; the system's scalar is level / 100, and a level
// read back is floor(scalar * 100 + 0.5), capped at 100.
class ZORVIDEVICE_EXPORT HeadPhone : public BaseDevice
{
    Q_OBJECT
public:
    static constexpr int FrameBytes = 64;
    static constexpr quint8 FrameReportId = 0x02;
    static constexpr quint8 PairStateQuery = 0x10;
    static constexpr quint8 VersionQuery = 0x16;
    static constexpr int Unavailable = 50;

    HeadPhone(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~HeadPhone() override;

    ResultMap getDgPaiState() override;
    ResultMap getDgFWVersion() override;
    ResultMap getFWVersion() override;
    bool setCurConfig(int) override;
    ResultMap getCurConfig() override;
    bool setDefaultConfig(int) override;
    ResultMap getDefaultConfig() override;
    ResultMap getConfigInfo() override;
    bool addConfigInfo(QVariantMap) override;
    bool setConfigName(int, QString) override;
    QString getConfigName(int) override;
    bool deleteConfigInfo(int) override;
    void setMainVolumnValue(int volume) override;
    int getMainVolumnValue() override;
    void setMicOnOffValue(int on) override;
    int getMicOnOffValue() override;
    void loadHpSettingInfo() override;

    // The per-call endpoint operations: dataFlow 0 playback, 1 recording;
    // channel 0 the master level, n >= 1 channel n of a new shared stream. A
    // failure answers as a missing endpoint does: false, or 50 for a read.
    static bool setSystemVolume(int volume, int dataFlow, int channel);
    static int getSystemVolume(int dataFlow, int channel);
    static bool setEndpointMasterVolume(int volume, int dataFlow);
    static int getEndpointMasterVolume(int dataFlow);
    // The endpoint's master level into `volume`; false, with `volume` untouched,
    // when there is no endpoint or it cannot be read.
    static bool readEndpointMasterVolume(int dataFlow, int* volume);
    static bool setStreamChannelVolume(int volume, int dataFlow, int channel);
    static int getStreamChannelVolume(int dataFlow, int channel);

    // The check value of a query frame: CRC-16/MODBUS over bytes 0 to 61.
    static quint16 frameCheck(const unsigned char* frame, int length);

    Q_INVOKABLE void startVolumeMonitor();
    Q_INVOKABLE void stopVolumeMonitor();
    bool volumeMonitorRunning() const { return m_volumeCallback != nullptr; }

signals:
    void systemVolumeChanged(int newVolume);

protected:
    // Builds the query frame of `command` in the command buffer.
    void putQueryFrame(quint8 command);

private:
    VolumeCallback* m_volumeCallback = nullptr;
    int m_listenerId = 0;
};

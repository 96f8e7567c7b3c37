#pragma once

#include "HeadPhone.h"

#include <QUuid>

class COvraSdkWrapper;

// The headset whose effects and microphone processing the effects interface
// library carries out: fifteen settings are integer properties of its
// headphone or microphone endpoint in that library, the microphone input level
// is the system's recording level, the battery arrives as a vendor report, and
// the firmware versions are asked on the vendor HID interface. The device
// factory builds no object of it.
class ZORVIDEVICE_EXPORT HeadPhoneForSolvane : public HeadPhone
{
public:
    static constexpr quint16 VendorUsagePage = 0xFFAB;
    static constexpr int VersionReadAttempts = 10;
    static constexpr int VersionReadTimeoutMs = 500;
    static constexpr int LoadPauseMs = 500;

    HeadPhoneForSolvane(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~HeadPhoneForSolvane() override;

    void loadDevice() override;
    void unloadDeviceData() override;
    ResultMap getDgFWVersion() override;
    ResultMap getFWVersion() override;
    void setEQStateValue(int v) override;
    int getEQStateValue() override;
    void setVirtualBassState(int v) override;
    int getVirtualBassState() override;
    void setVirtualBassLevel(int v) override;
    int getVirtualBassLevel() override;
    void setVirtualBassCutOffFrequency(int v) override;
    int getVirtualBassCutOffFrequency() override;
    void setAudioBrilliantState(int v) override;
    int getAudioBrilliantState() override;
    void setAudioBrilliantLevel(int v) override;
    int getAudioBrilliantLevel() override;
    void setSurroundOnOffValue(int v) override;
    int getSurroundOnOffValue() override;
    void setOvraSurroundMode(int v) override;
    int getOvraSurroundMode() override;
    void seGFSControl(int v) override;
    int getGFSControl() override;
    void setRoomTypeValue(int v) override;
    int getRoomTypeValue() override;
    void setEqValue(int band, int value) override;
    void setENCStateValue(int v) override;
    int getENCStateValue() override;
    void setMicOnOffValue(int v) override;
    int getMicOnOffValue() override;
    void setMagicOnOffValue(int v) override;
    int getMagicOnOffValue() override;
    void setMagicType(int v) override;
    int getMagicType() override;
    void setMicInputValue(int v) override;
    int getMicInputValue() override;
    void RecvSlot(const QByteArray& report) override;

    QUuid headphoneEndpoint() const { return headphoneUuid; }
    QUuid microphoneEndpoint() const { return micUuid; }
    bool holdsWrapper() const { return sdkWrapper != nullptr; }

private:
    enum class Side { Headphone, Microphone };
    // One property write; a failure is logged with `failText` unless it is null.
    void writeProperty(Side side, const char* key, int value, const char* failText);
    // One property read: the value, or 0 after a failure (logged with
    // `failText`, or the code alone when it is empty).
    int readProperty(Side side, const char* key, const char* failText, bool* ok = nullptr);
    ResultMap queryVersion(quint8 code, const QString& writeFailText, const QString& timeoutText,
                           const QString& successText);

    COvraSdkWrapper* sdkWrapper = nullptr;
    QUuid headphoneUuid;
    QUuid micUuid;
    quint8 fwVersionCmd = 0x03;
    quint8 dgVersionCmd = 0x04;
};

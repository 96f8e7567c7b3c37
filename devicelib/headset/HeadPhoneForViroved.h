#pragma once

#include "HeadPhone.h"
#include "KitParamPacket.h"
#include "ProcessRunner.h"
#include "SharedBlock.h"

#include <QFileInfo>

// The headset whose effects the sound kit carries out on the PC ("TZ6"). Its
// settings go into the kit's three parameter blocks, published as one
// checksummed packet in shared memory for the kit's bridge program and stored
// in the kit's registry key; the main and microphone volumes go to the system's
// endpoints; the microphone sensitivity starts and ends the kit's background
// program. The mode switches eqOn, surroundOn, spatialOn and virtualSurroundOn
// exclude each other: switching one on switches the others off.
class ZORVIDEVICE_EXPORT HeadPhoneForViroved : public HeadPhone
{
public:
    static const QString MachineKitKey;
    static const QString UserKitKey;
    static const QString HeaderValue;
    static const QString ProcessingValue;
    static const QString EqGainsValue;
    static const QString VolumeLockValue;
    static const QString PannerSyncValue;
    static const QString InstallPathValue;
    static const QString BackgroundProgram;
    static const QString MappingName;

    HeadPhoneForViroved(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~HeadPhoneForViroved() override;

    void loadDevice() override;
    ResultMap getDgFWVersion() override;
    ResultMap getFWVersion() override;
    bool updateLightModelInfo(QVariantMap info) override;
    QVariantMap getLightModelInfo() override;
    void setMainVolumnValue(int v) override;
    int getMainVolumnValue() override;
    void setLeftVolumnValue(int v) override;
    int getLeftVolumnValue() override;
    void setRightVolumnValue(int v) override;
    int getRightVolumnValue() override;
    void setLockVolStateValue(int v) override;
    int getLockVolStateValue() override;
    void setEQStateValue(int v) override;
    int getEQStateValue() override;
    void setSurroundOnOffValue(int v) override;
    int getSurroundOnOffValue() override;
    void setSurroundValue(int value, int channel) override;
    int getSurroundValue(int channel) override;
    void setSyncSurroundPannerValue(int v) override;
    int getSyncSurroundPannerValue() override;
    void setRoomOnOffValue(int v) override;
    int getRoomOnOffValue() override;
    void setRoomTypeValue(int v) override;
    int getRoomTypeValue() override;
    void setVirtualOnOffValue(int v) override;
    int getVirtualOnOffValue() override;
    void setEqValue(int band, int gain) override;
    QVariantList getEqValues() override;
    void setENCStateValue(int v) override;
    int getENCStateValue() override;
    void setENCIntensityValue(int v) override;
    int getENCIntensityValue() override;
    void setMicOnOffValue(int v) override;
    int getMicOnOffValue() override;
    void setMagicOnOffValue(int v) override;
    int getMagicOnOffValue() override;
    void setMagicType(int v) override;
    int getMagicType() override;
    void setMicInputValue(int v) override;
    int getMicInputValue() override;
    void setMicSensitivityOnOffValue(int v) override;
    int getMicSensitivityOnOffValue() override;
    void setMicSensitivityValue(int v) override;
    int getMicSensitivityValue() override;
    void loadHpSettingInfo() override;

    QList<ProcessRunner::Handle> findProcessesByName(const QString& name) const;
    bool isBackgroundProgramRunning() const;
    // Starts the kit's program from the kit's installation folder, which must be
    // an absolute path holding it, the folder and the program owned by root or
    // this user and writable by nobody else; a refusal is logged. Nothing when
    // it runs already.
    void startBackgroundProgram();
    // Ends the program this headset started, and nothing else.
    void stopBackgroundProgram();

    const unsigned char* packet() const { return paramPacket; }
    bool mappingCreated() const { return bridgeMapping.IsCreated(); }

private:
    // Why a folder or program may not be trusted to run from: empty when it is
    // root's or this user's and neither its group nor others may write to it.
    static QString untrustedReason(const QFileInfo& info);
    void publishHeader();
    void publishProcessing();
    void updateChecksum();
    void publishPacket();
    // Switches one mode on or off; on switches the other three off.
    void setMode(int offset, int v);
    int headerByte(int offset) const { return qint8(headerBlock[offset]); }
    int blockByte(int offset) const { return qint8(processingBlock[offset]); }

    unsigned char processingBlock[KitProcessingBlock::Size] = {};
    unsigned char headerBlock[KitHeaderBlock::Size] = {};
    unsigned char paramPacket[KitParamPacket::Size] = {};
    SharedBlock bridgeMapping;
    ProcessRunner::Handle m_backgroundProgram = 0;
};

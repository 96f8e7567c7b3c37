#pragma once

#include "MouseForNordic54.h"

// Mice with the WCH chip (chip type 15). They keep the Nordic 54 mice's
// operations on a memory of their own: four configuration blocks of 256 bytes
// from 0x600, the name at offset 236 of a block, the settings from offset 64 on
// and macro slots of 1024 bytes. Their firmware versions read as four decimal
// bytes. They have no left and right key levels: the memory the generic table
// has for them is configuration 3's block and name.
class ZORVIDEVICE_EXPORT MouseForWCH : public MouseForNordic54
{
    Q_OBJECT
public:
    MouseForWCH(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~MouseForWCH() override;

    ResultMap getDgFWVersion() override;
    ResultMap getFWVersion() override;
    int getCurConfigAdd(int configNo) override;

    bool setLeftKeyRTSwitch(int value) override;
    ResultMap getLeftKeyRTSwitch() override;
    bool setLeftKeyTriggerLevel(int value) override;
    ResultMap getLeftKeyTriggerLevel() override;
    bool setLeftKeyRTTriggerLevel(int value) override;
    bool setRightKeyRTSwitch(int value) override;
    ResultMap getRightKeyRTSwitch() override;
    bool setRightKeyTriggerLevel(int value) override;
    ResultMap getRightKeyTriggerLevel() override;
    bool setRightKeyRTTriggerLevel(int value) override;
    bool setLeftKeyMotorLevel(int value) override;
    ResultMap getLeftKeyMotorLevel() override;
    bool setRightKeyMotorLevel(int value) override;
    ResultMap getRightKeyMotorLevel() override;

private:
    void pointWchSettingsAt(quint32 blockBase);
    ResultMap versionReading(bool receiver);
};

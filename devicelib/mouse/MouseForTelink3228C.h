#pragma once

#include "Mouse.h"

#include <functional>

// Mice with the Telink 3228C chip (chip type 18): the "KX2 TL". Its battery is
// read through three interrupt commands whose answers the listen thread hands
// over as input reports with id 4 (work mode 04 A1 .. A1, battery 04 B3 .. AD
// with the state in byte 8 and the level in byte 9, normal work 04 A2 .. A2).
// It keeps the generic mouse's settings memory; DPI levels, keys and the
// firmware version are not offered.
class ZORVIDEVICE_EXPORT MouseForTelink3228C : public Mouse
{
    Q_OBJECT
public:
    MouseForTelink3228C(QString deviceName, QString connectType, QObject* parent = nullptr);

    ResultMap getFWVersion() override;
    bool getElectricity() override;
    ResultMap getSupportParaInfo() override;
    bool resDefaultSet() override;
    ResultMap getKeyInfoList(QVariantList keyIds, int layer) override;
    bool setKey(QVariantMap keyMap) override;
    ResultMap getKeySupportInfo() override;
    bool setDPIListInfo(QVariantMap table) override;
    ResultMap getDPIListInfo() override;
    bool setCurDPIGear(int level) override;
    ResultMap getCurDPIGear() override;
    ResultMap getDPISupportInfo() override;

    bool setWorkMode();
    bool setNormalWork();

private:
    // One interrupt exchange: `send` writes the command (its result: written or
    // not) while the reply mutex is held, the answer is awaited for 500 ms and
    // its bytes 0, 1 and 3 must be 4, `byte1` and `byte3`. `answer` takes its
    // first 64 bytes. Logs "<operation> " and the outcome.
    bool exchange(const char* operation, const std::function<bool()>& send, quint8 byte1,
                  quint8 byte3, unsigned char* answer);
};

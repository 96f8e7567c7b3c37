#pragma once

#include "MouseForTelink.h"

// The Telink mouse with the AI assistant button ("LW760AI"): a Telink mouse whose
// buttons also take the AI functions (entry 0x0D with the function's Type and
// SubType), whose fire button is an ordinary button function, and which moves
// its DPI block in 12-byte pieces over the receiver as well as over Bluetooth LE.
class ZORVIDEVICE_EXPORT MouseForTelinkAi : public MouseForTelink
{
    Q_OBJECT
public:
    MouseForTelinkAi(QString deviceName, QString connectType, QObject* parent = nullptr);

    bool setKey(QVariantMap keyMap) override;
    bool setDPIListInfo(QVariantMap table) override;
    ResultMap getDPIListInfo() override;

    QVariantMap parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId) override;

private:
    bool movesDpiInPieces() const;
};

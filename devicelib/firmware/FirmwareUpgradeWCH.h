#pragma once

#include "FirmwareUpgrade.h"

// The upgrader of the WCH family (being built: its run ends at once).
class ZORVIDEVICE_EXPORT FirmwareUpgradeWCH : public FirmwareUpgrade
{
    Q_OBJECT
public:
    FirmwareUpgradeWCH(const QVariantMap& deviceMap, const QString& connectType,
                      QObject* parent = nullptr);
    ~FirmwareUpgradeWCH() override;

    int doUpgrade() override;

protected:
    void run() override;
};

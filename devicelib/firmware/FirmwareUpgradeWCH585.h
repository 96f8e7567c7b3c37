#pragma once

#include "FirmwareUpgrade.h"

// The upgrader of the WCH585 family (being built: its run ends at once).
class ZORVIDEVICE_EXPORT FirmwareUpgradeWCH585 : public FirmwareUpgrade
{
    Q_OBJECT
public:
    FirmwareUpgradeWCH585(const QVariantMap& deviceMap, const QString& connectType,
                      QObject* parent = nullptr);
    ~FirmwareUpgradeWCH585() override;

    int doUpgrade() override;

protected:
    void run() override;
};

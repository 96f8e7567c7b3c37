#pragma once

#include "FirmwareUpgrade.h"

// The upgrader of the Telink family (being built: its run ends at once).
class ZORVIDEVICE_EXPORT FirmwareUpgradeTelink : public FirmwareUpgrade
{
    Q_OBJECT
public:
    FirmwareUpgradeTelink(const QVariantMap& deviceMap, const QString& connectType,
                      QObject* parent = nullptr);
    ~FirmwareUpgradeTelink() override;

    int doUpgrade() override;

protected:
    void run() override;
};

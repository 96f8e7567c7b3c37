#pragma once

#include "FirmwareUpgrade.h"

// The upgrader of the Nordic family (being built: its run ends at once).
class ZORVIDEVICE_EXPORT FirmwareUpgradeNordic : public FirmwareUpgrade
{
    Q_OBJECT
public:
    FirmwareUpgradeNordic(const QVariantMap& deviceMap, const QString& connectType,
                      QObject* parent = nullptr);
    ~FirmwareUpgradeNordic() override;

    int doUpgrade() override;

protected:
    void run() override;
};

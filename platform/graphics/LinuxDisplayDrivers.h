#pragma once

#include "DisplayDrivers.h"

#include <QString>

// The drivers the kernel bound to its DRM cards: each card's folder under
// /sys/class/drm ("card0", "card1"; not their connectors, "card0-HDMI-A-1", nor
// the render nodes) links its device's driver, whose folder is named as the
// driver.
class LinuxDisplayDrivers : public DisplayDrivers
{
public:
    // `classFolder`: where the kernel lists its DRM devices (a test's own tree).
    explicit LinuxDisplayDrivers(const QString& classFolder = QStringLiteral("/sys/class/drm"));

    QStringList kernelDrivers() const override;

private:
    QString m_classFolder;
};

#pragma once

#include "SystemTheme.h"

#include <QStringList>

class QProcess;

// The freedesktop colour-scheme preference as GNOME-like desktops keep it
// (org.gnome.desktop.interface color-scheme: "prefer-dark", "prefer-light",
// "default"). KBAY_COLOR_SCHEME overrides it, for desktops without gsettings.
// Watching runs "gsettings monitor", which prints one line per change.
class LinuxSystemTheme : public SystemTheme
{
    Q_OBJECT
public:
    explicit LinuxSystemTheme(QObject* parent = nullptr);
    ~LinuxSystemTheme() override;

    bool appsUseLightTheme() const override;
    bool startWatching() override;
    void stopWatching() override;
    bool isWatching() const override;

    // The scheme word as the desktop writes it, without quotes; empty when unknown.
    static bool isLightScheme(const QString& scheme);

private:
    QString readScheme() const;

    QProcess* m_monitor = nullptr;
};

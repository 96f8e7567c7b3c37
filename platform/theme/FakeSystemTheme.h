#pragma once

#include "SystemTheme.h"

// A desktop preference that tests set by hand; switching it while watching
// notifies as the desktop would.
class FakeSystemTheme : public SystemTheme
{
    Q_OBJECT
public:
    explicit FakeSystemTheme(QObject* parent = nullptr);

    bool appsUseLightTheme() const override;
    bool startWatching() override;
    void stopWatching() override;
    bool isWatching() const override;

    void setLight(bool light);
    void setWatchable(bool watchable);
    int startCount() const;

private:
    bool m_light = true;
    bool m_watchable = true;
    bool m_watching = false;
    int m_starts = 0;
};

/*
 * Holds the preference in plain flags, so switching it notifies straight from the setter, without
 * a desktop or an event loop.
 */
#include "FakeSystemTheme.h"

FakeSystemTheme::FakeSystemTheme(QObject* parent)
    : SystemTheme(parent)
{
}

bool FakeSystemTheme::appsUseLightTheme() const
{
    return m_light;
}

bool FakeSystemTheme::startWatching()
{
    if (!m_watchable)
        return false;
    m_watching = true;
    // Counts accepted starts only, and a start while already watching counts again.
    ++m_starts;
    return true;
}

void FakeSystemTheme::stopWatching()
{
    m_watching = false;
}

bool FakeSystemTheme::isWatching() const
{
    return m_watching;
}

void FakeSystemTheme::setLight(bool light)
{
    // Setting the same value is no change and must not notify.
    if (m_light == light)
        return;
    m_light = light;
    if (m_watching)
        emit changed();
}

void FakeSystemTheme::setWatchable(bool watchable)
{
    m_watchable = watchable;
}

int FakeSystemTheme::startCount() const
{
    return m_starts;
}

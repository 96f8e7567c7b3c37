/*
 * Keeps the name of the current theme file and a 0/1 flag, and can follow the desktop's light or
 * dark preference. Each theme change, chosen or detected, goes through setCurrentTheme, which
 * first stops the following. A desktop change arrives at the queued onSystemThemeChanged, which
 * applies the new preference and then starts the following again.
 */
#include "ThemeManager.h"

#include "LinuxSystemTheme.h"

const QString ThemeManager::lightTheme = QStringLiteral("LightTheme.qml");
const QString ThemeManager::darkTheme = QStringLiteral("DarkTheme.qml");

ThemeManager::ThemeManager(QObject* parent, SystemTheme* systemTheme)
    : QObject(parent)
    , m_system(systemTheme ? systemTheme : new LinuxSystemTheme)
    , m_currentTheme(lightTheme)
{
    m_system->setParent(this);
    // Queued: the desktop's notification is only a hint to read the value again,
    // which happens from the event loop, never inside the notifier.
    connect(m_system, &SystemTheme::changed, this, &ThemeManager::onSystemThemeChanged, Qt::QueuedConnection);
}

ThemeManager::~ThemeManager()
{
    // m_system is a child object, deleted only later in the QObject base destructor, so it still
    // exists here.
    stopWatching();
}

QString ThemeManager::currentTheme() const
{
    return m_currentTheme;
}

int ThemeManager::themeFlag() const
{
    return m_themeFlag;
}

bool ThemeManager::isWatching() const
{
    return m_system->isWatching();
}

void ThemeManager::setCurrentTheme(const QString& theme)
{
    // Choosing a theme ends any following of the desktop.
    stopWatching();
    m_currentTheme = theme;
    emit currentThemeChanged();
    emit themeChanged(theme);
    // A name other than these two leaves the flag as it was.
    if (theme == lightTheme)
        setThemeFlag(0);
    else if (theme == darkTheme)
        setThemeFlag(1);
}

void ThemeManager::setThemeFlag(int flag)
{
    if (m_themeFlag == flag)
        return;
    m_themeFlag = flag;
    emit themeFlagChanged();
}

void ThemeManager::detectSystemTheme()
{
    setCurrentTheme(m_system->appsUseLightTheme() ? lightTheme : darkTheme);
}

void ThemeManager::detectMacSystemTheme()
{
    setCurrentTheme(isSystemDark() ? darkTheme : lightTheme);
}

bool ThemeManager::isSystemDark() const
{
    return !m_system->appsUseLightTheme();
}

QString ThemeManager::systemThemeFile() const
{
    return m_system->appsUseLightTheme() ? lightTheme : darkTheme;
}

QString ThemeManager::themeFileForMode(int mode) const
{
    // Modes other than 1 and 2 give the light theme, so 0 and -1 do too.
    if (mode == 1)
        return darkTheme;
    if (mode == 2)
        return systemThemeFile();
    return lightTheme;
}

void ThemeManager::watchSystemTheme()
{
    stopWatching();
    startWatching();
}

void ThemeManager::startWatching()
{
    if (!m_system->startWatching())
        qWarning("Failed to open registry key");
}

void ThemeManager::stopWatching()
{
    m_system->stopWatching();
}

void ThemeManager::onSystemThemeChanged()
{
    if (!m_system->isWatching())
        return; // a change that arrived after following was switched off
    detectSystemTheme();
    // detectSystemTheme ended the following by way of setCurrentTheme; without this restart only
    // the first desktop change would be applied.
    startWatching();
}

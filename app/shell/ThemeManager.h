#pragma once

#include <QObject>
#include <QString>

class SystemTheme;

// The theme file every QML root loads ("LightTheme.qml" or "DarkTheme.qml" under
// qrc:/Theme/), a flag for pages that pick pictures in code (0 light, 1 dark), and
// the optional following of the desktop's light or dark preference.
class ThemeManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentTheme READ currentTheme WRITE setCurrentTheme NOTIFY currentThemeChanged)
    Q_PROPERTY(int themeFlag READ themeFlag WRITE setThemeFlag NOTIFY themeFlagChanged)
public:
    static const QString lightTheme;
    static const QString darkTheme;

    // `systemTheme` null: the desktop's own preference. The manager owns it.
    explicit ThemeManager(QObject* parent = nullptr, SystemTheme* systemTheme = nullptr);
    ~ThemeManager() override;

    QString currentTheme() const;
    int themeFlag() const;
    bool isWatching() const;

    QString themeFileForMode(int mode) const;
    QString systemThemeFile() const;
    bool isSystemDark() const;

    Q_INVOKABLE void setCurrentTheme(const QString& theme);
    Q_INVOKABLE void setThemeFlag(int flag);
    Q_INVOKABLE void detectMacSystemTheme();
    Q_INVOKABLE void detectSystemTheme();
    Q_INVOKABLE void watchSystemTheme();

signals:
    void currentThemeChanged();
    void themeChanged(const QString& theme);
    void themeFlagChanged();

private:
    void startWatching();
    void stopWatching();
    void onSystemThemeChanged();

    SystemTheme* m_system;
    QString m_currentTheme;
    int m_themeFlag = 0;
};

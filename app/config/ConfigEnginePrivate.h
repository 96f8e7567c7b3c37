#pragma once

#include <QJsonDocument>
#include <QString>

// The private record of a settings store. The main window's instance uses the
// program paths and the settings document; the device profile store the three
// profile entries at the end.
struct ConfigEnginePrivate
{
    QString appVersion;
    QString appVersionType;
    QString appVer2ConfigPath;
    QString appVer3ConfigPath; // name of the settings folder
    QString appLanguagePath;
    QString appExtendPath;
    QString appUpdateFilePath;
    QString appOutsideFilePath;
    QString zorviDriverVersionsFilePath;
    QString zorviDriverVersionsUrlFilePath;
    QString firmwareVersionsFilePath;
    QString firmwareVersionsUrlFilePath;
    QString configFilePath;
    QString defaultConfigFilePath;
    QString currentDeviceConfigPath;
    QString uploadConfigPath;
    QJsonDocument configDocument; // null until the first write
    QJsonDocument deviceConfigDocument; // the last profile written
};

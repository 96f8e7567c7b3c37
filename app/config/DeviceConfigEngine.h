#pragma once

#include "ConfigEngine.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QString>

// The local profiles of keyboards and mice: configs/<device>/<profile>.json in
// the configuration location, with the upload copies for the cloud under
// temp/<device>/<profile>_upload.json. One instance for the whole program; it
// also keeps the flag that the stored local profile still has to be written to
// the device.
class DeviceConfigEngine : public ConfigEngine
{
    Q_OBJECT

public:
    explicit DeviceConfigEngine(QObject* parent = nullptr);

    static DeviceConfigEngine* instance();

    // Makes the profile file of the device and profile current, creating it as
    // "{}" when missing. A name that is not usable as one file-name component
    // leaves no profile current.
    void setConfigFile(const QString& deviceName, const QString& configName);
    bool ensureCurrentConfigFile();
    // Leaves no profile current: reads give a null document and writes fail
    // until the next setConfigFile.
    void clearCurrentConfig();
    // The file of the current profile; empty when none is current.
    QString currentConfigPath() const;

    QJsonDocument readCurrentConfig() const;
    QJsonDocument readConfig(const QString& path) const;
    // Rewrites the current profile file; recreates its folder when it was removed.
    // A file that holds no JSON object is kept as a ".bak" copy first; when that
    // copy cannot be made nothing is written.
    bool writeCurrentConfig(const QJsonDocument& document);
    bool writeUploadTempConfig(const QJsonDocument& document, const QString& deviceName,
                               const QString& configName);
    bool resetCurrentConfig();
    // An empty path means the current profile file. Only files below the profile
    // and upload folders are removed.
    bool removeConfigFile(const QString& path = QString());
    bool deleteConfig(const QString& deviceName, const QString& configName);
    // Removes the current profile's folder: every stored profile of that model.
    bool removeConfigDir();

    bool isPending() const;
    void setPending(const bool& value);
    QFileInfo currentConfigFileInfo() const;
    QString uploadConfigPath() const;

    static bool createJsonFile(const QString& path);

    // The folders under the configuration location that hold the profile files
    // and the upload copies.
    static QString profileRootPath();
    static QString uploadRootPath();
    // configs/<device>/<profile>.json below the configuration location; empty
    // when either name is not usable as one file-name component.
    static QString profileFilePath(const QString& deviceName, const QString& configName);

private:
    bool m_pending = true;
};

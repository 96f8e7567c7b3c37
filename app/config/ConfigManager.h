#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

// Keeps the local profile of one keyboard or mouse in step with the device:
// pages save single settings after the device accepted them, the stored profile
// is handed back for writing to the device, and a full read of the device is
// turned into the upload copy for the cloud. Subclasses do the conversions.
class ConfigManager : public QObject
{
    Q_OBJECT

public:
    ConfigManager(const QString& deviceName, int chipType, QObject* parent = nullptr);
    ~ConfigManager() override;

    // Patches the current profile with one setting and rewrites its file.
    virtual void saveConfig(const QString& key, const QVariantMap& data) = 0;
    // The device-map form of one setting of the current profile.
    virtual QVariantMap loadCurrentConfig(const QString& key) = 0;
    // The whole profile at path (empty: the current profile) as a device write map.
    virtual QVariantMap loadConfig(const QString& path) = 0;

    // Makes the profile file of this device and configName current (created as
    // "{}" when missing) and loads it.
    void loadConfigFile(const QString& configName);
    // Asks for a full read of the device; the result arrives in onDeviceData.
    void readDeviceConfig(const QString& fileName);

    static bool isLocalConfigPending();
    static void setLocalConfigPending(const bool& value);
    static void deleteCurrentConfigFile();
    static void deleteConfigFile(const QString& deviceName, const QString& configName);
    static void removeDeviceConfigDir();

signals:
    void requestDeviceData(const QString& fileName = QString());
    // Write type 1: the stored local profile; 0: a downloaded cloud profile.
    void writeDeviceData(const QVariantMap& data, int writeType);
    void cloudConfigSaved();

public slots:
    virtual void onDeviceData(const QVariantMap& data, const QString& fileName);

protected:
    QString deviceName;
    int chipType = 0;
    QJsonObject profileObject;
};

#pragma once

#include "ConfigManager.h"

// The configuration manager of a mouse: patches the mouse profile key by key as
// the mouse pages change settings, reads a whole profile back into the device
// write map, and turns a full read of the mouse into the upload copy.
class MsConfigManager : public ConfigManager
{
    Q_OBJECT

public:
    MsConfigManager(const QString& deviceName, int chipType, QObject* parent = nullptr);
    ~MsConfigManager() override;

    void saveConfig(const QString& key, const QVariantMap& data) override;
    QVariantMap loadCurrentConfig(const QString& key) override;
    QVariantMap loadConfig(const QString& path) override;

public slots:
    void onDeviceData(const QVariantMap& data, const QString& fileName) override;
};

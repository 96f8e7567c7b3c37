#pragma once

#include "ConfigManager.h"
#include "KeyboardProfile.h"

#include <QJsonObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The configuration manager of a keyboard: records in the keyboard's current
// profile each setting group a keyboard page has written to the keyboard, turns
// a full read of the keyboard into the upload copy for the cloud, and turns a
// stored or downloaded profile back into the device data map that the pipeline
// writes to the keyboard.
class KbConfigManager : public ConfigManager
{
    Q_OBJECT

public:
    KbConfigManager(const QString& deviceName, int chipType, QObject* parent = nullptr);
    ~KbConfigManager() override;

    // Patches one group of this manager's profile and rewrites its file. Before
    // this manager selected a profile of its own nothing is written: the profile
    // that was current belongs to another device.
    void saveConfig(const QString& key, const QVariantMap& data) override;
    // One group of this manager's profile in the device data map form.
    QVariantMap loadCurrentConfig(const QString& key) override;
    // Empty: this manager's profile. Otherwise a downloaded cloud profile of this
    // device (temp/<device>/<name>_download.json); any other file reads nothing.
    QVariantMap loadConfig(const QString& path) override;

    static QVariantMap profileToDeviceData(const QJsonObject& profile);
    static void readProfileGroup(const QString& key, QVariantMap& result, const QJsonObject& profile);

public slots:
    void onDeviceData(const QVariantMap& data, const QString& fileName) override;

private:
    void patchProfileGroup(const QString& key, const QVariantMap& data, QJsonObject& profile);
    // The saves a batch holds, patched into the profile object when it is written
    // or read.
    void patchHeldSaves();

    QVector<KeyboardProfile::GroupSave> m_heldSaves;
    bool isDownloadedProfile(const QString& path) const;
};

// The value under path, then key (the whole map reached when key is empty), or
// defaultValue when a step is not a map or the value is absent, null, not of the
// asked kind or empty (a text that is only white space counts as empty).
QVariantMap getNestedValue(const QVariantMap& root, const QStringList& path, const QString& key,
                           const QVariantMap& defaultValue);
QVariantList getNestedValue(const QVariantMap& root, const QStringList& path, const QString& key,
                            const QVariantList& defaultValue);
QString getNestedValue(const QVariantMap& root, const QStringList& path, const QString& key,
                       const QString& defaultValue);
// An integer member that claims to convert but does not (a text "abc") gives 0.
int getNestedValue(const QVariantMap& root, const QStringList& path, const QString& key, int defaultValue);

// True when the object has no member of that name; a member holding null is there.
bool isJsonValueUndefined(const QJsonObject& object, const QString& key);

#pragma once

#include <QJsonObject>
#include <QString>

class AppModel;

// The file of the per-application profiles, game_app_configs.json: the
// applications of the profiles page and, per application, which configuration
// of which device model it uses. Written indented, atomically; a file that does
// not parse is kept as .bak before a save replaces it, and a file of the older
// format ("app", one keyboard configuration per game) is kept as .bak when it is
// migrated.
class GameAppConfigFile
{
public:
    enum class LoadResult {
        // No file, or not a JSON object: the model is as it was.
        Unchanged,
        Loaded,
        // The older format, with no device selected to migrate it to: the model
        // is empty until the first device selection loads again.
        OlderFormatWaiting,
        // The older format, given to the current device and rewritten.
        Migrated,
    };

    explicit GameAppConfigFile(const QString& path);
    // <the user's configuration folder>/configs/game_app_configs.json
    static QString standardPath();
    QString path() const;

    // deviceName and deviceType: the current device ("" when none is selected).
    LoadResult load(AppModel& model, const QString& deviceName, int deviceType) const;
    bool save(const AppModel& model) const;
    // The bindings of one device model to configuration `configId` in every
    // application are dropped, or take `newName`. The models are not touched.
    bool dropBindings(const QString& deviceName, int deviceType, int configId) const;
    bool renameBindings(const QString& deviceName, int deviceType, int configId, const QString& newName) const;

    static QJsonObject documentOf(const AppModel& model);

private:
    bool write(const QJsonObject& root) const;
    bool readObject(QJsonObject& root) const;
    bool editBindings(const QString& deviceName, int deviceType, int configId, bool drop,
                      const QString& newName) const;

    QString m_path;
};

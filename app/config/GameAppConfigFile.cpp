/*
 * Moves the bindings between applications and device configurations from a JSON file into an
 * AppModel and back. Loading accepts two layouts: "apps", where each application lists its
 * devices, and the older "app", which is converted for the device the caller names and written
 * back once a copy is kept. Saving rebuilds the document from the model, while dropping and
 * renaming edit the file directly and touch no model. Nothing is cached, so each operation sees
 * the file as it is then.
 */
#include "GameAppConfigFile.h"

#include "AppModel.h"
#include "ConfigEngine.h"
#include "SubConfigModel.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QStandardPaths>

namespace {
// These strings are the file's format: a changed key makes stored values read as empty or 0.
// "apps" and "app" differ by one letter and tell the two layouts apart.
const QString keyApps = QStringLiteral("apps");
const QString keyOlderApps = QStringLiteral("app");
const QString keyDevices = QStringLiteral("devices");
const QString keyAppName = QStringLiteral("appName");
const QString keyAppPath = QStringLiteral("appPath");
const QString keyAppIcon = QStringLiteral("appIcon");
const QString keyWindowTitle = QStringLiteral("windowTitle");
const QString keyDeviceName = QStringLiteral("deviceName");
const QString keyDeviceType = QStringLiteral("deviceType");
const QString keyConfigId = QStringLiteral("configID");
const QString keyConfigName = QStringLiteral("configName");
// The game bindings file is a few kilobytes per application; a larger file is
// not the user's.
constexpr qint64 bindingsFileLimit = 64 * 1024 * 1024;

// Shared by the migration and by documentOf, so both write a binding with the same four keys.
QJsonObject bindingObject(const QString& deviceName, int deviceType, int configId, const QString& configName)
{
    return QJsonObject{{keyDeviceName, deviceName}, {keyDeviceType, deviceType}, {keyConfigId, configId},
                       {keyConfigName, configName}};
}

// The bindings are filled in before the application is appended, so the model receives a complete
// row. Missing fields become empty strings or 0, and an empty array gives an application without
// bindings.
void appendApplication(AppModel& model, const QJsonObject& app, const QJsonArray& devices)
{
    QPointer<SubConfigModel> bindings = new SubConfigModel;
    for (const QJsonValue& value : devices) {
        const QJsonObject device = value.toObject();
        bindings->append(device.value(keyDeviceName).toString(), device.value(keyDeviceType).toInt(),
                         device.value(keyConfigId).toInt(), device.value(keyConfigName).toString());
    }
    model.append(app.value(keyAppName).toString(), app.value(keyAppIcon).toString(),
                 app.value(keyAppPath).toString(), app.value(keyWindowTitle).toString(), bindings);
}

// An older file, with "app" but no "apps", does not pass, although it is valid JSON.
bool isCurrentFormat(const QJsonDocument& document)
{
    return document.isObject() && document.object().contains(keyApps);
}
} // namespace

GameAppConfigFile::GameAppConfigFile(const QString& path) : m_path(path) {}

QString GameAppConfigFile::standardPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation))
        .filePath(QStringLiteral("configs/game_app_configs.json"));
}

QString GameAppConfigFile::path() const
{
    return m_path;
}

// Sets root only on success. The size is checked before readAll, so an oversized file is never
// taken into memory; one of exactly 64 MiB still passes.
bool GameAppConfigFile::readObject(QJsonObject& root) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > bindingsFileLimit)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return false;
    root = document.object();
    return true;
}

GameAppConfigFile::LoadResult GameAppConfigFile::load(AppModel& model, const QString& deviceName,
                                                      int deviceType) const
{
    QJsonObject root;
    if (!readObject(root))
        return LoadResult::Unchanged;
    // Cleared only after the file was read: on Unchanged the model keeps its rows, on
    // OlderFormatWaiting it is left empty.
    model.clear();
    // Tested first, so a file that holds both keys is loaded as the new layout and its "app" part
    // is ignored.
    if (root.contains(keyApps)) {
        for (const QJsonValue& value : root.value(keyApps).toArray()) {
            const QJsonObject app = value.toObject();
            appendApplication(model, app, app.value(keyDevices).toArray());
        }
        return LoadResult::Loaded;
    }
    // The older layout names no device, so bindings cannot be built yet. The file stays as it is,
    // and a later call with a device name converts it.
    if (deviceName.isEmpty())
        return LoadResult::OlderFormatWaiting;

    QJsonArray migrated;
    // With device "K1" of type 1, an entry with keyboardConfigId 3 and keyboardName "FPS" gets
    // devices [{"K1", 1, 3, "FPS"}]. The four old keys go, mouseConfigId without a successor;
    // other keys of the entry stay.
    for (const QJsonValue& value : root.value(keyOlderApps).toArray()) {
        QJsonObject app = value.toObject();
        const QJsonArray devices{bindingObject(deviceName, deviceType, app.value(QStringLiteral("keyboardConfigId")).toInt(),
                                               app.value(QStringLiteral("keyboardName")).toString())};
        for (const char* dropped : {"configed", "mouseConfigId", "keyboardConfigId", "keyboardName"})
            app.remove(QLatin1String(dropped));
        app.insert(keyDevices, devices);
        appendApplication(model, app, devices);
        migrated.append(app);
    }
    // The older file stays beside the new one: its bindings were guessed for the
    // device selected now.
    QString backup = m_path + QStringLiteral(".bak");
    // QFile::copy does not overwrite, so a free name is needed: with ".bak" and ".bak.1" taken,
    // the copy becomes ".bak.2".
    for (int n = 1; QFileInfo::exists(backup); ++n)
        backup = m_path + QStringLiteral(".bak.") + QString::number(n);
    if (!QFile::copy(m_path, backup)) {
        // Without the copy the rewrite would lose the only older file.
        qWarning().noquote() << "The older game bindings file could not be kept as" << backup
                             << "- it is left as it is";
        // The model already holds the converted applications; the file is still in the older
        // layout, so the next load with a device name converts it again.
        return LoadResult::Migrated;
    }
    write(QJsonObject{{keyApps, migrated}});
    return LoadResult::Migrated;
}

// Built from the model alone: keys in the file that no role here covers are not carried over. A
// row without a bindings model gets an empty "devices" array.
QJsonObject GameAppConfigFile::documentOf(const AppModel& model)
{
    QJsonArray apps;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        QJsonArray devices;
        if (SubConfigModel* bindings = model.configModelAt(row)) {
            for (int b = 0; b < bindings->rowCount(); ++b) {
                const QModelIndex binding = bindings->index(b);
                devices.append(bindingObject(binding.data(SubConfigModel::DeviceNameRole).toString(),
                                             binding.data(SubConfigModel::DeviceTypeRole).toInt(),
                                             binding.data(SubConfigModel::ConfigIdRole).toInt(),
                                             binding.data(SubConfigModel::ConfigNameRole).toString()));
            }
        }
        apps.append(QJsonObject{{keyAppName, index.data(AppModel::AppNameRole).toString()},
                                {keyAppPath, index.data(AppModel::AppPathRole).toString()},
                                {keyAppIcon, index.data(AppModel::AppIconRole).toString()},
                                {keyWindowTitle, index.data(AppModel::WindowTitleRole).toString()},
                                {keyDevices, devices}});
    }
    return QJsonObject{{keyApps, apps}};
}

bool GameAppConfigFile::save(const AppModel& model) const
{
    // A file that does not parse may hold bindings the user still wants.
    if (!ConfigEngine::keepUnreadableFile(m_path, QStringLiteral("game bindings file"), &isCurrentFormat))
        return false;
    return write(documentOf(model));
}

bool GameAppConfigFile::write(const QJsonObject& root) const
{
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // ends here.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        qDebug().noquote() << "Failed to open file for writing:" << m_path;
        return false;
    }
    const bool written = ConfigEngine::writeFileAtomically(
        m_path, QJsonDocument(root).toJson(QJsonDocument::Indented),
        QStringLiteral("Failed to open file for writing: ") + m_path);
    return written;
}

// Works on the file's own objects, so keys unknown to this code survive.
bool GameAppConfigFile::editBindings(const QString& deviceName, int deviceType, int configId, bool drop,
                                     const QString& newName) const
{
    QJsonObject root;
    if (!readObject(root))
        return false;
    QJsonArray apps = root.value(keyApps).toArray();
    for (int i = 0; i < apps.size(); ++i) {
        QJsonObject app = apps.at(i).toObject();
        QJsonArray kept;
        for (const QJsonValue& value : app.value(keyDevices).toArray()) {
            QJsonObject device = value.toObject();
            // All three fields must match; configName is not compared. A missing type or id reads
            // as 0 and so matches 0. Dropping id 2 from a device's bindings 2 and 3 keeps 3, and
            // an application that loses its last binding stays, with an empty list.
            const bool ofConfiguration = device.value(keyDeviceType).toInt() == deviceType
                && device.value(keyDeviceName).toString() == deviceName
                && device.value(keyConfigId).toInt() == configId;
            if (ofConfiguration && drop)
                continue;
            if (ofConfiguration)
                device.insert(keyConfigName, newName);
            kept.append(device);
        }
        app.insert(keyDevices, kept);
        // app is a copy of the array's element, so without replace the edit would not reach apps.
        apps.replace(i, app);
    }
    root.insert(keyApps, apps);
    return write(root);
}

bool GameAppConfigFile::dropBindings(const QString& deviceName, int deviceType, int configId) const
{
    // The empty name is never used, since a matching binding is skipped before the rename.
    return editBindings(deviceName, deviceType, configId, true, QString());
}

bool GameAppConfigFile::renameBindings(const QString& deviceName, int deviceType, int configId,
                                       const QString& newName) const
{
    return editBindings(deviceName, deviceType, configId, false, newName);
}

// The per-application profiles: the application file, the bindings of the
// device's configurations to programs and the foreground watcher that applies
// them.

#include "ConfigureManager.h"

#include "AppGameManager.h"
#include "ApplicationProfileSwitch.h"
#include "DeviceRecordSource.h"
#include "ExeVersionInfo.h"
#include "FileDialogs.h"
#include "GameAppConfigFile.h"
#include "GameAppMatching.h"
#include "PointerCenter.h"

#include <QDebug>
#include <QFileInfo>
#include <QQmlContext>
#include <QQuickView>

namespace {
// Model rows count from 0, so -1 cannot collide with a program's row. Both foreground handlers
// pass it when no listed program matches.
constexpr int restoreDefaults = -1;

// A fresh accessor is made for each call, so what the functions below share is the file on disk
// and the application model, not an open file object.
GameAppConfigFile gameAppConfigFile()
{
    return GameAppConfigFile(GameAppConfigFile::standardPath());
}
} // namespace

void ConfigureManager::constructApps()
{
    // Deleting first lets this run again without leaving a second watcher behind; deleting a null
    // pointer does nothing.
    delete m_appGameManager;
    m_appGameManager = new AppGameManager(PointerCenter::getInstance()->foregroundWindow());
    m_appGameManager->start(QThread::InheritPriority);
    if (m_view)
        m_view->rootContext()->setContextProperty(QStringLiteral("appmanager"), m_appGameManager);
    // Both reports come from the watcher's thread and are handled here, queued.
    connect(m_appGameManager, &AppGameManager::sendProgram, this, &ConfigureManager::onForegroundExecutable);
    // onForegroundProgram compares rows with the path onForegroundExecutable stored last, so the
    // executable's report has to arrive before the name and title it belongs to.
    connect(m_appGameManager, &AppGameManager::sendPath, this, &ConfigureManager::onForegroundProgram);
    connect(m_appGameManager, &AppGameManager::sendTitle, this, &ConfigureManager::onForegroundTitle);
    loadGameAppConfigs();
}

void ConfigureManager::destroyApps()
{
    // The member is cleared before the delete, so appGameManager() gives null during the teardown.
    // The QML name is reset first as well, so no binding keeps a pointer to a destroyed object.
    AppGameManager* watcher = m_appGameManager;
    m_appGameManager = nullptr;
    if (m_view && watcher)
        m_view->rootContext()->setContextProperty(QStringLiteral("appmanager"), nullptr);
    delete watcher;
}

AppGameManager* ConfigureManager::appGameManager() const
{
    return m_appGameManager;
}

QSet<QString> ConfigureManager::switchedDeviceNames() const
{
    // Holds the result of the latest applyApplicationProfile() run only, since each run clears the
    // set first.
    return m_switchedDeviceNames;
}

void ConfigureManager::loadGameAppConfigs()
{
    // The binding models go with their rows; the details popup's must not be
    // left pointing at one.
    for (int row = 0; row < m_appModel->rowCount(); ++row) {
        if (m_subConfigModel && m_appModel->configModelAt(row) == m_subConfigModel)
            setSubConfigModel(nullptr);
    }
    // The flag is false while an older-format file waits and true after a load or a migration.
    // Unchanged leaves it as the previous load set it.
    switch (gameAppConfigFile().load(*m_appModel, m_deviceName, m_deviceType)) {
    case GameAppConfigFile::LoadResult::OlderFormatWaiting: m_appFileState = false; break;
    case GameAppConfigFile::LoadResult::Loaded:
    case GameAppConfigFile::LoadResult::Migrated: m_appFileState = true; break;
    case GameAppConfigFile::LoadResult::Unchanged: break;
    }
}

void ConfigureManager::saveGameAppConfigs()
{
    // Writes the whole application model, so an edit has to change the model first and call this
    // afterwards.
    gameAppConfigFile().save(*m_appModel);
}

void ConfigureManager::deleteGameConfigById(int id)
{
    // Here the file changes first and the model follows. Identifiers such as 0 or 1 repeat between
    // devices, so the device name and type go along with the id.
    gameAppConfigFile().dropBindings(m_deviceName, m_deviceType, id);
    // The programs' models follow the file: a binding left in them would be
    // written back by the next save (the settings page's factory reset drops
    // configurations 1 to 3 of the keyboard this way).
    loadGameAppConfigs();
}

void ConfigureManager::renameGameConfigBindings(int id, const QString& name)
{
    gameAppConfigFile().renameBindings(m_deviceName, m_deviceType, id, name);
}

bool ConfigureManager::fuzzyComparePaths(QString str1, QString str2)
{
    // The same comparison serves for paths, application names and window titles.
    return GameAppMatching::fuzzyComparePaths(str1, str2);
}

QString ConfigureManager::productNameOf(const QString& path)
{
    return ExeVersionInfo::productName(path, ExeVersionInfo::Lookup::FirstTranslation);
}

QString ConfigureManager::iconToBase64(const QIcon& icon)
{
    return AppGameManager::iconToBase64(icon);
}

// The new row gets an empty binding model of its own, because updateGameAppConfigure() does
// nothing for a row without one.
void ConfigureManager::addGameConfiguration(QString appName, QString appPath, QString appIcon, QString windowTitle,
                                            bool configed)
{
    Q_UNUSED(configed)
    m_appModel->append(appName, appIcon, appPath, windowTitle, new SubConfigModel);
    saveGameAppConfigs();
}

void ConfigureManager::addGameAppFromFile()
{
    FileDialogs* dialogs = PointerCenter::getInstance()->fileDialogs();
    if (!dialogs)
        return;
    const QString path = dialogs->openProgramFile(QStringLiteral("选择应用程序"), QString(),
                                                  QStringLiteral("可执行文件 (*.exe)"));
    if (path.isEmpty())
        return;
    // A program already listed is reported through repeatAddGame and not added, before its icon or
    // product name is looked up.
    for (int row = 0; row < m_appModel->rowCount(); ++row) {
        if (fuzzyComparePaths(m_appModel->index(row).data(AppModel::AppPathRole).toString(), path)) {
            emit repeatAddGame();
            return;
        }
    }
    const QIcon icon = AppGameManager::getFileIcon(path);
    // baseName() stops at the first dot, so "my.game.exe" is listed as "my". The foreground
    // handlers compare this name later.
    const QString appName = QFileInfo(path).baseName();
    const QString productName = productNameOf(path);
    qDebug() << "产品名称为:" << productName;
    if (icon.isNull()) {
        dialogs->warning(QStringLiteral("错误"), QStringLiteral("无法获取应用程序图标"));
        return;
    }
    // The product name is stored as the row's window title, which onForegroundProgram() compares
    // with the title of the program in front.
    addGameConfiguration(appName, path, iconToBase64(icon), productName, false);
}

void ConfigureManager::deleteGameAppConfigInfo(int id)
{
    if (m_subConfigModel && m_appModel->configModelAt(id) == m_subConfigModel)
        setSubConfigModel(nullptr);
    m_appModel->removeAtIndex(id);
    saveGameAppConfigs();
}

void ConfigureManager::deleteBindingConfig(int id)
{
    // m_appID picks the application and `id` the binding inside it. When that row has no binding
    // model, nothing is changed or saved.
    SubConfigModel* bindings = m_appModel->configModelAt(m_appID);
    if (!bindings)
        return;
    bindings->removeAtIndex(id);
    saveGameAppConfigs();
}

void ConfigureManager::updateGameAppConfigure(int index, int deviceConfigId, QString configName)
{
    SubConfigModel* bindings = m_appModel->configModelAt(index);
    if (!bindings)
        return;
    bindings->updateConfig(m_deviceName, m_deviceType, deviceConfigId, configName);
    saveGameAppConfigs();
}

void ConfigureManager::configurationDroppedBeside() const
{
    prompt(QStringLiteral("tip"), DropOnAProgramText);
}

void ConfigureManager::onForegroundExecutable(const QString& path)
{
    // While this is empty, onForegroundProgram() cannot compare files and falls back to
    // application names.
    m_foregroundExecutable = path;
}

void ConfigureManager::onForegroundProgram(const QString& name, const QString& title)
{
    // Rows are tried in order and the first match ends the search. Window titles get their turn
    // only after every row has failed here.
    for (int row = 0; row < m_appModel->rowCount(); ++row) {
        // A program picked from a file that is on this machine is the file it
        // resolves to (through its links); the name decides only for the others.
        const QString picked
            = QFileInfo(m_appModel->index(row).data(AppModel::AppPathRole).toString()).canonicalFilePath();
        // canonicalFilePath() is empty for a file that does not exist. When both paths are known
        // they alone decide in this loop: with A/game.exe listed and B/game.exe in front, the
        // equal names are not compared.
        if (!picked.isEmpty() && !m_foregroundExecutable.isEmpty()) {
            if (picked == m_foregroundExecutable) {
                applyApplicationProfile(row);
                return;
            }
            continue;
        }
        const QString appName = m_appModel->index(row).data(AppModel::AppNameRole).toString();
        if (fuzzyComparePaths(appName, name)) {
            qDebug() << "应用名称比对成功" << appName << name;
            applyApplicationProfile(row);
            return;
        }
    }
    // A separate pass keeps titles weaker than files and names: row 3 matching by name wins over
    // row 0 matching by title.
    for (int row = 0; row < m_appModel->rowCount(); ++row) {
        const QString windowTitle = m_appModel->index(row).data(AppModel::WindowTitleRole).toString();
        // Rows stored without a product name have an empty title and are passed over.
        if (!windowTitle.isEmpty() && fuzzyComparePaths(windowTitle, title)) {
            qDebug() << "应用标题比对成功" << windowTitle << title;
            applyApplicationProfile(row);
            return;
        }
    }
    // With no program listed there is nothing to restore, so the devices are left alone.
    if (m_appModel->rowCount() > 0)
        applyApplicationProfile(restoreDefaults);
}

void ConfigureManager::onForegroundTitle(const QString& title)
{
    const QStringList candidates = GameAppMatching::titleCandidates(title);
    // Rows form the outer loop, so list order outranks candidate order: row 0 matching the second
    // candidate wins over row 1 matching the first.
    for (int row = 0; row < m_appModel->rowCount(); ++row) {
        const QString appName = m_appModel->index(row).data(AppModel::AppNameRole).toString();
        for (const QString& candidate : candidates) {
            if (fuzzyComparePaths(appName, candidate)) {
                applyApplicationProfile(row);
                return;
            }
        }
    }
    if (m_appModel->rowCount() > 0)
        applyApplicationProfile(restoreDefaults);
}

void ConfigureManager::applyApplicationProfile(int row)
{
    // Cleared before the early return, so names from an earlier switch do not linger when there is
    // no device source.
    m_switchedDeviceNames.clear();
    if (!m_devices)
        return;
    QVector<QPair<BaseDevice*, int>> switched;
    m_switchedDeviceNames = ApplicationProfileSwitch::apply(*m_appModel, row, m_devices->deviceRecords(), &switched);
    // The device on show: its pages and the title's profile name follow it.
    for (const auto& entry : qAsConst(switched)) {
        // Only the device on show matters here, and only for a configuration that is known and not
        // yet current. With 2 current, an entry for 2 is skipped, while one for 3 updates the
        // pages if 3 is among the onboard ids.
        if (!m_device || entry.first != m_device.data() || entry.second == m_currentConfigId
            || !m_onboardIds.contains(entry.second))
            continue;
        noteOwnSwitch();
        selectCurrent(entry.second);
        changeTip();
    }
}

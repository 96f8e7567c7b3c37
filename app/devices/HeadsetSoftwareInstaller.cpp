#include "HeadsetSoftwareInstaller.h"

#include "HttpSecurity.h"
#include "ProcessRunner.h"
#include "Registry.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace {

const QString KitKey = QStringLiteral("SOFTWARE\\VuqSoundKit");
const QString KitUninstallKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VuqSoundKit");
const QString DriverServiceKey = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\ZORVI_TZ4");
const QString SoftwareDeviceKey = QStringLiteral("SYSTEM\\CurrentControlSet\\Enum\\SWD\\DRIVERENUM");
const QString ThisProgram = QStringLiteral("zorvi.exe");
// The product id of the plug-in's software device.
const QString PluginProductId = QStringLiteral("7204");
const QStringList SilentArguments{QStringLiteral("/S"), QStringLiteral("/quiet")};
// The software device tree is shallow; the bound only guards against a damaged registry.
constexpr int MaxSearchDepth = 16;

QString hklm(const QString& key)
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\") + key;
}

// A registry text as the fixed buffer of the reader holds it.
QString bounded(const QString& text, int bufferBytes)
{
    return text.left(bufferBytes / 2 - 1);
}

QString statusText(const Registry::Value& value, const QString& key, const QString& valueName, bool forPath)
{
    switch (value.status) {
    case Registry::Status::KeyMissing:
        return QStringLiteral("注册表项不存在: %1").arg(hklm(key));
    case Registry::Status::AccessDenied:
        return forPath ? QStringLiteral("权限不足：需要以管理员身份运行程序才能访问 HKEY_LOCAL_MACHINE")
                       : QStringLiteral("权限不足：需要以管理员身份运行程序");
    case Registry::Status::OpenFailed:
        return QStringLiteral("打开注册表失败，错误码: %1").arg(value.errorCode);
    case Registry::Status::ValueMissing:
        return QStringLiteral("%1 键值不存在: %2").arg(valueName, hklm(key));
    case Registry::Status::ReadFailed:
        return QStringLiteral("读取 %1 失败，错误码: %2").arg(valueName).arg(value.errorCode);
    case Registry::Status::Ok:
        break;
    }
    return QString();
}

// Windows paths held as text, whatever the platform's own separator is.
QString forwardSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QStringList defaultKitInstallRoots()
{
    QStringList roots;
    for (const char* name : {"ProgramW6432", "ProgramFiles", "ProgramFiles(x86)"}) {
        const QString folder = qEnvironmentVariable(name);
        if (!folder.isEmpty())
            roots.append(forwardSlashes(folder));
    }
    return roots;
}

} // namespace

HeadsetSoftwareInstaller::HeadsetSoftwareInstaller(Registry* registry, ProcessRunner* runner, const QString& appDir,
                                                   QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_runner(runner)
    , m_appDir(appDir)
    , m_kitInstallRoots(defaultKitInstallRoots())
{
}

HeadsetSoftwareInstaller::~HeadsetSoftwareInstaller()
{
    // The worker uses this object; an installer that is still running is
    // waited for (each step has its time-out).
    if (m_worker)
        m_worker->wait();
}

void HeadsetSoftwareInstaller::setKitInstallRoots(const QStringList& roots)
{
    m_kitInstallRoots = roots;
}

QString HeadsetSoftwareInstaller::audioDriverFolder() const
{
    return QDir(m_appDir).filePath(QStringLiteral("default/AudioDriver"));
}

// ---- Decision -------------------------------------------------------------

void HeadsetSoftwareInstaller::checkListedHeadset(const QString& deviceName)
{
    const Plan plan = planFor(deviceName);
    if (plan.isEmpty())
        return;
    if (m_sessionDone) {
        qDebug().noquote() << "headset software was already installed once this session, not offered again:"
                           << deviceName;
        return;
    }
    if (m_installing)
        return;
    m_pending = plan;
    emit installPendingChanged();
}

HeadsetSoftwareInstaller::Plan HeadsetSoftwareInstaller::planFor(const QString& deviceName) const
{
    Plan plan;
    plan.deviceName = deviceName;
    if (deviceName.contains(QLatin1String("TZ6"))) {
        // The name becomes a folder name; anything else is refused.
        if (!HttpSecurity::isPlainFolderName(deviceName)) {
            qWarning().noquote() << "headset name is no plain folder name, kit not checked:" << deviceName;
            return plan;
        }
        bool found = false;
        const QString available = availableKitVersion(deviceName, &found);
        if (isKitOfThisProgram()) {
            bool versionRead = false;
            const QString version = readKitDisplayVersion(&versionRead);
            if (!found || version == available)
                return plan;
            // An unreadable version says nothing about the installed kit: it is
            // never removed because of that.
            if (!versionRead) {
                qWarning().noquote() << "installed kit version unreadable, kit left as it is:" << version;
                return plan;
            }
            QString error;
            const QString installPath = readKitInstallPath(error);
            if (installPath.isEmpty()) {
                qDebug().noquote() << "获取安装路径失败：" << error;
                return plan;
            }
            const QString installer = findKitInstaller(deviceName, available);
            // Removing the kit without a new one to install would leave the headset without it.
            if (installer.isEmpty())
                return plan;
            plan.uninstaller = QDir::cleanPath(forwardSlashes(installPath) + QStringLiteral("/Uninstall.exe"));
            plan.kitInstaller = installer;
        } else {
            plan.kitInstaller = findKitInstaller(deviceName, available);
            if (plan.kitInstaller.isEmpty())
                qDebug().noquote() << "安装程序路径为空，跳过启动";
        }
    }
    if (deviceName.contains(QLatin1String("TZ4"))) {
        const bool driverPresent = isDriverPresent();
        const bool pluginPresent = isPluginPresent();
        if (!driverPresent) {
            const QString package = QDir(audioDriverFolder()).filePath(QStringLiteral("TZ4/DRIVER/ZORVI_TZ4.Inf"));
            if (QFileInfo::exists(package))
                plan.driverPackage = package;
            else
                qDebug().noquote() << "内核文件不存在: " << package;
        }
        if (!pluginPresent) {
            const QString setup = QDir(audioDriverFolder()).filePath(QStringLiteral("TZ4/APO/FxPlugSetup.exe"));
            if (QFileInfo::exists(setup))
                plan.pluginSetup = setup;
            else
                qDebug().noquote() << "安装APO程序不存在: " << setup;
        }
    }
    return plan;
}

bool HeadsetSoftwareInstaller::isKitOfThisProgram() const
{
    if (!m_registry)
        return false;
    const Registry::Value wide = m_registry->read(KitKey, QStringLiteral("UIAppName"), Registry::View::Bits64);
    if (wide.ok() && wide.data.type() == QVariant::String) {
        const QString name = bounded(wide.data.toString(), AppNameBufferBytes);
        qDebug().noquote() << "64bit UIAppName =" << name;
        if (name.compare(ThisProgram, Qt::CaseInsensitive) == 0)
            return true;
    }
    const Registry::Value narrow = m_registry->read(KitKey, QStringLiteral("UIAppName"), Registry::View::Bits32);
    if (!narrow.ok() || narrow.data.type() != QVariant::String)
        return false;
    const QString name = bounded(narrow.data.toString(), AppNameBufferBytes);
    qDebug().noquote() << "32bit UIAppName =" << name;
    return name.compare(ThisProgram, Qt::CaseInsensitive) == 0;
}

QString HeadsetSoftwareInstaller::readKitDisplayVersion(bool* ok) const
{
    if (ok)
        *ok = false;
    if (!m_registry)
        return statusText(Registry::Value(), KitUninstallKey, QStringLiteral("DisplayVersion"), false);
    const Registry::Value value =
        m_registry->read(KitUninstallKey, QStringLiteral("DisplayVersion"), Registry::View::Bits64);
    if (!value.ok())
        return statusText(value, KitUninstallKey, QStringLiteral("DisplayVersion"), false);
    const QString version = bounded(value.data.toString(), PathBufferBytes).trimmed();
    if (version.isEmpty())
        return QStringLiteral("DisplayVersion 值为空");
    if (ok)
        *ok = true;
    return version;
}

QString HeadsetSoftwareInstaller::readKitInstallPath(QString& error) const
{
    error.clear();
    const Registry::Value value = m_registry ? m_registry->read(KitKey, QStringLiteral("InstallPath"), Registry::View::Bits64)
                                             : Registry::Value();
    if (!value.ok()) {
        error = statusText(value, KitKey, QStringLiteral("InstallPath"), true);
        return QString();
    }
    const QString path = bounded(value.data.toString(), PathBufferBytes).trimmed();
    if (path.isEmpty())
        error = QStringLiteral("InstallPath 值为空: %1").arg(hklm(KitKey));
    return path;
}

QString HeadsetSoftwareInstaller::availableKitVersion(const QString& deviceName, bool* found) const
{
    *found = false;
    const QDir folder(QDir(audioDriverFolder()).filePath(deviceName));
    const QStringList entries = folder.entryList({deviceName + QStringLiteral("-*")},
                                                 QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot,
                                                 QDir::Name);
    if (entries.isEmpty())
        return QString();
    *found = true;
    QString version = entries.first();
    version.remove(deviceName + QLatin1Char('-'), Qt::CaseSensitive);
    version.remove(QStringLiteral(".exe"), Qt::CaseSensitive);
    return version;
}

QString HeadsetSoftwareInstaller::findKitInstaller(const QString& deviceName, const QString& version) const
{
    const QString path = QDir(QDir(audioDriverFolder()).filePath(deviceName))
                             .filePath(QStringLiteral("%1-%2.exe").arg(deviceName, version));
    if (!QFileInfo::exists(path)) {
        qDebug().noquote() << "安装程序不存在：" << path;
        return QString();
    }
    return path;
}

bool HeadsetSoftwareInstaller::isDriverPresent() const
{
    const QString driverFile = forwardSlashes(qEnvironmentVariable("WINDIR")
                                              + QStringLiteral("\\System32\\drivers\\ZORVI_TZ4.sys"));
    if (QFileInfo::exists(driverFile))
        return true;
    return m_registry && m_registry->read(DriverServiceKey, QStringLiteral("ImagePath"), Registry::View::Bits64).ok();
}

bool HeadsetSoftwareInstaller::isPluginPresent() const
{
    return m_registry && searchPluginHardwareId(SoftwareDeviceKey, 0);
}

bool HeadsetSoftwareInstaller::searchPluginHardwareId(const QString& keyPath, int depth) const
{
    if (depth > MaxSearchDepth)
        return false;
    const Registry::Value value = m_registry->read(keyPath, QStringLiteral("HardwareID"), Registry::View::Bits64);
    if (value.ok()) {
        QStringList ids;
        if (value.data.type() == QVariant::StringList)
            ids = value.data.toStringList();
        else
            ids = value.data.toString().split(QRegularExpression(QStringLiteral("[\r\n;]")), Qt::SkipEmptyParts);
        for (const QString& id : qAsConst(ids)) {
            if (id.contains(PluginProductId, Qt::CaseInsensitive)) {
                qDebug().noquote() << "Found TZ4 APO HardwareID at:" << hklm(keyPath) << id;
                return true;
            }
        }
    }
    const QStringList children = m_registry->childKeys(keyPath, Registry::View::Bits64);
    for (const QString& child : children) {
        if (searchPluginHardwareId(keyPath + QLatin1Char('\\') + child, depth + 1))
            return true;
    }
    return false;
}

QByteArray HeadsetSoftwareInstaller::driverInstallScript(const QString& packageNativePath)
{
    const QStringList lines{
        QStringLiteral("@echo off"),
        QStringLiteral("chcp 65001"),
        QStringLiteral("IF EXIST \"%WINDIR%\\Sysnative\\pnputil.exe\" ("),
        QStringLiteral("  \"%WINDIR%\\Sysnative\\pnputil.exe\" /add-driver \"") + packageNativePath
            + QStringLiteral("\" /install"),
        QStringLiteral(") ELSE ("),
        QStringLiteral("  \"%WINDIR%\\System32\\pnputil.exe\" /add-driver \"") + packageNativePath
            + QStringLiteral("\" /install"),
        QStringLiteral(")"),
    };
    QByteArray script;
    for (const QString& line : lines)
        script += line.toLocal8Bit() + '\n';
    return script;
}

// ---- Installation ---------------------------------------------------------

bool HeadsetSoftwareInstaller::installNow()
{
    if (m_pending.isEmpty() || m_installing)
        return false;
    if (m_sessionDone) {
        qDebug().noquote() << "headset software was already installed once this session";
        return false;
    }
    m_sessionDone = true;
    const Plan plan = m_pending;
    m_pending = Plan();
    m_installing = true;
    emit installPendingChanged();
    emit installingChanged();
    QThread* worker = QThread::create([this, plan] {
        const bool success = runPlan(plan);
        QMetaObject::invokeMethod(this, [this, success] { finishInstall(success); }, Qt::QueuedConnection);
    });
    worker->setObjectName(QStringLiteral("headset software"));
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_worker = worker;
    worker->start();
    return true;
}

void HeadsetSoftwareInstaller::finishInstall(bool success)
{
    m_installing = false;
    emit installingChanged();
    emit installFinished(success);
}

bool HeadsetSoftwareInstaller::runPlan(const Plan& plan)
{
    bool success = true;
    if (!plan.uninstaller.isEmpty()) {
        QString error;
        if (runUninstaller(plan.uninstaller, error)) {
            qDebug().noquote() << "卸载程序执行完成，且退出码为0（卸载成功）";
            success = runInstallerSilently(plan.kitInstaller);
        } else {
            qDebug().noquote() << "卸载失败：" << error;
            success = false;
        }
    } else if (!plan.kitInstaller.isEmpty()) {
        success = runInstallerSilently(plan.kitInstaller);
    }
    if (!plan.driverPackage.isEmpty())
        success = installDriver(plan.driverPackage) && success;
    if (!plan.pluginSetup.isEmpty()) {
        bool installed = false;
        if (isUnder(plan.pluginSetup, {audioDriverFolder()}))
            installed = runElevated(QDir::toNativeSeparators(plan.pluginSetup), SilentArguments);
        else
            qWarning().noquote() << "plug-in installer refused, not in the program's driver folder:" << plan.pluginSetup;
        qDebug().noquote() << "安装APO程序结果: " << (installed ? "true" : "false");
        success = installed && success;
    }
    return success;
}

bool HeadsetSoftwareInstaller::isUnder(const QString& path, const QStringList& roots) const
{
    // Links and ".." are resolved first, so a path cannot step out of its folder.
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return false;
    for (const QString& root : roots) {
        const QString folder = QFileInfo(root).canonicalFilePath();
        if (!folder.isEmpty() && file.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool HeadsetSoftwareInstaller::runUninstaller(const QString& exePath, QString& error)
{
    error.clear();
    const QFileInfo file(exePath);
    if (!file.exists()) {
        error = QStringLiteral("卸载程序不存在: %1").arg(exePath);
        return false;
    }
    if (file.suffix().toLower() != QLatin1String("exe")) {
        error = QStringLiteral("不是有效的可执行文件: %1").arg(exePath);
        return false;
    }
    // The path comes from the registry: only the kit's own folder below the
    // program folders is trusted.
    if (!isUnder(exePath, m_kitInstallRoots)) {
        error = QStringLiteral("uninstaller refused, not below an expected install folder: %1").arg(exePath);
        return false;
    }
    // The path in quotes and " /S" must fit the uninstaller's command line buffer.
    if (exePath.isEmpty() || exePath.size() + 5 > MaxCommandLineLength) {
        error = QStringLiteral("命令行转换失败");
        return false;
    }
    if (!m_runner) {
        error = QStringLiteral("启动卸载程序失败，错误码: %1").arg(-1);
        return false;
    }
    const ProcessRunner::Result result =
        m_runner->run(QDir::toNativeSeparators(exePath), {QStringLiteral("/S")}, UninstallerTimeoutMs);
    if (!result.started) {
        error = QStringLiteral("启动卸载程序失败，错误码: %1").arg(result.errorText);
        return false;
    }
    if (!result.finished) {
        error = QStringLiteral("等待卸载进程失败，错误码: %1").arg(result.errorText);
        return false;
    }
    if (result.exitCode != 0) {
        error = QStringLiteral("卸载程序执行完成，但退出码非0（可能卸载失败），退出码: %1").arg(result.exitCode);
        return false;
    }
    return true;
}

bool HeadsetSoftwareInstaller::runElevated(const QString& file, const QStringList& parameters)
{
    const ProcessRunner::Result result =
        m_runner ? m_runner->runElevated(file, parameters, InstallerTimeoutMs) : ProcessRunner::Result();
    if (!result.started) {
        qDebug().noquote() << "ShellExecuteEx failed or User cancelled UAC.";
        return false;
    }
    if (result.timedOut)
        qWarning().noquote() << "elevated installer did not finish in time:" << file;
    return result.finished && result.exitCode == 0;
}

bool HeadsetSoftwareInstaller::runInstallerSilently(const QString& installerPath)
{
    if (installerPath.isEmpty()) {
        qDebug().noquote() << "安装程序路径为空，跳过启动";
        return false;
    }
    if (!QFileInfo(installerPath).isFile()) {
        qDebug().noquote() << "安装程序文件不存在！路径：" << installerPath;
        return false;
    }
    if (!isUnder(installerPath, {audioDriverFolder()})) {
        qWarning().noquote() << "installer refused, not in the program's driver folder:" << installerPath;
        return false;
    }
    const QString program = QDir::toNativeSeparators(installerPath);
    qDebug().noquote() << "启动静默安装：" << program;
    qDebug().noquote() << "参数：" << SilentArguments.join(QLatin1Char(' '));
    const ProcessRunner::Result result =
        m_runner ? m_runner->run(program, SilentArguments, InstallerTimeoutMs) : ProcessRunner::Result();
    if (!result.started) {
        qDebug().noquote() << "安装程序启动失败！错误：" << result.errorText;
        return false;
    }
    qDebug().noquote() << "安装程序已成功启动，开始静默安装...";
    if (!result.finished) {
        qDebug().noquote() << "安装程序运行出错：" << result.errorText << "错误类型："
                           << (result.timedOut ? "Timedout" : "Crashed");
        return false;
    }
    qDebug().noquote() << "安装程序运行结束：退出码=" << result.exitCode << "状态=" << "NormalExit";
    if (result.exitCode == 0) {
        qDebug().noquote() << "驱动安装成功！";
        return true;
    }
    qDebug().noquote() << "驱动安装失败，退出码：" << result.exitCode;
    return false;
}

QString HeadsetSoftwareInstaller::driverStoreTool() const
{
    // From this 32-bit program the 64-bit tool is reached through Sysnative.
    const QString windir = qEnvironmentVariable("WINDIR");
    const QString native = forwardSlashes(windir + QStringLiteral("\\Sysnative\\pnputil.exe"));
    if (QFileInfo::exists(native))
        return QDir::toNativeSeparators(native);
    return QDir::toNativeSeparators(forwardSlashes(windir + QStringLiteral("\\System32\\pnputil.exe")));
}

bool HeadsetSoftwareInstaller::installDriver(const QString& packagePath)
{
    if (!QFileInfo::exists(packagePath)) {
        qDebug().noquote() << "内核文件不存在: " << packagePath;
        return false;
    }
    if (!isUnder(packagePath, {audioDriverFolder()})) {
        qWarning().noquote() << "driver package refused, not in the program's driver folder:" << packagePath;
        return false;
    }
    // The package path is one argument of its own, never part of a command line.
    const QStringList arguments{QStringLiteral("/add-driver"), QDir::toNativeSeparators(packagePath),
                                QStringLiteral("/install")};
    const QString tool = driverStoreTool();
    const ProcessRunner::Result result =
        m_runner ? m_runner->run(tool, arguments, DriverToolTimeoutMs) : ProcessRunner::Result();
    if (!result.started) {
        qDebug().noquote() << "driver store tool could not be started:" << tool << result.errorText;
        return false;
    }
    const QString output = QString::fromUtf8(result.output).trimmed();
    if (!output.isEmpty())
        qDebug().noquote() << "Driver Install Log:" << output;
    if (!result.finished) {
        qDebug().noquote() << "driver store tool did not finish:" << result.errorText;
        return false;
    }
    qDebug().noquote() << "driver store tool finished. ExitCode:" << result.exitCode;
    return result.exitCode == 0 || result.exitCode == DriverToolRebootRequired;
}

// The headset software decisions on a fake registry and program folder, and the
// installation run on the fake process runner: what is offered for an
// installed, old, absent or unreadable kit and for the driver and plug-in, and
// that nothing is started before the user asks, nor twice in a session.

#include "FakeProcessRunner.h"
#include "FakeRegistry.h"
#include "HeadsetSoftwareInstaller.h"
#include "LinuxProcessRunner.h"
#include "LinuxRegistry.h"
#include "TestWait.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString KitKey = QStringLiteral("SOFTWARE\\VuqSoundKit");
const QString UninstallKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VuqSoundKit");
const QString EnumKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\SWD\\DRIVERENUM");

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("MZ");
}

enum class Kit { Absent, Ours, OursOld, OtherProgram, OursUnreadable, OursDenied, Ours32 };

} // namespace

Q_DECLARE_METATYPE(Kit)

class tst_HeadsetSoftwareInstaller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void kitDecision_data();
    void kitDecision();
    void kitVersionErrorTexts_data();
    void kitVersionErrorTexts();
    void driverAndPluginDecision_data();
    void driverAndPluginDecision();
    void installRunsOnlyAfterTheUserAndOncePerSession();
    void driverStoreToolGetsAnArgumentVector();
    void uninstallerOutsideTheKitFolderIsRefused();
    void failedUninstallInstallsNothing();
    void scriptTextIsKeptAsGenerated();
    void linuxRegistryFile();
    void linuxProcessRunner();
    void onLinuxNothingIsInstalled();

private:
    QString appDir() const { return m_dir->filePath("app"); }
    QString kitFolder() const { return m_dir->filePath("ProgramFiles/VuqSoundKit"); }
    void setKit(Kit kit);
    HeadsetSoftwareInstaller* installer();

    std::unique_ptr<QTemporaryDir> m_dir;
    FakeRegistry m_registry;
    std::unique_ptr<FakeProcessRunner> m_runner;
    std::unique_ptr<HeadsetSoftwareInstaller> m_installer;
};

void tst_HeadsetSoftwareInstaller::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_registry = FakeRegistry();
    m_runner = std::make_unique<FakeProcessRunner>();
    // No Windows folder: the driver file is never found on disk.
    qputenv("WINDIR", m_dir->filePath("Windows").toLocal8Bit());
    touch(kitFolder() + "/Uninstall.exe");
    touch(appDir() + "/default/AudioDriver/TZ6 Pro/TZ6 Pro-2.1.exe");
    touch(appDir() + "/default/AudioDriver/TZ4/DRIVER/ZORVI_TZ4.Inf");
    touch(appDir() + "/default/AudioDriver/TZ4/APO/FxPlugSetup.exe");
}

void tst_HeadsetSoftwareInstaller::cleanup()
{
    m_installer.reset();
    qunsetenv("WINDIR");
}

HeadsetSoftwareInstaller* tst_HeadsetSoftwareInstaller::installer()
{
    if (!m_installer) {
        m_installer = std::make_unique<HeadsetSoftwareInstaller>(&m_registry, m_runner.get(), appDir());
        m_installer->setKitInstallRoots({m_dir->filePath("ProgramFiles")});
    }
    return m_installer.get();
}

void tst_HeadsetSoftwareInstaller::setKit(Kit kit)
{
    if (kit == Kit::Absent)
        return;
    const QString program = kit == Kit::OtherProgram ? "other.exe" : "ZORVI.EXE";
    if (kit == Kit::Ours32) {
        m_registry.setValue(KitKey, "UIAppName", program, Registry::View::Bits32);
    } else {
        m_registry.setValue(KitKey, "UIAppName", program);
    }
    m_registry.setValue(KitKey, "InstallPath", QDir::toNativeSeparators(kitFolder()) + "  ");
    if (kit == Kit::OursUnreadable)
        m_registry.setValueStatus(UninstallKey, "DisplayVersion", Registry::Status::ReadFailed, 5);
    else if (kit == Kit::OursDenied)
        m_registry.setKeyStatus(UninstallKey, Registry::Status::AccessDenied);
    else
        m_registry.setValue(UninstallKey, "DisplayVersion", kit == Kit::OursOld ? " 2.0 " : "2.1");
}

void tst_HeadsetSoftwareInstaller::kitDecision_data()
{
    QTest::addColumn<Kit>("kit");
    QTest::addColumn<bool>("uninstall");
    QTest::addColumn<bool>("install");
    QTest::newRow("installed and current") << Kit::Ours << false << false;
    QTest::newRow("installed, old version") << Kit::OursOld << true << true;
    QTest::newRow("32-bit view, old") << Kit::Ours32 << false << false;
    QTest::newRow("absent") << Kit::Absent << false << true;
    QTest::newRow("another program's kit") << Kit::OtherProgram << false << true;
    QTest::newRow("version unreadable") << Kit::OursUnreadable << false << false;
    QTest::newRow("version access denied") << Kit::OursDenied << false << false;
}

// Fault caught: a kit removed because its version could not be read, a
// current kit installed again, or another program's kit uninstalled.
void tst_HeadsetSoftwareInstaller::kitDecision()
{
    QFETCH(Kit, kit);
    QFETCH(bool, uninstall);
    QFETCH(bool, install);
    setKit(kit);
    if (kit == Kit::Ours32)
        m_registry.setValue(UninstallKey, "DisplayVersion", "2.1");
    const HeadsetSoftwareInstaller::Plan plan = installer()->planFor("TZ6 Pro");
    QCOMPARE(!plan.uninstaller.isEmpty(), uninstall);
    QCOMPARE(!plan.kitInstaller.isEmpty(), install);
    if (uninstall)
        QCOMPARE(plan.uninstaller, QDir::cleanPath(kitFolder() + "/Uninstall.exe"));
    if (install)
        QCOMPARE(plan.kitInstaller, appDir() + "/default/AudioDriver/TZ6 Pro/TZ6 Pro-2.1.exe");
    QVERIFY(plan.driverPackage.isEmpty());
    // Deciding starts nothing.
    installer()->checkListedHeadset("TZ6 Pro");
    QCOMPARE(installer()->installPending(), uninstall || install);
    QVERIFY(m_runner->calls().isEmpty());
}

void tst_HeadsetSoftwareInstaller::kitVersionErrorTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("key missing") << int(Registry::Status::KeyMissing)
                                 << "注册表项不存在: HKEY_LOCAL_MACHINE\\" + UninstallKey;
    QTest::newRow("denied") << int(Registry::Status::AccessDenied) << "权限不足：需要以管理员身份运行程序";
    QTest::newRow("open failed") << int(Registry::Status::OpenFailed) << "打开注册表失败，错误码: 7";
    QTest::newRow("value missing") << int(Registry::Status::ValueMissing)
                                   << "DisplayVersion 键值不存在: HKEY_LOCAL_MACHINE\\" + UninstallKey;
    QTest::newRow("read failed") << int(Registry::Status::ReadFailed) << "读取 DisplayVersion 失败，错误码: 7";
}

void tst_HeadsetSoftwareInstaller::kitVersionErrorTexts()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    if (status == int(Registry::Status::ValueMissing) || status == int(Registry::Status::ReadFailed))
        m_registry.setValueStatus(UninstallKey, "DisplayVersion", Registry::Status(status), 7);
    else if (status != int(Registry::Status::KeyMissing))
        m_registry.setKeyStatus(UninstallKey, Registry::Status(status), 7);
    bool ok = true;
    QCOMPARE(installer()->readKitDisplayVersion(&ok), text);
    QCOMPARE(ok, false);
}

void tst_HeadsetSoftwareInstaller::driverAndPluginDecision_data()
{
    QTest::addColumn<QString>("driverBy");
    QTest::addColumn<QVariant>("hardwareId");
    QTest::addColumn<bool>("driver");
    QTest::addColumn<bool>("plugin");
    QTest::newRow("both missing") << "" << QVariant() << true << true;
    QTest::newRow("driver by service key only") << "service" << QVariant() << false << true;
    QTest::newRow("driver file") << "file" << QVariant() << false << true;
    QTest::newRow("plug-in as string list")
        << "" << QVariant(QStringList{"SWD\\OTHER", "SWD\\VID_24AE&PID_7204"}) << true << false;
    QTest::newRow("plug-in in one text, any case")
        << "service" << QVariant(QString("swd\\x;\r\nSWD\\vid_24ae&pid_7204\n")) << false << false;
    QTest::newRow("other hardware only") << "service" << QVariant(QString("SWD\\PID_7205;SWD\\X")) << false << true;
}

// Fault caught: a present driver installed again, or the plug-in's hardware id
// missed in one of its forms.
void tst_HeadsetSoftwareInstaller::driverAndPluginDecision()
{
    QFETCH(QString, driverBy);
    QFETCH(QVariant, hardwareId);
    if (driverBy == "service")
        m_registry.setValue("SYSTEM\\CurrentControlSet\\Services\\ZORVI_TZ4", "ImagePath", "\\SystemRoot\\x.sys");
    if (driverBy == "file")
        touch(m_dir->filePath("Windows/System32/drivers/ZORVI_TZ4.sys"));
    m_registry.setValue(EnumKey + "\\A", "HardwareID", QString("SWD\\NOTHING"));
    if (hardwareId.isValid())
        m_registry.setValue(EnumKey + "\\B\\0000", "HardwareID", hardwareId);
    const HeadsetSoftwareInstaller::Plan plan = installer()->planFor("TZ4 Gaming");
    QTEST(!plan.driverPackage.isEmpty(), "driver");
    QTEST(!plan.pluginSetup.isEmpty(), "plugin");
    QVERIFY(plan.kitInstaller.isEmpty());
}

// Fault caught: a program started by the list rebuild, an elevation request
// repeated in one session, or the installer waited for on the GUI thread.
void tst_HeadsetSoftwareInstaller::installRunsOnlyAfterTheUserAndOncePerSession()
{
    setKit(Kit::OursOld);
    HeadsetSoftwareInstaller* inst = installer();
    QSignalSpy pending(inst, &HeadsetSoftwareInstaller::installPendingChanged);
    inst->checkListedHeadset("TZ6 Pro");
    inst->checkListedHeadset("TZ4 Gaming");
    QCOMPARE(inst->pendingDeviceName(), QStringLiteral("TZ4 Gaming"));
    QVERIFY(m_runner->calls().isEmpty());

    QSignalSpy finished(inst, &HeadsetSoftwareInstaller::installFinished);
    QVERIFY(inst->installNow());
    QVERIFY(inst->installing());
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!inst->installing());
    QVERIFY(!inst->installPending());

    const QList<FakeProcessRunner::Call> calls = m_runner->calls();
    QCOMPARE(calls.size(), 2);
    QVERIFY(calls.at(0).program.endsWith("pnputil.exe"));
    QCOMPARE(calls.at(0).elevated, false);
    QCOMPARE(calls.at(1).program, QDir::toNativeSeparators(appDir() + "/default/AudioDriver/TZ4/APO/FxPlugSetup.exe"));
    QCOMPARE(calls.at(1).arguments, QStringList({"/S", "/quiet"}));
    QCOMPARE(calls.at(1).elevated, true);
    QVERIFY(calls.at(1).timeoutMs > 0);

    // Later rebuilds offer nothing more this session.
    inst->checkListedHeadset("TZ6 Pro");
    QVERIFY(!inst->installPending());
    QCOMPARE(inst->installNow(), false);
    QCOMPARE(m_runner->calls().size(), 2);
}

// Fault caught: the package path pasted into a command line or a shell started.
void tst_HeadsetSoftwareInstaller::driverStoreToolGetsAnArgumentVector()
{
    const QString package = appDir() + "/default/AudioDriver/TZ4/DRIVER/ZORVI_TZ4.Inf";
    QVERIFY(installer()->installDriver(package));
    const QList<FakeProcessRunner::Call> calls = m_runner->calls();
    QCOMPARE(calls.size(), 1);
    QVERIFY(!calls.first().program.contains("cmd", Qt::CaseInsensitive));
    QCOMPARE(calls.first().arguments, QStringList({"/add-driver", QDir::toNativeSeparators(package), "/install"}));

    // A restart-pending answer is success; any other code is not.
    m_runner->setResult(calls.first().program, FakeProcessRunner::exitedWith(3010));
    QVERIFY(installer()->installDriver(package));
    m_runner->setResult(calls.first().program, FakeProcessRunner::exitedWith(1));
    QVERIFY(!installer()->installDriver(package));
}

// Fault caught: a program named by the registry run from anywhere.
void tst_HeadsetSoftwareInstaller::uninstallerOutsideTheKitFolderIsRefused()
{
    const QString elsewhere = m_dir->filePath("Downloads/Uninstall.exe");
    touch(elsewhere);
    QString error;
    QVERIFY(!installer()->runUninstaller(elsewhere, error));
    QVERIFY(error.contains("not below an expected install folder"));
    QVERIFY(!installer()->runUninstaller(m_dir->filePath("ProgramFiles/VuqSoundKit/../../Downloads/Uninstall.exe"), error));
    QVERIFY(!installer()->runUninstaller(kitFolder() + "/Missing.exe", error));
    QCOMPARE(error, "卸载程序不存在: " + kitFolder() + "/Missing.exe");
    touch(kitFolder() + "/readme.txt");
    QVERIFY(!installer()->runUninstaller(kitFolder() + "/readme.txt", error));
    QCOMPARE(error, "不是有效的可执行文件: " + kitFolder() + "/readme.txt");
    QVERIFY(!installer()->runInstallerSilently(elsewhere));
    QVERIFY(m_runner->calls().isEmpty());

    QVERIFY(installer()->runUninstaller(kitFolder() + "/Uninstall.exe", error));
    QCOMPARE(m_runner->calls().first().arguments, QStringList({"/S"}));
}

void tst_HeadsetSoftwareInstaller::failedUninstallInstallsNothing()
{
    setKit(Kit::OursOld);
    const HeadsetSoftwareInstaller::Plan plan = installer()->planFor("TZ6 Pro");
    m_runner->setResult(QDir::toNativeSeparators(plan.uninstaller), FakeProcessRunner::exitedWith(2));
    QVERIFY(!installer()->runPlan(plan));
    QCOMPARE(m_runner->calls().size(), 1);

    ProcessRunner::Result hung;
    hung.started = true;
    hung.timedOut = true;
    hung.errorText = "timed out";
    m_runner->setResult(QDir::toNativeSeparators(plan.uninstaller), hung);
    QString error;
    QVERIFY(!installer()->runUninstaller(plan.uninstaller, error));
    QCOMPARE(error, QStringLiteral("等待卸载进程失败，错误码: timed out"));
}

void tst_HeadsetSoftwareInstaller::scriptTextIsKeptAsGenerated()
{
    const QByteArray script = HeadsetSoftwareInstaller::driverInstallScript("C:\\K BAY\\ZORVI_TZ4.Inf");
    QCOMPARE(script, QByteArray("@echo off\n"
                                "chcp 65001\n"
                                "IF EXIST \"%WINDIR%\\Sysnative\\pnputil.exe\" (\n"
                                "  \"%WINDIR%\\Sysnative\\pnputil.exe\" /add-driver \"C:\\K BAY\\ZORVI_TZ4.Inf\" /install\n"
                                ") ELSE (\n"
                                "  \"%WINDIR%\\System32\\pnputil.exe\" /add-driver \"C:\\K BAY\\ZORVI_TZ4.Inf\" /install\n"
                                ")\n"));
}

// Fault caught: the Linux store reading other keys than the Windows-style path
// names, or a missing file read as anything but missing keys.
void tst_HeadsetSoftwareInstaller::linuxRegistryFile()
{
    const QString path = m_dir->filePath("registry.ini");
    LinuxRegistry registry(path);
    QCOMPARE(registry.read(KitKey, "UIAppName", Registry::View::Bits64).status, Registry::Status::KeyMissing);
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue("64/software/vuqsoundkit/UIAppName", "zorvi.exe");
        file.setValue("64/system/currentcontrolset/enum/swd/driverenum/a1/HardwareID",
                      QStringList{"SWD\\X", "SWD\\PID_7204"});
    }
    const Registry::Value name = registry.read("HKEY_LOCAL_MACHINE\\SOFTWARE\\VuqSoundKit", "UIAppName",
                                               Registry::View::Bits64);
    QVERIFY(name.ok());
    QCOMPARE(name.data.toString(), QStringLiteral("zorvi.exe"));
    QCOMPARE(registry.read(KitKey, "InstallPath", Registry::View::Bits64).status, Registry::Status::ValueMissing);
    QCOMPARE(registry.read(KitKey, "UIAppName", Registry::View::Bits32).status, Registry::Status::KeyMissing);
    QCOMPARE(registry.childKeys(EnumKey, Registry::View::Bits64), QStringList({"a1"}));
    HeadsetSoftwareInstaller onLinux(&registry, m_runner.get(), appDir());
    QVERIFY(onLinux.isKitOfThisProgram());
    QVERIFY(onLinux.isPluginPresent());
}

void tst_HeadsetSoftwareInstaller::linuxProcessRunner()
{
    LinuxProcessRunner runner;
    const ProcessRunner::Result echoed = runner.run("echo", {"a b", "$HOME;x"}, 5000);
    QVERIFY(echoed.succeeded());
    // Arguments reach the program as they are: nothing expands them.
    QCOMPARE(echoed.output, QByteArray("a b $HOME;x\n"));
    QVERIFY(!runner.run(m_dir->filePath("missing-program"), {}, 1000).started);
    const ProcessRunner::Result elevated = runner.runElevated("echo", {}, 1000);
    QVERIFY(!elevated.started);
    QCOMPARE(elevated.errorText, QStringLiteral("not supported on this platform"));
}

// Fault caught: the Linux build trying to install Windows software.
void tst_HeadsetSoftwareInstaller::onLinuxNothingIsInstalled()
{
    LinuxRegistry registry(m_dir->filePath("no-registry.ini"));
    LinuxProcessRunner runner;
    HeadsetSoftwareInstaller onLinux(&registry, &runner, m_dir->filePath("no-app"));
    QVERIFY(onLinux.planFor("TZ6 Pro").isEmpty());
    QVERIFY(onLinux.planFor("TZ4 Gaming").isEmpty());
    // With the packages present the plug-in step fails through its own path.
    HeadsetSoftwareInstaller shipped(&registry, &runner, appDir());
    HeadsetSoftwareInstaller::Plan plan = shipped.planFor("TZ4 Gaming");
    plan.driverPackage.clear();
    QVERIFY(!plan.pluginSetup.isEmpty());
    QVERIFY(!shipped.runPlan(plan));
}

KBAY_TEST_MAIN(tst_HeadsetSoftwareInstaller)
#include "tst_HeadsetSoftwareInstaller.moc"

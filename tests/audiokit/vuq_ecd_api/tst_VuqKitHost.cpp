// A host program of our own loads vuq_ecd_api at run time, as the kit's host
// does, and drives the kit's life cycle by the exports' C names on a registry
// fixture, the simulated kit device and the stand-in plug-in beside it.

#include "FakeAudioEndpoints.h"
#include "KitInstallRig.h"
#include "KitParamPacket.h"
#include "SharedMemory.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <dlfcn.h>
#include <unistd.h>

class tst_VuqKitHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportedNames();
    void initThenUnInitLeaveTheEndpoints();
    void exceptionInsideIsMinusOne();

private:
    template <typename F>
    F find(const char* name)
    {
        return reinterpret_cast<F>(dlsym(library, name));
    }
    void* library = nullptr;
};

void tst_VuqKitHost::initTestCase()
{
    if (geteuid() == 0)
        qputenv("SUDO_UID", "0");
    library = dlopen(VUQ_ECD_API_FILE, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library, dlerror());
}

void tst_VuqKitHost::cleanupTestCase()
{
    if (library)
        dlclose(library);
}

// Fault caught: an export missing from the library's dynamic symbols, or the
// debugger outputs under C names where hosts look for their C++ names.
void tst_VuqKitHost::exportedNames()
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral(VUQ_ECD_API_FILE)});
    QVERIFY(nm.waitForFinished(TestWait::Ms));
    QStringList defined;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3 && fields.at(1) == "T")
            defined.append(QString::fromLatin1(fields.at(2)));
    }
    for (const char* name : {"init", "getDeviceCount", "getDeviceInfo", "setDeviceProperty", "releaseDeviceInfo",
                             "unInit", "_is_task_running", "_start_task", "_kill_task", "_IsRunningAsAdmin",
                             "_RestartAsAdmin", "_IsGlobalMutexExist", "_IsAlreadyRun", "_Z4_dbgPKcz",
                             "_Z5_dbgwPKwz"})
        QVERIFY2(defined.contains(QLatin1String(name)), name);
    QVERIFY(!defined.contains(QStringLiteral("_dbg")));
    // Nothing of the kit's own code is exported.
    for (const QString& name : defined)
        QVERIFY2(!name.contains(QLatin1String("DeviceAPOInfo")) && !name.contains(QLatin1String("KitLifecycle")),
                 qPrintable(name));
}

// Fault caught: a host's init and unInit leaving the endpoints otherwise than
// they were, or the kit's values behind.
void tst_VuqKitHost::initThenUnInitLeaveTheEndpoints()
{
    KitInstallRig rig;
    FakeAudioEndpoints audio;
    AudioEndpoints::install(&audio);
    SharedMemory::install(nullptr);
    const QMap<QString, QVariant> fx{{KitFixture::slot(0), QStringLiteral("{12345678-1234-1234-1234-123456789ABC}")}};
    rig.addTz6(&fx, nullptr);
    const QMap<QString, QString> before = KitFixture::snapshot(rig.registry, KitFixture::treeKey());
    auto init = find<int (*)()>("init");
    auto getDeviceInfo = find<int (*)(int, unsigned char*)>("getDeviceInfo");
    auto setDeviceProperty = find<int (*)(unsigned char*, int, const unsigned char*)>("setDeviceProperty");
    auto releaseDeviceInfo = find<int (*)(unsigned char*)>("releaseDeviceInfo");
    auto unInit = find<int (*)()>("unInit");
    QVERIFY(init && getDeviceInfo && setDeviceProperty && releaseDeviceInfo && unInit);

    QCOMPARE(init(), 0);
    const Registry::Value installPath = rig.registry.readValue(
        Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\VuqSoundKit"), QStringLiteral("InstallPath"),
        Registry::View::Bits64);
    QCOMPARE(installPath.data.toString(), QCoreApplication::applicationDirPath());
    QVERIFY(KitFixture::snapshot(rig.registry, KitFixture::treeKey()) != before);
    unsigned char record[KitDeviceRecord::Size] = {};
    QCOMPARE(getDeviceInfo(0, record), 1);
    unsigned char gains[KitEqGains::Size] = {0, 0, 0, 0xFA};
    QCOMPARE(setDeviceProperty(record, 3, gains), 1);
    QCOMPARE(releaseDeviceInfo(record), 1);

    QCOMPARE(unInit(), 1);
    QMap<QString, QString> after = KitFixture::snapshot(rig.registry, KitFixture::treeKey());
    for (auto entry = after.begin(); entry != after.end();)
        entry = entry.key().contains(QLatin1String("|{d3993a3f-")) || entry.key().contains(QLatin1String("|{1da5d803-"))
            ? after.erase(entry)
            : entry + 1;
    QCOMPARE(after, before);
    QCOMPARE(rig.registry.valueNames(Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\VuqSoundKit"),
                                     Registry::View::Bits64),
             QStringList());
    QCOMPARE(rig.pluginCalls(), (QStringList{"register", "unregister"}));
    AudioEndpoints::install(nullptr);
}

// Fault caught: an exception inside the library reaching the host, which it
// would end.
void tst_VuqKitHost::exceptionInsideIsMinusOne()
{
    KitInstallRig rig;
    rig.registry.setKeyStatus(QStringLiteral("SOFTWARE\\VuqSoundKit"), Registry::Status::ReadFailed,
                              Registry::ErrorBadDatabase);
    auto getDeviceInfo = find<int (*)(int, unsigned char*)>("getDeviceInfo");
    unsigned char record[KitDeviceRecord::Size] = {};
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^getDeviceInfo failed: ")));
    QCOMPARE(getDeviceInfo(0, record), -1);
}

KBAY_TEST_GUILESS_MAIN(tst_VuqKitHost)
#include "tst_VuqKitHost.moc"

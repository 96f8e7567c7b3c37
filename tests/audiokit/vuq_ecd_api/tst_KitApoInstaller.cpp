// The kit's plug-in put on and taken off the audio endpoints of a registry
// fixture: endpoints without effect values, with the pre- and post-mix pair,
// with stream, mode and endpoint effects and composites, capture endpoints,
// backups of both versions and the older form, a Bluetooth hands-free
// endpoint, an endpoint not present, the protected key, the audio service's
// restart, and a seeded round trip over random effect values.

#include "DeviceAPOInfo.h"
#include "KitApoInstaller.h"
#include "KitHost.h"
#include "KitInstallRig.h"
#include "KitRegistry.h"
#include "RegistryException.h"
#include "TestMain.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

using namespace KitFixture;
using Values = QMap<QString, QVariant>;

namespace {
const auto Machine = Registry::Root::LocalMachine;
const auto View64 = Registry::View::Bits64;

QVariant valueAt(const FakeRegistry& registry, const QString& key, const QString& name)
{
    const Registry::Value value = registry.readValue(Machine, key, name, View64);
    return value.ok() ? value.data : QVariant();
}

QString fxKey(bool capture, const QString& id)
{
    return endpointKey(capture, id) + QStringLiteral("\\FxProperties");
}

QString backupKey(const QString& id)
{
    return backupRootKey() + QLatin1Char('\\') + id;
}

QString randomGuid(QRandomGenerator& random)
{
    return QUuid(random.generate(), quint16(random.generate()), quint16(random.generate()), uchar(random.generate()),
                 uchar(random.generate()), uchar(random.generate()), uchar(random.generate()),
                 uchar(random.generate()), uchar(random.generate()), uchar(random.generate()),
                 uchar(random.generate()))
        .toString(QUuid::WithBraces)
        .toUpper();
}
} // namespace

class tst_KitApoInstaller : public QObject
{
    Q_OBJECT

private slots:
    void endpointWithoutFxProperties();
    void renderPrePostMixPair();
    void captureEndpoint();
    void effectModeOfStreamEndpoints_data();
    void effectModeOfStreamEndpoints();
    void backupVersions_data();
    void backupVersions();
    void installingTwiceChangesNothing();
    void enableAllDevIsExactText();
    void noListedDevicePresent();
    void childSelection_data();
    void childSelection();
    void directoryOfShortPaths_data();
    void directoryOfShortPaths();
    void bluetoothHandsFreeEndpoint();
    void refreshSkipsAbsentAndTakesOlderForm();
    void protectedEndpointKeyTakenOver();
    void failedRestartIsMinusFive();
    void randomRoundTrip();
};

// Fault caught: an endpoint without FxProperties left without the kit, or
// left with an FxProperties key of ours after the kit went.
void tst_KitApoInstaller::endpointWithoutFxProperties()
{
    KitInstallRig rig;
    rig.addTz6(nullptr, nullptr);
    QCOMPARE(KitApoInstaller::applyKitApo(true, true, true, true), 2);
    QCOMPARE(valueAt(rig.registry, fxKey(false, renderId()), QStringLiteral("{b725f130-47ef-101a-a5f1-02608c9eebac},10")),
             QVariant(QStringLiteral("VuqSound Kit")));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(valueAt(rig.registry, backupKey(renderId()), slot(i)), QVariant(QStringLiteral("!KEY")));
    QCOMPARE(rig.pluginCalls(), QStringList{"register"});
    QCOMPARE(rig.services.log().size(), 4);
    QVERIFY(KitApoInstaller::applyKitApo(true, false, true, true) == 2);
    QVERIFY(!rig.registry.keyExists(Machine, fxKey(false, renderId()), View64));
    QVERIFY(!rig.registry.keyExists(Machine, fxKey(true, captureId()), View64));
    QVERIFY(!rig.registry.keyExists(Machine, backupRootKey(), View64));
}

// Fault caught: the endpoint's own effects lost, not recorded as the kit's
// children, or not put back on removal.
void tst_KitApoInstaller::renderPrePostMixPair()
{
    KitInstallRig rig;
    const QString pre = QStringLiteral("{11111111-1111-1111-1111-111111111111}");
    const QString post = QStringLiteral("{22222222-2222-2222-2222-222222222222}");
    const Values fx{{slot(0), pre}, {slot(1), post}};
    rig.addTz6(&fx, nullptr);
    DeviceAPOInfo info;
    QVERIFY(info.load(renderId()));
    QCOMPARE(info.wanted.effectMode, int(DeviceAPOInfo::PrePostMix));
    info.install();
    const QString render = fxKey(false, renderId());
    QCOMPARE(valueAt(rig.registry, backupKey(renderId()), QStringLiteral("PreMixChild")), QVariant(pre));
    QCOMPARE(valueAt(rig.registry, backupKey(renderId()), QStringLiteral("PostMixChild")), QVariant(post));
    QCOMPARE(valueAt(rig.registry, backupKey(renderId()), QStringLiteral("Version")), QVariant(QStringLiteral("2")));
    QVERIFY(!valueAt(rig.registry, render, slot(0)).isValid());
    QVERIFY(!valueAt(rig.registry, render, slot(1)).isValid());
    QCOMPARE(valueAt(rig.registry, render, slot(2)), QVariant(streamClass()));
    QCOMPARE(valueAt(rig.registry, render, slot(4)), QVariant(endpointClass()));
    QCOMPARE(valueAt(rig.registry, render, QStringLiteral("{d3993a3f-99c2-4402-b5ec-a92a0367664b},7")),
             QVariant(QStringList{defaultMode()}));
    // The backup script names the two values, in the kit's data folder.
    QFile script(QDir(rig.dataFolder()).filePath(QStringLiteral("backup_TZ6 Wireless_Speakers.reg")));
    QVERIFY(script.open(QIODevice::ReadOnly));
    const QByteArray text = script.readAll();
    QVERIFY(text.contains(("\"" + slot(0) + "\"=\"" + pre + "\"").toLatin1()));
    QVERIFY(text.contains(("\"" + slot(1) + "\"=\"" + post + "\"").toLatin1()));

    DeviceAPOInfo again;
    QVERIFY(again.load(renderId()));
    QVERIFY(again.isInstalled());
    again.uninstall();
    QCOMPARE(valueAt(rig.registry, render, slot(0)), QVariant(pre));
    QCOMPARE(valueAt(rig.registry, render, slot(1)), QVariant(post));
    QVERIFY(!valueAt(rig.registry, render, slot(2)).isValid());
    QVERIFY(!valueAt(rig.registry, render, slot(4)).isValid());
}

// Fault caught: the endpoint class (a render effect) put on a microphone.
void tst_KitApoInstaller::captureEndpoint()
{
    KitInstallRig rig;
    const Values fx{{slot(2), QStringLiteral("{33333333-3333-3333-3333-333333333333}")}};
    rig.addTz6(nullptr, &fx);
    DeviceAPOInfo info;
    QVERIFY(info.load(captureId()));
    QVERIFY(info.isCapture());
    info.install();
    const QString capture = fxKey(true, captureId());
    QCOMPARE(valueAt(rig.registry, capture, slot(4)), QVariant(defaultMode()));
    QCOMPARE(valueAt(rig.registry, capture, slot(2)), QVariant(streamClass()));
    QVERIFY(!valueAt(rig.registry, capture, QStringLiteral("{d3993a3f-99c2-4402-b5ec-a92a0367664b},7")).isValid());
    QVERIFY(valueAt(rig.registry, capture, QStringLiteral("{d3993a3f-99c2-4402-b5ec-a92a0367664b},5")).isValid());
}

void tst_KitApoInstaller::effectModeOfStreamEndpoints_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<bool>("modeEffects");
    QTest::addColumn<int>("mode");
    QTest::newRow("slots 0 and 1 only") << QStringList{slot(0), slot(1)} << false << 0;
    QTest::newRow("slot 0 and a composite")
        << QStringList{slot(0), QStringLiteral("{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},13")} << false << 2;
    QTest::newRow("stream and endpoint") << QStringList{slot(2), slot(4)} << false << 2;
    QTest::newRow("stream and mode, mode effects") << QStringList{slot(2), slot(3)} << true << 1;
    QTest::newRow("composites only")
        << QStringList{QStringLiteral("{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},14"),
                       QStringLiteral("{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},15")}
        << true << 1;
}

// Fault caught: the kit hosting the endpoint's effects on the wrong pair.
void tst_KitApoInstaller::effectModeOfStreamEndpoints()
{
    QFETCH(QStringList, present);
    QFETCH(bool, modeEffects);
    QFETCH(int, mode);
    KitInstallRig rig;
    Values fx;
    for (const QString& name : present)
        fx.insert(name, QStringLiteral("{44444444-4444-4444-4444-444444444444}"));
    rig.addTz6(&fx, nullptr);
    if (modeEffects)
        rig.registry.setValue(endpointKey(false, renderId()) + QStringLiteral("\\Properties"),
                              QStringLiteral("{b3f8fa53-0004-438e-9003-51a46e139bfc},41"), quint32(1));
    DeviceAPOInfo info;
    QVERIFY(info.load(renderId()));
    QCOMPARE(info.wanted.effectMode, mode);
}

void tst_KitApoInstaller::backupVersions_data()
{
    QTest::addColumn<QVariant>("version");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("without a version") << QVariant() << "1";
    QTest::newRow("version 2") << QVariant(QStringLiteral("2")) << "2";
    QTest::newRow("version 3") << QVariant(QStringLiteral("3")) << "";
    QTest::newRow("version 1 written out") << QVariant(QStringLiteral("1")) << "";
}

// Fault caught: a backup of a form the kit does not know taken as its own
// (its values would be restored wrongly).
void tst_KitApoInstaller::backupVersions()
{
    QFETCH(QVariant, version);
    QFETCH(QString, loaded);
    KitInstallRig rig;
    const QString old = QStringLiteral("{55555555-5555-5555-5555-555555555555}");
    const Values fx{{slot(2), streamClass()}, {slot(4), endpointClass()}};
    rig.addTz6(&fx, nullptr);
    rig.registry.setValue(backupKey(renderId()), slot(2), old);
    rig.registry.setValue(backupKey(renderId()), slot(3), QStringLiteral("!VALUE"));
    if (version.isValid())
        rig.registry.setValue(backupKey(renderId()), QStringLiteral("Version"), version);
    DeviceAPOInfo info;
    if (loaded.isEmpty()) {
        QString raised;
        try {
            info.load(renderId());
        } catch (const RegistryException& exception) {
            raised = exception.message();
        }
        QCOMPARE(raised, QStringLiteral("Unsupported version of APO installation detected!"));
        return;
    }
    QVERIFY(info.load(renderId()));
    QCOMPARE(info.backupVersion, loaded);
    QVERIFY(info.isInstalled());
    QCOMPARE(info.hasOldInstallation(), loaded == QLatin1String("1"));
    QCOMPARE(info.priorEffects[2], old);
    if (loaded == QLatin1String("1"))
        QCOMPARE(info.preMixChild, old);
}

// Fault caught: a second install that backs the kit's own values up as the
// endpoint's, registers the plug-in again or restarts the audio service.
void tst_KitApoInstaller::installingTwiceChangesNothing()
{
    KitInstallRig rig;
    const Values fx{{slot(0), QStringLiteral("{66666666-6666-6666-6666-666666666666}")}};
    rig.addTz6(&fx, &fx);
    QCOMPARE(KitApoInstaller::applyKitApo(true, true, true, true), 2);
    const QMap<QString, QString> backups = snapshot(rig.registry, backupRootKey());
    rig.registry.setValue(fxKey(false, renderId()), QStringLiteral("{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},5"),
                          quint32(1));
    const int restarts = rig.services.log().size();
    QCOMPARE(KitApoInstaller::applyKitApo(true, true, true, true), 0);
    QCOMPARE(snapshot(rig.registry, backupRootKey()), backups);
    QCOMPARE(valueAt(rig.registry, fxKey(false, renderId()), QStringLiteral("{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},5")),
             QVariant(quint32(0)));
    QCOMPARE(rig.pluginCalls(), QStringList{"register"});
    QCOMPARE(rig.services.log().size(), restarts);
}

// Fault caught: "TRUE" taken for "true", putting the kit on every endpoint of
// the machine.
void tst_KitApoInstaller::enableAllDevIsExactText()
{
    KitInstallRig rig;
    rig.addTz6(nullptr, nullptr);
    const Values other{{slot(0), QStringLiteral("{77777777-7777-7777-7777-777777777777}")}};
    addEndpoint(rig.registry, false, otherId(), QStringLiteral("USB\\VID_1234&PID_5678\\1"),
                QStringLiteral("Other speakers"), &other);
    rig.registry.setValue(QStringLiteral("SOFTWARE\\VuqSoundKit"), QStringLiteral("EnableAllDev"),
                          QStringLiteral("TRUE"));
    QCOMPARE(KitApoInstaller::applyKitApo(true, true, true, true), 2);
    QVERIFY(!rig.registry.keyExists(Machine, backupKey(otherId()), View64));
    rig.registry.setValue(QStringLiteral("SOFTWARE\\VuqSoundKit"), QStringLiteral("EnableAllDev"),
                          QStringLiteral("true"));
    QCOMPARE(KitApoInstaller::applyKitApo(true, true, true, true), 1);
    QVERIFY(rig.registry.keyExists(Machine, backupKey(otherId()), View64));
}

// Fault caught: the kit installed for a device that is not there.
void tst_KitApoInstaller::noListedDevicePresent()
{
    KitInstallRig rig;
    rig.kit.backend.removeDevice(rig.kit.kit);
    rig.addTz6(nullptr, nullptr);
    const QMap<QString, QString> before = snapshot(rig.registry, treeKey());
    QCOMPARE(KitApoInstaller::applyKitApo(true, true, true, true), 0);
    QCOMPARE(snapshot(rig.registry, treeKey()), before);
    QVERIFY(rig.pluginCalls().isEmpty());
    QVERIFY(rig.services.log().isEmpty());
}

void tst_KitApoInstaller::childSelection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("effects");
    QTest::addColumn<QString>("pre");
    QTest::addColumn<QString>("post");
    const QString a = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000000}");
    const QString b = QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000000}");
    const QString v = QStringLiteral("!VALUE");
    QTest::newRow("mode 1, stream pair absent") << 1 << QStringList{a, b, v, v, v} << a << b;
    QTest::newRow("mode 1, slot 0 absent too") << 1 << QStringList{v, b, v, v, v} << "" << b;
    QTest::newRow("mode 0, pair absent on 6.3") << 0 << QStringList{v, v, a, b, v} << a << b;
    QTest::newRow("mode 2") << 2 << QStringList{v, v, a, b, "!KEY"} << a << "";
    QTest::newRow("other mode") << 7 << QStringList{a, b, a, b, a} << "" << "";
}

// Fault caught: the wrong earlier effect hosted as the kit's child, or a marker
// taken for a class id.
void tst_KitApoInstaller::childSelection()
{
    QFETCH(int, mode);
    QFETCH(QStringList, effects);
    QFETCH(QString, pre);
    QFETCH(QString, post);
    FakeRegistry registry;
    Registry::install(&registry);
    DeviceAPOInfo info;
    info.applied.effectMode = mode;
    for (int i = 0; i < 5; ++i)
        info.priorEffects[i] = effects.at(i);
    QCOMPARE(info.selectPreMixChild(), pre);
    QCOMPARE(info.selectPostMixChild(), post);
    Registry::install(nullptr);
}

void tst_KitApoInstaller::directoryOfShortPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("four characters") << "C:\\a" << "C:";
    QTest::newRow("three characters") << "C:\\" << "";
    QTest::newRow("Linux path") << "/opt/kit/host" << "/opt/kit";
    QTest::newRow("no separator") << "hostprogram" << "";
}

// Fault caught: the plug-in looked for in the wrong folder.
void tst_KitApoInstaller::directoryOfShortPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(KitHost::directoryOf(path), folder);
}

// Fault caught: a Bluetooth headset's hands-free endpoint not matched by its
// device's name, or one outside the address range taken.
void tst_KitApoInstaller::bluetoothHandsFreeEndpoint()
{
    KitInstallRig rig;
    addEndpoint(rig.registry, true, otherId(), QStringLiteral("BTHHFENUM\\{0000111E-0000-1000-8000-00805F9B34FB}_1"),
                QStringLiteral("Headset"), nullptr, QStringLiteral("TZ6 Buds Hands-Free"));
    rig.bluetooth.setDevices({{QStringLiteral("TZ6 Buds"), 0x0011223344AAull}});
    QCOMPARE(KitApoInstaller::applyToBluetoothDevice(true, true, 0x01001122, 0x334500, 0x3346FF), -1);
    QCOMPARE(KitApoInstaller::applyToBluetoothDevice(true, true, 0x01001122, 0x334400, 0x3344FF), 1);
    QVERIFY(rig.registry.keyExists(Machine, backupKey(otherId()), View64));
    QCOMPARE(KitApoInstaller::applyToBluetoothDevice(true, true, 0x01001122, 0x334400, 0x3344FF), 0);
    QCOMPARE(KitApoInstaller::applyToBluetoothDevice(true, false, 0x01001122, 0x334400, 0x3344FF), 1);
    QVERIFY(!rig.registry.keyExists(Machine, fxKey(true, otherId()), View64));
}

// Fault caught: an endpoint that is not present refreshed as if it were, or a
// kit installed in the older form restored without its recorded child.
void tst_KitApoInstaller::refreshSkipsAbsentAndTakesOlderForm()
{
    KitInstallRig rig;
    const QString old = QStringLiteral("{88888888-8888-8888-8888-888888888888}");
    const Values fx{{slot(0), streamClass()}};
    rig.addTz6(&fx, nullptr);
    rig.registry.setValue(backupRootKey(), renderId(), old);
    DeviceAPOInfo info;
    QVERIFY(info.refresh(renderId(), QString()));
    QCOMPARE(info.preMixChild, old);
    QCOMPARE(info.priorEffects[0], old);
    info.uninstall();
    QCOMPARE(valueAt(rig.registry, fxKey(false, renderId()), slot(0)), QVariant(old));
    QVERIFY(!rig.registry.keyExists(Machine, backupRootKey(), View64));

    rig.registry.setValue(endpointKey(true, captureId()), QStringLiteral("DeviceState"), quint32(4));
    QVERIFY(!info.refresh(captureId(), QString()));
    QVERIFY(info.load(captureId()));
}

// Fault caught: an endpoint whose key the system protects left without the
// kit (its FxProperties cannot be created before the key is taken over).
void tst_KitApoInstaller::protectedEndpointKeyTakenOver()
{
    KitInstallRig rig;
    rig.addTz6(nullptr, nullptr);
    rig.registry.protectKey(Machine, endpointKey(false, renderId()));
    DeviceAPOInfo info;
    QVERIFY(info.load(renderId()));
    info.install();
    QVERIFY(rig.registry.keyExists(Machine, fxKey(false, renderId()), View64));
    QCOMPARE(valueAt(rig.registry, fxKey(false, renderId()), slot(2)), QVariant(streamClass()));
    QVERIFY(rig.registry.keyOwner(Machine, endpointKey(false, renderId()), View64).contains(
        QStringLiteral("Administrators")));
}

// Fault caught: a failed audio service restart reported as success.
void tst_KitApoInstaller::failedRestartIsMinusFive()
{
    KitInstallRig rig;
    rig.addTz6(nullptr, nullptr);
    rig.services.failCall(QStringLiteral("StartService"), QStringLiteral("AudioSrv"), 5);
    const int boxes = KitHost::messageBoxes().size();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("StartService failed for service")));
    QCOMPARE(KitApoInstaller::applyKitApo(true, true, true, true), KitApoInstaller::ServiceRestartFailed);
    QCOMPARE(KitHost::messageBoxes().size(), boxes + 1);
    QVERIFY(KitHost::messageBoxes().last().startsWith(QStringLiteral("StartService failed for service \"AudioSrv\"")));
    // The registry changes stay.
    QVERIFY(rig.registry.keyExists(Machine, backupKey(renderId()), View64));
}

// Fault caught: anything of an endpoint's own effect values lost or changed by
// an install and uninstall (the processing modes and Disable_SysFx are left
// as the kit set them).
void tst_KitApoInstaller::randomRoundTrip()
{
    const quint32 seed = qEnvironmentVariableIsSet("KBAY_KIT_SEED")
        ? quint32(qEnvironmentVariableIntValue("KBAY_KIT_SEED"))
        : QRandomGenerator::global()->generate();
    qInfo("seed %u (KBAY_KIT_SEED)", seed);
    QRandomGenerator random(seed);
    const QStringList extras{QStringLiteral("{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},13"),
                             QStringLiteral("{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},14"),
                             QStringLiteral("{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},15"),
                             QStringLiteral("{b725f130-47ef-101a-a5f1-02608c9eebac},10")};
    for (int round = 0; round < 40; ++round) {
        KitInstallRig rig;
        Values fx[2];
        for (Values& values : fx) {
            for (int i = 0; i < 5; ++i) {
                if (random.bounded(2))
                    values.insert(slot(i), randomGuid(random));
            }
            for (const QString& extra : extras) {
                if (random.bounded(3) == 0)
                    values.insert(extra, randomGuid(random));
            }
        }
        const bool renderFx = random.bounded(4) != 0;
        const bool captureFx = random.bounded(4) != 0;
        rig.addTz6(renderFx ? &fx[0] : nullptr, captureFx ? &fx[1] : nullptr);
        if (random.bounded(2))
            rig.registry.setValue(endpointKey(false, renderId()) + QStringLiteral("\\Properties"),
                                  QStringLiteral("{b3f8fa53-0004-438e-9003-51a46e139bfc},41"), quint32(1));
        QMap<QString, QString> before = snapshot(rig.registry, treeKey());
        QVERIFY(KitApoInstaller::applyKitApo(true, true, true, true) == 2);
        QVERIFY(KitApoInstaller::applyKitApo(true, false, true, true) == 2);
        QMap<QString, QString> after = snapshot(rig.registry, treeKey());
        for (QMap<QString, QString>* state : {&before, &after}) {
            for (auto entry = state->begin(); entry != state->end();) {
                const bool left = entry.key().endsWith(QLatin1String("|{d3993a3f-99c2-4402-b5ec-a92a0367664b},5"))
                    || entry.key().endsWith(QLatin1String("|{d3993a3f-99c2-4402-b5ec-a92a0367664b},7"))
                    || entry.key().endsWith(QLatin1String("|{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},5"));
                entry = left ? state->erase(entry) : entry + 1;
            }
        }
        QCOMPARE(after, before);
        QVERIFY2(!rig.registry.keyExists(Machine, backupRootKey(), View64), qPrintable(QString::number(seed)));
    }
}

KBAY_TEST_GUILESS_MAIN(tst_KitApoInstaller)
#include "tst_KitApoInstaller.moc"

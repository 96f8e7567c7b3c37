// The kit's life-cycle exports on the simulated kit device, the fake registry
// and services, the system's shared memory and the stand-in plug-in: the
// record's blocks and mapping, the stored values, the device count, and
// unInit's steps and failures.

#include "FakeAudioEndpoints.h"
#include "KitEqualizer.h"
#include "KitHost.h"
#include "KitInstallRig.h"
#include "KitParamPacket.h"
#include "KitStoredBlocks.h"
#include "SharedBlock.h"
#include "SharedMemory.h"
#include "SupportedDeviceTable.h"
#include "TestMain.h"
#include "VuqEcdApi.h"

#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const auto LocalMachine = Registry::Root::LocalMachine;
const QString KitKey = QStringLiteral("SOFTWARE\\VuqSoundKit");

QByteArray storedBlock(const FakeRegistry& registry, const QString& name)
{
    return registry.readValue(LocalMachine, KitKey, name, Registry::View::Bits64).data.toByteArray();
}

// The processing block as the plug-in reads it.
QByteArray mappedProcessing()
{
    SharedBlock plugin;
    if (!plugin.OpenExisting(ApoParamMapping::LibrarySize))
        return QByteArray();
    QByteArray bytes(KitProcessingBlock::Size, '\0');
    plugin.Read(bytes.data(), ApoParamMapping::Processing, KitProcessingBlock::Size);
    return bytes;
}

void* blockPointer(const unsigned char* record)
{
    void* pointer = nullptr;
    std::memcpy(&pointer, record + KitDeviceRecord::SharedBlockPointer, sizeof pointer);
    return pointer;
}
} // namespace

class tst_KitLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void deviceInfoDefaultsStored();
    void propertyTypes_data();
    void propertyTypes();
    void zeroGainsGiveIdentityEverywhere();
    void releaseAndRepeatedDeviceInfo();
    void deviceCount();
    void unInitSteps_data();
    void unInitSteps();
    void exceptionInsideIsMinusOne();

private:
    std::unique_ptr<KitInstallRig> rig;
    FakeAudioEndpoints audio;
    unsigned char record[KitDeviceRecord::Size] = {};
};

void tst_KitLifecycle::initTestCase()
{
    if (geteuid() == 0)
        qputenv("SUDO_UID", "0");
}

void tst_KitLifecycle::init()
{
    rig = std::make_unique<KitInstallRig>();
    SharedMemory::install(nullptr);
    AudioEndpoints::install(&audio);
    audio.setMasterLevel(AudioEndpoints::Flow::Render, 0.75f);
    audio.setMasterLevel(AudioEndpoints::Flow::Capture, 0.4f);
    std::memset(record, 0xA5, sizeof record);
}

void tst_KitLifecycle::cleanup()
{
    releaseDeviceInfo(record);
    AudioEndpoints::install(nullptr);
    KitHost::setExecutablePath(QString());
    rig.reset();
}

// Fault caught: a machine without the kit's values left without them, or
// defaults other than the kit's.
void tst_KitLifecycle::deviceInfoDefaultsStored()
{
    QCOMPARE(getDeviceInfo(0, record), 1);
    const QByteArray header = storedBlock(rig->registry, KitStoredBlocks::headerValue());
    QCOMPARE(header.size(), KitHeaderBlock::Size);
    QCOMPARE(qFromLittleEndian<qint32>(header.constData() + KitHeaderBlock::SampleRate), 48000);
    QCOMPARE(qFromLittleEndian<qint32>(header.constData() + KitHeaderBlock::MicVolume), 40);
    QCOMPARE(qFromLittleEndian<qint32>(header.constData() + KitHeaderBlock::RenderVolume), 75);
    const QByteArray processing = storedBlock(rig->registry, KitStoredBlocks::processingValue());
    QCOMPARE(processing.size(), KitProcessingBlock::Size);
    QCOMPARE(int(processing[KitProcessingBlock::MainVolume]), 75);
    // Bands and filters are not stored at this point.
    QCOMPARE(processing.mid(KitProcessingBlock::Bands), QByteArray(KitProcessingBlock::Size - 35, '\0'));
    QCOMPARE(storedBlock(rig->registry, KitStoredBlocks::gainsValue()), QByteArray(KitEqGains::Size, '\0'));
    // The record holds the filled-in block, and the plug-in sees it.
    QCOMPARE(mappedProcessing(), QByteArray(reinterpret_cast<const char*>(record) + 32, KitProcessingBlock::Size));
}

void tst_KitLifecycle::propertyTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("result");
    QTest::newRow("type 0") << 0 << -2;
    QTest::newRow("type 4") << 4 << -2;
    QTest::newRow("processing block with its own filters") << 2 << 1;
}

// Fault caught: an unknown type writing somewhere, or a processing block's
// filters recomputed when the caller gave them.
void tst_KitLifecycle::propertyTypes()
{
    QFETCH(int, type);
    QFETCH(int, result);
    QCOMPARE(getDeviceInfo(0, record), 1);
    unsigned char source[KitProcessingBlock::Size] = {};
    std::memcpy(source, record + 32, sizeof source);
    KitBiquad odd;
    odd.b0 = 0.25f;
    odd.a1 = -0.5f;
    KitEqualizer::putBiquad(source + KitProcessingBlock::Biquads + 2 * KitBiquad::Size, odd);
    const int writes = rig->registry.writeCount();
    QCOMPARE(setDeviceProperty(record, type, source), result);
    if (result < 0) {
        QCOMPARE(rig->registry.writeCount(), writes);
        return;
    }
    const QByteArray given(reinterpret_cast<const char*>(source), KitProcessingBlock::Size);
    QCOMPARE(storedBlock(rig->registry, KitStoredBlocks::processingValue()), given);
    QCOMPARE(mappedProcessing(), given);
}

// Fault caught: 0 dB gains stored as filters that change the sound.
void tst_KitLifecycle::zeroGainsGiveIdentityEverywhere()
{
    QCOMPARE(getDeviceInfo(0, record), 1);
    unsigned char gains[KitEqGains::Size] = {3, 0xFE};
    QCOMPARE(setDeviceProperty(record, 3, gains), 1);
    std::memset(gains, 0, sizeof gains);
    QCOMPARE(setDeviceProperty(record, 3, gains), 1);
    const QByteArray stored = storedBlock(rig->registry, KitStoredBlocks::processingValue());
    const QByteArray mapped = mappedProcessing();
    for (int band = 0; band < 10; ++band) {
        const int at = KitProcessingBlock::Biquads + band * KitBiquad::Size;
        for (const unsigned char* filter : {static_cast<const unsigned char*>(record + 32 + at), reinterpret_cast<const unsigned char*>(stored.constData()) + at,
                                             reinterpret_cast<const unsigned char*>(mapped.constData()) + at}) {
            const KitBiquad biquad = KitEqualizer::biquadAt(filter);
            QCOMPARE(biquad.b0, 1.0f);
            QCOMPARE(biquad.b1, 0.0f);
            QCOMPARE(biquad.b2, 0.0f);
            QCOMPARE(biquad.a1, 0.0f);
            QCOMPARE(biquad.a2, 0.0f);
        }
    }
}

// Fault caught: each getDeviceInfo/releaseDeviceInfo pair leaking a block and
// its mapping (the leak check sees it), or a released record still pointing at
// a freed block.
void tst_KitLifecycle::releaseAndRepeatedDeviceInfo()
{
    QCOMPARE(getDeviceInfo(0, record), 1);
    QVERIFY(blockPointer(record));
    QCOMPARE(getDeviceInfo(0, record), 1);
    QVERIFY(blockPointer(record));
    QCOMPARE(releaseDeviceInfo(record), 1);
    QCOMPARE(blockPointer(record), nullptr);
    QCOMPARE(releaseDeviceInfo(record), 1);
    // Writes after the release reach the registry, not a freed block.
    unsigned char header[KitHeaderBlock::Size] = {1, 2, 3};
    QCOMPARE(setDeviceProperty(record, 1, header), 1);
}

// Fault caught: a device counted once per interface, or an absent one counted.
void tst_KitLifecycle::deviceCount()
{
    QCOMPARE(getDeviceCount(), 1);
    quint32 vendorId = 0;
    quint32 productId = 0;
    quint16 interfaceNumber = 0;
    QVERIFY(SupportedDeviceTable::GetSupportedDevice(1, &vendorId, &productId, &interfaceNumber, nullptr));
    rig->kit.backend.addDevice(std::make_shared<SimKitDevice>(quint16(productId), interfaceNumber));
    rig->kit.backend.addDevice(std::make_shared<SimKitDevice>());
    QCOMPARE(getDeviceCount(), 2);
    rig->kit.backend.removeDevice(rig->kit.kit);
}

void tst_KitLifecycle::unInitSteps_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("pluginCalls");
    QTest::newRow("done") << "" << 1 << QStringList{"register", "unregister"};
    QTest::newRow("no audio service on this system") << "unknown" << 1 << QStringList{"register", "unregister"};
    QTest::newRow("audio service does not restart") << "restart" << -2 << QStringList{"register"};
    QTest::newRow("plug-in refuses") << "refuses" << -3 << QStringList{"register", "unregister"};
    QTest::newRow("plug-in folder writable by others") << "exposed" << -3 << QStringList{"register"};
}

// Fault caught: unInit ending the audio engine by name, going on after a
// failed step, or failing where the system has nothing to restart.
void tst_KitLifecycle::unInitSteps()
{
    QFETCH(QString, setup);
    QFETCH(int, result);
    QFETCH(QStringList, pluginCalls);
    rig->addTz6(nullptr, nullptr);
    QCOMPARE(::init(), 0);
    QCOMPARE(getDeviceInfo(0, record), 1);
    QVERIFY(rig->registry.keyExists(LocalMachine, KitFixture::backupRootKey(), Registry::View::Bits64));
    QTemporaryDir exposed;
    if (setup == QLatin1String("unknown"))
        ServiceManager::install(nullptr);
    if (setup == QLatin1String("restart"))
        rig->services.failCall(QStringLiteral("ControlService"), QStringLiteral("AudioSrv"), 5);
    if (setup == QLatin1String("refuses"))
        qputenv("KIT_PLUGIN_RESULT", "fail");
    if (setup == QLatin1String("exposed")) {
        QVERIFY(QFile::copy(QFileInfo(KitHost::executablePath()).dir().filePath(QStringLiteral("VuqSoundAPO.dll")),
                            exposed.filePath(QStringLiteral("VuqSoundAPO.dll"))));
        QVERIFY(chmod(QFile::encodeName(exposed.path()).constData(), 0777) == 0);
        KitHost::setExecutablePath(exposed.filePath(QStringLiteral("host")));
    }
    QCOMPARE(unInit(), result);
    QCOMPARE(rig->pluginCalls(), pluginCalls);
    const bool removed = result == 1;
    QCOMPARE(!rig->registry.keyExists(LocalMachine, KitFixture::backupRootKey(), Registry::View::Bits64), removed);
    for (const QString& name : {KitStoredBlocks::headerValue(), KitStoredBlocks::processingValue(),
                                KitStoredBlocks::gainsValue(), KitStoredBlocks::installPathValue()})
        QCOMPARE(rig->registry.readValue(LocalMachine, KitKey, name, Registry::View::Bits64).ok(), !removed);
}

// Fault caught: an exception inside an export reaching the host program (which
// it would end), or answered as a success.
void tst_KitLifecycle::exceptionInsideIsMinusOne()
{
    rig->registry.setKeyStatus(KitKey, Registry::Status::ReadFailed, Registry::ErrorBadDatabase);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^getDeviceInfo failed: ")));
    QCOMPARE(getDeviceInfo(0, record), -1);
}

KBAY_TEST_GUILESS_MAIN(tst_KitLifecycle)
#include "tst_KitLifecycle.moc"

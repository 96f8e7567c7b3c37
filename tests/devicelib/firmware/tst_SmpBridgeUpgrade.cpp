// The SMP boot-loader upgrader's bridge method: the lines relayed through the
// simulated WCH HID-to-serial bridge in hidraw mode (feature reports with
// acknowledgement out, input reports back), through the real HID transport
// with the fake clock; the update, the relay's reports, the bridge's status
// and oversized reports, and the fault table with the retry.

#include "FakeClock.h"
#include "FirmwareUpgradeNordicL15.h"
#include "FirmwareUpgraderFactory.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimWchBridge.h"
#include "SmpImageBuilder.h"
#include "SmpMessage.h"
#include "SmpSerialFrames.h"
#include "TestWait.h"
#include "WchFixture.h"

#include <QCborMap>
#include <QCborValue>
#include <QTemporaryDir>
#include <QtTest>

#include "TestMain.h"

#include <memory>

namespace {

constexpr quint16 BridgeVid = 0x373B;
constexpr quint16 BridgePid = 0x4427;

struct SmpBridgeRig
{
    explicit SmpBridgeRig(int imageBytes = 1000)
        : package(imageBytes, QStringLiteral("l15"))
        , running(package.running)
        , slot1(package.slot1)
        , bridge(std::make_shared<SimWchBridge>(BridgeVid, BridgePid, running, package.runningHash()))
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        backend.addDevice(bridge);
    }
    ~SmpBridgeRig()
    {
        upgrader.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }
    // As the dispatch does: package, method, start, its pause, the output side.
    bool start()
    {
        if (!upgrader) {
            upgrader.reset(FirmwareUpgraderFactory::create(
                FirmwareUpgraderFactory::NordicL15,
                {{QStringLiteral("Vid"), BridgeVid},
                 {QStringLiteral("Pid"), BridgePid},
                 {QStringLiteral("ConnectType"), QStringLiteral("wired")},
                 {QStringLiteral("DeviceName"), QStringLiteral("KXL15Mouse")}},
                QStringLiteral("wired")));
            upgrader->m_packagePaths.insert(QStringLiteral("binPath"), folder.path());
            recorder = std::make_unique<wchtest::UpgradeRecorder>(*upgrader);
        }
        if (!upgrader->loadPackage())
            return false;
        upgrader->setUpdateMethod(true);
        upgrader->startRun();
        Clock::current().sleepMs(3000);
        upgrader->startTransfer();
        return true;
    }
    bool waitForEnd()
    {
        QElapsedTimer timer;
        timer.start();
        while (recorder->ends() == 0 && timer.elapsed() < TestWait::Ms)
            QTest::qWait(10);
        upgrader->wait(TestWait::Ms);
        QCoreApplication::processEvents();
        return recorder->ends() == 1;
    }

    FakeClock clock;
    SimHidBackend backend;
    SmpImageBuilder::Package package;
    const QTemporaryDir& folder = package.folder;
    QByteArray running;
    QByteArray slot1;
    std::shared_ptr<SimWchBridge> bridge;
    std::unique_ptr<FirmwareUpgrade> upgrader;
    std::unique_ptr<wchtest::UpgradeRecorder> recorder;
};

} // namespace

class tst_SmpBridgeUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void updateThroughTheBridge_data();
    void updateThroughTheBridge();
    void relayOfAFullLine();
    void noBridge();
    void faults_data();
    void faults();
};

void tst_SmpBridgeUpgrade::updateThroughTheBridge_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("oversized");
    QTest::addColumn<int>("refusals");
    QTest::newRow("1000 bytes") << 1000 << false << 0;
    QTest::newRow("100000 bytes") << 100000 << false << 0;
    QTest::newRow("counts above 63") << 1000 << true << 0;
    QTest::newRow("relays refused four times") << 1000 << false << 4;
}

// Catches a lost answer (the first request before the input collection is
// open), an oversized count read past the report, a refused relay not
// repeated, and the bridge's status report taken as serial data.
void tst_SmpBridgeUpgrade::updateThroughTheBridge()
{
    QFETCH(int, size);
    QFETCH(bool, oversized);
    QFETCH(int, refusals);
    SmpBridgeRig rig(size);
    rig.bridge->setOversizedCounts(oversized);
    rig.bridge->refuseRelays(refusals);
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    QVERIFY2(rig.recorder->errors.isEmpty(), qPrintable(rig.recorder->errorTexts.join(", ")));
    QCOMPARE(rig.recorder->finished, 1);
    QCOMPARE(rig.recorder->progress.last(), 100);
    QCOMPARE(rig.bridge->bootLoaderCommands(), 1);
    QCOMPARE(rig.bridge->bootLoader().runningImage(), rig.slot1);
    if (size == 1000)
        QCOMPARE(rig.recorder->progress, (QList<int>{10, 25, 40, 55, 70, 85, 99, 100}));
}

// Catches a piece of the wrong length or a sequence that does not count on.
void tst_SmpBridgeUpgrade::relayOfAFullLine()
{
    SmpBridgeRig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    // The first upload request is 173 bytes: a first line of 127 bytes.
    QList<QByteArray> relays = rig.bridge->relayReports();
    int start = -1;
    for (int i = 0; i < relays.size(); ++i) {
        if (relays.at(i).mid(3, 2) == QByteArray("\x06\x09") && quint8(relays.at(i).at(1)) == 31
            && i + 4 < relays.size() && quint8(relays.at(i + 4).at(1)) == 8) {
            start = i;
            break;
        }
    }
    QVERIFY(start >= 0);
    QList<int> lengths;
    for (int i = start; i < start + 5; ++i) {
        lengths.append(quint8(relays.at(i).at(1)));
        QCOMPARE(relays.at(i).size(), 33);
        if (i > start)
            QCOMPARE(quint8(relays.at(i).at(2)), quint8(relays.at(i - 1).at(2) + 1));
    }
    QCOMPARE(lengths, (QList<int>{31, 31, 31, 31, 8}));
}

// Catches a bridge search that never ends or ends silently.
void tst_SmpBridgeUpgrade::noBridge()
{
    SmpBridgeRig rig;
    rig.bridge->unplug();
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.recorder->errors, QList<int>{1002});
    QCOMPARE(rig.recorder->errorTexts.first(), QStringLiteral("getDeviceList error!"));
}

void tst_SmpBridgeUpgrade::faults_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("code");
    QTest::newRow("chunk refused") << 2 << int(SimBootLoader::Fault::Fail) << 2059;
    QTest::newRow("chunk unanswered") << 2 << int(SimBootLoader::Fault::Stall) << 2003;
    QTest::newRow("device resets") << 3 << int(SimBootLoader::Fault::Reset) << 2003;
    QTest::newRow("device vanishes") << 3 << int(SimBootLoader::Fault::Vanish) << 2003;
    QTest::newRow("confirm refused") << 8 << int(SimBootLoader::Fault::Fail) << 2059;
    QTest::newRow("reset refused") << 9 << int(SimBootLoader::Fault::Fail) << 2059;
    QTest::newRow("reset unanswered") << 9 << int(SimBootLoader::Fault::Stall) << 2003;
}

// Catches an unanswered request in the bridge method neither repeated nor
// reported, and a device that cannot be updated after the fault.
void tst_SmpBridgeUpgrade::faults()
{
    QFETCH(int, request);
    QFETCH(int, fault);
    QFETCH(int, code);
    SmpBridgeRig rig;
    const auto kind = SimBootLoader::Fault(fault);
    rig.bridge->bootLoader().scriptFault(request, kind);
    if (kind == SimBootLoader::Fault::Stall) {
        for (int i = 1; i <= 3; ++i)
            rig.bridge->bootLoader().scriptFault(request + i, kind);
    }
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.recorder->finished, 0);
    QCOMPARE(rig.recorder->errors, QList<int>{code});
    QVERIFY(!rig.recorder->progress.contains(100));
    QCOMPARE(rig.bridge->bootLoader().runningImage(), rig.running);
    if (kind == SimBootLoader::Fault::Fail) {
        // A refused confirm is still followed by the reset, and nothing
        // follows any other refusal.
        const SmpMessage last(rig.bridge->bootLoader().requests().last());
        QCOMPARE(last.group() == 0 && last.command() == 5, request >= 8);
        QCOMPARE(rig.bridge->bootLoader().requestCount(), request + (request == 8 ? 2 : 1));
    }
    if (kind == SimBootLoader::Fault::Stall)
        QCOMPARE(rig.bridge->bootLoader().requestCount(), request + 4);

    rig.bridge->bootLoader().clearFaults();
    if (!rig.bridge->isPresent())
        rig.bridge->plugIn();
    rig.recorder->clear();
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.recorder->finished, 1);
    QCOMPARE(rig.bridge->bootLoader().runningImage(), rig.slot1);
}

KBAY_TEST_GUILESS_MAIN(tst_SmpBridgeUpgrade)
#include "tst_SmpBridgeUpgrade.moc"

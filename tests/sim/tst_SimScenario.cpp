// Scenario files: what the demo and the tests describe devices with, and the
// environment switch that puts the simulator behind the HID seam.
#include "HidBackend.h"
#include "KBForWCH585.h"
#include "HidConnection.h"
#include "SimHidBackend.h"
#include "SimMemoryDevice.h"
#include "SimScenario.h"
#include "SimStation.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QColor>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_SimScenario : public QObject
{
    Q_OBJECT

private slots:
    void singleMouseScenarioEnumerates();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void environmentInstallsSimulator();
    // The devices of the environment's scenario are made on a thread of their
    // own while the caller goes on; the first look at the bus, made at once,
    // waits for them and sees the whole bus, in the file's order.
    void environmentsFirstLookSeesEveryDevice();
    // The demo's headset: collections with their report ids, answers sent on
    // its command collection.
    void demoHeadsetAnswersOnItsCommandCollection();
    // The demo's Z80: its CH585 chip answers the version queries.
    void demoZ80AnswersItsVersions();
    // The demo's NearLink mouse: its boot mode is listed beside it, absent
    // until the mode command.
    void demoNearLinkMouseRestartsIntoItsBootMode();
    // The demo's U6 PLUS: the strip's colour of the scenario is the colour its
    // LEDs report in the strip's mode.
    void demoGradientStationStripTakesTheColour();
};

void tst_SimScenario::singleMouseScenarioEnumerates()
{
    SimHidBackend backend;
    QString error;
    QVERIFY2(SimScenario::load(KBAY_SINGLE_MOUSE_SCENARIO, backend, &error), qPrintable(error));
    const QList<HidDeviceInfo> list = backend.enumerate(0x24AE, 0);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).product, QString("Zorvi demo mouse"));
    QCOMPARE(list.at(0).usage, quint16(1));
    QCOMPARE(list.at(1).usage, quint16(2));

    // Both collections of one interface share the device-instance part that the
    // model matching groups them by: the part between '#' and '#{' less its last
    // five characters.
    const QRegularExpression instance("#([^#]+)#\\{");
    const QString first = instance.match(QString::fromUtf8(list.at(0).path)).captured(1);
    const QString second = instance.match(QString::fromUtf8(list.at(1).path)).captured(1);
    QVERIFY(!first.isEmpty());
    QVERIFY(first != second);
    QCOMPARE(first.chopped(5), second.chopped(5));
    QVERIFY(list.at(0).path.contains("&mi_01&col01"));

    // The preset memory answers a read.
    auto connection = backend.openPath(list.at(0).path);
    QVERIFY(connection);
    const unsigned char frame[] = {0xBA, 0xFF, 0xA4, 0x02, 0, 0, 0, 0};
    QCOMPARE(connection->write(frame, sizeof frame), int(sizeof frame));
    unsigned char reply[32] = {0xBA};
    QVERIFY(connection->getInputReport(reply, sizeof reply) > 0);
    QCOMPARE(reply[0], 1);
    QCOMPARE(reply[4], 0x01);
    QCOMPARE(reply[5], 0x03);
}

void tst_SimScenario::refusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{oops");
    QTest::newRow("not a list") << QByteArray("{\"family\": \"memory\"}");
    QTest::newRow("unknown family") << QByteArray("[{\"family\": \"toaster\"}]");
}

void tst_SimScenario::refusesBadFiles()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QFile file(dir.filePath("scenario.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    SimHidBackend backend;
    QString error;
    QVERIFY(!SimScenario::load(file.fileName(), backend, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(backend.devices().empty());

    // Through the environment the file is refused at once, and nothing is installed.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    qputenv("KBAY_SIMULATE", file.fileName().toUtf8());
    QString environmentError;
    QVERIFY(!SimScenario::installFromEnvironment(&environmentError));
    QVERIFY(!environmentError.isEmpty());
    QVERIFY(!dynamic_cast<SimHidBackend*>(&HidBackend::current()));
    qunsetenv("KBAY_SIMULATE");
}

void tst_SimScenario::environmentInstallsSimulator()
{
    qunsetenv("KBAY_SIMULATE");
    QVERIFY(!SimScenario::installFromEnvironment());

    // The devices' memory goes to a cache folder of the test's own.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    qputenv("KBAY_SIMULATE", KBAY_SINGLE_MOUSE_SCENARIO);
    auto backend = SimScenario::installFromEnvironment();
    QVERIFY(backend);
    QCOMPARE(&HidBackend::current(), static_cast<HidBackend*>(backend.get()));
    QCOMPARE(HidBackend::current().enumerate(0x24AE, 0x1001).size(), 2);
    HidBackend::install(nullptr);
    qunsetenv("KBAY_SIMULATE");
}

void tst_SimScenario::environmentsFirstLookSeesEveryDevice()
{
    SimHidBackend loaded;
    QString error;
    QVERIFY2(SimScenario::load(KBAY_DEMO_SCENARIO, loaded, &error), qPrintable(error));
    const QList<HidDeviceInfo> expected = loaded.enumerate(0, 0);
    QVERIFY(expected.size() > 10);

    for (int round = 0; round < 3; ++round) {
        QTemporaryDir cache;
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        qputenv("KBAY_SIMULATE", KBAY_DEMO_SCENARIO);
        auto backend = SimScenario::installFromEnvironment();
        QVERIFY(backend);
        // Counted, listed and enumerated before the devices can all have been made.
        const int count = HidBackend::current().countPresent(0);
        const QList<HidDeviceInfo> seen = HidBackend::current().enumerate(0, 0);
        QCOMPARE(count, loaded.countPresent(0));
        QCOMPARE(backend->devices().size(), loaded.devices().size());
        QCOMPARE(seen.size(), expected.size());
        for (int i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen.at(i).product, expected.at(i).product);
            QCOMPARE(seen.at(i).usage, expected.at(i).usage);
        }
        HidBackend::install(nullptr);
        qunsetenv("KBAY_SIMULATE");
    }
}

void tst_SimScenario::demoHeadsetAnswersOnItsCommandCollection()
{
    SimHidBackend backend;
    QString error;
    QVERIFY2(SimScenario::load(KBAY_DEMO_SCENARIO, backend, &error), qPrintable(error));
    const QList<HidDeviceInfo> list = backend.enumerate(0x24AE, 0x7203);
    // Its four collections and its Viroved module's command interface; the
    // module's data interface shows only in update mode.
    QCOMPARE(list.size(), 5);
    QCOMPARE(list.at(4).usagePage, quint16(0xFF90));
    QCOMPARE(list.at(4).usage, quint16(1));
    QCOMPARE(list.at(0).usagePage, quint16(0x0C));
    QCOMPARE(list.at(1).usage, quint16(0x0C));
    QVERIFY(list.at(2).path.contains("&mi_00&col03"));
    QCOMPARE(list.at(2).usage, quint16(1));

    auto commands = backend.openPath(list.at(2).path);
    auto reports = backend.openPath(list.at(1).path);
    QVERIFY(commands && reports);
    const unsigned char frame[] = {0x55, 0xA5, 0xA7};
    QCOMPARE(commands->write(frame, sizeof frame), int(sizeof frame));
    unsigned char answer[65] = {};
    QCOMPARE(commands->readTimeout(answer, sizeof answer, TestWait::Ms), 65);
    QCOMPARE(answer[0], 0x55);
    QCOMPARE(answer[2], 0xA7);
    // Only the command collection sees it.
    QCOMPARE(reports->readTimeout(answer, sizeof answer, 0), 0);
}

// Fault caught: a demo keyboard of another family that echoes the version query,
// so that the settings page shows the echoed command bytes as its firmware
// ("V419.83 - V1075.19").
void tst_SimScenario::demoZ80AnswersItsVersions()
{
    SimHidBackend backend;
    QString error;
    QVERIFY2(SimScenario::load(KBAY_DEMO_SCENARIO, backend, &error), qPrintable(error));
    std::shared_ptr<SimDevice> sim;
    for (const auto& device : backend.devices()) {
        if (device->productName() == QLatin1String("Z80"))
            sim = device;
    }
    QVERIFY(sim);
    HidBackend::install(&backend);
    {
        KBForWCH585 keyboard(QStringLiteral("Z80"), QStringLiteral("wired"));
        QSignalSpy opened(&keyboard, &BaseDevice::emitOpenDeviceSucceed);
        keyboard.openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()), QString(),
                            QStringLiteral("wired"));
        QVERIFY(opened.wait(TestWait::Ms));
        const QVariantMap answer = keyboard.getFWVersion();
        QCOMPARE(answer.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        const QVariantMap data = answer.value(QStringLiteral("DataMap")).toMap();
        QCOMPARE(data.value(QStringLiteral("Version")).toString(), QStringLiteral("V1.12"));
        QCOMPARE(data.value(QStringLiteral("VersionSec")).toString(), QStringLiteral("V1.3"));
    }
    HidBackend::install(nullptr);
}

// Fault caught: a demo NearLink mouse that cannot be updated in the running
// program (the mode command answered by nothing, no boot mode on the bus).
void tst_SimScenario::demoNearLinkMouseRestartsIntoItsBootMode()
{
    SimHidBackend backend;
    QString error;
    QVERIFY2(SimScenario::load(KBAY_DEMO_SCENARIO, backend, &error), qPrintable(error));
    constexpr quint16 mousePid = 0x4517;
    constexpr quint16 bootModePid = 0x3047;
    QVERIFY(!backend.enumerate(0x24AE, mousePid).isEmpty());
    QVERIFY(backend.enumerate(0x24AE, bootModePid).isEmpty());
    std::shared_ptr<SimDevice> mouse;
    for (const auto& device : backend.devices()) {
        if (device->productName() == QLatin1String("KX7ULTRA NL"))
            mouse = device;
    }
    QVERIFY(mouse);
    auto commands = backend.openPath(mouse->commandPath());
    QVERIFY(commands);
    // The cable's boot-loader command with mode 0.
    const unsigned char modeCommand[] = {quint8(mouse->collections().first().outputIds.first()), 0xFF, 0xA8, 0x00};
    QCOMPARE(commands->write(modeCommand, sizeof modeCommand), int(sizeof modeCommand));
    QVERIFY(backend.enumerate(0x24AE, mousePid).isEmpty());
    const QList<HidDeviceInfo> bootMode = backend.enumerate(0x24AE, bootModePid);
    QCOMPARE(bootMode.size(), 1);
    QCOMPARE(bootMode.first().usagePage, quint16(0xFFB2));
    QCOMPARE(bootMode.first().usage, quint16(1));
}

// Fault caught: the strip colour of a gradient station's scenario kept only
// in the mode's plain parameters, which that station never reports: its LEDs
// answered the built-in red and blue.
void tst_SimScenario::demoGradientStationStripTakesTheColour()
{
    SimHidBackend backend;
    QString error;
    QVERIFY2(SimScenario::load(KBAY_DEMO_SCENARIO, backend, &error), qPrintable(error));
    std::shared_ptr<SimStation> station;
    for (const auto& device : backend.devices()) {
        if (device->serialNumber() == QLatin1String("SIMU6PLUS01"))
            station = std::dynamic_pointer_cast<SimStation>(device);
    }
    QVERIFY(station);
    const SimStation::Lighting lighting = station->lighting();
    QCOMPARE(int(lighting.stripMode), 2);
    for (int led : {0x00, 0x0F}) {
        const SimStation::Led shown = lighting.leds.value({2, led});
        QCOMPARE(QColor(shown.r, shown.g, shown.b), QColor(0x33, 0xCC, 0xFF));
    }
}

KBAY_TEST_GUILESS_MAIN(tst_SimScenario)
#include "tst_SimScenario.moc"

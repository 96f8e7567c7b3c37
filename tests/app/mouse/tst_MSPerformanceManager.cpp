// The performance page's manager as the program builds it (its row of the page
// manager table, wired to the data pipeline's worker), over a mouse object opened
// on the simulated KX9PRO through the HID seam. The worker runs its queue on the
// test thread; the settings land in the simulated mouse's memory and in the
// mouse's profile file.

#include "DeviceConfigEngine.h"
#include "Edition.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "MSPerformanceManager.h"
#include "MouseForNordic52.h"
#include "MouseMemory.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "ConfigManager.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "TestMain.h"
#include "TestWait.h"
#include "ProfileLoad.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

constexpr quint32 SensorModeTable = 0x8DC;
constexpr quint32 PackageType = 0x60;

// The KX9PRO's own class with two things a test needs to see: the connection
// argument of each return-rate write, and the arguments of each battery-life
// question, which it answers as "rate/mode/rf/keyScan/protocol" (nothing for the
// office mode, as a table without that mode would). A receiver version can be
// given for the performance read; the exchanges are the mouse's own.
class RecordingMouse : public MouseForNordic52
{
public:
    using MouseForNordic52::MouseForNordic52;

    bool setReturnRate(int connection, int index) override
    {
        rateConnections.append(connection);
        return MouseForNordic52::setReturnRate(connection, index);
    }
    QString getBatteryLife(int rate, int mode, int rf, int keyScan, int packageType) override
    {
        if (mode == 0)
            return QString();
        return QStringLiteral("%1/%2/%3/%4/%5").arg(rate).arg(mode).arg(rf).arg(keyScan).arg(packageType);
    }
    ResultMap getDgFWVersion() override
    {
        if (receiverVersion.isNull())
            return MouseForNordic52::getDgFWVersion();
        return getReturnResults(QStringLiteral("1"), QString(),
                                QVariantMap{{QStringLiteral("Version"), QStringLiteral("V1.0")},
                                            {QStringLiteral("VersionSec"), receiverVersion}});
    }

    QList<int> rateConnections;
    QString receiverVersion;
};

QVariantMap deviceInfo(const QString& name, const QString& connect, int chip)
{
    return {{"DeviceName", name}, {"DeviceRealName", name}, {"ConnectType", connect},
            {"ChipType", chip},   {"DeviceType", 1},        {"WirelessChipType", 0}};
}

QString profileFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("configs/KX9PRO/CFG1.json"));
}

QJsonObject storedProfile()
{
    DeviceConfigEngine::instance()->waitForWrites(); // profiles are written on the writer's thread
    QFile file(profileFile());
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

struct Rig
{
    explicit Rig(const QString& connect = QStringLiteral("wired"), int chip = 9,
                 const QString& name = QStringLiteral("KX9PRO"))
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        // Through a receiver the mouse answers behind the wireless prefix byte.
        const quint8 prefix = connect == QLatin1String("wireless") ? 0xA5 : 0xFF;
        sim = std::make_shared<SimMouse>(0x24AE, Kx9ProWired, QStringLiteral("SIMKX9PRO01"), prefix);
        sim->setProductName(QStringLiteral("KX9PRO"));
        sim->addInterface(1, {0x0E, 0x02});
        backend.addDevice(sim);
        mouse = std::make_unique<RecordingMouse>(name, connect);
        mouse->setDeviceInfo(deviceInfo(name, connect, chip));
        QSignalSpy opened(mouse.get(), &BaseDevice::emitOpenDeviceSucceed);
        mouse->openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()), QString(),
                          connect);
        if (!opened.wait(TestWait::Ms))
            qFatal("the simulated mouse did not open");
        reader.setDevice(mouse.get());

        PointerCenter::getInstance()->createConfigManager(1, QStringLiteral("KX9PRO"), chip, nullptr);
        if (!loadProfile(PointerCenter::getInstance()->getConfigManager(), QStringLiteral("CFG1")))
            qFatal("the mouse's profile did not load");

        PageManagerTable::clear();
        PageManagerTable::addProgramRows();
        for (const PageManagerRow& row : PageManagerTable::rowsFor(1, name)) {
            if (row.contextName != QLatin1String("ms_performance_manager"))
                continue;
            PageManagerContext context;
            context.device = mouse.get();
            context.prompt = &prompt;
            context.name = name;
            context.connectType = connect;
            manager.reset(qobject_cast<MSPerformanceManager*>(row.create(context)));
            row.wire(manager.get(), &reader);
        }
        if (!manager)
            qFatal("no performance page manager in the program's table");
    }
    ~Rig()
    {
        manager.reset();
        reader.setDevice(nullptr);
        mouse.reset();
        for (const auto& device : backend.devices())
            backend.removeDevice(device);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // What the page does when it is shown: the device facts, then the pipeline's read.
    void load()
    {
        manager->loadInfo(22);
        while (reader.processNext()) {
        }
    }
    // The worker's writes made and their answers handled here.
    void answer()
    {
        do {
            while (reader.processNext()) {
            }
            QCoreApplication::sendPostedEvents();
        } while (reader.queuedTaskCount() > 0);
    }
    // Memory writes the simulated mouse received since the last call.
    int takeWrites()
    {
        int writes = 0;
        for (const QByteArray& report : sim->writtenReports()) {
            if (report.size() > 2 && quint8(report.at(2)) == SimMemoryDevice::WriteMemory)
                ++writes;
        }
        sim->clearWrittenReports();
        return writes;
    }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimMouse> sim;
    std::unique_ptr<RecordingMouse> mouse;
    ReadDataHandler reader;
    PromptManager prompt;
    std::unique_ptr<MSPerformanceManager> manager;
};

} // namespace

class tst_MSPerformanceManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadShowsTheMouseSettingsAndWritesNothing_data();
    void loadShowsTheMouseSettingsAndWritesNothing();
    void failedReadStopsTheLoad();
    void unreportedKeyScanRateIsNotWritten();
    void acceptedRateIsWrittenSavedAndSwitchesTheMode_data();
    void acceptedRateIsWrittenSavedAndSwitchesTheMode();
    void acceptedModeIsWrittenAndSaved_data();
    void acceptedModeIsWrittenAndSaved();
    void keyScanRateAndProtocolAreKeptOnceTheMouseTookThem_data();
    void keyScanRateAndProtocolAreKeptOnceTheMouseTookThem();
    void refusalsShowTheirPromptAndKeepTheValue_data();
    void refusalsShowTheirPromptAndKeepTheValue();
    void batteryEstimateArguments_data();
    void batteryEstimateArguments();
    void visibility_data();
    void visibility();
    void rateChangedOnTheMouseIsFollowed();
};

void tst_MSPerformanceManager::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_MSPerformanceManager::init()
{
    QFile::remove(profileFile());
    Edition::setCurrent(QString());
}

void tst_MSPerformanceManager::cleanup()
{
    Edition::setCurrent(QString());
    PageManagerTable::clear();
}

void tst_MSPerformanceManager::loadShowsTheMouseSettingsAndWritesNothing_data()
{
    QTest::addColumn<QByteArray>("rateBlock");
    QTest::addColumn<int>("packageByte");
    QTest::addColumn<int>("returnRate");
    QTest::addColumn<int>("modeID");
    QTest::addColumn<int>("keyScanRate");
    QTest::addColumn<int>("sendPackageType");
    QTest::newRow("factory: 1000 Hz, keys at 1000 Hz") << bytes({0x01, 0x03, 0x01, 0x00}) << 0 << 3 << 3 << 3 << 0;
    QTest::newRow("8000 Hz, keys at 4000 Hz, initial protocol")
        << bytes({0x81, 0x05, 0x81, 0x00}) << 2 << 6 << 5 << 5 << 1;
    // A key-scan byte below 3 reads as 1000 Hz; the page shows it, the mouse keeps its byte.
    QTest::newRow("500 Hz, key-scan byte 0") << bytes({0x02, 0x00, 0x02, 0x00}) << 0 << 2 << 1 << 3 << 0;
}

// Fault caught: the first load after selecting the mouse wrote the key-scan rate
// it had just read back to the mouse, and read values went into the profile.
void tst_MSPerformanceManager::loadShowsTheMouseSettingsAndWritesNothing()
{
    QFETCH(QByteArray, rateBlock);
    QFETCH(int, packageByte);
    Rig rig;
    rig.sim->setMemory(RateBlock, rateBlock);
    rig.sim->setMemory(PackageType, bytes({packageByte}));
    rig.takeWrites();
    QSignalSpy keyScan(rig.manager.get(), &MSPerformanceManager::keyScanRateChanged);

    rig.load();

    const QObject* m = rig.manager.get();
    QCOMPARE(m->property("returnRate").userType(), int(QMetaType::Int));
    QTEST(m->property("returnRate").toInt(), "returnRate");
    QTEST(m->property("modeID").toInt(), "modeID");
    QTEST(m->property("keyScanRate").toInt(), "keyScanRate");
    QTEST(m->property("sendPackageType").toInt(), "sendPackageType");
    QCOMPARE(rig.manager->modeList(), (QVector<int>{0, 0, 1, 3, 3, 4, 5}));
    QCOMPARE(m->property("wired").toBool(), true);
    QCOMPARE(m->property("rfStrengthSwitch").toInt(), 0);
    QCOMPARE(m->property("sensorModeList").toStringList(),
             (QStringList{"Office", "Low Power", "High Performance", "Corded Gaming", "Corded Gaming", "Corded Gaming"}));
    QCOMPARE(keyScan.count(), 1);
    QCOMPARE(rig.takeWrites(), 0);
    QCOMPARE(rig.sim->memory(RateBlock, 4), rateBlock);
    QCOMPARE(storedProfile().value("returnRate"), QJsonValue(QJsonValue::Undefined));
    QCOMPARE(storedProfile().value("sensorMode"), QJsonValue(QJsonValue::Undefined));
}

// Fault caught: a mouse that did not answer still had its RF strategy and
// key-scan rate replaced by the defaults of the empty answer.
void tst_MSPerformanceManager::failedReadStopsTheLoad()
{
    Rig rig;
    rig.sim->failReadsAt(RateBlock);
    QSignalSpy prompts(&rig.prompt, &PromptManager::displayPromptPopup);
    QSignalSpy rf(rig.manager.get(), &MSPerformanceManager::rfStrengthSwitchChanged);

    rig.load();

    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.first(), (QVariantList{"error", "Failed to get polling rate"}));
    QCOMPARE(rig.manager->returnRate(), -1);
    QCOMPARE(rig.manager->keyScanRate(), -1);
    QCOMPARE(rig.manager->sendPackageType(), -1);
    QVERIFY(rig.manager->modeList().isEmpty());
    QCOMPARE(rf.count(), 0);
    QCOMPARE(rig.takeWrites(), 0);
}

// Fault caught: a performance read without a key-scan rate (the mouse could not
// report it) wrote 0 as the key-scan rate to the mouse.
void tst_MSPerformanceManager::unreportedKeyScanRateIsNotWritten()
{
    Rig rig;
    rig.load();
    rig.takeWrites();
    const QByteArray before = rig.sim->memory(RateBlock, 4);

    rig.manager->onMsPerformanceInfo({{"connectType", "wired"},
                                      {"returnRate", 3},
                                      {"rateVariantList", QVariantList{0, 0, 1, 3, 3, 4, 5}},
                                      {"rfStrength", 0},
                                      {"VersionSec", ""}});

    QCOMPARE(rig.manager->keyScanRate(), 0);
    QCOMPARE(rig.takeWrites(), 0);
    QCOMPARE(rig.sim->memory(RateBlock, 4), before);
}

void tst_MSPerformanceManager::acceptedRateIsWrittenSavedAndSwitchesTheMode_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<int>("connection");
    QTest::newRow("wired") << "wired" << 0;
    QTest::newRow("wireless") << "wireless" << 1;
}

// Faults caught: a wireless mouse was asked for its wired rate; the mode of the
// new rate, the estimate or the profile entry did not follow an accepted rate.
void tst_MSPerformanceManager::acceptedRateIsWrittenSavedAndSwitchesTheMode()
{
    QFETCH(QString, connect);
    QFETCH(int, connection);
    Rig rig(connect);
    rig.sim->setMemory(RateBlock, bytes({0x01, 0x05, 0x01, 0x33}));
    rig.load();
    rig.takeWrites();
    QSignalSpy rate(rig.manager.get(), &MSPerformanceManager::returnRateChanged);
    QSignalSpy mode(rig.manager.get(), &MSPerformanceManager::modeIDChanged);

    rig.manager->setProperty("returnRate", 6);
    rig.answer();

    QCOMPARE(rig.mouse->rateConnections, QList<int>{connection});
    QCOMPARE(rig.sim->memory(RateBlock, 4), bytes({0x81, 0x05, 0x81, 0x33}));
    QCOMPARE(rig.takeWrites(), 1);
    QCOMPARE(rate.count(), 1);
    QCOMPARE(rig.manager->returnRate(), 6);
    QCOMPARE(mode.count(), 1);
    QCOMPARE(rig.manager->modeID(), 5);
    QCOMPARE(rig.manager->batteryLife(), QStringLiteral("6/5/0/5/0"));
    QCOMPARE(storedProfile().value("returnRate").toInt(-1), 6);
}

void tst_MSPerformanceManager::acceptedModeIsWrittenAndSaved_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QVector<int>>("modeList");
    QTest::newRow("after a load") << true << true << QVector<int>{0, 0, 5, 3, 3, 4, 5};
    // The mode table is not known yet: the mouse takes the mode, the page is told it did not.
    QTest::newRow("before any load") << false << false << QVector<int>();
}

// Fault caught: the mode went to the mouse but not into the profile, or the
// table byte of another rate was changed.
void tst_MSPerformanceManager::acceptedModeIsWrittenAndSaved()
{
    QFETCH(bool, loaded);
    Rig rig;
    if (loaded)
        rig.load();
    rig.takeWrites();
    QSignalSpy table(rig.manager.get(), &MSPerformanceManager::modeListChanged);

    QTEST(rig.manager->setSensorMode(2, 5), "answer");

    QCOMPARE(rig.sim->memory(SensorModeTable, 8), bytes({0x00, 0x00, 0x05, 0x03, 0x03, 0x04, 0x05, 0x00}));
    QCOMPARE(rig.takeWrites(), 1);
    QTEST(rig.manager->modeList(), "modeList");
    QCOMPARE(table.count(), 0);
    const QJsonArray modes = storedProfile().value("sensorMode").toArray();
    QVERIFY(modes.size() > 2);
    QCOMPARE(modes.at(2).toObject().value("sensorModeValue").toInt(-1), 5);
}

void tst_MSPerformanceManager::keyScanRateAndProtocolAreKeptOnceTheMouseTookThem_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("battery");
    QTest::newRow("key scan 8000 Hz") << "keyScanRate" << 6 << RateBlock << bytes({0x01, 0x06, 0x01, 0x00})
                                      << "3/3/0/6/0";
    QTest::newRow("initial protocol") << "sendPackageType" << 1 << PackageType << bytes({0x02, 0x00, 0x00, 0x00})
                                      << "3/3/0/3/1";
}

// Fault caught: the same value asked for twice went to the mouse twice.
void tst_MSPerformanceManager::keyScanRateAndProtocolAreKeptOnceTheMouseTookThem()
{
    QFETCH(QString, property);
    QFETCH(int, value);
    QFETCH(quint32, address);
    Rig rig;
    rig.load();
    rig.takeWrites();
    const int index = rig.manager->metaObject()->indexOfProperty(qPrintable(property));
    QSignalSpy changed(rig.manager.get(), rig.manager->metaObject()->property(index).notifySignal());

    QVERIFY(rig.manager->setProperty(qPrintable(property), value));
    rig.answer();
    QTEST(rig.sim->memory(address, 4), "written");
    QCOMPARE(rig.takeWrites(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rig.manager->property(qPrintable(property)).toInt(), value);
    QTEST(rig.manager->batteryLife(), "battery");

    QVERIFY(rig.manager->setProperty(qPrintable(property), value));
    rig.answer();
    QCOMPARE(rig.takeWrites(), 0);
    QCOMPARE(changed.count(), 1);
}

void tst_MSPerformanceManager::refusalsShowTheirPromptAndKeepTheValue_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<quint32>("refused");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("profileKey");
    QTest::newRow("return rate") << "returnRate" << 6 << RateBlock << "Failed to set wired rate of return"
                                 << "returnRate";
    QTest::newRow("performance mode") << "modeID" << 5 << SensorModeTable << "模式和回报率设置失败"
                                      << "sensorMode";
    // The generic mouse has no RF strategy to set.
    QTest::newRow("RF strategy") << "rfStrengthSwitch" << 1 << quint32(0) << "Failed to set RFStrengthSwitch"
                                 << "rfStrength";
    QTest::newRow("key-scan rate") << "keyScanRate" << 6 << RateBlock << "Failed to set key scan rate"
                                   << "keyScanRate";
    QTest::newRow("protocol") << "sendPackageType" << 1 << PackageType << "Setup failed" << "sendPackageType";
}

// Faults caught: a refused key-scan rate or protocol was kept as if the mouse had
// it, so the same request afterwards was skipped; a mode click whose write
// failed showed the new mode; a refused setting reached the profile.
void tst_MSPerformanceManager::refusalsShowTheirPromptAndKeepTheValue()
{
    QFETCH(QString, property);
    QFETCH(int, value);
    QFETCH(quint32, refused);
    QFETCH(QString, profileKey);
    Rig rig;
    rig.load();
    rig.takeWrites();
    const QVariant before = rig.manager->property(qPrintable(property));
    const int index = rig.manager->metaObject()->indexOfProperty(qPrintable(property));
    QSignalSpy changed(rig.manager.get(), rig.manager->metaObject()->property(index).notifySignal());
    QSignalSpy prompts(&rig.prompt, &PromptManager::displayPromptPopup);
    if (refused)
        rig.sim->failWritesAt(refused);

    // What the page does on a click.
    const auto click = [&] {
        if (property == QLatin1String("modeID")) {
            if (rig.manager->setSensorMode(rig.manager->returnRate(), value))
                rig.manager->setModeID(value);
        } else if (property == QLatin1String("rfStrengthSwitch")) {
            rig.manager->setRfStrengthSwitch(value);
        } else {
            rig.manager->setProperty(qPrintable(property), value);
        }
    };
    click();
    rig.answer();

    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.first().at(0).toString(), QStringLiteral("error"));
    QTEST(prompts.first().at(1).toString(), "prompt");
    QCOMPARE(rig.manager->property(qPrintable(property)), before);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(storedProfile().value(profileKey), QJsonValue(QJsonValue::Undefined));

    if (!refused)
        return;
    // The mouse takes it now: the same request is not skipped.
    rig.sim->clearFailures();
    click();
    rig.answer();
    QCOMPARE(rig.manager->property(qPrintable(property)).toInt(), value);
    QCOMPARE(changed.count(), 1);
}

void tst_MSPerformanceManager::batteryEstimateArguments_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("estimate");
    // After the load: 1000 Hz, hyper core, adaptive RF, keys at 1000 Hz, turbo protocol.
    QTest::newRow("after the load") << 9 << "" << "3/3/0/3/0";
    QTest::newRow("rate 6 with its mode") << 9 << "rate 6" << "6/5/0/3/0";
    QTest::newRow("rate 0: an empty estimate is shown") << 9 << "rate 0" << "";
    QTest::newRow("chip 4: a rate asks no estimate") << 4 << "rate 6" << "3/3/0/3/0";
    QTest::newRow("mode 2 at rate 2") << 9 << "mode 2 at 2" << "2/2/0/3/0";
    QTest::newRow("office mode: no estimate keeps the shown one") << 9 << "mode 0 at 2" << "3/3/0/3/0";
    QTest::newRow("RF strategy taken from the mouse") << 9 << "rf 1" << "3/3/1/3/0";
    QTest::newRow("key scan 6") << 9 << "key scan 6" << "3/3/0/6/0";
    QTest::newRow("initial protocol") << 9 << "protocol 1" << "3/3/0/3/1";
}

// Fault caught: an estimate asked with the old value of the setting just changed
// (or with another setting's value in its place).
void tst_MSPerformanceManager::batteryEstimateArguments()
{
    QFETCH(int, chip);
    QFETCH(QString, step);
    Rig rig(QStringLiteral("wired"), chip);
    rig.load();
    if (chip != MSPerformanceManager::ChipWithoutRfStrategy)
        QCOMPARE(rig.manager->batteryLife(), QStringLiteral("3/3/0/3/0"));
    else
        rig.manager->setBatteryLife(QStringLiteral("3/3/0/3/0"));

    if (step == QLatin1String("rate 6"))
        rig.manager->setReturnRate(6);
    else if (step == QLatin1String("rate 0"))
        rig.manager->setReturnRate(0);
    else if (step == QLatin1String("mode 2 at 2"))
        QVERIFY(rig.manager->setSensorMode(2, 2));
    else if (step == QLatin1String("mode 0 at 2"))
        QVERIFY(rig.manager->setSensorMode(2, 0));
    else if (step == QLatin1String("rf 1"))
        rig.manager->setRfStrengthSwitch(1, false);
    else if (step == QLatin1String("key scan 6"))
        rig.manager->setKeyScanRate(6);
    else if (step == QLatin1String("protocol 1"))
        rig.manager->setSendPackageType(1);
    rig.answer();

    QTEST(rig.manager->batteryLife(), "estimate");
}

void tst_MSPerformanceManager::visibility_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<bool>("hideRFStrength");
    QTest::addColumn<bool>("visiblePackageType");
    const QString game = QStringLiteral("Game");
    const QString cafe = QStringLiteral("Cybercafe");
    QTest::newRow("game, chip 9 (KX9PRO)") << game << 9 << "wired" << "KX9PRO" << "" << false << false;
    QTest::newRow("game, chip 3") << game << 3 << "wireless" << "KX9PRO" << "" << false << true;
    QTest::newRow("game, chip 11") << game << 11 << "wireless" << "KX9PRO" << "" << false << true;
    QTest::newRow("game, chip 17") << game << 17 << "wireless" << "KX9PRO" << "" << false << true;
    QTest::newRow("game, chip 4") << game << 4 << "wireless" << "KX9PRO" << "" << true << false;
    QTest::newRow("game, chip 6, receiver 0.75") << game << 6 << "wireless" << "KX9PRO" << "0.75" << false << true;
    QTest::newRow("game, chip 6, receiver V0.75") << game << 6 << "wireless" << "KX9PRO" << "V0.75" << false << true;
    QTest::newRow("game, chip 6, receiver 0.74.1") << game << 6 << "wireless" << "KX9PRO" << "V0.74.1" << false
                                                   << true;
    QTest::newRow("game, chip 6, receiver 0.74") << game << 6 << "wireless" << "KX9PRO" << "V0.74" << false << false;
    QTest::newRow("game, chip 6, receiver 0.74, PRO V2") << game << 6 << "wireless" << "KX9PRO V2" << "V0.74"
                                                         << false << true;
    QTest::newRow("game, chip 6 wired, receiver 0.80") << game << 6 << "wired" << "KX9PRO" << "V0.80" << false
                                                       << false;
    QTest::newRow("game, chip 6 wired, PRO V2") << game << 6 << "wired" << "KX9PRO V2" << "" << false << true;
    QTest::newRow("café, chip 11") << cafe << 11 << "wireless" << "KX9PRO" << "" << false << true;
    QTest::newRow("café, chip 6") << cafe << 6 << "wired" << "KX9PRO" << "" << false << true;
    QTest::newRow("café, chip 3") << cafe << 3 << "wired" << "KX9PRO" << "" << false << true;
    QTest::newRow("café, chip 17") << cafe << 17 << "wireless" << "KX9PRO" << "" << false << false;
}

// Fault caught: the protocol choice shown to a mouse that cannot switch (or
// hidden from one that can), by edition, chip, link, model and receiver version.
void tst_MSPerformanceManager::visibility()
{
    QFETCH(QString, edition);
    QFETCH(int, chip);
    QFETCH(QString, connect);
    QFETCH(QString, name);
    QFETCH(QString, receiver);
    Edition::setCurrent(edition);
    Rig rig(connect, chip, name);
    rig.mouse->receiverVersion = receiver;

    rig.load();

    QCOMPARE(rig.manager->returnRate(), 3);
    QTEST(rig.manager->property("hideRFStrength").toBool(), "hideRFStrength");
    QTEST(rig.manager->property("visiblePackageType").toBool(), "visiblePackageType");
}

// Fault caught: a rate the mouse reports as changed by its own button was ignored.
void tst_MSPerformanceManager::rateChangedOnTheMouseIsFollowed()
{
    Rig rig;
    rig.load();
    rig.takeWrites();
    emit rig.mouse->emitCustomChange({{"ReturnRate", 1}});
    QCOMPARE(rig.manager->returnRate(), 1);
    QCOMPARE(rig.manager->modeID(), 0);
    QCOMPARE(rig.takeWrites(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_MSPerformanceManager)
#include "tst_MSPerformanceManager.moc"

// The simulated keyboards of the scenarios as the program meets them: the device
// object the factory makes for the model, opened through the real transport,
// reads the factory image and changes it.

#include "BaseDevice.h"
#include "DeviceFactory.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimKeyboard.h"
#include "SimScenario.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// Drives a real device object against a simulated keyboard and checks both ends: what the getters
// report and which bytes change in the simulated memory. init installs the fake clock and a new
// backend, load fills that backend from a scenario and picks the keyboard by product id, and open
// connects the factory's device to its paths. That order is required, since load uses the backend
// and open needs the loaded keyboard's paths.
class tst_SimKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void demoKeyboardAnswersItsSettingsAndKeys();
    void analogKeyboardHoldsTriggerValues();

private:
    std::shared_ptr<SimKeyboard> load(const char* scenario, quint16 pid);
    std::unique_ptr<BaseDevice> open(const QString& model, const SimKeyboard& sim);

    FakeClock m_clock;
    // Made anew for each test, so changes to a keyboard's memory do not carry over.
    std::unique_ptr<SimHidBackend> m_backend;
};

void tst_SimKeyboard::init()
{
    Clock::install(&m_clock);
    m_backend = std::make_unique<SimHidBackend>();
    // Only a raw pointer is handed over. The backend stays owned by this class, which has to
    // withdraw it before deleting it.
    HidBackend::install(m_backend.get());
}

void tst_SimKeyboard::cleanup()
{
    // Withdrawn before the reset below, so the installed pointer never refers to a deleted
    // backend.
    HidBackend::install(nullptr);
    m_backend.reset();
    Clock::install(nullptr);
}

std::shared_ptr<SimKeyboard> tst_SimKeyboard::load(const char* scenario, quint16 pid)
{
    QString error;
    // A load error is only logged here. The test stops at its own QVERIFY when the keyboard it
    // asked for is missing.
    if (!SimScenario::load(QString::fromUtf8(scenario), *m_backend, &error))
        qWarning() << error;
    // The first device with the product id decides. If it is not a SimKeyboard the cast gives
    // null, the same result as finding none.
    for (const auto& device : m_backend->devices()) {
        if (device->productId() == pid)
            return std::dynamic_pointer_cast<SimKeyboard>(device);
    }
    return nullptr;
}

std::unique_ptr<BaseDevice> tst_SimKeyboard::open(const QString& model, const SimKeyboard& sim)
{
    std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice(model, QStringLiteral("wired")));
    // Connected before openDevice is called, so the signal cannot slip by between the two.
    QSignalSpy opened(device.get(), &BaseDevice::emitOpenDeviceSucceed);
    device->openDevice(QString::fromUtf8(sim.commandPath()), QString::fromUtf8(sim.reportPath()),
                       QString(), QStringLiteral("wired"));
    // wait runs an event loop and counts only signals that arrive during it. Null therefore means
    // that the open did not succeed in time.
    if (!opened.wait(TestWait::Ms))
        return nullptr;
    return device;
}

// Fault caught: the demo's keyboard answering every read with a failure (a
// memory too small for its addresses), or a keyboard class the factory makes
// that does not read the keyboard's memory.
void tst_SimKeyboard::demoKeyboardAnswersItsSettingsAndKeys()
{
    auto sim = load(KBAY_DEMO_SCENARIO, 0x4805);
    QVERIFY(sim);
    auto keyboard = open(QStringLiteral("Y700diy-98"), *sim);
    QVERIFY(keyboard);
    // A Telink keyboard: its versions are single bytes, the receiver's too.
    QCOMPARE(keyboard->getFWVersion().value("DataMap").toMap().value("Version").toString(), QStringLiteral("V1.0.12"));
    QCOMPARE(keyboard->getDgFWVersion().value("DataMap").toMap().value("Version").toString(), QStringLiteral("V1.2.3"));
    QCOMPARE(keyboard->getSleepTime().value("DataMap").toMap().value("SleepTime").toInt(), 10);
    QCOMPARE(keyboard->getReturnRate().value("DataMap").toMap().value("WiredReturnRate").toInt(), 3);
    // Asks for two keys by id. The answer holds one item for each, in the order asked: key 0
    // first, then key 120.
    const QVariantList keys = keyboard->getKeyInfoList({0, 120}, 0).value("DataList").toList();
    QCOMPARE(keys.size(), 2);
    QCOMPARE(keys.at(0).toMap().value("KeyType").toInt(), 1);
    QCOMPARE(keys.at(0).toMap().value("KeyInfo").toMap().value("KeyCodeList").toList(), (QVariantList{0x04}));
    QCOMPARE(keys.at(1).toMap().value("KeyType").toInt(), 9);
    QCOMPARE(keyboard->getRollerKeyInfoList().value("DataList").toList().size(), 5);

    // Moves the following settings to configuration 1, which is why the checks below look at
    // configBase(1).
    QVERIFY(keyboard->setCurConfig(1));
    QVERIFY(keyboard->setSleepTime(30));
    // Read from the simulated memory and not through the device, so a value the device merely
    // remembered could not pass. The sleep time is the single byte at offset 48.
    QCOMPARE(sim->memory(SimKeyboard::configBase(1) + 48, 1), QByteArray(1, char(30)));
    QSignalSpy reset(keyboard.get(), &BaseDevice::emitResDefaultSet);
    QVERIFY(keyboard->resDefaultSet());
    // No wait is needed: the signal has to be out by the time resDefaultSet returns.
    QCOMPARE(reset.count(), 1);
    // The reset must bring the byte from 30 back to 10, the sleep time also read at the start.
    QCOMPARE(sim->memory(SimKeyboard::configBase(1) + 48, 1), QByteArray(1, char(10)));
    QCOMPARE(sim->memory(SimKeyboard::ConfigRecordAddress + 1, 1), QByteArray(1, '\0'));
}

void tst_SimKeyboard::analogKeyboardHoldsTriggerValues()
{
    auto sim = load(KBAY_ANALOG_SCENARIO, 0x481A);
    QVERIFY(sim);
    auto keyboard = open(QStringLiteral("RQK900-98RT"), *sim);
    QVERIFY(keyboard);
    QVERIFY(keyboard->getSupportParameterInfo().value("DataMap").toMap().value("supTriggerTravel").toBool());
    QCOMPARE(keyboard->getFWVersion().value("DataMap").toMap().value("Version").toString(), QStringLiteral("V2.3"));
    const QVariantList triggers = keyboard->getTriggerInfoList().value("DataList").toList();
    QCOMPARE(triggers.size(), 132);
    QCOMPARE(triggers.at(0).toMap().value("TTravel").toInt(), 150);
    // Key 45 differs from key 0, so an answer that repeated one value for all keys would be
    // noticed.
    QCOMPARE(triggers.at(45).toMap().value("TTravel").toInt(), 200);
    QCOMPARE(triggers.at(0).toMap().value("PSensitivity").toInt(), 30);
    // Changes only the travel of key 45, from 200 to 120. The next read names that id and so
    // returns a list with this key first.
    QVERIFY(keyboard->setTriggerTravelNoCache({QVariantMap{{"ID", 45}, {"TTravel", 120}}}));
    const QVariantMap key = keyboard->getTriggerInfoList({45}).value("DataList").toList().first().toMap();
    QCOMPARE(key.value("TTravel").toInt(), 120);
    QCOMPARE(key.value("RTSwitch").toInt(), 1);
    const QVariantMap global = keyboard->getGlobalRTConfigID().value("DataMap").toMap();
    QCOMPARE(global.value("ID").toInt(), 3);
    QCOMPARE(global.value("InfoList").toList().at(1).toMap().value("TTravel").toInt(), 150);
}

KBAY_TEST_GUILESS_MAIN(tst_SimKeyboard)
#include "tst_SimKeyboard.moc"

// The simulator's memory of its devices across program starts: what the host
// wrote is there after a restart on the same cache folder, for every family of
// the demo; a burst of writes reaches the file while the program runs, written
// on the store's own thread; a file
// that is broken, another device's or of another form is ignored with a log
// line, and a scenario that asks for a fresh start gets the state it describes.
#include "HidBackend.h"
#include "HidConnection.h"
#include "SimHidBackend.h"
#include "SimKeyboard.h"
#include "SimMemoryDevice.h"
#include "SimMemoryStore.h"
#include "SimScenario.h"
#include "SimStation.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
std::shared_ptr<SimDevice> storedDevice(const SimHidBackend& backend, const QString& serial)
{
    for (const auto& device : backend.devices()) {
        if (device->serialNumber() == serial)
            return device;
    }
    return nullptr;
}

// The scenario loaded the way the program's simulator loads it: the devices'
// memory in the cache folder.
bool startWithMemory(SimHidBackend& backend, const QString& cache, const QString& scenario, QString* error = nullptr)
{
    auto store = std::make_unique<SimMemoryStore>(cache);
    if (!SimScenario::load(scenario, backend, error, store.get()))
        return false;
    backend.setMemoryStore(std::move(store));
    return true;
}

// The keyboards keep a sparse memory of their own; the others the flat one.
QByteArray storedBytes(const std::shared_ptr<SimDevice>& device, quint32 address, int count)
{
    if (auto keyboard = std::dynamic_pointer_cast<SimKeyboard>(device))
        return keyboard->memory(address, count);
    if (auto memory = std::dynamic_pointer_cast<SimMemoryDevice>(device))
        return memory->memory(address, count);
    return {};
}

// The single mouse's memory write through its command collection, as the host sends it.
void writeThroughTheHost(SimHidBackend& backend, const QByteArray& bytes)
{
    const QList<HidDeviceInfo> list = backend.enumerate(0x24AE, 0x1001);
    QVERIFY(!list.isEmpty());
    auto connection = backend.openPath(list.at(0).path);
    QVERIFY(connection);
    QByteArray frame = QByteArray::fromHex("baffa5") + char(bytes.size()) + QByteArray::fromHex("00010000") + bytes;
    QCOMPARE(connection->write(reinterpret_cast<const unsigned char*>(frame.constData()), std::size_t(frame.size())),
             frame.size());
    unsigned char reply[32] = {0xBA};
    QVERIFY(connection->getInputReport(reply, sizeof reply) > 0);
    QCOMPARE(reply[0], 1);
}
} // namespace

class tst_SimMemoryStore : public QObject
{
    Q_OBJECT

private slots:
    void everyFamilyKeepsItsMemory_data();
    void everyFamilyKeepsItsMemory();
    void stationKeepsItsLightingAndScreen();
    void writesReachTheFileWhileRunning();
    void unusableFilesAreIgnored_data();
    void unusableFilesAreIgnored();
};

void tst_SimMemoryStore::everyFamilyKeepsItsMemory_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<quint32>("address");
    QTest::newRow("mouse") << "SIMKX9PRO01" << quint32(0x898);
    QTest::newRow("chip keyboard") << "SIMY700DIY98" << quint32(SimKeyboard::configBase(0) + 48);
    QTest::newRow("keyboard") << "SIMZ80" << quint32(SimKeyboard::MacroNames);
    QTest::newRow("headset") << "SIMTZ601" << quint32(0x20);
    QTest::newRow("station") << "SIMU6PLUS01" << quint32(0x10C);
    QTest::newRow("Telink mouse") << "SIMLW76001" << quint32(0x638);
    QTest::newRow("Nordic-54 mouse") << "SIMKX9MAXV201" << quint32(0x10C);
    QTest::newRow("dongle mouse") << "SIMKX7NL01" << quint32(0x10C);
}

// Fault caught: a simulator that forgets what the host wrote when the program ends.
void tst_SimMemoryStore::everyFamilyKeepsItsMemory()
{
    QFETCH(QString, serial);
    QFETCH(quint32, address);
    QTemporaryDir cache;
    const QByteArray bytes = QByteArray::fromHex("5a3c");
    {
        SimHidBackend backend;
        QString error;
        QVERIFY2(startWithMemory(backend, cache.path(), QStringLiteral(KBAY_DEMO_SCENARIO), &error), qPrintable(error));
        auto device = storedDevice(backend, serial);
        QVERIFY(device);
        QVERIFY(storedBytes(device, address, 2) != bytes);
        if (auto keyboard = std::dynamic_pointer_cast<SimKeyboard>(device))
            keyboard->setMemory(address, bytes);
        else
            std::dynamic_pointer_cast<SimMemoryDevice>(device)->setMemory(address, bytes);
    }
    SimHidBackend backend;
    QVERIFY(startWithMemory(backend, cache.path(), QStringLiteral(KBAY_DEMO_SCENARIO)));
    QCOMPARE(storedBytes(storedDevice(backend, serial), address, 2), bytes);
}

// Fault caught: a station that forgets its lighting and screen settings, which
// it keeps beside the mouse map's memory.
void tst_SimMemoryStore::stationKeepsItsLightingAndScreen()
{
    QTemporaryDir cache;
    {
        SimHidBackend backend;
        QVERIFY(startWithMemory(backend, cache.path(), QStringLiteral(KBAY_DEMO_SCENARIO)));
        auto station = std::dynamic_pointer_cast<SimStation>(storedDevice(backend, QStringLiteral("SIMU6PLUS01")));
        QVERIFY(station);
        SimStation::Lighting lighting = station->lighting();
        lighting.stripMode = 4;
        lighting.strip[4].r = 0x12;
        lighting.leds[{4, 3}] = SimStation::Led{1, 2, 3, 4};
        station->setLighting(lighting);
        SimStation::Screen screen = station->screen();
        screen.names[2] = QByteArray("Kept", 4).leftJustified(24, '\0');
        screen.order = {2, 0};
        screen.brightness = 33;
        station->setScreen(screen);
    }
    SimHidBackend backend;
    QVERIFY(startWithMemory(backend, cache.path(), QStringLiteral(KBAY_DEMO_SCENARIO)));
    auto station = std::dynamic_pointer_cast<SimStation>(storedDevice(backend, QStringLiteral("SIMU6PLUS01")));
    QVERIFY(station);
    QCOMPARE(int(station->lighting().stripMode), 4);
    QCOMPARE(int(station->lighting().strip.value(4).r), 0x12);
    QCOMPARE(int(station->lighting().leds.value({4, 3}).brightness), 4);
    QCOMPARE(station->screen().names[2].left(4), QByteArray("Kept"));
    QCOMPARE(station->screen().order, (QList<quint8>{2, 0}));
    QCOMPARE(int(station->screen().brightness), 33);
}

// Fault caught: state written only at a clean end, lost when the program is killed.
void tst_SimMemoryStore::writesReachTheFileWhileRunning()
{
    QTemporaryDir cache;
    SimHidBackend backend;
    QVERIFY(startWithMemory(backend, cache.path(), QStringLiteral(KBAY_SINGLE_MOUSE_SCENARIO)));
    SimMemoryStore* running = backend.memoryStore();
    const QString file = running->fileOf(*storedDevice(backend, QStringLiteral("SIMMOUSE01")));
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("SIMMOUSE01.json"));
    writeThroughTheHost(backend, QByteArray::fromHex("0102"));
    writeThroughTheHost(backend, QByteArray::fromHex("0304"));
    const auto written = [&] {
        QFile stored(file);
        if (!stored.open(QIODevice::ReadOnly))
            return QByteArray();
        const QJsonObject state = QJsonDocument::fromJson(stored.readAll()).object().value("state").toObject();
        return QByteArray::fromBase64(state.value("memory").toString().toLatin1()).mid(0x100, 2);
    };
    QTRY_COMPARE_WITH_TIMEOUT(written(), QByteArray::fromHex("0304"), TestWait::Ms);
    // No temporary file is left beside it.
    QCOMPARE(QDir(cache.path()).entryList(QDir::Files), QStringList{QStringLiteral("SIMMOUSE01.json")});
    // The store writes on a thread of its own: the thread that made it (the
    // window's, in the program) turns no event loop for the next write.
    const int filesBefore = running->filesWritten();
    writeThroughTheHost(backend, QByteArray::fromHex("0506"));
    QVERIFY(running->waitForFilesWritten(filesBefore + 1, TestWait::Ms));
    QCOMPARE(written(), QByteArray::fromHex("0506"));
}

void tst_SimMemoryStore::unusableFilesAreIgnored_data()
{
    // The single mouse's memory of another start: 0x0100 holds 77 88.
    QByteArray memory(0x20000, '\0');
    memory[0x100] = char(0x77);
    memory[0x101] = char(0x88);
    memory.replace(0x614, 4, QByteArray::fromHex("05000100"));
    const auto stateFile = [&](const QString& serial, int version, const QByteArray& bytes) {
        return QJsonDocument(QJsonObject{{"format", "kbay-sim-flash"}, {"version", version}, {"vid", 0x24AE},
                                         {"pid", 0x1001}, {"serial", serial},
                                         {"state", QJsonObject{{"memory", QString::fromLatin1(bytes.toBase64())}}}})
            .toJson();
    };
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("logged");
    QTest::newRow("kept") << stateFile("SIMMOUSE01", 1, memory) << false << QByteArray::fromHex("7788") << QString();
    QTest::newRow("fresh start asked") << stateFile("SIMMOUSE01", 1, memory) << true << QByteArray(2, '\0') << QString();
    QTest::newRow("not JSON") << QByteArray("{oops") << false << QByteArray(2, '\0') << "no JSON object";
    QTest::newRow("another device's") << stateFile("SIMMOUSE02", 1, memory) << false << QByteArray(2, '\0')
                                      << "another device";
    QTest::newRow("another version") << stateFile("SIMMOUSE01", 7, memory) << false << QByteArray(2, '\0')
                                     << "not a simulator state file";
    QTest::newRow("memory of another size") << stateFile("SIMMOUSE01", 1, memory.left(0x200)) << false
                                            << QByteArray(2, '\0') << "does not understand";
    QTest::newRow("empty file") << QByteArray() << false << QByteArray(2, '\0') << "no JSON object";
}

// Fault caught: a broken or foreign state file that crashes the simulator or
// gives a device another device's memory.
void tst_SimMemoryStore::unusableFilesAreIgnored()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, fresh);
    QFETCH(QByteArray, expected);
    QFETCH(QString, logged);
    QTemporaryDir cache;
    QFile stateFile(QDir(cache.path()).filePath("SIMMOUSE01.json"));
    QVERIFY(stateFile.open(QIODevice::WriteOnly));
    stateFile.write(content);
    stateFile.close();
    // The scenario, as a file that asks for a fresh start or as the plain list.
    QFile scenario(QStringLiteral(KBAY_SINGLE_MOUSE_SCENARIO));
    QVERIFY(scenario.open(QIODevice::ReadOnly));
    const QJsonArray devices = QJsonDocument::fromJson(scenario.readAll()).array();
    QFile own(QDir(cache.path()).filePath("scenario.json"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write(fresh ? QJsonDocument(QJsonObject{{"fresh", true}, {"devices", devices}}).toJson()
                    : QJsonDocument(devices).toJson());
    own.close();

    if (!logged.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("memory of SIMMOUSE01 .* is ignored: .*") + logged));
    SimHidBackend backend;
    QString error;
    QVERIFY2(startWithMemory(backend, cache.path(), own.fileName(), &error), qPrintable(error));
    auto mouse = std::dynamic_pointer_cast<SimMemoryDevice>(storedDevice(backend, QStringLiteral("SIMMOUSE01")));
    QVERIFY(mouse);
    QCOMPARE(mouse->memory(0x100, 2), expected);
    // The scenario's own memory blocks are there.
    QCOMPARE(mouse->memory(0x614, 4), QByteArray::fromHex("05000100"));
}

KBAY_TEST_MAIN(tst_SimMemoryStore)
#include "tst_SimMemoryStore.moc"

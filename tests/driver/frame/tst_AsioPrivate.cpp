// The adapter's private ASIO interface as an ASIO host meets it, through the
// request router on a headset started by the driver: each control code's
// sizes, statuses, byte counts and replies for 32- and 64-bit hosts; change
// events referenced by handle and signalled on every change; the settings
// saved in "Settings" and read back at the next start, values outside their
// sets counted as missing.
#include "AsioHostRig.h"
#include "CUSBDev.h"
#include "DriverTestDevice.h"
#include "KObjectHandles.h"
#include "KernelRegistry.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <cstring>

using Words = std::vector<uint32_t>;
Q_DECLARE_METATYPE(Words)

class tst_AsioPrivate : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void requestTable_data();
    void requestTable();
    void namesOfDriverAndChannels();
    void changeEventsByHandle_data();
    void changeEventsByHandle();
    void settingsSavedAndReadBack();
    void storedValuesOutsideTheirSets_data();
    void storedValuesOutsideTheirSets();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_AsioPrivate::requestTable_data()
{
    QTest::addColumn<bool>("from32");
    QTest::addColumn<uint32_t>("code");
    QTest::addColumn<Words>("input");
    QTest::addColumn<uint32_t>("outLength");
    QTest::addColumn<NTSTATUS>("status");
    QTest::addColumn<uint32_t>("information");
    QTest::addColumn<Words>("reply");
    for (bool from32 : {false, true}) {
        const QByteArray host = from32 ? "32-bit: " : "64-bit: ";
        auto row = [&](const char* name) -> QTestData& { return QTest::newRow((host + name).constData()) << from32; };
        // Render 2 channels, capture 1: endpoints, outputs, inputs, 0.
        row("channels") << 0x1D6004u << Words{} << 16u << STATUS_SUCCESS << 16u << Words{2, 2, 1, 0};
        row("channels need 16 bytes") << 0x1D6004u << Words{} << 12u << STATUS_INVALID_PARAMETER << 0u << Words{};
        row("sample types size") << 0x1D600Cu << Words{} << 0u << STATUS_BUFFER_OVERFLOW << 12u << Words{};
        row("sample types") << 0x1D600Cu << Words{} << 64u << STATUS_SUCCESS << 12u << Words{16, 1, 16};
        row("sample types too short") << 0x1D600Cu << Words{} << 8u << STATUS_BUFFER_TOO_SMALL << 0u << Words{};
        row("latencies") << 0x1D6010u << Words{} << 40u << STATUS_SUCCESS << 40u
                         << Words{4, 8, 4, 6, 8, 10, 20, 30, 40, 50};
        row("latencies size") << 0x1D6010u << Words{} << 0u << STATUS_BUFFER_OVERFLOW << 40u << Words{};
        row("latencies too short") << 0x1D6010u << Words{} << 20u << STATUS_BUFFER_TOO_SMALL << 0u << Words{};
        row("owned") << 0x1D6018u << Words{} << 4u << STATUS_SUCCESS << 4u << Words{0};
        row("owned size") << 0x1D6018u << Words{} << 0u << STATUS_BUFFER_OVERFLOW << 4u << Words{};
        row("owned too short") << 0x1D6018u << Words{} << 2u << STATUS_BUFFER_TOO_SMALL << 0u << Words{};
        // 48000 Hz, index 4 (20 ms).
        row("frames") << 0x1D6024u << Words{} << 8u << STATUS_SUCCESS << 8u << Words{960, 1920};
        row("frames need 8 bytes") << 0x1D6024u << Words{} << 4u << STATUS_SUCCESS << 0u << Words{};
        row("buffer sizes") << 0x1D6034u << Words{} << 16u << STATUS_SUCCESS << 16u << Words{192, 2400, 960, 1};
        row("rate") << 0x1D6028u << Words{} << 4u << STATUS_SUCCESS << 4u << Words{48000};
        row("can 96000") << 0x1DA02Cu << Words{96000} << 0u << STATUS_SUCCESS << 0u << Words{};
        row("cannot 22050") << 0x1DA02Cu << Words{22050} << 0u << STATUS_UNSUCCESSFUL << 0u << Words{};
        row("rate of the one-bit mode in mode 0") << 0x1DA030u << Words{2822400} << 0u << STATUS_INVALID_PARAMETER
                                                  << 0u << Words{};
        row("set type 27") << 0x1DA01Cu << Words{27} << 0u << STATUS_SUCCESS << 0u << Words{};
        row("unlisted type 19 refused") << 0x1DA01Cu << Words{19} << 0u << STATUS_INVALID_PARAMETER << 0u << Words{};
        row("type without input") << 0x1DA01Cu << Words{} << 0u << STATUS_SUCCESS << 0u << Words{};
        row("latency 8 refused") << 0x1DA020u << Words{8} << 0u << STATUS_INVALID_PARAMETER << 0u << Words{};
        // Index 2 (8 ms) and the frames reply with it.
        row("latency with frames") << 0x1DA020u << Words{2} << 8u << STATUS_SUCCESS << 8u << Words{384, 768};
        row("one-bit mode unoffered") << 0x1DA054u << Words{1} << 0u << STATUS_UNSUCCESSFUL << 0u << Words{};
        row("check and set mode 0") << 0x1DA050u << Words{0} << 0u << STATUS_SUCCESS << 0u << Words{};
        row("mode 7") << 0x1DA050u << Words{7} << 0u << STATUS_UNSUCCESSFUL << 0u << Words{};
        row("mode") << 0x1D6058u << Words{} << 4u << STATUS_SUCCESS << 4u << Words{0};
        row("no change event to clear") << 0x1DA04Cu << Words{} << 0u << STATUS_INVALID_PARAMETER << 0u << Words{};
        row("unmap without buffers") << 0x1DA03Cu << Words{} << 0u << STATUS_INVALID_PARAMETER << 0u << Words{};
        row("stop without start") << 0x1DA044u << Words{} << 0u << STATUS_INVALID_PARAMETER << 0u << Words{};
        row("map with entries past the request") << 0x1DE038u << Words{0, 2, 480, 0, 0} << 16u
                                                 << STATUS_INVALID_PARAMETER << 0u << Words{};
        row("code not listed") << 0x1D605Cu << Words{} << 4u << STATUS_INVALID_DEVICE_REQUEST << 0u << Words{};
    }
}

// Catches a code answered with the wrong status or byte count, a reply that
// differs for a 32-bit host, and a refused value stored anyway.
void tst_AsioPrivate::requestTable()
{
    QFETCH(bool, from32);
    QFETCH(uint32_t, code);
    QFETCH(Words, input);
    QFETCH(uint32_t, outLength);
    QFETCH(NTSTATUS, status);
    QFETCH(uint32_t, information);
    QFETCH(Words, reply);
    AsioHostRig host;
    QCOMPARE(host.start(), STATUS_SUCCESS);
    KFileObject* file = host.open(from32);
    QVERIFY(file);
    Words answer;
    uintptr_t bytes = 0;
    QCOMPARE(host.controlWords(file, code, input, outLength, &answer, &bytes), status);
    QCOMPARE(uint32_t(bytes), information);
    if (!reply.empty())
        QCOMPARE(answer, reply);
    // Settings stay as they were unless the request succeeded in setting them.
    CUSBDev* adapter = host.adapter();
    QCOMPARE(adapter->asioSampleType(), code == 0x1DA01C && NT_SUCCESS(status) && !input.empty() ? input[0] : 16u);
    QCOMPARE(adapter->asioLatencyIndex(), code == 0x1DA020 && NT_SUCCESS(status) ? input[0] : 4u);
    QCOMPARE(adapter->asioSampleRate(), 48000u);
    QCOMPARE(host.close(file), STATUS_SUCCESS);
}

// Catches the product string not used as the driver's name (or its size
// reported without the zero), and a channel named by the wrong endpoint or index.
void tst_AsioPrivate::namesOfDriverAndChannels()
{
    AsioHostRig host;
    QCOMPARE(host.start(), STATUS_SUCCESS);
    KFileObject* file = host.open();
    std::vector<uint8_t> reply;
    uintptr_t bytes = 0;
    QCOMPARE(host.control(file, 0x1D6000, {}, 0, &reply, &bytes), STATUS_BUFFER_OVERFLOW);
    QCOMPARE(bytes, uintptr_t(16));
    QCOMPARE(host.control(file, 0x1D6000, {}, 8, &reply, &bytes), STATUS_BUFFER_TOO_SMALL);
    QCOMPARE(host.control(file, 0x1D6000, {}, 64, &reply, &bytes), STATUS_SUCCESS);
    QCOMPARE(bytes, uintptr_t(16));
    QCOMPARE(std::string(reinterpret_cast<const char*>(reply.data())), std::string("Generic Headset"));

    std::vector<uint8_t> request(52, 0);
    request[0] = 1; // channel 1 of the outputs
    QCOMPARE(host.control(file, 0x1DE008, request, 52, &reply, &bytes), STATUS_SUCCESS);
    QCOMPARE(bytes, uintptr_t(52));
    QCOMPARE(AsioHostRig::words(reply)[2], 0u); // not active: nothing is owned
    QCOMPARE(AsioHostRig::words(reply)[4], 16u);
    QCOMPARE(std::string(reinterpret_cast<const char*>(reply.data() + 20)), std::string("HPOut00_01 ch"));
    request[4] = 1; // the inputs: only channel 0
    QCOMPARE(host.control(file, 0x1DE008, request, 52, &reply, &bytes), STATUS_INVALID_PARAMETER);
    request[0] = 0;
    QCOMPARE(host.control(file, 0x1DE008, request, 52, &reply, &bytes), STATUS_SUCCESS);
    QCOMPARE(std::string(reinterpret_cast<const char*>(reply.data() + 20)), std::string("MicIn00_00 ch"));
    QCOMPARE(host.control(file, 0x1DE008, request, 48, &reply, &bytes), STATUS_INVALID_PARAMETER);
}

void tst_AsioPrivate::changeEventsByHandle_data()
{
    QTest::addColumn<bool>("from32");
    QTest::addColumn<uint32_t>("access");
    QTest::addColumn<NTSTATUS>("status");
    QTest::newRow("64-bit") << false << EVENT_MODIFY_STATE << STATUS_SUCCESS;
    QTest::newRow("32-bit") << true << (EVENT_MODIFY_STATE | SYNCHRONIZE) << STATUS_SUCCESS;
    QTest::newRow("without modify access") << false << SYNCHRONIZE << STATUS_ACCESS_DENIED;
}

// Catches a host's handle used without its access checked, a change that
// signals only the handle that made it, a second event taken over the first,
// and a reference kept after the event was cleared.
void tst_AsioPrivate::changeEventsByHandle()
{
    QFETCH(bool, from32);
    QFETCH(uint32_t, access);
    QFETCH(NTSTATUS, status);
    AsioHostRig host;
    QCOMPARE(host.start(), STATUS_SUCCESS);
    KFileObject* setter = host.open(from32);
    KFileObject* listener = host.open(from32);
    const uint64_t event = KObjectHandles::createEvent(access, KEvent::Type::Notification);
    QCOMPARE(host.control(listener, 0x1DA014, AsioHostRig::handleBytes(event, from32), 0), status);
    // A handle of the other width never reaches the interface.
    uintptr_t bytes = 7;
    QCOMPARE(host.control(setter, 0x1DA014, AsioHostRig::handleBytes(event, !from32), 0, nullptr, &bytes),
        STATUS_SUCCESS);
    QCOMPARE(bytes, uintptr_t(0));
    if (NT_SUCCESS(status)) {
        QCOMPARE(KObjectHandles::driverReferences(), size_t(1));
        QCOMPARE(host.control(listener, 0x1DA014, AsioHostRig::handleBytes(event, from32), 0),
            STATUS_INVALID_PARAMETER);
        QCOMPARE(host.controlWords(setter, 0x1DA01C, {17}, 0), STATUS_SUCCESS);
        QVERIFY(KObjectHandles::event(event)->isSignaled());
        KObjectHandles::event(event)->clear();
        QCOMPARE(host.controlWords(setter, 0x1DA020, {9}, 0), STATUS_INVALID_PARAMETER);
        QVERIFY(!KObjectHandles::event(event)->isSignaled());
        QCOMPARE(host.controlWords(setter, 0x1DA020, {3}, 0), STATUS_SUCCESS);
        QVERIFY(KObjectHandles::event(event)->isSignaled());
        QCOMPARE(host.control(listener, 0x1DA04C, {}, 0), STATUS_SUCCESS);
        QCOMPARE(host.control(listener, 0x1DA04C, {}, 0), STATUS_INVALID_PARAMETER);
    }
    QCOMPARE(KObjectHandles::driverReferences(), size_t(0));
    QCOMPARE(KObjectHandles::closeHandle(event), STATUS_SUCCESS);
}

// Catches settings lost with the handle or the restart: the sample type is
// saved when its handle closes, latency and rate when they are set, and the
// next start gives new handles the saved values.
void tst_AsioPrivate::settingsSavedAndReadBack()
{
    {
        AsioHostRig host;
        QCOMPARE(host.start(), STATUS_SUCCESS);
        KFileObject* file = host.open();
        QCOMPARE(host.controlWords(file, 0x1DA01C, {27}, 0), STATUS_SUCCESS);
        QCOMPARE(host.controlWords(file, 0x1DA020, {6}, 0), STATUS_SUCCESS);
        QCOMPARE(host.controlWords(file, 0x1DA030, {44100}, 0), STATUS_SUCCESS);
        QCOMPARE(DriverTestDevice::storedSetting("ASIOMLDataLatency"), 6u);
        QCOMPARE(DriverTestDevice::storedSetting("ASIOMLSampleRate"), 44100u);
        QCOMPARE(host.close(file), STATUS_SUCCESS);
        QCOMPARE(DriverTestDevice::storedSetting("ASIOMLDataBitDepth"), 27u);
        QCOMPARE(host.driver().remove(), STATUS_SUCCESS);
    }
    AsioHostRig host;
    QCOMPARE(host.start(), STATUS_SUCCESS);
    KFileObject* file = host.open(true);
    Words reply;
    QCOMPARE(host.controlWords(file, 0x1D6028, {}, 4, &reply), STATUS_SUCCESS);
    QCOMPARE(reply, Words{44100});
    QCOMPARE(host.controlWords(file, 0x1D6010, {}, 40, &reply), STATUS_SUCCESS);
    QCOMPARE(reply[0], 6u);
    // 44100 Hz at 40 ms: 44 frames a millisecond.
    QCOMPARE(host.controlWords(file, 0x1D6024, {}, 8, &reply), STATUS_SUCCESS);
    QCOMPARE(reply, (Words{44 * 40, 88 * 40}));
    QCOMPARE(host.adapter()->asioSampleType(), 27u);
}

void tst_AsioPrivate::storedValuesOutsideTheirSets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint32_t>("stored");
    QTest::addColumn<uint32_t>("used");
    QTest::newRow("latency index 9") << "ASIOMLDataLatency" << 9u << 4u;
    QTest::newRow("latency index 7") << "ASIOMLDataLatency" << 7u << 7u;
    QTest::newRow("sample type 19") << "ASIOMLDataBitDepth" << 19u << 16u;
    QTest::newRow("sample type 24") << "ASIOMLDataBitDepth" << 24u << 24u;
    QTest::newRow("rate 500") << "ASIOMLSampleRate" << 500u << 48000u;
    QTest::newRow("rate 22050") << "ASIOMLSampleRate" << 22050u << 48000u;
    QTest::newRow("rate 96000") << "ASIOMLSampleRate" << 96000u << 96000u;
}

// Catches a stored value used outside its set: a latency index past the
// table, a sample type the buffers cannot lay out, a rate below 1,000 Hz that
// made zero frames a millisecond and a division by zero.
void tst_AsioPrivate::storedValuesOutsideTheirSets()
{
    QFETCH(QString, name);
    QFETCH(uint32_t, stored);
    QFETCH(uint32_t, used);
    const auto* raw = reinterpret_cast<const uint8_t*>(&stored);
    KernelRegistry::setValue(DriverTestDevice::settingsPath(), name.toStdString(), REG_DWORD, {raw, raw + 4});
    AsioHostRig host;
    QCOMPARE(host.start(), STATUS_SUCCESS);
    CUSBDev* adapter = host.adapter();
    const uint32_t value = name == "ASIOMLDataLatency" ? adapter->asioLatencyIndex()
        : name == "ASIOMLDataBitDepth"                 ? adapter->asioSampleType()
                                                       : adapter->asioSampleRate();
    QCOMPARE(value, used);
    KFileObject* file = host.open();
    Words reply;
    QCOMPARE(host.controlWords(file, 0x1D6034, {}, 16, &reply), STATUS_SUCCESS);
    QVERIFY(reply[0] > 0);
}

KBAY_TEST_MAIN(tst_AsioPrivate)
#include "tst_AsioPrivate.moc"

// ASIO buffer streaming on a headset started by the driver: the buffers
// mapped into the host (40 ms behind a 40-byte header), the transfer
// geometry and render lead, the buffer event at the transfer rate, the
// host's render data played by the device and the device's capture data in
// the host's view, silence after the stop and the view gone after the unmap;
// a host writing its header moves no copy.
#include "AsioHostRig.h"
#include "CUSBDev.h"
#include "ClockPump.h"
#include "KIoManager.h"
#include "KMemoryDescriptorList.h"
#include "KObjectHandles.h"
#include "KPnpManager.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <cstring>

namespace {
constexpr uint8_t renderEndpoint = 0x01;
constexpr uint8_t captureEndpoint = 0x82;
constexpr uint32_t renderIndex = 0;
constexpr uint32_t captureIndex = 1;

// A host with its buffers mapped: render channel 0 and capture channel 0
// selected, bufferFrames as given.
struct MappedHost
{
    AsioHostRig host;
    KFileObject* file = nullptr;
    uint64_t addresses[2] = {};
    uint64_t event = 0;
    NTSTATUS mapped = STATUS_UNSUCCESSFUL;

    explicit MappedHost(uint32_t bufferFrames, bool from32 = false, bool captureToo = true)
    {
        from32Bit = from32;
        if (!NT_SUCCESS(host.start()))
            return;
        host.driver().device().setFrameBytes(captureEndpoint, 2);
        file = host.open(from32);
        std::vector<uint32_t> request = {0, captureToo ? 2u : 1u, bufferFrames, 0, 0};
        if (captureToo) {
            request.push_back(1);
            request.push_back(0);
        }
        std::vector<uint8_t> reply;
        mapped = host.control(file, 0x1DE038, AsioHostRig::bytes(request), from32 ? 8 : 16, &reply);
        for (uint32_t i = 0; i < 2 && NT_SUCCESS(mapped); ++i)
            std::memcpy(&addresses[i], reply.data() + (from32 ? 4 : 8) * i, from32 ? 4 : 8);
        event = KObjectHandles::createEvent(EVENT_MODIFY_STATE | SYNCHRONIZE, KEvent::Type::Notification);
    }
    ~MappedHost()
    {
        if (file)
            host.close(file);
        KObjectHandles::closeHandle(event);
    }
    uint8_t* view(uint32_t index, uint32_t offset, uint32_t length)
    {
        return KUserMemory::view(addresses[index] + offset, length);
    }
    uint32_t header(uint32_t index, uint32_t word)
    {
        uint32_t value = 0;
        std::memcpy(&value, view(index, 4 * word, 4), 4);
        return value;
    }
    NTSTATUS start() { return host.control(file, 0x1DA040, AsioHostRig::handleBytes(event, from32Bit), 0); }
    bool from32Bit = false;
    void pump(uint32_t milliseconds) { ClockPump::pump(milliseconds); }
    // The stop waits for the streams' URBs to come back: it runs on a thread
    // of its own while the clock moves; its status (a stop kept pending is
    // waited for as well).
    NTSTATUS stop()
    {
        return pumpWhile([this] {
            KPendingRequest* pending = nullptr;
            uintptr_t information = 0;
            const NTSTATUS status
                = KIoManager::deviceControl(file, 0x1DA044, nullptr, 0, nullptr, 0, &information, &pending);
            return status == STATUS_PENDING ? KIoManager::waitPending(pending, &information) : status;
        });
    }
    static NTSTATUS pumpWhile(const std::function<NTSTATUS()>& call) { return ClockPump::pumpWhile(call); }
};
} // namespace

class tst_AsioBuffers : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void mapGeometry_data();
    void mapGeometry();
    void replyLengthMustFit();
    void streamsBothWays();
    void hostWritingItsHeader();
    void powerDownStopsAndReturnRestarts();
    void stopInD3WaitsForD0();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_AsioBuffers::mapGeometry_data()
{
    QTest::addColumn<bool>("from32");
    QTest::addColumn<uint32_t>("bufferFrames");
    QTest::addColumn<uint32_t>("transferMs");
    QTest::addColumn<uint32_t>("transferCount");
    QTest::addColumn<uint32_t>("position");
    QTest::addColumn<uint32_t>("leadBytes");
    // 480 frames (10 ms): 2 ms transfers, 5 - 1 = 4 of them, lead 4 x 384.
    QTest::newRow("480 frames") << false << 480u << 2u << 4u << 0u << 1536u;
    QTest::newRow("480 frames, 32-bit host") << true << 480u << 2u << 4u << 0u << 1536u;
    // 48 frames (1 ms): two 1 ms transfers, the render position one transfer before the end.
    QTest::newRow("48 frames") << false << 48u << 1u << 2u << 7680u - 192u << 384u;
    QTest::newRow("960 frames") << false << 960u << 5u << 3u << 0u << 3u * 960u;
}

// Catches buffers not 40 ms of the running format, addresses lost in the
// 32-bit narrowing, the wrong transfer geometry or render lead, and a header
// not written for the host.
void tst_AsioBuffers::mapGeometry()
{
    QFETCH(bool, from32);
    QFETCH(uint32_t, bufferFrames);
    QFETCH(uint32_t, transferMs);
    QFETCH(uint32_t, transferCount);
    QFETCH(uint32_t, position);
    QFETCH(uint32_t, leadBytes);
    MappedHost mapped(bufferFrames, from32);
    QCOMPARE(mapped.mapped, STATUS_SUCCESS);
    CUSBDev* adapter = mapped.host.adapter();
    QCOMPARE(adapter->asioDataBytes(renderIndex), 7680u); // 48 kHz, 16-bit stereo
    QCOMPARE(adapter->asioDataBytes(captureIndex), 3840u);
    QVERIFY(mapped.view(0, 0, 40 + 7680));
    QVERIFY(mapped.view(1, 0, 40 + 3840));
    QCOMPARE(mapped.header(0, 4), 7680u);
    QCOMPARE(mapped.header(1, 1), 1u); // isInput
    QCOMPARE(mapped.header(1, 8), 1u); // the capture buffer signals
    QCOMPARE(mapped.header(0, 8), 0u);
    QCOMPARE(adapter->asioTransferMs(), transferMs);
    QCOMPARE(adapter->asioTransferCount(), transferCount);
    std::vector<uint32_t> owned;
    QCOMPARE(mapped.host.controlWords(mapped.file, 0x1D6018, {}, 4, &owned), STATUS_SUCCESS);
    QCOMPARE(owned, std::vector<uint32_t>{1});
    QCOMPARE(mapped.start(), STATUS_SUCCESS);
    QCOMPARE(adapter->asioPosition(renderIndex), position);
    QCOMPARE(adapter->asioLeadBytes(renderIndex), leadBytes);
    QCOMPARE(mapped.header(0, 7), leadBytes);
    QCOMPARE(mapped.stop(), STATUS_SUCCESS);
    const uint64_t address = mapped.addresses[0];
    QCOMPARE(mapped.host.control(mapped.file, 0x1DA03C, {}, 0), STATUS_SUCCESS);
    QVERIFY(!KUserMemory::view(address, 1));
}

// Catches a reply length other than 8 per endpoint taken (addresses written
// past the host's buffer) and buffers kept after the refusal.
void tst_AsioBuffers::replyLengthMustFit()
{
    AsioHostRig host;
    QCOMPARE(host.start(), STATUS_SUCCESS);
    KFileObject* file = host.open();
    const auto request = AsioHostRig::bytes({0, 1, 480, 0, 0});
    QCOMPARE(host.control(file, 0x1DE038, request, 8), STATUS_INVALID_PARAMETER);
    QCOMPARE(KUserMemory::liveMappings(), size_t(0));
    std::vector<uint32_t> owned;
    QCOMPARE(host.controlWords(file, 0x1D6018, {}, 4, &owned), STATUS_SUCCESS);
    QCOMPARE(owned, std::vector<uint32_t>{0});
    QCOMPARE(host.control(file, 0x1DE038, request, 16), STATUS_SUCCESS);
    // A second handle cannot map while the first owns the buffers.
    KFileObject* other = host.open();
    QCOMPARE(host.control(other, 0x1DE038, request, 16), STATUS_INVALID_PARAMETER);
}

// Catches render data that never reaches the device, capture data that never
// reaches the host, buffer events not at the transfer rate, and data left
// playing after the stop.
void tst_AsioBuffers::streamsBothWays()
{
    MappedHost mapped(480);
    QCOMPARE(mapped.mapped, STATUS_SUCCESS);
    uint8_t* render = mapped.view(0, 40, 7680);
    for (uint32_t i = 0; i < 7680; ++i)
        render[i] = static_cast<uint8_t>(i * 7 + 1);
    QCOMPARE(mapped.start(), STATUS_SUCCESS);
    CUSBDev* adapter = mapped.host.adapter();
    QVERIFY(adapter->asioStarted());
    KEvent* event = KObjectHandles::event(mapped.event);
    mapped.pump(100);
    SimUsbDevice& device = mapped.host.driver().device();
    const std::vector<uint8_t> played = device.isoPlayed(renderEndpoint);
    const auto firstSound = std::find_if(played.begin(), played.end(), [](uint8_t b) { return b != 0; });
    QVERIFY(firstSound != played.end());
    const size_t offset = static_cast<size_t>(firstSound - played.begin());
    QVERIFY(played.size() - offset >= 1920);
    for (size_t i = 0; i < 1920; ++i)
        QCOMPARE(played[offset + i], render[i]);
    // Capture: one event per 2 ms transfer of the signalling (capture) buffer.
    const uint32_t completions = adapter->asioCompletions(captureIndex);
    QVERIFY2(completions >= 40 && completions <= 50, std::to_string(completions).c_str());
    QCOMPARE(mapped.header(1, 9), completions);
    QVERIFY(event->isSignaled());
    const std::vector<uint8_t> sent = device.isoSent(captureEndpoint);
    uint8_t* capture = mapped.view(1, 40, 3840);
    QVERIFY(sent.size() >= 384);
    QVERIFY(std::equal(sent.begin(), sent.begin() + 384, capture));
    QCOMPARE(mapped.stop(), STATUS_SUCCESS);
    QVERIFY(!adapter->asioStarted());
    QVERIFY(std::all_of(render, render + 7680, [](uint8_t b) { return b == 0; }));
    QCOMPARE(mapped.host.control(mapped.file, 0x1DA03C, {}, 0), STATUS_SUCCESS);
}

// Catches copies steered by the mapped header: a host writing dataBytes and
// position there would make the driver copy outside the buffer.
void tst_AsioBuffers::hostWritingItsHeader()
{
    MappedHost mapped(480);
    QCOMPARE(mapped.mapped, STATUS_SUCCESS);
    QCOMPARE(mapped.start(), STATUS_SUCCESS);
    for (uint32_t index : {0u, 1u}) {
        const uint32_t huge = 0xFFFFFFFFu;
        const uint32_t far = 0x7FFFFFFFu;
        std::memcpy(mapped.view(index, 16, 4), &huge, 4);
        std::memcpy(mapped.view(index, 20, 4), &far, 4);
    }
    mapped.pump(50);
    CUSBDev* adapter = mapped.host.adapter();
    QVERIFY(adapter->asioPosition(renderIndex) < 7680);
    QVERIFY(adapter->asioPosition(captureIndex) < 3840);
    // The driver rewrote the header from its own record.
    QCOMPARE(mapped.header(0, 4), 7680u);
    QVERIFY(mapped.header(0, 5) < 7680);
    QCOMPARE(mapped.stop(), STATUS_SUCCESS);
}

// Catches streaming left running in D3 (URBs to a sleeping device), a return
// to D0 that does not restart it, and positions and counters carried over the
// power-down (the host's buffer half way in its old cycle).
void tst_AsioBuffers::powerDownStopsAndReturnRestarts()
{
    MappedHost mapped(480);
    QCOMPARE(mapped.mapped, STATUS_SUCCESS);
    QCOMPARE(mapped.start(), STATUS_SUCCESS);
    CUSBDev* adapter = mapped.host.adapter();
    KDeviceObject* pdo = mapped.host.driver().physicalDevice();
    mapped.pump(60);
    QVERIFY(adapter->asioCompletions(captureIndex) >= 20);
    QCOMPARE(mapped.pumpWhile([pdo] { return KPnpManager::setDevicePower(pdo, PowerDeviceD3); }), STATUS_SUCCESS);
    QVERIFY(!adapter->asioStarted());
    const uint32_t stoppedAt = adapter->asioCompletions(captureIndex);
    const size_t playedAt = mapped.host.driver().device().isoPlayed(renderEndpoint).size();
    KEvent* event = KObjectHandles::event(mapped.event);
    QVERIFY(!event->isSignaled());
    mapped.pump(30);
    QCOMPARE(adapter->asioCompletions(captureIndex), stoppedAt);
    QCOMPARE(mapped.host.driver().device().isoPlayed(renderEndpoint).size(), playedAt);
    QCOMPARE(KPnpManager::setDevicePower(pdo, PowerDeviceD0), STATUS_SUCCESS);
    QVERIFY(adapter->asioStarted());
    QCOMPARE(adapter->asioCompletions(captureIndex), 0u);
    QCOMPARE(adapter->asioPosition(renderIndex), 0u);
    QCOMPARE(mapped.header(1, 9), 0u);
    mapped.pump(40);
    QVERIFY(adapter->asioCompletions(captureIndex) >= 10);
    QVERIFY(event->isSignaled());
    QCOMPARE(mapped.stop(), STATUS_SUCCESS);
}

// Catches a stop served in D3 (URBs cancelled on a sleeping device, the
// request completed before anything stopped) and one lost on the return.
void tst_AsioBuffers::stopInD3WaitsForD0()
{
    MappedHost mapped(480);
    QCOMPARE(mapped.mapped, STATUS_SUCCESS);
    QCOMPARE(mapped.start(), STATUS_SUCCESS);
    CUSBDev* adapter = mapped.host.adapter();
    KDeviceObject* pdo = mapped.host.driver().physicalDevice();
    mapped.pump(20);
    QCOMPARE(mapped.pumpWhile([pdo] { return KPnpManager::setDevicePower(pdo, PowerDeviceD3); }), STATUS_SUCCESS);
    KPendingRequest* pending = nullptr;
    uintptr_t information = 0;
    QCOMPARE(KIoManager::deviceControl(mapped.file, 0x1DA044, nullptr, 0, nullptr, 0, &information, &pending),
        STATUS_PENDING);
    QVERIFY(pending);
    // A second stop while one is held is refused.
    QCOMPARE(KIoManager::deviceControl(mapped.file, 0x1DA044, nullptr, 0, nullptr, 0, &information),
        STATUS_INVALID_PARAMETER);
    mapped.pump(10);
    QVERIFY(!adapter->asioStarted());
    // The return restarts streaming and then serves the held stop.
    QCOMPARE(mapped.pumpWhile([pdo] { return KPnpManager::setDevicePower(pdo, PowerDeviceD0); }), STATUS_SUCCESS);
    QCOMPARE(KIoManager::waitPending(pending, &information), STATUS_SUCCESS);
    QVERIFY(!adapter->asioStarted());
    // Stopped for good: the host may start again.
    QCOMPARE(mapped.start(), STATUS_SUCCESS);
    QVERIFY(adapter->asioStarted());
    QCOMPARE(mapped.stop(), STATUS_SUCCESS);
}

KBAY_TEST_MAIN(tst_AsioBuffers)
#include "tst_AsioBuffers.moc"

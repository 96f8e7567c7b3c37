// The ASIO handles' control codes against a double of the adapter's ASIO
// operations: the buffers each code needs, the bytes reported, the event
// handle of 32- and 64-bit callers, the halved buffer map of a 32-bit caller,
// the ownership query, and a request the operation keeps.
#include "AsioRequestRouter.h"
#include "KEvent.h"
#include "KIoManager.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Records each operation with its arguments and answers as told.
class AsioDouble : public IAsioPrivate
{
public:
    NTSTATUS QueryInterface(const GUID&, void**) override { return STATUS_INVALID_PARAMETER; }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    // The length works both ways: it comes in as the buffer's capacity and goes out as the bytes
    // needed or written. A buffer under 8 bytes is left untouched and still learns the size, 8.
    NTSTATUS GetDriverName(KFileObject*, void* buffer, uint32_t* length) override
    {
        // Logged before the length is overwritten, so the entry shows the capacity the router
        // passed on.
        log.push_back("GetDriverName " + std::to_string(*length));
        if (*length < 8) {
            *length = 8;
            return STATUS_BUFFER_OVERFLOW;
        }
        std::memcpy(buffer, "ZorviUSB", 8);
        *length = 8;
        return STATUS_SUCCESS;
    }
    // No length comes with the buffer, so 4 bytes are written whatever its size. The router has to
    // check the size before it calls.
    NTSTATUS IsOwned(KFileObject*, void* buffer) override
    {
        log.push_back("IsOwned");
        const uint32_t owned = 1;
        std::memcpy(buffer, &owned, 4);
        return STATUS_SUCCESS;
    }
    NTSTATUS GetSampleType(KFileObject*, void*)
    {
        log.push_back("GetSampleType");
        return STATUS_SUCCESS;
    }
    NTSTATUS SetChangeEvent(KFileObject*, const uint64_t* handle) override
    {
        log.push_back("SetChangeEvent " + std::to_string(*handle));
        return STATUS_SUCCESS;
    }
    NTSTATUS SetLatency(KFileObject*, uint32_t value) override
    {
        log.push_back("SetLatency " + std::to_string(value));
        return STATUS_SUCCESS;
    }
    // Writes 8 bytes with no length to go by, so a shorter output must never get here.
    NTSTATUS GetBufferFrames(KFileObject*, void* buffer) override
    {
        log.push_back("GetBufferFrames");
        const uint32_t frames[2] = {256, 512};
        std::memcpy(buffer, frames, 8);
        return STATUS_SUCCESS;
    }
    NTSTATUS MapBuffers(KFileObject*, const void*, uint32_t inputLength, void* output, uint32_t* length) override
    {
        log.push_back("MapBuffers " + std::to_string(inputLength) + " " + std::to_string(*length));
        // The two halves of each entry differ, so a test can tell a kept low half (0x22222222)
        // from a high one (0x11111111).
        const uint64_t entries[2] = {0x1111111122222222ull, 0x3333333344444444ull};
        // Copies no more than the caller's length allows, then reports that count back through the
        // same variable.
        const uint32_t bytes = *length < 16 ? *length : 16;
        std::memcpy(output, entries, bytes);
        *length = bytes;
        return STATUS_SUCCESS;
    }
    // Keeps the request and answers pending. From then on the test owns its completion, through
    // the kept pointer.
    NTSTATUS Stop(KFileObject*, KIrp* irp) override
    {
        log.push_back("Stop");
        kept = irp;
        return STATUS_PENDING;
    }
    // Fails on purpose: the mode row can then show that SetMode is still called and that its
    // status is the one returned.
    NTSTATUS CanMode(KFileObject*, const void*) override
    {
        log.push_back("CanMode");
        return STATUS_UNSUCCESSFUL;
    }
    NTSTATUS SetMode(KFileObject*, const void*) override
    {
        log.push_back("SetMode");
        return STATUS_SUCCESS;
    }

    std::vector<std::string> log;
    KIrp* kept = nullptr;
};

// A device whose requests the router serves, the way the hook does.
class RouterDevice : public KIrpDispatch
{
public:
    explicit RouterDevice(AsioDouble& asio)
        : m_asio(asio)
    {
        // The device object points back here, so this device, and the double it refers to, must
        // outlive each file opened on it. The tests declare the double first for that reason.
        object.dispatch = this;
    }
    NTSTATUS dispatch(KDeviceObject*, KIrp* irp) override
    {
        KIoStackLocation* location = IoGetCurrentIrpStackLocation(irp);
        // Opening and closing a file also arrive here as requests. They succeed at once without
        // reaching the router, so the log holds control operations only.
        if (location->MajorFunction != IRP_MJ_DEVICE_CONTROL) {
            irp->IoStatus.Status = STATUS_SUCCESS;
            IoCompleteRequest(irp);
            return STATUS_SUCCESS;
        }
        const NTSTATUS status = AsioRequestRouter::route(&m_asio, irp, location->FileObject);
        irp->IoStatus.Status = status;
        // A pending request now belongs to whoever kept it, so it is marked and left uncompleted.
        if (status == STATUS_PENDING) {
            IoMarkIrpPending(irp);
            return status;
        }
        // The request may be gone once completed, so the return value comes from the local status.
        IoCompleteRequest(irp);
        return status;
    }
    KDeviceObject object;

private:
    AsioDouble& m_asio;
};
} // namespace

class tst_AsioRequestRouter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row too, so no kernel state carries over from row to row.
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void buffersAndReportedBytes_data();
    void buffersAndReportedBytes();
    void eventHandleBySize_data();
    void eventHandleBySize();
    void bufferMapOfBothCallers();
    void keptRequestIsLeftOpen();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

// "in" and "out" are buffer sizes in bytes, and "operations" is the double's log joined by commas.
// An empty string means that the router must answer without calling the double.
void tst_AsioRequestRouter::buffersAndReportedBytes_data()
{
    QTest::addColumn<uint32_t>("code");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("information");
    QTest::addColumn<QString>("operations");
    QTest::newRow("name") << 0x1D6000u << 0 << 16 << int(STATUS_SUCCESS) << 8 << "GetDriverName 16";
    QTest::newRow("name, too small") << 0x1D6000u << 0 << 4 << int(STATUS_BUFFER_OVERFLOW) << 8 << "GetDriverName 4";
    // An empty output asks for the size: the answer is an overflow with 4 bytes reported. The
    // 2-byte row below gets a different status and no size.
    QTest::newRow("owned, empty") << 0x1D6018u << 0 << 0 << int(STATUS_BUFFER_OVERFLOW) << 4 << "";
    QTest::newRow("owned, 2 bytes") << 0x1D6018u << 0 << 2 << int(STATUS_BUFFER_TOO_SMALL) << 0 << "";
    QTest::newRow("owned") << 0x1D6018u << 0 << 4 << int(STATUS_SUCCESS) << 4 << "IsOwned";
    // Unlike the ownership query, a short output here is a success with 0 bytes, so only the empty
    // log shows that nothing was called.
    QTest::newRow("frames, short") << 0x1D6024u << 0 << 4 << int(STATUS_SUCCESS) << 0 << "";
    // One code does two jobs: the input sets the latency and the output receives the frames. The
    // row below leaves out the second job.
    QTest::newRow("latency and frames") << 0x1DA020u << 4 << 8 << int(STATUS_SUCCESS) << 8
                                        << "SetLatency 3,GetBufferFrames";
    QTest::newRow("latency only") << 0x1DA020u << 4 << 0 << int(STATUS_SUCCESS) << 0 << "SetLatency 3";
    // With too little input the frames are not fetched either, although the output has room for
    // them.
    QTest::newRow("latency, no value") << 0x1DA020u << 2 << 8 << int(STATUS_SUCCESS) << 0 << "";
    QTest::newRow("mode: the second status counts") << 0x1DA050u << 4 << 0 << int(STATUS_SUCCESS) << 0
                                                    << "CanMode,SetMode";
    // Had Stop been called, the double would have answered STATUS_PENDING instead.
    QTest::newRow("stop with input does nothing") << 0x1DA044u << 4 << 0 << int(STATUS_SUCCESS) << 0 << "";
    QTest::newRow("unknown code") << 0x1D6FFCu << 0 << 0 << int(STATUS_INVALID_DEVICE_REQUEST) << 0 << "";
}

// Catches a buffer test that calls the operation anyway or reports an error,
// the bytes of an overflow not reported, and 0x1D6018 routed to the sample type.
void tst_AsioRequestRouter::buffersAndReportedBytes()
{
    QFETCH(uint32_t, code);
    QFETCH(int, in);
    QFETCH(int, out);
    QFETCH(int, status);
    QFETCH(int, information);
    QFETCH(QString, operations);
    AsioDouble asio;
    RouterDevice device(asio);
    KFileObject* file = nullptr;
    QCOMPARE(KIoManager::createFile(&device.object, u"\\SVASIOPrivateInterface", false, &file), STATUS_SUCCESS);
    const uint32_t value = 3;
    std::vector<uint8_t> input(in, 0);
    if (in >= 4)
        std::memcpy(input.data(), &value, 4);
    // The spare byte stays outside the length given to the call and serves as a guard.
    std::vector<uint8_t> output(out + 1, 0xEE);
    // No row expects 99, so a count that is never written fails even where 0 is expected.
    uintptr_t reported = 99;
    QCOMPARE(KIoManager::deviceControl(file, code, input.data(), in, output.data(), out, &reported), NTSTATUS(status));
    QCOMPARE(reported, uintptr_t(information));
    QCOMPARE(QString::fromStdString([&] {
        std::string joined;
        for (const std::string& entry : asio.log)
            joined += (joined.empty() ? "" : ",") + entry;
        return joined;
    }()),
        operations);
    QCOMPARE(output[out], uint8_t(0xEE)); // nothing written past the buffer
    QCOMPARE(KIoManager::closeFile(file), STATUS_SUCCESS);
}

void tst_AsioRequestRouter::eventHandleBySize_data()
{
    QTest::addColumn<bool>("from32Bit");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("taken");
    QTest::newRow("32-bit, 4 bytes") << true << 4 << true;
    QTest::newRow("32-bit, 8 bytes") << true << 8 << false;
    QTest::newRow("64-bit, 8 bytes") << false << 8 << true;
    QTest::newRow("64-bit, 4 bytes") << false << 4 << false;
}

// Catches a handle of the wrong width read (half a pointer, or four bytes too many).
void tst_AsioRequestRouter::eventHandleBySize()
{
    QFETCH(bool, from32Bit);
    QFETCH(int, bytes);
    QFETCH(bool, taken);
    AsioDouble asio;
    RouterDevice device(asio);
    KFileObject* file = nullptr;
    QCOMPARE(KIoManager::createFile(&device.object, u"\\SVASIOPrivateInterface", from32Bit, &file), STATUS_SUCCESS);
    // Bits 31 and 32 are both set. Four bytes read and zero-extended give 0x80001234; a
    // sign-extended value or a full 8-byte read would differ.
    const uint64_t handle = 0x0000000180001234ull;
    uintptr_t reported = 0;
    // A handle of the wrong size still returns success, so the log is what tells the cases apart.
    QCOMPARE(KIoManager::deviceControl(file, 0x1DA014, &handle, bytes, nullptr, 0, &reported), STATUS_SUCCESS);
    QCOMPARE(asio.log.size(), size_t(taken ? 1 : 0));
    if (taken)
        QCOMPARE(asio.log[0], "SetChangeEvent " + std::to_string(from32Bit ? 0x80001234ull : handle));
    QCOMPARE(KIoManager::closeFile(file), STATUS_SUCCESS);
}

// Catches the 32-bit caller's map copied as 64-bit entries (overrunning its
// buffer) or reported at the wide length.
void tst_AsioRequestRouter::bufferMapOfBothCallers()
{
    for (bool from32Bit : {false, true}) {
        AsioDouble asio;
        RouterDevice device(asio);
        KFileObject* file = nullptr;
        QCOMPARE(KIoManager::createFile(&device.object, u"\\SVASIOPrivateInterface", from32Bit, &file),
            STATUS_SUCCESS);
        const uint32_t request[2] = {2, 0};
        // Sized for exactly two entries: 2 x 4 bytes or 2 x 8.
        std::vector<uint8_t> output(from32Bit ? 8 : 16, 0);
        uintptr_t reported = 0;
        QCOMPARE(KIoManager::deviceControl(file, 0x1DE038, request, 8, output.data(),
                     static_cast<uint32_t>(output.size()), &reported),
            STATUS_SUCCESS);
        uint32_t first = 0;
        std::memcpy(&first, output.data(), 4);
        QCOMPARE(first, 0x22222222u);
        uint32_t second = 0;
        // The second entry starts at byte 4 for a 32-bit caller and at byte 8 otherwise. Its low
        // half comes first in memory, so both callers read 0x44444444.
        std::memcpy(&second, output.data() + (from32Bit ? 4 : 8), 4);
        QCOMPARE(second, 0x44444444u);
        QCOMPARE(reported, uintptr_t(from32Bit ? 8 : 16));
        QCOMPARE(asio.log[0], std::string("MapBuffers 8 16")); // twice the 32-bit caller's 8 bytes
        QCOMPARE(KIoManager::closeFile(file), STATUS_SUCCESS);
    }
}

// Catches a kept request completed by the router as well (twice in all).
void tst_AsioRequestRouter::keptRequestIsLeftOpen()
{
    AsioDouble asio;
    RouterDevice device(asio);
    KFileObject* file = nullptr;
    QCOMPARE(KIoManager::createFile(&device.object, u"\\SVASIOPrivateInterface", false, &file), STATUS_SUCCESS);
    KPendingRequest* pending = nullptr;
    uintptr_t reported = 0;
    // Sent without input, since with input this code never reaches Stop.
    QCOMPARE(KIoManager::deviceControl(file, 0x1DA044, nullptr, 0, nullptr, 0, &reported, &pending), STATUS_PENDING);
    QVERIFY(pending);
    QVERIFY(asio.kept);
    // The status is set before completion because waitPending returns it below.
    asio.kept->IoStatus.Status = STATUS_SUCCESS;
    IoCompleteRequest(asio.kept);
    QCOMPARE(KIoManager::waitPending(pending, &reported), STATUS_SUCCESS);
    QCOMPARE(KIoManager::closeFile(file), STATUS_SUCCESS);
}

KBAY_TEST_MAIN(tst_AsioRequestRouter)
#include "tst_AsioRequestRouter.moc"

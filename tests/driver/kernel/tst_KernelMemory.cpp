// The kernel services of the WaveRT and ASIO paths: pages for an MDL stay
// below the highest address asked for and are mapped and given back through
// the WaveRT port stream; an MDL mapped into a client is seen by the client at
// its own address until it is unmapped; the performance counter follows the
// virtual clock; a client's handle is referenced only with the access and
// object type it grants, and the object lives while any reference holds it.
#include "KMemoryDescriptorList.h"
#include "KObjectHandles.h"
#include "KPerformanceCounter.h"
#include "KPortWaveRTStream.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"
#include "VirtualClock.h"

#include <QTest>

#include <cstring>

class tst_KernelMemory : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void portStreamPagesBelowTheLimit();
    void portStreamFailuresLeaveNothing();
    void clientViewUntilUnmapped();
    void performanceCounterOnTheVirtualClock();
    void handleReferenceChecks_data();
    void handleReferenceChecks();
    void objectLivesWhileReferenced();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

// Catches pages handed out above 4 GiB or a size not rounded to whole pages,
// and a mapping that is not the memory the pages hold.
void tst_KernelMemory::portStreamPagesBelowTheLimit()
{
    KPortWaveRTStream* port = nullptr;
    QCOMPARE(KPortWaveRTStream::create(&port), STATUS_SUCCESS);
    KMdl* mdl = port->AllocatePagesForMdl(0xFFFFFFFFull, 19200);
    QVERIFY(mdl);
    QCOMPARE(mdl->byteCount, size_t(20480));
    QCOMPARE(port->GetPhysicalPagesCount(mdl), 5u);
    QVERIFY(port->GetPhysicalPageAddress(mdl, 4) + KernelPageSize - 1 <= 0xFFFFFFFFull);
    auto* bytes = static_cast<uint8_t*>(port->MapAllocatedPages(mdl, MemoryCaching::MmCached));
    QVERIFY(bytes);
    QCOMPARE(bytes[19199], uint8_t(0));
    bytes[19199] = 0x5A;
    QCOMPARE(static_cast<uint8_t*>(mdl->pages)[19199], uint8_t(0x5A));
    // Nothing fits below a limit lower than the first page.
    QVERIFY(!port->AllocatePagesForMdl(0xFFF, 4096));
    port->UnmapAllocatedPages(bytes, mdl);
    port->FreePagesFromMdl(mdl);
    QCOMPARE(port->pagesOut(), 0);
    port->Release();
}

// Catches a failed allocation or mapping that still takes pool memory.
void tst_KernelMemory::portStreamFailuresLeaveNothing()
{
    KPortWaveRTStream* port = nullptr;
    QCOMPARE(KPortWaveRTStream::create(&port), STATUS_SUCCESS);
    port->failAllocations(1);
    QVERIFY(!port->AllocatePagesForMdl(0xFFFFFFFFull, 4096));
    KernelPool::failAllocation(PoolTag("MmPg"), 1);
    QVERIFY(!port->AllocatePagesForMdl(0xFFFFFFFFull, 4096));
    KMdl* mdl = port->AllocatePagesForMdl(0xFFFFFFFFull, 4096);
    QVERIFY(mdl);
    port->failMappings(1);
    QVERIFY(!port->MapAllocatedPages(mdl, MemoryCaching::MmCached));
    port->FreePagesFromMdl(mdl);
    port->Release();
}

// Catches a client mapping that is the kernel's pointer, a view that survives
// the unmapping, and a view reaching past the mapped bytes.
void tst_KernelMemory::clientViewUntilUnmapped()
{
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, 7720, PoolTag("USBd"));
    QVERIFY(block);
    std::memset(block, 0, 7720);
    KMdl* mdl = IoAllocateMdl(block, 7720, true);
    QVERIFY(mdl);
    MmBuildMdlForNonPagedPool(mdl);
    void* mapped = MmMapLockedPagesSpecifyCache(mdl, KProcessorMode::UserMode, MemoryCaching::MmCached, nullptr,
        false, HighPagePriority | MdlMappingNoExecute);
    QVERIFY(mapped);
    const uint64_t address = reinterpret_cast<uintptr_t>(mapped);
    QVERIFY(address != reinterpret_cast<uintptr_t>(block));
    QVERIFY(address <= 0xFFFFFFFFull);
    uint8_t* view = KUserMemory::view(address, 7720);
    QVERIFY(view);
    view[40] = 0x11; // the client writes
    QCOMPARE(static_cast<uint8_t*>(block)[40], uint8_t(0x11));
    static_cast<uint8_t*>(block)[7719] = 0x22; // the driver writes
    QCOMPARE(KUserMemory::view(address + 7719, 1)[0], uint8_t(0x22));
    QVERIFY(!KUserMemory::view(address + 7719, 2));
    MmUnmapLockedPages(mapped, mdl);
    QVERIFY(!KUserMemory::view(address, 1));
    QCOMPARE(KUserMemory::liveMappings(), size_t(0));
    IoFreeMdl(mdl);
    ExFreePoolWithTag(block, PoolTag("USBd"));
}

// Catches a counter read from real time: positions would drift on a loaded machine.
void tst_KernelMemory::performanceCounterOnTheVirtualClock()
{
    int64_t frequency = 0;
    const int64_t before = KeQueryPerformanceCounter(&frequency);
    QCOMPARE(frequency, int64_t(10000000));
    VirtualClock::advance(KernelMilliseconds(5));
    QCOMPARE(KeQueryPerformanceCounter(nullptr) - before, frequency / 200);
}

void tst_KernelMemory::handleReferenceChecks_data()
{
    QTest::addColumn<uint32_t>("granted");
    QTest::addColumn<bool>("semaphore");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("mode");
    QTest::addColumn<NTSTATUS>("expected");
    const int user = int(KProcessorMode::UserMode);
    const int kernel = int(KProcessorMode::KernelMode);
    QTest::newRow("modify granted") << EVENT_MODIFY_STATE << false << false << user << STATUS_SUCCESS;
    QTest::newRow("all access") << EVENT_ALL_ACCESS << false << false << user << STATUS_SUCCESS;
    QTest::newRow("only synchronize") << SYNCHRONIZE << false << false << user << STATUS_ACCESS_DENIED;
    QTest::newRow("kernel caller skips access") << SYNCHRONIZE << false << false << kernel << STATUS_SUCCESS;
    QTest::newRow("not an event") << EVENT_ALL_ACCESS << true << false << user << STATUS_OBJECT_TYPE_MISMATCH;
    QTest::newRow("closed handle") << EVENT_ALL_ACCESS << false << true << user << STATUS_INVALID_HANDLE;
}

// Catches a handle from a request used without the access and type checks: a
// client could make the driver set an object it may not change, or treat
// another object as an event.
void tst_KernelMemory::handleReferenceChecks()
{
    QFETCH(uint32_t, granted);
    QFETCH(bool, semaphore);
    QFETCH(bool, closed);
    QFETCH(int, mode);
    QFETCH(NTSTATUS, expected);
    const uint64_t handle = semaphore ? KObjectHandles::createSemaphore(granted) : KObjectHandles::createEvent(granted);
    QVERIFY(handle);
    if (closed)
        QCOMPARE(KObjectHandles::closeHandle(handle), STATUS_SUCCESS);
    void* object = reinterpret_cast<void*>(1);
    QCOMPARE(ObReferenceObjectByHandle(handle, EVENT_MODIFY_STATE, KObjectType::Event, KProcessorMode(mode), &object),
        expected);
    QCOMPARE(object != nullptr, NT_SUCCESS(expected));
    if (object)
        ObDereferenceObject(object);
    if (!closed)
        QCOMPARE(KObjectHandles::closeHandle(handle), STATUS_SUCCESS);
    QCOMPARE(KObjectHandles::liveObjects(), size_t(0));
}

// Catches an event freed while the driver still holds it (the client closed
// its handle first), or kept after the last reference.
void tst_KernelMemory::objectLivesWhileReferenced()
{
    const uint64_t handle = KObjectHandles::createEvent(EVENT_MODIFY_STATE | SYNCHRONIZE);
    void* object = nullptr;
    QCOMPARE(ObReferenceObjectByHandle(handle, EVENT_MODIFY_STATE, KObjectType::Event, KProcessorMode::UserMode,
                 &object),
        STATUS_SUCCESS);
    KEvent* client = KObjectHandles::event(handle);
    QCOMPARE(static_cast<KEvent*>(object), client);
    KeSetEvent(static_cast<KEvent*>(object), 8, false);
    QVERIFY(client->isSignaled());
    QCOMPARE(KObjectHandles::closeHandle(handle), STATUS_SUCCESS);
    QCOMPARE(KObjectHandles::liveObjects(), size_t(1));
    KeSetEvent(static_cast<KEvent*>(object), 8, false); // still valid
    ObDereferenceObject(object);
    QCOMPARE(KObjectHandles::liveObjects(), size_t(0));
    QCOMPARE(KernelPool::liveBlocks(PoolTag("ObjH")), size_t(0));
}

KBAY_TEST_MAIN(tst_KernelMemory)
#include "tst_KernelMemory.moc"

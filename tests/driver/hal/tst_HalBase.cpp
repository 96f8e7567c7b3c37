// The hardware layer's core on a fixture hardware class: its lists hand out
// units and engines without references and refuse bad indexes, the jack table
// keeps its bounds, the last unit of an id answers, selector chains are linked
// farthest upstream first and never along a loop of device-given ids, stream
// engines reach their units, and a start-up that fails anywhere (the probe,
// a unit's restore, any pool allocation) leaves no object, block or reference.
#include "CHalBase.h"
#include "DriverTestDevice.h"
#include "FakeAudioUnit.h"
#include "FakeStreamEngine.h"
#include "FixtureHal.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QStringList>
#include <QTest>

#include <cstdio>

Q_DECLARE_METATYPE(FixtureTopology)

class tst_HalBase : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_scope = std::make_unique<KernelTestScope>();
        DriverTestDevice::describe(m_device);
        m_log.clear();
        FakeAudioUnit::resetDestroyed();
        FakeStreamEngine::resetDestroyed();
        FixtureHal::setTopology(nullptr);
    }
    void cleanup()
    {
        FixtureHal::setTopology(nullptr);
        QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)");
    }

    void listsBeforeAndAfterInit();
    void jackTableBounds();
    void findUnitByIdKeepsLastMatch();
    void connectUnits_data();
    void connectUnits();
    void streamEnginesReachTheirUnits();
    void failedInitReleasesEverything_data();
    void failedInitReleasesEverything();
    void poolFailureAtEachTag_data();
    void poolFailureAtEachTag();
    void callbackObjectByName();
    void interfacesAndBaseAnswers();

private:
    std::unique_ptr<KernelTestScope> m_scope;
    KDeviceObject m_device;
    std::vector<std::string> m_log;

    // A hardware class on its own (no adapter) with the creator's reference.
    FixtureHal* newHal()
    {
        auto* hal = new (PoolType::NonPaged, FixtureHal::poolTag()) FixtureHal(nullptr);
        if (hal)
            hal->NonDelegatingAddRef();
        return hal;
    }
    NTSTATUS initWith(FixtureHal* hal, FixtureTopology topology)
    {
        topology.log = &m_log;
        FixtureHal::setTopology(&topology);
        const NTSTATUS status = hal->Init(nullptr, &m_device, nullptr, nullptr);
        FixtureHal::setTopology(nullptr);
        return status;
    }
    // The log entries that start with one of the words, in order.
    QStringList logOf(const QStringList& words) const
    {
        QStringList out;
        for (const std::string& entry : m_log) {
            const QString text = QString::fromStdString(entry);
            if (words.contains(text.section(' ', 0, 0)))
                out << text;
        }
        return out;
    }
    static FakeUnitSpec unit(uint32_t id, std::vector<uint32_t> sources, bool binding = true)
    {
        FakeUnitSpec spec;
        spec.id = id;
        spec.sources = std::move(sources);
        spec.binding = binding;
        return spec;
    }
    static FakeUnitSpec selector(uint32_t id, std::vector<uint32_t> sources, uint32_t selection = 1)
    {
        FakeUnitSpec spec;
        spec.id = id;
        spec.type = NodeSelector;
        spec.sources = std::move(sources);
        spec.selector = true;
        spec.selection = selection;
        return spec;
    }
};

// Catches list access that reads past the count, answers success without a
// list, hands out a reference nobody releases, or a second start-up that
// drops the first one's lists with their objects in them.
void tst_HalBase::listsBeforeAndAfterInit()
{
    FixtureHal* hal = newHal();
    QVERIFY(hal);
    IStreamEngine* engine = nullptr;
    IAudioUnit* found = nullptr;
    QCOMPARE(hal->GetStreamEngine(0, &engine), STATUS_UNSUCCESSFUL);
    QCOMPARE(hal->GetUnit(0, &found), STATUS_UNSUCCESSFUL);
    QCOMPARE(hal->GetStreamEngineCount(), 0u);
    QCOMPARE(hal->GetUnitCount(), 0u);

    FixtureTopology topology;
    topology.units = {unit(1, {}), unit(2, {1})};
    topology.engines = {{false, {1}}, {true, {2}}};
    QCOMPARE(initWith(hal, topology), STATUS_SUCCESS);
    QCOMPARE(hal->GetStreamEngineCount(), 2u);
    QCOMPARE(hal->GetStreamEngine(2, &engine), STATUS_INVALID_PARAMETER);
    QCOMPARE(hal->GetStreamEngine(0, nullptr), STATUS_INVALID_PARAMETER);
    QCOMPARE(hal->GetStreamEngine(1, &engine), STATUS_SUCCESS);
    QCOMPARE(engine->IsCapture(), 1u);
    QCOMPARE(hal->GetUnitCount(), 2u);
    QCOMPARE(hal->GetUnit(2, &found), STATUS_INVALID_PARAMETER);
    QCOMPARE(hal->GetUnit(1, &found), STATUS_SUCCESS);
    QCOMPARE(found->GetUnitId(), 2u);
    // The list's reference, the engine's and this one: nothing was added by GetUnit.
    QCOMPARE(found->AddRef(), 3u);
    found->Release();
    QCOMPARE(hal->GetDeviceObject(), &m_device);
    QCOMPARE(hal->powerState(), PowerDeviceD0);

    QCOMPARE(initWith(hal, topology), STATUS_INVALID_DEVICE_REQUEST);
    QCOMPARE(hal->GetUnitCount(), 2u);
    hal->NonDelegatingRelease();
    QCOMPARE(FakeAudioUnit::destroyed(), 2);
    QCOMPARE(FakeStreamEngine::destroyed(), 2);
}

// Catches a write past the 2 x 20 table, an allocation for a refused index,
// a read of a record never written answered as success, or a rewrite that
// takes a second block.
void tst_HalBase::jackTableBounds()
{
    FixtureHal* hal = newHal();
    JackRecord record{};
    record.Color = 0x00FF00;
    const size_t before = KernelPool::allocationsByTag()[CHalBase::poolTag()];
    QCOMPARE(hal->SetJackRecord(0, 20, &record), STATUS_INVALID_PARAMETER);
    QCOMPARE(hal->SetJackRecord(2, 0, &record), STATUS_INVALID_PARAMETER);
    QCOMPARE(hal->SetJackRecord(0, 0, nullptr), STATUS_INVALID_PARAMETER);
    QCOMPARE(KernelPool::allocationsByTag()[CHalBase::poolTag()], before);
    JackRecord back{};
    QCOMPARE(hal->GetJackRecord(1, 19, &back), STATUS_UNSUCCESSFUL);
    QCOMPARE(hal->GetJackRecord(1, 20, &back), STATUS_INVALID_PARAMETER);
    QCOMPARE(hal->GetJackRecord(1, 19, nullptr), STATUS_INVALID_PARAMETER);

    KernelPool::failAllocation(CHalBase::poolTag(), 1);
    QCOMPARE(hal->SetJackRecord(1, 19, &record), STATUS_INSUFFICIENT_RESOURCES);
    QCOMPARE(hal->GetJackRecord(1, 19, &back), STATUS_UNSUCCESSFUL);
    QCOMPARE(hal->SetJackRecord(1, 19, &record), STATUS_SUCCESS);
    record.Color = 0x0000FF;
    QCOMPARE(hal->SetJackRecord(1, 19, &record), STATUS_SUCCESS);
    QCOMPARE(KernelPool::liveBlocks(CHalBase::poolTag()), size_t(1));
    QCOMPARE(hal->GetJackRecord(1, 19, &back), STATUS_SUCCESS);
    QCOMPARE(back.Color, 0x0000FFu);

    // The start-up fills every record with the default; a record the pool
    // could not give is only missing, the start goes on.
    KernelPool::failAllocation(CHalBase::poolTag(), 3 + 5);
    QCOMPARE(initWith(hal, FixtureTopology()), STATUS_SUCCESS);
    QCOMPARE(hal->GetJackRecord(0, 5, &back), STATUS_UNSUCCESSFUL);
    QCOMPARE(hal->GetJackRecord(0, 6, &back), STATUS_SUCCESS);
    QCOMPARE(back.GeoLocation, JackGeoLocationNotApplicable);
    QCOMPARE(back.IsConnected, 1u);
    QCOMPARE(back.Color, 0u);
    hal->NonDelegatingRelease();
}

// Catches a lookup that stops at the first unit of an id: the parse adds a
// unit again under the same id when it replaces one, and the later one counts.
void tst_HalBase::findUnitByIdKeepsLastMatch()
{
    FixtureHal* hal = newHal();
    FixtureTopology topology;
    FakeUnitSpec first = unit(5, {});
    first.type = NodeMute;
    FakeUnitSpec second = unit(5, {});
    second.type = NodeVolume;
    topology.units = {first, unit(6, {}), second};
    QCOMPARE(initWith(hal, topology), STATUS_SUCCESS);
    IAudioUnit* found = nullptr;
    QCOMPARE(hal->FindUnitById(5, &found), STATUS_SUCCESS);
    QCOMPARE(found->GetUnitType(), uint32_t(NodeVolume));
    found = nullptr;
    QCOMPARE(hal->FindUnitById(7, &found), STATUS_UNSUCCESSFUL);
    QVERIFY(!found);
    QCOMPARE(hal->FindUnitById(5, nullptr), STATUS_INVALID_PARAMETER);
    hal->NonDelegatingRelease();
}

void tst_HalBase::connectUnits_data()
{
    QTest::addColumn<FixtureTopology>("topology");
    QTest::addColumn<QStringList>("bindings");
    FixtureTopology topology;

    // Selector 10 <- feature unit 3 <- input terminal 1 (whose source names no unit).
    topology.units = {unit(1, {99}), unit(3, {1}), selector(10, {3}, 2)};
    QTest::newRow("chain registers the terminal first")
        << topology
        << QStringList{"listen 10 1", "owner 1 1", "active 1 2", "listen 10 3", "owner 3 1", "active 3 2"};

    topology.units = {unit(1, {}), unit(3, {1}), unit(2, {}), unit(4, {2}), selector(10, {3, 4})};
    QTest::newRow("inputs numbered from 1, a unit without source not linked")
        << topology << QStringList{"listen 10 3", "owner 3 1", "active 3 1", "listen 10 4", "owner 4 2", "active 4 1"};

    topology.units = {unit(3, {2}), unit(2, {1, 5}), selector(10, {3})};
    QTest::newRow("a unit of two sources ends the chain unlinked")
        << topology << QStringList{"listen 10 3", "owner 3 1", "active 3 1"};

    topology.units = {unit(1, {9}), unit(3, {1}, false), selector(10, {3})};
    QTest::newRow("a unit without binding is passed, not linked")
        << topology << QStringList{"listen 10 1", "owner 1 1", "active 1 1"};

    QStringList ten;
    topology.units.clear();
    std::vector<uint32_t> sources;
    for (uint32_t i = 1; i <= 11; ++i) {
        topology.units.push_back(unit(i, {100 + i}));
        sources.push_back(i);
        if (i <= 10)
            ten << QString("listen 20 %1").arg(i) << QString("owner %1 %1").arg(i) << QString("active %1 1").arg(i);
    }
    FixtureTopology eleven = topology;
    eleven.units.push_back(selector(20, sources));
    QTest::newRow("eleven sources are not linked") << eleven << QStringList();
    sources.pop_back();
    topology.units.push_back(selector(20, sources));
    QTest::newRow("ten sources are linked") << topology << ten;

    // Device-given ids that run in a circle: the chain stops and links nothing.
    topology.units = {unit(3, {1}), unit(1, {3}), selector(10, {3})};
    QTest::newRow("two units naming each other") << topology << QStringList();
    topology.units = {unit(3, {3}), selector(10, {3})};
    QTest::newRow("a unit naming itself") << topology << QStringList();
    topology.units = {unit(3, {10}), selector(10, {3})};
    QTest::newRow("a chain back to the selector") << topology << QStringList();
    topology.units = {unit(3, {2}), unit(2, {1}), unit(1, {2}), selector(10, {3, 4}), unit(4, {99})};
    QTest::newRow("a loop further up; the other input still linked")
        << topology << QStringList{"listen 10 4", "owner 4 2", "active 4 1"};

    topology.units = {unit(1, {5000})};
    QStringList chain;
    for (uint32_t i = 2; i <= 300; ++i)
        topology.units.push_back(unit(i, {i - 1}));
    for (uint32_t i = 1; i <= 300; ++i)
        chain << QString("listen 1000 %1").arg(i) << QString("owner %1 1").arg(i) << QString("active %1 1").arg(i);
    topology.units.push_back(selector(1000, {300}));
    QTest::newRow("a chain of 300 units") << topology << chain;

    FakeUnitSpec mixer = selector(10, {1});
    mixer.type = NodeMixer;
    topology.units = {unit(1, {9}), mixer};
    QTest::newRow("only selector nodes link their inputs") << topology << QStringList();
    FakeUnitSpec silent = selector(10, {1});
    silent.selector = false;
    topology.units = {unit(1, {9}), silent};
    QTest::newRow("a selector without its interface") << topology << QStringList();
}

// Catches linking in the wrong order or with the wrong input number, the
// active id given before the owner, a selector of more than ten inputs
// linked, and a loop of device-given ids that recurses without end or binds a
// unit to itself (a reference cycle the scope would report as a leak).
void tst_HalBase::connectUnits()
{
    QFETCH(FixtureTopology, topology);
    QFETCH(QStringList, bindings);
    FixtureHal* hal = newHal();
    QCOMPARE(initWith(hal, topology), STATUS_SUCCESS);
    QCOMPARE(logOf({"listen", "owner", "active"}), bindings);
    hal->NonDelegatingRelease();
    QCOMPARE(FakeAudioUnit::destroyed(), int(topology.units.size()));
}

// Catches a capture unit that misses its engine (also when it answers only
// the second capture link identifier), a render link made on a capture
// engine, and units not restored in list order at the end of the start-up.
void tst_HalBase::streamEnginesReachTheirUnits()
{
    FakeUnitSpec first = unit(1, {});
    first.captureLink = true;
    FakeUnitSpec second = unit(2, {1});
    second.captureLinkAlternate = true;
    FakeUnitSpec third = unit(3, {2});
    third.renderLink = true;
    FixtureTopology topology;
    topology.units = {first, second, third};
    topology.engines = {{true, {1, 2, 3}}, {false, {3, 1}}};
    FixtureHal* hal = newHal();
    QCOMPARE(initWith(hal, topology), STATUS_SUCCESS);
    QCOMPARE(logOf({"capture", "render", "restore"}),
        (QStringList{"capture 1 engine", "capture 2 engine", "render 3 0", "restore 1", "restore 2", "restore 3"}));
    m_log.clear();
    QCOMPARE(hal->Start(), STATUS_SUCCESS);
    QCOMPARE(hal->Stop(), STATUS_SUCCESS);
    QCOMPARE(logOf({"start", "stop"}), (QStringList{"start 1", "start 2", "start 3", "stop 1", "stop 2", "stop 3"}));
    hal->NonDelegatingRelease();
}

void tst_HalBase::failedInitReleasesEverything_data()
{
    QTest::addColumn<FixtureTopology>("topology");
    QTest::addColumn<int>("failingRestore"); // unit id, 0: none
    QTest::addColumn<NTSTATUS>("expected");
    QTest::addColumn<QStringList>("restored");
    FixtureTopology topology;
    topology.units = {unit(1, {}), unit(2, {1}), unit(3, {2}), selector(10, {3})};
    topology.engines = {{false, {1, 2}}, {true, {3}}};
    FixtureTopology failingProbe = topology;
    failingProbe.probeStatus = STATUS_DEVICE_NOT_CONNECTED;
    QTest::newRow("the probe fails after building") << failingProbe << 0 << STATUS_DEVICE_NOT_CONNECTED << QStringList();
    QTest::newRow("a restore fails") << topology << 2 << STATUS_DEVICE_NOT_READY
                                     << QStringList{"restore 1", "restore 2"};
}

// Catches a failed start-up that keeps units, engines, list nodes, jack
// records or selector links alive, RestoreUnits going on past a failure, or
// the failure reported as another status.
void tst_HalBase::failedInitReleasesEverything()
{
    QFETCH(FixtureTopology, topology);
    QFETCH(int, failingRestore);
    QFETCH(NTSTATUS, expected);
    QFETCH(QStringList, restored);
    for (FakeUnitSpec& spec : topology.units) {
        if (int(spec.id) == failingRestore)
            spec.restoreStatus = STATUS_DEVICE_NOT_READY;
    }
    FixtureHal* hal = newHal();
    QCOMPARE(initWith(hal, topology), expected);
    QCOMPARE(logOf({"restore"}), restored);
    // Everything went with the failure, while the class itself still lives.
    QCOMPARE(FakeAudioUnit::destroyed(), int(topology.units.size()));
    QCOMPARE(FakeStreamEngine::destroyed(), int(topology.engines.size()));
    QCOMPARE(KernelPool::liveBlocks(), size_t(1));
    QCOMPARE(KernelPool::liveBlocks(FixtureHal::poolTag()), size_t(1));
    IAudioUnit* found = nullptr;
    QCOMPARE(hal->GetUnit(0, &found), STATUS_UNSUCCESSFUL);
    QCOMPARE(hal->GetStreamEngineCount(), 0u);
    JackRecord record{};
    QCOMPARE(hal->GetJackRecord(0, 0, &record), STATUS_UNSUCCESSFUL);
    hal->NonDelegatingRelease();

    // The base class alone has no probe: its start-up fails and leaves nothing either.
    auto* base = new (PoolType::NonPaged, PoolTag("TstB")) CHalBase(nullptr);
    base->NonDelegatingAddRef();
    QCOMPARE(base->Init(nullptr, &m_device, nullptr, nullptr), STATUS_NOT_IMPLEMENTED);
    QCOMPARE(KernelPool::liveBlocks(), size_t(1));
    base->NonDelegatingRelease();
}

void tst_HalBase::poolFailureAtEachTag_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("unitsMade");
    QTest::addColumn<int>("enginesMade");
    // The start-up takes, in order: the unit list, the engine list (both
    // "HALB"), the callback name ("Temp"), 40 jack records ("HALB"), one list
    // node per unit and engine ("Lis"), then the chain buffer of the linking ("HALB").
    QTest::newRow("unit list") << "HALB" << 1 << 0 << 0;
    QTest::newRow("engine list") << "HALB" << 2 << 0 << 0;
    QTest::newRow("callback name") << "Temp" << 1 << 0 << 0;
    QTest::newRow("first unit's node") << "Lis" << 1 << 1 << 0;
    QTest::newRow("last unit's node") << "Lis" << 3 << 3 << 0;
    QTest::newRow("engine's node") << "Lis" << 4 << 3 << 1;
    QTest::newRow("chain buffer") << "HALB" << 2 + 40 + 1 << 3 << 1;
}

// Catches an allocation failure answered with another status, or one that
// leaves a unit, an engine, a list or a node behind.
void tst_HalBase::poolFailureAtEachTag()
{
    QFETCH(QString, tag);
    QFETCH(int, nth);
    QFETCH(int, unitsMade);
    QFETCH(int, enginesMade);
    FixtureTopology topology;
    topology.units = {unit(1, {}), unit(2, {1}), selector(10, {2})};
    topology.engines = {{false, {}}};
    char name[5] = {};
    std::snprintf(name, sizeof(name), "%s", tag.toLatin1().constData());
    const uint32_t poolTag = PoolTag(name);
    KernelPool::resetCounts();
    FixtureHal* hal = newHal();
    KernelPool::failAllocation(poolTag, size_t(nth));
    QCOMPARE(initWith(hal, topology), STATUS_INSUFFICIENT_RESOURCES);
    QCOMPARE(KernelPool::allocationsByTag()[poolTag], size_t(nth));
    QCOMPARE(KernelPool::liveBlocks(), size_t(1));
    hal->NonDelegatingRelease();
    QCOMPARE(FakeAudioUnit::destroyed(), unitsMade);
    QCOMPARE(FakeStreamEngine::destroyed(), enginesMade);
    QCOMPARE(KernelPool::liveBlocks(), size_t(0));
}

static void countNotice(void* context, void* argument1, void*)
{
    *static_cast<uint32_t*>(context) = static_cast<ControlChangeNotice*>(argument1)->unitId;
}

// Catches a callback object under another name than the one the streams and
// units open, a registration accepted before there is an object, and a
// registration left behind (the kernel reports it when it ends).
void tst_HalBase::callbackObjectByName()
{
    FixtureHal* hal = newHal();
    CallbackRegistration registration = 0;
    uint32_t notified = 0;
    KNamedCallback* object = nullptr;
    QCOMPARE(hal->RegisterHalCallback(countNotice, &notified, &registration), STATUS_UNSUCCESSFUL);
    QCOMPARE(hal->GetHalCallbackObject(&object), STATUS_UNSUCCESSFUL);
    QCOMPARE(initWith(hal, FixtureTopology()), STATUS_SUCCESS);
    QCOMPARE(hal->GetHalCallbackObject(nullptr), STATUS_UNSUCCESSFUL);
    QCOMPARE(hal->GetHalCallbackObject(&object), STATUS_SUCCESS);
    char name[64];
    std::snprintf(name, sizeof(name), "\\Callback\\audiohaladdr%p", static_cast<void*>(static_cast<CHalBase*>(hal)));
    KNamedCallback* byName = nullptr;
    QCOMPARE(KNamedCallback::open(name, false, &byName), STATUS_SUCCESS);
    QCOMPARE(byName, object);

    QCOMPARE(hal->RegisterHalCallback(countNotice, &notified, nullptr), STATUS_INVALID_PARAMETER);
    QCOMPARE(hal->RegisterHalCallback(countNotice, &notified, &registration), STATUS_SUCCESS);
    ControlChangeNotice notice{1, 1, 17, 0};
    byName->notify(&notice, nullptr);
    QCOMPARE(notified, 17u);
    QCOMPARE(hal->UnregisterHalCallback(registration), STATUS_SUCCESS);
    QCOMPARE(object->registrations(), size_t(0));

    // A second device gets an object of its own.
    FixtureHal* other = newHal();
    QCOMPARE(initWith(other, FixtureTopology()), STATUS_SUCCESS);
    KNamedCallback* otherObject = nullptr;
    QCOMPARE(other->GetHalCallbackObject(&otherObject), STATUS_SUCCESS);
    QVERIFY(otherObject != object);
    other->NonDelegatingRelease();
    hal->NonDelegatingRelease();
}

// Catches an interface answered that the class lacks (the caller would call
// through a wrong table), a missing reference on an answer, and base answers
// the adapter and the classes rely on.
void tst_HalBase::interfacesAndBaseAnswers()
{
    FixtureHal* hal = newHal();
    void* answer = nullptr;
    QCOMPARE(hal->NonDelegatingQueryInterface(IID_IDeviceCommon, &answer), STATUS_SUCCESS);
    QCOMPARE(answer, static_cast<void*>(static_cast<IDeviceCommon*>(hal)));
    QCOMPARE(hal->NonDelegatingQueryInterface(IID_IUnknown, &answer), STATUS_SUCCESS);
    QCOMPARE(answer, static_cast<void*>(static_cast<IDeviceCommon*>(hal)));
    QCOMPARE(hal->NonDelegatingQueryInterface(IID_IAdapterPowerManagement, &answer), STATUS_SUCCESS);
    QCOMPARE(answer, static_cast<void*>(static_cast<IAdapterPowerManagement*>(hal)));
    QCOMPARE(hal->NonDelegatingQueryInterface(IID_IAudioHal, &answer), STATUS_SUCCESS);
    QCOMPARE(hal->NonDelegatingRelease(), 4u);
    answer = &answer;
    QCOMPARE(hal->NonDelegatingQueryInterface(IID_IUsbDev, &answer), STATUS_INVALID_PARAMETER);
    QVERIFY(!answer);
    for (int i = 0; i < 3; ++i)
        hal->NonDelegatingRelease();

    EndpointFeatureRecord record{};
    record.featureFlags = 0xEE;
    QCOMPARE(hal->GetEndpointFeatureRecord(1, TerminalMicrophone, &record), STATUS_SUCCESS);
    QCOMPARE(record.featureFlags, 0u);
    QCOMPARE(hal->GetEndpointFeatureRecord(1, TerminalMicrophone, nullptr), STATUS_INVALID_PARAMETER);
    QCOMPARE(hal->GetStreamEngineCapabilities(3, nullptr), STATUS_INVALID_PARAMETER);
    ComponentId id{};
    QCOMPARE(hal->GetComponentId(&id), STATUS_INVALID_DEVICE_REQUEST);
    QCOMPARE(hal->SetDeviceSwitch(0), STATUS_NOT_IMPLEMENTED);
    QCOMPARE(hal->GetDeviceSwitch(), 1u);
    QCOMPARE(hal->WakeUp(), STATUS_SUCCESS);
    DeviceCapabilities capabilities{};
    QCOMPARE(hal->QueryDeviceCapabilities(&capabilities), STATUS_SUCCESS);
    QCOMPARE(capabilities.SurpriseRemovalOK, 1u);
    QCOMPARE(hal->QueryPowerChangeState(PowerDeviceD3), STATUS_SUCCESS);
    hal->NonDelegatingRelease();
}

KBAY_TEST_MAIN(tst_HalBase)
#include "tst_HalBase.moc"

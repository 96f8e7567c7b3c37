// Bounded mutations of the generic headsets' configuration descriptors
// through the whole probe (driver entry, add-device, start, removal):
// truncated and oversized configurations, descriptors of length zero or
// shorter than their counts, ids that name themselves or each other, random
// bytes. No mutation may crash, hang or leave a block behind. The 1.0
// headsets with units (feature units, selectors, output types) answer through
// their simulated audio function, so the units and the topology filter are in
// the path, and every filter that was built takes a volley of property
// requests with hostile sizes and counts. The seed is printed;
// KBAY_DRIVER_FUZZ_SEED repeats a run.
#include "CTopoMiniport.h"
#include "KPortClass.h"
#include "KTopologyPort.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"
#include "SimUac10Fixtures.h"
#include "SimUac10Headset.h"
#include "UacDriverRig.h"

#include <QTest>

#include <cstdlib>
#include <random>

namespace {
// The offsets of the configuration's descriptors, in order.
std::vector<size_t> descriptorOffsets(const std::vector<uint8_t>& bytes)
{
    std::vector<size_t> offsets;
    for (size_t at = 0; at + 1 < bytes.size() && bytes[at] >= 2; at += bytes[at])
        offsets.push_back(at);
    return offsets;
}

void setTotal(std::vector<uint8_t>& bytes, size_t total)
{
    bytes[2] = static_cast<uint8_t>(total);
    bytes[3] = static_cast<uint8_t>(total >> 8);
}

std::vector<uint8_t> mutate(std::vector<uint8_t> bytes, std::mt19937& random, std::string& what)
{
    auto pick = [&](size_t count) { return count ? static_cast<size_t>(random() % count) : 0; };
    const std::vector<size_t> offsets = descriptorOffsets(bytes);
    if (offsets.size() < 2 || bytes.size() <= 9)
        return bytes;
    const size_t d = offsets[1 + pick(offsets.size() - 1)];
    // The walk above stops at a broken length, so the chosen descriptor starts inside the bytes.
    switch (pick(6)) {
    case 0: { // truncated: the configuration ends inside a descriptor
        const size_t cut = 9 + pick(bytes.size() - 9);
        bytes.resize(cut);
        setTotal(bytes, cut);
        what = "truncated at " + std::to_string(cut);
        break;
    }
    case 1: { // oversized: wTotalLength beyond the bytes, or trailing garbage
        if (random() % 2) {
            setTotal(bytes, bytes.size() + 1 + pick(200));
            what = "total beyond the bytes";
        } else {
            const size_t extra = 1 + pick(40);
            for (size_t i = 0; i < extra; ++i)
                bytes.push_back(static_cast<uint8_t>(random()));
            setTotal(bytes, bytes.size());
            what = "trailing bytes";
        }
        break;
    }
    case 2: // a descriptor of length zero, one or two
        bytes[d] = static_cast<uint8_t>(pick(3));
        what = "bLength " + std::to_string(bytes[d]) + " at " + std::to_string(d);
        break;
    case 3: // shorter than its counts need, or longer than the rest
        bytes[d] = static_cast<uint8_t>(random() % 2 ? bytes[d] - 1 - pick(bytes[d] > 3 ? bytes[d] - 3 : 1) : 255);
        what = "bLength changed at " + std::to_string(d);
        break;
    case 4: { // ids naming themselves or another unit (sources, links, clocks, pin counts)
        if (bytes[d] > 4 && d + bytes[d] <= bytes.size()) {
            const size_t field = 3 + pick(bytes[d] - 3);
            bytes[d + field] = random() % 2 ? bytes[d + 3] : static_cast<uint8_t>(pick(12));
            what = "id field " + std::to_string(field) + " at " + std::to_string(d);
        }
        break;
    }
    default: { // random bytes anywhere after the configuration header
        const size_t count = 1 + pick(6);
        for (size_t i = 0; i < count; ++i)
            bytes[9 + pick(bytes.size() - 9)] = static_cast<uint8_t>(random());
        what = "random bytes";
        break;
    }
    }
    return bytes;
}

// Property requests on every node and pin of the filter, through the items
// of their automation tables, with instance data and value sizes chosen to
// wrap bounds (counts of 2^30, starts near 2^32, buffers of 0 to 256 bytes).
// Nothing may be written past the value size the request gave.
void propertyVolley(KTopologyPort* port, std::mt19937& random, int requests)
{
    const PCFILTER_DESCRIPTOR* filter = port->description();
    if (!filter)
        return;
    static const uint32_t words[] = {0, 1, 2, 3, 4, 0xFFFFFFFF, 0xFFFFFFFE, 0x40000000, 0x3FFFFFFE, 0x7FFFFFFF, 17};
    static const uint32_t sizes[] = {0, 2, 4, 8, 12, 15, 16, 24, 40, 63, 64, 72, 88, 92, 128, 256};
    static const uint32_t verbs[] = {KSPROPERTY_TYPE_GET, KSPROPERTY_TYPE_SET, KSPROPERTY_TYPE_BASICSUPPORT};
    for (int i = 0; i < requests; ++i) {
        const uint32_t targets = filter->NodeCount + 1;
        const uint32_t target = uint32_t(random() % targets);
        const uint32_t node = target == filter->NodeCount ? PCFILTER_NODE : target;
        const PCAUTOMATION_TABLE* table
            = node == PCFILTER_NODE ? filter->AutomationTable : filter->Nodes[node].AutomationTable;
        if (!table || table->PropertyCount == 0)
            continue;
        const PCPROPERTY_ITEM& item = table->Properties[random() % table->PropertyCount];
        uint32_t instance[6];
        for (uint32_t& w : instance)
            w = words[random() % (sizeof(words) / sizeof(words[0]))];
        if (node == PCFILTER_NODE)
            instance[0] = uint32_t(random() % (filter->PinCount + 2));
        const uint32_t instanceSize = 4 * uint32_t(random() % 7);
        const uint32_t size = sizes[random() % (sizeof(sizes) / sizeof(sizes[0]))];
        std::vector<uint8_t> value(256 + 64, 0xA5);
        uint32_t valueSize = size;
        port->property(node, *item.Set, item.Id, verbs[random() % 3], instance, instanceSize, value.data(), &valueSize);
        for (size_t at = size; at < value.size(); ++at)
            QVERIFY2(value[at] == 0xA5, "a property answer wrote past its buffer");
    }
}
} // namespace

class tst_UacDescriptorFuzz : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void mutatedHeadsetsNeverBreakTheDriver_data();
    void mutatedHeadsetsNeverBreakTheDriver();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_UacDescriptorFuzz::mutatedHeadsetsNeverBreakTheDriver_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("USB Audio Class 1.0") << 1;
    QTest::newRow("USB Audio Class 2.0") << 2;
    QTest::newRow("USB Audio Class 1.0 headset with output types") << 3;
    QTest::newRow("USB Audio Class 1.0 telephone") << 4;
}

// Catches a walk that reads past the configuration, loops over ids, or
// leaks the units of a parse that failed half-way.
void tst_UacDescriptorFuzz::mutatedHeadsetsNeverBreakTheDriver()
{
    QFETCH(int, version);
    const char* given = std::getenv("KBAY_DRIVER_FUZZ_SEED");
    const uint32_t seed = given ? static_cast<uint32_t>(std::strtoul(given, nullptr, 10)) : std::random_device()();
    qInfo("descriptor fuzz seed %u (KBAY_DRIVER_FUZZ_SEED)", seed);
    std::mt19937 random(seed + static_cast<uint32_t>(version));
    SimUac2Options options;
    options.rawAlternate = true;
    const bool withUnits = version >= 3;
    const SimUsbDescriptorSet original = version == 1 ? SimUsbHeadsets::uac1Headset()
        : version == 2                                 ? SimUsbHeadsets::uac2Headset(options)
        : version == 3                                 ? SimUac10Fixtures::typedHeadset()
                                                       : SimUac10Fixtures::telephone();
    // Fewer of the headsets with units survive a mutation: more rounds.
    const int rounds = withUnits ? 300 : 150;
    int started = 0;
    int filters = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string what;
        SimUsbDescriptorSet set = original;
        set.configuration = mutate(original.configuration, random, what);
        if (random() % 3 == 0) // and a second mutation on top
            set.configuration = mutate(set.configuration, random, what);
        {
            auto device = SimUsbHeadsets::makeDevice(set, options);
            std::shared_ptr<SimUac10Headset> sim;
            if (withUnits) {
                sim = SimUac10Headset::attach(*device, set.configuration, SimUac10Fixtures::statusEndpoint);
                sim->setTypeList(3, {0x0302, 0x0301, 0x0402});
                sim->setActiveType(3, 0x0302);
                sim->setJacks(3, 0x0302, {{0x3, 0x10014000}});
            }
            UacDriverRig rig(std::move(device));
            if (NT_SUCCESS(rig.loadAndStart())) {
                ++started;
                IUnknown* registered = rig.fdo() ? KPortClass::subdevicePort(rig.fdo(), u"Vennaric") : nullptr;
                void* answered = nullptr;
                if (registered && NT_SUCCESS(registered->QueryInterface(IID_IPortTopology, &answered))) {
                    auto* port = static_cast<KTopologyPort*>(static_cast<IPort*>(answered));
                    ++filters;
                    propertyVolley(port, random, withUnits ? 300 : 60);
                    port->Release();
                }
            }
            if (rig.fdo())
                QCOMPARE(rig.remove(), STATUS_SUCCESS);
        }
        QVERIFY2(KernelPool::liveBlocks() == 0, ("blocks left after " + what).c_str());
    }
    qInfo("%d of %d mutated headsets started, %d with a topology filter", started, rounds, filters);
    QVERIFY(filters > 0);
}

KBAY_TEST_MAIN(tst_UacDescriptorFuzz)
#include "tst_UacDescriptorFuzz.moc"

// Bounded mutations of the generic headsets' configuration descriptors
// through the whole probe (driver entry, add-device, start, removal):
// truncated and oversized configurations, descriptors of length zero or
// shorter than their counts, ids that name themselves or each other, random
// bytes. No mutation may crash, hang or leave a block behind. The seed is
// printed; KBAY_DRIVER_FUZZ_SEED repeats a run.
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"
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
    const SimUsbDescriptorSet original
        = version == 1 ? SimUsbHeadsets::uac1Headset() : SimUsbHeadsets::uac2Headset(options);
    int started = 0;
    for (int round = 0; round < 150; ++round) {
        std::string what;
        SimUsbDescriptorSet set = original;
        set.configuration = mutate(original.configuration, random, what);
        if (random() % 3 == 0) // and a second mutation on top
            set.configuration = mutate(set.configuration, random, what);
        {
            UacDriverRig rig(SimUsbHeadsets::makeDevice(set, options));
            if (NT_SUCCESS(rig.loadAndStart()))
                ++started;
            if (rig.fdo())
                QCOMPARE(rig.remove(), STATUS_SUCCESS);
        }
        QVERIFY2(KernelPool::liveBlocks() == 0, ("blocks left after " + what).c_str());
    }
    qInfo("%d of 150 mutated headsets started", started);
}

KBAY_TEST_MAIN(tst_UacDescriptorFuzz)
#include "tst_UacDescriptorFuzz.moc"

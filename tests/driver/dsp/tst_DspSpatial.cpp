// The 7.1 speaker shifter (panning between the nearest default speakers,
// distance gain, one-block cross-fade) and the HRTF virtualizer (25-tap ear
// filters with interaural delays folded into a binaural pair).
#include "CHrtfCore.h"
#include "CHrtfFilterTable.h"
#include "CHrtfVirtualizer.h"
#include "CSpeakerShifter.h"
#include "DspMemory.h"
#include "DspReference.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <memory>

class tst_DspSpatial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_reference.generate()); }
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup()
    {
        CHrtfFilterTable::Install(nullptr, nullptr);
        QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)");
    }

    void speakerPanning_data();
    void speakerPanning();
    void speakerPositionBookkeeping();
    void crossFadeTakesOneBlock();
    void shifterAllocationFailureHoldsNothing();
    void virtualizerMatchesNumpy();
    void virtualizerWithoutFiltersStillSounds();
    void virtualizerCoreAllocationFailure();
    void builtInRowsFollowTheHeadModel();

private:
    DspReference m_reference;
    std::unique_ptr<KernelTestScope> m_scope;
};

namespace {
constexpr float Offset = 1.0e-12f;
constexpr int FC = 4; // internal speaker order FL FR BL BR FC SL SR
} // namespace

void tst_DspSpatial::speakerPanning_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("distance");
    QTest::addColumn<float>("azimuth");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<float>("ga");
    QTest::addColumn<float>("gb");
    const float defaults[7] = {-30, 30, -150, 150, 0, -100, 100};
    for (int s = 0; s < 7; ++s)
        QTest::addRow("speaker %d at its own direction", s) << s << 30.0f << defaults[s] << s << s << 1.0f << Offset;
    QTest::newRow("FL to the centre") << 0 << 30.0f << 0.0f << FC << FC << 1.0f << Offset;
    QTest::newRow("FL half way to the centre") << 0 << 30.0f << -15.0f << 0 << FC << 0.70710677f << 0.70710677f;
    QTest::newRow("FR a third towards SR") << 1 << 30.0f << 53.333336f << 1 << 6 << 0.8164966f << 0.57735026f;
    QTest::newRow("distance 15 caps at 2.37") << 4 << 15.0f << 0.0f << FC << FC << 2.37f << 2.37f * Offset;
    QTest::newRow("distance 60 quarters") << 4 << 60.0f << 0.0f << FC << FC << 0.25f << 0.25f * Offset;
    QTest::newRow("distance 0 caps at 2.37") << 2 << 0.0f << -150.0f << 2 << 2 << 2.37f << 2.37f * Offset;
    QTest::newRow("azimuth 390 is 30") << 1 << 30.0f << 390.0f << 1 << 1 << 1.0f << Offset;
}

// Catches a wrong neighbour search (modulo, ties), a wrong panning law or
// distance gain in the pending set a position arms.
void tst_DspSpatial::speakerPanning()
{
    QFETCH(int, index);
    QFETCH(float, distance);
    QFETCH(float, azimuth);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(float, ga);
    QFETCH(float, gb);
    CSpeakerShifter shifter;
    QVERIFY(shifter.SetSpeakerPosition(uint32_t(index), distance, azimuth));
    QVERIFY(shifter.IsPending());
    const auto& pending = shifter.PendingPanning();
    QCOMPARE(pending.a[index], a);
    QCOMPARE(pending.b[index], b);
    QVERIFY2(std::fabs(pending.ga[index] - ga) <= 2e-4f * ga, qPrintable(QString::number(double(pending.ga[index]), 'g', 9)));
    QVERIFY2(std::fabs(pending.gb[index] - gb) <= 2e-4f * gb, qPrintable(QString::number(double(pending.gb[index]), 'g', 9)));
}

// Catches an index check that lets 8 through, an azimuth stored unwrapped and
// a getter that answers for the LFE.
void tst_DspSpatial::speakerPositionBookkeeping()
{
    CSpeakerShifter shifter;
    QVERIFY(!shifter.SetSpeakerPosition(8, 30.0f, 0.0f));
    QVERIFY(!shifter.IsPending());
    QVERIFY(shifter.SetSpeakerPosition(1, 45.0f, 390.0f));
    float distance = -1.0f, azimuth = -1.0f;
    QVERIFY(shifter.GetSpeakerPosition(1, &distance, &azimuth));
    QCOMPARE(distance, 45.0f);
    QCOMPARE(azimuth, 30.0f);
    distance = azimuth = -1.0f;
    QVERIFY(shifter.GetSpeakerPosition(7, &distance, &azimuth));
    QCOMPARE(distance, -1.0f);
    QVERIFY(shifter.SetSpeakerPosition(7, 15.0f, 0.0f)); // the LFE: gain only
    QVERIFY(shifter.IsPending());
}

// Catches a cross-fade that is skipped, lasts more than one block, or ramps
// the wrong way; the LFE gain ramps alike.
void tst_DspSpatial::crossFadeTakesOneBlock()
{
    CSpeakerShifter shifter;
    QVERIFY(shifter.AllocateBuffers());
    constexpr int n = CSpeakerShifter::BlockFrames;
    DspPlanes first(8, n), second(8, n);
    for (DspPlanes* p : {&first, &second}) {
        p->data[0].assign(n, 1.0f); // FL
        p->data[3].assign(n, 1.0f); // LFE
    }
    QVERIFY(shifter.SetSpeakerPosition(0, 30.0f, 0.0f)); // FL to the centre
    QVERIFY(shifter.SetSpeakerPosition(7, 15.0f, 0.0f)); // LFE gain 2.37
    shifter.Process(first.pointers.data(), first.pointers.data(), n);
    for (int j = 0; j < n; ++j) {
        const float in = float(j) / n;
        QVERIFY2(std::fabs(first.data[2][j] - in) < 1e-6f, qPrintable(QStringLiteral("FC at %1: %2").arg(j).arg(double(first.data[2][j]))));
        QVERIFY(std::fabs(first.data[0][j] - (1.0f - in)) < 1e-6f);
        QVERIFY(std::fabs(first.data[3][j] - ((1.0f - in) + 2.37f * in)) < 1e-5f);
    }
    QVERIFY(!shifter.IsPending());
    shifter.Process(second.pointers.data(), second.pointers.data(), n);
    for (int j = 0; j < n; ++j) {
        QVERIFY(std::fabs(second.data[2][j] - 1.0f) < 1e-6f);
        QVERIFY(std::fabs(second.data[0][j]) < 1e-6f);
        QVERIFY(std::fabs(second.data[3][j] - 2.37f) < 1e-6f);
    }
    // Other speakers stayed silent apart from the denormal guard.
    QVERIFY(std::fabs(second.data[1][5]) < 1e-9f);
}

// Catches buffers kept after a failed allocation (leaked or half set up).
void tst_DspSpatial::shifterAllocationFailureHoldsNothing()
{
    KernelPool::failAllocation(DspMemory::KitTag, 11);
    CSpeakerShifter shifter;
    QVERIFY(!shifter.AllocateBuffers());
    QCOMPARE(KernelPool::liveBlocks(DspMemory::KitTag), size_t(0));
    DspPlanes planes(8, 16, 0.5f);
    shifter.Process(planes.pointers.data(), planes.pointers.data(), 16);
    QCOMPARE(planes.data[0][0], 0.5f);
    QVERIFY(shifter.AllocateBuffers());
}

// Catches a wrong tap order, an ear swapped for a source on the left, a delay
// read from the wrong history position or lost across chunks, the LFE term,
// and output channels that keep their input.
void tst_DspSpatial::virtualizerMatchesNumpy()
{
    HrtfFilterRow rows[8];
    for (int r = 0; r < 8; ++r) {
        const auto values = m_reference.i32(QStringLiteral("hrtf_row%1").arg(r));
        QCOMPARE(values.size(), size_t(52));
        rows[r].azimuth = 30;
        rows[r].elevation = 0;
        rows[r].delayA = int16_t(values[0]);
        rows[r].delayB = int16_t(values[1]);
        for (int k = 0; k < 25; ++k) {
            rows[r].tapsA[k] = int16_t(values[2 + k]);
            rows[r].tapsB[k] = int16_t(values[27 + k]);
        }
    }
    CHrtfFilterTable::Install(rows, rows);
    const auto x = m_reference.f32("hrtf_x");
    const auto left = m_reference.f64("hrtf_left");
    const auto right = m_reference.f64("hrtf_right");
    const int frames = int(left.size());
    QCOMPARE(x.size(), size_t(8 * frames));
    DspPlanes planes(8, frames);
    for (int c = 0; c < 8; ++c)
        std::copy(x.begin() + c * frames, x.begin() + (c + 1) * frames, planes.data[c].begin());
    const auto lfe = planes.data[3];

    CHrtfVirtualizer virtualizer;
    QVERIFY(virtualizer.CreateCore());
    virtualizer.SetSampleRate(48000);
    int done = 0;
    for (int chunk : {100, 37, 200, 1, 64}) {
        std::vector<float*> at;
        for (auto* p : planes.pointers)
            at.push_back(p + done);
        virtualizer.Process(at.data(), uint32_t(chunk));
        done += chunk;
    }
    std::vector<float*> rest;
    for (auto* p : planes.pointers)
        rest.push_back(p + done);
    virtualizer.Process(rest.data(), uint32_t(frames - done));

    const double scale = DspCompare::peak(left, left.size());
    QVERIFY2(DspCompare::maxError(planes.data[0], left, left.size()) < 1e-5 * scale, "left ear");
    QVERIFY2(DspCompare::maxError(planes.data[1], right, right.size()) < 1e-5 * scale, "right ear");
    for (int c : {2, 4, 5, 6, 7})
        QVERIFY(std::all_of(planes.data[c].begin(), planes.data[c].end(), [](float v) { return v == 0.0f; }));
    QVERIFY(planes.data[3] == lfe);
}

// Catches a rate without filter data that silences the stream: 96000 Hz finds
// no pair, and every channel reaches both ears unfiltered.
void tst_DspSpatial::virtualizerWithoutFiltersStillSounds()
{
    CHrtfVirtualizer virtualizer;
    QVERIFY(virtualizer.CreateCore());
    virtualizer.SetSampleRate(96000);
    QVERIFY(!CHrtfFilterTable::ForRate(96000));
    DspPlanes planes(8, 64, 0.0f);
    planes.data[4].assign(64, 0.25f); // BL
    virtualizer.Process(planes.pointers.data(), 64);
    QVERIFY(std::fabs(planes.data[0][10] - 1.1875f * 0.25f) < 1e-6f);
    QVERIFY(std::fabs(planes.data[1][10] - 1.1875f * 0.25f) < 1e-6f);
}

// Catches a core kept half made (work area missing) or leaked when the pool fails.
void tst_DspSpatial::virtualizerCoreAllocationFailure()
{
    KernelPool::failAllocation(DspMemory::HrtfWorkTag, 1);
    CHrtfVirtualizer virtualizer;
    QVERIFY(!virtualizer.CreateCore());
    QVERIFY(!virtualizer.Core());
    QCOMPARE(KernelPool::liveBlocks(DspMemory::HrtfCoreTag), size_t(0));
    DspPlanes planes(8, 8, 0.5f);
    virtualizer.Process(planes.pointers.data(), 8);
    QCOMPARE(planes.data[2][0], 0.5f);
    QVERIFY(virtualizer.CreateCore());
}

// Catches a generator that writes rows out of place: pairs of rows alike, the
// far ear's delay of a source at 30 degrees (12 samples at 48 kHz, 11 at
// 44.1 kHz), no delay at the near ear or in front, and a far ear that is
// quieter and duller than the near one.
void tst_DspSpatial::builtInRowsFollowTheHeadModel()
{
    const HrtfFilterRow* rows48 = CHrtfFilterTable::Rows48000();
    const HrtfFilterRow* rows44 = CHrtfFilterTable::Rows44100();
    QVERIFY(rows48 && rows44 && CHrtfFilterTable::ForRate(44100) == rows44);
    const int16_t azimuths[8] = {30, 30, 0, 0, 150, 150, 99, 99};
    for (int r = 0; r < 8; ++r) {
        QCOMPARE(rows48[r].azimuth, azimuths[r]);
        QCOMPARE(rows48[r].elevation, int16_t(0));
        QCOMPARE(rows48[r].delayB, int16_t(0));
        QVERIFY(std::memcmp(&rows48[r], &rows48[r ^ 1], sizeof(HrtfFilterRow)) == 0);
    }
    QCOMPARE(rows48[0].delayA, int16_t(12));
    QCOMPARE(rows44[0].delayA, int16_t(11));
    QCOMPARE(rows48[2].delayA, int16_t(0));
    for (int r : {0, 4, 6}) {
        int sumA = 0, sumB = 0;
        for (int k = 0; k < 25; ++k) {
            sumA += rows48[r].tapsA[k];
            sumB += rows48[r].tapsB[k];
        }
        QVERIFY(sumA < sumB);
        QVERIFY(rows48[r].tapsA[0] < rows48[r].tapsB[0] / 2); // the low-pass spreads the far ear
    }
}

KBAY_TEST_GUILESS_MAIN(tst_DspSpatial)
#include "tst_DspSpatial.moc"

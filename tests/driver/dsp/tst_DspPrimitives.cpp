// The primitives under the effect objects: PCM to float and back, the real
// FFT and its spectrum product, the order-3 IIR and the block FIR with state
// across blocks, the integer rate steps and the surround processor's rate
// adaptation, each against an independent reference.
#include "CSurroundResampler.h"
#include "DspBlockFir.h"
#include "DspFft.h"
#include "DspIirFilter3.h"
#include "DspMemory.h"
#include "DspReference.h"
#include "DspResample.h"
#include "DspSampleConversion.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <fftw3.h>

#include <QTest>

#include <memory>
#include <random>

class tst_DspPrimitives : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_reference.generate()); }
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void conversionsMatchNumpy_data();
    void conversionsMatchNumpy();
    void conversionEdgeCases();
    void unsupportedWidthLeavesBuffers();
    void fftMatchesFftw();
    void spectrumProductIsCircularConvolution();
    void iirCarriesStateLikeLfilter_data();
    void iirCarriesStateLikeLfilter();
    void firCarriesStateLikeLfilter_data();
    void firCarriesStateLikeLfilter();
    void sampleStepsKeepTheirPhase();
    void rateAdaptationMatchesScipy_data();
    void rateAdaptationMatchesScipy();

private:
    DspReference m_reference;
    std::unique_ptr<KernelTestScope> m_scope;
};

namespace {
constexpr int ConversionFrames = 512;
constexpr int ConversionChannels = 8;

} // namespace

void tst_DspPrimitives::conversionsMatchNumpy_data()
{
    QTest::addColumn<int>("bits");
    QTest::newRow("16 bits, toward zero") << 16;
    QTest::newRow("24 bits, ties to even") << 24;
    QTest::newRow("32 bits, toward zero") << 32;
}

// Catches a wrong rounding mode, a missed saturation, a byte order or packing
// fault, or an interleave that swaps frames and channels, in either direction.
void tst_DspPrimitives::conversionsMatchNumpy()
{
    QFETCH(int, bits);
    const auto format = MakeWaveFormat(48000, ConversionChannels, static_cast<uint16_t>(bits));
    std::vector<float> work(DspSampleConversion::WorkFloats);

    const std::vector<float> interleaved = m_reference.f32("conv_float");
    const std::vector<uint8_t> expectedPcm = m_reference.u8(QStringLiteral("conv_pcm%1").arg(bits));
    QCOMPARE(interleaved.size(), size_t(ConversionFrames * ConversionChannels));
    DspPlanes planes(ConversionChannels, ConversionFrames);
    for (int f = 0; f < ConversionFrames; ++f)
        for (int c = 0; c < ConversionChannels; ++c)
            planes.data[c][f] = interleaved[f * ConversionChannels + c];
    std::vector<uint8_t> pcm(expectedPcm.size(), 0xCD);
    DspSampleConversion::ConvertFloatToPcm(pcm.data(), planes.pointers.data(), work.data(), ConversionFrames, format);
    for (size_t i = 0; i < pcm.size(); ++i)
        if (pcm[i] != expectedPcm[i])
            QFAIL(qPrintable(QStringLiteral("byte %1 of sample %2 (%3): %4, numpy %5").arg(i % (bits / 8)).arg(i / (bits / 8))
                .arg(double(interleaved[i / (bits / 8)]), 0, 'g', 9).arg(pcm[i]).arg(expectedPcm[i])));

    const std::vector<uint8_t> inPcm = m_reference.u8(QStringLiteral("conv_in%1").arg(bits));
    const std::vector<float> expectedFloat = m_reference.f32(QStringLiteral("conv_out%1").arg(bits));
    QCOMPARE(expectedFloat.size(), size_t(ConversionFrames * ConversionChannels));
    DspPlanes out(ConversionChannels, ConversionFrames);
    DspSampleConversion::ConvertPcmToFloat(inPcm.data(), out.pointers.data(), work.data(), ConversionFrames, format);
    for (int f = 0; f < ConversionFrames; ++f)
        for (int c = 0; c < ConversionChannels; ++c)
            if (out.data[c][f] != expectedFloat[f * ConversionChannels + c])
                QFAIL(qPrintable(QStringLiteral("frame %1 channel %2: %3, numpy %4").arg(f).arg(c)
                    .arg(double(out.data[c][f]), 0, 'g', 9).arg(double(expectedFloat[f * ConversionChannels + c]), 0, 'g', 9)));
}

// Catches the full-scale and truncation cases that a stream at its limits hits.
void tst_DspPrimitives::conversionEdgeCases()
{
    auto toPcm = [](float value, int bits) {
        const auto format = MakeWaveFormat(48000, 1, static_cast<uint16_t>(bits));
        float work[DspSampleConversion::WorkFloats];
        const float* plane[1] = {&value};
        uint8_t bytes[4] = {};
        DspSampleConversion::ConvertFloatToPcm(bytes, plane, work, 1, format);
        int32_t out = 0;
        const int width = bits / 8;
        for (int i = 0; i < width; ++i)
            out |= int32_t(bytes[i]) << (8 * i);
        const int shift = 32 - bits;
        return int32_t(uint32_t(out) << shift) >> shift;
    };
    QCOMPARE(toPcm(1.0f, 16), 32767);
    QCOMPARE(toPcm(-1.0f, 16), -32768);
    QCOMPARE(toPcm(0.99999f, 16), 32767);
    QCOMPARE(toPcm(1.5f, 24), 8388607);
    QCOMPARE(toPcm(-3.0f, 32), INT32_MIN);
    QCOMPARE(toPcm(1.0f, 32), INT32_MAX);

    auto fromPcm24 = [](uint8_t b0, uint8_t b1, uint8_t b2) {
        const auto format = MakeWaveFormat(48000, 1, 24);
        float work[DspSampleConversion::WorkFloats];
        float value = 0.0f;
        float* plane[1] = {&value};
        const uint8_t bytes[3] = {b0, b1, b2};
        DspSampleConversion::ConvertPcmToFloat(bytes, plane, work, 1, format);
        return value;
    };
    QCOMPARE(fromPcm24(0x00, 0x00, 0x80), -1.0f);
    QCOMPARE(fromPcm24(0xFF, 0xFF, 0x7F), 8388607.0f / 8388608.0f);
}

// Catches a converter that writes garbage for a width it does not know: the
// render buffer stays as it was and the capture planes get the untouched work buffer.
void tst_DspPrimitives::unsupportedWidthLeavesBuffers()
{
    const auto format = MakeWaveFormat(48000, 2, 8);
    std::vector<float> work(DspSampleConversion::WorkFloats, 0.25f);
    DspPlanes planes(2, 16);
    planes.data[0].assign(16, 0.5f);
    std::vector<uint8_t> bytes(32, 0x5A);
    DspSampleConversion::ConvertFloatToPcm(bytes.data(), planes.pointers.data(), work.data(), 16, format);
    QVERIFY(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0x5A; }));

    std::fill(work.begin(), work.end(), 0.25f);
    DspSampleConversion::ConvertPcmToFloat(bytes.data(), planes.pointers.data(), work.data(), 16, format);
    QVERIFY(std::all_of(work.begin(), work.end(), [](float v) { return v == 0.25f; }));
    QCOMPARE(planes.data[0][3], 0.25f);
}

// Catches a wrong twiddle, bit reversal, split step or packing: the packed
// spectrum of random input must be fftw's to 1e-5 of the peak, and the
// inverse must give the input back.
void tst_DspPrimitives::fftMatchesFftw()
{
    DspFft fft;
    QVERIFY(fft.Create(DspMemory::KitTag));
    const std::vector<float> input = DspRandom(DspFft::Size, 1024);

    float* in = fftwf_alloc_real(DspFft::Size);
    fftwf_complex* out = fftwf_alloc_complex(DspFft::Size / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(DspFft::Size, in, out, FFTW_ESTIMATE);
    std::copy(input.begin(), input.end(), in);
    fftwf_execute(plan);

    std::vector<float> packed = input;
    fft.Forward(packed.data());
    double peak = 0.0;
    for (int k = 0; k <= DspFft::Size / 2; ++k)
        peak = std::max(peak, double(std::hypot(out[k][0], out[k][1])));
    double worst = std::max(std::fabs(packed[0] - out[0][0]), std::fabs(packed[1] - out[DspFft::Size / 2][0]));
    for (int k = 1; k < DspFft::Size / 2; ++k)
        worst = std::max({worst, double(std::fabs(packed[2 * k] - out[k][0])), double(std::fabs(packed[2 * k + 1] - out[k][1]))});
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
    QVERIFY2(worst <= 1e-5 * peak, qPrintable(QStringLiteral("error %1 of peak %2").arg(worst).arg(peak)));

    fft.Inverse(packed.data());
    QVERIFY(DspCompare::maxError(packed, input, input.size()) < 1e-5);
}

// Catches a spectrum product that mishandles the two real bins or the sign of
// the imaginary part: it must give the circular convolution.
void tst_DspPrimitives::spectrumProductIsCircularConvolution()
{
    DspFft fft;
    QVERIFY(fft.Create(DspMemory::KitTag));
    const std::vector<float> a = DspRandom(DspFft::Size, 7), b = DspRandom(DspFft::Size, 8);
    std::vector<double> expected(DspFft::Size, 0.0);
    for (int n = 0; n < DspFft::Size; ++n)
        for (int k = 0; k < DspFft::Size; ++k)
            expected[n] += double(a[k]) * b[(n - k + DspFft::Size) % DspFft::Size];
    std::vector<float> fa = a, fb = b, product(DspFft::Size, 0.0f);
    fft.Forward(fa.data());
    fft.Forward(fb.data());
    DspSpectrumMul(fa.data(), fb.data(), product.data());
    fft.Inverse(product.data());
    QVERIFY(DspCompare::maxError(product, expected, expected.size()) < 1e-4 * DspCompare::peak(expected, expected.size()));
    std::vector<float> accumulated(DspFft::Size, 0.0f);
    DspSpectrumMulAdd(fa.data(), fb.data(), accumulated.data());
    DspSpectrumMulAdd(fa.data(), fb.data(), accumulated.data());
    fft.Inverse(accumulated.data());
    for (size_t i = 0; i < expected.size(); ++i)
        QVERIFY(std::fabs(accumulated[i] - 2.0 * expected[i]) < 2e-4 * DspCompare::peak(expected, expected.size()));
}

void tst_DspPrimitives::iirCarriesStateLikeLfilter_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the k = 2 low-pass") << "iir1";
    QTest::newRow("a random stable filter") << "iir2";
}

// Catches a filter that forgets or misplaces its state at a block boundary,
// or a state layout unlike the transposed form's initial conditions.
void tst_DspPrimitives::iirCarriesStateLikeLfilter()
{
    QFETCH(QString, name);
    const auto b = m_reference.f64(name + "_b");
    const auto a = m_reference.f64(name + "_a");
    const auto expected = m_reference.f64(name + "_y");
    const auto x = m_reference.f32("iir_x");
    const auto zi = m_reference.f32("iir_zi");
    const auto blocks = m_reference.i32("filt_blocks");
    QCOMPARE(expected.size(), x.size());
    DspIirFilter3 filter;
    filter.SetTaps(b.data(), a.data());
    filter.SetState(zi.data());
    std::vector<float> y(x.size());
    size_t position = 0;
    for (int32_t length : blocks) {
        filter.Process(x.data() + position, y.data() + position, length);
        position += size_t(length);
    }
    const double error = DspCompare::maxError(y, expected, y.size());
    QVERIFY2(error < 1e-5 * std::max(1.0, DspCompare::peak(expected, expected.size())), qPrintable(QString::number(error)));
}

void tst_DspPrimitives::firCarriesStateLikeLfilter_data()
{
    QTest::addColumn<bool>("withFft");
    QTest::addColumn<std::vector<int32_t>>("blocks");
    QTest::newRow("direct, blocks of every size") << false << std::vector<int32_t>{};
    // Full blocks take the FFT road, the others the direct one, on one history.
    QTest::newRow("FFT for full blocks") << true << std::vector<int32_t>{512, 512, 100, 512, 1, 363};
    QTest::newRow("FFT, blocks of every size") << true << std::vector<int32_t>{};
}

// Catches a block FIR that drops its history between blocks or reads it
// shifted, on either road and when blocks switch between them.
void tst_DspPrimitives::firCarriesStateLikeLfilter()
{
    QFETCH(bool, withFft);
    QFETCH(std::vector<int32_t>, blocks);
    const auto h = m_reference.f32("fir_h");
    const auto x = m_reference.f32("fir_x");
    const auto expected = m_reference.f64("fir_y");
    if (blocks.empty())
        blocks = m_reference.i32("filt_blocks");
    QCOMPARE(h.size(), size_t(256));
    DspFft fft;
    QVERIFY(fft.Create(DspMemory::KitTag));
    auto fir = std::make_unique<DspBlockFir>();
    fir->SetTaps(h.data(), int(h.size()), withFft ? &fft : nullptr);
    std::vector<float> y(x.size());
    size_t position = 0;
    for (int32_t length : blocks) {
        fir->Process(x.data() + position, y.data() + position, length);
        position += size_t(length);
    }
    const double error = DspCompare::maxError(y, expected, y.size());
    QVERIFY2(error < 1e-5 * DspCompare::peak(expected, expected.size()), qPrintable(QString::number(error)));
}

// Catches a phase that restarts with every call: blocks of odd lengths must
// give numpy's stride over the whole signal.
void tst_DspPrimitives::sampleStepsKeepTheirPhase()
{
    const auto x = m_reference.f32("rs_x");
    const auto down = m_reference.f32("rs_down3");
    const auto up = m_reference.f32("rs_up3");
    const auto blocks = m_reference.i32("filt_blocks");
    std::vector<float> gotDown(x.size()), gotUp(3 * x.size());
    int phase = 1;
    size_t position = 0, written = 0;
    for (int32_t length : blocks) {
        written += size_t(DspResample::SampleDown(x.data() + position, length, gotDown.data() + written, 3, &phase));
        DspResample::SampleUp(x.data() + position, length, gotUp.data() + 3 * position, 3, 2);
        position += size_t(length);
    }
    QCOMPARE(written, down.size());
    QCOMPARE(DspCompare::maxError(gotDown, down, down.size()), 0.0);
    QCOMPARE(DspCompare::maxError(gotUp, up, up.size()), 0.0);
}

void tst_DspPrimitives::rateAdaptationMatchesScipy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<bool>("decimate");
    QTest::newRow("48 kHz input, k 1") << "rs_down1" << 1 << true;
    QTest::newRow("96 kHz input, k 2") << "rs_down2" << 2 << true;
    QTest::newRow("output to 48 kHz, k 1") << "rs_up1" << 1 << false;
    QTest::newRow("output to 96 kHz, k 2") << "rs_up2" << 2 << false;
}

// Catches a low-pass run one way only, a margin taken from the wrong block,
// the wrong coefficients for the ratio or a missing interpolation gain.
void tst_DspPrimitives::rateAdaptationMatchesScipy()
{
    QFETCH(QString, name);
    QFETCH(int, ratio);
    QFETCH(bool, decimate);
    const auto x = m_reference.f32(name + "_x");
    const auto expected = m_reference.f64(name + "_y");
    auto resampler = std::make_unique<CSurroundResampler>();
    QVERIFY(resampler->Setup(ratio));
    const int block = decimate ? 512 * ratio : 512;
    std::vector<float> y(expected.size());
    size_t written = 0;
    for (size_t position = 0; position + size_t(block) <= x.size(); position += size_t(block))
        written += size_t(decimate ? resampler->Decimate(false, x.data() + position, block, y.data() + written)
                                   : resampler->Interpolate(true, x.data() + position, block, y.data() + written));
    QCOMPARE(written, expected.size());
    const double error = DspCompare::maxError(y, expected, y.size());
    QVERIFY2(error < 1e-5 * DspCompare::peak(expected, expected.size()), qPrintable(QString::number(error)));
}

KBAY_TEST_GUILESS_MAIN(tst_DspPrimitives)
#include "tst_DspPrimitives.moc"

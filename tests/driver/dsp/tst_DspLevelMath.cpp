// Channel up/down-mixing over every pair of layouts and both modes, and the
// table-driven level math (dB to gain, the panning law's square root).
#include "DspConvertChannels.h"
#include "DspFastSqrt.h"
#include "DspPow.h"
#include "DspReference.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

class tst_DspLevelMath : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void convertChannels_data();
    void convertChannels();
    void matrixBackLeftAndUpMixFill();
    void powBaseTenFollowsItsTable();
    void powBaseTwoIsExact();
    void fastSqrtFollowsItsTable();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

namespace {
constexpr float Fill = 1.0e-12f;
// The planes of each source layout: FL FR FC LFE BL BR SL SR (4 channels FL FR BL BR).
std::vector<float> sourcePlanes(int channels)
{
    switch (channels) {
    case 1: return {1};
    case 2: return {1, 2};
    case 4: return {1, 2, 7, 11};
    case 6: return {1, 2, 3, 5, 7, 11};
    case 8: return {1, 2, 3, 5, 7, 11, 13, 17};
    default: {
        std::vector<float> out;
        for (int i = 0; i < channels; ++i)
            out.push_back(float(i + 1));
        return out;
    }
    }
}
} // namespace

void tst_DspLevelMath::convertChannels_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<std::vector<float>>("expected");
    auto row = [](int s, int t, bool plain, std::vector<float> expected) {
        QTest::newRow(qPrintable(QStringLiteral("%1 to %2, %3").arg(s).arg(t).arg(plain ? "plain" : "matrix")))
            << s << t << plain << expected;
    };
    // Up-mixes from one channel have no rule: nothing changes.
    for (int t : {2, 4, 6, 8})
        for (bool plain : {false, true})
            row(1, t, plain, {1, 0, 0, 0, 0, 0, 0, 0});
    for (bool plain : {false, true}) {
        row(2, 1, plain, {1.5, 2});
        row(2, 4, plain, {1, 2, Fill, Fill});
        row(2, 6, plain, {1, 2, Fill, Fill, Fill, Fill});
        row(2, 8, plain, {1, 2, Fill, Fill, Fill, Fill, Fill, Fill});
        row(4, 6, plain, {1, 2, Fill, Fill, 7, 11});
        row(4, 8, plain, {1, 2, Fill, Fill, 7, 11, Fill, Fill});
        row(6, 4, plain, {6.656f, 7.656f, 7, 11, 7, 11});
        row(6, 8, plain, {1, 2, 3, 5, 7, 11, Fill, Fill});
    }
    // The plain 4-channel mixes add back-left like every other plain mix.
    row(4, 1, false, {2.262f, 15.011f, 7, 11});
    row(4, 1, true, {10.5f, 13, 7, 11});
    row(4, 2, false, {-10.487f, 15.011f, 7, 11});
    row(4, 2, true, {8, 13, 7, 11});
    row(6, 1, false, {7.918f, 20.667f, 3, 5, 7, 11});
    row(6, 1, true, {16.156f, 18.656f, 3, 5, 7, 11});
    row(6, 2, false, {-4.831f, 20.667f, 3, 5, 7, 11});
    row(6, 2, true, {15.121f, 20.121f, 3, 5, 7, 11});
    row(8, 1, false, {7.918f, 24.75f, 3, 5, 7, 11, 13, 17});
    row(8, 1, true, {19.156f, 21.656f, 3, 5, 7, 11, 13, 17});
    row(8, 2, false, {-8.914f, 24.75f, 3, 5, 7, 11, 13, 17});
    row(8, 2, true, {28.121f, 37.121f, 3, 5, 7, 11, 13, 17});
    row(8, 4, false, {6.656f, 7.656f, 24.487f, 30.011f, 7, 11, 13, 17});
    row(8, 4, true, {6.656f, 7.656f, 20, 28, 7, 11, 13, 17});
    row(8, 6, false, {1, 2, 3, 5, 24.487f, 30.011f, 13, 17});
    row(8, 6, true, {1, 2, 3, 5, 20, 28, 13, 17});
    // Pairs without a rule leave every plane as it was.
    row(6, 3, false, {1, 2, 3, 5, 7, 11});
    row(8, 5, true, {1, 2, 3, 5, 7, 11, 13, 17});
    row(8, 7, false, {1, 2, 3, 5, 7, 11, 13, 17});
    row(2, 3, false, {1, 2, 0});
    row(2, 5, true, {1, 2, 0, 0, 0});
    row(4, 5, false, {1, 2, 7, 11, 0});
    row(3, 1, false, {1, 2, 3});
    row(6, 6, false, {1, 2, 3, 5, 7, 11});
}

// Catches a wrong coefficient, sign or plane in any mix, an up-mix that fills
// with zeros (denormals downstream) and a pair without a rule that changes data.
void tst_DspLevelMath::convertChannels()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(bool, plain);
    QFETCH(std::vector<float>, expected);
    constexpr int frames = 3;
    const int planesNeeded = std::max(source, target);
    std::vector<std::vector<float>> planes(size_t(planesNeeded), std::vector<float>(frames, 0.0f));
    const std::vector<float> values = sourcePlanes(source);
    for (int p = 0; p < source; ++p)
        planes[p].assign(frames, values[p]);
    std::vector<float*> pointers;
    for (auto& plane : planes)
        pointers.push_back(plane.data());
    DspConvertChannels(pointers.data(), uint32_t(source), uint32_t(target), frames, plain);
    for (int p = 0; p < planesNeeded && p < int(expected.size()); ++p)
        for (int f = 0; f < frames; ++f)
            QVERIFY2(std::fabs(planes[p][f] - expected[p]) <= 1e-5f * std::max(1.0f, std::fabs(expected[p])),
                qPrintable(QStringLiteral("plane %1: %2, expected %3").arg(p).arg(double(planes[p][f]), 0, 'g', 9).arg(double(expected[p]))));
}

// Catches the matrix mix's back-left sign and the up-mix fill value itself.
void tst_DspLevelMath::matrixBackLeftAndUpMixFill()
{
    float planes[6][1] = {{0}, {0}, {0}, {0}, {1.0f}, {0}};
    float* pointers[6] = {planes[0], planes[1], planes[2], planes[3], planes[4], planes[5]};
    DspConvertChannels(pointers, 6, 2, 1, false);
    QCOMPARE(planes[0][0], -0.871f);
    QCOMPARE(planes[1][0], 0.49f);

    float up[6][4] = {{0.5f, 0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f, -0.5f}};
    float* upPointers[6] = {up[0], up[1], up[2], up[3], up[4], up[5]};
    DspConvertChannels(upPointers, 2, 6, 4, true);
    QCOMPARE(up[0][3], 0.5f);
    QCOMPARE(up[1][3], -0.5f);
    for (int p = 2; p < 6; ++p)
        for (int f = 0; f < 4; ++f)
            QCOMPARE(up[p][f], 1.0e-12f);
    // No frames: nothing happens.
    DspConvertChannels(pointers, 6, 2, 0, false);
    QCOMPARE(planes[0][0], -0.871f);
}

// Catches a wrong table entry, an index rounded the wrong way or a power
// counted off by one, over exponents of both signs.
void tst_DspLevelMath::powBaseTenFollowsItsTable()
{
    QCOMPARE(DspPow(10.0f, -2.3f), float(std::pow(10.0, 0.7) / 1000.0));
    QCOMPARE(DspPow(10.0f, 0.999f), 10.0f);
    QCOMPARE(DspPow(3.0f, 1.0f), 0.0f);
    QCOMPARE(DspPow(10.0f, 0.0f), 1.0f);
    for (int i = -900; i <= 900; ++i) {
        const float e = float(i) * 0.0137f;
        const double ed = e;
        const double n = std::trunc(ed);
        const double expected = ed >= 0.0 ? std::pow(10.0, std::round((ed - n) * 200.0) / 200.0) * std::pow(10.0, n)
                                          : std::pow(10.0, std::round((ed - n + 1.0) * 200.0) / 200.0) / std::pow(10.0, 1.0 - n);
        const float got = DspPow(10.0f, e);
        QVERIFY2(std::fabs(got - float(expected)) <= 2e-7f * float(expected),
            qPrintable(QStringLiteral("10^%1: %2, expected %3").arg(double(e)).arg(double(got)).arg(expected)));
    }
    // Far outside float's range the result is infinity or zero, quickly.
    QCOMPARE(DspPow(10.0f, 1.0e20f), INFINITY);
    QCOMPARE(DspPow(10.0f, -1.0e20f), 0.0f);
}

// Catches a table read past its 16 entries or an inexact power: every integer
// exponent in float's range gives exactly 2^k, rounded half away from zero.
void tst_DspLevelMath::powBaseTwoIsExact()
{
    for (int k = -149; k <= 127; ++k)
        QCOMPARE(DspPow(2.0f, float(k)), std::ldexp(1.0f, k));
    QCOMPARE(DspPow(2.0f, 2.5f), 8.0f);
    QCOMPARE(DspPow(2.0f, -2.5f), 0.125f);
    QCOMPARE(DspPow(2.0f, 2.49f), 4.0f);
    QCOMPARE(DspPow(2.0f, 128.0f), INFINITY);
    QCOMPARE(DspPow(2.0f, -151.0f), 0.0f);
    QCOMPARE(DspPow(2.0f, 1.0e30f), INFINITY);
    QVERIFY(std::isnan(DspPow(2.0f, NAN)));
}

// Catches a wrong mantissa split, interpolation or exponent halving, and a
// result for an input the table does not cover.
void tst_DspLevelMath::fastSqrtFollowsItsTable()
{
    QCOMPARE(DspFastSqrt(4.0f), 2.0f);
    QCOMPARE(DspFastSqrt(2.0f), 1.4142135f);
    QCOMPARE(DspFastSqrt(0.0f), 0.0f);
    QCOMPARE(DspFastSqrt(-0.0f), 0.0f);
    QCOMPARE(DspFastSqrt(-4.0f), 0.0f);
    QCOMPARE(DspFastSqrt(FLT_MIN / 4.0f), 0.0f); // denormal
    QCOMPARE(DspFastSqrt(INFINITY), INFINITY);
    std::mt19937 random(77);
    std::uniform_real_distribution<double> exponent(-120.0, 120.0);
    for (int i = 0; i < 5000; ++i) {
        const float x = float(std::pow(2.0, exponent(random)));
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        const int e = int((bits >> 23) & 0xFF) - 127;
        const uint32_t m = bits & 0x7FFFFF;
        const double f = double(m & 0x3FFFF) / 262144.0;
        const int k = int(m >> 18);
        const double s = (1.0 - f) * std::sqrt(1.0 + k / 32.0) + f * std::sqrt(1.0 + (k + 1) / 32.0);
        const double expected = s * std::ldexp(1.0, int(std::floor(e / 2.0))) * ((e & 1) ? 1.4142135 : 1.0);
        const float got = DspFastSqrt(x);
        QVERIFY2(std::fabs(got - expected) <= 4e-7 * expected, qPrintable(QStringLiteral("sqrt %1: %2, expected %3").arg(double(x)).arg(double(got)).arg(expected)));
        QVERIFY(std::fabs(got - std::sqrt(double(x))) <= 2e-4 * std::sqrt(double(x)));
    }
}

KBAY_TEST_GUILESS_MAIN(tst_DspLevelMath)
#include "tst_DspLevelMath.moc"

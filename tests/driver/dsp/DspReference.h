#pragma once
// The reference outputs of the effects tests: dsp_reference.py (numpy and
// scipy, fixed seeds) writes inputs and expected outputs into a temporary
// folder once per test class; the cases read them by name.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

Q_DECLARE_METATYPE(std::vector<float>)
Q_DECLARE_METATYPE(std::vector<int32_t>)

class DspReference
{
public:
    // Runs the script; false (with a warning) when it fails.
    bool generate()
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral(KBAY_DSP_PYTHON), {QStringLiteral(KBAY_DSP_REFERENCE_SCRIPT), m_folder.path()});
        if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
            qWarning("the reference script failed: %s", qPrintable(script.errorString()));
            return false;
        }
        return true;
    }

    template <typename T>
    std::vector<T> read(const QString& name) const
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("no reference file %s", qPrintable(name));
            return {};
        }
        const QByteArray bytes = file.readAll();
        std::vector<T> out(static_cast<size_t>(bytes.size()) / sizeof(T));
        std::memcpy(out.data(), bytes.constData(), out.size() * sizeof(T));
        return out;
    }
    std::vector<float> f32(const QString& name) const { return read<float>(name + ".f32"); }
    std::vector<double> f64(const QString& name) const { return read<double>(name + ".f64"); }
    std::vector<uint8_t> u8(const QString& name) const { return read<uint8_t>(name + ".u8"); }
    std::vector<int32_t> i32(const QString& name) const { return read<int32_t>(name + ".i32"); }

private:
    QTemporaryDir m_folder;
};

// Planar channel buffers of a test and their pointer array.
struct DspPlanes
{
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
    DspPlanes(int channels, int frames, float value = 0.0f)
        : data(size_t(channels), std::vector<float>(size_t(frames), value))
    {
        for (auto& plane : data)
            pointers.push_back(plane.data());
    }
    // The pointers advanced by offset frames (valid until the next call).
    float** at(int offset)
    {
        offsets.clear();
        for (auto& plane : data)
            offsets.push_back(plane.data() + offset);
        return offsets.data();
    }
    // Runs an in-place effect (Process(float**, frames)) over all frames in chunks.
    template <typename Effect>
    void run(Effect& effect, int chunk)
    {
        const int frames = int(data[0].size());
        for (int done = 0; done < frames; done += chunk)
            effect.Process(at(done), std::min(chunk, frames - done));
    }

private:
    std::vector<float*> offsets;
};

// A vector of n uniform random values in -level..level from a fixed seed.
inline std::vector<float> DspRandom(size_t n, unsigned seed, float level = 1.0f)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-level, level);
    std::vector<float> out(n);
    for (float& v : out)
        v = uniform(generator);
    return out;
}

namespace DspCompare {
// The largest absolute difference between two sequences over n samples.
template <typename A, typename B>
double maxError(const A& a, const B& b, size_t n)
{
    double worst = 0.0;
    for (size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i])));
    return worst;
}

template <typename A>
double peak(const A& a, size_t n)
{
    double best = 0.0;
    for (size_t i = 0; i < n; ++i)
        best = std::max(best, std::fabs(static_cast<double>(a[i])));
    return best;
}
} // namespace DspCompare

// Writes the built-in filter tables of the driver's effects (DspFilterTableData.cpp)
// from a simple head model; the build runs it, nobody edits its output.
//
// The model, for a source at azimuth theta (degrees, 0 in front, negative on
// the left) heard by one ear:
// - Ear delay: the far ear hears the source later by the spherical-head path
//   difference (a / c)(lambda + sin lambda), lambda the lateral angle
//   asin|sin theta|, head radius a = 8.75 cm, sound speed c = 343 m/s, in
//   whole samples (floor); the near ear has no delay.
// - Ear-dependent low-pass: each ear's direct sound is the impulse response of
//   a one-pole low-pass whose corner falls from 16 kHz (source in front) to
//   3 kHz at the far ear of a source at the side, with a head shadow of up to
//   -6 dB; the near ear keeps 18 kHz and gains up to +2 dB; both ears
//   carry an overall 0.85 so that the 25-tap filters stay inside Q15.
// - Decay: early reflections after the direct sound at pseudo-random positions
//   (a fixed-seed generator), with alternating signs and an exponential
//   envelope whose time constant grows with the engine type and set; each
//   reflection passes the same ear low-pass.
// - Tails: pseudo-random noise under an exponential envelope that falls by
//   60 dB over the tail's length, faded in over 256 taps, smoothed by a gentle
//   low-pass, one independent sequence per ear.
// - Rooms: a main reflection at tap 117 followed by a decaying cluster (same
//   side), and a smaller low-passed copy three taps later (cross side), with a
//   decay by room type.
// No value comes from a measured set.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr double HeadRadius = 0.0875;
constexpr double SoundSpeed = 343.0;
constexpr int SurroundRate = 44100;
constexpr int ResponseTaps = 1024;
constexpr int RoomTaps = 256;
constexpr int ShortTaps = 25;

struct Random
{
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); } // [0, 1)
    double signedUniform() { return 2.0 * uniform() - 1.0; }
};

double radians(double degrees) { return degrees * Pi / 180.0; }

double lateral(double azimuth) { return std::asin(std::fabs(std::sin(radians(azimuth)))); }

int earDelay(double azimuth, int rate)
{
    const double l = lateral(azimuth);
    return static_cast<int>(std::floor((HeadRadius / SoundSpeed) * (l + std::sin(l)) * rate));
}

struct Ear
{
    double gain;
    double pole; // one-pole coefficient
    int delay;
};

// Which ear is far: the right ear for a source on the left (negative azimuth).
Ear earModel(double azimuth, bool leftEar, int rate)
{
    const double shadow = std::fabs(std::sin(radians(azimuth)));
    const bool farEar = (azimuth < 0.0) != leftEar && shadow > 1e-9;
    Ear ear;
    if (farEar) {
        const double corner = 16000.0 - 13000.0 * shadow;
        ear.pole = std::exp(-2.0 * Pi * corner / rate);
        ear.gain = 0.85 * std::pow(10.0, -6.0 * shadow / 20.0);
        ear.delay = earDelay(azimuth, rate);
    } else {
        const double corner = shadow > 1e-9 ? 18000.0 : 16000.0;
        ear.pole = std::exp(-2.0 * Pi * corner / rate);
        ear.gain = 0.85 * std::pow(10.0, 2.0 * shadow / 20.0);
        ear.delay = 0;
    }
    return ear;
}

// Adds amplitude times the ear's low-pass impulse response starting at tap start.
void addLowPassed(std::vector<double>& h, int start, double amplitude, double pole)
{
    double value = amplitude * (1.0 - pole);
    for (int t = start; t < static_cast<int>(h.size()) && std::fabs(value) > 1e-9; ++t) {
        h[t] += value;
        value *= pole;
    }
}

std::vector<double> headResponse(double azimuth, bool leftEar, int type, int setIndex)
{
    std::vector<double> h(ResponseTaps, 0.0);
    const Ear ear = earModel(azimuth, leftEar, SurroundRate);
    constexpr int baseDelay = 2;
    addLowPassed(h, baseDelay + ear.delay, ear.gain, ear.pole);
    const double decay = 80.0 + 60.0 * type + 15.0 * setIndex; // taps
    Random random(0x51u + 977u * static_cast<uint32_t>(type) + 131u * static_cast<uint32_t>(setIndex)
        + (leftEar ? 7u : 0u) + static_cast<uint32_t>(azimuth + 360.0));
    const int reflections = 16 + 4 * type;
    for (int i = 0; i < reflections; ++i) {
        const int position = 40 + static_cast<int>(random.uniform() * (ResponseTaps - 80));
        const double sign = (i % 2) ? -1.0 : 1.0;
        const double amplitude = 0.3 * sign * ear.gain * std::exp(-(position - 40) / decay) * (0.5 + 0.5 * random.uniform());
        addLowPassed(h, position + ear.delay, amplitude, ear.pole);
    }
    return h;
}

std::vector<double> tailResponse(int taps, bool leftEar, int type, int group)
{
    std::vector<double> h(static_cast<size_t>(taps), 0.0);
    Random random(0xA5A5u + 313u * static_cast<uint32_t>(type) + 71u * static_cast<uint32_t>(group) + (leftEar ? 1u : 0u));
    const double constant = taps / std::log(1000.0); // -60 dB at the end
    double smooth = 0.0;
    for (int t = 0; t < taps; ++t) {
        const double fadeIn = t < 256 ? t / 256.0 : 1.0;
        smooth = 0.6 * smooth + 0.4 * random.signedUniform();
        h[static_cast<size_t>(t)] = 0.02 * fadeIn * std::exp(-t / constant) * smooth;
    }
    return h;
}

std::vector<double> roomResponse(int roomType, bool cross)
{
    std::vector<double> h(RoomTaps, 0.0);
    const double decay = roomType <= 5 ? 10.0 : roomType <= 10 ? 20.0 : roomType <= 15 ? 30.0 : roomType <= 20 ? 45.0 : 70.0;
    Random random(0x0F0Fu + 17u * static_cast<uint32_t>(roomType) + (cross ? 3u : 0u));
    const int main = cross ? 120 : 117;
    const double pole = cross ? 0.5 : 0.0;
    addLowPassed(h, main, cross ? 0.25 : 0.8, pole);
    for (int i = 0; i < 12; ++i) {
        const int position = main + 2 + static_cast<int>(random.uniform() * (RoomTaps - main - 3));
        const double amplitude = (cross ? 0.08 : 0.2) * random.signedUniform() * std::exp(-(position - main) / decay);
        addLowPassed(h, position, amplitude, pole);
    }
    return h;
}

std::string number(double value)
{
    const float f = static_cast<float>(value);
    if (f == 0.0f)
        return "0";
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(f));
    std::string out(text);
    if (out.find_first_of(".e") != std::string::npos)
        out += "f";
    return out;
}

void writeArray(FILE* file, const std::string& name, const std::vector<double>& values)
{
    std::fprintf(file, "const float %s[%zu] = {", name.c_str(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        std::fprintf(file, "%s%s%s", i % 16 ? "" : "\n    ", number(values[i]).c_str(), i + 1 < values.size() ? "," : "");
    std::fprintf(file, "};\n");
}

int q15(double value)
{
    const long scaled = std::lround(value * 32768.0);
    return static_cast<int>(scaled > 32767 ? 32767 : (scaled < -32768 ? -32768 : scaled));
}

// The 25-tap ear filter: the direct sound through the ear's low-pass, the
// delay kept apart.
std::vector<int> shortFilter(const Ear& ear)
{
    std::vector<double> h(ShortTaps, 0.0);
    addLowPassed(h, 0, ear.gain, ear.pole);
    std::vector<int> out;
    for (double value : h)
        out.push_back(q15(value));
    return out;
}

void writeRows(FILE* file, const char* name, int rate)
{
    static const int azimuths[8] = {30, 30, 0, 0, 150, 150, 99, 99};
    std::fprintf(file, "const HrtfFilterRow %s[8] = {\n", name);
    for (int row = 0; row < 8; ++row) {
        // Filter A is the far ear of a source at -azimuth (on the left), that is the right ear.
        const double azimuth = -azimuths[row];
        const Ear far = earModel(azimuth, false, rate);
        const Ear near = earModel(azimuth, true, rate);
        const std::vector<int> a = shortFilter(far);
        const std::vector<int> b = shortFilter(near);
        std::fprintf(file, "    {%d, 0, %d, %d, {", azimuths[row], far.delay, near.delay);
        for (int k = 0; k < ShortTaps; ++k)
            std::fprintf(file, "%d%s", a[k], k + 1 < ShortTaps ? ", " : "");
        std::fprintf(file, "}, {");
        for (int k = 0; k < ShortTaps; ++k)
            std::fprintf(file, "%d%s", b[k], k + 1 < ShortTaps ? ", " : "");
        std::fprintf(file, "}},\n");
    }
    std::fprintf(file, "};\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output .cpp>\n", argv[0]);
        return 2;
    }
    FILE* file = std::fopen(argv[1], "w");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(file, "// Written by GenerateFilterTables from its head model; do not edit.\n");
    std::fprintf(file, "#include \"DspFilterTableData.h\"\n\nnamespace {\n");
    static const int setIds[9] = {24, 25, 29, 30, 31, 34, 35, 39, 40};
    static const double sources[5] = {-30.0, 30.0, 0.0, -110.0, 110.0}; // A..E
    for (int type = 1; type <= 3; ++type)
        for (int s = 0; s < 9; ++s) {
            std::vector<double> set;
            for (double azimuth : sources)
                for (int ear = 0; ear < 2; ++ear) {
                    const std::vector<double> h = headResponse(azimuth, ear == 0, type, s);
                    set.insert(set.end(), h.begin(), h.end());
                }
            writeArray(file, "set_" + std::to_string(type) + "_" + std::to_string(setIds[s]), set);
        }
    static const int tailTaps[3][3] = {{3072, 3072, 6144}, {3072, 5120, 6144}, {7168, 7168, 6144}};
    for (int type = 1; type <= 3; ++type)
        for (int group = 0; group < 3; ++group) {
            std::vector<double> tail = tailResponse(tailTaps[type - 1][group], true, type, group);
            const std::vector<double> right = tailResponse(tailTaps[type - 1][group], false, type, group);
            tail.insert(tail.end(), right.begin(), right.end());
            writeArray(file, "tail_" + std::to_string(type) + "_" + std::to_string(group), tail);
        }
    static const int rooms[5] = {5, 10, 15, 20, 30};
    for (int room : rooms) {
        std::vector<double> pair = roomResponse(room, false);
        const std::vector<double> cross = roomResponse(room, true);
        pair.insert(pair.end(), cross.begin(), cross.end());
        writeArray(file, "room_" + std::to_string(room), pair);
    }
    std::fprintf(file, "} // namespace\n\nnamespace DspFilterTableData {\n");
    writeRows(file, "HrtfRows48000", 48000);
    writeRows(file, "HrtfRows44100", 44100);
    std::fprintf(file, "const float* const SurroundHrtfSets[3][9] = {\n");
    for (int type = 1; type <= 3; ++type) {
        std::fprintf(file, "    {");
        for (int s = 0; s < 9; ++s)
            std::fprintf(file, "set_%d_%d%s", type, setIds[s], s < 8 ? ", " : "");
        std::fprintf(file, "},\n");
    }
    std::fprintf(file, "};\nconst float* const SurroundTails[3][3] = {\n");
    for (int type = 1; type <= 3; ++type)
        std::fprintf(file, "    {tail_%d_0, tail_%d_1, tail_%d_2},\n", type, type, type);
    std::fprintf(file, "};\nconst int SurroundTailTaps[3][3] = {\n");
    for (int type = 0; type < 3; ++type)
        std::fprintf(file, "    {%d, %d, %d},\n", tailTaps[type][0], tailTaps[type][1], tailTaps[type][2]);
    std::fprintf(file, "};\nconst float* const SurroundRooms[5] = {room_5, room_10, room_15, room_20, room_30};\n");
    std::fprintf(file, "} // namespace DspFilterTableData\n");
    if (std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

// The chips' DSP units on simulated chip headsets started through the
// driver: the virtual-surround units of the 410B and 410LX (defaults, stored
// values, the parameter bounds, the dry-out/wet-in fade and a wet path equal
// to the effect objects run by hand), the surround-headphone units of the
// 8251, 017X1, 8315 kind, 5061 and 028X1 (refused parameters store nothing,
// the 017X1 variant, the 017X1 switch sent as SET_CUR of control 140, PCM
// processed and float untouched), and switch and parameter changes while the
// processing pass runs at dispatch level. Process is driven as the stream
// engine drives it: at most 8 planar float channels of 512 frames.
#include "CDspLimiter.h"
#include "CHrtfVirtualizer.h"
#include "CSpeakerShifter.h"
#include "CSurroundHeadPhone.h"
#include "CTopoMiniport.h"
#include "CUSB017X1SurroundHeadPhoneUnit.h"
#include "CUSB028X1SurroundHeadPhoneUnit.h"
#include "CUSB8251SurroundHeadPhoneUnit.h"
#include "CUSB8315SurroundHeadPhoneUnit.h"
#include "CUSBPelmar028X1SurroundHeadPhoneUnit.h"
#include "CUSBVirtualSurroundUnit.h"
#include "ChipRig.h"
#include "DriverTestDevice.h"
#include "DspConvertChannels.h"
#include "DspUnitSupport.h"
#include "Irql.h"
#include "KDispatcher.h"
#include "KernelRegistry.h"
#include "KernelTestScope.h"
#include "KPnpManager.h"
#include "KTopologyPort.h"
#include "TestMain.h"
#include "UsbRequests.h"

#include <QTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {
constexpr uint32_t frames = 512;

WaveFormatExtensible streamFormat(uint32_t rate, uint16_t channels, uint16_t bits, bool ieeeFloat = false)
{
    WaveFormatExtensible f{};
    f.wFormatTag = ieeeFloat ? 3 : 1;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.wValidBitsPerSample = bits;
    f.nBlockAlign = uint16_t(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// Eight planes of 512 frames, as the stream engine hands them to its DSP units.
struct Planes
{
    std::vector<std::vector<float>> data = std::vector<std::vector<float>>(8, std::vector<float>(frames));
    float* pointers[8];
    Planes()
    {
        for (int c = 0; c < 8; ++c)
            pointers[c] = data[c].data();
    }
    void fill(uint32_t block)
    {
        for (int c = 0; c < 8; ++c)
            for (uint32_t i = 0; i < frames; ++i)
                data[c][i] = 0.3f * std::sin(0.01f * float(c + 1) * float(block * frames + i));
    }
    Planes& operator=(const Planes& other)
    {
        data = other.data;
        return *this;
    }
};

NTSTATUS processAtDispatch(IDspUnit* unit, const WaveFormatExtensible& format, Planes& planes)
{
    const KIRQL old = KeRaiseIrql(DISPATCH_LEVEL);
    const NTSTATUS status = unit->Process(&format, planes.pointers, frames);
    KeLowerIrql(old);
    return status;
}

bool hasValueSetting(const std::string& name)
{
    KernelRegistry::Value value;
    return KernelRegistry::value(DriverTestDevice::settingsPath(), name, &value);
}

int32_t valueSetting(const std::string& name)
{
    KernelRegistry::Value value;
    int32_t out = 0x7EEEEEEE;
    if (KernelRegistry::value(DriverTestDevice::settingsPath(), name, &value) && value.data.size() == 4)
        std::memcpy(&out, value.data.data(), 4);
    return out;
}

void storeValueSetting(const std::string& name, int32_t value)
{
    KernelRegistry::setValue(DriverTestDevice::settingsPath(), name, REG_BINARY,
        std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&value), reinterpret_cast<uint8_t*>(&value) + 4));
}

std::string unitValue(uint32_t unitId, int index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "Unit%02u_%d", unitId, index);
    return name;
}

SimChipOptions chip(SimChipFamily family, const char* marker, int code, uint16_t vendor, uint16_t product,
    std::vector<uint16_t> outputs)
{
    return ChipRig::options(family, marker ? reinterpret_cast<const char16_t*>(QString(marker).utf16()) : nullptr,
        code, vendor, product, std::move(outputs));
}

// The nodes of a descriptor unit that are DSP units, in creation order.
template <typename T> std::vector<T*> dspNodes(CUSBUAUnit* unit)
{
    std::vector<T*> out;
    uint32_t count = 0;
    unit->GetNodeCount(&count);
    for (uint32_t i = count; i > 0; --i) {
        IAudioUnit* node = nullptr;
        unit->GetNode(i - 1, &node);
        if (auto* found = dynamic_cast<T*>(node))
            out.push_back(found);
    }
    return out;
}

QString surroundClass(CUSB20OvraSurroundHeadPhoneUnit* unit)
{
    if (dynamic_cast<CUSBPelmar028X1SurroundHeadPhoneUnit*>(unit))
        return "CUSBPelmar028X1SurroundHeadPhoneUnit";
    if (dynamic_cast<CUSB028X1SurroundHeadPhoneUnit*>(unit))
        return "CUSB028X1SurroundHeadPhoneUnit";
    if (dynamic_cast<CUSB8315SurroundHeadPhoneUnit*>(unit))
        return "CUSB8315SurroundHeadPhoneUnit";
    if (dynamic_cast<CUSB017X1SurroundHeadPhoneUnit*>(unit))
        return "CUSB017X1SurroundHeadPhoneUnit";
    if (dynamic_cast<CUSB8251SurroundHeadPhoneUnit*>(unit))
        return "CUSB8251SurroundHeadPhoneUnit";
    return "CUSB20OvraSurroundHeadPhoneUnit";
}

// A vendor block listing control 140 (21 bytes, control size 2, bit 11).
std::vector<uint8_t> block140()
{
    std::vector<uint8_t> block(21, 0);
    block[16] = 21;
    block[18] = 2;
    block[20] = 0x08;
    return block;
}

// The wet and dry paths of a virtual-surround unit, run by hand on copies
// with effect objects of their own set up as the unit sets up its own.
class HandPath
{
public:
    HandPath(bool limiters, const WaveFormatExtensible& format)
    {
        m_shifter.AllocateBuffers();
        for (uint32_t k = 0; k < CUSBVirtualSurroundUnit::speakers; ++k)
            m_shifter.SetSpeakerPosition(k, float(CUSBVirtualSurroundUnit::defaultDistance),
                float(CUSBVirtualSurroundUnit::defaultAzimuth(k)));
        m_virtualizer.CreateCore();
        m_virtualizer.SetSampleRate(int(format.nSamplesPerSec));
        m_virtualizer.Reset();
        if (limiters) {
            m_wetLimiter = CreateUnitLimiter(2.0f, PoolTag("test"));
            m_dryLimiter = CreateUnitLimiter(1.0f, PoolTag("test"));
            m_wetLimiter->Start(AsDspFormat(FloatStreamFormat(format)));
            m_dryLimiter->Start(AsDspFormat(FloatStreamFormat(format)));
        }
    }
    ~HandPath()
    {
        DestroyUnitLimiter(m_wetLimiter, PoolTag("test"));
        DestroyUnitLimiter(m_dryLimiter, PoolTag("test"));
        m_virtualizer.FreeCore();
        m_shifter.FreeBuffers();
    }
    void run(const Planes& in)
    {
        dry = in;
        wet = in;
        DspConvertChannels(dry.pointers, 8, 2, frames, true);
        if (m_dryLimiter)
            m_dryLimiter->Process(dry.pointers, frames);
        m_shifter.Process(wet.pointers, wet.pointers, frames);
        m_virtualizer.Process(wet.pointers, frames);
        for (int c = 0; c < 8; ++c)
            for (uint32_t i = 0; i < frames; ++i)
                wet.data[c][i] *= 1.5848f;
        if (m_wetLimiter)
            m_wetLimiter->Process(wet.pointers, frames);
    }

    Planes dry;
    Planes wet;

private:
    CSpeakerShifter m_shifter;
    CHrtfVirtualizer m_virtualizer;
    CDspLimiter* m_wetLimiter = nullptr;
    CDspLimiter* m_dryLimiter = nullptr;
};

// The started headset's topology filter and the filter's node of a unit id.
KTopologyPort* topologyPort(UacDriverRig& rig)
{
    IUnknown* registered = KPortClass::subdevicePort(rig.fdo(), u"Vennaric");
    void* answered = nullptr;
    if (!registered || !NT_SUCCESS(registered->QueryInterface(IID_IPortTopology, &answered)))
        return nullptr;
    auto* port = static_cast<KTopologyPort*>(static_cast<IPort*>(answered));
    port->Release();
    return port;
}

uint32_t filterNode(KTopologyPort* port, uint32_t unitId)
{
    void* answered = nullptr;
    if (!port || !NT_SUCCESS(port->miniport()->QueryInterface(IID_IMiniportTopology, &answered)))
        return 0xFFFF;
    auto* miniport = static_cast<CTopoMiniport*>(static_cast<IMiniportTopology*>(answered));
    miniport->Release();
    for (uint32_t i = 0; i < miniport->nodeCount(); ++i)
        if (miniport->nodeUnit(i)->GetUnitId() == unitId)
            return i;
    return 0xFFFF;
}

bool near(float a, float b)
{
    return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b));
}
} // namespace

class tst_ChipDspUnits : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void virtualSurroundParameters_data();
    void virtualSurroundParameters();
    void virtualSurroundFadesAndWetPath_data();
    void virtualSurroundFadesAndWetPath();
    void surroundHeadPhoneUnits_data();
    void surroundHeadPhoneUnits();
    void switch017X1GoesToTheDevice_data();
    void switch017X1GoesToTheDevice();
    void changesWhileProcessingNeverTearABlock();
    void topologyReachesTheEffects();

private:
    void restartScope()
    {
        QVERIFY(KernelTestScope::end(m_scope));
        m_scope = std::make_unique<KernelTestScope>();
    }
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_ChipDspUnits::virtualSurroundParameters_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("className");
    QTest::newRow("410B") << "SVA175" << 5 << "CUSB410BVirtualSurroundUnit";
    QTest::newRow("410LX") << "SVA208" << 2 << "CUSB410LXVirtualSurroundUnit";
}

// Catches wrong defaults, a parameter range beyond the seventeen accepted
// (or stored, also where start + count wraps), a parameter not kept under "Unit<id>_<index>", and stored
// values not read back at the next start.
void tst_ChipDspUnits::virtualSurroundParameters()
{
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(QString, className);
    const SimChipOptions options = chip(SimChipFamily::C410B, qPrintable(marker), code, 0x1234, 1, {0x0302});
    uint32_t id = 0;
    {
        auto rig = ChipRig::make(options);
        QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
        const auto units = dspNodes<CUSBVirtualSurroundUnit>(ChipRig::unit(*rig, 3));
        QCOMPARE(int(units.size()), 1);
        CUSBVirtualSurroundUnit* unit = units.front();
        id = unit->GetUnitId();
        // Behind the headphone output's node (3) and the microphone's (1, 2 the feature units').
        QCOMPARE(id, 4u);
        QCOMPARE(QString(unit->className()), className);
        QCOMPARE(unit->GetUnitType(), uint32_t(NodeParam));
        GUID set{};
        unit->GetParamSetId(&set);
        QVERIFY(set == MakeGuid("10FB641C-4F95-4AFF-BC19-74FCAD262392"));
        int32_t values[17] = {};
        QCOMPARE(unit->GetParamValue(0, 17, values), STATUS_SUCCESS);
        const int32_t defaults[17] = {0, 30, -30, 30, 30, 30, -150, 30, 150, 30, 0, 30, -100, 30, 100, 30, 15};
        for (int i = 0; i < 17; ++i)
            QCOMPARE(values[i], defaults[i]);
        int32_t maximum = 0, minimum = 0, step = 0;
        QCOMPARE(unit->GetParamRange(16, &maximum, &minimum, &step), STATUS_SUCCESS);
        QCOMPARE(maximum, 2147483647);
        QCOMPARE(minimum, -2147483647 - 1);
        QCOMPARE(step, 1);
        QCOMPARE(unit->GetParamRange(17, &maximum, &minimum, &step), STATUS_INVALID_PARAMETER);
        const int32_t two[2] = {45, 46};
        QCOMPARE(unit->SetParamValue(16, 2, two), STATUS_INVALID_PARAMETER);
        // A start whose sum with the count wraps around is no way past the bound.
        QCOMPARE(unit->SetParamValue(0xFFFFFFFFu, 2, two), STATUS_INVALID_PARAMETER);
        QVERIFY(!hasValueSetting(unitValue(id, 16)));
        QCOMPARE(unit->GetParamValue(16, 2, values), STATUS_INVALID_PARAMETER);
        QCOMPARE(unit->SetParamValue(16, 1, two), STATUS_SUCCESS);
        QCOMPARE(valueSetting("Unit04_16"), 45);
        QCOMPARE(unit->GetParamValue(16, 1, values), STATUS_SUCCESS);
        QCOMPARE(values[0], 45);
    }
    restartScope();
    storeValueSetting(unitValue(id, 0), 1);
    storeValueSetting(unitValue(id, 3), 40);
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CUSBVirtualSurroundUnit* unit = dspNodes<CUSBVirtualSurroundUnit>(ChipRig::unit(*rig, 3)).front();
    QCOMPARE(unit->GetUnitId(), id);
    int32_t values[17] = {};
    unit->GetParamValue(0, 17, values);
    QCOMPARE(values[0], 1);
    QCOMPARE(values[3], 40);
    QCOMPARE(values[4], 30);
}

void tst_ChipDspUnits::virtualSurroundFadesAndWetPath_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("limiters");
    QTest::newRow("410B") << "SVA175" << 5 << true;
    QTest::newRow("410LX") << "SVA208" << 2 << false;
}

// Catches a wet path other than shifter, virtualizer, +4 dB (and the 410B's
// limiters), a fade of the wrong length or shape (96 + 96 frames at 48 kHz:
// the dry signal out, then the wet one in; switching off the dry signal
// falls and rises), a fade repeated on the next block, and an enable that
// does not pick wet or dry.
void tst_ChipDspUnits::virtualSurroundFadesAndWetPath()
{
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(bool, limiters);
    auto rig = ChipRig::make(chip(SimChipFamily::C410B, qPrintable(marker), code, 0x1234, 1, {0x0302}));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CUSBVirtualSurroundUnit* unit = dspNodes<CUSBVirtualSurroundUnit>(ChipRig::unit(*rig, 3)).front();
    QCOMPARE(unit->hasLimiters(), limiters);
    IDspUnit* dsp = unit;
    const WaveFormatExtensible format = streamFormat(48000, 8, 16);
    QCOMPARE(dsp->StartDSP(&format), STATUS_SUCCESS);
    HandPath hand(limiters, format);
    const int32_t on = 1, off = 0;
    // Blocks: steady dry, switched on, steady wet, switched off, steady dry.
    for (uint32_t block = 0; block < 5; ++block) {
        if (block == 1)
            QCOMPARE(unit->SetParamValue(0, 1, &on), STATUS_SUCCESS);
        if (block == 3)
            QCOMPARE(unit->SetParamValue(0, 1, &off), STATUS_SUCCESS);
        Planes planes;
        planes.fill(block);
        hand.run(planes);
        QCOMPARE(processAtDispatch(dsp, format, planes), STATUS_SUCCESS);
        const bool wetOut = block == 1 || block == 2;
        const Planes& out = wetOut ? hand.wet : hand.dry;
        for (int c = 0; c < 8; ++c) {
            for (uint32_t i = 0; i < frames; ++i) {
                float expected = out.data[c][i];
                if (c < 2 && block == 1)
                    expected = i < 96 ? (1.0f - float(i) / 95.0f) * hand.dry.data[c][i]
                        : i < 192         ? hand.wet.data[c][i] * (float(i) - 96.0f) / 95.0f
                                          : expected;
                if (c < 2 && block == 3)
                    expected = i < 96 ? hand.dry.data[c][i] * (1.0f - float(i) / 95.0f)
                        : i < 192         ? hand.dry.data[c][i] * (float(i) - 96.0f) / 95.0f
                                          : expected;
                if (!near(planes.data[c][i], expected))
                    QFAIL(qPrintable(QString("block %1 channel %2 frame %3: %4, expected %5")
                                         .arg(block)
                                         .arg(c)
                                         .arg(i)
                                         .arg(planes.data[c][i])
                                         .arg(expected)));
            }
        }
    }
    // A float stream passes untouched.
    const WaveFormatExtensible floats = streamFormat(48000, 8, 32, true);
    Planes planes;
    planes.fill(9);
    Planes copy;
    copy = planes;
    QCOMPARE(processAtDispatch(dsp, floats, planes), STATUS_SUCCESS);
    QVERIFY(planes.data == copy.data);
    QCOMPARE(dsp->StopDSP(), STATUS_SUCCESS);
}

void tst_ChipDspUnits::surroundHeadPhoneUnits_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("unitId"); // the descriptor unit that holds the surround unit
    QTest::addColumn<QStringList>("classes"); // its surround units in creation order
    using F = SimChipFamily;
    auto row = [](const char* name, F family, const char* marker, int code, int vendor, int product, int output,
                   int unitId, QStringList classes) {
        QTest::newRow(name) << int(family) << QString(marker) << code << vendor << product << output << unitId
                            << classes;
    };
    row("8251", F::C8251, "SVA132", 6, 0x1234, 1, 0x0302, 2, {"CUSB8251SurroundHeadPhoneUnit"});
    row("017X1", F::C017X1, "", 8, 0x35BB, 0xA070, 0x0302, 2,
        {"CUSB017X1SurroundHeadPhoneUnit", "CUSB8251SurroundHeadPhoneUnit"});
    row("8315 speaker", F::C8315, "SVA201", 8, 0x1234, 1, 0x0301, 3, {"CUSB8315SurroundHeadPhoneUnit"});
    row("8315 headset", F::C8315, "SVA201", 8, 0x1234, 1, 0x0402, 3, {});
    row("5061 speaker", F::C5061, "SVA192", 8, 0x1234, 1, 0x0301, 3, {"CUSB8315SurroundHeadPhoneUnit"});
    row("5061 headphones", F::C5061, "SVA192", 8, 0x1234, 1, 0x0302, 3, {});
    row("028X1", F::C028X1, "", noChipCode, 0x1234, 1, 0x0302, 3, {"CUSB028X1SurroundHeadPhoneUnit"});
    row("Pelmar028X1", F::C028X1, "", noChipCode, 0x0BDA, 0x8773, 0x0302, 3,
        {"CUSBPelmar028X1SurroundHeadPhoneUnit"});
    row("Pelmar028X1 speaker", F::C028X1, "", noChipCode, 0x0BDA, 0x8773, 0x0301, 3, {});
}

// Catches a surround unit of the wrong class or in the wrong place (or one
// where the chip has none), a refused parameter that is stored anyway, the
// 017X1 variant not read back as given (with the core on variant 0), and a
// unit that touches a float stream or leaves a 24-bit PCM stream alone.
void tst_ChipDspUnits::surroundHeadPhoneUnits()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(int, output);
    QFETCH(int, unitId);
    QFETCH(QStringList, classes);
    SimChipOptions options = chip(static_cast<SimChipFamily>(family), marker.isEmpty() ? nullptr : qPrintable(marker),
        code, uint16_t(vendor), uint16_t(product), {uint16_t(output)});
    options.audio = [](SimUac10Headset& sim) { sim.setVendorBlock(2, block140()); };
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    const auto units = dspNodes<CUSB20OvraSurroundHeadPhoneUnit>(ChipRig::unit(*rig, uint32_t(unitId)));
    QStringList found;
    for (CUSB20OvraSurroundHeadPhoneUnit* unit : units)
        found << surroundClass(unit);
    QCOMPARE(found, classes);
    if (units.empty())
        return;
    CUSB20OvraSurroundHeadPhoneUnit* unit = units.front();
    QVERIFY(unit->hasSurround());
    const uint32_t id = unit->GetUnitId();
    GUID name{};
    unit->GetNodeName(&name);
    QVERIFY(name == MakeGuid("C7600B33-1AA6-4383-918D-30D848BBAD3E"));
    const int32_t badMode = 3;
    const int32_t badPair[2] = {3, 1};
    QCOMPARE(unit->SetParamValue(0, 1, &badMode), STATUS_INVALID_PARAMETER);
    QCOMPARE(unit->SetParamValue(0, 2, badPair), STATUS_INVALID_PARAMETER);
    QVERIFY(!hasValueSetting(unitValue(id, 0)));
    QVERIFY(!hasValueSetting(unitValue(id, 1)));
    int32_t values[2] = {-1, -1};
    QCOMPARE(unit->GetParamValue(0, 2, values), STATUS_SUCCESS);
    QCOMPARE(values[0], unit->surround()->GetHrtfMode());
    if (dynamic_cast<CUSB017X1SurroundHeadPhoneUnit*>(unit)) {
        QCOMPARE(values[1], 0);
        const int32_t variant = 2;
        QCOMPARE(unit->SetParamValue(1, 1, &variant), STATUS_SUCCESS);
        QCOMPARE(unit->GetParamValue(1, 1, values), STATUS_SUCCESS);
        QCOMPARE(values[0], 2);
        QCOMPARE(unit->surround()->GetHrtfVariant(), 0);
        QCOMPARE(valueSetting(unitValue(id, 1)), 2);
    }

    // Switched on: a 24-bit 7.1 PCM stream is processed; a float stream passes untouched.
    QCOMPARE(unit->SetSwitch(1), STATUS_SUCCESS);
    IDspUnit* dsp = unit;
    const WaveFormatExtensible pcm24 = streamFormat(48000, 8, 24);
    QCOMPARE(dsp->StartDSP(&pcm24), STATUS_SUCCESS);
    Planes planes;
    planes.fill(1);
    Planes copy;
    copy = planes;
    QCOMPARE(processAtDispatch(dsp, pcm24, planes), STATUS_SUCCESS);
    QVERIFY(planes.data != copy.data);
    const WaveFormatExtensible floats = streamFormat(48000, 8, 32, true);
    planes.fill(2);
    copy = planes;
    QCOMPARE(processAtDispatch(dsp, floats, planes), STATUS_SUCCESS);
    QVERIFY(planes.data == copy.data);
    dsp->StopDSP();
}

void tst_ChipDspUnits::switch017X1GoesToTheDevice_data()
{
    QTest::addColumn<bool>("block");
    QTest::addColumn<int>("unitIndex"); // 0: the 017X1 unit, 1: the plain 8251 one
    QTest::addColumn<bool>("sends");
    QTest::newRow("017X1 unit, control 140 listed") << true << 0 << true;
    QTest::newRow("017X1 unit, no vendor block") << false << 0 << false;
    QTest::newRow("plain unit") << true << 1 << false;
}

// Catches the 017X1 switch not reaching the device (vendor SET_CUR of
// control 140 on feature unit 2 with the switch byte), the plain unit
// sending it, and a device without the control failing the switch.
void tst_ChipDspUnits::switch017X1GoesToTheDevice()
{
    QFETCH(bool, block);
    QFETCH(int, unitIndex);
    QFETCH(bool, sends);
    SimChipOptions options = chip(SimChipFamily::C017X1, nullptr, 8, 0x35BB, 0xA070, {0x0302});
    options.audio = [block](SimUac10Headset& sim) {
        if (block)
            sim.setVendorBlock(2, block140());
    };
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    // The status thread's first pass updates every unit, which turns the
    // switch off as a change report does: the switch is set after that pass,
    // once the thread waits for its first report.
    QTRY_VERIFY_WITH_TIMEOUT(KDispatcher::clockedThreadsSettled(), 60000);
    const auto units = dspNodes<CUSB20OvraSurroundHeadPhoneUnit>(ChipRig::unit(*rig, 2));
    QVERIFY(int(units.size()) > unitIndex);
    CUSB20OvraSurroundHeadPhoneUnit* unit = units[size_t(unitIndex)];
    const size_t before = rig->device().requests().size();
    QCOMPARE(unit->SetSwitch(1), STATUS_SUCCESS);
    uint8_t value = 0;
    unit->GetSwitch(&value);
    QCOMPARE(value, uint8_t(1));
    std::vector<SimUsbRequestRecord> sets;
    const auto requests = rig->device().requests();
    for (size_t i = before; i < requests.size(); ++i)
        if (requests[i].kind == SimUsbRequestRecord::Kind::Urb && requests[i].setup.request == 0x01 && !requests[i].setup.in)
            sets.push_back(requests[i]);
    QCOMPARE(int(sets.size()), sends ? 1 : 0);
    if (sends) {
        QCOMPARE(sets[0].function, uint16_t(URB_FUNCTION_VENDOR_INTERFACE));
        QCOMPARE(sets[0].setup.value, uint16_t(0x8C00));
        QCOMPARE(sets[0].setup.index, uint16_t(0x0200));
        QCOMPARE(sets[0].outData, std::vector<uint8_t>{1});
    }
}

// Catches a parameter set or a speaker position half applied while a pass
// runs (a reader sees all of one set or all of the other) and a pass broken
// by a change: passes run at dispatch level on their own thread while whole
// parameter sets, the enable among them (so every change fades), change
// from another.
void tst_ChipDspUnits::changesWhileProcessingNeverTearABlock()
{
    auto rig = ChipRig::make(chip(SimChipFamily::C410B, "SVA175", 5, 0x1234, 1, {0x0302}));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CUSBVirtualSurroundUnit* surround = dspNodes<CUSBVirtualSurroundUnit>(ChipRig::unit(*rig, 3)).front();
    const WaveFormatExtensible format = streamFormat(48000, 8, 16);
    static_cast<IDspUnit*>(surround)->StartDSP(&format);
    int32_t setA[17], setB[17];
    for (int i = 0; i < 17; ++i) {
        setA[i] = i == 0 ? 0 : 10 + i;
        setB[i] = i == 0 ? 1 : -20 - i;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> broken{0};
    std::thread pass([&] {
        Planes planes;
        for (uint32_t block = 0; !stop.load(); ++block) {
            planes.fill(block);
            processAtDispatch(surround, format, planes);
            for (int c = 0; c < 8; ++c)
                for (uint32_t i = 0; i < frames; ++i)
                    if (!std::isfinite(planes.data[c][i]))
                        ++broken;
        }
    });
    std::thread reader([&] {
        int32_t seen[17];
        while (!stop.load()) {
            surround->GetParamValue(0, 17, seen);
            const bool a = std::memcmp(seen, setA, sizeof(seen)) == 0;
            const bool b = std::memcmp(seen, setB, sizeof(seen)) == 0;
            const bool defaults = seen[1] == 30;
            if (!a && !b && !defaults)
                ++torn;
        }
    });
    for (int round = 0; round < 400; ++round)
        surround->SetParamValue(0, 17, round % 2 ? setB : setA);
    stop = true;
    pass.join();
    reader.join();
    QCOMPARE(torn.load(), 0);
    QCOMPARE(broken.load(), 0);
    static_cast<IDspUnit*>(surround)->StopDSP();
    rig.reset();
    restartScope();

    // A surround-headphone unit switched and tuned while its passes run.
    rig = ChipRig::make(chip(SimChipFamily::C8315, "SVA201", 8, 0x1234, 1, {0x0301}));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CUSB20OvraSurroundHeadPhoneUnit* headphone
        = dspNodes<CUSB20OvraSurroundHeadPhoneUnit>(ChipRig::unit(*rig, 3)).front();
    static_cast<IDspUnit*>(headphone)->StartDSP(&format);
    stop = false;
    std::thread headphonePass([&] {
        Planes planes;
        for (uint32_t block = 0; !stop.load(); ++block) {
            planes.fill(block);
            processAtDispatch(headphone, format, planes);
            for (int c = 0; c < 8; ++c)
                for (uint32_t i = 0; i < frames; ++i)
                    if (!std::isfinite(planes.data[c][i]))
                        ++broken;
        }
    });
    for (int round = 0; round < 400; ++round) {
        headphone->SetSwitch(uint8_t(round % 2));
        const int32_t mode = round % 3;
        headphone->SetParamValue(0, 1, &mode);
    }
    stop = true;
    headphonePass.join();
    QCOMPARE(broken.load(), 0);
    static_cast<IDspUnit*>(headphone)->StopDSP();
}

// Catches an effect node missing from the topology filter, or the system's
// requests not reaching it: the virtual surround's parameter array (SET of
// {start, count, values}, GET back) and a surround-headphone switch (the
// device-specific value), both kept in the settings.
void tst_ChipDspUnits::topologyReachesTheEffects()
{
    {
        auto rig = ChipRig::make(chip(SimChipFamily::C410B, "SVA175", 5, 0x1234, 1, {0x0302}));
        QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
        CUSBVirtualSurroundUnit* unit = dspNodes<CUSBVirtualSurroundUnit>(ChipRig::unit(*rig, 3)).front();
        KTopologyPort* port = topologyPort(*rig);
        const uint32_t node = filterNode(port, unit->GetUnitId());
        QVERIFY(node != 0xFFFF);
        uint32_t set[4] = {1, 2, 25, 40};
        uint32_t size = 0;
        QCOMPARE(port->property(node, ParamArrayPropertySet, 3, KSPROPERTY_TYPE_SET, set, sizeof(set), nullptr, &size),
            STATUS_SUCCESS);
        uint32_t range[2] = {1, 2};
        uint32_t answer[4] = {};
        size = sizeof(answer);
        QCOMPARE(port->property(node, ParamArrayPropertySet, 4, KSPROPERTY_TYPE_GET, range, sizeof(range), answer, &size),
            STATUS_SUCCESS);
        QCOMPARE(answer[2], 25u);
        QCOMPARE(answer[3], 40u);
        QCOMPARE(valueSetting(unitValue(unit->GetUnitId(), 2)), 40);
    }
    restartScope();
    auto rig = ChipRig::make(chip(SimChipFamily::C8315, "SVA201", 8, 0x1234, 1, {0x0301}));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CUSB20OvraSurroundHeadPhoneUnit* unit = dspNodes<CUSB20OvraSurroundHeadPhoneUnit>(ChipRig::unit(*rig, 3)).front();
    KTopologyPort* port = topologyPort(*rig);
    const uint32_t node = filterNode(port, unit->GetUnitId());
    QVERIFY(node != 0xFFFF);
    uint32_t channel = 0;
    uint32_t value = 1;
    uint32_t size = sizeof(value);
    QCOMPARE(port->property(node, KSPROPSETID_Audio, KSPROPERTY_AUDIO_DEV_SPECIFIC, KSPROPERTY_TYPE_SET, &channel,
                 sizeof(channel), &value, &size),
        STATUS_SUCCESS);
    uint8_t on = 0;
    unit->GetSwitch(&on);
    QCOMPARE(on, uint8_t(1));
    KernelRegistry::Value stored;
    QVERIFY(KernelRegistry::value(DriverTestDevice::settingsPath(), unitValue(unit->GetUnitId(), 0).substr(0, 7), &stored));
    QCOMPARE(stored.data, std::vector<uint8_t>{1});
}

KBAY_TEST_MAIN(tst_ChipDspUnits)
#include "tst_ChipDspUnits.moc"

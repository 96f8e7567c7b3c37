// The chip classes' AudioControl and AudioStreaming parses on simulated
// chips started through the driver's entry points: which chip units they
// create for which descriptors, with which terminal types and DSP flags,
// which output types they refuse, the render channel count, the stream
// classes and periods, the 8-channel 7.1 render formats, the 410B kind's one
// rate of 48 kHz, capture formats also offered with mask 0, the 8427X1's
// formats by the linked terminal's node and the 8427X2's channel conversion.
#include "CUSBChipOutputTerminal.h"
#include "CUSB20ChannelConversion.h"
#include "ChipRig.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

namespace {
// "name" or "name[type,type]" or "name[type]dsp" for a chip terminal.
std::string describe(CUSBUAUnit* unit)
{
    const std::string chip20 = ChipRig::chip20UnitName(unit);
    if (!chip20.empty())
        return chip20;
    if (!unit->unitClassName())
        return "generic";
    std::string text = unit->unitClassName();
    void* object = nullptr;
    if (unit->subtype() == UacInputTerminal || unit->subtype() == UacOutputTerminal) {
        if (NT_SUCCESS(static_cast<IAudioUnit*>(unit)->QueryInterface(IID_ITerminalUnit, &object))) {
            auto* terminal = static_cast<ITerminalUnit*>(object);
            uint32_t count = 0;
            uint32_t types[8] = {};
            terminal->GetTerminalTypeCount(&count);
            terminal->GetTerminalTypeValueArray(types);
            text += "[";
            for (uint32_t i = 0; i < count && i < 8; ++i)
                text += (i ? "," : "") + std::to_string(types[i]);
            text += "]";
            terminal->Release();
        }
    }
    auto* output = dynamic_cast<CUSBChipOutputTerminal*>(unit);
    return output && output->surroundFlag() ? text + "dsp" : text;
}

// The 2.0 set with output terminal 7 of another type.
SimUsbDescriptorSet withTerminal7(const SimChipOptions& options, uint16_t type)
{
    SimUsbDescriptorSet set = SimUsbChips::descriptors(options);
    auto& bytes = set.configuration;
    for (size_t at = 0; at + 6 < bytes.size() && bytes[at]; at += bytes[at])
        if (bytes[at + 1] == 0x24 && bytes[at + 2] == 0x03 && bytes[at + 3] == 0x07) {
            bytes[at + 4] = static_cast<uint8_t>(type & 0xFF);
            bytes[at + 5] = static_cast<uint8_t>(type >> 8);
        }
    return set;
}
} // namespace

Q_DECLARE_METATYPE(std::vector<uint16_t>)

class tst_ChipParsing : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void audioControlUnits_data();
    void audioControlUnits();
    void refusedDescriptorsFailTheStart_data();
    void refusedDescriptorsFailTheStart();
    void streamsAndRenderFormats_data();
    void streamsAndRenderFormats();
    void chips410OfferOnly48kHz();
    void captureAlsoWithMaskZero_data();
    void captureAlsoWithMaskZero();
    void mixerNodeMute_data();
    void mixerNodeMute();
    void chip8427X1FormatsByTerminalNode();
    void chip8427X2ConvertsItsRenderStream();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_ChipParsing::audioControlUnits_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<std::vector<uint16_t>>("outputs");
    QTest::addColumn<uint16_t>("terminal7"); // 2.0: the type of output terminal 7 (0: speaker)
    QTest::addColumn<QStringList>("units"); // by unit id
    using F = SimChipFamily;
    using O = std::vector<uint16_t>;
    auto row = [](const char* name, F family, const char* marker, int code, int vendor, int product, O outputs,
                   QStringList units, uint16_t terminal7 = 0) {
        QTest::newRow(name) << int(family) << QString(marker) << code << vendor << product << outputs << terminal7
                            << units;
    };
    const QString mic = "[7]";
    // ids: 1 streaming in, 2 feature unit, 3 output, 4 microphone, 5 feature unit, 6 streaming out (7 selector).
    row("410B headphones", F::C410B, "SVA175", 5, 0x1234, 1, O{0x0302},
        {"1 generic", "2 generic", "3 CUSB410BOutputTerminal[2]", "4 CUSB410BInputTerminal[7]", "5 generic",
            "6 generic"});
    row("410B speaker", F::C410B, "SVA175", 5, 0x1234, 1, O{0x0301}, {"3 CUSB410BOutputTerminal[1]"});
    row("410B S/PDIF", F::C410B, "SVA175", 5, 0x1234, 1, O{0x0605}, {"3 generic"});
    row("410LX", F::C410B, "SVA208", 2, 0x1234, 1, O{0x0302},
        {"3 CUSB410LXOutputTerminal[2]", "4 CUSB410LXInputTerminal[7]"});
    row("8251", F::C8251, "SVA132", 6, 0x1234, 1, O{0x0302},
        {"1 generic", "2 CUSB8251FeatureUnit", "3 generic", "4 generic", "5 CUSB8251FeatureUnit", "6 generic"});
    row("SV017X1", F::C017X1, nullptr, 8, 0x35BB, 0xA070, O{0x0302},
        {"2 CSV017X1FeatureUnit", "3 CUSB017X1OutputTerminal[2]", "4 CUSB017X1InputTerminal[7]",
            "5 CUSB8251FeatureUnit", "7 generic"});
    row("TVL017X1GHS", F::C017X1, nullptr, 8, 0x35BB, 0xA006, O{0x0301},
        {"3 CUSB017X1OutputTerminal[1]", "7 CUSB017X1SelectorUnit"});
    row("Torvel017X1", F::C017X1, nullptr, 8, 0x35BB, 0xB001, O{0x0302}, {"7 CUSB017X1SelectorUnit"});
    row("8315 speaker", F::C8315, "SVA201", 8, 0x1234, 1, O{0x0301},
        {"2 generic", "3 CUSB8315OutputTerminal[1]dsp", "4 CUSB8315InputTerminal[7]", "5 generic"});
    row("8315 headphones", F::C8315, "SVA201", 8, 0x1234, 1, O{0x0302}, {"3 CUSB8315OutputTerminal[2]dsp"});
    row("5063 headset", F::C5063, "SVA196", 8, 0x1234, 1, O{0x0402},
        {"3 CUSB5063OutputTerminal[14]", "4 CUSB5063InputTerminal[7]"});
    row("5064", F::C5064, "SVA206", 8, 0x1234, 1, O{0x0302}, {"3 CUSB5064OutputTerminal[2]dsp"});
    row("5248", F::C5064, "SVA206", 9, 0x1234, 1, O{0x0301}, {"3 CUSB5248OutputTerminal[1]dsp"});
    row("5061", F::C5061, "SVA192", 8, 0x1234, 1, O{0x0302, 0x0301},
        {"3 CUSB5061OutputTerminal[2]", "4 CUSB5061InputTerminal[7]", "11 CUSB5061OutputTerminal[1]dsp"});
    row("028X1", F::C028X1, nullptr, noChipCode, 0x1234, 1, O{0x0302, 0x0402},
        {"2 CUSBSV028X1FeatureUnit", "3 CUSB028X1OutputTerminalUnit[2]dsp", "4 CUSB028X1InputTerminalUnit[7]",
            "5 CUSBSV028X1FeatureUnit", "11 CUSB028X1OutputTerminalUnit[14]dsp"});
    row("028X1B", F::C028X1, nullptr, noChipCode, 0x3837, 0x6089, O{0x0301, 0x0402},
        {"3 CUSB028X1OutputTerminalUnit[1]dsp", "11 generic"});
    row("SV028X1", F::C028X1, "SVA165", noChipCode, 0x0D8C, 0x0334, O{0x0402},
        {"2 generic", "3 CUSB028X1OutputTerminalUnit[14]dsp"});
    row("Pelmar028X1", F::C028X1, nullptr, noChipCode, 0x0BDA, 0x8773, O{0x0302, 0x0301},
        {"3 CUSBPelmar028X1OutputTerminalUnit[2]dsp", "4 CUSBPelmar028X1InputTerminalUnit[7]", "11 generic",
            "2 generic"});
    row("Dask028X1", F::C028X1, nullptr, noChipCode, 0x0D8C, 0x0333, O{0x0301},
        {"2 CUSBDask028X1FeatureUnit", "3 generic"});
    // 2.0: 1 streaming in, 2 feature unit, 3 headphones, 4 microphone, 5 streaming out, 6 streaming in, 7 speaker.
    row("8427X1", F::C8427X1, "8427X1", noChipCode, 0x36F9, 0xD001, O{},
        {"2 CUSB8427X1FeatureUnit", "3 CUSB8427X1OutputTerminal[1]", "4 generic", "5 generic",
            "7 CUSB8427X1OutputTerminal[1]"});
    row("QNR8427X1S21U", F::C8427X1, "8427X1", noChipCode, 0x0D8C, 0x0326, O{},
        {"3 CUSB8427X1OutputTerminal[2]", "7 CUSB8427X1OutputTerminal[1]"});
    row("KPM8427X1GHS LFE", F::C8427X1, "8427X1", noChipCode, 0x260D, 0x2019, O{},
        {"3 CUSB8427X1OutputTerminal[1]", "7 CUSB8427X1OutputTerminal[19]"}, 0x0306);
    row("8427X1 line out", F::C8427X1, "8427X1", noChipCode, 0x36F9, 0xD000, O{}, {"7 generic"}, 0x0603);
    row("8427X2", F::C8427X2, "8427X2", noChipCode, 0x1234, 1, O{}, {"2 generic", "3 generic", "7 generic"});
}

// Catches a chip unit made for the wrong terminal type or class, a generic
// unit where the chip's belongs (and the reverse), terminal types or DSP
// flags swapped, the 017X1's feature unit 2 not told apart, and the chips'
// unit lists not in descriptor order.
void tst_ChipParsing::audioControlUnits()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(std::vector<uint16_t>, outputs);
    QFETCH(uint16_t, terminal7);
    QFETCH(QStringList, units);
    const SimChipOptions options = ChipRig::options(static_cast<SimChipFamily>(family),
        marker.isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(marker.utf16()), code,
        static_cast<uint16_t>(vendor), static_cast<uint16_t>(product), outputs);
    auto rig = terminal7 ? ChipRig::make(options, withTerminal7(options, terminal7)) : ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    for (const QString& expected : units) {
        const uint32_t id = expected.section(' ', 0, 0).toUInt();
        CUSBUAUnit* unit = ChipRig::unit(*rig, id);
        QVERIFY2(unit, qPrintable(expected));
        QCOMPARE(QString::fromStdString(describe(unit)), expected.section(' ', 1));
    }
}

void tst_ChipParsing::refusedDescriptorsFailTheStart_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<std::vector<uint16_t>>("outputs");
    QTest::addColumn<bool>("processingUnit");
    using F = SimChipFamily;
    using O = std::vector<uint16_t>;
    QTest::newRow("8315 line out") << int(F::C8315) << "SVA201" << 8 << O{0x0603} << false;
    QTest::newRow("5063 line out") << int(F::C5063) << "SVA196" << 8 << O{0x0603} << false;
    QTest::newRow("5064 line out") << int(F::C5064) << "SVA206" << 8 << O{0x0603} << false;
    QTest::newRow("5248 S/PDIF") << int(F::C5064) << "SVA206" << 9 << O{0x0605} << false;
    QTest::newRow("5061 headset") << int(F::C5061) << "SVA192" << 8 << O{0x0402} << false;
    for (auto [name, family, marker, code] : {std::make_tuple("410B", F::C410B, "SVA175", 5),
             std::make_tuple("8251", F::C8251, "SVA132", 6), std::make_tuple("8315", F::C8315, "SVA201", 8),
             std::make_tuple("5061", F::C5061, "SVA192", 8), std::make_tuple("028X1", F::C028X1, "", noChipCode),
             std::make_tuple("017X1", F::C017X1, "", 8)})
        QTest::newRow(qPrintable(QString("%1 processing unit").arg(name)))
            << int(family) << QString(marker) << code << O{} << true;
}

// Catches an output type the 8315 kind and the 5061 cannot render taken as
// a generic terminal, and a processing unit skipped by a chip parse.
void tst_ChipParsing::refusedDescriptorsFailTheStart()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(std::vector<uint16_t>, outputs);
    QFETCH(bool, processingUnit);
    const SimChipOptions options = ChipRig::options(static_cast<SimChipFamily>(family),
        marker.isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(marker.utf16()), code, 0x1234, 1, outputs);
    SimUsbDescriptorSet set = SimUsbChips::descriptors(options);
    if (processingUnit) {
        // Feature unit 5 becomes a processing unit descriptor of the same length.
        auto& bytes = set.configuration;
        for (size_t at = 0; at + 3 < bytes.size() && bytes[at]; at += bytes[at])
            if (bytes[at + 1] == 0x24 && bytes[at + 2] == 0x06 && bytes[at + 3] == 0x05)
                bytes[at + 2] = 0x07;
    }
    auto rig = ChipRig::make(options, set);
    QCOMPARE(rig->loadAndStart(), STATUS_UNSUCCESSFUL);
    // The same device with a streaming output terminal there parses.
    if (!processingUnit && family != int(SimChipFamily::C5061)) {
        auto fine = ChipRig::make(ChipRig::options(static_cast<SimChipFamily>(family),
            reinterpret_cast<const char16_t*>(marker.utf16()), code, 0x1234, 1, {0x0302}));
        QCOMPARE(fine->loadAndStart(), STATUS_SUCCESS);
    }
}

void tst_ChipParsing::streamsAndRenderFormats_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("acInterface");
    QTest::addColumn<std::vector<uint16_t>>("outputs");
    QTest::addColumn<QString>("render"); // class of engine 0
    QTest::addColumn<QString>("capture"); // class of the last engine
    QTest::addColumn<uint>("period");
    QTest::addColumn<int>("channels");
    QTest::addColumn<uint>("mask");
    using F = SimChipFamily;
    using O = std::vector<uint16_t>;
    auto row = [](const char* name, F family, const char* marker, int code, int vendor, int product, int ac,
                   O outputs, const char* render, const char* capture, uint period, int channels, uint mask) {
        QTest::newRow(name) << int(family) << QString(marker) << code << vendor << product << ac << outputs
                            << QString(render) << QString(capture) << period << channels << mask;
    };
    row("410B", F::C410B, "SVA175", 5, 0x1234, 1, 0, O{}, "C410BRender", "generic", 10, 8, 0x63F);
    row("410LX", F::C410B, "SVA208", 2, 0x1234, 1, 0, O{}, "C410BRender", "generic", 10, 8, 0x63F);
    row("8251", F::C8251, "SVA132", 6, 0x1234, 1, 0, O{}, "C410LXRender", "generic", 10, 8, 0x63F);
    row("017X1", F::C017X1, "", 8, 0x35BB, 0xB001, 0, O{}, "C410LXRender", "generic", 10, 8, 0x63F);
    row("8315", F::C8315, "SVA201", 8, 0x1234, 1, 0, O{}, "C8315Render", "C8315Capture", 10, 8, 0x63F);
    row("5061 headphones", F::C5061, "SVA192", 8, 0x1234, 1, 0, O{0x0302}, "generic", "generic", 5, 2, 0x3);
    row("5061 speaker", F::C5061, "SVA192", 8, 0x1234, 1, 0, O{0x0301}, "C5061Render", "generic", 5, 8, 0x63F);
    row("5061 speaker then headphones", F::C5061, "SVA192", 8, 0x1234, 1, 0, O{0x0301, 0x0302}, "generic",
        "generic", 5, 2, 0x3);
    row("5063 AC 1", F::C5063, "SVA196", 8, 0x1234, 1, 1, O{}, "generic", "C5063Capture", 10, 2, 0x3);
    row("5063 AC 4", F::C5063, "SVA196", 8, 0x1234, 1, 4, O{}, "C5063Render", "C5063Capture", 10, 8, 0x63F);
    row("5063A AC 1", F::C5063, "SVA196", 8, 0x0D8C, 0x0337, 1, O{}, "C5063Render", "C5063Capture", 10, 8, 0x63F);
    row("5064", F::C5064, "SVA206", 8, 0x1234, 1, 0, O{}, "C5064Render", "C5064Capture", 10, 8, 0x63F);
    row("5248", F::C5064, "SVA206", 9, 0x1234, 1, 0, O{}, "C5248Render", "C5248Capture", 10, 8, 0x63F);
    row("028X1", F::C028X1, "", noChipCode, 0x1234, 1, 0, O{}, "C028X1Render", "C028X1Capture", 10, 8, 0x63F);
    row("028X1 line out", F::C028X1, "", noChipCode, 0x1234, 1, 0, O{0x0603}, "generic", "C028X1Capture", 10, 2,
        0x3);
    row("Pelmar028X1", F::C028X1, "", noChipCode, 0x0BDA, 0x8773, 0, O{}, "C028X1Render", "generic", 10, 8, 0x63F);
    row("8427X2", F::C8427X2, "8427X2", noChipCode, 0x1234, 1, 0, O{}, "CWT8427X2Render", "generic", 10, 8, 0x63F);
}

// Catches a chip stream class or period of the wrong chip, render formats
// that follow the descriptor's two channels, the 5061 count taken from the
// first terminal instead of the last, the 5063/5064/5248 count not set by
// the feature record the output terminal asked for, and block alignment or
// bytes per second left at the descriptor's channel count.
void tst_ChipParsing::streamsAndRenderFormats()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(int, acInterface);
    QFETCH(std::vector<uint16_t>, outputs);
    QFETCH(QString, render);
    QFETCH(QString, capture);
    QFETCH(uint, period);
    QFETCH(int, channels);
    QFETCH(uint, mask);
    SimChipOptions options = ChipRig::options(static_cast<SimChipFamily>(family),
        marker.isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(marker.utf16()), code,
        static_cast<uint16_t>(vendor), static_cast<uint16_t>(product), outputs);
    options.audioControlInterface = static_cast<uint8_t>(acInterface);
    if (outputs.size() > 1)
        options.outputTypes = {outputs.front(), outputs.back()};
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    const uint32_t count = rig->common()->GetStreamEngineCount();
    // Multiple outputs: the stream of the last render path decides.
    CUSBStream* renderStream = rig->engine(outputs.size() > 1 ? count - 2 : 0);
    CUSBStream* captureStream = rig->engine(count - 1);
    QCOMPARE(renderStream->IsCapture(), 0u);
    QCOMPARE(captureStream->IsCapture(), 1u);
    QCOMPARE(QString::fromStdString(ChipRig::streamClass(renderStream)), render);
    QCOMPARE(QString::fromStdString(ChipRig::streamClass(captureStream)), capture);
    QCOMPARE(renderStream->GetTransferInterval(), period);
    QCOMPARE(captureStream->GetTransferInterval(), 5u);
    const auto formats = rig->formats(outputs.size() > 1 ? count - 2 : 0);
    QVERIFY(!formats.empty());
    for (const WaveFormatExtensible& format : formats) {
        QCOMPARE(int(format.nChannels), channels);
        QCOMPARE(format.dwChannelMask, mask);
        QCOMPARE(int(format.nBlockAlign), channels * 2);
        QCOMPARE(format.nAvgBytesPerSec, format.nBlockAlign * format.nSamplesPerSec);
        QCOMPARE(format.wBitsPerSample, uint16_t(16));
        QCOMPARE(format.wFormatTag, uint16_t(0xFFFE));
    }
}

// Catches the 410B kind offering the descriptor's rates, a continuous range
// above 48 kHz accepted, and a rate registered twice.
void tst_ChipParsing::chips410OfferOnly48kHz()
{
    SimChipOptions options = ChipRig::options(SimChipFamily::C410B, u"SVA175", 5, 0x1234, 1, {});
    options.renderRates = {44100, 48000};
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    const auto render = rig->formats(0);
    QCOMPARE(render.size(), size_t(1));
    QCOMPARE(render[0].nSamplesPerSec, 48000u);
    QCOMPARE(render[0].nChannels, uint16_t(8));
    QCOMPARE(render[0].dwChannelMask, 0x63Fu);
    QCOMPARE(render[0].nBlockAlign, uint16_t(16));
    // A continuous 8000 to 48000 Hz capture: 48 kHz only (twice: masks 0x4 and 0).
    const auto capture = rig->formats(1);
    QCOMPARE(capture.size(), size_t(2));
    QCOMPARE(capture[0].nSamplesPerSec, 48000u);
    QCOMPARE(capture[1].nSamplesPerSec, 48000u);
    // The generic class offers the range's standard rates.
    auto generic = ChipRig::make(ChipRig::options(SimChipFamily::C410B, u"SVA208", 3, 0x1234, 1, {}));
    QCOMPARE(generic->loadAndStart(), STATUS_SUCCESS);
    QVERIFY(generic->formats(1).size() > 2);
    // Up to 96 kHz fails the 410LX's parse.
    options = ChipRig::options(SimChipFamily::C410B, u"SVA208", 2, 0x1234, 1, {});
    options.captureRates = {8000, 96000};
    auto wide = ChipRig::make(options);
    QCOMPARE(wide->loadAndStart(), STATUS_INVALID_PARAMETER);
}

void tst_ChipParsing::captureAlsoWithMaskZero_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QList<uint>>("masks");
    QTest::newRow("410B mono") << int(SimChipFamily::C410B) << 1 << QList<uint>{0x4, 0};
    QTest::newRow("8315 stereo") << int(SimChipFamily::C8315) << 2 << QList<uint>{0x3, 0};
    QTest::newRow("5064 three") << int(SimChipFamily::C5064) << 3 << QList<uint>{0, 0};
    QTest::newRow("028X1 four") << int(SimChipFamily::C028X1) << 4 << QList<uint>{0};
}

// Catches the mask-0 copy missing for small captures or added for four channels.
void tst_ChipParsing::captureAlsoWithMaskZero()
{
    QFETCH(int, family);
    QFETCH(int, channels);
    QFETCH(QList<uint>, masks);
    SimChipOptions options = SimUsbChips::family(static_cast<SimChipFamily>(family));
    options.microphoneChannels = static_cast<uint8_t>(channels);
    options.captureContinuous = false;
    options.captureRates = {48000};
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    const auto formats = rig->formats(rig->common()->GetStreamEngineCount() - 1);
    QList<uint> seen;
    for (const WaveFormatExtensible& format : formats) {
        QCOMPARE(int(format.nChannels), channels);
        seen << format.dwChannelMask;
    }
    QCOMPARE(seen, masks);
}

void tst_ChipParsing::mixerNodeMute_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("mixerVariant");
    QTest::addColumn<bool>("starts");
    QTest::newRow("5063") << int(SimChipFamily::C5063) << "SVA196" << 8 << true << true;
    QTest::newRow("5064") << int(SimChipFamily::C5064) << "SVA206" << 8 << true << true;
    QTest::newRow("5248") << int(SimChipFamily::C5064) << "SVA206" << 9 << true << true;
    QTest::newRow("8315") << int(SimChipFamily::C8315) << "SVA201" << 8 << false << false;
    // The 410B's stream holds its virtual-surround node too, so it is no two-node stream and gets no mute node.
    QTest::newRow("410B") << int(SimChipFamily::C410B) << "SVA175" << 5 << false << true;
}

// A render stream of an output terminal and a mixer node: catches the mute
// node of the 5063, 5064 and 5248 not put behind the mixer, and the other
// classes taking the mixer for an input terminal.
void tst_ChipParsing::mixerNodeMute()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(bool, mixerVariant);
    QFETCH(bool, starts);
    SimChipOptions options = ChipRig::options(static_cast<SimChipFamily>(family),
        reinterpret_cast<const char16_t*>(marker.utf16()), code, 0x1234, 1,
        // A headset output brings no surround node, so its stream is the mixer and the output terminal.
        {uint16_t(family == int(SimChipFamily::C410B) ? 0x0302 : 0x0402)});
    options.firstOutputThroughMixer = true;
    auto rig = ChipRig::make(options);
    if (!starts) {
        QCOMPARE(rig->loadAndStart(), STATUS_UNSUCCESSFUL);
        return;
    }
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CUSBStream* render = rig->engine(0);
    if (!mixerVariant) {
        for (uint32_t i = 0; i < render->GetNumOfUnit(); ++i) {
            IAudioUnit* unit = nullptr;
            QVERIFY(NT_SUCCESS(render->GetUnit(i, &unit)) && unit->GetUnitType() != NodeMute);
        }
        return;
    }
    uint32_t mixerNode = 0;
    QCOMPARE(ChipRig::unit(*rig, 9)->GetOutputNodeId(&mixerNode), STATUS_SUCCESS);
    IAudioUnit* mute = nullptr;
    for (uint32_t i = 0; i < render->GetNumOfUnit(); ++i) {
        IAudioUnit* unit = nullptr;
        if (NT_SUCCESS(render->GetUnit(i, &unit)) && unit->GetUnitType() == NodeMute)
            mute = unit;
    }
    QVERIFY(mute);
    QCOMPARE(rig->sourcesOf(mute), std::vector<uint32_t>{mixerNode});
    // The output terminal now takes the mute node.
    uint32_t outputNode = 0;
    QCOMPARE(ChipRig::unit(*rig, 3)->GetOutputNodeId(&outputNode), STATUS_SUCCESS);
    QCOMPARE(rig->sourcesOf(rig->node(outputNode)), std::vector<uint32_t>{mute->GetUnitId()});
}

// Catches the 8427X1's render channels taken from the descriptor, both
// streams given 7.1, and capture masks taken from the channel configuration.
void tst_ChipParsing::chip8427X1FormatsByTerminalNode()
{
    SimChipOptions options = SimUsbChips::family(SimChipFamily::C8427X1);
    options.microphoneConfig = 0x3; // front left and right, one channel
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    QCOMPARE(rig->common()->GetStreamEngineCount(), 3u);
    for (uint32_t i = 0; i < 2; ++i) {
        CUSBStream* stream = rig->engine(i);
        QCOMPARE(ChipRig::streamClass(stream), std::string("CWT8427X1Render"));
        QCOMPARE(stream->GetTransferInterval(), 5u);
        const bool first = stream->terminalNodeId() == 0;
        QCOMPARE(first, i == 0);
        for (const WaveFormatExtensible& format : rig->formats(i)) {
            QCOMPARE(format.nChannels, uint16_t(first ? 8 : 2));
            QCOMPARE(format.dwChannelMask, first ? 0x63Fu : 0x3u);
            QCOMPARE(format.nBlockAlign, uint16_t(first ? 16 : 4));
        }
    }
    QCOMPARE(ChipRig::streamClass(rig->engine(2)), std::string("generic"));
    const auto capture = rig->formats(2);
    QCOMPARE(capture.size(), size_t(2));
    QCOMPARE(capture[0].dwChannelMask, 0x4u);
    QCOMPARE(capture[1].dwChannelMask, 0u);
}

// Catches the 8427X2's conversion missing, put on a capture stream, or
// converting to another count than two.
void tst_ChipParsing::chip8427X2ConvertsItsRenderStream()
{
    auto chip = ChipRig::make(SimUsbChips::family(SimChipFamily::C8427X2));
    QCOMPARE(chip->loadAndStart(), STATUS_SUCCESS);
    auto other = ChipRig::make(SimUsbChips::family(SimChipFamily::C8427X1));
    QCOMPARE(other->loadAndStart(), STATUS_SUCCESS);
    for (uint32_t i = 0; i < 3; ++i) {
        const bool render = chip->engine(i)->IsCapture() == 0;
        // The 8427X1's first render path carries its surround-headphone unit in place of the conversion.
        const uint32_t surround = i == 0 ? 1u : 0u;
        QCOMPARE(chip->engine(i)->dspUnitCount(), other->engine(i)->dspUnitCount() - surround + (render ? 1u : 0u));
        if (render)
            for (const WaveFormatExtensible& format : chip->formats(i))
                QCOMPARE(format.nChannels, uint16_t(8));
    }
}

KBAY_TEST_MAIN(tst_ChipParsing)
#include "tst_ChipParsing.moc"

// The driver as the system meets it, on every headset it selects: each row of
// the chip selection that names a hardware class, and the generic USB Audio
// Class 1.0 and 2.0 headsets, loaded through the driver entry, the add-device
// routine and the start request on the simulated bus. On each one a WaveRT
// stream plays a 1 kHz tone with every effect switch of the headset on: the
// isochronous packets carry the device's bytes of each 1 ms frame, and the
// tone the headset played matches the reference that numpy/scipy fit to it
// (tone_reference.py); capture returns what the microphone sent; the
// private ASIO interface is enabled and answers where an endpoint takes part
// in ASIO, and stays off elsewhere.
#include "ChipRig.h"
#include "ClockPump.h"
#include "DriverTestDevice.h"
#include "EntryHeadset.h"
#include "KIoManager.h"
#include "KernelTestScope.h"
#include "SimUsbHeadsets.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double toneFrequency = 1000.0;
constexpr double toneAmplitude = 0.125; // of full scale, on the front left and right channels
constexpr uint32_t toneRate = 48000;
// Device bytes played before the analysis: 0.5 s of 16-bit stereo.
constexpr uint64_t playedBytes = toneRate / 2 * 4;
// The lead-in the analysis drops: the limiter's look-ahead, the effects'
// latency and the switch's fade (0.1 s).
constexpr int leadInFrames = toneRate / 10;
// What the reference leaves unexplained, RMS against the tone's amplitude:
// 16-bit rounding of a -18 dBFS tone is about 0.01 %, a dropped or repeated
// packet in 0.4 s is several percent.
constexpr double restTolerance = 0.005;
// The played level against the tone's where no effect changes it.
constexpr double plainLevelTolerance = 0.002;

enum class Headset { Chip, Generic10, Generic20 };

struct IntegrationRow
{
    Headset kind = Headset::Chip;
    SimChipOptions chip;
    SimUsbDescriptorSet set;
    bool asio = false;
};

} // namespace

Q_DECLARE_METATYPE(IntegrationRow)

namespace {
std::u16string linkText(const KUnicodeString& link)
{
    return link.Buffer ? std::u16string(link.Buffer, link.Length / sizeof(char16_t)) : std::u16string();
}

// The headset of a row.
std::unique_ptr<EntryHeadset> loadHeadset(const IntegrationRow& row)
{
    if (row.kind == Headset::Chip)
        return std::make_unique<EntryHeadset>(
            SimUsbChips::makeDevice(row.chip), SimUsbChips::descriptors(row.chip).configuration);
    return std::make_unique<EntryHeadset>(SimUsbHeadsets::makeDevice(row.set), row.set.configuration);
}

// The record the driver answers for the headset's first capture endpoint.
NTSTATUS captureRecord(EntryHeadset& headset, EndpointFeatureRecord* record)
{
    const int capture = headset.firstEngine(true);
    if (capture < 0)
        return STATUS_NOT_FOUND;
    return headset.rig().common()->GetStreamEngineCapabilities(static_cast<uint32_t>(capture), record);
}

// What the reference script made of the played samples (an empty object when it failed).
QJsonObject toneAnalysis(const std::vector<uint8_t>& played)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("played.raw"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(reinterpret_cast<const char*>(played.data()), static_cast<qint64>(played.size()));
    file.close();
    QProcess script;
    script.start(QStringLiteral(KBAY_DSP_PYTHON),
        {QStringLiteral(KBAY_TONE_REFERENCE_SCRIPT), path, QString::number(toneRate), QString::number(toneFrequency),
            QString::number(leadInFrames)});
    if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        qWarning("the reference script failed: %s %s", qPrintable(script.errorString()),
            script.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(script.readAllStandardOutput()).object();
}
} // namespace

class tst_DriverIntegration : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void renderPlaysTheToneWithEffectsOn_data() { addHeadsetRows(); }
    void renderPlaysTheToneWithEffectsOn();
    void captureReturnsWhatTheMicrophoneSends_data() { addHeadsetRows(); }
    void captureReturnsWhatTheMicrophoneSends();
    void asioWhereTheRecordsAllowIt_data() { addHeadsetRows(); }
    void asioWhereTheRecordsAllowIt();
    void asioRecordsOfTheAsusHeadset();
    void captureRecordOfThe8130Chip_data();
    void captureRecordOfThe8130Chip();

private:
    static void addHeadsetRows();

    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_DriverIntegration::addHeadsetRows()
{
    QTest::addColumn<IntegrationRow>("row");
    using F = SimChipFamily;
    // One device of each row of the chip selection that names a class: the
    // family's chip with the row's marker, code, registers and ids. Every
    // 2.0 chip's capture endpoint takes part in ASIO, no 1.0 chip's does.
    auto chip = [](const char* name, F family, const char* marker, int index, int code, int vendor, int product,
                    int r1A = 0, int r20 = 0) {
        IntegrationRow row;
        row.chip = SimUsbChips::family(family);
        row.chip.marker = QString(marker).toStdU16String();
        row.chip.markerIndex = static_cast<uint8_t>(index);
        row.chip.hasCode = code != noChipCode;
        row.chip.code = static_cast<uint8_t>(code < 0 ? 0 : code);
        row.chip.registers = {{0x1A, static_cast<uint8_t>(r1A)}, {0x20, static_cast<uint8_t>(r20)}};
        row.chip.vendorId = static_cast<uint16_t>(vendor);
        row.chip.productId = static_cast<uint16_t>(product);
        row.asio = family == F::C8427X1 || family == F::C8427X2;
        QTest::newRow(name) << row;
    };
    chip("Pelmar028X1 0BDA:8773", F::C028X1, "SVA132", 0x50, 6, 0x0BDA, 0x8773);
    chip("5063A 3837:6046", F::C5063, "", 0, noChipCode, 0x3837, 0x6046);
    chip("QNR8427X1S21U 0D8C:0326", F::C8427X1, "8427X1", 0x32, noChipCode, 0x0D8C, 0x0326);
    chip("QNR8427X1S21PROMAX 36F9:D000", F::C8427X1, "8427X1", 0x32, noChipCode, 0x36F9, 0xD000);
    chip("8427X1", F::C8427X1, "8427X1-B", 0x32, noChipCode, 0x36F9, 0xD001);
    chip("KPM8427X1GHS 260D:2019", F::C8427X1, "8427X1", 0x32, noChipCode, 0x260D, 0x2019);
    chip("8427X2", F::C8427X2, "8427X2", 0x32, noChipCode, 0x1234, 0x0001);
    chip("410B SVA130", F::C410B, "SVA130", 0x50, noChipCode, 0x1234, 1, 0x04, 0x00);
    chip("410B SVA203", F::C410B, "SVA203", 0x50, noChipCode, 0x1234, 1, 0x40);
    chip("410B SVA175", F::C410B, "SVA175", 0x50, 5, 0x1234, 1);
    chip("410LX SVA208", F::C410B, "SVA208", 0x32, 2, 0x1234, 1);
    chip("SV028X1 0D8C:0334", F::C028X1, "SVA165", 0x50, noChipCode, 0x0D8C, 0x0334);
    chip("028X1 SVA165 3837:6089", F::C028X1, "SVA165", 0x50, noChipCode, 0x3837, 0x6089);
    chip("8251 code 5", F::C8251, "SVA132", 0x50, 5, 0x1234, 1);
    chip("8251 code 6", F::C8251, "SVA132", 0x50, 6, 0x1234, 1);
    chip("8251 SVA184", F::C8251, "SVA184", 0x50, 2, 0x1234, 1);
    chip("5061", F::C5061, "SVA192", 0x50, 8, 0x1234, 1);
    chip("5063E 36F9:C001", F::C5063, "SVA196", 0x50, 8, 0x36F9, 0xC001);
    chip("5063D 4C4A:4155", F::C5063, "SVA196", 0x50, 8, 0x4C4A, 0x4155);
    chip("5063A 0D8C:033B", F::C5063, "SVA196", 0x50, 8, 0x0D8C, 0x033B);
    chip("5063 41E4:3302", F::C5063, "SVA196", 0x50, 8, 0x41E4, 0x3302);
    chip("5063C SV5063-S", F::C5063, "SV5063-S", 0x50, 8, 0x1234, 1);
    chip("5063B SV5063_Panoramic", F::C5063, "SV5063_Panoramic", 0x50, 9, 0x1234, 1);
    chip("8315B 0D8C:033F", F::C8315, "SVA201", 0x50, 8, 0x0D8C, 0x033F);
    chip("8315A 0D8C:0341", F::C8315, "SVA201", 0x50, 8, 0x0D8C, 0x0341);
    chip("8315", F::C8315, "SVA201", 0x50, 8, 0x0D8C, 0x0340);
    chip("5064", F::C5064, "SVA206", 0x50, 8, 0x1234, 1);
    chip("5248", F::C5064, "SVA206", 0x50, 9, 0x1234, 1);
    chip("TVL017X1GHS 35BB:A006", F::C017X1, "", 0, 8, 0x35BB, 0xA006);
    chip("Torvel017X1 35BB:B001", F::C017X1, "", 0, 8, 0x35BB, 0xB001);
    chip("SV017X1 35BB:A070", F::C017X1, "", 0, 8, 0x35BB, 0xA070);
    chip("028X1A 4C4A:1102", F::C028X1, "", 0, noChipCode, 0x4C4A, 0x1102);
    chip("028X1B 3837:6089", F::C028X1, "", 0, noChipCode, 0x3837, 0x6089);
    chip("Dask028X1 0D8C:0333", F::C028X1, "", 0, noChipCode, 0x0D8C, 0x0333);
    chip("028X1 no marker", F::C028X1, "", 0, noChipCode, 0x0D8C, 0x0332);
    // The generic classes: the simulated USB Audio Class 1.0 and 2.0 headsets.
    IntegrationRow generic10;
    generic10.kind = Headset::Generic10;
    generic10.set = SimUsbHeadsets::uac1Headset();
    QTest::newRow("generic 1.0 headset") << generic10;
    IntegrationRow generic20;
    generic20.kind = Headset::Generic20;
    generic20.set = SimUsbHeadsets::uac2Headset();
    generic20.asio = true;
    QTest::newRow("generic 2.0 headset") << generic20;
}

// Catches a headset whose render stream cannot be acquired or started on
// the program's path, packets of the wrong size for a 1 ms frame (a chip
// stream that sends all eight client channels, or the client's count of
// bytes), and a tone that comes out broken, doubled or silent once the
// effects run.
void tst_DriverIntegration::renderPlaysTheToneWithEffectsOn()
{
    QFETCH(IntegrationRow, row);
    auto headset = loadHeadset(row);
    QCOMPARE(headset->start(), STATUS_SUCCESS);
    const int effects = headset->switchEffectsOn();
    QCOMPARE(headset->playTone(toneFrequency, toneAmplitude, toneRate), STATUS_SUCCESS);
    const auto engine = static_cast<uint32_t>(headset->renderEngine());
    const uint32_t channels = headset->channels();
    QCOMPARE(uint32_t(headset->rig().formats(engine).front().nChannels), channels);
    const uint8_t endpoint = headset->dataEndpoint(engine);
    QVERIFY(endpoint != 0);
    SimUsbDevice& device = headset->device();
    const bool played
        = ClockPump::pumpUntil([&] { return device.isoStatistics(endpoint).bytes >= playedBytes; });
    const uint32_t packetsPerMs = headset->rig().engine(engine)->packetsPerMs();
    QCOMPARE(headset->closePin(), STATUS_SUCCESS);
    QVERIFY(played);
    qInfo("%u client channels, %d effect switches on, %u packets a millisecond", channels, effects, packetsPerMs);

    // Every 1 ms frame carries 48 frames of the device's 16-bit stereo.
    const std::vector<uint32_t> lengths = device.isoPacketLengths(endpoint);
    QVERIFY(packetsPerMs >= 1);
    QVERIFY(lengths.size() >= 100 * packetsPerMs);
    for (size_t at = 0; at + packetsPerMs <= lengths.size(); at += packetsPerMs) {
        uint32_t frameBytes = 0;
        for (uint32_t p = 0; p < packetsPerMs; ++p)
            frameBytes += lengths[at + p];
        QCOMPARE(frameBytes, toneRate / 1000 * 4);
    }

    // The played tone against its reference.
    std::vector<uint8_t> samples = device.isoPlayed(endpoint);
    const auto first = std::find_if(samples.begin(), samples.end(), [](uint8_t b) { return b != 0; });
    samples.erase(samples.begin(), first - (first - samples.begin()) % 4);
    const QJsonObject analysis = toneAnalysis(samples);
    QVERIFY2(!analysis.isEmpty() && !analysis.contains("error"), QJsonDocument(analysis).toJson().constData());
    qInfo("played: %s", QJsonDocument(analysis).toJson(QJsonDocument::Compact).constData());
    QVERIFY(std::fabs(analysis["peak"].toDouble() - toneFrequency) <= analysis["resolution"].toDouble());
    for (const char* side : {"left", "right"}) {
        const QJsonObject channel = analysis[side].toObject();
        const double amplitude = channel["amplitude"].toDouble();
        QVERIFY2(channel["rest"].toDouble() <= restTolerance, side);
        if (effects == 0)
            QVERIFY2(std::fabs(amplitude / toneAmplitude - 1.0) <= plainLevelTolerance, side);
        else
            // An effect colours the level of the tone (the surround's ear and room
            // filters lift 1 kHz by up to 15 dB), never mutes it; clipping or the
            // limiter pumping would leave a rest the reference does not explain.
            QVERIFY2(amplitude >= toneAmplitude / 16 && amplitude < 1.0, side);
    }
}

// Catches a microphone stream that does not prepare on the program's path
// (a 1.0 device refusing nothing it would refuse), and capture data lost,
// reordered or not the device's.
void tst_DriverIntegration::captureReturnsWhatTheMicrophoneSends()
{
    QFETCH(IntegrationRow, row);
    auto headset = loadHeadset(row);
    QCOMPARE(headset->start(), STATUS_SUCCESS);
    const int engine = headset->firstEngine(true);
    QVERIFY(engine >= 0);
    const auto formats = headset->rig().formats(static_cast<uint32_t>(engine));
    QVERIFY(!formats.empty());
    const uint32_t channels = formats.front().nChannels;
    const uint8_t endpoint = headset->dataEndpoint(static_cast<uint32_t>(engine));
    QVERIFY(endpoint != 0);
    SimUsbDevice& device = headset->device();
    device.setFrameBytes(endpoint, 2 * channels);
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    KWaveRTPin* pin = headset->open(static_cast<uint32_t>(engine), toneRate, &status);
    QCOMPARE(status, STATUS_SUCCESS);
    QVERIFY(pin->capture());
    const uint32_t period = (toneRate / 100) * 2 * channels;
    bool captured = false;
    std::vector<uint8_t> sent;
    std::vector<uint8_t> buffer;
    if (NT_SUCCESS(pin->allocateBuffer(4, 4 * period)) && NT_SUCCESS(pin->setState(KSSTATE_RUN))) {
        captured = ClockPump::pumpUntil([&] { return device.isoStatistics(endpoint).bytes >= 3 * uint64_t(period); });
        sent = device.isoSent(endpoint);
        buffer.assign(pin->buffer(), pin->buffer() + pin->bufferSize());
    }
    QCOMPARE(ClockPump::pumpWhile([pin] {
        pin->close();
        return STATUS_SUCCESS;
    }),
        STATUS_SUCCESS);
    pin->Release();
    QVERIFY(captured);
    QVERIFY(sent.size() >= 2 * period);
    // The first two notifications' bytes are exactly the device's.
    QVERIFY(std::equal(sent.begin(), sent.begin() + 2 * period, buffer.begin()));
}

// Catches the private ASIO interface enabled where no endpoint's record
// marks ASIO, left off where one does, and an interface that does not
// answer once enabled.
void tst_DriverIntegration::asioWhereTheRecordsAllowIt()
{
    QFETCH(IntegrationRow, row);
    auto headset = loadHeadset(row);
    QCOMPARE(headset->start(), STATUS_SUCCESS);
    UacDriverRig& rig = headset->rig();
    AdapterExtension* extension = rig.extension();
    QVERIFY(extension->asioRegistered);
    const std::u16string link = linkText(extension->asioLink);
    QCOMPARE(KIoManager::interfaceEnabled(link), row.asio);
    QCOMPARE(extension->asioEnabled != 0, row.asio);
    bool recordAllows = false;
    for (uint32_t i = 0; i < rig.common()->GetStreamEngineCount(); ++i) {
        EndpointFeatureRecord record{};
        QCOMPARE(rig.common()->GetStreamEngineCapabilities(i, &record), STATUS_SUCCESS);
        recordAllows = recordAllows || (record.thirdValue & EndpointAsioCapable);
    }
    QCOMPARE(recordAllows, row.asio);
    if (!row.asio)
        return;
    KFileObject* file = nullptr;
    QCOMPARE(KIoManager::createFile(rig.fdo(), u"\\SVASIOPrivateInterface", false, &file), STATUS_SUCCESS);
    uint32_t counts[4] = {};
    uintptr_t bytes = 0;
    QCOMPARE(KIoManager::deviceControl(file, 0x1D6004, nullptr, 0, counts, sizeof(counts), &bytes), STATUS_SUCCESS);
    QCOMPARE(bytes, uintptr_t(16));
    QVERIFY(counts[0] >= 1); // endpoints taking part
    QCOMPARE(KIoManager::closeFile(file), STATUS_SUCCESS);
}

// Catches the hardware class answering its probe's record for every engine:
// the capture endpoint of the 2.0 headset 0B05:17F3 reports third value 18
// (ASIO), so the driver picks its ASIO sample type 17 and stores it, and the
// default jack records exist for the terminals that have no jack list.
void tst_DriverIntegration::asioRecordsOfTheAsusHeadset()
{
    IntegrationRow row;
    row.kind = Headset::Generic20;
    row.set = SimUsbHeadsets::uac2Headset();
    row.set.device[8] = 0x05;
    row.set.device[9] = 0x0B;
    row.set.device[10] = 0xF3;
    row.set.device[11] = 0x17;
    auto headset = loadHeadset(row);
    QCOMPARE(headset->start(), STATUS_SUCCESS);
    EndpointFeatureRecord record{};
    QCOMPARE(captureRecord(*headset, &record), STATUS_SUCCESS);
    uint32_t words[8] = {};
    std::memcpy(words, &record, sizeof(words));
    QCOMPARE(words[6], 18u);
    QCOMPARE(DriverTestDevice::storedSetting("ASIOMLDataBitDepth"), 17u);
    QCOMPARE(headset->rig().extension()->asioEnabled, uint8_t(1));
    // The hardware class's table, which the terminals without a jack list read.
    IDeviceCommon* hal = ChipRig::hal(headset->rig());
    QVERIFY(hal);
    JackRecord jack{};
    QCOMPARE(hal->GetJackRecord(1, 7, &jack), STATUS_SUCCESS);
    QCOMPARE(jack.GeoLocation, JackGeoLocationNotApplicable);
    QCOMPARE(jack.IsConnected, 1u);
    QCOMPARE(hal->GetJackRecord(2, 7, &jack), STATUS_INVALID_PARAMETER);
}

void tst_DriverIntegration::captureRecordOfThe8130Chip_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<uint32_t>("flags"); // of the microphone's record
    QTest::addColumn<uint32_t>("third");
    // 0B05:180F reports 16 unless its chip is the 8130, which also sets 0x8200.
    QTest::newRow("8130 chip") << "8130-A" << 0x8200u << 18u;
    QTest::newRow("another 2.0 chip") << "SVA175" << 0u << 16u;
}

// Catches the 8130 chip never recognised: its capture record keeps the
// flags and the third value of another chip's.
void tst_DriverIntegration::captureRecordOfThe8130Chip()
{
    QFETCH(QString, marker);
    QFETCH(uint32_t, flags);
    QFETCH(uint32_t, third);
    IntegrationRow row;
    row.chip = SimUsbChips::family(SimChipFamily::C8427X2);
    row.chip.marker = marker.toStdU16String();
    row.chip.markerIndex = 0x32;
    row.chip.vendorId = 0x0B05;
    row.chip.productId = 0x180F;
    auto headset = loadHeadset(row);
    QCOMPARE(headset->start(), STATUS_SUCCESS);
    EndpointFeatureRecord record{};
    QCOMPARE(captureRecord(*headset, &record), STATUS_SUCCESS);
    QCOMPARE(record.featureFlags & 0x8200u, flags);
    QCOMPARE(record.thirdValue, third);
}

KBAY_TEST_MAIN(tst_DriverIntegration)
#include "tst_DriverIntegration.moc"

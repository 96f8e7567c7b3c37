// The chips' own terminals, feature and selector units on simulated chip
// headsets started through the driver's entry points: the class each parse
// makes, the terminal types, the endpoint records of the output nodes, the
// fixed jack records, the start type of the selectable terminals from the
// stored value, "INITOTTYPEBYSEL" and the device's answer, the type kept but
// never sent, "SetJackConnect"; the 028X1 groups; the feature units' node
// order by their controls and vendor blocks, and the selector that sends
// nothing. Device effects are checked as the recorded setup packets.
#include "CUSB10FeatureUnit.h"
#include "CUSB10OutputTerminalUnit.h"
#include "CUSBChipInputTerminal.h"
#include "CUSBChipOutputTerminal.h"
#include "ChipRig.h"
#include "DriverTestDevice.h"
#include "IUsbTerminalJacks.h"
#include "KernelPool.h"
#include "KernelRegistry.h"
#include "KernelTestScope.h"
#include "TestMain.h"
#include "UsbRequests.h"

#include <QTest>

#include <cstring>

namespace {
constexpr int none = -1;
constexpr int refused = -2;

void store32(const std::string& name, uint32_t value)
{
    KernelRegistry::setValue(DriverTestDevice::settingsPath(), name, REG_BINARY,
        std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&value), reinterpret_cast<uint8_t*>(&value) + 4));
}

int setting32(const std::string& name)
{
    KernelRegistry::Value value;
    int32_t out = none;
    if (KernelRegistry::value(DriverTestDevice::settingsPath(), name, &value) && value.data.size() == 4)
        std::memcpy(&out, value.data.data(), 4);
    return out;
}

SimChipOptions chipOptions(int family, const QString& marker, int code, int vendor, int product,
    std::vector<uint16_t> outputs)
{
    return ChipRig::options(static_cast<SimChipFamily>(family),
        marker.isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(marker.utf16()), code,
        static_cast<uint16_t>(vendor), static_cast<uint16_t>(product), std::move(outputs));
}

// The headset's answer to the active-type request of terminal 3 at start:
// a type, refused, or none (stall). Later reads (the status thread's first
// round) stall, so the type the start chose stays.
void answerActiveType(SimChipOptions& options, int active)
{
    options.audio = [active](SimUac10Headset& sim) {
        if (active == refused) {
            sim.refuseActiveType(3);
        } else if (active != none) {
            sim.setActiveType(3, static_cast<uint16_t>(active));
            sim.refuseActiveType(3, 1);
        }
    };
}

QString typesOf(CUSBUAUnit* unit)
{
    void* object = nullptr;
    if (!unit || !NT_SUCCESS(static_cast<IAudioUnit*>(unit)->QueryInterface(IID_ITerminalUnit, &object)))
        return "?";
    auto* terminal = static_cast<ITerminalUnit*>(object);
    uint32_t count = 0;
    uint32_t types[8] = {};
    terminal->GetTerminalTypeCount(&count);
    terminal->GetTerminalTypeValueArray(types);
    terminal->Release();
    QStringList out;
    for (uint32_t i = 0; i < count && i < 8; ++i)
        out << QString::number(types[i]);
    return out.join(',');
}

uint32_t currentType(CUSBUAUnit* unit)
{
    void* object = nullptr;
    uint32_t type = 0xFFFF;
    if (unit && NT_SUCCESS(static_cast<IAudioUnit*>(unit)->QueryInterface(IID_ITerminalUnit, &object))) {
        static_cast<ITerminalUnit*>(object)->GetTerminalTypeCurrentValue(&type);
        static_cast<ITerminalUnit*>(object)->Release();
    }
    return type;
}

// The unit's nodes in creation order.
std::vector<IAudioUnit*> nodesOf(CUSBUAUnit* unit)
{
    std::vector<IAudioUnit*> out;
    uint32_t count = 0;
    unit->GetNodeCount(&count);
    for (uint32_t i = count; i > 0; --i) {
        IAudioUnit* node = nullptr;
        unit->GetNode(i - 1, &node);
        out.push_back(node);
    }
    return out;
}

QString kindsOf(CUSBUAUnit* unit)
{
    QStringList kinds;
    for (IAudioUnit* node : nodesOf(unit))
        kinds << QString::number(node->GetUnitType());
    return kinds.join(' ');
}

// The first word of the endpoint record of the unit's first output node.
uint32_t recordWord(CUSBUAUnit* unit)
{
    for (IAudioUnit* node : nodesOf(unit)) {
        if (node->GetUnitType() != NodeOutputTerminal)
            continue;
        void* object = nullptr;
        EndpointRecord record{};
        if (NT_SUCCESS(node->QueryInterface(IID_ITerminalUnit, &object))) {
            static_cast<ITerminalUnit*>(object)->GetEndpointRecord(&record);
            static_cast<ITerminalUnit*>(object)->Release();
        }
        return record.featureFlags;
    }
    return 0xDEAD;
}

// Vendor-interface requests of the active type (0x81, 0x0800) to terminal 3: "in" reads, "out" selects.
int activeTypeRequests(const SimUsbDevice& device, bool in)
{
    int n = 0;
    for (const SimUsbRequestRecord& r : device.requests())
        if (r.kind == SimUsbRequestRecord::Kind::Urb && r.function == URB_FUNCTION_VENDOR_INTERFACE
            && r.setup.request == 0x81 && r.setup.value == 0x0800 && r.setup.index >> 8 == 3 && r.setup.in == in)
            ++n;
    return n;
}

// A vendor block as the device keeps it: the length word the device
// announces at offset 16, control size 2 and one bitmap entry (bit 11:
// control 140) when the block has room for it.
std::vector<uint8_t> vendorBlock(uint16_t announced, bool control140)
{
    std::vector<uint8_t> block(std::max<size_t>(announced, 19), 0);
    block[16] = static_cast<uint8_t>(announced);
    block[17] = static_cast<uint8_t>(announced >> 8);
    block[18] = 2;
    if (control140 && block.size() >= 21)
        block[20] = 0x08;
    return block;
}

// The chip set with the master controls of feature unit 2 replaced.
SimUsbDescriptorSet withFeatureControls(const SimChipOptions& options, uint8_t master)
{
    SimUsbDescriptorSet set = SimUsbChips::descriptors(options);
    auto& bytes = set.configuration;
    for (size_t at = 0; at + 6 < bytes.size() && bytes[at]; at += bytes[at])
        if (bytes[at + 1] == 0x24 && bytes[at + 2] == 0x06 && bytes[at + 3] == 0x02)
            bytes[at + 6] = master;
    return set;
}
} // namespace

class tst_ChipTerminals : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void outputTerminals_data();
    void outputTerminals();
    void microphoneJack_data();
    void microphoneJack();
    void typeIsSavedNotSent();
    void setJackConnectMarksTheJack();
    void groups028X1_data();
    void groups028X1();
    void featureUnitNodes_data();
    void featureUnitNodes();
    void selectorOf017X1Variants_data();
    void selectorOf017X1Variants();
    void nodeWithoutMemoryFailsTheStart();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_ChipTerminals::outputTerminals_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("output"); // wTerminalType of terminal 3
    QTest::addColumn<int>("active"); // the device's answer to the active-type request
    QTest::addColumn<int>("stored"); // "UACUnit03"
    QTest::addColumn<int>("bySelection"); // "INITOTTYPEBYSEL"
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("types");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("word"); // first word of the output node's endpoint record (none: the class's)
    QTest::addColumn<int>("jacks");
    QTest::addColumn<bool>("asksDevice");
    using F = SimChipFamily;
    auto row = [](const char* name, F family, const char* marker, int code, int vendor, int product, int output,
                   int active, int stored, int bySelection, bool starts, const char* className, const char* types,
                   int current, int word, int jacks, bool asks) {
        QTest::newRow(name) << int(family) << QString(marker) << code << vendor << product << output << active
                            << stored << bySelection << starts << QString(className) << QString(types) << current
                            << word << jacks << asks;
    };
    // Behaviour by descriptor: no stored value, no request, a fixed first record word.
    row("410B headphones", F::C410B, "SVA175", 5, 0x1234, 1, 0x0302, none, none, 0, true, "CUSB410BOutputTerminal",
        "2", 2, 0x6087, 1, false);
    row("410B speaker, stored and device type ignored", F::C410B, "SVA175", 5, 0x1234, 1, 0x0301, 0x0302, 2, 1, true,
        "CUSB410BOutputTerminal", "1", 1, 0x6087, 1, false);
    row("410LX", F::C410B, "SVA208", 2, 0x1234, 1, 0x0302, none, none, 0, true, "CUSB410LXOutputTerminal", "2", 2,
        0x6087, 1, false);
    row("017X1", F::C017X1, "", 8, 0x35BB, 0xA070, 0x0302, none, none, 0, true, "CUSB017X1OutputTerminal", "2", 2,
        0x3E02A4, 1, false);
    // Selectable: stored type, then the device's type with INITOTTYPEBYSEL.
    row("8315 speaker", F::C8315, "SVA201", 8, 0x1234, 1, 0x0301, none, none, 0, true, "CUSB8315OutputTerminal", "1",
        1, none, 1, true);
    row("8315 headset", F::C8315, "SVA201", 8, 0x1234, 1, 0x0402, 0x0402, none, 0, true, "CUSB8315OutputTerminal",
        "14", 14, none, 1, true);
    row("8315 stored type", F::C8315, "SVA201", 8, 0x1234, 1, 0x0301, 0x0301, 2, 0, true, "CUSB8315OutputTerminal",
        "1", 2, none, 1, true);
    row("8315 by selection beats stored", F::C8315, "SVA201", 8, 0x1234, 1, 0x0301, 0x0302, 1, 1, true,
        "CUSB8315OutputTerminal", "1", 2, none, 1, true);
    row("8315 device type without selection", F::C8315, "SVA201", 8, 0x1234, 1, 0x0301, 0x0302, none, 0, true,
        "CUSB8315OutputTerminal", "1", 1, none, 1, true);
    row("8315 type request refused", F::C8315, "SVA201", 8, 0x1234, 1, 0x0302, refused, none, 1, true,
        "CUSB8315OutputTerminal", "2", 2, none, 1, true);
    row("8315 device answers 0x0604", F::C8315, "SVA201", 8, 0x1234, 1, 0x0301, 0x0604, none, 0, false, "", "", 0,
        none, 0, true);
    row("5063", F::C5063, "SVA196", 8, 0x1234, 1, 0x0302, none, none, 0, true, "CUSB5063OutputTerminal", "2", 2, none,
        1, true);
    row("5064", F::C5064, "SVA206", 8, 0x1234, 1, 0x0302, none, none, 0, true, "CUSB5064OutputTerminal", "2", 2, none,
        1, true);
    row("5248", F::C5064, "SVA206", 9, 0x1234, 1, 0x0301, none, none, 0, true, "CUSB5248OutputTerminal", "1", 1, none,
        1, true);
    row("5061 headphones", F::C5061, "SVA192", 8, 0x1234, 1, 0x0302, none, none, 0, true, "CUSB5061OutputTerminal",
        "2", 2, none, 1, true);
    row("5061 speaker", F::C5061, "SVA192", 8, 0x1234, 1, 0x0301, none, none, 0, true, "CUSB5061OutputTerminal", "1",
        1, none, 4, true);
    row("5061 device answers headset", F::C5061, "SVA192", 8, 0x1234, 1, 0x0301, 0x0402, none, 0, false, "", "", 0,
        none, 0, true);
}

// Catches a chip terminal of the wrong class or type list, a start type
// that ignores the stored value, "INITOTTYPEBYSEL" or the device (or reads
// them where the chip does not), an unexpected device type taken, a record
// word lost, jack records of the wrong count, colour or mapping, a buffer
// too small answered with success or written into, and an index beyond the
// terminal's own list read.
void tst_ChipTerminals::outputTerminals()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(int, output);
    QFETCH(int, active);
    QFETCH(int, stored);
    QFETCH(int, bySelection);
    QFETCH(bool, starts);
    SimChipOptions options = chipOptions(family, marker, code, vendor, product, {uint16_t(output)});
    answerActiveType(options, active);
    if (stored != none)
        store32("UACUnit03", uint32_t(stored));
    if (bySelection)
        store32("INITOTTYPEBYSEL", uint32_t(bySelection));
    auto rig = ChipRig::make(options);
    const NTSTATUS started = rig->loadAndStart();
    QFETCH(bool, asksDevice);
    if (asksDevice)
        QVERIFY(activeTypeRequests(rig->device(), true) >= 1);
    else if (family == int(SimChipFamily::C410B)) // no status thread asks later
        QCOMPARE(activeTypeRequests(rig->device(), true), 0);
    if (!starts) {
        QCOMPARE(started, STATUS_UNSUCCESSFUL);
        return;
    }
    QCOMPARE(started, STATUS_SUCCESS);
    CUSBUAUnit* unit = ChipRig::unit(*rig, 3);
    QVERIFY(unit);
    QFETCH(QString, className);
    QFETCH(QString, types);
    QFETCH(int, current);
    QFETCH(int, word);
    QCOMPARE(QString(unit->unitClassName()), className);
    QCOMPARE(typesOf(unit), types);
    QCOMPARE(int(currentType(unit)), current);
    if (word != none)
        QCOMPARE(int(recordWord(unit)), word);

    QFETCH(int, jacks);
    auto* terminalJacks = dynamic_cast<IUsbTerminalJacks*>(unit);
    uint32_t count = 99;
    QCOMPARE(terminalJacks->GetJackCountOfType(&count, 0), STATUS_SUCCESS);
    QCOMPARE(int(count), jacks);
    JackRecord records[5];
    std::memset(records, 0xAB, sizeof(records));
    QCOMPARE(terminalJacks->GetJackDescriptionOfType(uint32_t(sizeof(JackRecord) * count - 4), records, 0),
        STATUS_INVALID_PARAMETER);
    QCOMPARE(records[0].ChannelMapping, 0xABABABABu);
    QCOMPARE(terminalJacks->GetJackDescriptionOfType(uint32_t(sizeof(JackRecord) * count), records, 0), STATUS_SUCCESS);
    const uint32_t masks[4] = {3, 12, 48, 1536};
    const uint32_t colours[4] = {0x00FF00, 0xFF8000, 0, 0};
    for (uint32_t k = 0; k < count; ++k) {
        QCOMPARE(records[k].ChannelMapping, masks[k]);
        QCOMPARE(records[k].Color, colours[k]);
        QCOMPARE(records[k].ConnectionType, 1u);
        QCOMPARE(records[k].GeoLocation, 1u);
        QCOMPARE(records[k].GenLocation, 0u);
        QCOMPARE(records[k].PortConnection, 0u);
        QCOMPARE(records[k].IsConnected, uint32_t(types == QString::number(current)));
    }
    QCOMPARE(records[count].ChannelMapping, 0xABABABABu);
    // An index beyond the terminal's own list: no jack, nothing written.
    QCOMPARE(terminalJacks->GetJackCountOfType(&count, 1), STATUS_SUCCESS);
    QCOMPARE(count, 0u);
    std::memset(records, 0xAB, sizeof(records));
    terminalJacks->GetJackDescriptionOfType(sizeof(records), records, 1);
    QCOMPARE(records[0].ChannelMapping, 0xABABABABu);
}

void tst_ChipTerminals::microphoneJack_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("asksJacks");
    using F = SimChipFamily;
    QTest::newRow("410B") << int(F::C410B) << "SVA175" << 5 << "CUSB410BInputTerminal" << true;
    QTest::newRow("8315") << int(F::C8315) << "SVA201" << 8 << "CUSB8315InputTerminal" << true;
    QTest::newRow("5061") << int(F::C5061) << "SVA192" << 8 << "CUSB5061InputTerminal" << true;
    QTest::newRow("028X1") << int(F::C028X1) << "" << noChipCode << "CUSB028X1InputTerminalUnit" << false;
}

// Catches a microphone whose device jack request fails reporting no jack
// (or the device's list instead of the fixed pink one), and the 028X1
// terminal asking the device at all.
void tst_ChipTerminals::microphoneJack()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(QString, className);
    QFETCH(bool, asksJacks);
    auto rig = ChipRig::make(chipOptions(family, marker, code, 0x1234, 1, {0x0302}));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CUSBUAUnit* unit = ChipRig::unit(*rig, 4);
    QCOMPARE(QString(unit->unitClassName()), className);
    QCOMPARE(typesOf(unit), QString("7"));
    QCOMPARE(currentType(unit), uint32_t(TerminalMicrophone));
    int asked = 0;
    for (const SimUsbRequestRecord& r : rig->device().requests())
        asked += r.kind == SimUsbRequestRecord::Kind::Urb && r.function == URB_FUNCTION_VENDOR_INTERFACE
            && r.setup.value == 0x02FF && r.setup.index >> 8 == 4;
    QCOMPARE(asked, asksJacks ? 1 : 0);
    auto* jacks = dynamic_cast<IUsbTerminalJacks*>(unit);
    uint32_t count = 0;
    QCOMPARE(jacks->GetJackCountOfType(&count, 0), STATUS_SUCCESS);
    QCOMPARE(count, 1u);
    JackRecord record{};
    QCOMPARE(jacks->GetJackDescriptionOfType(sizeof(record), &record, 0), STATUS_SUCCESS);
    QCOMPARE(record.Color, 0xFF0080u);
    QCOMPARE(record.ChannelMapping, 3u);
    QCOMPARE(record.IsConnected, 1u);
    QCOMPARE(jacks->GetJackDescriptionOfType(sizeof(record) - 1, &record, 0), STATUS_INVALID_PARAMETER);
}

// Catches a type outside the terminal's own list accepted, a selection sent
// to the device, and a selection not kept in "UACUnit03".
void tst_ChipTerminals::typeIsSavedNotSent()
{
    auto rig = ChipRig::make(chipOptions(int(SimChipFamily::C410B), "SVA175", 5, 0x1234, 1, {0x0302}));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CUSBUAUnit* unit = ChipRig::unit(*rig, 3);
    auto* terminal = dynamic_cast<ITerminalUnit*>(unit);
    QCOMPARE(terminal->SetTerminalTypeValue(TerminalSPDIF), STATUS_UNSUCCESSFUL);
    QCOMPARE(setting32("UACUnit03"), none);
    QCOMPARE(terminal->SetTerminalTypeValue(TerminalHeadphone), STATUS_SUCCESS);
    QCOMPARE(setting32("UACUnit03"), int(TerminalHeadphone));
    QCOMPARE(activeTypeRequests(rig->device(), false), 0);

    // The 8315 kind refuses a type the device lists when its own list lacks it.
    SimChipOptions options = chipOptions(int(SimChipFamily::C8315), "SVA201", 8, 0x1234, 1, {0x0302});
    options.audio = [](SimUac10Headset& sim) {
        sim.setTypeList(3, {0x0302, 0x0402});
        sim.setActiveType(3, 0x0302);
    };
    rig.reset();
    QVERIFY(KernelTestScope::end(m_scope));
    m_scope = std::make_unique<KernelTestScope>();
    rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    unit = ChipRig::unit(*rig, 3);
    QCOMPARE(typesOf(unit), QString("2"));
    const int selectsAtStart = activeTypeRequests(rig->device(), false);
    QVERIFY(selectsAtStart > 0); // the device's types are walked and the current one selected
    QCOMPARE(dynamic_cast<ITerminalUnit*>(unit)->SetTerminalTypeValue(TerminalHeadSet), STATUS_UNSUCCESSFUL);
    QCOMPARE(activeTypeRequests(rig->device(), false), selectsAtStart);
}

// Catches "SetJackConnect" ignored: the jack is marked connected even when
// the terminal's current type is not the jack's.
void tst_ChipTerminals::setJackConnectMarksTheJack()
{
    for (uint32_t forced : {0u, 1u}) {
        SimChipOptions options = chipOptions(int(SimChipFamily::C8315), "SVA201", 8, 0x1234, 1, {0x0301});
        store32("UACUnit03", TerminalHeadphone);
        if (forced)
            store32("SetJackConnect", forced);
        auto rig = ChipRig::make(options);
        QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
        auto* jacks = dynamic_cast<IUsbTerminalJacks*>(ChipRig::unit(*rig, 3));
        JackRecord record{};
        QCOMPARE(jacks->GetJackDescriptionOfType(sizeof(record), &record, 0), STATUS_SUCCESS);
        QCOMPARE(record.IsConnected, forced);
        rig.reset();
        QVERIFY(KernelTestScope::end(m_scope));
        m_scope = std::make_unique<KernelTestScope>();
    }
}

void tst_ChipTerminals::groups028X1_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<std::vector<uint16_t>>("outputs");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("bySelection");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QStringList>("units"); // "id class[types] current node-kinds"
    using O = std::vector<uint16_t>;
    QTest::newRow("group A") << "" << 0x1234 << 1 << O{0x0302, 0x0402} << none << none << 0 << true
                             << QStringList{"2 CUSBSV028X1FeatureUnit", "3 CUSB028X1OutputTerminalUnit[2] 2",
                                    "4 CUSB028X1InputTerminalUnit[7] 7",
                                    "11 CUSB028X1OutputTerminalUnit[14] 14"};
    QTest::newRow("group B") << "SVA165" << 0x0D8C << 0x0334 << O{0x0402, 0x0301} << none << none << 0 << true
                             << QStringList{"2 generic", "3 CUSB028X1OutputTerminalUnit[14] 14",
                                    "11 CUSB028X1OutputTerminalUnit[1] 1"};
    QTest::newRow("group C") << "" << 0x3837 << 0x6089 << O{0x0301, 0x0402} << none << none << 0 << true
                             << QStringList{"2 CUSBSV028X1FeatureUnit", "3 CUSB028X1OutputTerminalUnit[1] 1",
                                    "11 generic"};
    QTest::newRow("group D") << "" << 0x0D8C << 0x0333 << O{0x0302, 0x0301} << none << none << 0 << true
                             << QStringList{"2 CUSBDask028X1FeatureUnit", "3 CUSB028X1OutputTerminalUnit[2] 2",
                                    "4 CUSB028X1InputTerminalUnit[7] 7", "11 generic"};
    QTest::newRow("group E speaker generic") << "" << 0x0BDA << 0x8773 << O{0x0302, 0x0301} << none << none << 0
                                             << true
                                             << QStringList{"2 generic", "3 CUSBPelmar028X1OutputTerminalUnit[2] 2",
                                                    "4 CUSBPelmar028X1InputTerminalUnit[7] 7", "11 generic"};
    QTest::newRow("stored type") << "" << 0x1234 << 1 << O{0x0302} << 0x0302 << 1 << 0 << true
                                 << QStringList{"3 CUSB028X1OutputTerminalUnit[2] 1"};
    QTest::newRow("by selection beats stored") << "" << 0x1234 << 1 << O{0x0302} << 0x0402 << 1 << 1 << true
                                               << QStringList{"3 CUSB028X1OutputTerminalUnit[2] 14"};
    QTest::newRow("device answers 0x0603") << "" << 0x1234 << 1 << O{0x0302} << 0x0603 << none << 0 << false
                                           << QStringList{};
    QTest::newRow("group E device answers speaker")
        << "" << 0x0BDA << 0x8773 << O{0x0302} << 0x0301 << none << 0 << false << QStringList{};
}

// Catches a group given another group's classes, the group E speaker made a
// chip terminal, an unexpected device type accepted and INITOTTYPEBYSEL
// losing to a stored value.
void tst_ChipTerminals::groups028X1()
{
    QFETCH(QString, marker);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(std::vector<uint16_t>, outputs);
    QFETCH(int, active);
    QFETCH(int, stored);
    QFETCH(int, bySelection);
    QFETCH(bool, starts);
    QFETCH(QStringList, units);
    SimChipOptions options = chipOptions(int(SimChipFamily::C028X1), marker, noChipCode, vendor, product, outputs);
    answerActiveType(options, active);
    if (stored != none)
        store32("UACUnit03", uint32_t(stored));
    if (bySelection)
        store32("INITOTTYPEBYSEL", uint32_t(bySelection));
    auto rig = ChipRig::make(options);
    const NTSTATUS status = rig->loadAndStart();
    if (!starts) {
        QCOMPARE(status, STATUS_UNSUCCESSFUL);
        return;
    }
    QCOMPARE(status, STATUS_SUCCESS);
    for (const QString& expected : units) {
        CUSBUAUnit* unit = ChipRig::unit(*rig, expected.section(' ', 0, 0).toUInt());
        QVERIFY2(unit, qPrintable(expected));
        const char* name = unit->unitClassName();
        QString text = name ? QString(name) : QString("generic");
        if (name && (unit->subtype() == UacInputTerminal || unit->subtype() == UacOutputTerminal))
            text += "[" + typesOf(unit) + "] " + QString::number(currentType(unit));
        QCOMPARE(text, expected.section(' ', 1));
    }
    QCOMPARE(ChipRig::chip10(*rig)->renderChannelCount(), 8u);
}

void tst_ChipTerminals::featureUnitNodes_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("unitId");
    QTest::addColumn<int>("master"); // bmaControls of unit 2's master (0: as the chip has them)
    QTest::addColumn<int>("announced"); // the vendor block length the device announces (none: no block)
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<int>("blockRead"); // the bytes of the second GET_MEM (0: none)
    using F = SimChipFamily;
    auto row = [](const char* name, F family, const char* marker, int code, int product, int unit, int master,
                   int announced, const char* className, const char* kinds, int blockRead) {
        QTest::newRow(name) << int(family) << QString(marker) << code << product << unit << master << announced
                            << QString(className) << QString(kinds) << blockRead;
    };
    row("8251 mute and volume", F::C8251, "SVA132", 6, 1, 2, 0, none, "CUSB8251FeatureUnit", "2 3", 0);
    row("8251 tone controls left out", F::C8251, "SVA132", 6, 1, 2, 0x1F, none, "CUSB8251FeatureUnit", "2 3", 0);
    row("8251 block 21 with control 140", F::C8251, "SVA132", 6, 1, 2, 0, 21, "CUSB8251FeatureUnit", "2 3 25", 21);
    row("8251 without mute", F::C8251, "SVA132", 6, 1, 2, 0x02, none, "", "", 0);
    row("017X1 unit 2 without block", F::C017X1, "", 8, 0xA070, 2, 0, none, "CSV017X1FeatureUnit", "25 2 3", 0);
    row("017X1 unit 2 block 0", F::C017X1, "", 8, 0xA070, 2, 0, 0, "CSV017X1FeatureUnit", "25 2 3", 0);
    row("017X1 unit 2 block 19", F::C017X1, "", 8, 0xA070, 2, 0, 19, "CSV017X1FeatureUnit", "25 2 3", 19);
    row("017X1 unit 2 block 20", F::C017X1, "", 8, 0xA070, 2, 0, 20, "CSV017X1FeatureUnit", "25 2 3", 20);
    row("017X1 unit 2 block 21 with control 140", F::C017X1, "", 8, 0xA070, 2, 0, 21, "CSV017X1FeatureUnit",
        "25 2 3 25", 21);
    row("017X1 unit 2 block 22", F::C017X1, "", 8, 0xA070, 2, 0, 22, "CSV017X1FeatureUnit", "25 2 3", 0);
    row("017X1 unit 5", F::C017X1, "", 8, 0xA070, 5, 0, none, "CUSB8251FeatureUnit", "2 3", 0);
}

// Catches the surround units in the wrong place of the node order (or a
// second one without control 140 in the vendor block), a vendor block of a
// length the unit must not take read or kept, a tone control failing the
// unit, and a unit without mute accepted.
void tst_ChipTerminals::featureUnitNodes()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(int, product);
    QFETCH(int, unitId);
    QFETCH(int, master);
    QFETCH(int, announced);
    QFETCH(QString, className);
    QFETCH(QString, kinds);
    QFETCH(int, blockRead);
    SimChipOptions options = chipOptions(family, marker, code, family == int(SimChipFamily::C017X1) ? 0x35BB : 0x1234,
        product, {0x0302});
    options.audio = [unitId, announced](SimUac10Headset& sim) {
        if (announced != none)
            sim.setVendorBlock(uint8_t(unitId), vendorBlock(uint16_t(announced), true));
    };
    auto rig = master ? ChipRig::make(options, withFeatureControls(options, uint8_t(master))) : ChipRig::make(options);
    const NTSTATUS status = rig->loadAndStart();
    if (className.isEmpty()) {
        QCOMPARE(status, STATUS_INSUFFICIENT_RESOURCES);
        return;
    }
    QCOMPARE(status, STATUS_SUCCESS);
    CUSBUAUnit* unit = ChipRig::unit(*rig, uint32_t(unitId));
    QCOMPARE(QString(unit->unitClassName()), className);
    QCOMPARE(kindsOf(unit), kinds);
    std::vector<uint16_t> lengths;
    for (const SimUsbRequestRecord& r : rig->device().requests())
        if (r.kind == SimUsbRequestRecord::Kind::Urb && r.function == URB_FUNCTION_CLASS_INTERFACE
            && r.setup.request == 0x85 && r.setup.index >> 8 == unitId && r.setup.value == 0)
            lengths.push_back(r.setup.length);
    QCOMPARE(lengths, blockRead ? std::vector<uint16_t>{uint16_t(blockRead)} : std::vector<uint16_t>{});
}

void tst_ChipTerminals::selectorOf017X1Variants_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("sends");
    QTest::newRow("SV017X1") << 0xA070 << true;
    QTest::newRow("TVL017X1GHS") << 0xA006 << false;
    QTest::newRow("Torvel017X1") << 0xB001 << false;
}

// Catches the variants' selector sending the selection (or the node no
// longer keeping it), and the plain 017X1's selector not sending it.
void tst_ChipTerminals::selectorOf017X1Variants()
{
    QFETCH(int, product);
    QFETCH(bool, sends);
    auto rig = ChipRig::make(chipOptions(int(SimChipFamily::C017X1), "", 8, 0x35BB, product, {0x0302}));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CUSBUAUnit* unit = ChipRig::unit(*rig, 7);
    QVERIFY(unit);
    IAudioUnit* node = nodesOf(unit).front();
    void* object = nullptr;
    QCOMPARE(node->QueryInterface(IID_ISelectorUnit, &object), STATUS_SUCCESS);
    auto* selector = static_cast<ISelectorUnit*>(object);
    const size_t before = rig->device().requests().size();
    QCOMPARE(selector->SetSelection(1), STATUS_SUCCESS);
    uint32_t selection = 0;
    selector->GetSelection(&selection);
    selector->Release();
    QCOMPARE(selection, 1u);
    int setCur = 0;
    const auto requests = rig->device().requests();
    for (size_t i = before; i < requests.size(); ++i)
        setCur += requests[i].kind == SimUsbRequestRecord::Kind::Urb
            && requests[i].function == URB_FUNCTION_CLASS_INTERFACE && requests[i].setup.request == 0x01
            && requests[i].setup.index >> 8 == 7;
    QCOMPARE(setCur, sends ? 1 : 0);
}

// Catches memory left behind by a start that fails for want of memory in
// the chip's units and nodes, and a start reported successful without the
// output terminal's node: every allocation of the nodes' tag is failed in
// turn on a 410B headset.
void tst_ChipTerminals::nodeWithoutMemoryFailsTheStart()
{
    const SimChipOptions options = chipOptions(int(SimChipFamily::C410B), "SVA175", 5, 0x1234, 1, {0x0302});
    for (size_t nth = 1; nth <= 40; ++nth) {
        KernelPool::failAllocation(CUSBUAUnit::nodeTag(), nth);
        {
            auto rig = ChipRig::make(options);
            if (NT_SUCCESS(rig->loadAndStart())) {
                CUSBUAUnit* unit = ChipRig::unit(*rig, 3);
                QVERIFY2(unit, qPrintable(QString("allocation %1").arg(nth)));
                QVERIFY2(recordWord(unit) == 0x6087, qPrintable(QString("allocation %1").arg(nth)));
            }
        }
        QVERIFY2(KernelTestScope::end(m_scope), qPrintable(QString("allocation %1").arg(nth)));
        m_scope = std::make_unique<KernelTestScope>();
    }
}

KBAY_TEST_MAIN(tst_ChipTerminals)
#include "tst_ChipTerminals.moc"

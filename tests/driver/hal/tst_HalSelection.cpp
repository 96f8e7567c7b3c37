// The choice of the hardware class by the selection table: the driver's own
// table chooses nothing yet, a row for the fixture class starts the adapter
// with the class aggregated under it, and the row conditions (marker prefix
// with regard to case, chip variant codes, vendor and product range, a chip
// register) pick the first row that holds, stage by stage.
#include "DriverTestDevice.h"
#include "FakeAudioUnit.h"
#include "FakeUsbAdapter.h"
#include "FixtureHal.h"
#include "CHalUAC10.h"
#include "CHalUAC20.h"
#include "HalSelectionTable.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

Q_DECLARE_METATYPE(HalSelectionStage)

namespace {
// A USB Audio Class 1.0 headset's configuration: the configuration, the
// AudioControl interface (number 0, protocol given) with its header, and one
// AudioStreaming interface.
std::vector<uint8_t> headsetConfiguration(uint8_t protocol)
{
    std::vector<uint8_t> bytes = {
        9, 2, 0, 0, 2, 1, 0, 0x80, 50, // configuration: total length set below, 2 interfaces
        9, 4, 0, 0, 0, 1, 1, protocol, 0, // AudioControl interface
        9, 0x24, 1, 0x00, 0x01, 0x1E, 0x00, 1, 1, // class-specific header, streaming interface 1
        9, 4, 1, 0, 0, 1, 2, 0, 0, // AudioStreaming interface, alternate setting 0
    };
    bytes[2] = static_cast<uint8_t>(bytes.size());
    return bytes;
}

uint8_t selectionRegister = 0;
bool selectionRegisterFails = false;
NTSTATUS readSelectionRegister(void*, uint8_t registerNumber, uint8_t* value)
{
    if (selectionRegisterFails || registerNumber != 0x1A)
        return STATUS_DEVICE_NOT_CONNECTED;
    *value = selectionRegister;
    return STATUS_SUCCESS;
}

// Rows in the manner of the chip tables: a register test with its failing
// fallback, a chip code with its generic fallback, product ranges and
// devices without marker or code.
constexpr HalSelectionRow conditionRows[] = {
    {HalSelectionStage::FixedDevice, nullptr, 0, {}, 0, false, 0x0BDA, 0x8773, 0x8773, 0, 0, 0, nullptr,
        STATUS_UNSUCCESSFUL, 0, "fixed"},
    {HalSelectionStage::AudioClass10, "SVA203", 6, {}, 0, false, 0, 0, 0xFFFF, 0x1A, 0xC1, 0x40, nullptr,
        STATUS_UNSUCCESSFUL, HalRowSuspendDisallowed, "register"},
    {HalSelectionStage::AudioClass10, "SVA203", 6, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, nullptr,
        STATUS_UNSUCCESSFUL, 0, "register refused"},
    {HalSelectionStage::AudioClass10, "SVA208", 6, {2}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, nullptr,
        STATUS_UNSUCCESSFUL, 0, "code 2"},
    {HalSelectionStage::AudioClass10, "SVA208", 6, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, nullptr,
        STATUS_UNSUCCESSFUL, 0, "generic 1.0"},
    {HalSelectionStage::AudioClass10Unmarked, nullptr, 0, {8}, 1, false, 0x35BB, 0xA006, 0xA069, 0, 0, 0,
        nullptr, STATUS_UNSUCCESSFUL, 0, "range"},
    {HalSelectionStage::AudioClass10Unmarked, nullptr, 0, {}, 0, true, 0x0D8C, 0x0333, 0x0333, 0, 0, 0, nullptr,
        STATUS_UNSUCCESSFUL, 0, "no code, one product"},
    {HalSelectionStage::AudioClass10Unmarked, nullptr, 0, {}, 0, true, 0, 0, 0xFFFF, 0, 0, 0, nullptr,
        STATUS_UNSUCCESSFUL, 0, "no code"},
    {HalSelectionStage::AudioClass20, "8427X1", 6, {}, 0, false, 0x36F9, 0xD000, 0xD000, 0, 0, 0, nullptr,
        STATUS_UNSUCCESSFUL, 0, "marker and product"},
    {HalSelectionStage::AudioClass20, "8427X1", 6, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, nullptr,
        STATUS_UNSUCCESSFUL, 0, "marker"},
    {HalSelectionStage::AudioClass20, "SV5063_Panoramic", 16, {9}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, nullptr,
        STATUS_UNSUCCESSFUL, 0, "long marker"},
    {HalSelectionStage::AudioClass20, nullptr, 0, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, nullptr, STATUS_UNSUCCESSFUL,
        0, "generic 2.0"},
};
constexpr HalSelectionTable conditionTable(conditionRows, sizeof(conditionRows) / sizeof(conditionRows[0]));

constexpr HalSelectionRow fixtureRows[] = {
    {HalSelectionStage::AudioClass10Unmarked, nullptr, 0, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, FixtureHal::create,
        STATUS_SUCCESS, 0, "fixture"},
};
constexpr HalSelectionTable fixtureTable(fixtureRows, 1);
} // namespace

class tst_HalSelection : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_scope = std::make_unique<KernelTestScope>();
        DriverTestDevice::fill(m_device);
        FixtureHal::resetDestroyed();
    }
    void cleanup()
    {
        HalSelectionTable::replace(nullptr);
        FixtureHal::setTopology(nullptr);
        QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)");
    }

    void unmarkedDeviceFindsNoClass();
    void fixtureRowStartsTheAdapter();
    void rowConditions_data();
    void rowConditions();

private:
    std::unique_ptr<KernelTestScope> m_scope;
    KDeviceObject m_device;
};

// Catches a start that succeeds without a hardware class (the adapter would
// call through a null class), and an adapter left alive by the failed choice:
// a table of the generic classes only, which need a marker on a USB Audio
// Class 1.0 device (the driver's own rows give the chips without one their classes).
void tst_HalSelection::unmarkedDeviceFindsNoClass()
{
    static const HalSelectionRow genericRows[] = {
        {HalSelectionStage::AudioClass20, nullptr, 0, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, CHalUAC20::CreateHalUAC20,
            STATUS_SUCCESS, 0, "CHalUAC20"},
        {HalSelectionStage::AudioClass10, nullptr, 0, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, CHalUAC10::CreateHalUAC10,
            STATUS_SUCCESS, 0, "CHalUAC10"},
    };
    static const HalSelectionTable generic(genericRows, 2);
    HalSelectionTable::replace(&generic);
    FakeUsbAdapter* adapter = FakeUsbAdapter::create(headsetConfiguration(0), 0x0D8C, 0x0012);
    QCOMPARE(adapter->start(&m_device), STATUS_UNSUCCESSFUL);
    QVERIFY(!adapter->halCommon());
    QCOMPARE(adapter->Release(), 0u);
    HalSelectionTable::replace(nullptr);
}

// Catches a chosen class that is not aggregated under the adapter (its probe
// would not reach IUsbDev, its answers would count on the class), the
// adapter's reference given back wrongly (it would never be freed, or freed
// while the class lives), and a protocol outside 1.0 and 2.0 accepted.
void tst_HalSelection::fixtureRowStartsTheAdapter()
{
    HalSelectionTable::replace(&fixtureTable);
    std::vector<std::string> log;
    FixtureTopology topology;
    FakeUnitSpec terminal;
    terminal.id = 1;
    terminal.type = NodeInputTerminal;
    topology.units = {terminal};
    topology.log = &log;
    FixtureHal::setTopology(&topology);

    FakeUsbAdapter* adapter = FakeUsbAdapter::create(headsetConfiguration(0), 0x0D8C, 0x0012);
    QCOMPARE(adapter->start(&m_device), STATUS_SUCCESS);
    QVERIFY(adapter->halCommon());
    QVERIFY(adapter->halAudio());
    // The class's probe read the configuration through the adapter's IUsbDev.
    auto* hal = static_cast<FixtureHal*>(static_cast<CHalBase*>(adapter->halCommon()));
    QCOMPARE(hal->seenConfigurationLength(), uint32_t(headsetConfiguration(0).size()));
    QCOMPARE(hal->facts().vendorId, uint16_t(0x0D8C));
    QCOMPARE(hal->facts().audioControlProtocol, uint8_t(0));
    QCOMPARE(hal->GetDeviceObject(), &m_device);
    QCOMPARE(hal->GetUnitCount(), 1u);

    // Answers of the class count on the adapter: one reference, the creator's.
    void* answer = nullptr;
    QCOMPARE(adapter->halAudio()->QueryInterface(IID_IUsbDev, &answer), STATUS_SUCCESS);
    QCOMPARE(answer, static_cast<void*>(static_cast<IUsbDev*>(adapter)));
    QCOMPARE(adapter->AddRef(), 3u);
    adapter->Release();
    adapter->Release();
    QCOMPARE(adapter->QueryInterface(IID_IDeviceCommon, &answer), STATUS_SUCCESS);
    QCOMPARE(answer, static_cast<void*>(adapter->halCommon()));
    QCOMPARE(static_cast<IDeviceCommon*>(answer)->Start(), STATUS_SUCCESS);
    static_cast<IDeviceCommon*>(answer)->Release();
    QCOMPARE(log.back(), std::string("start 1"));

    QCOMPARE(adapter->Release(), 0u);
    QCOMPARE(FixtureHal::destroyed(), 1);

    FakeUsbAdapter* other = FakeUsbAdapter::create(headsetConfiguration(0x30), 0x0D8C, 0x0012);
    QCOMPARE(other->start(&m_device), STATUS_UNSUCCESSFUL);
    other->Release();
    // No AudioControl interface at all.
    FakeUsbAdapter* plain = FakeUsbAdapter::create({9, 2, 9, 0, 0, 1, 0, 0x80, 50}, 0x0D8C, 0x0012);
    QCOMPARE(plain->start(&m_device), STATUS_UNSUCCESSFUL);
    plain->Release();
}

void tst_HalSelection::rowConditions_data()
{
    QTest::addColumn<HalSelectionStage>("stage");
    QTest::addColumn<QString>("marker"); // empty: none could be read
    QTest::addColumn<int>("chipCode"); // -1: the chip reports none
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("chipRegister"); // -1: the read fails
    QTest::addColumn<QString>("row"); // empty: no row
    QTest::addColumn<NTSTATUS>("status");
    const auto c10 = HalSelectionStage::AudioClass10;
    const auto c20 = HalSelectionStage::AudioClass20;
    const auto unmarked = HalSelectionStage::AudioClass10Unmarked;
    QTest::newRow("fixed device") << HalSelectionStage::FixedDevice << "" << -1 << 0x0BDA << 0x8773 << 0 << "fixed"
                                  << STATUS_SUCCESS;
    QTest::newRow("not a fixed device") << HalSelectionStage::FixedDevice << "" << -1 << 0x0BDA << 0x8774 << 0 << ""
                                        << STATUS_NOT_FOUND;
    QTest::newRow("marker and other characters, other product")
        << c20 << "8427X1-S21" << -1 << 0x36F9 << 0xD001 << 0 << "marker" << STATUS_SUCCESS;
    QTest::newRow("marker and product") << c20 << "8427X1" << -1 << 0x36F9 << 0xD000 << 0 << "marker and product"
                                        << STATUS_SUCCESS;
    QTest::newRow("marker of other case") << c20 << "8427x1" << -1 << 0x36F9 << 0xD000 << 0 << "generic 2.0"
                                          << STATUS_SUCCESS;
    QTest::newRow("sixteen characters") << c20 << "SV5063_Panoramic!" << 9 << 1 << 2 << 0 << "long marker"
                                        << STATUS_SUCCESS;
    QTest::newRow("fifteen characters") << c20 << "SV5063_Panorami" << 9 << 1 << 2 << 0 << "generic 2.0"
                                        << STATUS_SUCCESS;
    QTest::newRow("code 2") << c10 << "SVA208" << 2 << 1 << 2 << 0 << "code 2" << STATUS_SUCCESS;
    QTest::newRow("code 3") << c10 << "SVA208" << 3 << 1 << 2 << 0 << "generic 1.0" << STATUS_SUCCESS;
    QTest::newRow("register 0x40") << c10 << "SVA203" << -1 << 1 << 2 << 0x40 << "register" << STATUS_SUCCESS;
    QTest::newRow("register 0xC0") << c10 << "SVA203" << -1 << 1 << 2 << 0xC0 << "register refused"
                                   << STATUS_SUCCESS;
    QTest::newRow("register 0x41") << c10 << "SVA203" << -1 << 1 << 2 << 0x41 << "register refused"
                                   << STATUS_SUCCESS;
    QTest::newRow("register unreadable") << c10 << "SVA203" << -1 << 1 << 2 << -1 << "" << STATUS_UNSUCCESSFUL;
    QTest::newRow("unknown marker") << c10 << "SVA999" << 2 << 1 << 2 << 0 << "" << STATUS_NOT_FOUND;
    QTest::newRow("range first") << unmarked << "" << 8 << 0x35BB << 0xA006 << 0 << "range" << STATUS_SUCCESS;
    QTest::newRow("range last") << unmarked << "" << 8 << 0x35BB << 0xA069 << 0 << "range" << STATUS_SUCCESS;
    QTest::newRow("past the range") << unmarked << "" << 8 << 0x35BB << 0xA06A << 0 << "" << STATUS_NOT_FOUND;
    QTest::newRow("no code, listed product") << unmarked << "" << -1 << 0x0D8C << 0x0333 << 0
                                             << "no code, one product" << STATUS_SUCCESS;
    QTest::newRow("no code, other product") << unmarked << "" << -1 << 0x0D8C << 0x0334 << 0 << "no code"
                                            << STATUS_SUCCESS;
    QTest::newRow("a code where none may be") << unmarked << "" << 3 << 0x0D8C << 0x0333 << 0 << ""
                                              << STATUS_NOT_FOUND;
}

// Catches a row taken from another stage, a marker compared without regard
// to case or on fewer characters than the row names, a product range off by
// one, a code row matching a chip that reports none (and the reverse), and a
// register that cannot be read taken as a refusal of that row only.
void tst_HalSelection::rowConditions()
{
    QFETCH(HalSelectionStage, stage);
    QFETCH(QString, marker);
    QFETCH(int, chipCode);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(int, chipRegister);
    QFETCH(QString, row);
    QFETCH(NTSTATUS, status);
    const QByteArray markerBytes = marker.toLatin1();
    HalSelectionFacts facts{};
    facts.vendorId = uint16_t(vendor);
    facts.productId = uint16_t(product);
    facts.marker = marker.isEmpty() ? nullptr : markerBytes.constData();
    facts.hasChipCode = chipCode >= 0;
    facts.chipCode = uint8_t(chipCode < 0 ? 0 : chipCode);
    facts.readRegister = readSelectionRegister;
    selectionRegisterFails = chipRegister < 0;
    selectionRegister = uint8_t(chipRegister < 0 ? 0 : chipRegister);
    NTSTATUS found = STATUS_SUCCESS;
    const HalSelectionRow* chosen = conditionTable.find(stage, facts, &found);
    QCOMPARE(found, status);
    QCOMPARE(chosen ? QString(chosen->className) : QString(), row);
}

KBAY_TEST_MAIN(tst_HalSelection)
#include "tst_HalSelection.moc"

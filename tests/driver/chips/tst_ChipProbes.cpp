// The chip hardware classes started on simulated chips: the values their
// probes store, the endpoint feature records of the classes that answer them
// by table, the 028X1 device switch through the driver's private control, the
// 410B kind's start and stop without a status thread, the 410LX's delay after
// every vendor request on the virtual clock, the register bit update's
// packets, and per family the started engines and the private interface.
#include "AsioRequestRouter.h"
#include "ChipRig.h"
#include "HalSelectionTable.h"
#include "KDispatcher.h"
#include "KIoManager.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"
#include "VirtualClock.h"
#include "CHal8251.h"

#include <QTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// The requests of one register's update among the vendor requests.
std::vector<SimUsbRequestRecord> registerRequests(const SimUsbDevice& device, uint16_t registerNumber)
{
    // Kept in the order the device recorded them, so for a bit update the caller finds the read
    // (request 2) at index 0 and the write (request 1) at index 1. Vendor requests to the same
    // register with another request number are left out.
    std::vector<SimUsbRequestRecord> found;
    for (const SimUsbRequestRecord& record : ChipRig::vendorRequests(device))
        if (record.setup.value == registerNumber && (record.setup.request == 1 || record.setup.request == 2))
            found.push_back(record);
    return found;
}
} // namespace

// Qt Test calls a case once for each row of its _data slot, with init() before and cleanup() after
// it. The rigs are locals of the cases, so they are destroyed before cleanup() looks for leftover
// kernel state; a rig kept in a member would still be alive then.
class tst_ChipProbes : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup()
    {
        // unknown8251CodeFailsTheStart() installs its own table, and a failed check leaves a case
        // early, so the table is taken back here and not in the case. It comes before the scope
        // check because QVERIFY2 returns from cleanup() on failure, which would leave the replaced
        // table to the cases that follow.
        HalSelectionTable::replace(nullptr);
        QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)");
    }

    void probeValues_data();
    void probeValues();
    void unknown8251CodeFailsTheStart();
    void featureRecords_data();
    void featureRecords();
    void deviceSwitchThroughThePrivateControl_data();
    void deviceSwitchThroughThePrivateControl();
    void chips410RunNoThread_data();
    void chips410RunNoThread();
    void chip410LXWaitsAfterEveryRequest();
    void bitUpdatePackets();
    void bitUpdateWithFailedReadWritesNothing();
    void poolTagsOfTheClasses_data();
    void poolTagsOfTheClasses();
    void vendorRequestBlockOutOfMemory();
    void startedEnginesPerFamily_data();
    void startedEnginesPerFamily();

private:
    // Made anew by init() for each run of a case and handed to KernelTestScope::end() in
    // cleanup(), whose result decides whether the run left anything behind.
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_ChipProbes::probeValues_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<uint>("third");
    using F = SimChipFamily;
    // The family is stored as an int because the column is declared so, and QFETCH needs the same
    // type as addColumn; the case casts it back. The values in a row must follow the order of the
    // columns above.
    auto row = [](const char* name, F family, const char* marker, int code, int vendor, int product, uint flags,
                   uint third) {
        QTest::newRow(name) << int(family) << QString(marker) << code << vendor << product << flags << third;
    };
    // The three 410B rows differ in bit 0x200 alone: 3224:01A0 goes without it (0x28000), while
    // its neighbour 3224:01A8 and a device of another vendor have it (0x28200).
    row("410B 3224:01A0", F::C410B, "SVA175", 5, 0x3224, 0x01A0, 0x28000, 0);
    row("410B 3224:01A8", F::C410B, "SVA175", 5, 0x3224, 0x01A8, 0x28200, 0);
    row("410B 1234:00A0", F::C410B, "SVA175", 5, 0x1234, 0x00A0, 0x28200, 0);
    row("410LX 3224:01F0", F::C410B, "SVA208", 2, 0x3224, 0x01F0, 0x28000, 0);
    // The code 6 rows from here on are told apart by vendor and product. Against the last of them,
    // 1234:0001 with 0x3E10A4 and 0, product 0086 lacks bit 0x4, 0087 lacks bit 0x1000 and has the
    // third value 0x40, and 0D62:2192 trades bit 0x1000 for 0x200.
    row("8251 code 6 2B0D:0085", F::C8251, "SVA132", 6, 0x2B0D, 0x0085, 0x3E10A4, 0);
    row("8251 code 6 2B0D:0086", F::C8251, "SVA132", 6, 0x2B0D, 0x0086, 0x3E10A0, 0);
    row("8251 code 6 2B0D:0087", F::C8251, "SVA132", 6, 0x2B0D, 0x0087, 0x3E00A4, 0x40);
    row("8251 code 6 2B0D:0080", F::C8251, "SVA132", 6, 0x2B0D, 0x0080, 0x3E00A4, 0x40);
    row("8251 code 6 17EF:6073", F::C8251, "SVA132", 6, 0x17EF, 0x6073, 0x3E00A4, 0x41);
    row("8251 code 6 264A:5003", F::C8251, "SVA132", 6, 0x264A, 0x5003, 0x3E00A4, 0);
    row("8251 code 6 0D8C:0166", F::C8251, "SVA132", 6, 0x0D8C, 0x0166, 0x3E00A4, 0x40);
    row("8251 code 6 0D62:2192", F::C8251, "SVA132", 6, 0x0D62, 0x2192, 0x3E02A4, 0);
    row("8251 code 6 other", F::C8251, "SVA132", 6, 0x1234, 0x0001, 0x3E10A4, 0);
    // This row and the next take products that have a customer row under code 6, with third values
    // 0x40 and 0x41. Here the third value must be 0 and the flags those of the code, so a product
    // lookup that ignores the variant code fails these two rows.
    row("8251 code 5", F::C8251, "SVA132", 5, 0x2B0D, 0x0087, 0x20026, 0);
    row("8251 code 2", F::C8251, "SVA184", 2, 0x17EF, 0x6073, 0x3E10A4, 0);
    row("SV017X1", F::C017X1, "", 8, 0x35BB, 0xA070, 0x3E02A4, 0);
    row("TVL017X1GHS", F::C017X1, "", 8, 0x35BB, 0xA006, 0x3E02A4, 0);
    row("Torvel017X1", F::C017X1, "", 8, 0x35BB, 0xB001, 0x3A02A4, 0);
    row("8427X1", F::C8427X1, "8427X1", noChipCode, 0x36F9, 0xD001, 0x43E0004, 0);
    row("QNR8427X1S21U", F::C8427X1, "8427X1", noChipCode, 0x0D8C, 0x0326, 0x43E0004, 0);
}

// Catches a customer row of the 8251 table matched on the wrong product, bit
// 0x20 left out, the 410B kind's product list off by one, the 017X1 editions'
// flags swapped, the 8427X1 flags left to the generic probe.
void tst_ChipProbes::probeValues()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(uint, flags);
    QFETCH(uint, third);
    // utf16() points into the QString's own buffer, which stays valid as long as marker is neither
    // changed nor destroyed. The local fetched above lives to the end of the case and so outlasts
    // the rig.
    auto rig = ChipRig::make(ChipRig::options(static_cast<SimChipFamily>(family), reinterpret_cast<const char16_t*>(marker.utf16()),
        code, static_cast<uint16_t>(vendor), static_cast<uint16_t>(product)));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    // ChipRig::chip10() gives null for a chip of the 2.0 kind, which is how the 8427X1 rows reach
    // chip20(). Those rows check the stored record and skip the query through the device interface
    // below.
    const EndpointFeatureRecord record = ChipRig::chip10(*rig) ? ChipRig::chip10(*rig)->probedRecord()
                                                               : ChipRig::chip20(*rig)->probedRecord();
    QCOMPARE(record.featureFlags, flags);
    QCOMPARE(record.thirdValue, third);
    // Classes without a table answer the stored values through the device interface.
    if (ChipRig::chip10(*rig)) {
        EndpointFeatureRecord answered{};
        QCOMPARE(ChipRig::hal(*rig)->GetEndpointFeatureRecord(EndpointRender, TerminalHeadphone, &answered),
            STATUS_SUCCESS);
        QCOMPARE(answered.featureFlags, flags);
        QCOMPARE(answered.thirdValue, third);
    }
}

// Catches an 8251 chip of an unknown variant code probed as one of the known.
void tst_ChipProbes::unknown8251CodeFailsTheStart()
{
    // Both the rows and the table are static because replace() is given a pointer to the table,
    // and that pointer stays installed until cleanup(), after the locals of this case are gone.
    static const HalSelectionRow rows[] = {{HalSelectionStage::AudioClass10, "SVA132", 6, {}, 0, false, 0, 0, 0xFFFF,
        0, 0, 0, CHal8251::CreateHal8251, STATUS_SUCCESS, 0, "CHal8251"}};
    static const HalSelectionTable table(rows, 1);
    HalSelectionTable::replace(&table);
    // Code 3 and a device without any code stand for the unknown ones; probeValues() starts the
    // 8251 with 6, 5 and 2. The failure must come out of the start itself, not as a started device
    // with zero flags.
    auto rig = ChipRig::make(ChipRig::options(SimChipFamily::C8251, u"SVA132", 3, 0x1234, 1));
    QCOMPARE(rig->loadAndStart(), STATUS_UNSUCCESSFUL);
    auto none = ChipRig::make(ChipRig::options(SimChipFamily::C8251, u"SVA132", noChipCode, 0x1234, 1));
    QCOMPARE(none->loadAndStart(), STATUS_UNSUCCESSFUL);
}

void tst_ChipProbes::featureRecords_data()
{
    // A row with answered set to false expects STATUS_UNSUCCESSFUL and a record of zeros, so its
    // flags column is 0. renderCount is checked in refused rows too, because the count is set
    // during the start and not by the query the case makes.
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("acInterface");
    QTest::addColumn<uint>("direction");
    QTest::addColumn<uint>("terminal");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<uint>("renderCount"); // 0: the class keeps no count
    using F = SimChipFamily;
    const uint cap = EndpointCapture;
    const uint ren = EndpointRender;
    auto row = [](const char* name, F family, const char* marker, int code, int vendor, int product, int ac,
                   uint direction, uint terminal, bool answered, uint flags, uint count) {
        QTest::newRow(name) << int(family) << QString(marker) << code << vendor << product << ac << direction
                            << terminal << answered << flags << count;
    };
    row("8315 capture", F::C8315, "SVA201", 8, 0x1234, 1, 0, cap, TerminalMicrophone, true, 0x20000, 0);
    row("8315 render", F::C8315, "SVA201", 8, 0x1234, 1, 0, ren, TerminalSpeaker, true, 0x3C0024, 0);
    row("8315A capture", F::C8315, "SVA201", 8, 0x0D8C, 0x0341, 0, cap, TerminalMicrophone, true, 0x20000, 0);
    row("8315B capture", F::C8315, "SVA201", 8, 0x0D8C, 0x033F, 0, cap, TerminalMicrophone, true, 0x3E000, 0);
    row("8315B render", F::C8315, "SVA201", 8, 0x0D8C, 0x033F, 0, ren, TerminalSPDIF, true, 0x3C0024, 0);
    row("5061 microphone", F::C5061, "SVA192", 8, 0x1234, 1, 0, cap, TerminalMicrophone, true, 0x4020000, 8);
    // The count of 8 stands in all five 5061 rows, refused or not and capture or render. It
    // therefore does not depend on what this query answers, unlike the 5063 rows below, where it
    // goes with the interface number.
    row("5061 line in fails", F::C5061, "SVA192", 8, 0x1234, 1, 0, cap, TerminalLine, false, 0, 8);
    row("5061 speaker", F::C5061, "SVA192", 8, 0x1234, 1, 0, ren, TerminalSpeaker, true, 0x3C0024, 8);
    row("5061 headphone", F::C5061, "SVA192", 8, 0x1234, 1, 0, ren, TerminalHeadphone, true, 0x4000000, 8);
    row("5061 SPDIF fails", F::C5061, "SVA192", 8, 0x1234, 1, 0, ren, TerminalSPDIF, false, 0, 8);
    // The plain 5063 answers both directions on AudioControl interface 1 but keeps 2 render
    // channels; on interface 4 it answers render alone and has 8; on interface 2 it answers
    // neither and stays at 2. The 5063A turns this round for render: interface 1 gives 8 channels,
    // interface 4 is refused and leaves 2.
    row("5063 AC 1 capture", F::C5063, "SVA196", 8, 0x1234, 1, 1, cap, TerminalMicrophone, true, 0x4020000, 2);
    row("5063 AC 1 render", F::C5063, "SVA196", 8, 0x1234, 1, 1, ren, TerminalHeadphone, true, 0x4000000, 2);
    row("5063 AC 4 capture fails", F::C5063, "SVA196", 8, 0x1234, 1, 4, cap, TerminalMicrophone, false, 0, 8);
    row("5063 AC 4 render", F::C5063, "SVA196", 8, 0x1234, 1, 4, ren, TerminalHeadphone, true, 0x3C0024, 8);
    row("5063 AC 2 capture fails", F::C5063, "SVA196", 8, 0x1234, 1, 2, cap, TerminalMicrophone, false, 0, 2);
    row("5063 AC 2 render fails", F::C5063, "SVA196", 8, 0x1234, 1, 2, ren, TerminalHeadphone, false, 0, 2);
    row("5063A AC 1 render", F::C5063, "SVA196", 8, 0x0D8C, 0x0337, 1, ren, TerminalHeadphone, true, 0x3C0024, 8);
    row("5063A AC 4 render fails", F::C5063, "SVA196", 8, 0x0D8C, 0x0337, 4, ren, TerminalHeadphone, false, 0, 2);
    row("5063D AC 1 capture", F::C5063, "SVA196", 8, 0x4C4A, 0x4155, 1, cap, TerminalMicrophone, true, 0x4020000, 8);
    row("5063E AC 1 render", F::C5063, "SVA196", 8, 0x36F9, 0xC001, 1, ren, TerminalSpeaker, true, 0x3C0024, 8);
    row("5063B AC 2 capture", F::C5063, "SV5063_Panoramic", 9, 0x1234, 1, 2, cap, TerminalMicrophone, true, 0x4020000, 8);
    row("5063B AC 2 render", F::C5063, "SV5063_Panoramic", 9, 0x1234, 1, 2, ren, TerminalHeadphone, true, 0x3C0004, 8);
    // An answer whose flags are 0 looks the same in the record as a refusal, so the status is what
    // separates this row from the next one. The render count differs as well: 8 here, 2 when
    // refused.
    row("5063C AC 1 render", F::C5063, "SV5063-S", 8, 0x1234, 1, 1, ren, TerminalHeadphone, true, 0, 8);
    row("5063C AC 4 render fails", F::C5063, "SV5063-S", 8, 0x1234, 1, 4, ren, TerminalHeadphone, false, 0, 2);
    row("028X1 capture", F::C028X1, "", noChipCode, 0x1234, 1, 0, cap, TerminalMicrophone, true, 0x20200, 8);
    row("028X1B render", F::C028X1, "", noChipCode, 0x3837, 0x6089, 0, ren, TerminalHeadphone, true, 0x3C00A4, 8);
    row("Pelmar028X1 render", F::C028X1, "", noChipCode, 0x0BDA, 0x8773, 0, ren, TerminalSpeaker, true, 0x3C00A4, 8);
    row("5064 capture", F::C5064, "SVA206", 8, 0x1234, 1, 0, cap, TerminalMicrophone, true, 0x4020000, 8);
    row("5248 render", F::C5064, "SVA206", 9, 0x1234, 1, 0, ren, TerminalHeadphone, true, 0x3C0024, 8);
}

// Catches a table row of the wrong class or direction, the 5063 classes
// answering without looking at their AudioControl interface number, a failed
// record left with stale words, and the render channel count not set by the
// record (or by the 5061 and 028X1 parses).
void tst_ChipProbes::featureRecords()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(int, acInterface);
    QFETCH(uint, direction);
    QFETCH(uint, terminal);
    QFETCH(bool, answered);
    QFETCH(uint, flags);
    QFETCH(uint, renderCount);
    SimChipOptions options = ChipRig::options(static_cast<SimChipFamily>(family), reinterpret_cast<const char16_t*>(marker.utf16()),
        code, static_cast<uint16_t>(vendor), static_cast<uint16_t>(product));
    options.audioControlInterface = static_cast<uint8_t>(acInterface);
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    EndpointFeatureRecord record;
    // Filled with 0xEE so that a word the class does not write shows up in the comparison below.
    // The whole record is compared, not just the flags: for a refused query all of it must have
    // been cleared, and for an answered one everything except the flags must be 0.
    std::memset(&record, 0xEE, sizeof(record));
    const NTSTATUS status = ChipRig::hal(*rig)->GetEndpointFeatureRecord(direction, terminal, &record);
    QCOMPARE(status, answered ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL);
    EndpointFeatureRecord expected{};
    expected.featureFlags = flags;
    QVERIFY(std::memcmp(&record, &expected, sizeof(record)) == 0);
    // A null record must be refused for the pairs the class answers as well as for those it does
    // not, so the expected status does not depend on the row.
    QCOMPARE(ChipRig::hal(*rig)->GetEndpointFeatureRecord(direction, terminal, nullptr), STATUS_UNSUCCESSFUL);
    // A row with 0 skips the check, as the 8315 rows do. The rows that reach it are all 1.0 chips,
    // so chip10() is not null here; a row for a 2.0 chip would have to leave the count at 0.
    if (renderCount != 0)
        QCOMPARE(ChipRig::chip10(*rig)->renderChannelCount(), renderCount);
}

void tst_ChipProbes::deviceSwitchThroughThePrivateControl_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("hal");
    QTest::addColumn<bool>("keeps");
    QTest::newRow("028X1") << 0x1234 << 0x0001 << "" << "CHal028X1" << true;
    QTest::newRow("028X1A") << 0x4C4A << 0x1101 << "" << "CHal028X1A" << true;
    QTest::newRow("SV028X1") << 0x0D8C << 0x0334 << "SVA165" << "CHalSV028X1" << true;
    QTest::newRow("Pelmar028X1") << 0x0BDA << 0x8773 << "" << "CHalPelmar028X1" << true;
    QTest::newRow("Dask028X1") << 0x0D8C << 0x0333 << "" << "CHalDask028X1" << true;
    // The one row whose class stores nothing: it reports the switch as 1 from the start and still
    // does after both attempts to change it, whereas the others begin at 0.
    QTest::newRow("028X1B") << 0x3837 << 0x60C4 << "" << "CHal028X1B" << false;
}

// Catches the switch not reaching the chip class, stored by the one class that
// keeps none, or answered with the wrong default.
void tst_ChipProbes::deviceSwitchThroughThePrivateControl()
{
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(QString, marker);
    QFETCH(QString, hal);
    QFETCH(bool, keeps);
    auto rig = ChipRig::make(ChipRig::options(SimChipFamily::C028X1, reinterpret_cast<const char16_t*>(marker.utf16()), noChipCode,
        static_cast<uint16_t>(vendor), static_cast<uint16_t>(product)));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    QCOMPARE(ChipRig::className(*rig), hal.toStdString());
    IDeviceCommon* common = ChipRig::hal(*rig);
    QCOMPARE(common->GetDeviceSwitch(), keeps ? 0u : 1u);
    KFileObject* file = nullptr;
    QCOMPARE(KIoManager::createFile(rig->fdo(), u"\\Vennaric", false, &file), STATUS_SUCCESS);
    // The switch travels in the first of the four input bytes and is reduced to 0 or 1: sending 7
    // must read back as 1, then sending 0 as 0. The non-zero value goes first because the default
    // is already 0, so a lost 0 alone would not be noticed.
    for (uint8_t value : {uint8_t(7), uint8_t(0)}) {
        const uint8_t input[4] = {value, 0, 0, 0};
        uintptr_t information = 0;
        QCOMPARE(KIoManager::deviceControl(file, IOCTL_ZORVI_DEVICE_SWITCH, input, 4, nullptr, 0, &information),
            keeps ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL);
        QCOMPARE(common->GetDeviceSwitch(), keeps ? (value ? 1u : 0u) : 1u);
    }
    QCOMPARE(KIoManager::closeFile(file), STATUS_SUCCESS);
    // Called directly, the class says STATUS_NOT_IMPLEMENTED, while the control request above ends
    // with STATUS_UNSUCCESSFUL for the same refusal. Both values are pinned, so passing the
    // class's own status through to the caller would fail the loop above.
    if (!keeps)
        QCOMPARE(common->SetDeviceSwitch(1), STATUS_NOT_IMPLEMENTED);
}

void tst_ChipProbes::chips410RunNoThread_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("thread");
    QTest::newRow("410B") << "SVA175" << 5 << false;
    QTest::newRow("410LX") << "SVA208" << 2 << false;
    // The contrast to the two rows above: an 8251 must have the thread after the same start, which
    // shows that interruptThreadRunning() does report a running one.
    QTest::newRow("8251") << "SVA132" << 6 << true;
}

// Catches the 410B kind starting the status thread (or its units) through
// the generic start, and Start or Stop reporting a failure.
void tst_ChipProbes::chips410RunNoThread()
{
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(bool, thread);
    // The family is derived from the variant code, which works because 6 belongs to the 8251 row
    // alone. A further row of the 410B family with code 6 would get the wrong chip, and so would
    // an 8251 row with another code.
    const SimChipFamily family = code == 6 ? SimChipFamily::C8251 : SimChipFamily::C410B;
    auto rig = ChipRig::make(ChipRig::options(family, reinterpret_cast<const char16_t*>(marker.utf16()), code, 0x1234, 1));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CHalUsbAudio* audio = ChipRig::usbAudio(*rig);
    QCOMPARE(audio->interruptThreadRunning(), thread);
    // Stop() is called straight on the device interface and not through the driver, so remove() at
    // the end meets a device that is already stopped or, for the 410B kind, stopped and started
    // again. It must still succeed.
    QCOMPARE(ChipRig::hal(*rig)->Stop(), STATUS_SUCCESS);
    QVERIFY(!audio->interruptThreadRunning());
    if (!thread) {
        QCOMPARE(ChipRig::hal(*rig)->Start(), STATUS_SUCCESS);
        QVERIFY(!audio->interruptThreadRunning());
    }
    QCOMPARE(rig->remove(), STATUS_SUCCESS);
}

// Catches the 410LX's delay left out, taken only after a successful request,
// or timed by real time instead of the kernel's clock.
void tst_ChipProbes::chip410LXWaitsAfterEveryRequest()
{
    auto rig = ChipRig::make(ChipRig::options(SimChipFamily::C410B, u"SVA208", 2, 0x1234, 1));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CHalChip10* hal = ChipRig::chip10(*rig);
    QCOMPARE(ChipRig::className(*rig), std::string("CHal410LX"));
    // The second round stalls the read, so the status is a failure but the pause must be just as
    // long. Both rounds use one started device, which also shows that the stall hits a single
    // request.
    for (bool fails : {false, true}) {
        if (fails)
            rig->device().stallNext(URB_FUNCTION_VENDOR_OTHER, CHalChip10::readRegisterRequest);
        // Atomic because the test thread polls it while the reader is running. status is a plain
        // variable and is therefore read after join().
        std::atomic<bool> done{false};
        NTSTATUS status = STATUS_PENDING;
        // The reader holds the clock from its start until it waits (the read's
        // pause), as does every system thread of the driver between its waits.
        KDispatcher::announceClockedThread();
        // Started after the announcement, so the clock counts this thread from before it exists.
        // Otherwise the threads could look settled before the reader has reached its pause, and
        // the 14 ms would pass without it.
        std::thread reader([&] {
            KDispatcher::ClockedThread clocked(true);
            uint8_t value = 0;
            uint32_t length = 1;
            status = hal->ReadData(&value, &length, CHalChip10::readRegisterRequest, 0x1A);
            done = true;
        });
        // The clock may move only once the reader is in its pause, since time advanced earlier
        // would not count towards the wait.
        QTRY_VERIFY_WITH_TIMEOUT(KDispatcher::clockedThreadsSettled(), 60000);
        // The pause is pinned from both sides: after 14 ms the request must not have returned, and
        // 1 ms more, 15 ms in all, must release it.
        VirtualClock::advance(KernelMilliseconds(14));
        // Checked once the reader has looked at the clock again (or ended).
        QTRY_VERIFY_WITH_TIMEOUT(KDispatcher::clockedThreadsSettled(), 60000);
        QVERIFY(!done.load());
        VirtualClock::advance(KernelMilliseconds(1));
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 60000);
        reader.join();
        QCOMPARE(NT_SUCCESS(status), !fails);
    }
    // The 410B waits for nothing.
    auto plain = ChipRig::make(ChipRig::options(SimChipFamily::C410B, u"SVA175", 5, 0x1234, 1));
    QCOMPARE(plain->loadAndStart(), STATUS_SUCCESS);
    uint8_t value = 0;
    uint32_t length = 1;
    // This read runs on the test's own thread with nobody advancing the virtual clock, so a pause
    // in the 410B would have no one to end it.
    QCOMPARE(ChipRig::chip10(*plain)->ReadData(&value, &length, CHalChip10::readRegisterRequest, 0x1A),
        STATUS_SUCCESS);
    QCOMPARE(length, 1u);
}

// Catches the updates' requests with the wrong direction, request or register,
// the bit set in the wrong place, or the other bits of the register lost.
void tst_ChipProbes::bitUpdatePackets()
{
    SimChipOptions options = ChipRig::options(SimChipFamily::C8251, u"SVA132", 6, 0x0D8C, 0x032A);
    // The starting values make the untouched bits visible: 0x01 has a low bit that must survive
    // setting bit 7, and 0xFF has seven bits that must survive clearing it.
    options.registers = {{0xC0, 0xFF}, {0xC4, 0x01}};
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    const auto registers = SimUsbChips::registers(rig->device());
    // Bit 7 is set in register 0xC4 and cleared in 0xC0: 0x01 | 0x80 = 0x81 and 0xFF & 0x7F =
    // 0x7F. A write of the bare bit would leave 0x80 and 0x00.
    QCOMPARE(registers[0xC4], uint8_t(0x81));
    QCOMPARE(registers[0xC0], uint8_t(0x7F));
    for (uint16_t reg : {uint16_t(0xC4), uint16_t(0xC0)}) {
        const auto requests = registerRequests(rig->device(), reg);
        // Exactly one read followed by one write per register. The read asks for one byte with
        // index 0 and carries the register number in the setup value, and the write sends one byte
        // back.
        QCOMPARE(requests.size(), size_t(2));
        // 0xC3: in, vendor, other; 0x43: out, vendor, other.
        QCOMPARE(requests[0].function, URB_FUNCTION_VENDOR_OTHER);
        QVERIFY(requests[0].setup.in);
        QCOMPARE(requests[0].setup.request, uint8_t(2));
        QCOMPARE(requests[0].setup.index, uint16_t(0));
        QCOMPARE(requests[0].setup.length, 1u);
        QVERIFY(!requests[1].setup.in);
        QCOMPARE(requests[1].setup.request, uint8_t(1));
        QCOMPARE(requests[1].outData.size(), size_t(1));
    }
    QCOMPARE(registerRequests(rig->device(), 0xC4)[1].outData[0], uint8_t(0x81));
    // Other products of the chip leave the registers alone.
    auto other = ChipRig::make(ChipRig::options(SimChipFamily::C8251, u"SVA132", 6, 0x0D8C, 0x0166));
    QCOMPARE(other->loadAndStart(), STATUS_SUCCESS);
    QVERIFY(registerRequests(other->device(), 0xC4).empty());
}

// Catches a zero-length write sent after a failed read and reported as
// success, and the probe stopped by the failed update.
void tst_ChipProbes::bitUpdateWithFailedReadWritesNothing()
{
    SimChipOptions options = ChipRig::options(SimChipFamily::C8251, u"SVA132", 6, 0x0D8C, 0x032A);
    options.registers = {{0xC0, 0xFF}, {0xC4, 0x01}};
    auto rig = ChipRig::make(options);
    // Set after the rig is made and before the start, so it hits the first register read of the
    // probe. That is the read of 0xC4, which is updated before 0xC0, as the counts below show.
    rig->device().stallNext(URB_FUNCTION_VENDOR_OTHER, CHalChip10::readRegisterRequest);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    const auto c4 = registerRequests(rig->device(), 0xC4);
    // The one request is the read that failed; no write follows it, so 0xC4 keeps its 0x01. 0xC0
    // still gets its read and write, so the probe went on after the failure and the start
    // succeeded.
    QCOMPARE(c4.size(), size_t(1));
    QVERIFY(c4[0].setup.in);
    QCOMPARE(registerRequests(rig->device(), 0xC0).size(), size_t(2));
    QCOMPARE(SimUsbChips::registers(rig->device())[0xC4], uint8_t(0x01));
    // Called directly, the update gives the read's failure.
    rig->device().stallNext(URB_FUNCTION_VENDOR_OTHER, CHalChip10::readRegisterRequest);
    // The arguments are the bit's new value, the bit number and the register. The count of 2 after
    // this is the failed read of the start plus the failed read of this call, with no write in
    // between.
    QVERIFY(!NT_SUCCESS(ChipRig::chip10(*rig)->UpdateRegisterBit(1, 7, 0xC4)));
    QCOMPARE(registerRequests(rig->device(), 0xC4).size(), size_t(2));
    // The stall is used up, so this update goes through: 0x01 | 0x08 = 0x09. Had either failed
    // update written bit 7 after all, the register would read 0x89.
    QCOMPARE(ChipRig::chip10(*rig)->UpdateRegisterBit(1, 3, 0xC4), STATUS_SUCCESS);
    QCOMPARE(SimUsbChips::registers(rig->device())[0xC4], uint8_t(0x09));
}

void tst_ChipProbes::poolTagsOfTheClasses_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    // The tag of the chip object itself; unitTag is that of its units. Some classes share one tag
    // for both, such as 8315 and 5061, while others leave their units under UAC1 or UAC2.
    QTest::addColumn<QString>("objectTag");
    QTest::addColumn<QString>("unitTag");
    using F = SimChipFamily;
    QTest::newRow("410B") << int(F::C410B) << "SVA175" << 5 << 0x1234 << 1 << "410B" << "UAC1";
    QTest::newRow("410LX") << int(F::C410B) << "SVA208" << 2 << 0x1234 << 1 << "410L" << "UAC1";
    QTest::newRow("8251") << int(F::C8251) << "SVA132" << 6 << 0x1234 << 1 << "8251" << "UAC1";
    QTest::newRow("017X1") << int(F::C017X1) << "" << 8 << 0x35BB << 0xB001 << "07X1" << "UAC1";
    QTest::newRow("8315B") << int(F::C8315) << "SVA201" << 8 << 0x0D8C << 0x033F << "8315" << "8315";
    QTest::newRow("5061") << int(F::C5061) << "SVA192" << 8 << 0x1234 << 1 << "5061" << "5061";
    QTest::newRow("5063C") << int(F::C5063) << "SV5063-S" << 8 << 0x1234 << 1 << "5063" << "5063";
    QTest::newRow("5248") << int(F::C5064) << "SVA206" << 9 << 0x1234 << 1 << "5248" << "5248";
    QTest::newRow("Dask028X1") << int(F::C028X1) << "" << noChipCode << 0x0D8C << 0x0333 << "08x2" << "UAC1";
    QTest::newRow("KPM8427X1GHS") << int(F::C8427X1) << "8427X1" << noChipCode << 0x260D << 0x2019 << "8427"
                                  << "UAC2";
}

// Catches a class allocated under another family's tag, its units under the
// wrong tag, and a factory out of memory that leaves something behind or
// reports another failure.
void tst_ChipProbes::poolTagsOfTheClasses()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(QString, objectTag);
    QFETCH(QString, unitTag);
    // Packs the four characters with the first in the lowest byte, so "410B" becomes 0x42303134.
    // The step through uint8_t keeps a character above 0x7F from being sign-extended over the
    // other bytes. A name must have at least four characters.
    const auto tagOf = [](const QString& name) {
        const QByteArray bytes = name.toLatin1();
        return uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 | uint32_t(uint8_t(bytes[2])) << 16
            | uint32_t(uint8_t(bytes[3])) << 24;
    };
    const SimChipOptions options = ChipRig::options(static_cast<SimChipFamily>(family),
        reinterpret_cast<const char16_t*>(marker.utf16()), code, static_cast<uint16_t>(vendor),
        static_cast<uint16_t>(product));
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    QCOMPARE(KernelPool::liveBlocks(tagOf(objectTag)) > 0, true);
    QVERIFY(KernelPool::liveBlocks(tagOf(unitTag)) > 0);
    // Removal has to lower the count of blocks under this tag, not bring it to zero; anything left
    // for good is for the scope check in cleanup() to find.
    const size_t before = KernelPool::liveBlocks(tagOf(objectTag));
    QCOMPARE(rig->remove(), STATUS_SUCCESS);
    QVERIFY(KernelPool::liveBlocks(tagOf(objectTag)) < before);
    auto starved = ChipRig::make(options);
    QCOMPARE(starved->load(), STATUS_SUCCESS);
    // Armed between load() and start(), so that the driver loads normally and the first allocation
    // under the chip's tag during the start is the one that fails. The start must report the
    // shortage itself, and cleanup() then finds out whether the aborted start left blocks behind.
    KernelPool::failAllocation(tagOf(objectTag), 1);
    QCOMPARE(starved->start(), STATUS_INSUFFICIENT_RESOURCES);
}

// Catches a request block under another tag or not freed, and an out of
// memory that sends the request anyway.
void tst_ChipProbes::vendorRequestBlockOutOfMemory()
{
    SimChipOptions options = ChipRig::options(SimChipFamily::C8251, u"SVA132", 6, 0x0D8C, 0x032A);
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    // The adapter's own request blocks carry the same tag: one block per register request.
    const uint32_t urbTag = CHalChip10::urbTag();
    // No request is in flight at this point, so every earlier block must have been freed. This
    // zero is the baseline that makes the same check after the read meaningful.
    QCOMPARE(KernelPool::liveBlocks(urbTag), size_t(0));
    const size_t allocated = KernelPool::allocationsByTag()[urbTag];
    uint8_t value = 0;
    uint32_t length = 1;
    QCOMPARE(ChipRig::chip10(*rig)->ReadData(&value, &length, CHalChip10::readRegisterRequest, 0x1A),
        STATUS_SUCCESS);
    // The total of allocations tells that one block was used, and the live count that it was freed
    // again. Neither would be enough alone: a live count of 0 also fits a request that took no
    // block under this tag.
    QCOMPARE(KernelPool::allocationsByTag()[urbTag], allocated + 1);
    QCOMPARE(KernelPool::liveBlocks(urbTag), size_t(0));
    const size_t sent = ChipRig::vendorRequests(rig->device()).size();
    KernelPool::failAllocation(urbTag, 1);
    // length goes in as the size of the buffer and comes back as the number of bytes read, so it
    // is set again before the second call. On failure it must be 0, which keeps a caller from
    // using the old content of value.
    length = 1;
    QCOMPARE(ChipRig::chip10(*rig)->ReadData(&value, &length, CHalChip10::readRegisterRequest, 0x1A),
        STATUS_UNSUCCESSFUL);
    QCOMPARE(length, 0u);
    // The number of requests the device has seen is unchanged, so the failure came before anything
    // was sent.
    QCOMPARE(ChipRig::vendorRequests(rig->device()).size(), sent);
}

void tst_ChipProbes::startedEnginesPerFamily_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("hal");
    // Names in the order of the engine index, render engines before the capture engine. The number
    // at the end counts endpoints of the same name: the 8427X1's two speakers are SPKOut00 and
    // SPKOut01, while the 8427X2's headphones and speaker both end in 00.
    QTest::addColumn<QStringList>("engines");
    QTest::addColumn<bool>("asio");
    using F = SimChipFamily;
    QTest::newRow("410B") << int(F::C410B) << "CHal410B" << QStringList{"HPOut00", "MicIn00"} << false;
    QTest::newRow("8251") << int(F::C8251) << "CHal8251" << QStringList{"HPOut00", "MicIn00"} << false;
    QTest::newRow("017X1") << int(F::C017X1) << "CHalSV017X1" << QStringList{"HPOut00", "MicIn00"} << false;
    QTest::newRow("8315") << int(F::C8315) << "CHal8315" << QStringList{"SPKOut00", "MicIn00"} << false;
    QTest::newRow("5061") << int(F::C5061) << "CHal5061" << QStringList{"HPOut00", "SPKOut00", "MicIn00"} << false;
    QTest::newRow("5063") << int(F::C5063) << "CHal5063" << QStringList{"HPOut00", "MicIn00"} << false;
    QTest::newRow("5064") << int(F::C5064) << "CHal5064" << QStringList{"HPOut00", "MicIn00"} << false;
    QTest::newRow("028X1") << int(F::C028X1) << "CHal028X1" << QStringList{"HPOut00", "MicIn00"} << false;
    QTest::newRow("8427X1") << int(F::C8427X1) << "CHal8427X1" << QStringList{"SPKOut00", "SPKOut01", "MicIn00"} << true;
    QTest::newRow("8427X2") << int(F::C8427X2) << "CHal8427X2" << QStringList{"HPOut00", "SPKOut00", "MicIn00"} << true;
}

// Catches a family's device that does not start through the driver's entry
// points, engines missing or misnamed, and the private ASIO interface enabled
// where no endpoint takes part in ASIO or left off where one does: no 1.0
// chip's record marks ASIO, while the 2.0 chips' capture record (third value
// 18) does.
void tst_ChipProbes::startedEnginesPerFamily()
{
    QFETCH(int, family);
    QFETCH(QString, hal);
    QFETCH(QStringList, engines);
    QFETCH(bool, asio);
    auto rig = ChipRig::make(SimUsbChips::family(static_cast<SimChipFamily>(family)));
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    QCOMPARE(ChipRig::className(*rig), hal.toStdString());
    QStringList names;
    for (uint32_t i = 0; i < rig->common()->GetStreamEngineCount(); ++i)
        names << QString::fromStdString(UacDriverRig::text(rig->engineName(i)));
    QCOMPARE(names, engines);
    // One subdevice more than there are engines: the 8427X1 with three engines must have four.
    QCOMPARE(rig->subdevices().size(), size_t(engines.size() + 1));
    QVERIFY(rig->extension()->enumInterfaceId == InterfaceClassEnumPrivate);
    QCOMPARE(rig->extension()->asioEnabled, asio ? 1u : 0u);
    // Removed explicitly so that the status is checked too; the rig's own destruction would not
    // show the case a failure.
    QCOMPARE(rig->remove(), STATUS_SUCCESS);
}

// The .moc include below must stay behind the class definition, because the Q_OBJECT class is
// declared in this source file and the generated code needs to see it complete.
KBAY_TEST_MAIN(tst_ChipProbes)
#include "tst_ChipProbes.moc"

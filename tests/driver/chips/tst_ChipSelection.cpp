// The hardware class chosen for a simulated chip started through the driver
// entry, the add-device routine and the start request: every row of the
// selection (fixed devices, 2.0 and 1.0 markers, the 410B kind's registers,
// variant codes, ids, devices without a marker), markers shorter than the
// compared length, an unsupported protocol, selective suspend of the
// "SVA203"/"SVA181" chips and the "SVA184" chip's register steps.
#include "ChipRig.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

class tst_ChipSelection : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void choosesTheClass_data();
    void choosesTheClass();
    void unsupportedProtocolFailsTheStart();
    void suspendDisallowedFor410BKindMarkers_data();
    void suspendDisallowedFor410BKindMarkers();
    void sva184RegisterStepsBeforeTheClass();
    void failedRegisterReadFailsTheStart();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_ChipSelection::choosesTheClass_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("markerIndex");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("register1A");
    QTest::addColumn<int>("register20");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("hal"); // empty: the start fails with STATUS_UNSUCCESSFUL

    using F = SimChipFamily;
    auto row = [](const char* name, F family, const char* marker, int index, int code, int vendor, int product,
                   const char* hal, int r1A = 0, int r20 = 0) {
        QTest::newRow(name) << int(family) << QString(marker) << index << code << r1A << r20 << vendor << product
                            << QString(hal);
    };
    // Fixed devices, whatever their strings say.
    row("fixed 0BDA:8773", F::C028X1, "SVA132", 0x50, 6, 0x0BDA, 0x8773, "CHalPelmar028X1");
    row("fixed 3837:6046", F::C5063, "", 0, noChipCode, 0x3837, 0x6046, "CHal5063A");
    row("fixed 3837:6009", F::C5063, "SVA192", 0x50, 8, 0x3837, 0x6009, "CHal5063A");
    // USB Audio Class 2.0 by string 0x32.
    row("8427X1 0D8C:0326", F::C8427X1, "8427X1", 0x32, noChipCode, 0x0D8C, 0x0326, "CHalQNR8427X1S21U");
    row("8427X1 36F9:D000", F::C8427X1, "8427X1", 0x32, noChipCode, 0x36F9, 0xD000, "CHalQNR8427X1S21PROMAX");
    row("8427X1-B 36F9:D001", F::C8427X1, "8427X1-B", 0x32, noChipCode, 0x36F9, 0xD001, "CHal8427X1");
    row("8427X1 260D:2019", F::C8427X1, "8427X1", 0x32, noChipCode, 0x260D, 0x2019, "CHalKPM8427X1GHS");
    row("8427X2", F::C8427X2, "8427X2", 0x32, noChipCode, 0x1234, 0x0001, "CHal8427X2");
    row("2.0 other marker", F::C8427X2, "SVA175", 0x32, 5, 0x1234, 0x0001, "CHalUAC20");
    row("2.0 marker at 0x50 only", F::C8427X1, "8427X1", 0x50, noChipCode, 0x36F9, 0xD000, "CHalUAC20");
    row("2.0 marker shorter than 6", F::C8427X1, "8427", 0x32, noChipCode, 0x36F9, 0xD000, "CHalUAC20");
    // The 410B kind's code of registers 0x20 and 0x1A.
    row("SVA130 code 2", F::C410B, "SVA130", 0x50, noChipCode, 0x1234, 1, "CHal410B", 0x04, 0x00);
    row("SVA130 code 4", F::C410B, "SVA130", 0x50, noChipCode, 0x1234, 1, "CHal410B", 0x08, 0x00);
    row("SVA130 code 1", F::C410B, "SVA130", 0x50, noChipCode, 0x1234, 1, "", 0x02, 0x00);
    row("SVA130 code 10", F::C410B, "SVA130", 0x50, noChipCode, 0x1234, 1, "", 0x04, 0x02);
    row("SVA130 code 12 fails", F::C410B, "SVA130", 0x50, 2, 0x1234, 1, "", 0x08, 0x02);
    row("SVA203 0x40", F::C410B, "SVA203", 0x50, noChipCode, 0x1234, 1, "CHal410B", 0x40);
    row("SVA203 0xC0", F::C410B, "SVA203", 0x50, noChipCode, 0x1234, 1, "", 0xC0);
    row("SVA203 0x41", F::C410B, "SVA203", 0x50, noChipCode, 0x1234, 1, "", 0x41);
    row("SVA181 0x7E", F::C410B, "SVA181", 0x50, noChipCode, 0x1234, 1, "CHal410B", 0x7E);
    // By ids and variant codes.
    row("SVA165 0D8C:0334", F::C028X1, "SVA165", 0x50, noChipCode, 0x0D8C, 0x0334, "CHalSV028X1");
    row("SVA165 3837:6089", F::C028X1, "SVA165", 0x50, noChipCode, 0x3837, 0x6089, "CHal028X1");
    row("SVA165 other", F::C028X1, "SVA165", 0x50, noChipCode, 0x3837, 0x6088, "CHalUAC10");
    row("SVA132 code 5", F::C8251, "SVA132", 0x50, 5, 0x1234, 1, "CHal8251");
    row("SVA132 code 6", F::C8251, "SVA132", 0x50, 6, 0x1234, 1, "CHal8251");
    row("SVA132 code 2", F::C8251, "SVA132", 0x50, 2, 0x1234, 1, "CHalUAC10");
    row("SVA132 no code", F::C8251, "SVA132", 0x50, noChipCode, 0x1234, 1, "CHalUAC10");
    row("SVA184 code 2", F::C8251, "SVA184", 0x50, 2, 0x1234, 1, "CHal8251");
    row("SVA184 code 6", F::C8251, "SVA184", 0x50, 6, 0x1234, 1, "CHalUAC10");
    row("SVA192 code 8", F::C5061, "SVA192", 0x50, 8, 0x1234, 1, "CHal5061");
    row("SVA192 code 9", F::C5061, "SVA192", 0x50, 9, 0x1234, 1, "CHalUAC10");
    row("SVA196 36F9:C001", F::C5063, "SVA196", 0x50, 8, 0x36F9, 0xC001, "CHal5063E");
    row("SVA196 4C4A:4155", F::C5063, "SVA196", 0x50, 8, 0x4C4A, 0x4155, "CHal5063D");
    row("SVA196 0D8C:033B", F::C5063, "SVA196", 0x50, 8, 0x0D8C, 0x033B, "CHal5063A");
    row("SVA196 291D:385D", F::C5063, "SVA196", 0x50, 8, 0x291D, 0x385D, "CHal5063A");
    row("SVA196 0A12:4007", F::C5063, "SVA196", 0x50, 8, 0x0A12, 0x4007, "CHal5063A");
    row("SVA196 373B:1091", F::C5063, "SVA196", 0x50, 8, 0x373B, 0x1091, "CHal5063A");
    row("SVA196 41E4:3202", F::C5063, "SVA196", 0x50, 8, 0x41E4, 0x3202, "CHal5063A");
    row("SVA196 41E4:3302", F::C5063, "SVA196", 0x50, 8, 0x41E4, 0x3302, "CHal5063");
    row("SVA196 2B0D:0168", F::C5063, "SVA196", 0x50, 8, 0x2B0D, 0x0168, "CHal5063A");
    row("SVA196 0C26:0E22", F::C5063, "SVA196", 0x50, 8, 0x0C26, 0x0E22, "CHal5063A");
    row("SVA196 3837:600A", F::C5063, "SVA196", 0x50, 8, 0x3837, 0x600A, "CHal5063A");
    row("SVA196 38A6:0020", F::C5063, "SVA196", 0x50, 8, 0x38A6, 0x0020, "CHal5063A");
    row("SVA196 38A6:0003", F::C5063, "SVA196", 0x50, 8, 0x38A6, 0x0003, "CHal5063");
    row("SVA196 code 9", F::C5063, "SVA196", 0x50, 9, 0x36F9, 0xC001, "CHalUAC10");
    row("SV5063-S code 8", F::C5063, "SV5063-S", 0x50, 8, 0x1234, 1, "CHal5063C");
    row("SV5063_Panoramic code 9", F::C5063, "SV5063_Panoramic", 0x50, 9, 0x1234, 1, "CHal5063B");
    row("SV5063_Panoramic code 8", F::C5063, "SV5063_Panoramic", 0x50, 8, 0x1234, 1, "CHalUAC10");
    row("SV5063_Pano shorter than 16", F::C5063, "SV5063_Pano", 0x50, 9, 0x1234, 1, "CHalUAC10");
    row("SVA201 0D8C:033F", F::C8315, "SVA201", 0x50, 8, 0x0D8C, 0x033F, "CHal8315B");
    row("SVA201 0D8C:0341", F::C8315, "SVA201", 0x50, 8, 0x0D8C, 0x0341, "CHal8315A");
    row("SVA201 other", F::C8315, "SVA201", 0x50, 8, 0x0D8C, 0x0340, "CHal8315");
    row("SVA206 code 8", F::C5064, "SVA206", 0x50, 8, 0x1234, 1, "CHal5064");
    row("SVA206 code 9", F::C5064, "SVA206", 0x50, 9, 0x1234, 1, "CHal5248");
    row("SVA175 code 5", F::C410B, "SVA175", 0x50, 5, 0x1234, 1, "CHal410B");
    row("SVA208 at 0x32, code 2", F::C410B, "SVA208", 0x32, 2, 0x1234, 1, "CHal410LX");
    row("SVA208 at 0x32, code 3", F::C410B, "SVA208", 0x32, 3, 0x1234, 1, "CHalUAC10");
    row("sva208 lower case", F::C410B, "sva208", 0x50, 2, 0x1234, 1, "CHalUAC10");
    row("SVA20 shorter than 6", F::C410B, "SVA20", 0x50, 2, 0x1234, 1, "CHalUAC10");
    row("1.0 other marker", F::C410B, "GENERIC-UAC", 0x50, 8, 0x1234, 1, "CHalUAC10");
    // 1.0 without a marker: the code and the ids.
    row("no marker, code 8, 35BB:A006", F::C017X1, "", 0, 8, 0x35BB, 0xA006, "CHalTVL017X1GHS");
    row("no marker, code 8, 35BB:A069", F::C017X1, "", 0, 8, 0x35BB, 0xA069, "CHalTVL017X1GHS");
    row("no marker, code 8, 35BB:B0C7", F::C017X1, "", 0, 8, 0x35BB, 0xB0C7, "CHalTVL017X1GHS");
    row("no marker, code 8, 35BB:B001", F::C017X1, "", 0, 8, 0x35BB, 0xB001, "CHalTorvel017X1");
    row("no marker, code 8, 35BB:A070", F::C017X1, "", 0, 8, 0x35BB, 0xA070, "CHalSV017X1");
    row("no marker, code 7", F::C017X1, "", 0, 7, 0x35BB, 0xA006, "");
    row("no marker, no code, 4C4A:1102", F::C028X1, "", 0, noChipCode, 0x4C4A, 0x1102, "CHal028X1A");
    row("no marker, no code, 3837:6089", F::C028X1, "", 0, noChipCode, 0x3837, 0x6089, "CHal028X1B");
    row("no marker, no code, 3837:60C4", F::C028X1, "", 0, noChipCode, 0x3837, 0x60C4, "CHal028X1B");
    row("no marker, no code, 0D8C:0333", F::C028X1, "", 0, noChipCode, 0x0D8C, 0x0333, "CHalDask028X1");
    row("no marker, no code, other", F::C028X1, "", 0, noChipCode, 0x0D8C, 0x0332, "CHal028X1");
}

// Catches a row tried out of order, a marker compared on the wrong length or
// without case, a product range end left out, the 410B kind's code built from
// the wrong bits, a chip code read where the chip reports none, and a failed
// choice that still starts the device.
void tst_ChipSelection::choosesTheClass()
{
    QFETCH(int, family);
    QFETCH(QString, marker);
    QFETCH(int, markerIndex);
    QFETCH(int, code);
    QFETCH(int, register1A);
    QFETCH(int, register20);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(QString, hal);
    SimChipOptions options = SimUsbChips::family(static_cast<SimChipFamily>(family));
    options.marker = marker.toStdU16String();
    options.markerIndex = static_cast<uint8_t>(markerIndex);
    options.hasCode = code != noChipCode;
    options.code = static_cast<uint8_t>(code < 0 ? 0 : code);
    options.registers = {{0x1A, static_cast<uint8_t>(register1A)}, {0x20, static_cast<uint8_t>(register20)}};
    options.vendorId = static_cast<uint16_t>(vendor);
    options.productId = static_cast<uint16_t>(product);
    auto rig = ChipRig::make(options);
    if (hal.isEmpty()) {
        QCOMPARE(rig->loadAndStart(), STATUS_UNSUCCESSFUL);
        QCOMPARE(ChipRig::className(*rig), std::string());
        return;
    }
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    QCOMPARE(ChipRig::className(*rig), hal.toStdString());
    QVERIFY(rig->common()->GetStreamEngineCount() > 0);
    // Only the generic classes, the 017X1 family and the S21U answer IAudioHal.
    const QStringList answering
        = {"CHalUAC10", "CHalUAC20", "CHalSV017X1", "CHalTVL017X1GHS", "CHalTorvel017X1", "CHalQNR8427X1S21U"};
    QCOMPARE(rig->hal() != nullptr, answering.contains(hal));
    QCOMPARE(rig->remove(), STATUS_SUCCESS);
}

// Catches a protocol other than 1.0 and 2.0 handed to the generic class.
void tst_ChipSelection::unsupportedProtocolFailsTheStart()
{
    const SimChipOptions options = SimUsbChips::family(SimChipFamily::C410B);
    SimUsbDescriptorSet set = SimUsbChips::descriptors(options);
    set.configuration[9 + 7] = 0x30; // the AudioControl interface's protocol
    auto rig = ChipRig::make(options, set);
    QCOMPARE(rig->loadAndStart(), STATUS_UNSUCCESSFUL);
}

void tst_ChipSelection::suspendDisallowedFor410BKindMarkers_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("SVA203") << "SVA203" << noChipCode << false;
    QTest::newRow("SVA181") << "SVA181" << noChipCode << false;
    QTest::newRow("SVA175") << "SVA175" << 5 << true;
}

// Catches selective suspend left armed for the chips that must not suspend,
// or taken from every 410B.
void tst_ChipSelection::suspendDisallowedFor410BKindMarkers()
{
    QFETCH(QString, marker);
    QFETCH(int, code);
    QFETCH(bool, allowed);
    SimChipOptions options = SimUsbChips::family(SimChipFamily::C410B);
    options.marker = marker.toStdU16String();
    options.hasCode = code != noChipCode;
    options.code = static_cast<uint8_t>(code < 0 ? 0 : code);
    options.registers = {{0x1A, 0x40}};
    auto rig = ChipRig::make(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    QCOMPARE(ChipRig::className(*rig), std::string("CHal410B"));
    QCOMPARE(ChipRig::adapter(*rig)->suspendAllowed(), allowed);
    QCOMPARE(rig->remove(), STATUS_SUCCESS);
}

// Catches the "SVA184" steps missing, out of order, with the wrong index or
// data, after the class was created, or a failure of them failing the start.
void tst_ChipSelection::sva184RegisterStepsBeforeTheClass()
{
    SimChipOptions options = SimUsbChips::family(SimChipFamily::C8251);
    options.marker = u"SVA184";
    options.code = 2;
    auto rig = ChipRig::make(options);
    rig->device().stallNext(URB_FUNCTION_VENDOR_OTHER, 0x91);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    QCOMPARE(ChipRig::className(*rig), std::string("CHal8251"));
    std::vector<SimUsbRequestRecord> steps;
    for (const SimUsbRequestRecord& record : ChipRig::vendorRequests(rig->device()))
        if (record.setup.request == 0x90 || record.setup.request == 0x91)
            steps.push_back(record);
    QCOMPARE(steps.size(), size_t(3));
    QCOMPARE(steps[0].setup.request, uint8_t(0x90));
    QVERIFY(steps[0].setup.in);
    QCOMPARE(steps[0].setup.length, 4u);
    QCOMPARE(steps[1].setup.request, uint8_t(0x91));
    QVERIFY(!steps[1].setup.in);
    QCOMPARE(steps[1].setup.value, uint16_t(0));
    QCOMPARE(steps[1].setup.index, uint16_t(0x100));
    QCOMPARE(steps[1].setup.length, 0u);
    QCOMPARE(steps[2].setup.request, uint8_t(0x90));
    QVERIFY(steps[2].setup.in);
    // The other 8251 markers take no steps.
    QCOMPARE(rig->remove(), STATUS_SUCCESS);
    options.marker = u"SVA132";
    options.code = 6;
    auto other = ChipRig::make(options);
    QCOMPARE(other->loadAndStart(), STATUS_SUCCESS);
    for (const SimUsbRequestRecord& record : ChipRig::vendorRequests(other->device()))
        QVERIFY(record.setup.request != 0x90 && record.setup.request != 0x91);
}

// Catches a register read that fails taken as a register of zero.
void tst_ChipSelection::failedRegisterReadFailsTheStart()
{
    SimChipOptions options = SimUsbChips::family(SimChipFamily::C410B);
    options.marker = u"SVA203";
    options.registers = {{0x1A, 0x40}};
    auto rig = ChipRig::make(options);
    // The code query and the register read both use request 0: stall every one.
    rig->device().stallNext(URB_FUNCTION_VENDOR_OTHER, 0x00, 8);
    QCOMPARE(rig->loadAndStart(), STATUS_UNSUCCESSFUL);
}

KBAY_TEST_MAIN(tst_ChipSelection)
#include "tst_ChipSelection.moc"

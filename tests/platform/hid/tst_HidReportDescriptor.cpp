// The report-descriptor parser on descriptors in the layouts devices use, and
// on bytes a faulty or hostile device could send.
#include "HidReportDescriptor.h"
#include "TestMain.h"

#include <QTest>

namespace {

using Ids = QList<quint8>;

struct Expected
{
    quint16 usagePage;
    quint16 usage;
    Ids input;
    Ids output;
    Ids feature;
};

} // namespace

Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(QList<Expected>)

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The boot mouse: three buttons, X and Y, no report ids.
const char* BootMouse =
    "05 01 09 02 A1 01 09 01 A1 00 05 09 19 01 29 03 15 00 25 01 95 03 75 01 81 02"
    " 95 01 75 05 81 01 05 01 09 30 09 31 15 81 25 7F 75 08 95 02 81 06 C0 C0";
// The boot keyboard: modifiers, reserved byte, LEDs (output), six key codes.
const char* BootKeyboard =
    "05 01 09 06 A1 01 05 07 19 E0 29 E7 15 00 25 01 75 01 95 08 81 02 95 01 75 08 81 01"
    " 95 05 75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01 95 06 75 08 15 00 25 65"
    " 05 07 19 00 29 65 81 00 C0";
// Consumer control (volume and mute keys) behind report id 3.
const char* ConsumerControl =
    "05 0C 09 01 A1 01 85 03 15 00 25 01 09 E9 09 EA 09 E2 09 CD 75 01 95 04 81 02"
    " 95 04 81 01 C0";
// A command collection and a report collection of the vendor page on one
// interface, as the Zorvi devices have them: 65-byte reports with ids.
const char* VendorPair =
    "06 00 FF 09 01 A1 01 85 BA 09 01 15 00 26 FF 00 75 08 95 40 81 02 09 01 91 02 C0"
    " 06 00 FF 09 02 A1 01 85 04 09 01 95 40 81 02 85 BD 09 01 95 40 81 02 C0";
// A receiver's interface: keyboard (1), mouse (2), consumer (3), system
// control (4) and a vendor collection with input, output (6) and a feature
// report (7).
const char* Receiver =
    "05 01 09 06 A1 01 85 01 05 07 19 E0 29 E7 15 00 25 01 75 01 95 08 81 02 95 06 75 08"
    " 26 FF 00 19 00 2A FF 00 81 00 05 08 19 01 29 05 95 05 75 01 91 02 95 01 75 03 91 01 C0"
    " 05 01 09 02 A1 01 85 02 09 01 A1 00 05 09 19 01 29 05 95 05 75 01 81 02 95 01 75 03"
    " 81 01 05 01 09 30 09 31 16 01 80 26 FF 7F 75 10 95 02 81 06 09 38 15 81 25 7F 75 08"
    " 95 01 81 06 C0 C0"
    " 05 0C 09 01 A1 01 85 03 19 00 2A 3C 02 15 00 26 3C 02 75 10 95 01 81 00 C0"
    " 05 01 09 80 A1 01 85 04 19 81 29 83 15 00 25 01 75 01 95 03 81 02 95 05 81 01 C0"
    " 06 00 FF 09 01 A1 01 85 06 09 01 15 00 26 FF 00 75 08 95 40 81 02 09 01 91 02"
    " 85 07 09 02 95 40 B1 02 C0";
// A headset's interface: consumer control, two vendor collections and a data
// collection that takes output only; the first collection's usage is a 32-bit
// one (page in the high half), and push and pop keep the vendor page local.
const char* Headset =
    "0B 01 00 0C 00 A1 01 85 01 15 00 25 01 09 E9 09 EA 75 01 95 02 81 02 95 06 81 01 C0"
    " A4 06 00 FF 09 0C A1 01 85 07 09 01 15 00 26 FF 00 75 08 95 40 81 02 C0 B4"
    " 06 00 FF 09 01 A1 01 85 55 09 01 15 00 26 FF 00 75 08 95 40 81 02 09 01 91 02 C0"
    " 06 00 FF 09 02 A1 01 85 41 09 01 95 40 91 02 FE 02 00 AA BB C0";

} // namespace

class tst_HidReportDescriptor : public QObject
{
    Q_OBJECT

private slots:
    // Top-level collections with their usages and report ids.
    void collections_data();
    void collections();
    // Each input report id to the collection that declares it.
    void inputOwner();
    void reportLengths_data();
    void reportLengths();
    // Bytes that a device must not be able to use against the parser.
    void refused_data();
    void refused();
    // Every cut-off of a valid descriptor is refused or parses; none runs past
    // the bytes (the sanitizer build watches the reads).
    void everyCutOffIsSafe();
};

void tst_HidReportDescriptor::collections_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<QList<Expected>>("expected");

    QTest::newRow("boot mouse") << hex(BootMouse) << false
                                << QList<Expected>{{0x01, 0x02, {0}, {}, {}}};
    QTest::newRow("boot keyboard") << hex(BootKeyboard) << false
                                   << QList<Expected>{{0x01, 0x06, {0}, {0}, {}}};
    QTest::newRow("consumer control") << hex(ConsumerControl) << true
                                      << QList<Expected>{{0x0C, 0x01, {3}, {}, {}}};
    QTest::newRow("vendor pair") << hex(VendorPair) << true
                                 << QList<Expected>{{0xFF00, 0x01, {0xBA}, {0xBA}, {}},
                                                    {0xFF00, 0x02, {0x04, 0xBD}, {}, {}}};
    QTest::newRow("receiver, five collections")
        << hex(Receiver) << true
        << QList<Expected>{{0x01, 0x06, {1}, {1}, {}},
                           {0x01, 0x02, {2}, {}, {}},
                           {0x0C, 0x01, {3}, {}, {}},
                           {0x01, 0x80, {4}, {}, {}},
                           {0xFF00, 0x01, {6}, {6}, {7}}};
    QTest::newRow("headset, extended usage, push and pop, long item")
        << hex(Headset) << true
        << QList<Expected>{{0x0C, 0x01, {1}, {}, {}},
                           {0xFF00, 0x0C, {7}, {}, {}},
                           {0xFF00, 0x01, {0x55}, {0x55}, {}},
                           {0xFF00, 0x02, {}, {0x41}, {}}};
}

void tst_HidReportDescriptor::collections()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, numbered);
    QFETCH(QList<Expected>, expected);

    const HidReportDescriptor descriptor = HidReportDescriptor::parse(bytes);
    QVERIFY2(descriptor.isValid(), qPrintable(descriptor.errorText()));
    QCOMPARE(descriptor.usesReportIds(), numbered);
    QCOMPARE(descriptor.collections().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const HidTopLevelCollection& found = descriptor.collections().at(i);
        QCOMPARE(found.usagePage, expected.at(i).usagePage);
        QCOMPARE(found.usage, expected.at(i).usage);
        QCOMPARE(found.inputReportIds, expected.at(i).input);
        QCOMPARE(found.outputReportIds, expected.at(i).output);
        QCOMPARE(found.featureReportIds, expected.at(i).feature);
    }
}

void tst_HidReportDescriptor::inputOwner()
{
    const HidReportDescriptor receiver = HidReportDescriptor::parse(hex(Receiver));
    QCOMPARE(receiver.inputOwner(1), 0);
    QCOMPARE(receiver.inputOwner(3), 2);
    QCOMPARE(receiver.inputOwner(6), 4);
    // A feature report id is no input report's, nor is one nobody declares.
    QCOMPARE(receiver.inputOwner(7), -1);
    QCOMPARE(receiver.inputOwner(0x99), -1);

    const HidReportDescriptor headset = HidReportDescriptor::parse(hex(Headset));
    // The data collection takes output only: its id comes in on none.
    QCOMPARE(headset.inputOwner(0x41), -1);
    QCOMPARE(headset.inputOwner(0x55), 2);
}

void tst_HidReportDescriptor::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("item without its data byte") << hex("05");
    QTest::newRow("two-byte item cut after one") << hex("05 01 09 02 A1 01 06 00");
    QTest::newRow("four-byte item cut") << hex("05 01 0B 01 00");
    QTest::newRow("long item header cut") << hex("FE 10");
    QTest::newRow("long item longer than the bytes") << hex("FE 10 00 01 02 03");
    QTest::newRow("collection left open") << hex("05 01 09 02 A1 01 09 01 A1 00 C0");
    QTest::newRow("end without a collection") << hex("C0");
    QTest::newRow("report id 0") << hex("05 0C 09 01 A1 01 85 00 81 02 C0");
    QTest::newRow("report id above 255") << hex("05 0C 09 01 A1 01 87 00 01 00 00 81 02 C0");
    QTest::newRow("pop without push") << hex("B4");
    QTest::newRow("push without bound") << QByteArray(HidReportDescriptor::MaxGlobalStack + 1, char(0xA4));
    QTest::newRow("nesting without bound")
        << QByteArray::fromHex(QByteArray("a100").repeated(HidReportDescriptor::MaxNesting + 1));
    QTest::newRow("reserved item type") << hex("0C");
    QTest::newRow("report longer than the kernel hands over")
        << hex("06 00 FF 09 01 A1 01 85 01 75 20 97 01 10 00 00 81 02 C0");
    QTest::newRow("longer than a descriptor may be")
        << QByteArray(HidReportDescriptor::MaxSize + 1, '\0');
}

void tst_HidReportDescriptor::refused()
{
    QFETCH(QByteArray, bytes);
    const HidReportDescriptor descriptor = HidReportDescriptor::parse(bytes);
    QVERIFY(!descriptor.isValid());
    QVERIFY(!descriptor.errorText().isEmpty());
    QVERIFY(descriptor.collections().isEmpty());
    QCOMPARE(descriptor.inputOwner(1), -1);
}

void tst_HidReportDescriptor::everyCutOffIsSafe()
{
    for (const char* text : {BootMouse, BootKeyboard, ConsumerControl, VendorPair, Receiver, Headset}) {
        const QByteArray bytes = hex(text);
        const HidReportDescriptor whole = HidReportDescriptor::parse(bytes);
        QVERIFY(whole.isValid());
        for (int length = 0; length < bytes.size(); ++length) {
            // A copy of its own: the parser may read only what it was given.
            const QByteArray cut = QByteArray(bytes.constData(), length);
            const HidReportDescriptor descriptor = HidReportDescriptor::parse(cut);
            if (!descriptor.isValid())
                continue;
            // What parses is the whole descriptor's first collections.
            QVERIFY(descriptor.collections().size() <= whole.collections().size());
            for (int i = 0; i < descriptor.collections().size(); ++i)
                QCOMPARE(descriptor.collections().at(i).usage, whole.collections().at(i).usage);
        }
    }
}

void tst_HidReportDescriptor::reportLengths_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("collection");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("feature");
    QTest::newRow("boot mouse, no report ids") << hex(BootMouse) << 0 << 4 << 0 << 0;
    QTest::newRow("boot keyboard, LEDs out") << hex(BootKeyboard) << 0 << 9 << 2 << 0;
    QTest::newRow("consumer bits") << hex(ConsumerControl) << 0 << 2 << 0 << 0;
    QTest::newRow("vendor command collection") << hex(VendorPair) << 0 << 65 << 65 << 0;
    QTest::newRow("vendor report collection, two ids") << hex(VendorPair) << 1 << 65 << 0 << 0;
    QTest::newRow("receiver keyboard") << hex(Receiver) << 0 << 8 << 2 << 0;
}

// Fault caught: report lengths that leave out the id byte or a field, so that
// a reader's buffer is too short for the device's report.
void tst_HidReportDescriptor::reportLengths()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, collection);
    QFETCH(int, input);
    QFETCH(int, output);
    QFETCH(int, feature);
    const HidReportDescriptor descriptor = HidReportDescriptor::parse(bytes);
    QVERIFY(descriptor.isValid());
    const HidTopLevelCollection& found = descriptor.collections().at(collection);
    QCOMPARE(found.inputReportLength, input);
    QCOMPARE(found.outputReportLength, output);
    QCOMPARE(found.featureReportLength, feature);
}

KBAY_TEST_GUILESS_MAIN(tst_HidReportDescriptor)
#include "tst_HidReportDescriptor.moc"

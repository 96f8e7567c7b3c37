// The product model table: which models each product line lists, the fields of
// every row as the product lists give them, and the product-id rules the device
// query and the pairing pages rely on when they name a device by its ids.
#include "DeviceModelTable.h"
#include "TestMain.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <climits>

namespace {

using Table = DeviceModelTable::Table;

// These numbers are passed to rowsOfVariant as the variant. 0 selects the rows of both lines
// together, so a count for Both is the sum of the other two, as in 143 + 43 = 186.
constexpr int Both = 0;
constexpr int Main = DeviceModelTable::MainLine;
constexpr int Cafe = DeviceModelTable::CafeLine;

// Which product ids a model carries: on its own cable, behind its receiver, over
// Bluetooth LE.
enum Form { Cable = 1, Receiver = 2, Ble = 4 };

// One command collection as a product group gives it. shared() takes two of these, one for the
// cable and one for the receiver, and groups fill them by position. The three members have the
// same type, so swapped numbers in a group still compile and show up only when rowFields runs.
struct Collection
{
    quint16 iface;
    quint16 usage;
    quint16 usageReport;
};

// The fields that every model of one product group shares; the three product ids
// are left 0.
DeviceModelRecord shared(quint16 type, quint16 chip, quint16 wirelessChip, Collection cable,
                         Collection receiver, quint16 flag, quint16 bleUsage,
                         quint16 bleUsagePage)
{
    // The ids are not assigned below, so they must start at 0 in a fresh record. rowFields clears
    // the same three ids in the table's row before comparing, and a nonzero start value here would
    // make every row differ.
    DeviceModelRecord r;
    // The vendor id is written as a number and not taken from DeviceModelTable, so a changed
    // constant there cannot change the expected value along with it. onlyKnownValues ties the rows
    // to the constant separately.
    r.vendorId = 0x24AE;
    r.deviceType = type;
    r.chipType = chip;
    r.wirelessChipType = wirelessChip;
    r.interfaceNumber = cable.iface;
    r.usage = cable.usage;
    r.usageReport = cable.usageReport;
    r.wirelessInterfaceNumber = receiver.iface;
    r.wirelessUsage = receiver.usage;
    r.wirelessUsageReport = receiver.usageReport;
    r.flag = flag;
    r.bleUsage = bleUsage;
    r.bleUsagePage = bleUsagePage;
    return r;
}

// Models that agree in line, shared fields and forms. forms is an OR of Form bits: Cable |
// Receiver is 3, Receiver | Ble is 6, and the three together are 7. A model that differs in just
// one of these needs a group of its own; the first three groups have equal fields and differ only
// in forms 2, 3 and 7.
struct ModelGroup
{
    int line;
    DeviceModelRecord fields;
    int forms;
    QStringList names;
};

// The product lists, group by group, written out independently of the table.
const QVector<ModelGroup>& modelGroups()
{
    // Built once on the first call and then shared by reference. The order of groups and names has
    // no effect on the results, because everyModelListedOnce sorts the names and rowFields looks
    // each one up. A new model has to be added here, and the row counts further down change with
    // it.
    static const QVector<ModelGroup> groups = {
        {Main, shared(0, 2, 2, {2, 0x0E, 0x02}, {2, 0x0E, 0x02}, 1, 0x0E, 0x00),
         Receiver,
         {"TelinkKB 2.4G"}},
        {Main, shared(0, 2, 2, {2, 0x0E, 0x02}, {2, 0x0E, 0x02}, 1, 0x0E, 0x00),
         Cable | Receiver,
         {"Y700diy-98", "Y700diy-87", "Y700diy-75", "Y700diy-98 LRV", "Y700diy-75 LRV", "S67"}},
        {Main, shared(0, 2, 2, {2, 0x0E, 0x02}, {2, 0x0E, 0x02}, 1, 0x0E, 0x00),
         Cable | Receiver | Ble,
         {"H83 Air"}},
        {Main, shared(0, 0, 0, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 1, 0x0E, 0x00),
         Cable | Receiver,
         {"H83", "H67"}},
        {Main, shared(0, 8, 11, {0, 0x0E, 0x02}, {1, 0x0E, 0x12}, 0, 0x00, 0x00),
         Cable | Receiver,
         {"N67"}},
        {Main, shared(0, 8, 11, {0, 0x0E, 0x02}, {1, 0x0E, 0x12}, 0, 0x00, 0x00),
         Cable | Receiver | Ble,
         {"Z80"}},
        {Main, shared(0, 8, 11, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable | Receiver,
         {"N67-Old"}},
        {Main, shared(0, 0, 0, {0, 0x06, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable | Receiver | Ble,
         {"P67"}},
        {Main, shared(0, 15, 187, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x06, 0x01),
         Cable | Receiver | Ble,
         {"T9950L"}},
        {Main, shared(0, 2, 4, {2, 0x0E, 0x02}, {2, 0x0E, 0x02}, 0, 0x0E, 0x00),
         Receiver | Ble,
         {"AIKeyboard"}},
        {Main, shared(1, 6, 11, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable | Receiver,
         {"KXL15Mouse", "KXL15MouseNew"}},
        {Main, shared(1, 6, 11, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x06, 0x01),
         Cable | Receiver | Ble,
         {"KX0", "KX1", "KX2", "KX3", "KX3S", "KX6", "KX7", "KX9", "KX0 MAX", "KX1 MAX", "KX2 MAX",
          "KX3MAX", "KX3S MAX", "KX6 MAX", "KX7MAX", "KX9MAX", "KXL15MouseAir", "KX0Air MAX",
          "KX3SAir MAX", "KX2K MAX", "KX9S V2", "KX7S V2", "KX4 V2", "KX2S V2", "KX7 V2", "KX3 V2",
          "KX3S V2", "KX9 V2", "KX2 V2", "KX1S V2", "KX8 V2", "KX3 PRO V2", "KX3S PRO V2",
          "KX7 PRO V2", "KX7S PRO V2", "KX9 PRO V2", "KX9S PRO V2"}},
        {Main, shared(1, 17, 17, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x06, 0x01),
         Cable | Receiver | Ble,
         {"KXLM20Mouse", "KX9S MAX V2", "KX7S MAX V2", "KX4 MAX V2", "KX2S MAX V2", "KX7 MAX V2",
          "KX3 MAX V2", "KX3S MAX V2", "KX9 MAX V2", "KX2 MAX V2", "KX1S MAX V2", "KX8 MAX V2",
          "KX3Air MAX V2", "KX3SAir MAX V2", "KX7Air MAX V2", "KX7SAir MAX V2", "KX9Air MAX V2",
          "KX9SAir MAX V2"}},
        {Main, shared(1, 3, 3, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x06, 0x01),
         Cable | Receiver | Ble,
         {"KXH20Mouse", "KX0 MAX MASTER", "KX3S MAX MASTER", "KX0Air MAX MASTER V2",
          "KX3SAir MAX MASTER V2", "KX2Air MAX MASTER V2", "KX3 MAX MASTER V2",
          "KX3S MAX MASTER V2", "KX7 MAX MASTER V2", "KX7S MAX MASTER V2", "KX9 MAX MASTER V2",
          "KX9S MAX MASTER V2"}},
        {Main, shared(1, 15, 187, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x06, 0x01),
         Cable | Receiver | Ble,
         {"KX7SE"}},
        {Main, shared(1, 4, 4, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable | Receiver,
         {"KX7ULTRA NL"}},
        {Main, shared(1, 18, 18, {3, 0x92, 0x02}, {3, 0x92, 0x02}, 0, 0x00, 0x00),
         Cable | Receiver,
         {"KX2 TL"}},
        {Main, shared(1, 10, 10, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x01, 0x0C),
         Cable | Receiver | Ble,
         {"LW760 NL"}},
        {Main, shared(1, 7, 7, {2, 0x0E, 0x02}, {5, 0x0E, 0x02}, 0, 0x01, 0x0C),
         Cable | Receiver | Ble,
         {"LW760AI"}},
        {Main, shared(1, 13, 13, {2, 0x0E, 0x02}, {2, 0x0E, 0x02}, 0, 0x01, 0x0C),
         Receiver | Ble,
         {"W360 Smart", "F10-L", "J10", "W180", "W180 Silent"}},
        {Main, shared(1, 13, 13, {2, 0x0E, 0x02}, {2, 0x0E, 0x02}, 0, 0x01, 0x0C),
         Receiver,
         {"W30 Smart", "F10-M"}},
        {Main, shared(1, 7, 7, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x01, 0x0C),
         Receiver,
         {"TelinkMS 2.4G"}},
        {Main, shared(1, 7, 7, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x01, 0x0C),
         Cable | Receiver | Ble,
         {"LW760", "LW760 Mini", "LW560", "LW550", "LW750", "LW760 Infinity"}},
        {Main, shared(1, 0, 0, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 1, 0x0E, 0x00),
         Cable | Receiver,
         {"KX9Air HSDM", "KX9Air HSDM_B", "KX9PRO HSDM", "KX9PRO HSDM_B", "KX1PRO HSDM",
          "KX1PRO HSDM_B", "KX3PRO HSDM", "KX3PRO HSDM_B", "KX1PRO MAX HSDM", "KX1PRO MAX HSDM_B",
          "KX1Air MAX HSDM", "KX1Air MAX HSDM_B", "KX3PRO MAX HSDM", "KX0PRO 4K", "KX0PRO 4K_B",
          "KX0Mini 4K", "KX0Mini 4K_B", "Y20PRO 4K", "Y20PRO 4K_B", "Y200PRO 4K", "Y200PRO 4K_B",
          "KX9PRO 4K", "KX9PRO 4K_B", "KX2PRO 4K", "KX2PRO 4K_B", "Y30PRO 4K", "Y30PRO 4K_B"}},
        {Main, shared(1, 9, 9, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable | Receiver,
         {"KX9PRO", "KX9PRO MINI", "KX9AIR LITE", "Y300PRO"}},
        {Main, shared(1, 9, 9, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Receiver,
         {"KX9PRO-4K", "KX9PRO MINI-4K", "KX9AIR LITE-4K", "Y300PRO-4K"}},
        {Main, shared(3, 12, 12, {0, 0x01, 0x0C}, {0, 0x01, 0x0C}, 0, 0x00, 0x00),
         Receiver,
         {"TZ6"}},
        {Main, shared(4, 2, 2, {2, 0x0E, 0x02}, {2, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable,
         {"U6 PLUS", "U5 PLUS"}},
        {Main, shared(5, 11, 11, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable,
         {"NQR8 PLUS"}},
        {Cafe, shared(0, 8, 8, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable,
         {"RQK900-98RT", "RQK900-83RT", "RQK900-75RT"}},
        {Cafe, shared(1, 9, 9, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable,
         {"RQM612", "RQM622", "RQM652", "RQM662", "RQM670", "RQM672", "RQM612S", "RQM622S",
          "RQM652S", "RQM662S", "RQM672S", "Y30PRO", "Y30S", "Y20PRO", "Y20S", "KX90PRO", "RQM600",
          "RQM612_73", "RQM612S_73"}},
        {Cafe, shared(1, 6, 6, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable | Receiver,
         {"RQM612MAXTest"}},
        {Cafe, shared(1, 11, 11, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable,
         {"RQM612MAX", "RQM622MAX", "RQM652MAX", "RQM662MAX", "RQM672MAX", "RQM612PRO",
          "RQM622PRO", "RQM652PRO", "RQM662PRO", "RQM672PRO", "RQM612ACE"}},
        {Cafe, shared(3, 6, 6, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable,
         {"RQH750"}},
        {Cafe, shared(5, 9, 9, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Receiver,
         {"NQR6"}},
        {Cafe, shared(5, 11, 11, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable,
         {"RQPR5", "RQPR8PRO", "RQPR7PRO", "RQPR8", "RQPR7"}},
        {Cafe, shared(6, 6, 6, {3, 0x01, 0x8C}, {3, 0x01, 0x8C}, 0, 0x00, 0x00),
         Cable,
         {"RQPR3"}},
        {Cafe, shared(7, 9, 9, {1, 0x0E, 0x02}, {1, 0x0E, 0x02}, 0, 0x00, 0x00),
         Cable,
         {"NW3"}},
    };
    return groups;
}

// Turns a record into one line of text, so that a failed QCOMPARE prints the fields of both
// records side by side instead of only reporting that they differ. The group of "TelinkKB 2.4G"
// gives "0x24ae 0x0 0x0 0x0 0x2 0xe 0x2 0x2 0x2 0xe 0x2 0x2 0x0 0x1 0xe 0x0".
QString describe(const DeviceModelRecord& r)
{
    // Records are compared through this list alone, so a field that is not in it can differ
    // without failing a test. A field added to the record must be added here too.
    const QList<quint16> fields = {r.vendorId, r.productId, r.wirelessProductId, r.deviceType,
                                   r.interfaceNumber, r.usage, r.usageReport, r.chipType,
                                   r.wirelessInterfaceNumber, r.wirelessUsage,
                                   r.wirelessUsageReport, r.wirelessChipType, r.bleProductId,
                                   r.flag, r.bleUsage, r.bleUsagePage};
    QStringList parts;
    for (quint16 f : fields)
        parts << QStringLiteral("0x%1").arg(f, 0, 16);
    return parts.join(QLatin1Char(' '));
}

// Pads to four digits, so ids line up in failure messages: 1 becomes "0x0001". toUpper() also
// raises the prefix, giving "0X418A", and the replace turns it back to "0x418A"; X is no
// hexadecimal digit, so nothing but the prefix can match.
QString hex(quint16 v)
{
    return QStringLiteral("0x%1").arg(v, 4, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
}

// The rows of both lines, fetched once and kept. The loops below call allRows() once for cbegin()
// and again for cend(), which is valid only because both calls return the same object; returning
// by value would pair iterators of two different tables.
const Table& allRows()
{
    static const Table table = DeviceModelTable::rowsOfVariant(Both);
    return table;
}

// The models whose Bluetooth LE id is not their cable id. blePidIsCableIdWhereBothExist reads this
// in both directions: a model missing here must have equal ids, and a model listed here must have
// different ones.
const QSet<QString> differentBlePid = {"H83 Air", "Z80", "P67"};

} // namespace

// Lets a record be stored in a test data column; addColumn and QFETCH in the rowFields pair need
// the type to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(DeviceModelRecord)

class tst_DeviceModelTable : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: a slot ending in _data fills the rows, and the slot without
    // the ending runs once for each of them. Renaming one of a pair means renaming the other, or
    // QFETCH finds no data.
    void variantSelectsLines_data();
    void variantSelectsLines();
    void bothLinesAreTheUnionOfTwoDisjointLines();
    void everyModelListedOnce_data();
    void everyModelListedOnce();
    void rowFields_data();
    void rowFields();
    void onlyKnownValues();

    void rowsPerDeviceType_data();
    void rowsPerDeviceType();
    void rowsPerChipType_data();
    void rowsPerChipType();
    void wirelessChipType_data();
    void wirelessChipType();
    void wirelessChipTypeDiffersOnlyInTheKnownRows();

    void productIdsOfRealDevices_data();
    void productIdsOfRealDevices();
    void sharedIdentifiers_data();
    void sharedIdentifiers();
    void otherIdentifiersInOneRowOnly();
    void blePidIsCableIdWhereBothExist();

    void keysAreExact_data();
    void keysAreExact();
    void noKeysDifferOnlyInCase();
    void traversalOrder_data();
    void traversalOrder();
    void copiesAreIndependent();
};

// A variant selects lines by its exact number: a masked or unsigned-wrapped
// variant would hand the café line to the main edition or the other way round.
void tst_DeviceModelTable::variantSelectsLines_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("rows");
    QTest::newRow("both lines") << Both << 186;
    QTest::newRow("main line") << Main << 143;
    QTest::newRow("internet-café line") << Cafe << 43;
    // 3 is 1 | 2, so it would return rows if the variant were read as a bit mask. It has to give
    // an empty table like the other unknown numbers below.
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("257 (1 in its low byte)") << 257 << 0;
    QTest::newRow("258 (2 in its low byte)") << 258 << 0;
    QTest::newRow("INT_MAX") << INT_MAX << 0;
    QTest::newRow("INT_MIN") << INT_MIN << 0;
}

void tst_DeviceModelTable::variantSelectsLines()
{
    QFETCH(int, variant);
    QFETCH(int, rows);
    QCOMPARE(DeviceModelTable::rowsOfVariant(variant).size(), rows);
}

void tst_DeviceModelTable::bothLinesAreTheUnionOfTwoDisjointLines()
{
    const Table main = DeviceModelTable::rowsOfVariant(Main);
    const Table cafe = DeviceModelTable::rowsOfVariant(Cafe);
    // Checked before the union is built, because insert() replaces the row of an existing key: a
    // name in both lines would silently lose its main-line row in united.
    for (auto it = cafe.cbegin(); it != cafe.cend(); ++it)
        QVERIFY2(!main.contains(it.key()), qPrintable(it.key() + " is in both lines"));

    Table united = main;
    for (auto it = cafe.cbegin(); it != cafe.cend(); ++it)
        united.insert(it.key(), it.value());
    // The names are compared before the fields, since value() returns a default record for an
    // absent key and the loop below would then report wrong fields instead of a missing model.
    QCOMPARE(allRows().keys(), united.keys());
    for (auto it = united.cbegin(); it != united.cend(); ++it)
        QCOMPARE(describe(allRows().value(it.key())), describe(it.value()));
}

// A misspelt, missing or extra name: the device would be listed under no name, or
// the query would name devices after a model that does not exist.
void tst_DeviceModelTable::everyModelListedOnce_data()
{
    QTest::addColumn<int>("line");
    QTest::newRow("main line") << Main;
    QTest::newRow("internet-café line") << Cafe;
}

void tst_DeviceModelTable::everyModelListedOnce()
{
    QFETCH(int, line);
    QStringList expected;
    for (const ModelGroup& group : modelGroups()) {
        if (group.line == line)
            expected += group.names;
    }
    // Tests the expected lists themselves: a name written in two groups makes the set smaller than
    // the list. Without this, the comparison below would fail and seem to blame the table.
    QCOMPARE(QSet<QString>(expected.cbegin(), expected.cend()).size(), expected.size());
    // keys() comes in ascending case-sensitive order and the default sort() uses the same order,
    // so the lists can be compared element by element. One comparison then catches missing, extra
    // and misspelt names.
    expected.sort();
    QCOMPARE(DeviceModelTable::rowsOfVariant(line).keys(), expected);
}

// Every field of every row but the product ids, and which product ids are present:
// a wrong interface or usage and the query never finds the command collection, a
// product id where the model has no such form claims another device's collection.
void tst_DeviceModelTable::rowFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("line");
    QTest::addColumn<DeviceModelRecord>("fields");
    QTest::addColumn<int>("forms");
    // Each name becomes its own data row carrying the fields of its group, so a failure names the
    // model. The values must be streamed in the order of the columns above.
    for (const ModelGroup& group : modelGroups()) {
        for (const QString& name : group.names)
            QTest::newRow(qPrintable(name)) << name << group.line << group.fields << group.forms;
    }
}

void tst_DeviceModelTable::rowFields()
{
    QFETCH(QString, name);
    QFETCH(int, line);
    QFETCH(DeviceModelRecord, fields);
    QFETCH(int, forms);

    // The row is looked up in the table of its own line and not in allRows(), so a model filed
    // under the other line fails at the next check.
    const Table table = DeviceModelTable::rowsOfVariant(line);
    // Must come before value(), which returns a default record for an unknown name.
    QVERIFY(table.contains(name));
    // A changeable copy, because the ids are cleared further down.
    DeviceModelRecord row = table.value(name);
    // The conversion to bool is needed because the masks give 1, 2 or 4. For "AIKeyboard" forms is
    // 6: 6 & 1 is 0, so its cable id must be 0, while 6 & 2 and 6 & 4 are nonzero, so the receiver
    // and Bluetooth LE ids must be present.
    QCOMPARE(row.productId != 0, bool(forms & Cable));
    QCOMPARE(row.wirelessProductId != 0, bool(forms & Receiver));
    QCOMPARE(row.bleProductId != 0, bool(forms & Ble));

    // The groups hold no ids, so these are cleared after their presence is tested. Their values
    // are compared in productIdsOfRealDevices.
    row.productId = row.wirelessProductId = row.bleProductId = 0;
    QCOMPARE(describe(row), describe(fields));
}

void tst_DeviceModelTable::onlyKnownValues()
{
    // The values left out here, type 2 and chips 1, 5, 14 and 16, are the ones for which the count
    // tests below expect 0 rows. A new type or chip needs both places updated.
    const QSet<quint16> types = {0, 1, 3, 4, 5, 6, 7};
    const QSet<quint16> chips = {0, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 18};
    for (auto it = allRows().cbegin(); it != allRows().cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        QVERIFY2(it->vendorId == DeviceModelTable::VendorId, name);
        QVERIFY2(types.contains(it->deviceType), name);
        QVERIFY2(chips.contains(it->chipType), name);
        QVERIFY2(it->flag <= 1, name);
    }
}

void tst_DeviceModelTable::rowsPerDeviceType_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rows");
    // The counts check each other: the rows for "both" add up to 186, those for "main" to 143 and
    // those for "café" to 43, and each "both" count is the sum of the two lines, such as 154 = 123
    // + 31 for type 1. A model added to one line changes two entries.
    const struct { int variant; const char* line; int type; int rows; } counts[] = {
        {Both, "both", 0, 19}, {Both, "both", 1, 154}, {Both, "both", 2, 0},
        {Both, "both", 3, 2}, {Both, "both", 4, 2}, {Both, "both", 5, 7},
        {Both, "both", 6, 1}, {Both, "both", 7, 1},
        {Main, "main", 0, 16}, {Main, "main", 1, 123}, {Main, "main", 3, 1},
        {Main, "main", 4, 2}, {Main, "main", 5, 1}, {Main, "main", 6, 0}, {Main, "main", 7, 0},
        {Cafe, "café", 0, 3}, {Cafe, "café", 1, 31}, {Cafe, "café", 3, 1},
        {Cafe, "café", 4, 0}, {Cafe, "café", 5, 6}, {Cafe, "café", 6, 1}, {Cafe, "café", 7, 1},
    };
    for (const auto& c : counts)
        QTest::addRow("%s, type %d", c.line, c.type) << c.variant << c.type << c.rows;
}

void tst_DeviceModelTable::rowsPerDeviceType()
{
    QFETCH(int, variant);
    QFETCH(int, type);
    QFETCH(int, rows);
    const Table table = DeviceModelTable::rowsOfVariant(variant);
    // Counts by walking the values, so a type that no row has gives 0 and can be compared like the
    // others.
    int found = 0;
    for (const DeviceModelRecord& r : table)
        found += r.deviceType == type ? 1 : 0;
    QCOMPARE(found, rows);
}

void tst_DeviceModelTable::rowsPerChipType_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("rows");
    // Each entry gives the count for both lines, then main, then café, so the second number is the
    // sum of the last two: chip 9 has 29 = 8 + 21. The columns add up to 186, 143 and 43, which is
    // a quick check after an edit.
    const struct { int chip; int both; int main; int cafe; } counts[] = {
        {0, 30, 30, 0}, {1, 0, 0, 0}, {2, 11, 11, 0}, {3, 12, 12, 0}, {4, 1, 1, 0},
        {5, 0, 0, 0}, {6, 42, 39, 3}, {7, 8, 8, 0}, {8, 6, 3, 3}, {9, 29, 8, 21},
        {10, 1, 1, 0}, {11, 17, 1, 16}, {12, 1, 1, 0}, {13, 7, 7, 0}, {14, 0, 0, 0},
        {15, 2, 2, 0}, {16, 0, 0, 0}, {17, 18, 18, 0}, {18, 1, 1, 0},
    };
    // One entry becomes three data rows, each with the chip in its label, so a failure shows which
    // line is off.
    for (const auto& c : counts) {
        QTest::addRow("both, chip %d", c.chip) << Both << c.chip << c.both;
        QTest::addRow("main, chip %d", c.chip) << Main << c.chip << c.main;
        QTest::addRow("café, chip %d", c.chip) << Cafe << c.chip << c.cafe;
    }
}

void tst_DeviceModelTable::rowsPerChipType()
{
    QFETCH(int, variant);
    QFETCH(int, chip);
    QFETCH(int, rows);
    const Table table = DeviceModelTable::rowsOfVariant(variant);
    int found = 0;
    for (const DeviceModelRecord& r : table)
        found += r.chipType == chip ? 1 : 0;
    QCOMPARE(found, rows);
}

// The receiver's chip family picks the protocol spoken behind the receiver; the
// café line's chip-6 and chip-8 models keep their own family there.
void tst_DeviceModelTable::wirelessChipType_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("type");      // -1: any
    QTest::addColumn<QString>("name");  // empty: any
    QTest::addColumn<int>("wirelessChip");
    QTest::addColumn<int>("rows");
    // The name and the type narrow the chip filter where one chip has several wireless chips.
    // Main-line chip 15 is both a keyboard and a mouse, and chip 2 maps to 4 for "AIKeyboard" but
    // to 2 for "Y700diy-98".
    QTest::newRow("main chip-6 mice") << Main << 6 << 1 << QString() << 11 << 39;
    QTest::newRow("main chip-8 keyboards") << Main << 8 << 0 << QString() << 11 << 3;
    QTest::newRow("T9950L") << Main << 15 << 0 << "T9950L" << 187 << 1;
    QTest::newRow("KX7SE") << Main << 15 << 1 << "KX7SE" << 187 << 1;
    QTest::newRow("AIKeyboard") << Main << 2 << 0 << "AIKeyboard" << 4 << 1;
    QTest::newRow("other chip-2 keyboards keep 2") << Main << 2 << 0 << "Y700diy-98" << 2 << 1;
    // The type is left open because the three café chip-6 rows have three different types: 1 for
    // "RQM612MAXTest", 3 for "RQH750" and 6 for "RQPR3".
    QTest::newRow("café chip-6 rows keep 6") << Cafe << 6 << -1 << QString() << 6 << 3;
    QTest::newRow("café chip-8 rows keep 8") << Cafe << 8 << -1 << QString() << 8 << 3;
}

void tst_DeviceModelTable::wirelessChipType()
{
    QFETCH(int, variant);
    QFETCH(int, chip);
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(int, wirelessChip);
    QFETCH(int, rows);
    const Table table = DeviceModelTable::rowsOfVariant(variant);
    int found = 0;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // A type of -1 or an empty name switches its own condition off; the chip always has to
        // match.
        if (it->chipType != chip || (type >= 0 && it->deviceType != type)
            || (!name.isEmpty() && it.key() != name))
            continue;
        ++found;
        QVERIFY2(it->wirelessChipType == wirelessChip, qPrintable(it.key()));
    }
    // Without this count a filter that matches no row would pass, because the check inside the
    // loop would never run.
    QCOMPARE(found, rows);
}

void tst_DeviceModelTable::wirelessChipTypeDiffersOnlyInTheKnownRows()
{
    // 39 main-line chip-6 mice, 3 main-line chip-8 keyboards, T9950L, KX7SE, AIKeyboard.
    int differing = 0;
    // wirelessChipType shows that the 45 known rows differ. A total of exactly 45 over both lines
    // then leaves no room for another row whose two chips differ.
    for (auto it = allRows().cbegin(); it != allRows().cend(); ++it)
        differing += it->wirelessChipType != it->chipType ? 1 : 0;
    QCOMPARE(differing, 39 + 3 + 2 + 1);
}

// The ids real devices report, one line per model and form, read from
// known-product-ids.csv: a device is found by these ids or not at all.
void tst_DeviceModelTable::productIdsOfRealDevices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("form");
    QTest::addColumn<quint16>("id");

    // KNOWN_PRODUCT_IDS must expand to a string literal, as QStringLiteral accepts nothing else.
    QFile file(QStringLiteral(KNOWN_PRODUCT_IDS));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), KNOWN_PRODUCT_IDS);
    QSet<QString> seen;
    bool header = true;
    while (!file.atEnd()) {
        // readLine() keeps the line ending, and trimmed() removes it together with outer spaces. A
        // line of blanks therefore becomes empty and is skipped.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The first line that is neither blank nor a comment must be this exact header. That fixes
        // the column order on which the cell indexes below depend.
        if (header) {
            QCOMPARE(line, QStringLiteral("model,form,id"));
            header = false;
            continue;
        }
        const QStringList cells = line.split(QLatin1Char(','));
        QCOMPARE(cells.size(), 3);
        bool ok = false;
        const uint id = cells[2].toUInt(&ok, 16);
        // toUInt() returns 0 for unreadable text, so ok is needed to tell this from a real 0. The
        // range is tested before the cast to quint16 below, which would cut 0x1418A down to 0x418A
        // and compare a wrong id as if it were valid.
        QVERIFY2(ok && id <= 0xFFFF, qPrintable(line));
        // Model and form together make up the key, since one model may have up to three lines. It
        // also serves as the label of the data row.
        const QString key = cells[0] + QLatin1Char(' ') + cells[1];
        QVERIFY2(!seen.contains(key), qPrintable(key + " is listed twice"));
        seen.insert(key);
        QTest::newRow(qPrintable(key)) << cells[0] << cells[1] << quint16(id);
    }
    // A shortened or nearly empty list would otherwise pass with few ids tested.
    QVERIFY(seen.size() > 300);
}

void tst_DeviceModelTable::productIdsOfRealDevices()
{
    QFETCH(QString, name);
    QFETCH(QString, form);
    QFETCH(quint16, id);
    QVERIFY2(allRows().contains(name), qPrintable(name + " is not in the table"));
    const DeviceModelRecord row = allRows().value(name);
    // Ids are compared as hex text so that a failure prints them as the list writes them. An
    // unknown form fails instead of being skipped.
    if (form == QLatin1String("wired"))
        QCOMPARE(hex(row.productId), hex(id));
    else if (form == QLatin1String("wireless"))
        QCOMPARE(hex(row.wirelessProductId), hex(id));
    else if (form == QLatin1String("ble"))
        QCOMPARE(hex(row.bleProductId), hex(id));
    else
        QFAIL(qPrintable("unknown form " + form));
}

// The query names a device by the first row, in traversal order, that matches its
// ids; these are the only ids that several rows carry.
void tst_DeviceModelTable::sharedIdentifiers_data()
{
    QTest::addColumn<quint16>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("names");
    // The names stand in traversal order and the comparison keeps that order, so the first one is
    // the model the query reports. "KX9PRO 4K_B" precedes "KXL15Mouse" because '9' sorts before
    // 'L'.
    QTest::newRow("cable id 0x4427") << quint16(0x4427) << "Pid"
                                     << QStringList{"KX9PRO 4K_B", "KXL15Mouse"};
    QTest::newRow("receiver id 0x1410")
        << quint16(0x1410) << "WirelessPid"
        << QStringList{"KX0", "KXL15Mouse", "KXL15MouseAir", "KXL15MouseNew"};
}

void tst_DeviceModelTable::sharedIdentifiers()
{
    QFETCH(quint16, value);
    QFETCH(QString, field);
    QFETCH(QStringList, names);
    QStringList carriers;
    for (auto it = allRows().cbegin(); it != allRows().cend(); ++it) {
        // ids and fieldNames run in parallel: index i means the same field in both, so they must
        // be reordered together.
        const quint16 ids[] = {it->productId, it->wirelessProductId, it->bleProductId};
        const char* fieldNames[] = {"Pid", "WirelessPid", "BlePid"};
        for (int i = 0; i < 3; ++i) {
            if (ids[i] != value)
                continue;
            // The shared value may occur only in the named field. Finding it in another field of
            // some row fails here, before the list of names is compared.
            QCOMPARE(QString::fromLatin1(fieldNames[i]), field);
            carriers << it.key();
        }
    }
    QCOMPARE(carriers, names);
}

// Any other id, in any of the three fields, belongs to one row: a cable id reused
// as another model's receiver or Bluetooth LE id would name a device after the
// wrong model.
void tst_DeviceModelTable::otherIdentifiersInOneRowOnly()
{
    QMap<quint16, QStringList> carriers;
    for (auto it = allRows().cbegin(); it != allRows().cend(); ++it) {
        // A set, because a row may carry the same id twice. "KX0" has 0x4610 as cable and
        // Bluetooth LE id and 0x1410 for its receiver, so it adds two entries and not three;
        // listing it twice under 0x4610 would look like two carriers.
        QSet<quint16> ids = {it->productId, it->wirelessProductId, it->bleProductId};
        // 0 means that the model has no such form. Many rows have it, so it would be reported as a
        // shared id.
        ids.remove(0);
        for (quint16 id : ids)
            carriers[id] << it.key();
    }
    for (auto it = carriers.cbegin(); it != carriers.cend(); ++it) {
        // The two ids whose exact carriers sharedIdentifiers already checks. An id that becomes
        // shared on purpose has to be added in both places.
        if (it.key() == 0x4427 || it.key() == 0x1410)
            continue;
        QVERIFY2(it->size() == 1,
                 qPrintable(hex(it.key()) + " is carried by " + it->join(", ")));
    }
}

void tst_DeviceModelTable::blePidIsCableIdWhereBothExist()
{
    QStringList bleWithoutCable;
    for (auto it = allRows().cbegin(); it != allRows().cend(); ++it) {
        if (it->bleProductId == 0)
            continue;
        // Handled before the comparison: with no cable id the two ids cannot be equal, and the
        // model would fail for lack of an entry in differentBlePid.
        if (it->productId == 0) {
            bleWithoutCable << it.key();
            continue;
        }
        const bool expectEqual = !differentBlePid.contains(it.key());
        // Fails in both directions, so an entry of differentBlePid whose two ids have become equal
        // is noticed as well.
        QVERIFY2((it->bleProductId == it->productId) == expectEqual, qPrintable(it.key()));
    }
    bleWithoutCable.sort();
    // These are the models of the two groups whose forms are Receiver | Ble.
    QStringList expected = {"AIKeyboard", "W360 Smart", "F10-L", "J10", "W180", "W180 Silent"};
    expected.sort();
    QCOMPARE(bleWithoutCable, expected);
}

// Lookups are exact: the factory and the pages find rows by the name as it is.
void tst_DeviceModelTable::keysAreExact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("present");
    QTest::newRow("LW760AI") << "LW760AI" << true;
    QTest::newRow("LW760ai") << "LW760ai" << false;
    QTest::newRow("KX9PRO HSDM_B") << "KX9PRO HSDM_B" << true;
    QTest::newRow("KX9PRO HSDM") << "KX9PRO HSDM" << true;
    QTest::newRow("TelinkKB 2.4G") << "TelinkKB 2.4G" << true;
    QTest::newRow("TelinkKB 2.4g") << "TelinkKB 2.4g" << false;
    QTest::newRow("RQM612_73") << "RQM612_73" << true;
    QTest::newRow("kx0") << "kx0" << false;
    QTest::newRow("trailing space") << "KX0 " << false;
    QTest::newRow("leading space") << " KX0" << false;
    // This name and the next differ only in hyphen and space, yet both are rows with different
    // data: chip 9 with a receiver id only, and chip 0 with cable and receiver ids.
    QTest::newRow("KX9PRO-4K") << "KX9PRO-4K" << true;
    QTest::newRow("KX9PRO 4K") << "KX9PRO 4K" << true;
    QTest::newRow("KX3MAX") << "KX3MAX" << true;
    QTest::newRow("KX3 MAX") << "KX3 MAX" << false;
}

void tst_DeviceModelTable::keysAreExact()
{
    QFETCH(QString, name);
    QFETCH(bool, present);
    QCOMPARE(allRows().contains(name), present);
}

void tst_DeviceModelTable::noKeysDifferOnlyInCase()
{
    // Covers the whole table where keysAreExact tries single names: two keys that differ only in
    // case fold to one entry and make the set smaller than the table.
    QSet<QString> folded;
    for (const QString& key : allRows().keys())
        folded.insert(key.toCaseFolded());
    QCOMPARE(folded.size(), allRows().size());
}

// Rows are visited in ascending UTF-16 code-unit order, case-sensitive: each pair
// below comes out the other way round under a case-insensitive or locale order.
void tst_DeviceModelTable::traversalOrder_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    // The names first differ at the fifth character, where 'I' is 0x49 and 'i' is 0x69. With case
    // ignored they would agree up to the space, and 'H' would then put "KX9Air HSDM" first.
    QTest::newRow("upper case first") << "KX9AIR LITE" << "KX9Air HSDM";
    QTest::newRow("upper case first, MAX") << "KX3MAX" << "KX3SAir MAX";
    QTest::newRow("space before hyphen") << "KX9PRO 4K" << "KX9PRO-4K";
    QTest::newRow("space before letters") << "LW760 Infinity" << "LW760AI";
    // 'S' is 0x53 and '_' is 0x5F, so the capital letter comes first. A comparison in lower case
    // would use 's', 0x73, and turn the pair round.
    QTest::newRow("letter before underscore") << "RQM612S" << "RQM612_73";
    QTest::newRow("digit before upper case") << "KX9PRO 4K_B" << "KXL15Mouse";
    QTest::newRow("shorter first") << "KX9Air HSDM" << "KX9Air HSDM_B";
    QTest::newRow("café and main interleave") << "RQPR8PRO" << "T9950L";
}

void tst_DeviceModelTable::traversalOrder()
{
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    const QStringList keys = allRows().keys();
    // Both names must be present before their positions are compared: indexOf() returns -1 for a
    // missing name, and a missing earlier would then pass as the smaller index.
    QVERIFY(keys.contains(earlier));
    QVERIFY(keys.contains(later));
    QVERIFY(keys.indexOf(earlier) < keys.indexOf(later));
    // Strictly ascending neighbours prove the order of the whole table, not just of the pair
    // above. Starting at 1 keeps keys[i - 1] in range.
    for (int i = 1; i < keys.size(); ++i)
        QVERIFY2(QString::compare(keys[i - 1], keys[i], Qt::CaseSensitive) < 0,
                 qPrintable(keys[i - 1] + " / " + keys[i]));
}

// Device objects add a zero row to their own copy for an unknown name; that must
// reach nobody else.
void tst_DeviceModelTable::copiesAreIndependent()
{
    Table first = DeviceModelTable::rowsOfVariant(Main);
    // "KX0" is already a key, so operator[] changes that row and adds none. Only the insert below
    // makes the copy grow, from 143 to 144.
    first["KX0"].productId = 0;
    first.insert("Unknown", DeviceModelRecord());
    DeviceModelTable::rowsOfVariant(Cafe);

    // Fetched after the changes above and after a request for the other line, so a table shared
    // between callers would show the zero id or the extra row here.
    const Table again = DeviceModelTable::rowsOfVariant(Main);
    QCOMPARE(again.size(), 143);
    QVERIFY(!again.contains("Unknown"));
    QCOMPARE(hex(again.value("KX0").productId), hex(0x4610));
    // The changes must still be present in the first copy; later requests may not reset it.
    QCOMPARE(first.size(), 144);
    QCOMPARE(first.value("KX0").productId, quint16(0));
}

KBAY_TEST_APPLESS_MAIN(tst_DeviceModelTable)

#include "tst_DeviceModelTable.moc"

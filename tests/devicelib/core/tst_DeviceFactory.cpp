// The device class each model name gets.
#include "BaseDevice.h"
#include "DeviceFactory.h"
#include "DeviceInfoManager.h"
#include "HeadPhoneForViroved.h"
#include "TestMain.h"

#include <QTest>

#include <memory>

namespace {

// One whole-name rule: the names it takes and the class they must get. The tests below build their
// rows and cross-checks from these entries.
struct NameRule
{
    // The number appears in the row names, so a failing row points to its rule.
    int rule;
    // Empty: the name yields no object.
    const char* className;
    // Names are compared exactly, including case and spaces: "LW760ai" belongs to rule 6 and
    // "LW760AI" to rule 9.
    QStringList names;
};

// The rules that compare the whole name, by their place in the factory's order.
const QVector<NameRule>& wholeNameRules()
{
    // Built once on the first call and shared by reference afterwards. This is a second,
    // independent copy of the factory's lists, so a model added to a rule there has to be added
    // here as well.
    static const QVector<NameRule> rules = {
        {1, "MouseForRealtek",
         {"KX9Air HSDM", "KX9PRO HSDM", "KX1PRO HSDM", "KX3PRO HSDM", "KX1PRO MAX HSDM",
          "KX1Air MAX HSDM", "KX3PRO MAX HSDM", "KX0PRO 4K", "KX0Mini 4K", "Y20PRO 4K",
          "Y200PRO 4K", "KX9PRO 4K", "KX2PRO 4K", "Y30PRO 4K", "KX9Air HSDM_B", "KX9PRO HSDM_B",
          "KX1PRO HSDM_B", "KX3PRO HSDM_B", "KX1PRO MAX HSDM_B", "KX1Air MAX HSDM_B",
          "KX0PRO 4K_B", "KX0Mini 4K_B", "Y20PRO 4K_B", "Y200PRO 4K_B", "KX9PRO 4K_B",
          "KX2PRO 4K_B", "Y30PRO 4K_B"}},
        {2, "MouseForNordic52",
         {"KX9PRO", "KX9PRO MINI", "KX9AIR LITE", "Y300PRO"}},
        {3, "MouseForNordic54",
         {"KXL15Mouse", "KXL15MouseNew", "KX0", "KX1", "KX2", "KX3", "KX6", "KX7", "KX9",
          "KX0 MAX", "KX1 MAX", "KX2 MAX", "KX3MAX", "KX6 MAX", "KX7MAX", "KX9MAX", "KX3S",
          "KX3S MAX", "KX2K MAX", "KX9S V2", "KX7S V2", "KX4 V2", "KX2S V2", "KX7 V2", "KX3 V2",
          "KX3S V2", "KX9 V2", "KX2 V2", "KX1S V2", "KX8 V2", "KX3 PRO V2", "KX3S PRO V2",
          "KX7 PRO V2", "KX7S PRO V2", "KX9 PRO V2", "KX9S PRO V2", "KXLM20Mouse", "KX9S MAX V2",
          "KX7S MAX V2", "KX4 MAX V2", "KX2S MAX V2", "KX7 MAX V2", "KX3 MAX V2", "KX3S MAX V2",
          "KX9 MAX V2", "KX2 MAX V2", "KX1S MAX V2", "KX8 MAX V2", "KXL15MouseAir", "KX0Air MAX",
          "KX2Air MAX", "KX3SAir MAX", "KXH20Mouse", "KX0 MAX MASTER", "KX3S MAX MASTER",
          "KX0Air MAX MASTER V2", "KX3SAir MAX MASTER V2", "KX2Air MAX MASTER V2",
          "KX3 MAX MASTER V2", "KX3S MAX MASTER V2", "KX7 MAX MASTER V2", "KX7S MAX MASTER V2",
          "KX9 MAX MASTER V2", "KX9S MAX MASTER V2", "KX3Air MAX V2", "KX3SAir MAX V2",
          "KX7Air MAX V2", "KX7SAir MAX V2", "KX9Air MAX V2", "KX9SAir MAX V2", "RQM612MAXTest"}},
        {4, "MouseForNearLink",
         {"KX7ULTRA NL"}},
        {5, "MouseForTelink3228C",
         {"KX2 TL"}},
        {6, "MouseForTelink",
         {"LW760", "LW760 Mini", "LW560", "LW550", "LW750", "LW760ai", "LW760 Infinity"}},
        {7, "MouseForTelink8373",
         {"W360 Smart", "F10-L", "W30 Smart", "F10-M", "J10", "W180 Silent", "W180"}},
        {8, "MouseForNearLink21E",
         {"LW760 NL"}},
        {9, "MouseForTelinkAi",
         {"LW760AI"}},
        {10, "MouseForWCH",
         {"WCH Mouse", "KX7SE"}},
        {11, "MouseForInternet",
         {"NQR6", "RQM612", "RQM622", "RQM652", "RQM662", "RQM670", "RQM672", "RQM612S", "RQM622S",
          "RQM652S", "RQM662S", "Y20S", "RQM672S", "RQM612_73", "RQM612S_73", "NW3"}},
        {12, "MouseForInternetNordic54",
         {"RQPR6", "RQM612MAX", "RQM622MAX", "RQM652MAX", "RQM662MAX", "RQM672MAX", "RQM612PRO",
          "RQM622PRO", "RQM652PRO", "RQM662PRO", "RQM672PRO", "RQM612ACE"}},
        {13, "BaseStation",
         {"U6 PLUS", "U5 PLUS", "NQR8 PLUS"}},
        {14, "BaseStationForInternet",
         {"RQPR5", "RQPR7PRO", "RQPR8PRO", "RQPR7", "RQPR8"}},
        {15, "HeadPhoneForViroved",
         {"TZ6"}},
        {16, "",
         {"TZ4"}},
        {17, "HeadPhone",
         {"RQPR3"}},
        {19, "KBForWCH585",
         {"RQK750-98", "N67", "Z80"}},
        {20, "KBForAI",
         {"AIKeyboard"}},
    };
    // The numbers skip 18, which matches parts of names and is kept in the fragment list below.
    // Rule 21 is the KeyBoard fallback for names that nothing else takes.
    return rules;
}

// Rule 18 takes every name that contains one of these, after the rules above.
const QStringList telinkKeyboardFragments = {"Y700diy", "H83 Air", "S67"};

// Models of the table that no rule lists: keyboards, whatever their device type.
const QStringList unlistedModels = {
    "TelinkKB 2.4G", "H83", "H67", "N67-Old", "P67", "T9950L", "TelinkMS 2.4G", "KX9PRO-4K",
    "KX9PRO MINI-4K", "KX9AIR LITE-4K", "Y300PRO-4K", "RQK900-98RT", "RQK900-83RT",
    "RQK900-75RT", "Y30PRO", "Y30S", "Y20PRO", "KX90PRO", "RQM600", "RQH750"};

// Names the rules list although the model table has no row for them.
const QStringList listedWithoutRow = {"KX2Air MAX", "LW760ai", "WCH Mouse", "RQPR6", "TZ4",
                                      "RQK750-98"};

// The class of a device object. The kit headset has no meta-object of its own
// (Qt names it after HeadPhone), so it is told apart by its type.
QString classNameOf(BaseDevice* device)
{
    // This test must come first, since the class name returned below would be that of HeadPhone.
    // The pointer must not be null, because the fallback dereferences it.
    if (dynamic_cast<HeadPhoneForViroved*>(device))
        return QStringLiteral("HeadPhoneForViroved");
    return QString::fromLatin1(device->metaObject()->className());
}

} // namespace

class tst_DeviceFactory : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with the one of the same name ending in _data and runs that first to
    // fill the table, so the two names must be changed together.
    void classByName_data();
    void classByName();
    void tz4HasNoDevice();
    void connectionTypeDoesNotChooseTheClass();
    void everyTableModelGetsADevice();
    void classOfEveryName_data();
    void classOfEveryName();
    void rulesCoverTheTableOnce();
};

// A readable sample with at least one name for every rule that yields an object;
// classOfEveryName() covers the complete lists.
void tst_DeviceFactory::classByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");

    // Several rows are close neighbours on purpose of matching: "LW760ai", "LW760AI" and "lw760ai"
    // differ only in case and get three classes, while "N67" is taken by a rule and "N67-Old"
    // falls through to KeyBoard.
    const QList<QPair<const char*, const char*>> rows = {
        {"KX9Air HSDM", "MouseForRealtek"},      {"Y30PRO 4K_B", "MouseForRealtek"},
        {"KX9PRO", "MouseForNordic52"},          {"Y300PRO", "MouseForNordic52"},
        {"KX0", "MouseForNordic54"},             {"RQM612MAXTest", "MouseForNordic54"},
        {"KX2Air MAX", "MouseForNordic54"},      {"KX7ULTRA NL", "MouseForNearLink"},
        {"KX2 TL", "MouseForTelink3228C"},       {"LW760", "MouseForTelink"},
        {"LW760ai", "MouseForTelink"},           {"LW760AI", "MouseForTelinkAi"},
        {"lw760ai", "KeyBoard"},                 {"W180 Silent", "MouseForTelink8373"},
        {"LW760 NL", "MouseForNearLink21E"},     {"KX7SE", "MouseForWCH"},
        {"WCH Mouse", "MouseForWCH"},            {"Y20S", "MouseForInternet"},
        {"NW3", "MouseForInternet"},             {"RQPR6", "MouseForInternetNordic54"},
        {"U6 PLUS", "BaseStation"},              {"NQR8 PLUS", "BaseStation"},
        {"RQPR8", "BaseStationForInternet"},     {"TZ6", "HeadPhoneForViroved"},
        {"RQPR3", "HeadPhone"},                  {"Y700diy-98 LRV", "KBForTelink"},
        {"H83 Air", "KBForTelink"},              {"S67", "KBForTelink"},
        {"N67", "KBForWCH585"},                  {"RQK750-98", "KBForWCH585"},
        {"AIKeyboard", "KBForAI"},               {"", "KeyBoard"},
        {"Unknown model", "KeyBoard"},
        // Models that no other rule takes are keyboards whatever their type.
        {"H83", "KeyBoard"},                     {"N67-Old", "KeyBoard"},
        {"KX9PRO-4K", "KeyBoard"},               {"Y30PRO", "KeyBoard"},
        {"RQH750", "KeyBoard"},                  {"TelinkMS 2.4G", "KeyBoard"},
    };
    // The empty model name gets a visible label, as the row would otherwise have no name in the
    // output.
    for (const auto& row : rows)
        QTest::newRow(row.first[0] ? row.first : "(empty)") << QString(row.first) << QString(row.second);
}

void tst_DeviceFactory::classByName()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    // The factory returns a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr and is freed even when a check below leaves the function early.
    std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice(name, "wired"));
    QVERIFY(device);
    QCOMPARE(classNameOf(device.get()), className);
}

void tst_DeviceFactory::tz4HasNoDevice()
{
    // A listed name whose rule yields null, unlike an unknown name, which still gets a KeyBoard.
    QVERIFY(!DeviceFactory::getDevice("TZ4", "wired"));
}

void tst_DeviceFactory::connectionTypeDoesNotChooseTheClass()
{
    // The literals become QString one at a time in the loop. The empty type is included too and
    // must come back from getConnectType() unchanged.
    for (const QString connect : {"wired", "wireless", "ble", ""}) {
        std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice("LW760", connect));
        QCOMPARE(QString(device->metaObject()->className()), QString("MouseForTelink"));
        QCOMPARE(device->getConnectType(), connect);
    }
    // Both objects are alive at the comparison. If the first were freed earlier, the second could
    // receive the same address and the check would mean nothing.
    std::unique_ptr<BaseDevice> first(DeviceFactory::getDevice("KX0", "wired"));
    std::unique_ptr<BaseDevice> second(DeviceFactory::getDevice("KX0", "wired"));
    QVERIFY(first.get() != second.get());
}

void tst_DeviceFactory::everyTableModelGetsADevice()
{
    const DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(0);
    // An empty table would let the loop below pass without checking a single model.
    QVERIFY(!table.isEmpty());
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice(it.key(), "wired"));
        QVERIFY2(device, qPrintable(it.key()));
        // Goes beyond the class: the device must report the device type from its own table row, so
        // a lookup under another name would be noticed where the types differ.
        QCOMPARE(device->getDeviceInfo().value("DeviceType").toInt(), int(it.value().deviceType));
    }
}

// Every name of every rule, not samples: a name dropped from a rule, moved to
// another rule or a rule out of order gives a model the wrong protocol class.
void tst_DeviceFactory::classOfEveryName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    // Each name becomes its own row, for example "rule 4: KX7ULTRA NL", so one wrong name fails
    // alone and the rest are still tested.
    for (const NameRule& rule : wholeNameRules()) {
        for (const QString& name : rule.names)
            QTest::addRow("rule %d: %s", rule.rule, qPrintable(name))
                << name << QString::fromLatin1(rule.className);
    }
    // The fragment rule looks anywhere in the name, case-sensitively.
    const QStringList fragmentNames = {"Y700diy-98", "Y700diy-87", "Y700diy-75",
                                       "Y700diy-98 LRV", "Y700diy-75 LRV", "H83 Air", "S67",
                                       "Y700diy", "New Y700diy-65", "H83 Air Pro", "XS67"};
    // "XS67" has the fragment at its end and "New Y700diy-65" in the middle; both must match,
    // which a comparison of the name's start would miss.
    for (const QString& name : fragmentNames)
        QTest::addRow("rule 18: %s", qPrintable(name)) << name << "KBForTelink";
    // The added names are near misses. "H83Air" lacks the space of the fragment "H83 Air", "s67"
    // has the wrong case, and "KX0 " and " KX0" show that the factory must not trim spaces before
    // it compares.
    const QStringList keyboards = unlistedModels
        + QStringList{"", "Unknown model", "y700diy-98", "H83Air", "s67", "kx0", "tz6",
                      "LW760 AI", "KX0 ", " KX0", "RQPR3 "};
    // The quotes in the label make leading and trailing spaces visible.
    for (const QString& name : keyboards)
        QTest::addRow("rule 21: '%s'", qPrintable(name)) << name << "KeyBoard";
}

void tst_DeviceFactory::classOfEveryName()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    // Every name is tried with each connection type, so a rule that depended on the type would
    // fail here.
    for (const QString connect : {"wired", "wireless", "ble"}) {
        std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice(name, connect));
        // An empty class name means that the factory must return null; there is then no object to
        // examine, and the next type follows.
        if (className.isEmpty()) {
            QVERIFY(!device);
            continue;
        }
        QVERIFY(device);
        QCOMPARE(classNameOf(device.get()), className);
        QCOMPARE(device->getConnectType(), connect);
    }
}

// The rules and the model table agree: every model is listed by one rule at
// most, the ones no rule lists are exactly the known keyboards, and the names
// listed without a row are exactly the known ones.
void tst_DeviceFactory::rulesCoverTheTableOnce()
{
    // Maps each name to its rule. The first loop finds duplicates while filling it, and both
    // comparisons with the table use it afterwards.
    QMap<QString, int> ruleOf;
    for (const NameRule& rule : wholeNameRules()) {
        for (const QString& name : rule.names) {
            // insert() would silently replace an earlier entry, so the check has to come before
            // it. A name repeated within one rule fails here as well.
            QVERIFY2(!ruleOf.contains(name), qPrintable(name + " is listed by two rules"));
            ruleOf.insert(name, rule.rule);
        }
    }
    const DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(0);
    QStringList unlisted;
    int byFragment = 0;
    for (const QString& model : table.keys()) {
        // Listed names are skipped before the fragments are tried, in keeping with rule 18 coming
        // after the whole-name rules.
        if (ruleOf.contains(model))
            continue;
        bool fragment = false;
        // One matching part is enough: "Y700diy-98 LRV" contains "Y700diy", and the result then
        // stays true for the remaining parts.
        for (const QString& part : telinkKeyboardFragments)
            fragment = fragment || model.contains(part);
        if (fragment)
            ++byFragment;
        else
            unlisted << model;
    }
    // The number of table models that only the fragment rule takes. Adding or removing such a
    // model in the table means changing this figure.
    QCOMPARE(byFragment, 7);
    QStringList expected = unlistedModels;
    // The models were collected in the order of the table's keys, so the hand-written list is
    // sorted before the two are compared. Sorting a copy leaves the shared constant untouched.
    expected.sort();
    QCOMPARE(unlisted, expected);

    QStringList withoutRow;
    // The opposite direction: names that a rule lists but the table lacks. QMap iterates in
    // ascending key order, so the result is already sorted.
    for (auto it = ruleOf.cbegin(); it != ruleOf.cend(); ++it) {
        if (!table.contains(it.key()))
            withoutRow << it.key();
    }
    // A name that gains a table row must leave this list, and a new rule name without a row must
    // join it; otherwise the comparison fails.
    expected = listedWithoutRow;
    expected.sort();
    QCOMPARE(withoutRow, expected);
}

// The moc output included below needs the complete class definition above it.
KBAY_TEST_GUILESS_MAIN(tst_DeviceFactory)
#include "tst_DeviceFactory.moc"

// The keyboard remap page's manager on a simulated Z80 entered through the
// program's own rows and data pipeline: the page load and its read chain, the
// captions of what the keyboard reports, the records written per function type
// and found again in the keyboard, the refused write, the key-click guards, the
// layer switch, the macro rebinding and the keyboard unplugged during the load.
#include "KbConfigManager.h"
#include "KeyboardRig.h"
#include "PointerCenter.h"
#include "TestMain.h"
#include "QueuedSignalSpy.h"

#include <QJsonDocument>

#include "InteractiveManager.h"
#include "KeyInfoMap.h"
#include "MacroInfoModel.h"
#include "MacroManager.h"

namespace {
QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap result;
    for (const auto& entry : entries)
        result.insert(entry.first, entry.second);
    return result;
}

// The last prompt the page showed, as "state|text".
class PromptLog
{
public:
    explicit PromptLog(PromptManager* prompts)
        : m_spy(prompts, &PromptManager::displayPromptPopup)
    {
    }
    QString last() const
    {
        if (m_spy.isEmpty())
            return QString();
        const QList<QVariant> args = m_spy.last();
        return args.value(0).toString() + QLatin1Char('|') + args.value(1).toString();
    }
    QStringList all() const
    {
        QStringList result;
        for (const QList<QVariant>& args : m_spy)
            result << args.value(0).toString() + QLatin1Char('|') + args.value(1).toString();
        return result;
    }
    void clear() { m_spy.clear(); }

private:
    QSignalSpy m_spy;
};
} // namespace

class tst_KBRemapManager : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { m_rig.reset(); }

    void loadReadsLayerZeroAndCaptionsEveryKey();
    void readCaptions_data();
    void readCaptions();
    void writtenRecords_data();
    void writtenRecords();
    void macroBoundToKey();
    void refusedWriteKeepsCaptions();
    void keyClickGuards();
    void readChainOrderAndFailedListsGoOn();
    void layerSwitch();
    void macroSaveRewritesItsKeys();
    void unpluggedDuringReadChain();
    void profileControlsAndSystemMode();

private:
    KeyboardRig& rig()
    {
        if (!m_rig)
            m_rig = std::make_unique<KeyboardRig>();
        return *m_rig;
    }
    std::unique_ptr<KeyboardRig> m_rig;
};

// Faults caught: a load that reads another layer or skips keys, and keys left
// without their own caption after the read.
void tst_KBRemapManager::loadReadsLayerZeroAndCaptionsEveryKey()
{
    KeyboardRig& r = rig();
    QVERIFY(r.enterKeyboard());
    QVERIFY(r.remap());
    QSignalSpy reads(r.remap(), &KBRemapManager::emitGetKeyInfoList);
    QVERIFY(r.load());
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads.first().at(1).toInt(), 0);
    const QList<QPointer<QQuickItem>> keys = r.keyboardView()->keyItems();
    QCOMPARE(keys.size(), 82);
    QCOMPARE(reads.first().at(0).toList().size(), 82);
    for (const QPointer<QQuickItem>& key : keys) {
        QVERIFY(key);
        const QString keyword = key->property("keywords").toString();
        QVERIFY2(!keyword.isEmpty(), "every key of the Z80 is in the key-code table");
        if (keyword == QLatin1String("Fn")) {
            QCOMPARE(key->property("funcType").toInt(), 9);
            continue;
        }
        QCOMPARE(key->property("funcType").toInt(), 1);
        QCOMPARE(key->property("state").toString(), QStringLiteral("default"));
        QVERIFY2(!key->property("centerText").toString().isEmpty(), qPrintable(keyword));
    }
    QCOMPARE(r.remap()->submoduleNameList(),
             QStringList({"Common", "Profile", "DKS", "MT", "TGL", "RS", "SOCD", "Macro"}));
}

void tst_KBRemapManager::readCaptions_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<int>("rsLevel");
    QTest::addColumn<QString>("rsLabel");

    QTest::newRow("multimedia 671 as text")
        << "Q" << map({{"KeyType", 2}, {"KeyInfo", map({{"KeyCode", 671}})}}) << "remap|Desktop||Q" << 36 << "";
    QTest::newRow("multimedia 233 as picture")
        << "Q" << map({{"KeyType", 2}, {"KeyInfo", map({{"KeyCode", 233}})}}) << "multimedia|Q|volumeUp|Q" << 36
        << "";
    QTest::newRow("profile index 2")
        << "E" << map({{"KeyType", 9}, {"KeyInfo", map({{"KeyCode", 36}, {"Index", 2}})}}) << "multimedia|E|profile3|E"
        << 36 << "";
    QVariantList dks;
    for (int code : {0x04, 0, 0x06})
        dks << map({{"KeyID", dks.size()}, {"KeyCode", code}, {"PositionOnePress", 1}});
    QTest::newRow("dks A 0 C")
        << "R" << map({{"KeyType", 12}, {"KeyInfo", map({{"PressOne", 20}, {"PressTwo", 330}, {"ReleaseOne", 330},
                                                         {"ReleaseTwo", 20}, {"KeyList", dks}})}})
        << "DKS|R||AC" << 36 << "";
    QTest::newRow("rs W 120")
        << "W" << map({{"KeyType", 13}, {"KeyInfo", map({{"CorrelationKeyID", 46}, {"KeyType", 1}, {"KeyCode", 0x16},
                                                         {"RapidTrigger", 1}, {"TriggerValue", 120}})}})
        << "RS|W||" << 87 << QStringLiteral("87(≈1.20mm)");
    QTest::newRow("plain key back to its own code")
        << "T" << map({{"KeyType", 1}, {"KeyInfo", map({{"SKeyType", 0}, {"KeyCodeList", QVariantList{0x17}},
                                                        {"ModifyKeyList", QVariantList()}})}})
        << "default|T||" << 36 << "";
    QTest::newRow("plain key remapped")
        << "T" << map({{"KeyType", 1}, {"KeyInfo", map({{"SKeyType", 0}, {"KeyCodeList", QVariantList{0x04}},
                                                        {"ModifyKeyList", QVariantList()}})}})
        << "remap|A||T" << 36 << "";
    QTest::newRow("disabled key")
        << "Y" << map({{"KeyType", 0}}) << "default|||" << 36 << "";
}

// Faults caught: captions chosen from the wrong table (text against picture), the
// wrong profile picture, a DKS text joined across an empty slot, the RS level
// computed from the wrong travel.
void tst_KBRemapManager::readCaptions()
{
    QFETCH(QString, keyword);
    QFETCH(QVariantMap, record);
    QFETCH(QString, captions);
    QFETCH(int, rsLevel);
    QFETCH(QString, rsLabel);
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    record.insert("ID", r.key(keyword)->property("ID").toInt());
    record.insert("KeyID", r.keyId(keyword));
    record.insert("LayoutID", 0);
    QVERIFY(r.device()->setKey(record));
    QVERIFY(r.load());
    QCOMPARE(r.captions(keyword), captions);
    QCOMPARE(r.key(keyword)->property("funcType").toInt(), record.value("KeyType").toInt());
    QCOMPARE(r.remap()->rsLevel(), rsLevel);
    if (!rsLabel.isEmpty()) {
        QCOMPARE(r.key(keyword)->property("tglTextRsocd").toString(), rsLabel);
        QVERIFY(r.remap()->rsBtn1On());
        QVERIFY(!r.remap()->rsBtn2On());
    }
}

void tst_KBRemapManager::writtenRecords_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("entry");
    QTest::addColumn<QVariantMap>("keyInfo");
    QTest::addColumn<QString>("captions");

    QTest::newRow("1 plain key") << 1 << map({{"code", 0x04}, {"type", 1}, {"name", "A"}, {"url", ""}})
                                 << map({{"SKeyType", 0}, {"KeyCodeList", QVariantList{0x04}},
                                         {"ModifyKeyList", QVariantList()}})
                                 << "remap|A||Q";
    QTest::newRow("2 multimedia") << 2 << map({{"code", 0xE9}, {"type", 2}, {"name", "📢➕"}, {"url", "volumeUp"}})
                                  << map({{"KeyCode", 0xE9}}) << "multimedia|Q|volumeUp|Q";
    QTest::newRow("3 system") << 3 << map({{"code", 0x82}, {"type", 3}, {"name", "Sleep"}, {"url", ""}})
                              << map({{"KeyCode", 0x82}}) << "multimedia|Q||Q";
    QTest::newRow("4 mouse") << 4 << map({{"code", 0xF1}, {"type", 4}, {"name", "右击"}, {"url", ""}})
                             << map({{"MouseKeyList", QVariantList{0xF1}}, {"X", 0}, {"Y", 0}, {"VerticalRoller", 0},
                                     {"HorizontalRoller", 0}})
                             << "multimedia|Q||Q";
    QTest::newRow("9 profile switch")
        << 9 << map({{"type", 9}, {"code", 36}, {"profileIndex", 2}, {"url", "profile3"}})
        << map({{"KeyCode", 36}, {"Index", 2}}) << "multimedia|Q|profile3|Q";
    QTest::newRow("9 next profile") << 9 << map({{"type", 9}, {"code", 39}, {"profileIndex", 0}, {"url", "nextProfile"}})
                                    << map({{"KeyCode", 39}}) << "multimedia|Q|nextProfile|Q";
    QTest::newRow("10 mod-tap")
        << 10 << map({{"click", map({{"code", 0x04}, {"name", "A"}, {"url", ""}})},
                      {"longPress", map({{"code", 0x05}, {"name", "B"}, {"url", ""}})}, {"interval", 1000}})
        << map({{"TimeInterval", 1000},
                {"SingleClick", map({{"SKeyType", 0}, {"KeyCode", 0x04}, {"ModifyKeyList", QVariantList()}})},
                {"LongPress", map({{"SKeyType", 0}, {"KeyCode", 0x05}, {"ModifyKeyList", QVariantList()}})}})
        << "MT|Q||";
    QTest::newRow("11 toggle")
        << 11 << map({{"click", map({{"code", 0x06}, {"name", "C"}, {"url", ""}})}, {"interval", 1000}})
        << map({{"TimeInterval", 1000},
                {"SingleClick", map({{"SKeyType", 0}, {"KeyCode", 0x06}, {"ModifyKeyList", QVariantList()}})},
                {"LongPress", map({{"SKeyType", 0}, {"KeyCode", 0x06}, {"ModifyKeyList", QVariantList()}})}})
        << "TGL|Q||C";
    const QVariantMap slotA = map({{"code", 0x04}, {"name", "A"}, {"positionOnePress", 1}});
    const QVariantMap slotC = map({{"code", 0x06}, {"name", "C"}, {"positionFourRelease", 1}});
    auto dksSlot = [](int id, int code, const char* set) {
        QVariantMap slot = map({{"KeyID", id}, {"KeyCode", code}});
        for (const char* field : {"PositionOnePress", "PositionOneRelease", "PositionTwoPress", "PositionTwoRelease",
                                  "PositionThreePress", "PositionThreeRelease", "PositionFourPress",
                                  "PositionFourRelease"})
            slot.insert(field, QByteArray(field) == set ? 1 : 0);
        return slot;
    };
    QTest::newRow("12 dks slots 1 and 3")
        << 12 << map({{"1", slotA}, {"3", slotC}})
        << map({{"PressOne", 20}, {"PressTwo", 330}, {"ReleaseOne", 330}, {"ReleaseTwo", 20},
                {"KeyList", QVariantList{dksSlot(0, 0x04, "PositionOnePress"), dksSlot(2, 0x06, "PositionFourRelease")}}})
        << "DKS|Q||A/C";
    QTest::newRow("13 rs") << 13 << map({{"keyType", 1}, {"keyCode", 0x14}, {"correlationKeyID", 46}})
                           << map({{"CorrelationKeyID", 46}, {"KeyType", 1}, {"KeyCode", 0x14}, {"RapidTrigger", 0},
                                   {"TriggerValue", 49}})
                           << "RS|Q||";
    QTest::newRow("14 socd")
        << 14 << map({{"keyType", 1}, {"keyCode", 0x14}, {"correlationKeyID", 46}, {"priorityTrigger", 1}})
        << map({{"ModeType", 1}, {"RapidTrigger", 0}, {"BottomTogetherTrigger", 0}, {"CorrelationKeyID", 46},
                {"KeyType", 1}, {"KeyCode", 0x14}, {"PriorityTrigger", 1}, {"TriggerValue", 49}})
        << "SOCD|Q||";
}

// Faults caught: a record built with the wrong fields or types for its function,
// a record written to another key or layer, captions shown for a function the
// keyboard does not hold.
void tst_KBRemapManager::writtenRecords()
{
    QFETCH(int, type);
    QFETCH(QVariantMap, entry);
    QFETCH(QVariantMap, keyInfo);
    QFETCH(QString, captions);
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    QCOMPARE(KeyInfoMap::buildKeyInfo(type, entry), keyInfo);
    for (auto it = keyInfo.cbegin(); it != keyInfo.cend(); ++it) {
        if (it.value().userType() != QMetaType::QVariantList && it.value().userType() != QMetaType::QVariantMap)
            QCOMPARE(KeyInfoMap::buildKeyInfo(type, entry).value(it.key()).userType(), int(QMetaType::Int));
    }

    page->setCurrentKeyItem(r.key("Q"));
    page->setModuleMap(type, entry);
    page->setType(type);
    QVERIFY(page->setKeyInfo());

    const QVariantMap stored = r.readBack("Q");
    QCOMPARE(stored.value("KeyType").toInt(), type);
    const QVariantMap read = stored.value("KeyInfo").toMap();
    for (const char* field : {"KeyCode", "Index", "TimeInterval", "TriggerValue", "CorrelationKeyID", "ModeType",
                              "PriorityTrigger"}) {
        if (keyInfo.contains(field))
            QCOMPARE(read.value(field).toInt(), keyInfo.value(field).toInt());
    }
    if (keyInfo.contains("KeyCodeList"))
        QCOMPARE(read.value("KeyCodeList").toList().value(0).toInt(), keyInfo.value("KeyCodeList").toList().value(0).toInt());
    if (keyInfo.contains("MouseKeyList"))
        QCOMPARE(read.value("MouseKeyList").toList().value(0).toInt(), 0xF1);
    if (keyInfo.contains("KeyList")) {
        const QVariantList keySlots = read.value("KeyList").toList();
        QStringList codes;
        for (const QVariant& slot : keySlots)
            codes << QString::number(slot.toMap().value("KeyCode").toInt());
        QVERIFY2(codes.contains("4") && codes.contains("6"), qPrintable(codes.join(',')));
    }
    // The other layers keep their records.
    QCOMPARE(r.readBack("Q", 1).value("KeyType").toInt(), 1);
    QCOMPARE(r.captions("Q"), captions);

    // The accepted function is in the keyboard's current profile too.
    ConfigManager* profile = PointerCenter::getInstance()->getConfigManager();
    QVERIFY(qobject_cast<KbConfigManager*>(profile));
    const QByteArray saved = QJsonDocument::fromVariant(profile->loadCurrentConfig(QStringLiteral("key")))
                                 .toJson(QJsonDocument::Compact);
    QVERIFY2(saved.contains(QByteArray("\"KeyType\":") + QByteArray::number(type)), saved.left(600).constData());
}

// Faults caught: a macro key written without the keyboard's own macro id, or
// bound to a macro the keyboard's list does not hold.
void tst_KBRemapManager::macroBoundToKey()
{
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    page->setCurrentKeyItem(r.key("Q"));
    page->setModuleMap(MacroFunction, map({{"type", int(MacroFunction)}, {"currentIndex", 0}}));
    page->setType(MacroFunction);
    QVERIFY(page->setKeyInfo());
    const QVariantMap stored = r.readBack("Q");
    QCOMPARE(stored.value("KeyType").toInt(), int(MacroFunction));
    QCOMPARE(stored.value("KeyInfo").toMap().value("MacroID").toInt(), 0);
    QCOMPARE(r.captions("Q"), QStringLiteral("macro|Macro||Copy A"));
    const QByteArray saved = QJsonDocument::fromVariant(PointerCenter::getInstance()->getConfigManager()->loadCurrentConfig(
                                                            QStringLiteral("key")))
                                 .toJson(QJsonDocument::Compact);
    QVERIFY2(saved.contains("\"MacroID\":0"), saved.left(600).constData());

    // A row past the keyboard's list binds nothing.
    page->setCurrentKeyItem(r.key("W"));
    page->setModuleMap(MacroFunction, map({{"type", int(MacroFunction)}, {"currentIndex", 7}}));
    page->setType(MacroFunction);
    QVERIFY(!page->setKeyInfo());
    QCOMPARE(r.readBack("W").value("KeyType").toInt(), 1);
}

// Faults caught: captions or state changed for a function the keyboard refused,
// and a refusal reported as success.
void tst_KBRemapManager::refusedWriteKeepsCaptions()
{
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    PromptLog prompts(r.prompts());
    const QString before = r.captions("Q");
    ConfigManager* profile = PointerCenter::getInstance()->getConfigManager();
    QVERIFY(profile);
    const QVariantMap savedBefore = profile->loadCurrentConfig(QStringLiteral("key"));
    r.sim->failWritesAt(r.recordAddress(r.keyId("Q")));
    KBRemapManager* page = r.remap();
    page->setCurrentKeyItem(r.key("Q"));
    page->setModuleMap(2, map({{"code", 0xE9}, {"type", 2}, {"name", "📢➕"}, {"url", "volumeUp"}}));
    page->setType(2);
    QVERIFY(!page->setKeyInfo());
    QCOMPARE(r.captions("Q"), before);
    QCOMPARE(prompts.last(), QStringLiteral("error|Failed to set key"));
    QCOMPARE(profile->loadCurrentConfig(QStringLiteral("key")), savedBefore);
    r.sim->clearFailures();
    QCOMPARE(r.readBack("Q").value("KeyType").toInt(), 1);

    // Without a current key nothing is written.
    page->setCurrentKeyItem(nullptr);
    QVERIFY(!page->setKeyInfo());
    QCOMPARE(prompts.last(), QStringLiteral("normal|Please select any key on the keyboard, then choose the macro "
                                            "function you want to map"));
}

// Faults caught: the Fn key or a system key of the factory configuration made the
// current key, and a fifth Fn key accepted.
void tst_KBRemapManager::keyClickGuards()
{
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    PromptLog prompts(r.prompts());
    KBRemapManager* page = r.remap();

    page->onDeviceKeyClicked(r.key("Fn"));
    QCOMPARE(prompts.last(), QStringLiteral("normal|The Fn key cannot be modified"));
    QVERIFY(!page->currentKeyItem());
    QVERIFY(r.keyboardView()->selectedKeys().isEmpty());

    // A backlight function on E in the factory configuration.
    QQuickItem* e = r.key("E");
    e->setProperty("funcType", 9);
    e->setProperty("url", QStringLiteral("LED_Inc"));
    page->onDeviceKeyClicked(e);
    QCOMPARE(prompts.last(), QStringLiteral("normal|The function keys in the factory configuration cannot be modified"));
    QVERIFY(!page->currentKeyItem());
    // A profile key passes.
    e->setProperty("url", QStringLiteral("profile2"));
    page->onDeviceKeyClicked(e);
    QCOMPARE(page->currentKeyItem(), e);
    // Clicking the selected key deselects it.
    page->onDeviceKeyClicked(e);
    QVERIFY(!page->currentKeyItem());

    // Three keys with Fn: the Fn character is still given; a fourth makes it stop.
    QQuickItem fnControl;
    fnControl.setProperty("name", QStringLiteral("Fn"));
    fnControl.setProperty("code", 1);
    fnControl.setProperty("type", 9);
    r.key("F1")->setProperty("centerText", QStringLiteral("Fn"));
    r.key("F2")->setProperty("centerText", QStringLiteral("Fn"));
    prompts.clear();
    page->onCharacterControlClicked(QVariant::fromValue(static_cast<QObject*>(&fnControl)));
    QVERIFY(page->displayed());
    QCOMPARE(prompts.last(), QStringLiteral("tip|Right-click to deselect"));
    page->setDisplayed(false);
    r.key("F3")->setProperty("centerText", QStringLiteral("Fn"));
    page->onCharacterControlClicked(QVariant::fromValue(static_cast<QObject*>(&fnControl)));
    QCOMPARE(prompts.last(), QStringLiteral("normal|No more than 4 keys can be set as Fn keys."));
    QVERIFY(!page->displayed());
}

// Faults caught: a chain that stops at a failed list (the keyboard has no macro
// list before its macros join) or reads the lists out of order.
void tst_KBRemapManager::readChainOrderAndFailedListsGoOn()
{
    KeyboardRig& r = rig();
    QVERIFY(r.enterKeyboard());
    KBRemapManager* page = r.remap();
    QStringList order;
    QObject::connect(page, &KBRemapManager::emitGetKeyInfoList, page, [&order] { order << "keys"; });
    QObject::connect(page, &KBRemapManager::emitGetMacroInfoList, page, [&order] { order << "macros"; });
    QObject::connect(page, &KBRemapManager::emitGetConfigInfoList, page, [&order] { order << "configurations"; });
    QObject::connect(page, &KBRemapManager::emitGetKeyRollerInfoList, page, [&order] { order << "knob"; });
    QVERIFY(r.waitAnswer(&ReadDataHandler::emitRollerKeyInfoListChanged, [&] { page->loadInfo(2); }));
    QCOMPARE(order, QStringList({"keys", "macros", "configurations", "knob"}));
    QCOMPARE(page->rollerList().size(), 14);
    QCOMPARE(page->clickedList().size(), 17);
    // The factory knob: volume on the rotation, mute on the click.
    QCOMPARE(page->leftRollerText(), QStringLiteral("📢➕"));

    // A failed macro list keeps the macro captions and names and the chain goes on.
    PromptLog prompts(r.prompts());
    QQuickItem* macroKey = r.key("Z");
    macroKey->setProperty("state", QStringLiteral("macro"));
    macroKey->setProperty("macroID", 3);
    macroKey->setProperty("tglText", QStringLiteral("Burst"));
    const QStringList names = page->profileNameList();
    QSignalSpy next(page, &KBRemapManager::emitGetConfigInfoList);
    page->onMacroInfoList(map({{"code", "0"}, {"DataList", QVariantList()}}));
    QCOMPARE(macroKey->property("tglText").toString(), QStringLiteral("Burst"));
    QCOMPARE(next.size(), 1);
    QCOMPARE(prompts.last(), QStringLiteral("error|Failed to get macro information"));
    QSignalSpy knob(page, &KBRemapManager::emitGetKeyRollerInfoList);
    page->onConfigInfoList(map({{"code", "0"}, {"DataList", QVariantList()}}));
    QCOMPARE(page->profileNameList(), names);
    QCOMPARE(knob.size(), 1);
    QCOMPARE(prompts.last(), QStringLiteral("error|Failed to get configuration information"));

    // A configuration list with the IDs 0 and 2.
    page->onConfigInfoList(map({{"code", "1"}, {"DataList", QVariantList{map({{"ID", 0}, {"Name", "Default"}}),
                                                                         map({{"ID", 2}, {"Name", "Game"}})}}}));
    QCOMPARE(page->profileNameList(), QStringList({"Default", "", "Game", ""}));
}

// Faults caught: a read sent for the layer already shown, and the DKS tab kept on a
// layer without it.
void tst_KBRemapManager::layerSwitch()
{
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    page->setModuleName(QStringLiteral("DKS"));
    QCOMPARE(page->moduleID(), 1);
    QSignalSpy reads(page, &KBRemapManager::emitGetKeyInfoList);
    page->setLayerID(0);
    QCOMPARE(reads.size(), 0);
    page->setLayerID(1);
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads.first().at(1).toInt(), 1);
    QCOMPARE(page->moduleName(), QStringLiteral("Common"));
    QVERIFY(!page->submoduleNameList().contains("DKS"));
    // A name that is no module changes the name only.
    page->setModuleName(QStringLiteral("Combination"));
    QCOMPARE(page->moduleID(), 0);
}

// Faults caught: a saved macro rebinding only one of its keys, reading the keyboard
// instead of the macro list, or losing the current key.
void tst_KBRemapManager::macroSaveRewritesItsKeys()
{
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    page->macroManager()->setMacroInfoList({map({{"ID", 1}, {"Name", "Other"}}), map({{"ID", 5}, {"Name", "Burst"}})});
    for (const char* keyword : {"Z", "X"}) {
        QQuickItem* item = r.key(keyword);
        item->setProperty("state", QStringLiteral("macro"));
        item->setProperty("macroID", 5);
    }
    r.key("C")->setProperty("state", QStringLiteral("macro"));
    r.key("C")->setProperty("macroID", 1);
    QQuickItem* current = r.key("V");
    page->setCurrentKeyItem(current);
    emit page->macroManager()->macroChanged(1, 5);
    for (const char* keyword : {"Z", "X"}) {
        const QVariantMap stored = r.readBack(keyword);
        QCOMPARE(stored.value("KeyType").toInt(), 8);
        QCOMPARE(stored.value("KeyInfo").toMap().value("MacroID").toInt(), 5);
        QCOMPARE(r.key(keyword)->property("tglText").toString(), QStringLiteral("Burst"));
    }
    QCOMPARE(r.readBack("C").value("KeyType").toInt(), 1);
    QCOMPARE(page->currentKeyItem(), current);

    // A rename reaches the captions of that macro's keys only.
    page->onMacroNameChanged(5, QStringLiteral("Combo"));
    QCOMPARE(r.key("Z")->property("tglText").toString(), QStringLiteral("Combo"));
    QVERIFY(r.key("C")->property("tglText").toString() != QLatin1String("Combo"));
}

// Faults caught: a read chain that goes on against a keyboard that has gone, and
// page managers or key items left behind when the device manager lets it go.
void tst_KBRemapManager::unpluggedDuringReadChain()
{
    KeyboardRig& r = rig();
    QVERIFY(r.enterKeyboard());
    QPointer<KBRemapManager> page = r.remap();
    QPointer<KBServiceManager> view = r.keyboardView();
    QPointer<QQuickItem> firstKey = view->keyItems().first();
    QueuedSignalSpy configurations(r.worker(), &ReadDataHandler::emitRemapConfigChanged);
    page->loadInfo(2);
    r.backend.removeDevice(r.sim);
    auto* source = static_cast<PipelineDeviceSource*>(r.window->deviceListManager()->deviceHandler());
    source->handler()->pollOnce();
    // The device manager lets go of the keyboard's managers and items.
    QTRY_VERIFY_WITH_TIMEOUT(!page, KeyboardRig::WaitMs);
    QVERIFY(!view);
    QVERIFY(!firstKey);
    QVERIFY(configurations.size() <= 1);
}

// Faults caught: a profile function carried without its picture or written without
// its index, and a system-mode notice followed while another page is shown.
void tst_KBRemapManager::profileControlsAndSystemMode()
{
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    QQuickItem next;
    next.setProperty("type", 9);
    next.setProperty("code", 39);
    next.setProperty("url", QStringLiteral("nextProfile"));
    page->setCurrentKeyItem(nullptr);
    page->onProfileControlClicked(&next);
    QVERIFY(page->displayed());
    QCOMPARE(page->charMap(), map({{"code", 39}, {"type", 9}, {"url", "nextProfile"}}));
    QQuickItem third;
    third.setProperty("type", 9);
    third.setProperty("code", 36);
    third.setProperty("url", QStringLiteral("profile3"));
    third.setProperty("profileIndex", 2);
    page->onProfileControlClicked(&third);
    QCOMPARE(page->charMap(), map({{"code", 36}, {"type", 9}, {"profileIndex", 2}, {"url", "profile3"}}));
    // Dropped on a key: the key switches to the third configuration.
    page->onDeviceKeyClicked(r.key("G"));
    QVERIFY(!page->displayed());
    QVERIFY(!page->currentKeyItem());
    const QVariantMap stored = r.readBack("G");
    QCOMPARE(stored.value("KeyType").toInt(), 9);
    QCOMPARE(stored.value("KeyInfo").toMap().value("Index").toInt(), 2);
    QCOMPARE(r.captions("G"), QStringLiteral("multimedia|G|profile3|G"));
    // With a current key the control writes at once.
    page->setCurrentKeyItem(r.key("H"));
    page->onProfileControlClicked(&next);
    QCOMPARE(page->moduleMap(9), map({{"type", 9}, {"code", 39}, {"profileIndex", 0}, {"url", "nextProfile"}}));
    QCOMPARE(r.readBack("H").value("KeyInfo").toMap().value("KeyCode").toInt(), 39);

    // The keyboard reports its system mode: followed only while the remap page is shown.
    QSignalSpy reads(page, &KBRemapManager::emitGetKeyInfoList);
    r.window->setModuleName(QStringLiteral("Lighting"));
    page->onEmitCustomChange(map({{"SystemMode", 1}}));
    QCOMPARE(page->systemMode(), 0);
    r.window->setModuleName(QStringLiteral("Remap"));
    page->onEmitCustomChange(map({{"SystemMode", 1}}));
    QCOMPARE(page->systemMode(), 1);
    QCOMPARE(page->layerID(), 2);
    QVERIFY(!reads.isEmpty());
    QCOMPARE(reads.last().at(1).toInt(), 2);
    page->onEmitCustomChange(map({{"SystemMode", 7}}));
    QCOMPARE(page->systemMode(), 0);
    QCOMPARE(page->layerID(), 0);
}

KBAY_TEST_MAIN(tst_KBRemapManager)
#include "tst_KBRemapManager.moc"

// The advanced key functions of the keyboard remap page on a simulated Z80 entered
// through the program's own rows and data pipeline: mod-tap and toggle keys
// written and loaded back, the W/S and A/D pairs as RS and SOCD pairs with a
// keyboard that refuses the second key, the knob's functions written and read
// back, and the dynamic keystroke's press and release flags.
#include "KeyboardRig.h"
#include "TestMain.h"

#include "KeyInfoMap.h"
#include "MacroManager.h"

namespace {
// The round buttons of the dynamic keystroke panel as the manager sees them.
struct RoundButtons
{
    // Dynamic properties stand in for the QML button: position runs from 1 to 4, and text1 to
    // text4 start as empty strings, so a fresh button holds no name.
    RoundButtons()
    {
        for (int i = 0; i < 4; ++i) {
            items[i].setProperty("position", i + 1);
            for (int t = 1; t <= 4; ++t)
                items[i].setProperty(QByteArrayLiteral("text") + QByteArray::number(t), QString());
        }
    }
    // Takes the 1-based position that the steps use, so at(1) is items[0]. The position is not
    // range-checked and must be 1 to 4.
    QQuickItem* at(int position) { return &items[position - 1]; }
    QQuickItem items[4];
};

// Joins the flags as press then release for positions One to Four. A flag absent from the map
// reads as 0, so an entry with only positionOnePress and positionThreeRelease set gives
// "10000100".
QString flagsOf(const QVariantMap& entry)
{
    QString flags;
    for (const char* n : {"One", "Two", "Three", "Four"}) {
        flags += QString::number(entry.value(QStringLiteral("position%1Press").arg(QLatin1String(n))).toInt());
        flags += QString::number(entry.value(QStringLiteral("position%1Release").arg(QLatin1String(n))).toInt());
    }
    return flags;
}
} // namespace

class tst_KBRemapKeyFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, so the next rig() call builds
    // a fresh keyboard and no record, failure or selection carries over.
    void cleanup() { m_rig.reset(); }

    void modTapAndToggle();
    void pairs_data();
    void pairs();
    void refusedSecondKeyRestoresTheFirst_data();
    void refusedSecondKeyRestoresTheFirst();
    void knob_data();
    void knob();
    void refusedKnobWriteKeepsCaption();
    void dks_data();
    void dks();
    void dksReadBack();

private:
    // Builds the rig on first use within a test; later calls, including those made by pick(),
    // reach the same one until cleanup() drops it.
    KeyboardRig& rig()
    {
        if (!m_rig)
            m_rig = std::make_unique<KeyboardRig>();
        return *m_rig;
    }
    // Picks the character control of a key as a click on the panel does.
    bool pick(const QString& keyword)
    {
        // The list holds QPointers, so a control that has been destroyed reads as null and is
        // skipped. The first match is clicked. True means that the control was found, not that the
        // manager accepted the character.
        for (const QPointer<QQuickItem>& control : rig().remap()->characterControls()) {
            if (control && control->property("keywords").toString() == keyword) {
                rig().remap()->onCharacterControlClicked(QVariant::fromValue(control.data()));
                return true;
            }
        }
        return false;
    }
    std::unique_ptr<KeyboardRig> m_rig;
};

// Runs one mod-tap key through its whole cycle: two drops in the editor, the write to Q, a reset,
// a new read and the click that fills the editor again. A toggle key on E follows on the same
// page.
void tst_KBRemapKeyFunctions::modTapAndToggle()
{
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    page->setModuleName(QStringLiteral("MT"));
    QSignalSpy captions(page, &KBRemapManager::characterControlClicked);

    // One drop leaves "Apply" disabled, the second enables it.
    page->setClickBtnSelected(true);
    // The click makes the page carry A; the next onMtControlClicked() drops it into whichever slot
    // is selected, here the single click.
    QVERIFY(pick(QStringLiteral("A")));
    page->onMtControlClicked();
    QVERIFY(!page->enabled());
    QVERIFY(!page->displayed());
    page->onMtControlClicked(); // nothing carried: nothing changes
    // Still one caption after two clicks on the control: the second found nothing carried and must
    // neither emit nor overwrite the slot with an empty function.
    QCOMPARE(captions.count(), 1);
    page->setClickBtnSelected(false);
    // The two slot flags are set separately, so the click slot is switched off before the long
    // press is switched on; B then lands beside A instead of replacing it.
    page->setLongPressBtnSelected(true);
    QVERIFY(pick(QStringLiteral("B")));
    page->onMtControlClicked();
    QVERIFY(page->enabled());
    QCOMPARE(captions.last().value(0).toString(), QStringLiteral("B"));

    // Applied to Q with 300 ms, found in the keyboard, loaded back after a new read.
    page->setMtInterval(300);
    QCOMPARE(page->moduleMap(ModTap).value("interval").toInt(), 300);
    // setKeyInfo() writes to the current key, so Q has to be clicked before the type is set and
    // the record is written.
    page->onDeviceKeyClicked(r.key("Q"));
    page->setType(ModTap);
    QVERIFY(page->setKeyInfo());
    QVariantMap info = r.readBack("Q").value("KeyInfo").toMap();
    QCOMPARE(r.readBack("Q").value("KeyType").toInt(), int(ModTap));
    QCOMPARE(info.value("TimeInterval").toInt(), 300);
    // 0x04 and 0x05 are the HID usage codes of A and B; checking both shows that the two slots
    // were not swapped on the way to the keyboard.
    QCOMPARE(info.value("SingleClick").toMap().value("KeyCode").toInt(), 0x04);
    QCOMPARE(info.value("LongPress").toMap().value("KeyCode").toInt(), 0x05);

    // After the reset the map holds the default interval of 1000 and nothing else, so neither
    // function of Q can leak into what is loaded back below.
    page->resetMt();
    QCOMPARE(page->moduleMap(ModTap), QVariantMap({{"interval", 1000}}));
    QCOMPARE(page->mtInterval(), 1000);
    QVERIFY(page->clickBtnSelected());
    QCOMPARE(captions.last().value(0).toString(), QString());
    QVERIFY(r.load());
    // The selection and the current key are both cleared first, because clicking a key that is
    // still selected deselects it and would not load its function.
    r.keyboardView()->clearSelection();
    page->setCurrentKeyItem(nullptr);
    captions.clear();
    page->onDeviceKeyClicked(r.key("Q"));
    QCOMPARE(page->moduleName(), QStringLiteral("MT"));
    QCOMPARE(page->mtInterval(), 300);
    // Loading leaves the long press slot selected, the reverse of the state after resetMt().
    QVERIFY(page->longPressBtnSelected());
    QVERIFY(!page->clickBtnSelected());
    QVERIFY(page->enabled());
    QCOMPARE(page->moduleMap(ModTap).value("click").toMap().value("code").toInt(), 0x04);
    // The toggle slot cleared, then the two captions of the key.
    QCOMPARE(captions.count(), 3);
    // Index 0 is the cleared toggle slot, so the key's own captions start at 1: the click function
    // first, then the long press.
    QCOMPARE(captions.at(1).value(0).toString(), QStringLiteral("A"));
    QCOMPARE(captions.at(2).value(0).toString(), QStringLiteral("B"));

    // Toggle: one drop enables "Apply"; the long press is the single click.
    page->resetTgl();
    // Loading Q left "Apply" enabled. It is switched off here so that the check after the drop can
    // pass only if the toggle drop enables it.
    page->setEnabled(false);
    QVERIFY(pick(QStringLiteral("C")));
    page->onTglControlClicked();
    QVERIFY(page->enabled());
    page->onDeviceKeyClicked(r.key("E"));
    page->setType(Toggle);
    QVERIFY(page->setKeyInfo());
    info = r.readBack("E").value("KeyInfo").toMap();
    QCOMPARE(r.readBack("E").value("KeyType").toInt(), int(Toggle));
    QCOMPARE(info.value("SingleClick").toMap().value("KeyCode").toInt(), 0x06);
    // A toggle key has one function but the record has two slots, so the same map is expected in
    // both.
    QCOMPARE(info.value("LongPress"), info.value("SingleClick"));
    // The toggle keeps its own default of 1000 even though the mod-tap editor was last loaded with
    // 300 from Q.
    QCOMPARE(info.value("TimeInterval").toInt(), 1000);
}

// Each row: the steps on the pair switches and settings, then the keys' records.
void tst_KBRemapKeyFunctions::pairs_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("records");
    // The digits are pair 1 then pair 2 for each function: "rs 10 socd 00" is RS on for W/S and
    // everything else off.
    QTest::addColumn<QString>("switches");
    // The states W passes through, in order. They catch an extra restore that the final records
    // would not show.
    QTest::addColumn<QStringList>("wStates");
    // "W=13:S" is W as type 13 bound to S; "W=1" its own function.
    QTest::newRow("RS on W/S") << QStringList{"rs1 on"} << QStringList{"W=13:S", "S=13:W", "A=1", "D=1"}
                               << "rs 10 socd 00" << QStringList{"RS"};
    // A=1 and D=1 show that the earlier pair went back to its own functions when the other was
    // switched on. W sees a single change because only A and D were RS before.
    QTest::newRow("RS on W/S while A/D is RS restores A/D first")
        << QStringList{"rs2 on", "rs1 on"} << QStringList{"W=13:S", "S=13:W", "A=1", "D=1"} << "rs 10 socd 00"
        << QStringList{"RS"};
    // No "default" between "RS" and "SOCD": the SOCD records are written straight over the RS
    // ones.
    QTest::newRow("SOCD over RS replaces it without restoring")
        << QStringList{"rs1 on", "socd1 on"} << QStringList{"W=14:S", "S=14:W"} << "rs 00 socd 10"
        << QStringList{"RS", "SOCD"};
    QTest::newRow("RS off gives both keys back") << QStringList{"rs1 on", "rs1 off"} << QStringList{"W=1", "S=1"}
                                                 << "rs 00 socd 00" << QStringList{"RS", "default"};
    // Priority 0 gives the first key of a pair the 1 and priority 1 gives it to the second. Pair 1
    // ends at 0, so W=p1 and S=p0; pair 2 stays at 1, so A=p0 and D=p1. W keeps the state "SOCD"
    // through the rewrites, so it is listed once.
    QTest::newRow("priority of pair 1 rewrites W and S only")
        << QStringList{"socd1 on", "socd2 on", "prio2 1", "prio1 1", "prio1 0"}
        << QStringList{"W=14:S:p1", "S=14:W:p0", "A=14:D:p0", "D=14:A:p1"} << "rs 00 socd 11"
        << QStringList{"SOCD"};
    // The height goes into both records as given, 280 in TriggerValue, not as the level 204 that
    // travelToLevel() makes of it.
    QTest::newRow("height from the slider's top level rewrites the pair")
        << QStringList{"rs1 on", "height 280"} << QStringList{"W=13:S:h280", "S=13:W:h280"} << "rs 10 socd 00"
        << QStringList{"RS"};
}

void tst_KBRemapKeyFunctions::pairs()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, records);
    QFETCH(QString, switches);
    QFETCH(QStringList, wStates);
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    QQuickItem* w = r.key("W");
    QStringList states;
    // Connected after start(), so the state W gets from the first load is not recorded and the
    // list begins with the first step.
    connect(w, &QQuickItem::stateChanged, this, [&states, w] { states << w->state(); });
    for (const QString& step : steps) {
        // The second word is read both ways and each step uses one of them: "rs1 on" gives on =
        // true and "height 280" gives value = 280. An "off" is simply anything other than "on".
        const QStringList parts = step.split(' ');
        const bool on = parts.value(1) == QLatin1String("on");
        const int value = parts.value(1).toInt();
        if (parts[0] == "rs1")
            page->setRsBtn1On(on);
        else if (parts[0] == "rs2")
            page->setRsBtn2On(on);
        else if (parts[0] == "socd1")
            page->setSocdBtn1On(on);
        else if (parts[0] == "socd2")
            page->setSocdBtn2On(on);
        else if (parts[0] == "prio1")
            page->setPriorityTrigger1(value);
        else if (parts[0] == "prio2")
            page->setPriorityTrigger2(value);
        else if (parts[0] == "height")
            page->applyRsActuationHeight(value);
    }
    QCOMPARE(QStringLiteral("rs %1%2 socd %3%4")
                 .arg(int(page->rsBtn1On()))
                 .arg(int(page->rsBtn2On()))
                 .arg(int(page->socdBtn1On()))
                 .arg(int(page->socdBtn2On())),
             switches);
    for (const QString& expected : records) {
        // "W=14:S:p1" splits into the key W and the list 14, S, p1: type, partner, then optional
        // extras.
        const QString keyword = expected.section('=', 0, 0);
        const QStringList want = expected.section('=', 1).split(':');
        const QVariantMap record = r.readBack(keyword);
        const QVariantMap info = record.value("KeyInfo").toMap();
        QCOMPARE(record.value("KeyType").toInt(), want[0].toInt());
        // A key with its own function has no partner to compare. Its first key code must equal the
        // code of the key itself, which tells a restored key from one remapped to another
        // character.
        if (want[0] == "1") {
            QCOMPARE(info.value("KeyCodeList").toList().value(0).toInt(), r.key(keyword)->property("keyCode").toInt());
            continue;
        }
        QCOMPARE(info.value("CorrelationKeyID").toInt(), r.keyId(want[1]));
        // Extras start at the third item: "p0" is compared with PriorityTrigger and "h280" with
        // TriggerValue. A row without extras leaves those fields unchecked.
        for (const QString& extra : want.mid(2)) {
            if (extra.startsWith('p'))
                QCOMPARE(info.value("PriorityTrigger").toInt(), extra.mid(1).toInt());
            if (extra.startsWith('h'))
                QCOMPARE(info.value("TriggerValue").toInt(), extra.mid(1).toInt());
        }
    }
    QCOMPARE(states, wStates);
    QCOMPARE(page->travelToLevel(280), 204);
}

void tst_KBRemapKeyFunctions::refusedSecondKeyRestoresTheFirst_data()
{
    QTest::addColumn<bool>("socd");
    QTest::newRow("RS") << false;
    QTest::newRow("SOCD") << true;
}

// A pair takes two writes, W then S. With S refused, W would stay bound to a partner that does not
// point back, so the first write has to be undone and the switch has to end up off.
void tst_KBRemapKeyFunctions::refusedSecondKeyRestoresTheFirst()
{
    QFETCH(bool, socd);
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    // Only the address of S's record fails, so both the first write to W and the one that restores
    // it can succeed.
    r.sim->failWritesAt(r.recordAddress(r.keyId("S")));
    QSignalSpy switchSpy(page, socd ? &KBRemapManager::socdBtn1OnChanged : &KBRemapManager::rsBtn1OnChanged);
    if (socd) {
        QVERIFY(!page->setSOCD(true));
        page->setSocdBtn1On(true);
    } else {
        QVERIFY(!page->setRS(true));
        page->setRsBtn1On(true);
    }
    QVERIFY(!page->rsBtn1On() && !page->socdBtn1On());
    // One notification in total from the direct call and the switch setter, although the value
    // ends where it began; a switch that shows the property is told to go back to off.
    QCOMPARE(switchSpy.count(), 1);
    const QVariantMap w = r.readBack("W");
    QCOMPARE(w.value("KeyType").toInt(), int(KeyboardKey));
    // 0x1A is W's own HID code, so the record in the keyboard is restored and not just the caption
    // on the page.
    QCOMPARE(w.value("KeyInfo").toMap().value("KeyCodeList").toList().value(0).toInt(), 0x1A);
    QCOMPARE(r.key("W")->state(), QStringLiteral("default"));
    // The key click takes W again for another function.
    QSignalSpy prompts(r.prompts(), &PromptManager::displayPromptPopup);
    page->onDeviceKeyClicked(r.key("W"));

    QCOMPARE(page->currentKeyItem(), r.key("W"));
    // A page that still took W for half of a pair would ask the user to disable that pair first.
    // Other prompts are allowed, and so is none at all.
    for (const QList<QVariant>& p : prompts)
        QVERIFY2(!p.value(1).toString().startsWith(QLatin1String("Please disable")), qPrintable(p.value(1).toString()));
}

// Each row: the action, the row of its table, then the record read back from the
// keyboard (type and KeyInfo fields) and the caption.
void tst_KBRemapKeyFunctions::knob_data()
{
    // 1 to 4 are rotate left, rotate right, scroll forward and scroll backward; 5 is the click.
    // The type also picks the table, so index 5 is "Scroll Right" on a rotation but "Double Click"
    // on the click.
    QTest::addColumn<int>("rollerType");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("keyType");
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QString>("caption");
    // The roller fields are single bytes, so a step of -3 reads back as 256 - 3 = 253, while the
    // opposite direction is plain 3. The zoom rows use the same pair of values.
    QTest::newRow("Scroll Down on rotate left") << 1 << 3 << 4 << QVariantMap{{"VerticalRoller", 253}, {"HorizontalRoller", 0}} << "Scroll Down";
    QTest::newRow("Scroll Right on rotate right") << 2 << 5 << 4 << QVariantMap{{"VerticalRoller", 0}, {"HorizontalRoller", 3}} << "Scroll Right";
    QTest::newRow("Zoom In on scroll backward") << 4 << 0 << 15 << QVariantMap{{"sKeyCode", 3}} << "Zoom In";
    QTest::newRow("Zoom out on scroll forward") << 3 << 1 << 15 << QVariantMap{{"sKeyCode", 253}} << "Zoom out";
    // Only the code is fixed here. knob() cuts off the eight characters of "name of ", reads the
    // rest as hexadecimal and asks the key table for the caption, so the row does not depend on
    // that table's wording.
    QTest::newRow("Volume- on rotate left") << 1 << 11 << 2 << QVariantMap{{"KeyCode", 0xEA}} << "name of 0xEA";
    QTest::newRow("Double Click on the click") << 5 << 5 << 5 << QVariantMap{{"SKeyType", 1}, {"ClickCount", 2}, {"PressTime", 32}, {"RelaseTime", 32}} << "Double Click";
    QTest::newRow("Mute on the click") << 5 << 6 << 2 << QVariantMap{{"KeyCode", 0xE2}} << "name of 0xE2";
}

void tst_KBRemapKeyFunctions::knob()
{
    QFETCH(int, rollerType);
    QFETCH(int, index);
    QFETCH(int, keyType);
    QFETCH(QVariantMap, fields);
    QFETCH(QString, caption);
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    // Functions captioned by name show the key table's name of their code.
    if (caption.startsWith(QLatin1String("name of ")))
        caption = page->macroManager()->findCharInfo(caption.mid(8).toInt(nullptr, 16), keyType, 0).name;
    QCOMPARE(page->rollerList().size(), 14);
    QCOMPARE(page->clickedList().size(), 17);
    // Both arrays are indexed by rollerType - 1 and must stay in the same order. The strings are
    // looked up at run time, so they have to match the record and property names letter for
    // letter, "forword" included.
    static const char* const names[] = {"LeftRoller", "RightRoller", "ForwardRoller", "BackRoller", "ClickRoller"};
    static const char* const captions[] = {"leftRollerText", "rightRollerText", "forwordRollerText", "backRollerText",
                                           "clickRollerText"};
    QVERIFY(page->setRollerKeyInfo(index, rollerType));
    QCOMPARE(page->property(captions[rollerType - 1]).toString(), caption);
    // Stays empty if the keyboard lists no such knob action. The KeyType then reads as 0, which no
    // row expects, so a missing record fails the test.
    QVariantMap entry;
    for (const QVariant& v : r.device()->getRollerKeyInfoList().value("DataList").toList()) {
        if (v.toMap().value("KeyName").toString() == QLatin1String(names[rollerType - 1]))
            entry = v.toMap();
    }
    QCOMPARE(entry.value("KeyType").toInt(), keyType);
    const QVariantMap info = entry.value("KeyInfo").toMap();
    // Only the fields named in the row are compared. Pairing each value with its key puts the
    // field name into the comparison, so a mismatch shows which field differs.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        QCOMPARE(qMakePair(it.key(), info.value(it.key()).toInt()), qMakePair(it.key(), it.value().toInt()));
    // A new read through the pipeline gives the same caption.
    page->setProperty(captions[rollerType - 1], QString());
    // The caption was blanked just before, so the final comparison can pass only if the answer to
    // this read fills it in again.
    QVERIFY(r.waitAnswer(&ReadDataHandler::emitRollerKeyInfoListChanged,
                         [page] { emit page->emitGetKeyRollerInfoList(); }));
    QCOMPARE(page->property(captions[rollerType - 1]).toString(), caption);
}

void tst_KBRemapKeyFunctions::refusedKnobWriteKeepsCaption()
{
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    // An accepted write comes first and gives the page a known caption that the refused one must
    // leave alone.
    QVERIFY(page->setRollerKeyInfo(5, 1));
    QCOMPARE(page->leftRollerText(), QStringLiteral("Scroll Right"));
    r.sim->failWritesAt(SimKeyboard::configBase(0) + 0x520);
    QSignalSpy prompts(r.prompts(), &PromptManager::displayPromptPopup);
    QVERIFY(!page->setRollerKeyInfo(3, 1));
    QCOMPARE(page->leftRollerText(), QStringLiteral("Scroll Right"));
    QCOMPARE(prompts.last().value(1).toString(), QStringLiteral("Failed to set Roller key"));
    // The rotation table has 14 rows, 0 to 13, so 14 is the first index past its end.
    QVERIFY(!page->setRollerKeyInfo(14, 1));
}

// Each row: steps on the dynamic keystroke editor, then the function set as
// "slot=alias:P1R1P2R2P3R3P4R4", the count, the active buttons and "Apply".
void tst_KBRemapKeyFunctions::dks_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    // "drop A 1": carry A and click button 1; "drag 1 2": slider 1 snaps at 2;
    // "remove 1 0": the first name on button 1 clicked away; "pick A": only carry.
    QTest::newRow("same character on 1 and 3 is one function")
        << QStringList{"drop A 1", "drop A 3"} << "1=A:11001100 count=1 buttons=1010 apply=1";
    QTest::newRow("dropped on 2 released at 2") << QStringList{"drop A 2"} << "1=A:00110000 count=1 buttons=0100 apply=1";
    // A on 2 dragged to 4 is P2 and R4. Button 1 is still empty when its slider moves to 2.
    // Dropping A there adds P1 but no R2, since the press at 2 is held until 4, so the result is
    // P1, P2 and R4: 10100001.
    QTest::newRow("dropped on 1 released at 2 keeps R2 of a key held past 2")
        << QStringList{"drop A 2", "drag 2 4", "drag 1 2", "drop A 1"}
        << "1=A:10100001 count=1 buttons=1100 apply=1";
    QTest::newRow("two functions fill slots in order")
        << QStringList{"drop A 1", "drop B 4"} << "1=A:11000000 2=B:00000011 count=2 buttons=1001 apply=1";
    QTest::newRow("the same name twice on one button is refused")
        << QStringList{"drop A 1", "drop A 1"} << "1=A:11000000 count=1 buttons=1000 apply=1";
    // A to D use up the four slots, so E changes neither the flags nor the count. A already has
    // slot 1 and still gains P2R2, which makes 11110000.
    QTest::newRow("a fifth character is neither picked nor dropped, a known one still is")
        << QStringList{"drop A 1", "drop B 2", "drop C 3", "drop D 4", "drop E 1", "drop A 2"}
        << "1=A:11110000 2=B:00110000 3=C:00001100 4=D:00000011 count=4 buttons=1111 apply=1";
    QTest::newRow("drag to the release it has changes nothing")
        << QStringList{"drop A 1", "drag 1 3", "drag 1 3"} << "1=A:10000100 count=1 buttons=1000 apply=1";
    // The slider belongs to the button, not to one name, so A and B both go from P1R1 to P1R4,
    // 10000001.
    QTest::newRow("drag moves the release of every name on the button")
        << QStringList{"drop A 1", "drop B 1", "drag 1 4"}
        << "1=A:10000001 2=B:10000001 count=2 buttons=1000 apply=1";
    // Without the reset, B would inherit the release at 4 and read 00100001; instead it gets P2R2.
    // It also takes slot 1, which A left free.
    QTest::newRow("removing the last name empties the button and resets its release")
        << QStringList{"drop A 2", "drag 2 4", "remove 2 0", "drop B 2"}
        << "1=B:00110000 count=1 buttons=0100 apply=1";
    QTest::newRow("removing a name still on another button keeps the function")
        << QStringList{"drop A 1", "drop A 3", "remove 1 0"} << "1=A:00001100 count=1 buttons=0010 apply=1";
    // The last function takes its slot with it, so the expected text has no slot part and starts
    // at the count.
    QTest::newRow("removing the only function disables apply")
        << QStringList{"drop A 1", "remove 1 0"} << "count=0 buttons=0000 apply=0";
    // A pressed at 1 with the slider at 2 is P1 and R2. Removing it from button 1 has to clear
    // that R2 as well as P1, or a release with no press would be left beside P3R3.
    QTest::newRow("remove at 1 clears the release at 2")
        << QStringList{"drag 1 2", "drop A 1", "drop A 3", "remove 1 0"} << "1=A:00001100 count=1 buttons=0010 apply=1";
    QTest::newRow("remove at 2 after a press at 1 released at 1")
        << QStringList{"drop A 1", "drop A 2", "remove 2 0"} << "1=A:11000000 count=1 buttons=1000 apply=1";
    // The press at 1 was first released at 3. Once the press at 2 is gone, P1 remains and its
    // release is at 2, giving 10010000.
    QTest::newRow("remove at 2 of a press at 1 held past 2 moves the release to 2")
        << QStringList{"drag 1 3", "drop A 1", "drop A 2", "remove 2 0"}
        << "1=A:10010000 count=1 buttons=1000 apply=1";
    QTest::newRow("remove at 3 after a press at 2 released at 2")
        << QStringList{"drop A 2", "drop A 3", "remove 3 0"} << "1=A:00110000 count=1 buttons=0100 apply=1";
    QTest::newRow("remove at 3 of a press at 2 held past 3 moves the release to 3")
        << QStringList{"drag 2 4", "drop A 2", "drop A 3", "remove 3 0"}
        << "1=A:00100100 count=1 buttons=0100 apply=1";
    QTest::newRow("remove at 4 after a press at 1 released at 1")
        << QStringList{"drop A 1", "drop A 4", "remove 4 0"} << "1=A:11000000 count=1 buttons=1000 apply=1";
    // R4 serves the press at 3 as well as the one at 4, so removing the name from button 4 clears
    // P4 only and leaves P3 and R4: 00001001.
    QTest::newRow("remove at 4 of a press at 3 held past 4 leaves R4")
        << QStringList{"drop A 3", "drag 3 4", "drop A 4", "remove 4 0"}
        << "1=A:00001001 count=1 buttons=0010 apply=1";
    // Functions are found by the name on the button. X matches none, so A keeps its slot and flags
    // although its name has gone, and B keeps button 1 active.
    QTest::newRow("a name no function has only closes the gap")
        << QStringList{"drop A 1", "drop B 1", "rename 1 0 X", "remove 1 0"}
        << "1=A:11000000 2=B:11000000 count=2 buttons=1000 apply=1";
}

void tst_KBRemapKeyFunctions::dks()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    page->setModuleName(QStringLiteral("DKS"));
    RoundButtons buttons;
    for (const QString& step : steps) {
        const QStringList p = step.split(' ');
        if (p[0] == "drop") {
            pick(p[1]);
            page->onRoundBtnClicked(buttons.at(p[2].toInt()));
            // Holds after refused drops too: a character that was not accepted must not stay
            // attached to the pointer.
            QVERIFY(!page->displayed());
        } else if (p[0] == "drag") {
            page->dragSlider(buttons.at(p[1].toInt()), p[2].toInt());
        } else if (p[0] == "remove") {
            page->removeCharacter(buttons.at(p[1].toInt()), p[2].toInt());
        } else if (p[0] == "rename") {
            // Steps count names from 0 as removeCharacter() does, while the properties count from
            // 1, so "rename 1 0 X" writes text1.
            buttons.at(p[1].toInt())->setProperty(QByteArrayLiteral("text") + QByteArray::number(p[2].toInt() + 1), p[3]);
        }
    }
    const QVariantMap set = page->moduleMap(DynamicKeystroke);
    QStringList got;
    // QMap iterates in key order, so the slots come out as "1" to "4" whatever order they were
    // filled in.
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        got << it.key() + '=' + it.value().toMap().value("name").toString() + ':' + flagsOf(it.value().toMap());
    got << QStringLiteral("count=%1").arg(page->count());
    got << QStringLiteral("buttons=%1%2%3%4")
               .arg(int(page->roundBtn1Activated()))
               .arg(int(page->roundBtn2Activated()))
               .arg(int(page->roundBtn3Activated()))
               .arg(int(page->roundBtn4Activated()));
    got << QStringLiteral("apply=%1").arg(int(page->enabled()));
    QCOMPARE(got.join(' '), expected);
    int selected = 0;
    // Each function keeps exactly one character highlighted, so the selected controls must match
    // the count. This catches a removed character left highlighted, or a refused one that became
    // so.
    for (const QPointer<QQuickItem>& control : page->characterControls())
        selected += control && control->property("selected").toBool() ? 1 : 0;
    QCOMPARE(selected, page->count());
}

void tst_KBRemapKeyFunctions::dksReadBack()
{
    KeyboardRig& r = rig();
    QVERIFY(r.start());
    KBRemapManager* page = r.remap();
    page->setModuleName(QStringLiteral("DKS"));
    RoundButtons buttons;
    // Three functions applied to Q and read back into the editor after a new read.
    for (const QString& step : QStringList{"A 1", "B 2", "C 4"}) {
        pick(step.section(' ', 0, 0));
        page->onRoundBtnClicked(buttons.at(step.section(' ', 1).toInt()));
    }
    // Moves only B's release, from 2 to 3, so one of the three functions has a release that
    // differs from its press and a read that ignores releases cannot pass.
    page->dragSlider(buttons.at(2), 3);
    page->onDeviceKeyClicked(r.key("Q"));
    page->setType(DynamicKeystroke);
    QVERIFY(page->setKeyInfo());
    QCOMPARE(r.readBack("Q").value("KeyType").toInt(), int(DynamicKeystroke));
    QVERIFY(r.load());
    r.keyboardView()->clearSelection();
    page->setCurrentKeyItem(nullptr);
    // Leaves the keystroke tab, so the name "DKS" below can come only from the click on Q.
    page->setModuleName(QStringLiteral("Common"));
    // Created after the edits, so it records only the slider signals that the key click causes.
    QSignalSpy sliders(page, &KBRemapManager::resetSlider);
    page->onDeviceKeyClicked(r.key("Q"));
    QCOMPARE(page->moduleName(), QStringLiteral("DKS"));
    QCOMPARE(page->count(), 3);
    QVERIFY(page->enabled());
    QStringList got;
    for (const QList<QVariant>& args : sliders) {
        QStringList line;
        for (const QVariant& a : args)
            line << a.toString();
        got << line.join(',');
    }
    // Each signal carries the position, the release and four names, empty ones included: B on
    // button 2 released at 3 gives "2,3,B,,,". Button 3 has no name and sends nothing.
    QCOMPARE(got, QStringList({"1,1,A,,,", "2,3,B,,,", "4,4,C,,,"}));

    // A list whose first item is empty gives only slot "2".
    const QVariantMap x{{"KeyID", 1}, {"KeyCode", 0x1B}, {"PositionOnePress", 1}, {"PositionOneRelease", 1}};
    // The code 0 marks an unused item. It is skipped but still takes up its place, so X stays in
    // slot "2" instead of moving up to "1".
    page->loadDksFromKeyInfo({{"KeyList", QVariantList{QVariantMap{{"KeyID", 0}, {"KeyCode", 0}}, x}}});
    QCOMPARE(page->moduleMap(DynamicKeystroke).keys(), QStringList{"2"});
    QCOMPARE(page->moduleMap(DynamicKeystroke).value("2").toMap().value("name").toString(), QStringLiteral("X"));
    // The count is the number of filled slots, not the highest slot, and the three functions
    // loaded from Q are replaced, not added to.
    QCOMPARE(page->count(), 1);
}

// The Q_OBJECT class is defined in this source file, so its generated moc code has to be included
// after the class; without it the meta-object is missing at link time.
KBAY_TEST_MAIN(tst_KBRemapKeyFunctions)
#include "tst_KBRemapKeyFunctions.moc"

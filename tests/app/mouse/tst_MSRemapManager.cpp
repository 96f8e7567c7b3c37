// The remap page manager on simulated mice of real models, entered through the
// program's own page-manager rows and data pipeline: the remap rules (what each
// button may take, the key entry written to the mouse's memory, the prompt of a
// refusal), the display of the key list read from the mouse, the key-function
// controls' placement and the combination limits.

#include "RemapRig.h"
#include "TestMain.h"

#include "CharModel.h"
#include "KeyModel.h"
#include "MacroManager.h"

namespace {

// What a rules row chooses for the button.
enum class Source { Control, Combination, Macro, Restore };

QString lastPromptOf(const QSignalSpy& spy)
{
    if (spy.isEmpty())
        return QString();
    return spy.last().at(0).toString() + QLatin1Char('|') + spy.last().at(1).toString();
}

} // namespace

class tst_MSRemapManager : public QObject
{
    Q_OBJECT

private slots:
    void keyModelReadableWhenShownFirst();
    void rules_data();
    void rules();
    void decodeAfterRead_data();
    void decodeAfterRead();
    void failedWriteKeepsTheButton();
    void unreadableKeyListAppliesNothing();
    void macroButtonsTakeTheMacroNames();
    void droppedFunctionIsApplied();
    void disabledButtonNoLongerCountsAsLeft();
    void controlPlacement_data();
    void controlPlacement();
    void combinationLimits();
    void aiListOfTheAssistant();
    void tabsPerModel();
};

void tst_MSRemapManager::rules_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("source");
    // A keyword of the key-code table, or the combination's characters joined by "+".
    QTest::addColumn<QString>("function");
    // The prompt of a refusal, empty when accepted.
    QTest::addColumn<QString>("prompt");
    // The key entry read back from the generic mouse's memory after an accepted row;
    // empty for a chip with memory commands of its own (chip 13), whose entry bytes
    // its chip tests check.
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("display");

    const int control = int(Source::Control);
    const int combination = int(Source::Combination);
    const QString onlyRoller = QStringLiteral("normal|Only the roller supports roller-related functions");
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

    row("roller function on a button") << "KX9PRO" << "Left" << control << "上滚" << onlyRoller << QByteArray() << "";
    row("DPI on a roller") << "KX9PRO" << "Roller forward" << control << "DPI+"
                           << "normal|The roller can't be set as DPI-related functions" << QByteArray() << "";
    row("sniper on a roller") << "KX9PRO" << "Roller back" << control << "Sniper button"
                              << "normal|The roller can't be set as Sniper button" << QByteArray() << "";
    row("fire on a roller") << "KX9PRO" << "Roller back" << control << "Fire button"
                            << "normal|The roller can't be set as Fire button" << QByteArray() << "";
    row("DIY on a roller") << "KX9PRO" << "Roller back" << control << "DIY"
                           << "normal|The roller doesn't supports DIY function" << QByteArray() << "";
    row("config cycle on a roller") << "KX9PRO" << "Roller back" << control << "Config cycle"
                                    << "normal|The roller doesn't supports Config cycle" << QByteArray() << "";
    row("macro on a roller") << "KX9PRO" << "Roller back" << int(Source::Macro) << ""
                             << "normal|The roller doesn't supports macro functions" << QByteArray() << "";
    row("shortcut on a roller") << "KX9PRO" << "Roller forward" << control << "Copy" << ""
                                << QByteArray::fromHex("02000106") << "";
    row("light mode switch on a roller") << "KX9PRO" << "Roller forward" << control << "Light mode switch" << ""
                                         << QByteArray::fromHex("0A000100") << "mouse|Light mode switch";
    row("macro switch on a roller") << "KX9PRO" << "Roller back" << control << "Macro switch" << ""
                                    << QByteArray::fromHex("09000300") << "mouse|Macro switch";
    row("the only left button") << "KX9PRO" << "Left" << control << "右击"
                                << "normal|Please retain at least one key as the \"Mouse left\" function"
                                << QByteArray() << "";
    row("the only left button, left again") << "KX9PRO" << "Left" << control << "左击"
                                            << "normal|Please retain at least one key as the \"Mouse left\" function"
                                            << QByteArray() << "";
    row("a second left button") << "KX9PRO" << "Back" << control << "左击" << ""
                                << QByteArray::fromHex("03000100") << "mouse|Left";
    row("keyboard key") << "KX9PRO" << "Middle" << control << "A" << "" << QByteArray::fromHex("00000400")
                        << "keyboard|A";
    row("multimedia key") << "KX9PRO" << "Middle" << control << "►||" << "" << QByteArray::fromHex("040000CD")
                          << "multimedia|";
    row("disable") << "KX9PRO" << "Middle" << control << "Disable key" << "" << QByteArray::fromHex("07000000")
                   << "disable|";
    row("DPI function") << "KX9PRO" << "Middle" << control << "DPI+" << "" << QByteArray::fromHex("08000500")
                        << "mouse|DPI+";
    row("the factory function again") << "KX9PRO" << "Middle" << control << "中键" << ""
                                      << QByteArray::fromHex("03000400") << "default|Middle";
    row("Ctrl+C from the combination") << "KX9PRO" << "Middle" << combination << "Ctrl_L+C" << ""
                                       << QByteArray::fromHex("02000106") << "*|Ctrl+C";
    row("combination without modifier, chip 9") << "KX9PRO" << "Middle" << combination << "A"
        << "normal|The combination keys need to be set completely before they can take effect" << QByteArray() << "";
    row("combination of a modifier only") << "KX0" << "Middle" << combination << "Ctrl_L"
        << "normal|The combination keys need to be set completely before they can take effect" << QByteArray() << "";
    // Keys without a modifier take the mouse's own entry 0x0D.
    row("combination without modifier, chip 6") << "KX0" << "Middle" << combination << "A" << ""
                                                 << QByteArray::fromHex("0d040000") << "keyboard|A";
    row("combination without modifier, chip 7") << "LW760" << "Middle" << combination << "A"
        << "normal|The combination keys need to be set completely before they can take effect" << QByteArray() << "";
    row("dongle cycle on a roller") << "KX0" << "Roller back" << control << "Dongle cycle"
                                    << "normal|The roller doesn't supports Dongle cycle" << QByteArray() << "";
    row("chip 13: shortcut on a roller") << "W360 Smart" << "Roller forward" << control << "Copy" << onlyRoller
                                         << QByteArray() << "";
    row("chip 13: light mode switch on a roller") << "W360 Smart" << "Roller forward" << control
                                                  << "Light mode switch" << onlyRoller << QByteArray() << "";
    // Key id 9 of the 8373 mice is their report-rate word: the mouse refuses the
    // entry and nothing is written there.
    row("chip 13: roller back on roller forward") << "W360 Smart" << "Roller forward" << control << "下滚"
                                                  << "error|Failed to set key" << QByteArray() << "";
    row("restore the DIY button of an LW mouse") << "LW760" << "DIY" << int(Source::Restore) << "" << ""
                                                 << QByteArray::fromHex("08000400") << "mouse|DPI cycle-";
    row("restore a button") << "KX9PRO" << "Back" << int(Source::Restore) << "" << ""
                            << QByteArray::fromHex("03000800") << "default|Back";
}

// Fault caught: a function a button may not take reaching the mouse, a refusal
// without its prompt, or an accepted function written as the wrong entry.
void tst_MSRemapManager::rules()
{
    QFETCH(QString, model);
    QFETCH(QString, button);
    QFETCH(int, source);
    QFETCH(QString, function);
    QFETCH(QString, prompt);
    QFETCH(QByteArray, entry);
    QFETCH(QString, display);

    const RemapModel models[] = {RemapRig::kx9pro(), RemapRig::kx0(), RemapRig::lw760(), RemapRig::w360Smart()};
    RemapModel chosen;
    for (const RemapModel& m : models) {
        if (m.name == model)
            chosen = m;
    }
    RemapRig rig(chosen);
    QVERIFY(rig.start());
    MSRemapManager* manager = rig.manager();
    QVERIFY(rig.row(button) >= 0);
    const QByteArray before = rig.entry(button);
    QSignalSpy prompts(rig.prompts(), &PromptManager::displayPromptPopup);
    rig.sim->clearWrittenReports();
    manager->setCurrentIndex(rig.row(button));

    switch (Source(source)) {
    case Source::Control: {
        QQuickItem* item = rig.control(function);
        if (!item)
            item = rig.tableControl(function);
        QVERIFY2(item, qPrintable(function));
        manager->onCharControlClicked(item);
        break;
    }
    case Source::Combination: {
        manager->setSubmoduleName(QStringLiteral("Combination"));
        const QStringList characters = function.split(QLatin1Char('+'));
        for (int i = 0; i < characters.size(); ++i) {
            QQuickItem* item = rig.control(characters.at(i));
            QVERIFY2(item, qPrintable(characters.at(i)));
            manager->setCombCurrentIndex(i);
            manager->onCharControlClicked(item);
        }
        QVERIFY(manager->applyBtnEnabled());
        manager->onApplyBtnClicked(rig.row(button));
        break;
    }
    case Source::Macro: {
        QQuickItem* bind = rig.slot(0);
        bind->setProperty("type", 8);
        bind->setProperty("macroIndex", 0);
        manager->onMacroControlClicked(bind);
        break;
    }
    case Source::Restore:
        manager->restoreKey(rig.button(button));
        break;
    }

    if (!prompt.isEmpty()) {
        QCOMPARE(lastPromptOf(prompts), prompt);
        QCOMPARE(rig.nonReadReports(), 0);
        QCOMPARE(rig.entry(button), before);
        QVERIFY(RemapRig::profile().value("key").toArray().isEmpty());
        return;
    }
    QCOMPARE(prompts.count(), 0);
    // "*|caption" checks the caption only.
    if (display.startsWith(QLatin1String("*|")))
        QCOMPARE(rig.display(button).section(QLatin1Char('|'), 1), display.mid(2));
    else if (!display.isEmpty())
        QCOMPARE(rig.display(button), display);
    if (entry.isEmpty()) {
        // A chip whose memory commands are its own: the write went out.
        QCOMPARE(rig.reportsSent(), 1);
        return;
    }
    QCOMPARE(rig.entry(button), entry);
    QCOMPARE(rig.memoryWrites(), 1);
    // Saved into the profile as the entry of that key.
    bool saved = false;
    for (const QJsonValue& value : RemapRig::profile().value("key").toArray())
        saved = saved || value.toObject().value("KeyID").toInt(-1) == rig.keyId(button);
    QVERIFY(saved);
}

void tst_MSRemapManager::decodeAfterRead_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("display");
    QTest::newRow("factory left") << "Left" << QByteArray::fromHex("03000100") << "default|Left";
    QTest::newRow("left on the right button") << "Right" << QByteArray::fromHex("03000100") << "mouse|Left";
    QTest::newRow("modifiers first") << "Middle" << QByteArray::fromHex("02000304") << "mouse|Ctrl+Shift+A";
    QTest::newRow("multimedia") << "Back" << QByteArray::fromHex("040000CD") << "multimedia|";
    QTest::newRow("disabled") << "Forward" << QByteArray::fromHex("07000000") << "disable|";
    QTest::newRow("factory DPI") << "DPI cycle+" << QByteArray::fromHex("08000300") << "default|DPI cycle+";
    QTest::newRow("other DPI") << "DPI cycle+" << QByteArray::fromHex("08000600") << "mouse|DPI-";
    QTest::newRow("factory roller") << "Roller forward" << QByteArray::fromHex("FFFFFFFF") << "default|Roller forward";
    QTest::newRow("keyboard key") << "Roller back" << QByteArray::fromHex("00000400") << "keyboard|A";
    QTest::newRow("unknown key") << "Roller back" << QByteArray::fromHex("00000000") << "mouse|";
    QTest::newRow("unknown multimedia key") << "Back" << QByteArray::fromHex("04000001") << "mouse|";
    QTest::newRow("factory entry") << "DIY" << QByteArray::fromHex("07010000") << "mouse|";
    QTest::newRow("factory DIY") << "DIY" << QByteArray::fromHex("0A000000") << "default|DIY";
    QTest::newRow("macro") << "Back" << QByteArray::fromHex("05000200") << "macro|";
}

// Fault caught: a button shown with another function than the mouse has, a
// factory function not recognised, or a combination captioned keys first.
void tst_MSRemapManager::decodeAfterRead()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, entry);
    QFETCH(QString, display);
    RemapRig rig;
    QVERIFY(rig.enterMouse());
    rig.sim->setMemory(RemapRig::KeyTable + 4 * quint32(rig.keyId(button)), entry);
    QVERIFY(rig.load());
    QCOMPARE(rig.display(button), display);
    if (display.startsWith(QLatin1String("macro")))
        QCOMPARE(rig.button(button)->property("macroID").toString(), QStringLiteral("2"));
    // The other buttons show their factory functions.
    if (button != QLatin1String("Left"))
        QCOMPARE(rig.display("Left"), QStringLiteral("default|Left"));
}

// Fault caught: a key the mouse refused shown or saved as changed.
// Fault caught: the key model handed to QML as a type the meta-object system
// does not know yet. QML reads the property through the meta-object; where the
// remap page is the first page shown, nothing has registered the model's pointer
// type, the read fails ("Unable to handle unregistered datatype 'KeyModel*'")
// and the key grid stays empty. It runs first in its process, before anything
// else reads a key model.
void tst_MSRemapManager::keyModelReadableWhenShownFirst()
{
    RemapRig rig;
    QVERIFY(rig.enterMouse());
    const QVariant model = rig.manager()->property("keyModel");
    QVERIFY(model.isValid());
    QCOMPARE(model.value<QObject*>(), static_cast<QObject*>(rig.manager()->keyModel()));
}

void tst_MSRemapManager::failedWriteKeepsTheButton()
{
    RemapRig rig;
    QVERIFY(rig.start());
    rig.generic->failWritesAt(RemapRig::KeyTable + 4 * quint32(rig.keyId("Middle")));
    QSignalSpy prompts(rig.prompts(), &PromptManager::displayPromptPopup);
    rig.manager()->setCurrentIndex(rig.row("Middle"));
    rig.manager()->onCharControlClicked(rig.control("A"));
    QCOMPARE(lastPromptOf(prompts), QStringLiteral("error|Failed to set key"));
    QCOMPARE(rig.display("Middle"), QStringLiteral("default|Middle"));
    QVERIFY(RemapRig::profile().value("key").toArray().isEmpty());
}

// Fault caught: functions applied on top of a key list that was never read.
void tst_MSRemapManager::unreadableKeyListAppliesNothing()
{
    RemapRig rig;
    QVERIFY(rig.enterMouse());
    rig.generic->failReadsAt(RemapRig::KeyTable);
    QSignalSpy prompts(rig.prompts(), &PromptManager::displayPromptPopup);
    QVERIFY(rig.load());
    QCOMPARE(lastPromptOf(prompts), QStringLiteral("error|Failed to get key information"));
    QVERIFY(!rig.manager()->keyInfoLoaded());
    rig.sim->clearWrittenReports();
    rig.manager()->setCurrentIndex(rig.row("Middle"));
    rig.manager()->onCharControlClicked(rig.control("A"));
    QCOMPARE(rig.nonReadReports(), 0);
    QCOMPARE(rig.display("Middle"), QStringLiteral("default|"));
}

// Fault caught: a button bound to a macro shown without the macro's name, or
// keeping the old name after a rename.
void tst_MSRemapManager::macroButtonsTakeTheMacroNames()
{
    RemapRig rig;
    QVERIFY(rig.enterMouse());
    // The KX9PRO names its macros by their slot: slot 2 holds one, "Macro3"; the
    // back button plays it.
    const QVariantMap macro{{"ID", 2}, {"Name", "Macro3"}, {"PlayType", 1}, {"CycleNumber", 1},
                            {"IgnoreDelay", false},
                            {"InfoList", QVariantList{QVariantMap{{"Type", 0}, {"KeyCode", 4}, {"Action", 1}},
                                                      QVariantMap{{"Type", 2}, {"Delay", 20}},
                                                      QVariantMap{{"Type", 0}, {"KeyCode", 4}, {"Action", 0}}}}};
    QVERIFY(rig.devices()->currentDevice()->setMacro(macro));
    rig.sim->setMemory(RemapRig::KeyTable + 4 * quint32(rig.keyId("Back")), QByteArray::fromHex("05000200"));
    QVERIFY(rig.load());
    QTRY_COMPARE_WITH_TIMEOUT(rig.display("Back"), QStringLiteral("macro|Macro3"), RemapRig::WaitMs);
    QCOMPARE(rig.button("Back")->property("macroID").toString(), QStringLiteral("2"));
    emit rig.manager()->macroManager()->macroNameChanged(2, QStringLiteral("Burst fire"));
    QCOMPARE(rig.display("Back"), QStringLiteral("macro|Burst fire"));
    emit rig.manager()->macroManager()->macroNameChanged(3, QStringLiteral("Other"));
    QCOMPARE(rig.display("Back"), QStringLiteral("macro|Burst fire"));
}

// Fault caught: the held control not becoming the dragged function, or a drop
// applying another function than the one dragged.
void tst_MSRemapManager::droppedFunctionIsApplied()
{
    RemapRig rig;
    QVERIFY(rig.start());
    MSRemapManager* manager = rig.manager();
    QQuickItem* held = rig.control("DPI-");
    QVERIFY(held);
    manager->moveDraggedRect();
    manager->showDuplicateRect(held);
    QCOMPARE(manager->text(), QStringLiteral("DPI-"));
    QVERIFY(held->property("dragged").toBool());
    for (QQuickItem* other : manager->charControls())
        QCOMPARE(other->property("dragged").toBool(), other == held);
    manager->setDragActive(true);
    // Dropped on the middle button while the right button is selected.
    manager->setCurrentIndex(rig.row("Right"));
    manager->onKeyDropped(rig.button("Middle"));
    manager->setDragActive(false);
    QCOMPARE(rig.entry("Middle"), QByteArray::fromHex("08000600"));
    QCOMPARE(rig.display("Middle"), QStringLiteral("mouse|DPI-"));
    QCOMPARE(rig.entry("Right"), QByteArray::fromHex("03000200"));
}

// Fault caught: a disabled button still counted as a left button by its old
// caption, so that the last real left button could be given away.
void tst_MSRemapManager::disabledButtonNoLongerCountsAsLeft()
{
    RemapRig rig;
    QVERIFY(rig.start());
    MSRemapManager* manager = rig.manager();
    manager->setCurrentIndex(rig.row("Back"));
    manager->onCharControlClicked(rig.control("左击"));
    QCOMPARE(rig.display("Back"), QStringLiteral("mouse|Left"));
    manager->onCharControlClicked(rig.control("Disable key"));
    QCOMPARE(rig.display("Back"), QStringLiteral("disable|"));
    QSignalSpy prompts(rig.prompts(), &PromptManager::displayPromptPopup);
    manager->setCurrentIndex(rig.row("Left"));
    manager->onCharControlClicked(rig.control("A"));
    QCOMPARE(lastPromptOf(prompts),
             QStringLiteral("normal|Please retain at least one key as the \"Mouse left\" function"));
    QCOMPARE(rig.entry("Left"), QByteArray::fromHex("03000100"));
}

void tst_MSRemapManager::controlPlacement_data()
{
    QTest::addColumn<QString>("model");
    // The controls of the basic tab, "keyword@column,row".
    QTest::addColumn<QStringList>("basic");
    const QStringList row1{"左击@0,0", "右击@1,0", "中键@2,0", "左侧@3,0", "右侧@4,0",
                           "上滚@5,0", "下滚@6,0", "左滚@7,0", "右滚@8,0"};
    QTest::newRow("KX9PRO, chip 9") << "KX9PRO"
        << row1 + QStringList{"DIY@9,0", "DPI+@0,1", "DPI-@1,1", "Fire button@2,1", "Sniper button@3,1",
                              "DPI cycle+@4,1", "DPI cycle-@5,1", "Config cycle@6,1", "Disable key@7,1"};
    QTest::newRow("KX0, chip 6") << "KX0"
        << row1 + QStringList{"DIY@9,0", "DPI+@0,1", "DPI-@1,1", "Fire button@2,1", "Sniper button@3,1",
                              "DPI cycle+@4,1", "DPI cycle-@5,1", "Config cycle@6,1", "Dongle cycle@7,1",
                              "Disable key@8,1"};
    QTest::newRow("LW760, no DIY") << "LW760"
        << row1 + QStringList{"DPI+@0,1", "DPI-@1,1", "Fire button@2,1", "Sniper button@3,1",
                              "DPI cycle+@4,1", "DPI cycle-@5,1", "Config cycle@6,1", "Disable key@7,1"};
    QTest::newRow("W360 Smart, chip 13") << "W360 Smart"
        << row1 + QStringList{"DPI+@0,1", "DPI-@1,1", "DPI cycle+@2,1", "DPI cycle-@3,1", "Config cycle@4,1",
                              "Disable key@5,1"};
}

// Fault caught: a control offered to a model that lacks the function, skipped
// controls leaving gaps, the second row not starting at column 0, or controls
// that lose their arrangement when the window is scaled.
void tst_MSRemapManager::controlPlacement()
{
    QFETCH(QString, model);
    QFETCH(QStringList, basic);
    const RemapModel models[] = {RemapRig::kx9pro(), RemapRig::kx0(), RemapRig::lw760(), RemapRig::w360Smart()};
    RemapModel chosen;
    for (const RemapModel& m : models) {
        if (m.name == model)
            chosen = m;
    }
    RemapRig rig(chosen);
    QVERIFY(rig.start());
    for (const double scale : {1.0, 1.5}) {
        rig.manager()->onScaleFactorChanged(float(scale));
        QStringList placed;
        for (QQuickItem* item : rig.controls(0)) {
            const int column = qRound(item->x() / (127 * scale));
            QCOMPARE(item->x(), 127 * column * scale);
            QCOMPARE(item->width(), 126 * scale);
            QCOMPARE(item->height(), 42 * scale);
            QCOMPARE(item->property("style").toString(), QStringLiteral("basic"));
            placed << QStringLiteral("%1@%2,%3").arg(item->property("keyword").toString()).arg(column)
                          .arg(qRound(item->y() / (42 * scale)));
        }
        QCOMPARE(placed, basic);
    }
    // A scale change places the controls already shown again, not new ones.
    const QList<QQuickItem*> shown = rig.controls(1);
    QCOMPARE(shown.size(), 24);
    const double before = shown.at(1)->x();
    rig.manager()->onScaleFactorChanged(2.0f);
    QCOMPARE(rig.manager()->charControls(), shown);
    QCOMPARE(shown.at(1)->x(), before * 2.0 / 1.5);
    QCOMPARE(shown.at(1)->property("style").toString(), QStringLiteral("multimedia"));
}

// Fault caught: more modifiers or keys in the combination than the mouse takes,
// or a replaced slot counted twice.
void tst_MSRemapManager::combinationLimits()
{
    RemapRig rig;
    QVERIFY(rig.start());
    MSRemapManager* manager = rig.manager();
    // The generic mouse takes one modifier and one key.
    QCOMPARE(manager->maxModifyNum(), 1);
    QCOMPARE(manager->maxCodeNum(), 1);
    manager->setSubmoduleName(QStringLiteral("Combination"));
    QSignalSpy prompts(rig.prompts(), &PromptManager::displayPromptPopup);
    QSignalSpy added(manager, &MSRemapManager::combCharAdded);

    manager->setCombCurrentIndex(0);
    manager->onCharControlClicked(rig.control("Ctrl_L"));
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.last(), QVariantList({"Ctrl", 0}));
    manager->setCombCurrentIndex(1);
    manager->onCharControlClicked(rig.control("Shift_L"));
    QCOMPARE(lastPromptOf(prompts), QStringLiteral("error|Cannot add more standard keyboard keys."));
    QCOMPARE(added.count(), 1);
    // The slot that holds the only modifier takes another one.
    manager->setCombCurrentIndex(0);
    manager->onCharControlClicked(rig.control("Alt_L"));
    QCOMPARE(added.count(), 2);
    manager->setCombCurrentIndex(1);
    manager->onCharControlClicked(rig.control("C"));
    QCOMPARE(added.count(), 3);
    manager->setCombCurrentIndex(2);
    manager->onCharControlClicked(rig.control("V"));
    QCOMPARE(lastPromptOf(prompts), QStringLiteral("error|Cannot add more function keys."));
    QCOMPARE(added.count(), 3);

    // A drop is not limited; removing every character disables Apply.
    QQuickItem* slot1 = rig.slot(1);
    QQuickItem* slot0 = rig.slot(0);
    manager->showDuplicateRect(rig.control("V"));
    QCOMPARE(manager->text(), QStringLiteral("V"));
    manager->onKeyCombiationControlDropped(slot1);
    QCOMPARE(slot1->property("text").toString(), QStringLiteral("V"));
    QVERIFY(manager->applyBtnEnabled());
    manager->onKeyCombiationControlRemove(slot1);
    QVERIFY(manager->applyBtnEnabled());
    manager->onKeyCombiationControlRemove(slot0);
    QVERIFY(!manager->applyBtnEnabled());
    QCOMPARE(slot0->property("text").toString(), QString());
    QCOMPARE(rig.memoryWrites(), 0);
}

// Fault caught: another program's file putting a key code the mouse cannot hold
// (or a name of any length) on the page, or one bad entry hiding the good ones.
void tst_MSRemapManager::aiListOfTheAssistant()
{
    RemapRig rig(RemapRig::kx9pro());
    QVERIFY(rig.enterMouse());
    const QString path = RemapRig::aiListPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString longName = QStringLiteral("<b>") + QString(200, QLatin1Char('n'));
    file.write(QJsonDocument(QJsonObject{{"sideBarAis", QJsonArray{
        QJsonObject{{"name", "Translator"}, {"keycode", 7}},
        QJsonObject{{"name", longName}, {"keycode", 255}},
        QJsonObject{{"name", "Too big"}, {"keycode", 256}},
        QJsonObject{{"name", "Negative"}, {"keycode", -1}},
        QJsonObject{{"name", "Text code"}, {"keycode", "5"}},
        QJsonObject{{"name", "Fraction"}, {"keycode", 2.5}},
        QJsonObject{{"keycode", 3}},
        42,
    }}}).toJson());
    file.close();
    QVERIFY(rig.load());
    const CharModel* model = rig.manager()->charModel();
    QCOMPARE(model->rowCount(), 5);
    const QModelIndex builtIn = model->index(1);
    QCOMPARE(model->data(builtIn, CharModel::AliasRole).toString(), QStringLiteral("Zorvi AI assistant"));
    QCOMPARE(model->data(builtIn, CharModel::StypeRole), QVariant(1));
    const QModelIndex translator = model->index(3);
    QCOMPARE(model->data(translator, CharModel::NameRole).toString(), QStringLiteral("Translator"));
    QCOMPARE(model->data(translator, CharModel::TypeRole), QVariant(55));
    QCOMPARE(model->data(translator, CharModel::StypeRole).userType(), int(QMetaType::Int));
    QCOMPARE(model->data(translator, CharModel::StypeRole).toInt(), 7);
    QCOMPARE(model->data(model->index(4), CharModel::AliasRole).toString(),
             longName.left(MSRemapManager::MaxAiNameLength));
    QCOMPARE(model->data(model->index(4), CharModel::StypeRole).toInt(), 255);

    // An AI function is shown on the button; the generic mouse keeps no entry for it.
    rig.manager()->setCurrentIndex(rig.row("Middle"));
    rig.sim->clearWrittenReports();
    rig.manager()->onCharControlClicked(rig.aiCell(3));
    QCOMPARE(rig.display("Middle"), QStringLiteral("mouse|Translator"));
    QCOMPARE(rig.memoryWrites(), 0);

    // A file larger than the bound is not read at all.
    QVERIFY(file.open(QIODevice::Append));
    file.write(QByteArray(int(MSRemapManager::MaxAiListBytes), ' '));
    file.close();
    QVERIFY(rig.load());
    QCOMPARE(model->rowCount(), 3);
    QFile::remove(path);
}

// Fault caught: the macro tab offered to a mouse that cannot hold macros, the AI
// tab missing for an AI mouse, or the managers of a mouse missing, out of order
// or deaf to the window's scale.
void tst_MSRemapManager::tabsPerModel()
{
    RemapRig kx9pro;
    QVERIFY(kx9pro.start());
    QCOMPARE(kx9pro.manager()->submoduleNames(), QStringList({"Common", "Combination", "Macro"}));
    QCOMPARE(kx9pro.manager()->commonModuleNames(), QStringList({"Basic", "Extended", "Keyboard"}));
    QCOMPARE(kx9pro.manager()->submoduleName(), QStringLiteral("Common"));
    QVERIFY(kx9pro.window->rootContext()->contextProperty("ms_macro_manager").value<QObject*>()
            == kx9pro.manager()->macroManager());
    QCOMPARE(kx9pro.devices()->pageManagerNames(),
             QStringList({"ms_service_manager", "ms_dpi_manager", "ms_performance_manager", "ms_remap_manager",
                          "ms_parameter_manager", "ms_set_manager", "ms_crossScreen_manager"}));
    // The device manager hands the window's scale changes on.
    const QList<QQuickItem*> controls = kx9pro.controls(0);
    QCOMPARE(controls.at(1)->x(), 127.0 * kx9pro.window->property("scale").toDouble());
    emit kx9pro.devices()->scaleFactorChanged(2.0f);
    QCOMPARE(controls.at(1)->x(), 254.0);

    RemapRig w360(RemapRig::w360Smart());
    QVERIFY(w360.start());
    QCOMPARE(w360.manager()->submoduleNames(), QStringList({"Common", "Combination"}));
    QCOMPARE(w360.manager()->commonModuleNames(), QStringList({"Basic", "Extended", "Keyboard", "AI shortcut key"}));
}

KBAY_TEST_MAIN(tst_MSRemapManager)
#include "tst_MSRemapManager.moc"

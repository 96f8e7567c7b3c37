// The macro manager on a simulated KX9 MAX V2 (a Nordic-54 mouse, which keeps macro names) entered through the program's own
// window and data pipeline: recording from the keyboard hook on the fake clock,
// single-key capture, create, save, rename and delete checked in the mouse's
// memory, and macro files exported to and imported from a temporary folder.

#include "MacroRig.h"
#include "TestMain.h"
#include "WindowThreadWrites.h"

#include "ClockTimer.h"
#include "DeviceConfigEngine.h"
#include "KeyBoardDataHandler.h"
#include "LinuxInputHook.h"
#include "MouseMemory.h"
#include "PointerCenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWindow>

namespace {

// The keys the tests press, as the hook delivers them: virtual key, scan code.
struct HookKey
{
    int virtualKey;
    int scanCode;
    bool extended;
};
constexpr HookKey KeyA{0x41, 0x1E, false};
constexpr HookKey KeyB{0x42, 0x30, false};
constexpr HookKey KeyEsc{0x1B, 0x01, false};
constexpr HookKey MainEnter{0x0D, 0x1C, false};
constexpr HookKey KeypadEnter{0x0D, 0x1C, true};
constexpr HookKey Keypad1{0x61, 0x4F, false};
constexpr HookKey VolumeUp{0xAF, 0x30, true};

// An event row as "A down", "A up", "delay 250" or "type 3".
QString describe(const MacroKeyAction& row)
{
    switch (row.type) {
    case MacroModel::KeyboardKey:
    case MacroModel::MouseButton:
        return QStringLiteral("%1 %2 0x%3").arg(row.name, row.keyPressed ? "down" : "up").arg(row.keyCode, 2, 16, QLatin1Char('0'));
    case MacroModel::Delay:
        return QStringLiteral("delay %1").arg(row.delay);
    default:
        return QStringLiteral("type %1").arg(row.type);
    }
}

QStringList rowsOf(const MacroModel* model)
{
    QStringList rows;
    for (int i = 0; i < model->rowCount(); ++i)
        rows << describe(model->getMacroListElement(i));
    return rows;
}

QJsonObject readJson(const QString& path)
{
    DeviceConfigEngine::instance()->waitForWrites(); // profiles are written on the writer's thread
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeFile(const QString& path, const QByteArray& content)
{
    DeviceConfigEngine::instance()->waitForWrites(); // profiles are written on the writer's thread
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QJsonObject profile()
{
    DeviceConfigEngine::instance()->waitForWrites(); // profiles are written on the writer's thread
    QFile file(DeviceConfigEngine::instance()->currentConfigPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class tst_MacroManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyWindowsCodeNamesOneKey();
    void recordsKeysWithTheDelaysBetweenThem();
    void recordsTheProgramsOwnKeys_data();
    void recordsTheProgramsOwnKeys();
    void fullBufferEndsTheRecording();
    void singleKeyCapture();
    void keysAreNotLogged();

    void createSaveRenameDelete();
    void failedWritesLeaveTheMacroAsItWas();
    void firstFreeSlotAndTheLimit();
    void bindingParameters();
    void loadedMacroOfNoCyclesShowsOne();

    void exportWritesOneFilePerMacroInTheFolder();
    void exportFailuresAndCancel();
    void exportWithNoRowSelectedTellsTheUser();
    void importRefusals_data();
    void importRefusals();
    void importOverwritesTheSelectedMacro();

private:
    std::unique_ptr<MacroRig> rig;
    QTemporaryDir m_folder;

    void press(const HookKey& key, bool down) { rig->hook->key(key.virtualKey, key.scanCode, down, key.extended); }
    void tap(const HookKey& key) { rig->hook->tap(key.virtualKey, key.scanCode, key.extended); }
    void advanceMs(int ms) { rig->clock.advanceUs(qint64(ms) * 1000); }
    // A create or delete goes to the mouse once its pause has passed on the clock.
    void passMacroPause(int ms = 50)
    {
        advanceMs(ms);
        ClockTimer::processDue();
    }
};

void tst_MacroManager::init()
{
    rig = std::make_unique<MacroRig>();
    QVERIFY(rig->enterMouse());
    QVERIFY(rig->manager);
    // The manager reaches the window's hook and dialogs.
    QCOMPARE(PointerCenter::getInstance()->inputHook(), rig->window->inputHook());
    QCOMPARE(static_cast<void*>(rig->window->inputHook()), static_cast<void*>(rig->hook));
}

void tst_MacroManager::cleanup()
{
    rig.reset();
}

// The recorder takes the last entry that matches a key; two entries with one
// code would record one of them at random.
void tst_MacroManager::everyWindowsCodeNamesOneKey()
{
    const QHash<QString, KeyCodeInfo> table
        = KeyBoardDataHandler::loadKeyCodeTable({{QStringLiteral("country"), QStringLiteral("standard")}});
    QHash<QString, QString> owner;
    int keyboardKeysWithCodes = 0;
    for (const KeyCodeInfo& entry : table) {
        bool hasCode = false;
        for (const QVariant& value : entry.sysCode) {
            const QString code = value.toString().toUpper();
            if (code.isEmpty() || code == QLatin1String("NULL"))
                continue;
            hasCode = true;
            QVERIFY2(!owner.contains(code), qPrintable(code + " of " + entry.keywords + " and " + owner.value(code)));
            owner.insert(code, entry.keywords);
        }
        if (entry.type == 1 && hasCode)
            ++keyboardKeysWithCodes;
    }
    // Every key of the keyboard block but the second space bar and the Japanese and ISO extras.
    QVERIFY2(keyboardKeysWithCodes >= 104, qPrintable(QString::number(keyboardKeysWithCodes)));
}

void tst_MacroManager::recordsKeysWithTheDelaysBetweenThem()
{
    QSignalSpy recording(rig->manager, &MacroManager::isRecordingChanged);
    rig->manager->keyListenner(true);
    QVERIFY(rig->manager->isRecording());
    QCOMPARE(recording.count(), 1);
    QVERIFY(rig->hook->isActive());

    advanceMs(700); // before the first key: no delay
    press(KeyA, true);
    advanceMs(100);
    press(KeyA, false);
    advanceMs(120);
    tap(VolumeUp); // a media key: nothing, not even a delay
    advanceMs(130);
    press(MainEnter, true);
    advanceMs(10);
    press(MainEnter, false);
    tap(KeypadEnter);
    tap(Keypad1);
    rig->hook->button(1, true); // the page records the mouse itself
    rig->manager->keyListenner(false);
    QVERIFY(!rig->manager->isRecording());
    QCOMPARE(recording.count(), 2);
    QVERIFY(!rig->hook->isActive());
    tap(KeyB); // after the end: nothing

    const QStringList expected{"A down 0x04",         "delay 100",           "A up 0x04",
                               "delay 250",           "Enter down 0x28",     "delay 10",
                               "Enter up 0x28",       "delay 0",             "NumEnter down 0x58",
                               "delay 0",             "NumEnter up 0x58",    "delay 0",
                               "Num 1 down 0x59",     "delay 0",             "Num 1 up 0x59"};
    QCOMPARE(rowsOf(rig->events()), expected);
    QVERIFY(rig->events()->unsaved());
}

// The Linux hook over the program's own key events, translated and matched
// against the key-code table's Windows codes.
void tst_MacroManager::recordsTheProgramsOwnKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("recorded");
    QTest::newRow("main Enter") << int(Qt::Key_Return) << 0 << "Enter down 0x28";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "NumEnter down 0x58";
    QTest::newRow("keypad 1") << int(Qt::Key_1) << int(Qt::KeypadModifier) << "Num 1 down 0x59";
    QTest::newRow("keypad 1 without Num Lock") << int(Qt::Key_End) << int(Qt::KeypadModifier) << "Num 1 down 0x59";
    QTest::newRow("End") << int(Qt::Key_End) << 0 << "End down 0x4d";
    QTest::newRow("shifted 1") << int(Qt::Key_Exclam) << 0 << "! 1 down 0x1e";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "Esc down 0x29";
    // The modifiers' captions belong to the catalogue: the recorded code is what counts.
    QTest::newRow("left Ctrl") << int(Qt::Key_Control) << 0 << "%1 down 0xe0";
}

void tst_MacroManager::recordsTheProgramsOwnKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, recorded);
    if (recorded.startsWith(QLatin1String("%1")))
        recorded = recorded.arg(rig->manager->findCharInfo(0xE0, 1, 0).alias);
    LinuxInputHook linuxHook;
    PointerCenter::getInstance()->setInputHook(&linuxHook);
    QWindow window;
    window.show();
    rig->manager->keyListenner(true);
    QTest::keyPress(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The keyboard's repeat of a held key is not a second press.
    QTest::keyPress(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::keyRelease(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    rig->manager->keyListenner(false);
    PointerCenter::getInstance()->setInputHook(rig->window->inputHook());
    QString released = recorded;
    released.replace(QLatin1String(" down "), QLatin1String(" up "));
    QCOMPARE(rowsOf(rig->events()), (QStringList{recorded, "delay 0", released}));
}

void tst_MacroManager::fullBufferEndsTheRecording()
{
    // 4 header bytes and 1364 key records of 3 fill the mouse's 4096 bytes.
    rig->manager->keyListenner(true);
    for (int i = 0; i < 682; ++i)
        tap(KeyA);
    QVERIFY(rig->manager->isRecording());
    QCOMPARE(rig->events()->usedBufferSize(), 4096);
    press(KeyB, true);
    QVERIFY(!rig->manager->isRecording());
    QVERIFY(!rig->hook->isActive());
    QCOMPARE(rig->lastPrompt(), QStringLiteral("normal: Recording reaches the maximum length"));
    const QStringList rows = rowsOf(rig->events());
    QCOMPARE(rows.filter(QStringLiteral("0x")).size(), 1364);
    QVERIFY(!rows.contains(QStringLiteral("B down 0x05")));
}

namespace {

QStringList* loggedMessages = nullptr;

void collectMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (loggedMessages)
        loggedMessages->append(message);
}

} // namespace

// Catches: keys heard while recording or capturing (the whole desktop's, passwords
// of other programs included) written to the log.
void tst_MacroManager::keysAreNotLogged()
{
    QStringList messages;
    rig->manager->keyListenner(true);
    loggedMessages = &messages;
    QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    tap(KeyA);
    rig->hook->button(1, true);
    rig->hook->button(1, false);
    qInstallMessageHandler(previous);
    rig->manager->keyListenner(false);
    // A single key taken into the recorded macro.
    rig->manager->recordSingelKeyEvent(0, false);
    previous = qInstallMessageHandler(collectMessage);
    tap(KeyB);
    qInstallMessageHandler(previous);
    loggedMessages = nullptr;
    QVERIFY(!rig->manager->isRecording());
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

void tst_MacroManager::singleKeyCapture()
{
    rig->manager->keyListenner(true);
    tap(KeyA);
    rig->manager->keyListenner(false);

    // Changing the press changes its release with it.
    rig->manager->recordSingelKeyEvent(0, false);
    QVERIFY(rig->manager->isRecording());
    tap(VolumeUp); // not a key it takes: the capture goes on
    QVERIFY(rig->manager->isRecording());
    tap(KeyB);
    QVERIFY(!rig->manager->isRecording());
    QVERIFY(!rig->hook->isActive());
    QCOMPARE(rowsOf(rig->events()), (QStringList{"B down 0x05", "delay 0", "B up 0x05"}));

    // "add" -> "key": the page puts two placeholders in, the next key fills both.
    QVERIFY(rig->events()->insertAtIndex(0, QString(), 0, true, 0, 0, 0, 3));
    QVERIFY(rig->events()->insertAtIndex(0, QString(), 0, false, 0, 0, 0, 4));
    rig->manager->recordSingelKeyEvent(3, true);
    press(KeyEsc, true);
    QVERIFY(!rig->manager->isRecording());
    QCOMPARE(rowsOf(rig->events()),
             (QStringList{"B down 0x05", "delay 0", "B up 0x05", "Esc down 0x29", "Esc up 0x29"}));

    // -1 ends a capture without a key.
    rig->manager->recordSingelKeyEvent(1, false);
    QVERIFY(rig->hook->isActive());
    rig->manager->recordSingelKeyEvent(-1, false);
    QVERIFY(!rig->manager->isRecording());
    QVERIFY(!rig->hook->isActive());
}

void tst_MacroManager::createSaveRenameDelete()
{
    QVERIFY(rig->readMacroList());
    QCOMPARE(rig->list()->rowCount(), 0);
    QVERIFY(!rig->manager->recordEnabled());

    // The names lie apart from the slots: the first macro goes to slot 0, once
    // the pause before the write has passed on the clock; the window does not
    // sleep through it.
    // The write itself is made on the pipeline's worker, never on the window's
    // thread; the manager stays busy until the mouse has answered.
    QSignalSpy created(rig->manager, &MacroManager::macroCreateFinished);
    rig->sim->clearWrittenReports();
    WindowThreadWrites writesOnTheWindow(*rig->sim);
    QVERIFY(rig->manager->createMacro());
    QVERIFY(rig->manager->macroBusy());
    QVERIFY(!rig->manager->createMacro()); // one create at a time
    QCoreApplication::processEvents();
    passMacroPause(49);
    QCOMPARE(rig->writeCount(), 0);
    QCOMPARE(rig->list()->rowCount(), 0);
    QCOMPARE(created.count(), 0);
    passMacroPause(1);
    QVERIFY(rig->manager->macroBusy()); // the answer comes back queued
    QVERIFY(!rig->manager->createMacro());
    QVERIFY(created.wait(TestWait::Ms));
    QVERIFY(!rig->manager->macroBusy());
    QVERIFY(rig->writeCount() > 0);
    QCOMPARE(writesOnTheWindow.count(), 0);
    writesOnTheWindow.stop();
    QCOMPARE(created.count(), 1);
    QCOMPARE(created.first(), (QVariantList{true, 0}));
    QCOMPARE(rig->list()->rowCount(), 1);
    QCOMPARE(rig->list()->get(0).id, 0);
    QCOMPARE(rig->list()->get(0).name, QStringLiteral("Macro1"));
    QCOMPARE(rig->mem(MacroRig::slotAddress(0), 4), bytes({0x04, 0x00, 0x01, 0x00}));
    QCOMPARE(rig->mem(MacroRig::nameAddress(0), 16), QByteArray("Macro1").leftJustified(16, '\0'));
    QVERIFY(rig->manager->recordEnabled());
    QCOMPARE(profile().value("macro").toArray().first().toObject().value("ID").toInt(), 0);

    // Loading, recording A with 100 ms, three cycles, saving.
    QVERIFY(rig->load(0));
    QCOMPARE(rig->events()->rowCount(), 0);
    rig->manager->keyListenner(true);
    press(KeyA, true);
    advanceMs(100);
    press(KeyA, false);
    rig->manager->keyListenner(false);
    rig->events()->setTimesOfCycle(3);
    // The save and the rename write the mouse on the worker too, the manager
    // busy until it answered.
    QSignalSpy changed(rig->manager, &MacroManager::macroChanged);
    QSignalSpy saved(rig->manager, &MacroManager::macroSaveFinished);
    rig->sim->clearWrittenReports();
    writesOnTheWindow.watch();
    QVERIFY(rig->manager->saveMacroAtIndex(0));
    QVERIFY(rig->manager->macroBusy());
    QVERIFY(rig->events()->unsaved()); // not before the mouse answered
    QVERIFY(!rig->manager->saveMacroAtIndex(0)); // one write at a time
    QVERIFY(!rig->manager->createMacro());
    QVERIFY(saved.wait(TestWait::Ms));
    QVERIFY(!rig->manager->macroBusy());
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first(), (QVariantList{true, 0}));
    QVERIFY(rig->writeCount() > 0);
    QCOMPARE(writesOnTheWindow.count(), 0);
    QCOMPARE(rig->mem(MacroRig::slotAddress(0), 12),
             bytes({0x0A, 0x00, 0x03, 0x00, 0xC9, 0x00, 0x04, 0x00, 0x00, 0x04, 0x00, 0x00}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first(), (QVariantList{0, 0}));
    QVERIFY(!rig->events()->unsaved());
    QVERIFY(!rig->events()->getMacroListElement(0).changed);
    QCOMPARE(profile().value("macro").toArray().first().toObject().value("CycleNumber").toInt(), 3);
    // Read back through the pipeline: the same events.
    QVERIFY(rig->load(0));
    QCOMPARE(rowsOf(rig->events()), (QStringList{"A down 0x04", "delay 100", "A up 0x04"}));
    QCOMPARE(rig->events()->timesOfCycle(), 3);

    // Rename: the name entry, the row, the signal; blanks are refused before the mouse.
    QSignalSpy renamed(rig->manager, &MacroManager::macroNameChanged);
    rig->sim->clearWrittenReports();
    rig->manager->setMacroName(0, QStringLiteral("Burst"));
    QVERIFY(rig->manager->macroBusy());
    QCOMPARE(rig->list()->get(0).name, QStringLiteral("Macro1"));
    QVERIFY(renamed.wait(TestWait::Ms));
    QVERIFY(!rig->manager->macroBusy());
    QVERIFY(rig->writeCount() > 0);
    QCOMPARE(writesOnTheWindow.count(), 0);
    writesOnTheWindow.stop();
    QCOMPARE(rig->mem(MacroRig::nameAddress(0), 16), QByteArray("Burst").leftJustified(16, '\0'));
    QCOMPARE(rig->list()->get(0).name, QStringLiteral("Burst"));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.first(), (QVariantList{0, QStringLiteral("Burst")}));
    rig->sim->clearWrittenReports();
    rig->manager->setMacroName(0, QStringLiteral("   "));
    QCOMPARE(rig->writeCount(), 0);
    QVERIFY(rig->lastPrompt().startsWith(QStringLiteral("error: Macro name cannot be empty")));
    QCOMPARE(rig->list()->get(0).name, QStringLiteral("Burst"));

    // Delete: the slot's first piece and the name cleared; the only macro gone,
    // once its pause has passed.
    QSignalSpy deleted(rig->manager, &MacroManager::macroDeleteFinished);
    rig->manager->deleteMacroInfoAtIndex(0);
    passMacroPause(49);
    QCOMPARE(rig->list()->rowCount(), 1);
    QCOMPARE(deleted.count(), 0);
    passMacroPause(1);
    QVERIFY(deleted.wait(TestWait::Ms));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.first(), (QVariantList{true, 0}));
    QCOMPARE(rig->mem(MacroRig::slotAddress(0), 24), QByteArray(24, '\0'));
    QCOMPARE(rig->mem(MacroRig::nameAddress(0), 16), QByteArray(16, '\0'));
    QCOMPARE(rig->list()->rowCount(), 0);
    QVERIFY(!rig->manager->recordEnabled());
    rig->manager->deleteMacroInfoAtIndex(0);
    QCOMPARE(rig->lastPrompt(), QStringLiteral("error: Failed to delete selected macro"));
}

void tst_MacroManager::failedWritesLeaveTheMacroAsItWas()
{
    rig->storeMacro(2, "Kept", bytes({0x0A, 0x00, 0x01, 0x00, 0xC9, 0x00, 0x04, 0x00, 0x00, 0x04}));
    QVERIFY(rig->readMacroList());
    QVERIFY(rig->load(0));
    rig->events()->setTimesOfCycle(5);
    QVERIFY(rig->events()->append(MacroModel::Delay, QString(), -1, false, 40, -1, -1));

    // The failed save says so and stays unsaved, with its marks.
    rig->sim->failWritesAt(MacroRig::slotAddress(2));
    QSignalSpy changed(rig->manager, &MacroManager::macroChanged);
    QSignalSpy saved(rig->manager, &MacroManager::macroSaveFinished);
    QVERIFY(rig->manager->saveMacroAtIndex(0));
    QVERIFY(saved.wait(TestWait::Ms));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.takeFirst(), (QVariantList{false, 0}));
    QVERIFY(!rig->manager->macroBusy());
    QCOMPARE(rig->lastPrompt(), QStringLiteral("error: Failed to save macro"));
    QVERIFY(rig->events()->unsaved());
    QVERIFY(rig->events()->getMacroListElement(rig->events()->rowCount() - 1).changed);
    QCOMPARE(changed.count(), 0);
    // Undo still returns to what the mouse holds.
    QCOMPARE(rig->events()->savedTimesOfCycle(), 1);

    // Once the mouse takes it, the save goes through.
    rig->sim->clearFailures();
    QVERIFY(rig->manager->saveMacroAtIndex(0));
    QVERIFY(saved.wait(TestWait::Ms));
    QCOMPARE(saved.takeFirst(), (QVariantList{true, 0}));
    QVERIFY(!rig->events()->unsaved());
    QCOMPARE(rig->mem(MacroRig::slotAddress(2), 4), bytes({0x0A, 0x00, 0x05, 0x00}));

    // Rename and create that the mouse refuses change nothing.
    rig->sim->failWritesAt(MacroRig::nameAddress(2));
    QSignalSpy renamed(rig->manager, &MacroManager::macroNameChanged);
    rig->manager->setMacroName(0, QStringLiteral("Other"));
    QTRY_COMPARE_WITH_TIMEOUT(rig->lastPrompt(), QStringLiteral("error: Failed to modify macro name"), TestWait::Ms);
    QVERIFY(!rig->manager->macroBusy());
    QCOMPARE(renamed.count(), 0);
    QCOMPARE(rig->list()->get(0).name, QStringLiteral("Kept"));
    rig->sim->failWritesAt(MacroRig::slotAddress(0));
    QSignalSpy created(rig->manager, &MacroManager::macroCreateFinished);
    QVERIFY(rig->manager->createMacro());
    passMacroPause();
    QVERIFY(created.wait(TestWait::Ms));
    QCOMPARE(created.count(), 1);
    QCOMPARE(created.first().at(0).toBool(), false);
    QCOMPARE(rig->lastPrompt(), QStringLiteral("normal: Failed to add macro"));
    QCOMPARE(rig->list()->rowCount(), 1);
    rig->sim->failWritesAt(MacroRig::slotAddress(2));
    QSignalSpy deleted(rig->manager, &MacroManager::macroDeleteFinished);
    rig->manager->deleteMacroInfoAtIndex(0);
    passMacroPause();
    QVERIFY(deleted.wait(TestWait::Ms));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.first().at(0).toBool(), false);
    QCOMPARE(rig->lastPrompt(), QStringLiteral("error: Failed to delete selected macro"));
    QCOMPARE(rig->list()->rowCount(), 1);
}

void tst_MacroManager::firstFreeSlotAndTheLimit()
{
    // A macro in slot 2: a new one takes the first free slot, 0, and leaves the
    // other's name alone.
    rig->storeMacro(2, "Two", bytes({0x04, 0x00, 0x01, 0x00}));
    QVERIFY(rig->readMacroList());
    QCOMPARE(rig->list()->rowCount(), 1);
    QCOMPARE(rig->list()->get(0).id, 2);
    QSignalSpy created(rig->manager, &MacroManager::macroCreateFinished);
    QVERIFY(rig->manager->createMacro());
    passMacroPause();
    QVERIFY(created.wait(TestWait::Ms));
    QCOMPARE(rig->list()->get(1).id, 0);
    QCOMPARE(rig->mem(MacroRig::nameAddress(2), 3), QByteArray("Two"));

    // Every slot taken: no room, and nothing written.
    QVariantList all;
    for (int id = 0; id < 12; ++id)
        all << QVariantMap{{"ID", id}, {"Name", QStringLiteral("M%1").arg(id)}};
    rig->manager->setMacroInfoList(all);
    rig->sim->clearWrittenReports();
    QVERIFY(!rig->manager->createMacro());
    QCOMPARE(rig->lastPrompt(), QStringLiteral("warn: Number of macros reached the limit"));
    QCOMPARE(rig->writeCount(), 0);
}

void tst_MacroManager::bindingParameters()
{
    rig->storeMacro(1, "Empty", bytes({0x04, 0x00, 0x01, 0x00}));
    rig->storeMacro(3, "Twice", bytes({0x0A, 0x00, 0x02, 0x00, 0xC9, 0x00, 0x04, 0x00, 0x00, 0x04}));
    QVERIFY(rig->readMacroList());
    QCOMPARE(rig->manager->getMacroRemapInfo(0), QVariantMap());
    QCOMPARE(rig->lastPrompt(), QStringLiteral("error: Remapping a blank macro is not supported"));
    const QVariantMap bound = rig->manager->getMacroRemapInfo(1);
    QCOMPARE(bound, (QVariantMap{{"SKeyType", 1}, {"MacroID", 3}, {"CycleNumber", 2}}));
    QCOMPARE(bound.value("MacroID").userType(), int(QMetaType::Int));
    QCOMPARE(rig->manager->getMacroKeyParams(5).value("MacroID").toInt(), -1);
    QCOMPARE(rig->manager->findCharInfo(0x28, 1, 0).alias, QStringLiteral("Enter"));
}

void tst_MacroManager::loadedMacroOfNoCyclesShowsOne()
{
    // Play mode 0 reads back as "PlayType" 1 with "CycleNumber" 0.
    rig->storeMacro(2, "Zero", bytes({0x0A, 0x00, 0x00, 0x00, 0xC9, 0x00, 0x04, 0x00, 0x00, 0x04}));
    QVERIFY(rig->readMacroList());
    QVERIFY(rig->load(0));
    QCOMPARE(rig->events()->macroPlaybackMode(), 1);
    QCOMPARE(rig->events()->timesOfCycle(), 1);
    QVERIFY(!rig->events()->unsaved());
    // Undo returns to what was loaded.
    rig->events()->setTimesOfCycle(7);
    rig->events()->undo();
    QCOMPARE(rig->events()->timesOfCycle(), 1);
    QCOMPARE(rig->events()->rowCount(), 3);
}

void tst_MacroManager::exportWritesOneFilePerMacroInTheFolder()
{
    const QByteArray oneKey = bytes({0x0A, 0x00, 0x01, 0x00, 0xC9, 0x00, 0x04, 0x00, 0x00, 0x04});
    rig->storeMacro(1, "M", oneKey);
    rig->storeMacro(2, "M", oneKey);
    rig->storeMacro(3, "../x", oneKey);
    rig->storeMacro(4, "a/b", oneKey);
    rig->storeMacro(5, "Left out", oneKey);
    QVERIFY(rig->readMacroList());
    QCOMPARE(rig->list()->rowCount(), 5);
    for (int row = 0; row < 4; ++row)
        rig->list()->setItemSelected(row, true);

    QTemporaryDir parent;
    const QString folder = QDir(parent.path()).filePath("export");
    QVERIFY(QDir().mkpath(folder));
    rig->dialogs->folderAnswers = QStringList{folder};
    QSignalSpy ready(rig->manager, &MacroManager::readyToExportChanged);
    rig->manager->exportMacro();
    QCOMPARE(rig->dialogs->asked.last(), QStringLiteral("Select export path|") + QDir::homePath());
    QVERIFY(rig->manager->readyToExport());
    QVERIFY(QTest::qWaitFor([this] { return !rig->manager->readyToExport(); }, MacroRig::WaitMs));
    QCOMPARE(ready.count(), 2);
    QCOMPARE(rig->lastPrompt(), QStringLiteral("normal: Succeed to export macros"));

    // Hostile names stay inside the folder; nothing lands beside it.
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{"M(1).json", "M.json", "_x.json", "a_b.json"}));
    QCOMPARE(QDir(parent.path()).entryList(QDir::Files), QStringList());
    for (int row = 0; row < rig->list()->rowCount(); ++row)
        QVERIFY(!rig->list()->get(row).selected);

    const QJsonObject file = readJson(QDir(folder).filePath("M(1).json"));
    QCOMPARE(file.value("Platform").toString(), QStringLiteral("KBay"));
    const QJsonObject macro = file.value("Macro").toObject();
    QCOMPARE(macro.value("ID").toInt(), 2);
    QCOMPARE(macro.value("Name").toString(), QStringLiteral("M"));
    QCOMPARE(macro.value("PlayType").toInt(), 1);
    QCOMPARE(macro.value("CycleNumber").toInt(), 1);
    QCOMPARE(macro.value("IgnoreDelay").toBool(), false);
    const QJsonArray events = macro.value("InfoList").toArray();
    // Every event with all six keys, those it does not use 0.
    QCOMPARE(events.size(), 3);
    QCOMPARE(events.at(0).toObject(),
             (QJsonObject{{"Action", 1}, {"Delay", 0}, {"KeyCode", 4}, {"Type", 0}, {"X", 0}, {"Y", 0}}));
    QCOMPARE(events.at(1).toObject(),
             (QJsonObject{{"Action", 0}, {"Delay", 100}, {"KeyCode", 0}, {"Type", 2}, {"X", 0}, {"Y", 0}}));
    QCOMPARE(readJson(QDir(folder).filePath("_x.json")).value("Macro").toObject().value("Name").toString(),
             QStringLiteral("../x"));
    // Indented by four spaces, keys in order.
    QFile text(QDir(folder).filePath("M.json"));
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QByteArray content = text.readAll();
    QVERIFY(content.startsWith("{\n    \"Macro\": {\n        \"CycleNumber\": 1,"));
}

void tst_MacroManager::exportFailuresAndCancel()
{
    rig->storeMacro(1, "Alpha", bytes({0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04}));
    QVERIFY(rig->readMacroList());
    rig->list()->setItemSelected(0, true);

    // Cancelled: every row deselected, nothing asked of the mouse.
    QSignalSpy requests(rig->manager, &MacroManager::emitGetMacros);
    rig->manager->exportMacro();
    QCOMPARE(requests.count(), 0);
    QVERIFY(!rig->list()->get(0).selected);
    QVERIFY(!rig->manager->readyToExport());

    // A folder that cannot take the file: the error stays, no success after it.
    rig->list()->setItemSelected(0, true);
    rig->dialogs->folderAnswers = QStringList{QDir(m_folder.path()).filePath("gone/away")};
    rig->prompts.clear();
    rig->manager->exportMacro();
    QVERIFY(QTest::qWaitFor([this] { return !rig->manager->readyToExport(); }, MacroRig::WaitMs));
    QCOMPARE(rig->prompts.size(), 1);
    QCOMPARE(rig->lastPrompt(), QStringLiteral("error: Failed to export macro \"Alpha\""));

    // An answer no export waits for writes nothing.
    rig->prompts.clear();
    rig->manager->onGetMacros({{"code", 1}, {"DataList", QVariantList{QVariantMap{{"ID", 1}}}}});
    QVERIFY(rig->prompts.isEmpty());

    // A failed read only ends the wait.
    rig->manager->setReadyToExport(true);
    rig->manager->onGetMacros({{"code", 0}});
    QVERIFY(!rig->manager->readyToExport());
}

// Fault caught: an export asked with no row selected ending after the folder
// dialog with no word to the user.
void tst_MacroManager::exportWithNoRowSelectedTellsTheUser()
{
    rig->storeMacro(1, "Alpha", bytes({0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04}));
    QVERIFY(rig->readMacroList());
    QTemporaryDir folder;
    rig->dialogs->folderAnswers = QStringList{folder.path()};
    rig->prompts.clear();
    QSignalSpy requests(rig->manager, &MacroManager::emitGetMacros);
    rig->manager->exportMacro();
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).toList(), QVariantList());
    QVERIFY(rig->manager->readyToExport());
    QVERIFY(QTest::qWaitFor([this] { return !rig->manager->readyToExport(); }, MacroRig::WaitMs));
    QCOMPARE(rig->prompts.size(), 1);
    QCOMPARE(rig->lastPrompt(), QStringLiteral("normal: Succeed to export macros"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void tst_MacroManager::importRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("unreadable") << QByteArray() << "Failed to read selected JSON file";
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "Invalid JSON format and cannot be parsed";
    QTest::newRow("not JSON") << QByteArray("{\"Platform\": ") << "Invalid JSON format and cannot be parsed";
    QTest::newRow("platform in lower case") << QByteArray(R"({"Platform": "kbay", "Macro": {}})")
                                            << "This JSON file is not exported from K BAY";
    QTest::newRow("no platform") << QByteArray(R"({"Macro": {}})") << "This JSON file is not exported from K BAY";
    QTest::newRow("no macro") << QByteArray(R"({"Platform": "KBay"})") << "\"Macro\" key is not included";
    QTest::newRow("no ID") << QByteArray(R"({"Platform": "KBay", "Macro": {}})")
                           << "\"ID\" key is not included in \"Macro\" object";
    QTest::newRow("macro not an object") << QByteArray(R"({"Platform": "KBay", "Macro": 7})")
                                         << "\"ID\" key is not included in \"Macro\" object";
    QTest::newRow("first missing of three") << QByteArray(R"({"Platform": "KBay", "Macro": {"ID": 1, "Name": "x", "PlayType": 1}})")
                                            << "\"CycleNumber\" key is not included in \"Macro\" object";
    QTest::newRow("no events") << QByteArray(R"({"Platform": "KBay", "Macro": {"ID": 1, "Name": "x", "PlayType": 1, "CycleNumber": 1, "IgnoreDelay": false}})")
                               << "\"InfoList\" key is not included in \"Macro\" object";
}

void tst_MacroManager::importRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, prompt);
    rig->storeMacro(1, "Alpha", bytes({0x04, 0x00, 0x01, 0x00}));
    QVERIFY(rig->readMacroList());
    const QString path = QDir(m_folder.path()).filePath(QString::fromLatin1(QTest::currentDataTag()) + ".json");
    if (!content.isEmpty())
        writeFile(path, content);
    rig->dialogs->fileAnswers = QStringList{path};
    rig->sim->clearWrittenReports();
    rig->manager->importMacro(0);
    QCOMPARE(rig->dialogs->asked.last(),
             QStringLiteral("Select import JSON file|") + QDir::homePath() + QStringLiteral("|JSON file (*.json)"));
    QCOMPARE(rig->lastPrompt(), QStringLiteral("error: ") + prompt);
    QCOMPARE(rig->writeCount(), 0);
    QCOMPARE(rig->list()->get(0).name, QStringLiteral("Alpha"));
}

void tst_MacroManager::importOverwritesTheSelectedMacro()
{
    rig->storeMacro(1, "Alpha", bytes({0x04, 0x00, 0x01, 0x00}));
    rig->storeMacro(5, "Five", bytes({0x04, 0x00, 0x01, 0x00}));
    QVERIFY(rig->readMacroList());
    QVERIFY(rig->load(1));
    const QString path = QDir(m_folder.path()).filePath("imported.json");
    writeFile(path, R"({"Platform": "KBay", "Macro": {"ID": 3, "Name": "Imported", "PlayType": 1,
        "CycleNumber": 2, "IgnoreDelay": false, "InfoList": [
        {"Type": 0, "KeyCode": 5, "Action": 1}, {"Type": 3}, {"Type": 2, "Delay": 40},
        {"Type": 0, "KeyCode": 5, "Action": 0}]}})");
    rig->dialogs->fileAnswers = QStringList{path};
    QSignalSpy renamed(rig->manager, &MacroManager::macroNameChanged);
    QSignalSpy reload(rig->manager, &MacroManager::emitGetMacroAtIndex);
    rig->manager->importMacro(1);
    QCOMPARE(rig->lastPrompt(), QStringLiteral("normal: Succeed to import macro"));
    // Slot 5 holds the file's events (a movement without X and Y is none), slot 3 nothing.
    QCOMPARE(rig->mem(MacroRig::slotAddress(5), 10), bytes({0x0A, 0x00, 0x02, 0x00, 0x51, 0x00, 0x05, 0x00, 0x00, 0x05}));
    QCOMPARE(rig->mem(MacroRig::slotAddress(3), 4), QByteArray(4, '\0'));
    QCOMPARE(rig->mem(MacroRig::nameAddress(5), 16), QByteArray("Imported").leftJustified(16, '\0'));
    QCOMPARE(rig->list()->get(1).name, QStringLiteral("Imported"));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.first(), (QVariantList{5, QStringLiteral("Imported")}));
    QCOMPARE(reload.count(), 1);
    QCOMPARE(reload.first().first().toInt(), 5);

    // The mouse refusing the write leaves the row as it was.
    writeFile(path, R"({"Platform": "KBay", "Macro": {"ID": 0, "Name": "Again", "PlayType": 1,
        "CycleNumber": 1, "IgnoreDelay": false, "InfoList": []}})");
    rig->dialogs->fileAnswers = QStringList{path};
    rig->sim->failWritesAt(MacroRig::slotAddress(1));
    rig->manager->importMacro(0);
    QCOMPARE(rig->lastPrompt(), QStringLiteral("error: Failed to import macro"));
    QCOMPARE(rig->list()->get(0).name, QStringLiteral("Alpha"));
    // Cancelled: nothing.
    rig->prompts.clear();
    rig->manager->importMacro(0);
    QVERIFY(rig->prompts.isEmpty());
}

KBAY_TEST_MAIN(tst_MacroManager)
#include "tst_MacroManager.moc"

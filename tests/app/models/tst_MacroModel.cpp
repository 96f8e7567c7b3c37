// The macro editor: its buffer accounting against the device's macro buffer, the
// pairing of presses and releases on edits, the normalising filter, and the
// snapshot behind `unsaved` and undo.

#include "BaseDevice.h"
#include "MacroModel.h"
#include "PromptManager.h"
#include "TestMain.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>

#include <limits>

namespace {

// A device that answers the two reads of the macro editor and nothing else.
class MacroTestDevice : public BaseDevice
{
public:
    // `capacity` is what the device reports as its macro buffer length. An invalid `deviceType`
    // makes a device that does not state its type.
    MacroTestDevice(int capacity, QVariant deviceType)
        : BaseDevice(QStringLiteral("Macro Test Mouse"), QStringLiteral("wired"))
        , m_capacity(capacity)
        , m_deviceType(deviceType)
    {
    }

    // The capacity is in the answer whatever `m_code` says, so a failing device still carries a
    // usable limit, which capacityReadFromDevice() relies on.
    ResultMap getSupportParaInfo() override
    {
        return {{QStringLiteral("code"), m_code},
                {QStringLiteral("msg"), QStringLiteral("limits from the test")},
                {QStringLiteral("DataMap"), QVariantMap{{QStringLiteral("MaxMacroBufLen"), m_capacity}}}};
    }

    DeviceInfoMap getDeviceInfo() override
    {
        DeviceInfoMap info;
        if (m_deviceType.isValid())
            info.insert(QStringLiteral("DeviceType"), m_deviceType);
        return info;
    }

    QString m_code = QStringLiteral("1");

private:
    int m_capacity;
    QVariant m_deviceType;
};

const QVariant Keyboard(0);
const QVariant Mouse(1);

MacroKeyAction key(const QString& name, bool pressed, int type = MacroModel::KeyboardKey)
{
    MacroKeyAction action;
    action.type = type;
    action.name = name;
    // The code is taken from the first character, 65 for "A", so a test can predict it. An empty
    // name has no first character to read and gets 0.
    action.keyCode = name.isEmpty() ? 0 : name.at(0).unicode();
    action.keyPressed = pressed;
    return action;
}

MacroKeyAction press(const QString& name) { return key(name, true); }
MacroKeyAction release(const QString& name) { return key(name, false); }

MacroKeyAction delay(int ms)
{
    MacroKeyAction action;
    action.type = MacroModel::Delay;
    action.delay = ms;
    return action;
}

MacroKeyAction move(int x, int y)
{
    MacroKeyAction action;
    action.type = MacroModel::PointerMove;
    action.coordinateX = x;
    action.coordinateY = y;
    return action;
}

// The step is carried in the key code, 1 forward and -1 backward, and the name follows its sign. A
// wheel event counts as pressed and has no release counterpart.
MacroKeyAction wheel(int step, int type = MacroModel::VerticalWheel)
{
    MacroKeyAction action;
    action.type = type;
    action.name = step > 0 ? QStringLiteral("forwardwheel") : QStringLiteral("backwheel");
    action.keyCode = step;
    action.keyPressed = true;
    return action;
}

bool appendEvent(MacroModel& model, const MacroKeyAction& a)
{
    return model.append(a.type, a.name, a.keyCode, a.keyPressed, a.delay, a.coordinateX, a.coordinateY);
}

bool insertEvent(MacroModel& model, const MacroKeyAction& a, int index)
{
    return model.insertAtIndex(a.type, a.name, a.keyCode, a.keyPressed, a.delay, a.coordinateX, a.coordinateY,
                               index);
}

void modifyEvent(MacroModel& model, const MacroKeyAction& a, int index)
{
    model.modifyAtIndex(a.type, a.name, a.keyCode, a.keyPressed, a.delay, a.coordinateX, a.coordinateY, index);
}

// Copies the events out through the public getter, staying within rowCount() because a read past
// the end logs an error. The copy stays as it was when the model changes, which the before and
// after comparisons need.
QVector<MacroKeyAction> eventsOf(const MacroModel& model)
{
    QVector<MacroKeyAction> events;
    for (int i = 0; i < model.rowCount(); ++i)
        events.append(model.getMacroListElement(i));
    return events;
}

// A short text per event, so that a failing comparison shows the whole list.
QStringList describe(const QVector<MacroKeyAction>& events)
{
    QStringList texts;
    for (const MacroKeyAction& a : events) {
        switch (a.type) {
        case MacroModel::KeyboardKey:
        // Keys and buttons look the same here: "pA" for a press of A, "rA" for its release. A
        // mix-up between the two types does not show in the text.
        case MacroModel::MouseButton: texts << (a.keyPressed ? "p" : "r") + a.name; break;
        case MacroModel::Delay: texts << QStringLiteral("d%1").arg(a.delay); break;
        case MacroModel::PointerMove: texts << QStringLiteral("m(%1,%2)").arg(a.coordinateX).arg(a.coordinateY); break;
        default: texts << QStringLiteral("w%1:%2").arg(a.type).arg(a.keyCode); break;
        }
    }
    return texts;
}

// The device's buffer: 4 bytes per macro, 3 per key or button event, 6 per pointer
// move, 3 for a delay that opens the macro, nothing for wheel steps.
int deviceBytes(const QVector<MacroKeyAction>& events)
{
    // Counted anew from the events, without asking the model, so that it can check
    // usedBufferSize(). For example delay, press, move gives 4 + 3 + 3 + 6 = 16, while press,
    // delay, move gives 4 + 3 + 6 = 13.
    int bytes = 4;
    for (int i = 0; i < events.size(); ++i) {
        const int type = events.at(i).type;
        if (type == MacroModel::KeyboardKey || type == MacroModel::MouseButton)
            bytes += 3;
        else if (type == MacroModel::PointerMove)
            bytes += 6;
        else if (type == MacroModel::Delay && i == 0)
            bytes += 3;
    }
    return bytes;
}

// The order of the members matters. They are built in the order of their declaration, so the
// device and the prompts exist before the model gets their addresses, and the tester comes after
// the model it watches. They are destroyed in reverse, so the model goes before the device it was
// given.
struct Fixture
{
    Fixture(int capacity, QVariant deviceType = Keyboard)
        : device(capacity, deviceType)
        , model(&device, &prompts)
        , promptSpy(&prompts, &PromptManager::displayPromptPopup)
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }

    // The popup signal's first argument is the state and its second the text. Without a popup both
    // helpers return an empty string, so a comparison fails instead of reading from an empty spy.
    QString lastPromptState() const { return promptSpy.isEmpty() ? QString() : promptSpy.last().at(0).toString(); }
    QString lastPromptText() const { return promptSpy.isEmpty() ? QString() : promptSpy.last().at(1).toString(); }

    MacroTestDevice device;
    PromptManager prompts;
    MacroModel model;
    QSignalSpy promptSpy;
    QAbstractItemModelTester tester;
};

using Events = QVector<MacroKeyAction>;

} // namespace

// Has to stand outside the unnamed namespace, as the macro specialises a global Qt template. It
// serves the MacroKeyAction column of getMacroList_data() and, through Qt's own handling of
// QVector, the `Events` columns.
Q_DECLARE_METATYPE(MacroKeyAction)

class tst_MacroModel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot once per row of its _data partner, and QFETCH finds the values by
    // column name, so a column and the variable fetched from it must keep the same name.
    void capacityReadFromDevice_data();
    void capacityReadFromDevice();
    void fullBufferRefusesKeysNotWheelSteps();
    void delayCostsOnlyWhenFirst();
    void sizeEqualToCapacityIsAccepted_data();
    void sizeEqualToCapacityIsAccepted();
    void insertAtIndexBounds();
    void insertInFrontOfLeadingDelayIsMeasuredExactly();
    void removalThatMovesDelayToFrontKeepsGuard();
    void modifyThatOutgrowsBufferIsRefused();
    void setDataOfTypeIsCountedAndSaveRefuses();
    void emptyCapacityRefusesEverything();
    void deleteAtIndex_data();
    void deleteAtIndex();
    void getMatchingIndex_data();
    void getMatchingIndex();
    void modifyKeepsPartnerConsistent();
    void filter_data();
    void filter();
    void removeLast4Elements_data();
    void removeLast4Elements();
    void undoReturnsToSnapshot();
    void unsavedFollowsSnapshot();
    void saveClearsChangedMarks();
    void getMacroList_data();
    void getMacroList();
    void countChangedOnEveryCountingOperation();
    void boundsNotifyOnlyOnChange();
    void outOfRangeReads();
    void randomisedEditsKeepBufferGuard_data();
    void randomisedEditsKeepBufferGuard();
};

void tst_MacroModel::capacityReadFromDevice_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("logs");
    QTest::newRow("success") << "1" << false;
    // A failed answer is logged, and what it carries is still taken.
    QTest::newRow("failure") << "0" << true;
}

void tst_MacroModel::capacityReadFromDevice()
{
    QFETCH(QString, code);
    QFETCH(bool, logs);
    MacroTestDevice device(123, Keyboard);
    device.m_code = code;
    // qDebug() puts quotes around a streamed QString, hence the escaped quotes in the expected
    // text. The message has to be announced before the model is built.
    if (logs)
        QTest::ignoreMessage(QtDebugMsg, "\"limits from the test\"");
    MacroModel model(&device, nullptr);
    QCOMPARE(model.maxMacroBufLen(), 123);
    QCOMPARE(model.usedBufferSize(), MacroModel::EmptyMacroBytes);
    QCOMPARE(model.macroPlaybackMode(), 1);
    QCOMPARE(model.timesOfCycle(), 1);
    QCOMPARE(model.maxDelay(), 30000);
    QCOMPARE(model.minX(), -999);
    QCOMPARE(model.maxY(), 999);
}

void tst_MacroModel::fullBufferRefusesKeysNotWheelSteps()
{
    // Five presses take 4 + 5 * 3 = 19 of the 20 bytes. A sixth would need 22 and is refused,
    // though one byte is free; a wheel step takes nothing and still fits.
    Fixture f(20);
    for (int i = 0; i < 5; ++i)
        QVERIFY(appendEvent(f.model, press(QString(QChar('A' + i)))));
    QCOMPARE(f.model.usedBufferSize(), 19);
    QVERIFY(f.promptSpy.isEmpty());

    QVERIFY(!appendEvent(f.model, press(QStringLiteral("F"))));
    QCOMPARE(f.model.rowCount(), 5);
    QCOMPARE(f.model.usedBufferSize(), 19);
    QCOMPARE(f.promptSpy.count(), 1);
    QCOMPARE(f.lastPromptState(), QStringLiteral("normal"));
    QCOMPARE(f.lastPromptText(), QStringLiteral("Recording reaches the maximum length"));

    QVERIFY(appendEvent(f.model, wheel(1)));
    QCOMPARE(f.model.usedBufferSize(), 19);
    QCOMPARE(f.model.count(), 6);
}

void tst_MacroModel::delayCostsOnlyWhenFirst()
{
    Fixture f(100);
    // The opening delay takes 3 bytes, 4 + 3 = 7. The second one is free because it does not come
    // first, and the move adds 6 to make 13.
    QVERIFY(appendEvent(f.model, delay(10)));
    QCOMPARE(f.model.usedBufferSize(), 7);
    QVERIFY(appendEvent(f.model, delay(10)));
    QCOMPARE(f.model.usedBufferSize(), 7);
    QVERIFY(appendEvent(f.model, move(1, 1)));
    QCOMPARE(f.model.usedBufferSize(), 13);
    f.model.clearAll();
    QCOMPARE(f.model.usedBufferSize(), 4);
    QCOMPARE(f.model.count(), 0);
}

void tst_MacroModel::sizeEqualToCapacityIsAccepted_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("append") << "append";
    QTest::newRow("insertAtIndex") << "insert";
    QTest::newRow("saveMacroList") << "save";
}

// The limit is inclusive. The first press leaves 7 bytes used, and each operation then works with
// exactly 10, so a strict "less than" in append, insert or save would fail one of the rows.
void tst_MacroModel::sizeEqualToCapacityIsAccepted()
{
    QFETCH(QString, operation);
    Fixture f(10); // 4 + two key events
    QVERIFY(appendEvent(f.model, press(QStringLiteral("A"))));
    if (operation == "append")
        QVERIFY(appendEvent(f.model, release(QStringLiteral("A"))));
    else if (operation == "insert")
        QVERIFY(insertEvent(f.model, press(QStringLiteral("B")), 0));
    else {
        QVERIFY(appendEvent(f.model, release(QStringLiteral("A"))));
        QVERIFY(f.model.saveMacroList());
    }
    QCOMPARE(f.model.usedBufferSize(), 10);
    QVERIFY(f.promptSpy.isEmpty());
}

void tst_MacroModel::insertAtIndexBounds()
{
    Fixture f(100);
    QVERIFY(appendEvent(f.model, press(QStringLiteral("A"))));
    // An index equal to the row count is valid and appends. With two rows, 2 would still be
    // accepted and 3 is the first index that is refused.
    QVERIFY(insertEvent(f.model, release(QStringLiteral("A")), 1));
    QCOMPARE(describe(eventsOf(f.model)), QStringList({"pA", "rA"}));

    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroModel::insertAtIndex() Invalid index: 3");
    QVERIFY(!insertEvent(f.model, delay(5), 3));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroModel::insertAtIndex() Invalid index: -1");
    QVERIFY(!insertEvent(f.model, delay(5), -1));
    QCOMPARE(f.model.rowCount(), 2);
    QCOMPARE(f.model.usedBufferSize(), 10);
}

void tst_MacroModel::insertInFrontOfLeadingDelayIsMeasuredExactly()
{
    // [delay 5] takes 7; a key put before it makes [key, delay 5], which takes 7
    // as well, since the delay no longer opens the macro.
    Fixture f(9);
    QVERIFY(appendEvent(f.model, delay(5)));
    QVERIFY(insertEvent(f.model, press(QStringLiteral("A")), 0));
    QCOMPARE(f.model.usedBufferSize(), 7);
    QVERIFY(f.promptSpy.isEmpty());
    // A delay put in front takes an opening record of its own: 10 bytes.
    QVERIFY(!insertEvent(f.model, delay(1), 0));
    QCOMPARE(f.lastPromptState(), QStringLiteral("normal"));
    QCOMPARE(f.model.usedBufferSize(), 7);
}

void tst_MacroModel::removalThatMovesDelayToFrontKeepsGuard()
{
    // A mouse that toggles playback with its key deletes single events. Removing
    // the first event makes the delay behind it the opening one, which takes 3
    // bytes; the size must count them, or the next key would overflow the device.
    Fixture f(10, Mouse);
    // Mode 2 on a mouse is what makes deleteAtIndex() take a single row. With pairing, the release
    // and the delay in front of it would go too, and no delay would be left to move to the front.
    f.model.setMacroPlaybackMode(2);
    f.model.setMacroList({press(QStringLiteral("A")), delay(10), release(QStringLiteral("A"))});
    QCOMPARE(f.model.usedBufferSize(), 10);

    // The press gives back 3 bytes and the delay, now first, takes 3, so the size stays at 10. One
    // more key would need 13.
    f.model.deleteAtIndex(0);
    QCOMPARE(describe(eventsOf(f.model)), QStringList({"d10", "rA"}));
    QCOMPARE(f.model.usedBufferSize(), 10);

    QVERIFY(!appendEvent(f.model, press(QStringLiteral("B"))));
    QCOMPARE(f.lastPromptState(), QStringLiteral("normal"));
    QCOMPARE(f.model.rowCount(), 2);
    // In this mode a lone release is not given a press, and the closing delay that the filter adds
    // does not open the macro, so saving still measures 10 bytes.
    QVERIFY(f.model.saveMacroList());
    QVERIFY(f.model.usedBufferSize() <= f.model.maxMacroBufLen());
}

void tst_MacroModel::modifyThatOutgrowsBufferIsRefused()
{
    Fixture f(13);
    f.model.setMacroList({press(QStringLiteral("A")), delay(5), release(QStringLiteral("A"))});
    QCOMPARE(f.model.usedBufferSize(), 10);
    QSignalSpy reset(&f.model, &QAbstractItemModel::modelReset);

    // A delay that becomes a pointer move would take 16 bytes.
    modifyEvent(f.model, move(3, 4), 1);
    QCOMPARE(describe(eventsOf(f.model)), QStringList({"pA", "d5", "rA"}));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(f.lastPromptState(), QStringLiteral("normal"));
    QVERIFY(!f.model.unsaved());

    // A delay that becomes a key takes 13: it fits exactly.
    modifyEvent(f.model, press(QStringLiteral("B")), 1);
    QCOMPARE(describe(eventsOf(f.model)), QStringList({"pA", "pB", "rA"}));
    QCOMPARE(f.model.usedBufferSize(), 13);
    QVERIFY(f.model.unsaved());

    // A macro that the device already holds beyond this capacity can still be
    // edited as long as the edit does not make it longer.
    f.model.setMacroList({press(QStringLiteral("A")), press(QStringLiteral("B")), press(QStringLiteral("C")),
                          press(QStringLiteral("D"))});
    // setMacroList() takes a list over the limit, here 4 + 4 * 3 = 16 against 13. Replacing one
    // press by another keeps it at 16, so the edit passes without a popup.
    QCOMPARE(f.model.usedBufferSize(), 16);
    f.promptSpy.clear();
    modifyEvent(f.model, press(QStringLiteral("E")), 3);
    QCOMPARE(describe(eventsOf(f.model)), QStringList({"pA", "pB", "pC", "pE"}));
    QVERIFY(f.promptSpy.isEmpty());
}

void tst_MacroModel::setDataOfTypeIsCountedAndSaveRefuses()
{
    Fixture f(10);
    f.model.setMacroList({press(QStringLiteral("A")), delay(5), release(QStringLiteral("A"))});
    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    // Changing the type alone turns a delay that takes nothing into a move of 6 bytes, 10 + 6 =
    // 16. setData() accepts this without a capacity check and without raising the unsaved flag, so
    // saving is the step that has to refuse it.
    QVERIFY(f.model.setData(f.model.index(1, 0), int(MacroModel::PointerMove), MacroModel::TypeRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{MacroModel::TypeRole});
    QCOMPARE(f.model.usedBufferSize(), 16);
    QVERIFY(!f.model.unsaved());

    QVERIFY(!f.model.saveMacroList());
    QCOMPARE(f.lastPromptState(), QStringLiteral("error"));
    QCOMPARE(f.lastPromptText(), QStringLiteral("Recording reaches the maximum length, please delete elements"));

    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroModel::setData() Invalid role name: 8");
    QVERIFY(!f.model.setData(f.model.index(0, 0), 1, 8));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroModel::setData() Invalid index: -1");
    // Row 3 does not exist in a list of three, so index() returns an invalid index whose row is
    // -1. That is why the message names -1 and not 3.
    QVERIFY(!f.model.setData(f.model.index(3, 0), 1, MacroModel::TypeRole));
    QCOMPARE(changed.count(), 1);
}

void tst_MacroModel::emptyCapacityRefusesEverything()
{
    // Even an empty macro takes 4 bytes, which is more than 0, so the wheel steps that are free
    // elsewhere are refused here, and so is saving the empty list.
    Fixture f(0);
    QVERIFY(!appendEvent(f.model, wheel(1)));
    QVERIFY(!insertEvent(f.model, wheel(1), 0));
    QCOMPARE(f.model.rowCount(), 0);
    QVERIFY(!f.model.saveMacroList());
    QCOMPARE(f.lastPromptState(), QStringLiteral("error"));

    // Without a device nothing fits either, and nothing crashes.
    QTest::ignoreMessage(QtWarningMsg, "MacroModel: no device, no macro event fits");
    MacroModel orphan(nullptr, nullptr);
    QVERIFY(!orphan.append(MacroModel::KeyboardKey, QStringLiteral("A"), 4, true, 0, 0, 0));
    QVERIFY(!orphan.saveMacroList());
}

void tst_MacroModel::deleteAtIndex_data()
{
    QTest::addColumn<QVariant>("deviceType");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Events>("events");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("expected");

    // Where pairs are deleted, a delay directly in front of a removed event goes with it. Deleting
    // row 2 takes the release of A, the d10 in front of it and the press of A; d20 stays, since it
    // stands in front of the press of B. Deleting row 5 takes the release of B, its press and d20.
    const Events twoKeys{press("A"), delay(10), release("A"), delay(20), press("B"), release("B")};
    QTest::newRow("keyboard, release with its press and delays") << Keyboard << 1 << twoKeys << 2
                                                                << QStringList{"d20", "pB", "rB"};
    QTest::newRow("keyboard, press with its release") << Keyboard << 1 << twoKeys << 0
                                                      << QStringList{"d20", "pB", "rB"};
    QTest::newRow("keyboard, last pair") << Keyboard << 1 << twoKeys << 5 << QStringList{"pA", "d10", "rA"};
    QTest::newRow("no device type reads as keyboard") << QVariant() << 1 << Events{press("A"), release("A")} << 1
                                                      << QStringList{};
    QTest::newRow("mouse, play n times: pairs") << Mouse << 1 << Events{press("A"), release("A")} << 0
                                                << QStringList{};
    // In toggle mode, and for the device of type 3 below, a delete takes the one row alone, so the
    // partner and the delay in front both stay.
    QTest::newRow("mouse, toggle mode: single") << Mouse << 2 << Events{press("A"), release("A")} << 0
                                                << QStringList{"rA"};
    QTest::newRow("headset: single") << QVariant(3) << 1 << Events{press("A"), delay(5), release("A")} << 2
                                     << QStringList{"pA", "d5"};
    QTest::newRow("press without release, with its delay") << Keyboard << 1 << Events{press("Z"), delay(5), press("A")}
                                                          << 2 << QStringList{"pZ"};
    QTest::newRow("delay alone") << Keyboard << 1 << Events{press("A"), delay(5), release("A")} << 1
                                 << QStringList{"pA", "rA"};
    QTest::newRow("first delay") << Keyboard << 1 << Events{delay(5), press("A")} << 0 << QStringList{"pA"};
}

void tst_MacroModel::deleteAtIndex()
{
    QFETCH(QVariant, deviceType);
    QFETCH(int, mode);
    QFETCH(Events, events);
    QFETCH(int, index);
    QFETCH(QStringList, expected);

    Fixture f(100, deviceType);
    f.model.setMacroPlaybackMode(mode);
    f.model.setMacroList(events);
    // Attached after the list is loaded, so that loading is not counted. A delete that takes a
    // pair and its delay removes three rows and must still signal once.
    QSignalSpy count(&f.model, &MacroModel::countChanged);
    f.model.deleteAtIndex(index);
    QCOMPARE(describe(eventsOf(f.model)), expected);
    QCOMPARE(f.model.count(), expected.size());
    QCOMPARE(count.count(), 1);
    QCOMPARE(f.model.usedBufferSize(), deviceBytes(eventsOf(f.model)));
}

void tst_MacroModel::getMatchingIndex_data()
{
    QTest::addColumn<Events>("events");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");

    // The search goes forward from a press and backward from a release, and compares names. From
    // the press of A at 0 it passes the press of B and stops at 3; from the release of B at 5 it
    // goes back past the move and the release of A to 2.
    const Events events{press("A"), delay(5), press("B"), release("A"), move(1, 1), release("B"), release("C")};
    QTest::newRow("press finds its release") << events << 0 << 3;
    QTest::newRow("release finds its press") << events << 5 << 2;
    // An event without a partner gives back its own index, so a caller has to compare the result
    // with the index it passed in. The value -1 is kept for an index outside the list.
    QTest::newRow("release without press") << events << 6 << 6;
    QTest::newRow("delay") << events << 1 << 1;
    QTest::newRow("pointer move") << events << 4 << 4;
    QTest::newRow("press without release") << Events{press("A"), press("B")} << 1 << 1;
    QTest::newRow("names are case-sensitive") << Events{press("a"), release("A")} << 0 << 0;
    // Name and direction decide: a button press called "Left" is matched with a key release of
    // that name.
    QTest::newRow("type is not compared") << Events{key("Left", true, MacroModel::MouseButton), release("Left")}
                                          << 0 << 1;
}

void tst_MacroModel::getMatchingIndex()
{
    QFETCH(Events, events);
    QFETCH(int, index);
    QFETCH(int, expected);
    Fixture f(100);
    f.model.setMacroList(events);
    QCOMPARE(f.model.getMatchingIndex(index), expected);

    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("[ERROR]MacroModel::getMatchingIndex() Invalid index: %1")
                                        .arg(events.size())));
    QCOMPARE(f.model.getMatchingIndex(events.size()), -1);
}

void tst_MacroModel::modifyKeepsPartnerConsistent()
{
    Fixture f(100);
    f.model.setMacroList({press("A"), delay(5), release("A")});

    // Another key on the press: its release follows, with the same name and code.
    modifyEvent(f.model, press("B"), 0);
    Events events = eventsOf(f.model);
    QCOMPARE(describe(events), QStringList({"pB", "d5", "rB"}));
    // The release takes over the code as well, 66 for "B", so the device gets a matching pair.
    // Both halves are marked as changed, while the delay between them keeps its mark.
    QCOMPARE(events.at(2).keyCode, int('B'));
    QVERIFY(events.at(0).changed && events.at(2).changed);
    QVERIFY(!events.at(1).changed);
    QVERIFY(f.model.unsaved());

    // A wheel step on the release: a wheel has no release, so the press goes and
    // the step stands where the release stood.
    modifyEvent(f.model, wheel(-1), 2);
    QCOMPARE(describe(eventsOf(f.model)), QStringList({"d5", "w5:-1"}));
    // The wheel step is free and the delay now opens the macro, so the size is 4 + 3 = 7, down
    // from 10.
    QCOMPARE(f.model.usedBufferSize(), deviceBytes(eventsOf(f.model)));

    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroModel::modifyAtIndex() Invalid index: 2");
    modifyEvent(f.model, press("C"), 2);
    QCOMPARE(f.model.rowCount(), 2);
}

void tst_MacroModel::filter_data()
{
    QTest::addColumn<QVariant>("deviceType");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Events>("events");
    QTest::addColumn<QStringList>("expected");

    // Paired: keyboards, and mice that play n times or while held.
    QTest::newRow("paired: lone release gets its press") << Keyboard << 1 << Events{release("A")}
                                                         << QStringList{"pA", "rA"};
    QTest::newRow("paired: lone press stays") << Keyboard << 1 << Events{press("A")} << QStringList{"pA"};
    // The first two releases close the two open presses. The third finds none left, so a press is
    // put directly before it to make a complete pair.
    QTest::newRow("paired: nested presses") << Mouse << 3 << Events{press("A"), press("A"), release("A"), release("A"), release("A")}
                                            << QStringList{"pA", "pA", "rA", "rA", "pA", "rA"};
    QTest::newRow("delays merge and clamp") << Keyboard << 1 << Events{delay(20000), delay(20000)}
                                            << QStringList{"d30000"};
    // Added up as plain int, the first two delays would already overflow. The sum still has to end
    // at the upper bound of 30000.
    QTest::newRow("huge delays do not wrap")
        << Keyboard << 1
        << Events{delay(std::numeric_limits<int>::max()), delay(std::numeric_limits<int>::max()), delay(5)}
        << QStringList{"d30000"};
    QTest::newRow("moves merge and clamp") << Keyboard << 1 << Events{move(600, 0), move(600, 0)}
                                           << QStringList{"m(999,0)"};
    QTest::newRow("moves clamp below") << Keyboard << 1 << Events{move(-600, -700), move(-600, -700), press("A")}
                                       << QStringList{"m(-999,-999)", "pA"};
    // Tail mode: a mouse whose key switches playback on and off.
    QTest::newRow("tail: release gets closing delay") << Mouse << 2 << Events{press("A"), release("A")}
                                                      << QStringList{"pA", "rA", "d20"};
    // A key that is still down at the end keeps no delay behind it, whereas the released key in
    // the row above gets a closing delay of 20.
    QTest::newRow("tail: held key loses trailing delay") << Mouse << 2 << Events{press("A"), delay(100)}
                                                         << QStringList{"pA"};
    // The two moves are summed, 1 + 3 and 2 + 4, and a delay of 20 is put between the key and the
    // move. The next row shows that a delay already in that place, here 3, is kept as it is.
    QTest::newRow("tail: moves after key") << Mouse << 2 << Events{press("A"), move(1, 2), move(3, 4)}
                                           << QStringList{"pA", "d20", "m(4,6)"};
    QTest::newRow("tail: wheel after key") << Mouse << 2 << Events{press("A"), delay(3), wheel(1)}
                                           << QStringList{"pA", "d3", "w5:1"};
    QTest::newRow("tail: no key at all") << QVariant(3) << 1 << Events{move(1, 1)} << QStringList{"m(1,1)", "d20"};
    QTest::newRow("tail: lone release not paired") << Mouse << 2 << Events{release("A")}
                                                   << QStringList{"rA", "d20"};
}

void tst_MacroModel::filter()
{
    QFETCH(QVariant, deviceType);
    QFETCH(int, mode);
    QFETCH(Events, events);
    QFETCH(QStringList, expected);

    Fixture f(1000, deviceType);
    f.model.setMacroPlaybackMode(mode);
    f.model.setMacroList(events);
    const bool unsavedBefore = f.model.unsaved();
    f.model.filterThenUpdateView();
    const Events filtered = eventsOf(f.model);
    QCOMPARE(describe(filtered), expected);
    QCOMPARE(f.model.usedBufferSize(), deviceBytes(filtered));
    QCOMPARE(f.model.count(), filtered.size());
    QCOMPARE(f.model.unsaved(), unsavedBefore);
    // What the filter makes is drawn as changed; what it merges keeps its mark.
    for (const MacroKeyAction& a : filtered) {
        // A delay of 20 can be traced to the filter only if the input had none, so lists that
        // already contain "d20" are left out of this check.
        if (a.type == MacroModel::Delay && a.delay == 20 && !describe(events).contains("d20"))
            QVERIFY(a.changed);
    }
}

void tst_MacroModel::removeLast4Elements_data()
{
    QTest::addColumn<Events>("events");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("three") << Events{press("A"), delay(1), release("A")} << QStringList{};
    QTest::newRow("four") << Events{press("A"), delay(1), release("A"), move(1, 1)} << QStringList{};
    // Four events go by position, pairs or not: the release of A and the whole of B are removed,
    // and the press of A is left without its release.
    QTest::newRow("six") << Events{delay(1), press("A"), release("A"), press("B"), delay(2), release("B")}
                         << QStringList{"d1", "pA"};
}

void tst_MacroModel::removeLast4Elements()
{
    QFETCH(Events, events);
    QFETCH(QStringList, expected);
    Fixture f(100);
    f.model.setMacroList(events);
    f.model.removeLast4Elements();
    QCOMPARE(describe(eventsOf(f.model)), expected);
    QCOMPARE(f.model.count(), expected.size());
    QCOMPARE(f.model.usedBufferSize(), deviceBytes(eventsOf(f.model)));
}

void tst_MacroModel::undoReturnsToSnapshot()
{
    Fixture f(100);
    f.model.setMacroList({press("A"), release("A")});
    f.model.commitMacroList();
    QVERIFY(appendEvent(f.model, delay(5)));
    QVERIFY(f.model.unsaved());

    // The spies are attached after the append, so the first counts cover undo() alone. The unsaved
    // flag goes back once; the playback mode already equals the snapshot and is not signalled.
    QSignalSpy unsaved(&f.model, &MacroModel::unsavedChanged);
    QSignalSpy mode(&f.model, &MacroModel::macroPlaybackModeChanged);
    f.model.undo();
    QCOMPARE(describe(eventsOf(f.model)), QStringList({"pA", "rA"}));
    QVERIFY(!f.model.unsaved());
    QCOMPARE(unsaved.count(), 1);
    QCOMPARE(mode.count(), 0);
    QCOMPARE(f.model.usedBufferSize(), 10);

    f.model.setMacroPlaybackMode(3);
    QVERIFY(f.model.unsaved());
    f.model.undo();
    QCOMPARE(mode.count(), 2);
    QCOMPARE(f.model.macroPlaybackMode(), 1);
    QCOMPARE(f.model.savedMacroPlaybackMode(), 1);
    QVERIFY(!f.model.unsaved());
}

void tst_MacroModel::unsavedFollowsSnapshot()
{
    Fixture f(100);
    f.model.setMacroList({press("A"), release("A")});
    f.model.commitMacroList();
    QSignalSpy unsaved(&f.model, &MacroModel::unsavedChanged);
    QSignalSpy ignored(&f.model, &MacroModel::ignoredChanged);

    f.model.setIgnored(true);
    QVERIFY(f.model.unsaved());
    f.model.setIgnored(true);
    QCOMPARE(ignored.count(), 1);
    f.model.setIgnored(false);
    QVERIFY(!f.model.unsaved());
    QCOMPARE(unsaved.count(), 2);

    // Back to the snapshot by deleting what was added: nothing left to save.
    QVERIFY(appendEvent(f.model, press("B")));
    QVERIFY(f.model.unsaved());
    // Row 2 is the added press. It has no release and no delay in front, so exactly one row goes,
    // although a keyboard deletes in pairs.
    f.model.deleteAtIndex(2);
    QVERIFY(!f.model.unsaved());

    // The marks of `changed` are not part of the comparison, nor does setData count.
    QVERIFY(f.model.setData(f.model.index(0, 0), true, MacroModel::ChangedRole));
    QVERIFY(!f.model.unsaved());

    f.model.setTimesOfCycle(5);
    QVERIFY(f.model.unsaved());
    f.model.commitTimesOfCycle();
    QCOMPARE(f.model.savedTimesOfCycle(), 5);
    f.model.clearAll();
    QVERIFY(f.model.unsaved());
    // The list is still empty and differs from the snapshot, so this shows that setUnsaved() sets
    // the flag without a comparison.
    f.model.setUnsaved(false);
    QVERIFY(!f.model.unsaved());
}

void tst_MacroModel::saveClearsChangedMarks()
{
    Fixture f(100);
    QVERIFY(appendEvent(f.model, release("A")));
    QVERIFY(f.model.unsaved());
    QVERIFY(f.model.saveMacroList());
    // The filter runs as part of saving, so the lone release comes back with a press in front. The
    // marks are cleared on both, the inserted press included.
    const Events events = eventsOf(f.model);
    QCOMPARE(describe(events), QStringList({"pA", "rA"}));
    for (const MacroKeyAction& a : events)
        QVERIFY(!a.changed);
    QVERIFY(!f.model.unsaved());
    // Saving is not committing: the manager commits once the device took it.
    f.model.undo();
    QCOMPARE(f.model.rowCount(), 0);
}

void tst_MacroModel::getMacroList_data()
{
    QTest::addColumn<MacroKeyAction>("event");
    QTest::addColumn<QVariantMap>("expected");
    // A map carries just the fields its type uses: a direction for keys and buttons, a time for
    // delays, coordinates for moves and a signed step for wheels.
    QTest::newRow("key press") << press("A") << QVariantMap{{"Type", 0}, {"KeyCode", int('A')}, {"Action", 1}};
    QTest::newRow("button release") << key("Left", false, MacroModel::MouseButton)
                                    << QVariantMap{{"Type", 1}, {"KeyCode", int('L')}, {"Action", 0}};
    QTest::newRow("delay") << delay(40) << QVariantMap{{"Type", 2}, {"Delay", 40}};
    QTest::newRow("move") << move(-3, 7) << QVariantMap{{"Type", 3}, {"X", -3}, {"Y", 7}};
    QTest::newRow("horizontal wheel") << wheel(1, MacroModel::HorizontalWheel) << QVariantMap{{"Type", 4}, {"KeyCode", 1}};
    QTest::newRow("vertical wheel") << wheel(-1) << QVariantMap{{"Type", 5}, {"KeyCode", -1}};
    MacroKeyAction unknown = press("A");
    unknown.type = 7;
    QTest::newRow("unknown type") << unknown << QVariantMap{};
}

void tst_MacroModel::getMacroList()
{
    QFETCH(MacroKeyAction, event);
    QFETCH(QVariantMap, expected);
    Fixture f(100);
    // The second event shows that an unknown type keeps its place as an empty map: the result
    // stays as long as the macro, and the events after it are still converted.
    f.model.setMacroList({event, delay(1)});
    if (expected.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, "MacroModel::getMacroList(): Invalid type.");
    const QVariantList list = f.model.getMacroList();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).toMap(), expected);
    // QVariant equality can convert between number types, so comparing the maps alone might let a
    // bool or a double through. This checks that the stored type is int.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(list.at(0).toMap().value(it.key()).type(), QVariant::Int);
}

void tst_MacroModel::countChangedOnEveryCountingOperation()
{
    Fixture f(100);
    f.model.setMacroList({press("A")});
    QSignalSpy count(&f.model, &MacroModel::countChanged);
    f.model.filterThenUpdateView();
    // The signal comes even when the number of rows stays the same: the filter leaves the single
    // press as it is, and the edit below swaps one event for another. A receiver must not take it
    // as proof of a different count.
    QCOMPARE(count.count(), 1);
    modifyEvent(f.model, press("B"), 0);
    QCOMPARE(count.count(), 2);
    f.model.undo();
    QCOMPARE(count.count(), 3);
    f.model.removeLast4Elements();
    QCOMPARE(count.count(), 4);
}

void tst_MacroModel::boundsNotifyOnlyOnChange()
{
    Fixture f(100);
    QSignalSpy minX(&f.model, &MacroModel::minXChanged);
    QSignalSpy maxDelay(&f.model, &MacroModel::maxDelayChanged);
    f.model.setMinX(-999);
    f.model.setMaxDelay(30000);
    QCOMPARE(minX.count(), 0);
    QCOMPARE(maxDelay.count(), 0);
    f.model.setMinX(-10);
    f.model.setMaxDelay(100);
    QCOMPARE(minX.count(), 1);
    QCOMPARE(maxDelay.count(), 1);

    // The filter clamps to the bounds in force when it runs: -50 becomes -10 and 500 becomes 100,
    // though both lie within the default bounds.
    f.model.setMacroList({move(-50, 0), delay(500)});
    f.model.filterThenUpdateView();
    QCOMPARE(describe(eventsOf(f.model)), QStringList({"m(-10,0)", "d100"}));
}

void tst_MacroModel::outOfRangeReads()
{
    Fixture f(100);
    f.model.setMacroList({press("A")});
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroModel::getMacroListElement(): Invalid index.");
    const MacroKeyAction none = f.model.getMacroListElement(1);
    QVERIFY(none.name.isEmpty());
    QCOMPARE(none.keyCode, -1);
    QCOMPARE(none.delay, -1);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroModel::pressed(): Invalid index.");
    QVERIFY(!f.model.pressedAtIndex(-1));
    QVERIFY(f.model.pressedAtIndex(0));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroModel::data() Invalid role name: 8");
    QVERIFY(!f.model.data(f.model.index(0, 0), 8).isValid());
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroModel::deleteAtIndex() Invalid index: 1");
    f.model.deleteAtIndex(1);
    QCOMPARE(f.model.rowCount(), 1);
}

void tst_MacroModel::randomisedEditsKeepBufferGuard_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QVariant>("deviceType");
    QTest::addColumn<int>("mode");
    // Fixed seeds let a failing run be repeated. The number at the end of a row name is a label
    // and need not be the seed: "mouse toggle 4" runs with 977.
    QTest::newRow("keyboard 1") << quint32(1) << Keyboard << 1;
    QTest::newRow("keyboard 2") << quint32(20261216) << Keyboard << 1;
    QTest::newRow("mouse toggle 3") << quint32(3) << Mouse << 2;
    QTest::newRow("mouse toggle 4") << quint32(977) << Mouse << 2;
    QTest::newRow("mouse held 5") << quint32(5) << Mouse << 3;
    QTest::newRow("headset 6") << quint32(6) << QVariant(3) << 1;
}

// Random edits of every kind on a small buffer. After each step the size the model
// keeps must be what the events take on the device; an accepted addition must fit;
// a refused one must change nothing; and saving must succeed exactly when the
// (filtered) macro fits, so that no over-long macro reaches the device.
void tst_MacroModel::randomisedEditsKeepBufferGuard()
{
    QFETCH(quint32, seed);
    QFETCH(QVariant, deviceType);
    QFETCH(int, mode);

    // The tester probes Qt's own role numbers on every change, which the model
    // logs as unknown roles; thousands of those lines would say nothing here.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // A failing QVERIFY or QCOMPARE returns from the function at once. The guard still resets the
    // filter rules then, so other tests that wait for debug messages get to see them.
    auto restoreLogging = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });

    // Forty is 4 + 12 * 3, so twelve key events fill the buffer exactly, and random additions can
    // meet both an exact fit and a refusal.
    const int capacity = 40;
    Fixture f(capacity, deviceType);
    f.model.setMacroPlaybackMode(mode);
    QRandomGenerator random(seed);
    const QStringList names{"A", "B", "C"};

    // Keys and delays are twice as likely as moves or wheel steps. Two delays can add up to 49998
    // and two moves to -1600, beyond the default bounds of 30000 and -999, so the filter has
    // merging and clamping to do.
    auto randomEvent = [&] {
        switch (random.bounded(6)) {
        case 0:
        case 1: return key(names.at(random.bounded(names.size())), random.bounded(2) == 0,
                           random.bounded(2) ? MacroModel::KeyboardKey : MacroModel::MouseButton);
        case 2:
        case 3: return delay(random.bounded(0, 25000));
        case 4: return move(random.bounded(-800, 800), random.bounded(-800, 800));
        default: return wheel(random.bounded(2) ? 1 : -1,
                              random.bounded(2) ? MacroModel::VerticalWheel : MacroModel::HorizontalWheel);
        }
    };

    for (int step = 0; step < 400; ++step) {
        const Events before = eventsOf(f.model);
        const int sizeBefore = f.model.usedBufferSize();
        const int rows = f.model.rowCount();
        // Append, insert, modify and delete hold two of the twelve numbers apiece, and the rest
        // one. The last number is shared by undo and the filter.
        const int operation = random.bounded(12);
        QString what;
        bool growthAccepted = false;

        switch (operation) {
        case 0:
        case 1: {
            const MacroKeyAction a = randomEvent();
            what = QStringLiteral("append");
            growthAccepted = appendEvent(f.model, a);
            if (!growthAccepted)
                QCOMPARE(eventsOf(f.model), before);
            break;
        }
        case 2:
        case 3: {
            const MacroKeyAction a = randomEvent();
            what = QStringLiteral("insert");
            growthAccepted = insertEvent(f.model, a, random.bounded(rows + 1));
            if (!growthAccepted)
                QCOMPARE(eventsOf(f.model), before);
            break;
        }
        case 4:
        case 5:
            if (rows > 0) {
                what = QStringLiteral("modify");
                modifyEvent(f.model, randomEvent(), random.bounded(rows));
                // The list may already be over the limit, for instance after a type was changed
                // through setData(), and an edit that does not lengthen it is then allowed. The
                // limit is therefore checked only when the size has grown.
                if (f.model.usedBufferSize() > sizeBefore)
                    QVERIFY(f.model.usedBufferSize() <= capacity);
            }
            break;
        case 6:
        case 7:
            if (rows > 0) {
                what = QStringLiteral("delete");
                f.model.deleteAtIndex(random.bounded(rows));
            }
            break;
        case 8:
            if (rows > 0) {
                what = QStringLiteral("setData type");
                // Draws a type from -1 to 6, so values on both sides of the types 0 to 5 occur
                // too. As setData() does not check the capacity, this step can push the list over
                // the limit for the steps that follow.
                f.model.setData(f.model.index(random.bounded(rows), 0), random.bounded(-1, 7), MacroModel::TypeRole);
            }
            break;
        case 9: {
            what = QStringLiteral("save");
            const bool saved = f.model.saveMacroList();
            // The events are read after the save, which has filtered them by then. In paired mode
            // a lone release in a macro of 40 bytes gains a press, which makes 43, and must be
            // refused; measured before the save it would seem to fit.
            QCOMPARE(saved, deviceBytes(eventsOf(f.model)) <= capacity);
            break;
        }
        case 10:
            what = QStringLiteral("removeLast4Elements");
            f.model.removeLast4Elements();
            break;
        default:
            what = random.bounded(2) ? QStringLiteral("undo") : QStringLiteral("filter");
            if (what == QLatin1String("undo"))
                f.model.undo();
            else
                f.model.filterThenUpdateView();
            break;
        }

        const Events after = eventsOf(f.model);
        // Names the step, the operation and the resulting list, so that a failure can be traced.
        // It is a named variable because QVERIFY2 takes a plain char pointer into it.
        const QByteArray where = QStringLiteral("step %1 (%2): %3")
                                     .arg(step)
                                     .arg(what, describe(after).join(' '))
                                     .toUtf8();
        QVERIFY2(f.model.usedBufferSize() == deviceBytes(after), where.constData());
        QVERIFY2(f.model.count() == after.size(), where.constData());
        // Set by append and insert alone. Other operations may rightly leave a list over the
        // limit, such as the filter when it adds a missing press.
        if (growthAccepted)
            QVERIFY2(f.model.usedBufferSize() <= capacity, where.constData());
        // About one step in eight moves the snapshot, so that undo has varying lists to return to.
        // Undo restores the playback mode as well, so the mode is committed together with the
        // list.
        if (random.bounded(8) == 0) {
            f.model.commitMacroList();
            f.model.commitMacroPlaybackMode();
        }
    }
}

KBAY_TEST_GUILESS_MAIN(tst_MacroModel)
#include "tst_MacroModel.moc"

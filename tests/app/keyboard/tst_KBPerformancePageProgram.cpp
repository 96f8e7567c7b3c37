// The keyboard performance page in the program as a user runs it (the
// construction path of main, its threads and main view) on a simulated Z80: the
// page is the first one opened, its "Auto-on for wired or charging" toggle shows
// the keyboard's state, also after a write the keyboard refused.
#include "KBPerformanceManager.h"
#include "AnalogKeyboardProgramRig.h"
#include "QueuedSignalSpy.h"
#include "ReadDataHandler.h"
#include "TestMain.h"
#include "WorkerQuiet.h"

#include <QSemaphore>

namespace {
constexpr int PerformancePage = 1;
constexpr int RemapPageId = 2;

int autoSupernucleusOf(BaseDevice* device)
{
    return device->getPerformanceMode().value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("AutoSupernucleus")).toInt();
}

// The program started with a wired Z80 entered: its performance page's manager
// and the keyboard.
bool enterZ80(AnalogKeyboardProgramRig& rig, KBPerformanceManager** performance, BaseDevice** device)
{
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::Z80Wired, QStringLiteral("Z80"));
    if (!rig.enterKeyboard())
        return false;
    *performance = rig.page<KBPerformanceManager>("kb_performance_manager");
    *device = rig.openDevice(rig.keyboardPath());
    return *performance && *device;
}
} // namespace

class tst_KBPerformancePageProgram : public QObject
{
    Q_OBJECT

private slots:
    void autoToggleShowsTheKeyboardsState();
    void answerReadBeforeAToggleDoesNotUndoIt();
};

// Faults caught: the toggle staying on after the keyboard refused to switch the
// automatic mode on (the manager kept quiet, so the toggle kept its own state),
// and a state changed on the keyboard not shown when the page is opened again.
void tst_KBPerformancePageProgram::autoToggleShowsTheKeyboardsState()
{
    AnalogKeyboardProgramRig rig;
    KBPerformanceManager* performance = nullptr;
    BaseDevice* device = nullptr;
    QVERIFY(enterZ80(rig, &performance, &device));

    QVERIFY(rig.showPage(PerformancePage));
    QQuickItem* toggle = rig.waitShown(QStringLiteral("autoSupernucleusSwitch"));
    QVERIFY(toggle);
    QTRY_VERIFY_WITH_TIMEOUT(performance->wired(), AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(!toggle->property("checked").toBool());

    QSignalSpy prompts(rig.prompts(), &PromptManager::displayPromptPopup);
    const quint32 settings = SimKeyboard::configBase(rig.currentConfiguration()) + AnalogKeyboardProgramRig::SettingsWord;
    rig.keyboard->failWritesAt(settings);
    rig.click(toggle);
    QTRY_COMPARE_WITH_TIMEOUT(prompts.size(), 1, AnalogKeyboardProgramRig::WaitMs);
    QCOMPARE(autoSupernucleusOf(device), 0);
    QVERIFY(!performance->autoSupernucleus());
    QVERIFY(!toggle->property("checked").toBool());

    rig.keyboard->clearFailures();
    rig.click(toggle);
    QTRY_COMPARE_WITH_TIMEOUT(autoSupernucleusOf(device), 1, AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(toggle->property("checked").toBool());

    // Switched off on the keyboard, then the page opened again once the remap
    // page the user looked at meanwhile has read the keyboard.
    QVERIFY(device->setAutoSupernucleus(0));
    QueuedSignalSpy remapRead(rig.list()->readDataHandler()->reader(), &ReadDataHandler::emitRemapConfigChanged);
    QVERIFY(rig.showPage(RemapPageId));
    QTRY_VERIFY_WITH_TIMEOUT(remapRead.size() >= 1, AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(rig.showPage(PerformancePage));
    QTRY_VERIFY_WITH_TIMEOUT(!toggle->property("checked").toBool(), AnalogKeyboardProgramRig::WaitMs);
}

// Fault caught: the page's read of the mode, made by the worker before the user
// turned the toggle on but answered after it, turned the toggle off again while
// the keyboard had it on (seen on a loaded machine when the toggle was clicked
// right after the page opened).
void tst_KBPerformancePageProgram::answerReadBeforeAToggleDoesNotUndoIt()
{
    AnalogKeyboardProgramRig rig;
    KBPerformanceManager* performance = nullptr;
    BaseDevice* device = nullptr;
    QVERIFY(enterZ80(rig, &performance, &device));
    ReadDataHandler* reader = rig.list()->readDataHandler()->reader();
    QueuedSignalSpy read(reader, &ReadDataHandler::emitPerformanceModeChanged);
    QVERIFY(rig.showPage(PerformancePage));
    QQuickItem* toggle = rig.waitShown(QStringLiteral("autoSupernucleusSwitch"));
    QVERIFY(toggle);
    QTRY_VERIFY_WITH_TIMEOUT(read.size() >= 1 && performance->wired(), AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(!toggle->property("checked").toBool());

    // The page asks again; the worker answers while this thread turns no events,
    // so the answer, read with the toggle off, is still on its way when the user
    // turns the toggle on.
    QSemaphore answered;
    const QMetaObject::Connection seen = connect(
        reader, &ReadDataHandler::emitPerformanceModeChanged, reader, [&answered] { answered.release(); },
        Qt::DirectConnection);
    performance->loadInfo(PerformancePage);
    const bool answeredInTime = answered.tryAcquire(1, AnalogKeyboardProgramRig::WaitMs);
    disconnect(seen);
    QVERIFY(answeredInTime);
    rig.click(toggle);
    // Written on the worker, after the read that was on its way.
    QTRY_COMPARE_WITH_TIMEOUT(autoSupernucleusOf(device), 1, AnalogKeyboardProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(read.size() >= 2, AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(WorkerQuiet::waitUntilQuiet(reader));
    QVERIFY(performance->autoSupernucleus());
    QVERIFY(toggle->property("checked").toBool());
}

KBAY_TEST_MAIN(tst_KBPerformancePageProgram)
#include "tst_KBPerformancePageProgram.moc"

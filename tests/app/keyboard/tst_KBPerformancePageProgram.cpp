// The keyboard performance page in the program as a user runs it (the
// construction path of main, its threads and main view) on a simulated Z80: the
// page is the first one opened, its "Auto-on for wired or charging" toggle shows
// the keyboard's state, also after a write the keyboard refused.
#include "KBPerformanceManager.h"
#include "AnalogKeyboardProgramRig.h"
#include "QueuedSignalSpy.h"
#include "ReadDataHandler.h"
#include "TestMain.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QThread>

namespace {
constexpr int PerformancePage = 1;
constexpr int RemapPageId = 2;

int autoSupernucleusOf(BaseDevice* device)
{
    return device->getPerformanceMode().value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("AutoSupernucleus")).toInt();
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
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::Z80Wired, QStringLiteral("Z80"));
    QVERIFY(rig.enterKeyboard());
    auto* performance = rig.page<KBPerformanceManager>("kb_performance_manager");
    BaseDevice* device = rig.openDevice(rig.keyboardPath());
    QVERIFY(performance && device);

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
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::Z80Wired, QStringLiteral("Z80"));
    QVERIFY(rig.enterKeyboard());
    auto* performance = rig.page<KBPerformanceManager>("kb_performance_manager");
    BaseDevice* device = rig.openDevice(rig.keyboardPath());
    QVERIFY(performance && device);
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
    QAtomicInt answered = 0;
    const QMetaObject::Connection seen = connect(
        reader, &ReadDataHandler::emitPerformanceModeChanged, reader, [&answered] { answered.storeRelease(1); },
        Qt::DirectConnection);
    performance->loadInfo(PerformancePage);
    QElapsedTimer waited;
    waited.start();
    while (!answered.loadAcquire() && waited.elapsed() < AnalogKeyboardProgramRig::WaitMs)
        QThread::msleep(1);
    disconnect(seen);
    QVERIFY(answered.loadAcquire());
    rig.click(toggle);
    QCOMPARE(autoSupernucleusOf(device), 1);
    QTRY_VERIFY_WITH_TIMEOUT(read.size() >= 2, AnalogKeyboardProgramRig::WaitMs);
    QCoreApplication::processEvents();
    QVERIFY(performance->autoSupernucleus());
    QVERIFY(toggle->property("checked").toBool());
}

KBAY_TEST_MAIN(tst_KBPerformancePageProgram)
#include "tst_KBPerformancePageProgram.moc"

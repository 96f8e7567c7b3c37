// The keyboard performance page in the program as a user runs it (the
// construction path of main, its threads and main view) on a simulated Z80: the
// page is the first one opened, its "Auto-on for wired or charging" toggle shows
// the keyboard's state, also after a write the keyboard refused.
#include "KBPerformanceManager.h"
#include "AnalogKeyboardProgramRig.h"
#include "QueuedSignalSpy.h"
#include "ReadDataHandler.h"
#include "TestMain.h"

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

KBAY_TEST_MAIN(tst_KBPerformancePageProgram)
#include "tst_KBPerformancePageProgram.moc"

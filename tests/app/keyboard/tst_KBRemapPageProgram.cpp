// The keyboard remap page's RS panel in the program as a user runs it (the
// construction path of main, its threads and main view) on a simulated Z80: the
// actuation slider shows the height the keyboard holds for the W/S pair, also
// after the user moved it past its limits and after a write the keyboard refused;
// the page made before it is shown has its characters ready and makes none again
// when it is shown again.
#include "KBRemapManager.h"
#include "AnalogKeyboardProgramRig.h"
#include "ReadDataHandler.h"
#include "TestMain.h"
#include "WindowThreadWrites.h"
#include "WorkerHold.h"

#include <QSignalSpy>
#include <QTimer>

namespace {
constexpr int RemapPage = 2;
constexpr int LightingPage = 0;

// The key record of a key as the keyboard reads it back on a layer. The read asks
// for every key, as the page does: the keyboard writes only keys of the key list
// it read last.
QVariantMap keyRecordOf(AnalogKeyboardProgramRig& rig, BaseDevice* device, int layoutKey, int layer)
{
    QVariantList all;
    for (const QPointer<QQuickItem>& item : rig.keyboardView()->keyItems()) {
        if (item)
            all << item->property("layoutKey").toInt();
    }
    for (const QVariant& entry : device->getKeyInfoList(all, layer).value(QStringLiteral("DataList")).toList()) {
        if (entry.toMap().value(QStringLiteral("KeyID")).toInt() == layoutKey)
            return entry.toMap();
    }
    return {};
}

// The W/S pair's actuation height (hundredths of a millimetre) set on the
// keyboard itself, as another program would.
bool setPairHeight(AnalogKeyboardProgramRig& rig, BaseDevice* device, int layer, int height)
{
    for (const char* keyword : {"W", "S"}) {
        const int key = rig.layoutKey(QLatin1String(keyword));
        QVariantMap info = keyRecordOf(rig, device, key, layer).value("KeyInfo").toMap();
        info.insert("TriggerValue", height);
        if (!device->setKey({{"KeyID", key}, {"LayoutID", layer}, {"KeyType", 13}, {"KeyInfo", info}}))
            return false;
    }
    return true;
}

// The slider's handle dragged to a fraction of the track in one move. Every
// value the handle passes is written, and a keyboard that refuses more than five
// commands in a row counts as lost: one move keeps a refused drag below that.
void dragRsSlider(AnalogKeyboardProgramRig& rig, QQuickItem* slider, double fraction)
{
    const double level = slider->property("value").toDouble();
    const qreal y = slider->height() / 2;
    const QPoint from = slider->mapToScene(QPointF(slider->width() * level / 255, y)).toPoint();
    const QPoint to = slider->mapToScene(QPointF(slider->width() * fraction, y)).toPoint();
    QTest::mousePress(rig.window(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(rig.window(), to);
    QTest::mouseRelease(rig.window(), Qt::LeftButton, Qt::NoModifier, to);
}
// The Z80 entered and its remap page shown on the RS tab.
struct RsPanel
{
    KBRemapManager* remap = nullptr;
    BaseDevice* device = nullptr;
    QQuickItem* pairSwitch = nullptr;
    QQuickItem* slider = nullptr;
};
RsPanel rsPanelOfAZ80(AnalogKeyboardProgramRig& rig)
{
    RsPanel panel;
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::Z80Wired, QStringLiteral("Z80"));
    if (!rig.enterKeyboard() || !rig.showPage(RemapPage))
        return {};
    panel.remap = rig.page<KBRemapManager>("kb_remap_manager");
    panel.device = rig.openDevice(rig.keyboardPath());
    QQuickItem* tab = rig.waitShown(QStringLiteral("tab_RS"));
    if (!panel.remap || !panel.device || !tab)
        return {};
    rig.click(tab);
    if (!QTest::qWaitFor([&] { return panel.remap->moduleName() == QLatin1String("RS"); }, AnalogKeyboardProgramRig::WaitMs))
        return {};
    panel.pairSwitch = rig.waitShown(QStringLiteral("pairSwitch_W"));
    panel.slider = rig.waitShown(QStringLiteral("rsSlider"));
    return panel.pairSwitch && panel.slider ? panel : RsPanel{};
}
// The Z80 entered on its lighting page; its remap manager.
KBRemapManager* enteredZ80(AnalogKeyboardProgramRig& rig)
{
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::Z80Wired, QStringLiteral("Z80"));
    return rig.enterKeyboard() ? rig.page<KBRemapManager>("kb_remap_manager") : nullptr;
}
} // namespace

class tst_KBRemapPageProgram : public QObject
{
    Q_OBJECT

private slots:
    void rsSliderShowsTheKeyboardsHeight();
    void remapPageOpenedWhileTheLightingPageReads();
    void shownAgainMakesNothingAgain();
    void shownWhileItsCharactersAreMade();
    void shownWithoutAnExchangeOnTheWindowThread();
};

// Faults caught: the slider assigning its own value when it keeps a move within
// its limits, so it no longer follows the pair's height read from the keyboard;
// a height the keyboard refused still shown (and kept by the manager); the pair
// switch turning itself off when the keyboard refused to let the pair go.
void tst_KBRemapPageProgram::rsSliderShowsTheKeyboardsHeight()
{
    AnalogKeyboardProgramRig rig;
    const RsPanel panel = rsPanelOfAZ80(rig);
    QVERIFY(panel.remap);
    KBRemapManager* remap = panel.remap;
    BaseDevice* device = panel.device;
    QQuickItem* pairSwitch = panel.pairSwitch;
    QQuickItem* slider = panel.slider;
    const int layer = remap->property("layerID").toInt();
    const int w = rig.layoutKey(QStringLiteral("W"));
    const quint32 wRecord = SimKeyboard::configBase(rig.currentConfiguration()) + 0x1000 * quint32(layer + 1) + 16 * quint32(w);

    rig.click(pairSwitch);
    QTRY_VERIFY_WITH_TIMEOUT(remap->rsBtn1On() && pairSwitch->property("checked").toBool(), AnalogKeyboardProgramRig::WaitMs);
    QCOMPARE(keyRecordOf(rig, device, w, layer).value("KeyType").toInt(), 13);

    // Dragged below the greyed end: held at level 22, height 0.30 mm.
    dragRsSlider(rig, slider, 0.02);
    QTRY_COMPARE_WITH_TIMEOUT(keyRecordOf(rig, device, w, layer).value("KeyInfo").toMap().value("TriggerValue").toInt(), 30,
                              AnalogKeyboardProgramRig::WaitMs);
    QCOMPARE(remap->rsLevel(), 22);
    QCOMPARE(slider->property("value").toInt(), 22);

    // The pair's height changed on the keyboard, then the page shown again: the
    // slider shows the keyboard's height (1.50 mm, level 109).
    QVERIFY(setPairHeight(rig, device, layer, 150));
    QVERIFY(rig.showPage(LightingPage));
    QVERIFY(rig.showPage(RemapPage));
    QTRY_COMPARE_WITH_TIMEOUT(remap->rsLevel(), 109, AnalogKeyboardProgramRig::WaitMs);
    rig.click(rig.waitShown(QStringLiteral("tab_RS")));
    QTRY_COMPARE_WITH_TIMEOUT(slider->property("value").toInt(), 109, AnalogKeyboardProgramRig::WaitMs);

    // The keyboard refuses the next height: the slider shows the one it holds.
    QTRY_VERIFY_WITH_TIMEOUT(remap->rsBtn1On(), AnalogKeyboardProgramRig::WaitMs);
    QSignalSpy prompts(rig.prompts(), &PromptManager::displayPromptPopup);
    rig.keyboard->failWritesAt(wRecord);
    dragRsSlider(rig, slider, 0.6);
    QTRY_VERIFY_WITH_TIMEOUT(prompts.size() >= 1, AnalogKeyboardProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(slider->property("value").toInt(), 109, AnalogKeyboardProgramRig::WaitMs);
    QCOMPARE(remap->rsLevel(), 109);
    QCOMPARE(remap->rsActuationHeight(), 150);
    QCOMPARE(keyRecordOf(rig, device, w, layer).value("KeyInfo").toMap().value("TriggerValue").toInt(), 150);

    // Switching the pair off is refused too: the switch shows it on.
    rig.click(pairSwitch);
    QTRY_VERIFY_WITH_TIMEOUT(prompts.size() >= 2, AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(remap->rsBtn1On());
    QVERIFY(pairSwitch->property("checked").toBool());
    QCOMPARE(keyRecordOf(rig, device, w, layer).value("KeyType").toInt(), 13);
}

// Faults caught: an answer of the lighting page's read chain, taken after the
// user opened the remap page, so that the lighting page's next read overtook the
// remap page's read of the keys, the worker dropped that read and the remap page
// kept the keys it showed before.
void tst_KBRemapPageProgram::remapPageOpenedWhileTheLightingPageReads()
{
    AnalogKeyboardProgramRig rig;
    const RsPanel panel = rsPanelOfAZ80(rig);
    QVERIFY(panel.remap);
    KBRemapManager* remap = panel.remap;
    BaseDevice* device = panel.device;
    QQuickItem* pairSwitch = panel.pairSwitch;
    rig.click(pairSwitch);
    QTRY_VERIFY_WITH_TIMEOUT(remap->rsBtn1On(), AnalogKeyboardProgramRig::WaitMs);
    const int layer = remap->property("layerID").toInt();
    ReadDataHandler* worker = rig.list()->readDataHandler()->reader();
    QTRY_COMPARE_WITH_TIMEOUT(worker->queuedTaskCount(), 0, AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(remap->rsActuationHeight() != 150);

    // The pair's height changes on the keyboard (1.50 mm, level 109).
    QVERIFY(setPairHeight(rig, device, layer, 150));

    // The user opens the lighting page, which starts its read chain, and then
    // the remap page again before the program has handled the chain's first answer.
    WorkerHold hold(rig.clock, worker);
    QVERIFY(rig.showPage(LightingPage));
    QVERIFY(hold.waitHeld());
    const int queued = worker->queuedTaskCount();
    QVERIFY(rig.showPage(RemapPage));
    QCOMPARE(worker->queuedTaskCount(), queued + 1);
    // The lighting page's answer is handled with the remap page's read waiting.
    QCoreApplication::processEvents();
    hold.release();
    QTRY_COMPARE_WITH_TIMEOUT(remap->rsActuationHeight(), 150, AnalogKeyboardProgramRig::WaitMs);
    QCOMPARE(remap->rsLevel(), 109);
}

// Faults caught: a remap page that makes its 105 basic characters only when it is
// first shown (a long stall of the window), or makes them again each time it is
// shown though nothing they show changed.
void tst_KBRemapPageProgram::shownAgainMakesNothingAgain()
{
    AnalogKeyboardProgramRig rig;
    KBRemapManager* remap = enteredZ80(rig);
    QVERIFY(remap);

    // Made after the lighting page, hidden: its basic characters are made then.
    QQuickItem* content = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        content = rig.shown(QStringLiteral("characterContent"));
        return content && remap->characterControls().size() == 105;
    }, AnalogKeyboardProgramRig::WaitMs));
    QVERIFY(!content->isVisible());
    const QList<QPointer<QQuickItem>> made = remap->characterControls();
    for (const QPointer<QQuickItem>& control : made)
        QCOMPARE(control->parentItem(), content);

    QSignalSpy rebuilt(remap, &KBRemapManager::charactersPanelIndexChanged);
    for (int round = 0; round < 2; ++round) {
        QVERIFY(rig.showPage(RemapPage));
        QTRY_VERIFY_WITH_TIMEOUT(content->isVisible(), AnalogKeyboardProgramRig::WaitMs);
        QCOMPARE(remap->characterControls(), made);
        QVERIFY(made.first()->isVisible());
        QVERIFY(rig.showPage(LightingPage));
        QTRY_VERIFY_WITH_TIMEOUT(!content->isVisible(), AnalogKeyboardProgramRig::WaitMs);
    }
    QCOMPARE(rebuilt.size(), 0);
    for (const QPointer<QQuickItem>& control : made)
        QVERIFY(control);

    // The extended panel, then the basic one again: made anew, as chosen.
    QVERIFY(rig.showPage(RemapPage));
    QTRY_VERIFY_WITH_TIMEOUT(content->isVisible(), AnalogKeyboardProgramRig::WaitMs);
    remap->setCharactersPanelIndex(1);
    QCOMPARE(remap->characterControls().size(), 28);
    remap->setCharactersPanelIndex(0);
    QCOMPARE(remap->characterControls().size(), 105);
    QCOMPARE(remap->characterControls().first()->parentItem(), content);
}

// Faults caught: a remap page shown while its hidden basic characters are being
// made a few a turn that shows only those made so far, makes some twice, or
// puts the rest elsewhere than on its panel.
void tst_KBRemapPageProgram::shownWhileItsCharactersAreMade()
{
    AnalogKeyboardProgramRig rig;
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::Z80Wired, QStringLiteral("Z80"));
    // The user clicks the remap module in a turn after the hidden page began its
    // characters (its first few made, the others still to come): a check every
    // turn of the event loop.
    int madeAtClick = -1;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        auto* remap = rig.page<KBRemapManager>("kb_remap_manager");
        const int made = remap ? remap->characterControls().size() : 0;
        if (made == 0)
            return;
        everyTurn.stop();
        madeAtClick = made;
        rig.clickModule(RemapPage);
    });
    everyTurn.start();
    QVERIFY(rig.enterKeyboard());
    auto* remap = rig.page<KBRemapManager>("kb_remap_manager");
    QVERIFY(remap);
    QTRY_VERIFY_WITH_TIMEOUT(madeAtClick >= 0, AnalogKeyboardProgramRig::WaitMs);
    QVERIFY2(madeAtClick < 105, qPrintable(QString::number(madeAtClick)));

    QQuickItem* content = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        content = rig.shown(QStringLiteral("characterContent"));
        return content && content->isVisible();
    }, AnalogKeyboardProgramRig::WaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(remap->characterControls().size(), 105, AnalogKeyboardProgramRig::WaitMs);
    QSet<QQuickItem*> distinct;
    for (const QPointer<QQuickItem>& control : remap->characterControls()) {
        QVERIFY(control);
        QCOMPARE(control->parentItem(), content);
        QVERIFY(control->isVisible());
        distinct.insert(control.data());
    }
    QCOMPARE(distinct.size(), 105);
    QCOMPARE(content->childItems().size(), 105);
}

// Faults caught: the page's show reading the keyboard's system mode on the
// window's thread (the window waits for the keyboard), or a layer that does not
// follow the mode read.
void tst_KBRemapPageProgram::shownWithoutAnExchangeOnTheWindowThread()
{
    AnalogKeyboardProgramRig rig;
    KBRemapManager* remap = enteredZ80(rig);
    QVERIFY(remap);
    ReadDataHandler* worker = rig.list()->readDataHandler()->reader();
    QVERIFY(QTest::qWaitFor([&] { return rig.shown(QStringLiteral("kbRemapPage")); }, AnalogKeyboardProgramRig::WaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(worker->queuedTaskCount(), 0, AnalogKeyboardProgramRig::WaitMs);

    for (int round = 0; round < 2; ++round) {
        WindowThreadWrites writes(*rig.keyboard);
        QueuedSignalSpy keys(worker, &ReadDataHandler::emitKeyInfoListChanged);
        QVERIFY(rig.showPage(RemapPage));
        // The key list may have come while the page was being made and drawn.
        QTRY_VERIFY_WITH_TIMEOUT(!keys.isEmpty(), AnalogKeyboardProgramRig::WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(worker->queuedTaskCount(), 0, AnalogKeyboardProgramRig::WaitMs);
        QCOMPARE(writes.count(), 0);
        QCOMPARE(remap->layerID(), remap->systemMode() == 1 ? 2 : 0);
        QVERIFY(rig.showPage(LightingPage));
        QTRY_COMPARE_WITH_TIMEOUT(worker->queuedTaskCount(), 0, AnalogKeyboardProgramRig::WaitMs);
    }
}

KBAY_TEST_MAIN(tst_KBRemapPageProgram)
#include "tst_KBRemapPageProgram.moc"

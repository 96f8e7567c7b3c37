// The cross-screen manager as the device manager creates it for a simulated
// LW760 through its receiver: the snapshot through the data pipeline, this PC's
// place and the edge switch (2018) reaching the mouse, the swaps (2019), the load
// sequence on the fake clock, the order in which the stored settings apply, the
// rows of the PCs, a peer's arrangement and the seam of the clipboard link.
#include "CloudClipboardRig.h"
#include "CrossScreenRig.h"
#include "KCloudClipboardMgr.h"
#include "ClockTimer.h"
#include "SimScenario.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>

Q_DECLARE_METATYPE(QVector<int>)

namespace {
QVariantList rowOf(HLanDeviceModel* model, int row)
{
    const QModelIndex index = model->index(row);
    QVariantList values;
    for (int role = HLanDeviceModel::DeviceNameRole; role <= HLanDeviceModel::IsSelectRole; ++role)
        values << model->data(index, role);
    return values;
}

QVector<int> modelOrder(HLanDeviceModel* model)
{
    QVector<int> order;
    for (int row = 0; row < model->rowCount(); ++row)
        order << model->data(model->index(row), HLanDeviceModel::DeviceIdRole).toInt();
    return order;
}
} // namespace

class tst_MsCrossScreenManager : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_rig = std::make_unique<CrossScreenRig>(); }
    void cleanup() { m_rig.reset(); }

    void neighbourTable_data();
    void neighbourTable();
    void pushAgainstTheFreeEdgeSwitchesTheMouse();
    void swaps_data();
    void swaps();
    void loadSequence();
    void settingsOrder_data();
    void settingsOrder();
    void modelRows();
    void peerArrangement_data();
    void peerArrangement();
    void clipboardLinkSeam();
    void onlyApprovedPeersArrange_data();
    void onlyApprovedPeersArrange();
    void scenarioOfEachPc_data();
    void scenarioOfEachPc();

private:
    MsCrossScreenManager* enterWith(const QVector<int>& arrangement, int current, int own)
    {
        m_rig->plug(arrangement, current, own);
        MsCrossScreenManager* crossScreen = m_rig->enter();
        if (!crossScreen)
            return nullptr;
        return m_rig->load(crossScreen) ? crossScreen : nullptr;
    }

    std::unique_ptr<CrossScreenRig> m_rig;
};

void tst_MsCrossScreenManager::neighbourTable_data()
{
    QTest::addColumn<QVector<int>>("arrangement");
    QTest::addColumn<int>("current");
    QTest::addColumn<QVariantList>("position");
    QTest::addColumn<QList<int>>("switched");
    // Catches: neighbours taken from the wrong side, a switch sent for an edge
    // without neighbour, the place of the first or last PC mis-reported.
    QTest::newRow("[2, 0, 1], current 0") << QVector<int>{2, 0, 1} << 0 << QVariantList{false, false}
                                          << QList<int>{2, 1};
    QTest::newRow("[2, 0, 1], current 2") << QVector<int>{2, 0, 1} << 2 << QVariantList{true, false}
                                          << QList<int>{0};
    QTest::newRow("[0], current 0") << QVector<int>{0} << 0 << QVariantList{true, false} << QList<int>{};
}

void tst_MsCrossScreenManager::neighbourTable()
{
    QFETCH(QVector<int>, arrangement);
    QFETCH(int, current);
    QFETCH(QVariantList, position);
    QFETCH(QList<int>, switched);
    m_rig->storeSettings("false", "true", "false");
    m_rig->plug(arrangement, current, current);
    MsCrossScreenManager* crossScreen = m_rig->enter();
    QVERIFY(crossScreen);
    QSignalSpy positions(crossScreen, &MsCrossScreenManager::sig_setCurrentPosition);
    QVERIFY(m_rig->load(crossScreen));
    QCOMPARE(crossScreen->deviceArray(), arrangement);
    QCOMPARE(crossScreen->currentIndex(), current);
    QCOMPARE(crossScreen->currentRf(), CrossScreenRig::receivers().at(current));
    if (arrangement.size() > 1) {
        QVERIFY(positions.count() >= 1);
        QCOMPARE(positions.last(), position);
    }

    // The watcher's reports, left edge then right edge; an edge without a
    // neighbour sends nothing.
    crossScreen->slot_setDeviceID(MouseMoveWatcher::Left, 0, 500);
    crossScreen->slot_setDeviceID(MouseMoveWatcher::Right, 1919, 500);
    QCOMPARE(m_rig->switchedTo(), switched);
}

// Catches: the watcher living without a hook in the running manager, its reports
// not reaching the manager across the threads, the strip not relayed to the page
// or never hidden (timers left on the GUI thread).
void tst_MsCrossScreenManager::pushAgainstTheFreeEdgeSwitchesTheMouse()
{
    m_rig->storeSettings("false", "true", "false");
    MsCrossScreenManager* crossScreen = enterWith({0, 1}, 0, 0);
    QVERIFY(crossScreen);
    QVERIFY(crossScreen->isCrossScreenEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->pointerInstalled(), CrossScreenRig::WaitMs);
    QSignalSpy shown(crossScreen, &MsCrossScreenManager::sig_showDialog);
    // The left edge is blocked: this PC is the first.
    for (int i = 0; i < 100; ++i)
        m_rig->moveTo(0, 500);
    for (int i = 0; i <= MouseMoveWatcher::SamplesToReport; ++i)
        m_rig->moveTo(1919, 500);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->switchedTo(), QList<int>{1}, CrossScreenRig::WaitMs);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first(), (QVariantList{short(1900), short(0), 20, 1080}));
    // 200 ms on the clock after the report the strip goes: the watcher's timers
    // run on its own thread.
    QSignalSpy hidden(crossScreen, &MsCrossScreenManager::sig_hideDialog);
    m_rig->clock.advanceUs(qint64(MouseMoveWatcher::HighlightResetMs + 50) * 1000);
    QMetaObject::invokeMethod(crossScreen->watcher(), [] { ClockTimer::processDue(); }, Qt::BlockingQueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(hidden.count(), 1, CrossScreenRig::WaitMs);

    // Switching off removes the hook: pushing on switches nothing more.
    crossScreen->setIsCrossScreenEnabled(false);
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig->pointerInstalled(), CrossScreenRig::WaitMs);
    for (int i = 0; i <= 2 * MouseMoveWatcher::SamplesToReport; ++i)
        m_rig->moveTo(1919, 500);
    m_rig->syncWatcher(crossScreen);
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->switchedTo(), QList<int>{1});
    QCOMPARE(m_rig->stored("isCrossScreenEnabled"), QStringLiteral("false"));
}

void tst_MsCrossScreenManager::swaps_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("j");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QVector<int>>("order");
    QTest::addColumn<int>("writes");
    // Catches: the exchange not written, or written in the wrong link bytes.
    QTest::newRow("0 and 1") << 0 << 1 << false << true << QVector<int>{0, 2, 1} << 1;
    // Catches: an equal pair reported as done (the mouse gets the same order).
    QTest::newRow("1 and 1") << 1 << 1 << false << false << QVector<int>{2, 0, 1} << 1;
    // Catches: memory keeping an exchange that the mouse refused.
    QTest::newRow("a failed write") << 1 << 2 << true << false << QVector<int>{2, 0, 1} << 1;
    QTest::newRow("out of range") << 0 << 3 << false << false << QVector<int>{2, 0, 1} << 0;
}

void tst_MsCrossScreenManager::swaps()
{
    QFETCH(int, i);
    QFETCH(int, j);
    QFETCH(bool, refused);
    QFETCH(bool, result);
    QFETCH(QVector<int>, order);
    QFETCH(int, writes);
    MsCrossScreenManager* crossScreen = enterWith({2, 0, 1}, 0, 0);
    QVERIFY(crossScreen);
    if (refused) {
        m_rig->mouse->setQueryStatus(SimTelinkMouse::Query::SetLinks, 0);
        QTest::ignoreMessage(QtDebugMsg, "设备序列写入鼠标失败");
    }
    QSignalSpy resets(crossScreen, &MsCrossScreenManager::sig_resetDesktopDatas);
    QSignalSpy positions(crossScreen, &MsCrossScreenManager::sig_setCurrentPosition);
    const int before = m_rig->mouse->exchanges();
    QCOMPARE(crossScreen->swapDevices(i, j), result);
    QCOMPARE(m_rig->mouse->exchanges() - before, writes);
    QCOMPARE(crossScreen->deviceArray(), order);
    QCOMPARE(modelOrder(crossScreen->lanDeviceModel()), order);
    QCOMPARE(resets.count(), result ? 1 : 0);
    if (result) {
        QCOMPARE(m_rig->mouse->linkBytes(), CrossScreenRig::linkBytes(order));
        QCOMPARE(positions.last(), (QVariantList{true, false}));
    } else if (!refused) {
        QCOMPARE(m_rig->mouse->linkBytes(), CrossScreenRig::linkBytes({2, 0, 1}));
    }
}

// Catches: a second load sent while one is on its way, a load that never
// answers blocking every later one, a late snapshot thrown away.
void tst_MsCrossScreenManager::loadSequence()
{
    m_rig->plug({2, 0, 1}, 0, 0);
    MsCrossScreenManager* crossScreen = m_rig->enter();
    QVERIFY(crossScreen);
    QSignalSpy requests(crossScreen, &MsCrossScreenManager::sigGetMsCrossInfoChanged);
    QSignalSpy loaded(crossScreen, &MsCrossScreenManager::lanDeviceModelChanged);
    crossScreen->loadInfo();
    QTest::ignoreMessage(QtDebugMsg, "MsCrossScreenManager::loadInfo ignored, cross info is loading");
    crossScreen->loadInfo();
    QCOMPARE(requests.count(), 1);
    QVERIFY(crossScreen->isLoading());

    // The fake clock passes the time-out before the answer is taken (the
    // worker's own pauses between the mouse's commands advance the same clock,
    // so the check before the time-out keeps a margin).
    m_rig->clock.advanceUs(qint64(MsCrossScreenManager::LoadTimeoutMs / 2) * 1000);
    ClockTimer::processDue();
    QVERIFY(crossScreen->isLoading());
    QTest::ignoreMessage(QtDebugMsg, "MsCrossScreenManager::loadInfo timeout");
    m_rig->clock.advanceUs(qint64(MsCrossScreenManager::LoadTimeoutMs / 2 + 1) * 1000);
    ClockTimer::processDue();
    QVERIFY(!crossScreen->isLoading());
    QVERIFY(crossScreen->deviceArray().isEmpty());

    // The late snapshot is applied in full.
    QVERIFY(loaded.wait(CrossScreenRig::WaitMs));
    QCOMPARE(crossScreen->deviceArray(), (QVector<int>{2, 0, 1}));
    QCOMPARE(crossScreen->lanDeviceModel()->rowCount(), 3);

    // The next load is taken, and its own time-out does not end a later load.
    // Each begins once the worker let the one before go: until then the worker
    // refuses the same read as already queued.
    QVERIFY(m_rig->readsSettled());
    crossScreen->loadInfo();
    QCOMPARE(requests.count(), 2);
    QVERIFY(loaded.wait(CrossScreenRig::WaitMs));
    QVERIFY(m_rig->readsSettled());
    crossScreen->loadInfo();
    QCOMPARE(requests.count(), 3);
    m_rig->clock.advanceUs(qint64(MsCrossScreenManager::LoadTimeoutMs + 1) * 1000);
    QTest::ignoreMessage(QtDebugMsg, "MsCrossScreenManager::loadInfo timeout");
    ClockTimer::processDue();
    QVERIFY(!crossScreen->isLoading());
}

void tst_MsCrossScreenManager::settingsOrder_data()
{
    QTest::addColumn<QVector<int>>("arrangement");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("hooked");
    // Catches: the mode's own switch-on overriding a stored "false".
    QTest::newRow("stored false wins") << QVector<int>{0, 1} << QStringList{"false", "false", "false"}
                                       << QStringList{"false", "false", "false"} << false;
    QTest::newRow("stored true") << QVector<int>{0, 1} << QStringList{"false", "true", "true"}
                                 << QStringList{"false", "true", "true"} << true;
    // Catches: switching turned on with a single PC.
    QTest::newRow("one PC") << QVector<int>{0} << QStringList{"false", "true", "false"}
                            << QStringList{"false", "true", "false"} << false;
    // Absent keys read as false; LAN mode is then stored as "false" too.
    QTest::newRow("absent keys") << QVector<int>{0, 1} << QStringList{} << QStringList{"false", "false", ""}
                                 << false;
}

void tst_MsCrossScreenManager::settingsOrder()
{
    QFETCH(QVector<int>, arrangement);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, after);
    QFETCH(bool, hooked);
    if (!stored.isEmpty())
        m_rig->storeSettings(stored.at(0), stored.at(1), stored.at(2));
    if (arrangement.size() == 1)
        QTest::ignoreMessage(QtDebugMsg, "setIsCrossScreenEnabled false");
    MsCrossScreenManager* crossScreen = enterWith(arrangement, 0, 0);
    QVERIFY(crossScreen);
    QCOMPARE(m_rig->stored("isLanMode"), after.at(0));
    QCOMPARE(m_rig->stored("isCrossScreenEnabled"), after.at(1));
    QCOMPARE(m_rig->stored("isClipboardEnabled"), after.at(2));
    QCOMPARE(crossScreen->isLanMode(), false);
    QCOMPARE(crossScreen->isCrossScreenEnabled(), hooked);
    m_rig->syncWatcher(crossScreen);
    QCOMPARE(m_rig->pointerInstalled(), hooked);
}

// Catches: rows in another order than the arrangement, names and statuses not
// following the LAN map, this PC's row not marked, the RF shown with zeros.
void tst_MsCrossScreenManager::modelRows()
{
    MsCrossScreenManager* crossScreen = enterWith({2, 0, 1}, 1, 1);
    QVERIFY(crossScreen);
    HLanDeviceModel* model = crossScreen->lanDeviceModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(rowOf(model, 0), (QVariantList{QStringLiteral("电脑3"), 2, QString(), QStringLiteral("0xff"), 0, false}));
    QCOMPARE(rowOf(model, 2), (QVariantList{QStringLiteral("电脑2"), 1, QString(), QStringLiteral("0x1a2b3c02"), 0,
                                            true}));
    QCOMPARE(model->roleNames().value(HLanDeviceModel::DeviceNameRole), QByteArray("deviceName"));

    crossScreen->onUpdateDevice({{0, {QStringLiteral("192.168.1.20"), QStringLiteral("DESK")}}, {2, {}}});
    QCOMPARE(rowOf(model, 1), (QVariantList{QStringLiteral("DESK"), 0, QStringLiteral("192.168.1.20"),
                                            QStringLiteral("0x1a2b3c01"), 1, false}));
    // A LAN entry without its strings reads as empty texts.
    QCOMPARE(rowOf(model, 0), (QVariantList{QString(), 2, QString(), QStringLiteral("0xff"), 1, false}));

    // Offline mode forgets the LAN's names.
    crossScreen->setIsLanMode(false);
    QCOMPARE(rowOf(model, 1).at(0), QVariant(QStringLiteral("电脑1")));
}

void tst_MsCrossScreenManager::peerArrangement_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVector<int>>("order");
    QTest::newRow("01 00 taken") << QByteArray::fromHex("0100") << QVector<int>{1, 0};
    QTest::newRow("eight receivers") << QByteArray::fromHex("0706050403020100")
                                     << QVector<int>{7, 6, 5, 4, 3, 2, 1, 0};
    // Catches: any bytes of a peer written to the mouse with the next swap.
    QTest::newRow("empty") << QByteArray() << QVector<int>{2, 0, 1};
    QTest::newRow("nine entries") << QByteArray::fromHex("000102030405060700") << QVector<int>{2, 0, 1};
    QTest::newRow("index 8") << QByteArray::fromHex("0008") << QVector<int>{2, 0, 1};
    QTest::newRow("negative") << QByteArray::fromHex("00ff") << QVector<int>{2, 0, 1};
    QTest::newRow("twice the same") << QByteArray::fromHex("010001") << QVector<int>{2, 0, 1};
}

void tst_MsCrossScreenManager::peerArrangement()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QVector<int>, order);
    MsCrossScreenManager* crossScreen = enterWith({2, 0, 1}, 0, 0);
    QVERIFY(crossScreen);
    const int before = m_rig->mouse->exchanges();
    crossScreen->onUpdateRFBuffer({QStringLiteral("1a2b3c01")}, bytes);
    QCOMPARE(crossScreen->deviceArray(), order);
    QCOMPARE(modelOrder(crossScreen->lanDeviceModel()), order);
    // Nothing is written to the mouse.
    QCOMPARE(m_rig->mouse->exchanges(), before);
}

void tst_MsCrossScreenManager::onlyApprovedPeersArrange_data()
{
    QTest::addColumn<bool>("approved");
    // Catches: a node nobody approved that names this PC's receiver replacing
    // the arrangement (written into the mouse at the next swap) or emptying
    // this PC's announcement.
    QTest::newRow("stranger") << false;
    QTest::newRow("approved peer") << true;
}

void tst_MsCrossScreenManager::onlyApprovedPeersArrange()
{
    QFETCH(bool, approved);
    CloudClipboardRig cloud(QStringLiteral("127.0.61"));
    KCloudClipboardMgr link(cloud.controller.get());
    PointerCenter::getInstance()->setCrossScreenLink(&link);
    // The manager goes before the link it talks to.
    const auto releaseFirst = qScopeGuard([this] { m_rig.reset(); });
    m_rig->storeSettings("true", "true", "true");
    MsCrossScreenManager* crossScreen = enterWith({2, 0, 1}, 0, 0);
    QVERIFY(crossScreen);
    QVERIFY(crossScreen->isLanMode());
    QVERIFY(cloud.lan && cloud.controller->isRunning());
    const QStringList ownAnnouncement = cloud.lan->announced;
    QVERIFY(!ownAnnouncement.isEmpty() && !ownAnnouncement.last().isEmpty());
    if (approved)
        cloud.approve(QStringLiteral("other"));

    // Another PC of this mouse names this PC's receiver and orders [2, 1, 0].
    const QString group = QString::number(0x4500, 16);
    cloud.lan->arrive(FakeLanNode::node(QStringLiteral("other"), group + QStringLiteral("-1a2b3c02-OTHER"),
                                        cloud.address(3), QStringLiteral("1a2b3c011a2b3c02000000ff-020100")));
    const int before = m_rig->mouse->exchanges();
    const QStringList announcedSince = cloud.lan->announced.mid(ownAnnouncement.size());
    const QVector<int> arranged = approved ? QVector<int>{2, 1, 0} : QVector<int>{2, 0, 1};
    QCOMPARE(crossScreen->deviceArray(), arranged);
    QCOMPARE(modelOrder(crossScreen->lanDeviceModel()), arranged);
    QCOMPARE(announcedSince.contains(QString()), approved);
    QCOMPARE(m_rig->mouse->exchanges(), before);
    // The next swap writes this PC's order, the stranger's nowhere.
    QVERIFY(crossScreen->swapDevices(0, 1));
    const QVector<int> swapped = approved ? QVector<int>{1, 2, 0} : QVector<int>{0, 2, 1};
    QCOMPARE(m_rig->mouse->linkBytes(), CrossScreenRig::linkBytes(swapped));
}

// Catches: LAN mode not announcing this PC's receiver and mouse, reports heard
// after leaving LAN mode, the clipboard not sent to the PC the mouse moved to.
void tst_MsCrossScreenManager::clipboardLinkSeam()
{
    FakeCrossScreenLink& link = *m_rig->useLink();
    m_rig->storeSettings("true", "true", "true");
    MsCrossScreenManager* crossScreen = enterWith({0, 1}, 0, 0);
    QVERIFY(crossScreen);
    QVERIFY(crossScreen->isLanMode());
    QCOMPARE(link.rf, CrossScreenRig::receivers().at(0));
    // The mouse's product id of the model table.
    QCOMPARE(link.pid, 0x4500);
    QCOMPARE(link.deviceArray, (QVector<int>{0, 1}));
    QCOMPARE(link.rfBuffer.size(), 8);
    QVERIFY(link.calls.contains(QStringLiteral("start")));

    emit link.sigUpdateDevice({{1, {QStringLiteral("192.168.1.21"), QStringLiteral("LAPTOP")}}});
    QCOMPARE(crossScreen->lanDeviceModel()->data(crossScreen->lanDeviceModel()->index(1),
                                                 HLanDeviceModel::DeviceNameRole).toString(),
             QStringLiteral("LAPTOP"));
    crossScreen->slot_setDeviceID(MouseMoveWatcher::Right, 1919, 500);
    QCOMPARE(m_rig->switchedTo(), QList<int>{1});
    QCOMPARE(link.sentTo, QStringList{QStringLiteral("192.168.1.21")});

    // Offline: the LAN's reports no longer reach the manager, nothing is sent.
    // The mouse, read again, now serves receiver 1: its left neighbour is 0.
    crossScreen->setIsLanMode(false);
    emit link.sigUpdateDevice({{0, {QStringLiteral("10.0.0.9"), QStringLiteral("OTHER")}}});
    QVERIFY(crossScreen->lanMap().isEmpty());
    QCOMPARE(crossScreen->currentIndex(), 1);
    crossScreen->slot_setDeviceID(MouseMoveWatcher::Left, 0, 500);
    QCOMPARE(m_rig->switchedTo(), (QList<int>{1, 0}));
    QCOMPARE(link.sentTo.size(), 1);
}

void tst_MsCrossScreenManager::scenarioOfEachPc_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("own");
    QTest::addColumn<QVariantList>("position");
    QTest::newRow("first PC") << QStringLiteral("crossscreen-pc1.json") << 0 << QVariantList{true, false};
    QTest::newRow("second PC") << QStringLiteral("crossscreen-pc2.json") << 1 << QVariantList{false, true};
}

// Catches: a PC's scenario whose mouse does not name that PC's receiver as the
// current one, so that PC's row is not marked and its free edge is wrong.
void tst_MsCrossScreenManager::scenarioOfEachPc()
{
    QFETCH(QString, scenario);
    QFETCH(int, own);
    QFETCH(QVariantList, position);
    QString error;
    QVERIFY2(SimScenario::load(QStringLiteral(KBAY_SOURCE_DIR "/sim/scenarios/") + scenario, m_rig->backend, &error),
             qPrintable(error));
    MsCrossScreenManager* crossScreen = m_rig->enter();
    QVERIFY(crossScreen);
    QSignalSpy positions(crossScreen, &MsCrossScreenManager::sig_setCurrentPosition);
    QVERIFY(m_rig->load(crossScreen));
    QCOMPARE(crossScreen->deviceArray(), (QVector<int>{0, 1}));
    QCOMPARE(crossScreen->currentIndex(), own);
    QCOMPARE(crossScreen->rfBuffer().mid(0, 2), (QVector<int>{0x1A2B3C01, 0x1A2B3C02}));
    QCOMPARE(crossScreen->currentRf(), quint32(crossScreen->rfBuffer().at(own)));
    QCOMPARE(crossScreen->lanDeviceModel()->data(crossScreen->lanDeviceModel()->index(own),
                                                 HLanDeviceModel::IsSelectRole).toBool(), true);
    QVERIFY(!positions.isEmpty());
    QCOMPARE(positions.last(), position);
}

KBAY_TEST_MAIN(tst_MsCrossScreenManager)
#include "tst_MsCrossScreenManager.moc"

// The travel page's manager on a simulated analog keyboard entered through the
// program's rows and data pipeline: trigger records read into the key items and
// written back at their layout keys, the profile entries, the three global
// configurations of a café-series board with the keyboard's own switch report,
// calibration judging and the live key level of demo mode.
#include "ClockTimer.h"
#include "ConfigManager.h"
#include "Edition.h"
#include "KBTravelDistanceManager.h"
#include "KeyboardRig.h"
#include "PointerCenter.h"
#include "QueuedSignalSpy.h"
#include "TestMain.h"
#include "TestWait.h"

namespace {

QByteArray triggerRecord(int travel, int press, int release, int crt, int rt, int deadZone)
{
    const quint32 w = quint32(travel & 0x3FF) | (quint32(press & 0x3FF) << 10) | (quint32(release & 0x3FF) << 20)
        | (quint32(crt & 1) << 30) | (quint32(rt & 1) << 31);
    QByteArray record(8, '\0');
    for (int i = 0; i < 4; ++i)
        record[i] = char((w >> (8 * i)) & 0xFF);
    record[4] = char(deadZone);
    return record;
}

struct Trigger
{
    int travel = 0;
    int press = 0;
    int release = 0;
    int crt = 0;
    int deadZone = 0;
};

Trigger decode(const QByteArray& record)
{
    quint32 w = 0;
    for (int i = 0; i < 4; ++i)
        w |= quint32(quint8(record.at(i))) << (8 * i);
    return {int(w & 0x3FF), int((w >> 10) & 0x3FF), int((w >> 20) & 0x3FF), int((w >> 30) & 1), quint8(record.at(4))};
}

// The WCH585 boards (Z80) send their key notices under their own report id.
quint8 noticeId(const QString& model)
{
    return model == QLatin1String("Z80") ? 0x0C : 0x07;
}

KeyboardModel z80WithNotices()
{
    KeyboardModel model = KeyboardRig::z80();
    model.noticeIds = {0x0C};
    return model;
}

KeyboardModel cafeBoard()
{
    return {QStringLiteral("RQK900-98RT"), 0x481A, 1};
}

} // namespace

class tst_KBTravelDistanceManager : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_rig.reset();
        Edition::setCurrent(QStringLiteral("Game"));
    }

    void keyValuesFromTheKeyboard_data();
    void keyValuesFromTheKeyboard();
    void selectedKeysWrittenAndSaved();
    void writeSkippedOnlyWhenEveryKeyHolds();
    void cafeGlobalConfigurations();
    void calibrationJudging_data();
    void calibrationJudging();
    void demoModeKeyLevel();

private:
    KBTravelDistanceManager* travel() const
    {
        return qobject_cast<KBTravelDistanceManager*>(
            m_rig->devices()->pageManager(QStringLiteral("kb_travelDistance_manager")));
    }
    quint32 triggerAddress(int layoutKey, int configuration = 0) const
    {
        return SimKeyboard::configBase(configuration) + 256 + 8 * quint32(layoutKey);
    }
    quint32 globalAddress(int id, int configuration = 0) const
    {
        return SimKeyboard::configBase(configuration) + 140 + 4 + 8 * quint32(id);
    }
    // Waits until the worker's answer signal reached the travel manager; with
    // `clockStepMs`, the program's clock moves on by that much at each look.
    template <typename Signal>
    bool answered(Signal signal, const std::function<void()>& request, int clockStepMs = 0)
    {
        // Queued behind the manager's own connection; an answer still queued
        // when this returns goes with the spy.
        QueuedSignalSpy seen(m_rig->worker(), signal);
        request();
        return QTest::qWaitFor(
            [&] {
                if (clockStepMs > 0) {
                    m_rig->clock.advanceUs(qint64(clockStepMs) * 1000);
                    ClockTimer::processDue();
                }
                return !seen.isEmpty();
            },
            KeyboardRig::WaitMs);
    }
    // Enters the keyboard, lets the remap read pick its profile, then shows the
    // travel page as its QML does and waits for the key data.
    bool start(const KeyboardModel& model, const std::function<void(SimKeyboard&)>& prepare = {})
    {
        m_rig = std::make_unique<KeyboardRig>(model);
        m_rig->window->setScale(1.0f);
        if (prepare)
            prepare(*m_rig->sim);
        // The keyboard's factory configuration carries its name, as on a real
        // board, so that the profile the pages save into is chosen.
        if (!m_rig->enterKeyboard() || !m_rig->device()->setConfigName(0, QStringLiteral("Default"))
            || !m_rig->start() || !travel())
            return false;
        travel()->setKeyboardTopItem(5, nullptr);
        const bool cafe = travel()->isCafeBoard();
        if (cafe)
            return answered(&ReadDataHandler::emitGetGlobalRTConfigID, [this] { travel()->loadInfo(5); })
                && QTest::qWaitFor([this] { return answeredKeys(); }, KeyboardRig::WaitMs);
        return answered(&ReadDataHandler::emitTriggerInfoListChanged, [this] { travel()->loadInfo(5); });
    }
    bool answeredKeys() const { return !m_rig->key("Q")->property("traveltext").toString().isEmpty(); }
    void selectKeys(const QList<QQuickItem*>& keys)
    {
        KBServiceManager* view = m_rig->keyboardView();
        view->slotTopItemDown(true);
        for (QQuickItem* key : keys)
            view->slotMouseXYChanged(int(key->x() + key->width() / 2), int(key->y() + key->height() / 2));
        view->slotTopItemDown(false);
    }
    QVariantList savedGroup(const QString& key) const
    {
        ConfigManager* config = PointerCenter::getInstance()->getConfigManager();
        return config ? config->loadCurrentConfig(key).value(key).toList() : QVariantList();
    }

    std::unique_ptr<KeyboardRig> m_rig;
};

// Faults caught: a travel not snapped (or snapped on the key too), a caption in
// other units, a value above what the keyboard stores shown unclamped, the
// per-key sensitivity cap applied to a café board.
void tst_KBTravelDistanceManager::keyValuesFromTheKeyboard_data()
{
    QTest::addColumn<bool>("cafe");
    QTest::addColumn<int>("deviceTravel");
    QTest::addColumn<int>("devicePress");
    QTest::addColumn<int>("keyTravel");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pageTravel");
    QTest::addColumn<int>("pagePress");
    QTest::newRow("47 snaps to 45") << false << 47 << 30 << 47 << "0.47" << 45 << 30;
    QTest::newRow("34 snaps to 30") << false << 34 << 30 << 34 << "0.34" << 30 << 30;
    QTest::newRow("33 stays on the key") << false << 33 << 30 << 33 << "0.33" << 30 << 30;
    QTest::newRow("35 stays") << false << 35 << 30 << 35 << "0.35" << 35 << 30;
    QTest::newRow("400 capped at 330") << false << 400 << 30 << 330 << "3.30" << 330 << 30;
    QTest::newRow("press 300 capped per key") << false << 150 << 300 << 150 << "1.50" << 150 << 255;
    QTest::newRow("press 300 on a café board") << true << 150 << 300 << 150 << "1.50" << 150 << 300;
}

void tst_KBTravelDistanceManager::keyValuesFromTheKeyboard()
{
    QFETCH(bool, cafe);
    QFETCH(int, deviceTravel);
    QFETCH(int, devicePress);
    if (cafe)
        Edition::setCurrent(QStringLiteral("Cybercafe"));
    const KeyboardModel model = cafe ? cafeBoard() : KeyboardRig::z80();
    // The café board shows its per-key records in the custom configuration (3,
    // the factory state).
    QVERIFY(start(model, [&](SimKeyboard& sim) {
        const KeyboardConfigInfo layout = KeyBoardDataHandler::loadConfigInfo(model.name);
        for (const KeyRect& key : layout.keys) {
            if (key.name == QLatin1String("Q"))
                sim.setMemory(triggerAddress(key.key), triggerRecord(deviceTravel, devicePress, 20, 1, 1, 30));
        }
    }));
    QQuickItem* q = m_rig->key("Q");
    QFETCH(int, keyTravel);
    QFETCH(QString, caption);
    QCOMPARE(q->property("TTravel").toInt(), keyTravel);
    QCOMPARE(q->property("traveltext").toString(), caption);
    QCOMPARE(q->property("crtSwitch").toString(), QStringLiteral("1"));

    selectKeys({q});
    QFETCH(int, pageTravel);
    QFETCH(int, pagePress);
    QCOMPARE(travel()->travel(), pageTravel);
    QCOMPARE(travel()->actuationSensitivity(), pagePress);
    QCOMPARE(travel()->resetSensitivity(), 20);
    QCOMPARE(travel()->symmetric(), false);
    QCOMPARE(travel()->conRTriggerSwitch(), true);
    QCOMPARE(travel()->deadZone(), 30);
    // 30 of 350 on the level scale, once the keyboard told its travel: the
    // key may be clicked before that answer.
    QTRY_COMPARE_WITH_TIMEOUT(travel()->physicalTravel(), 350, KeyboardRig::WaitMs);
    QCOMPARE(travel()->deadLevel(), 22);
}

// Faults caught: records written at the item index instead of the layout key, a
// key left out, profile entries keyed by index, a failure shown as success.
void tst_KBTravelDistanceManager::selectedKeysWrittenAndSaved()
{
    QVERIFY(start(KeyboardRig::z80()));
    QQuickItem* q = m_rig->key("Q");
    QQuickItem* p = m_rig->key("P");
    const int qKey = q->property("layoutKey").toInt();
    const int pKey = p->property("layoutKey").toInt();
    QVERIFY(qKey != q->property("ID").toInt());
    const QByteArray wBefore = m_rig->sim->memory(triggerAddress(m_rig->keyId("W")), 8);
    selectKeys({q, p});
    QCOMPARE(m_rig->keyboardView()->selectedKeys().size(), 2);

    struct Case
    {
        const char* name;
        std::function<void()> write;
        std::function<int(const Trigger&)> field;
        int value;
        const char* group;
        const char* entryKey;
    };
    const QList<Case> cases = {
        {"travel", [this] { travel()->setTriggerTravel(120); }, [](const Trigger& t) { return t.travel; }, 120,
         "TriggerTravel", "TTravel"},
        {"sensitivity", [this] { travel()->setSensitivity(45, 45); }, [](const Trigger& t) { return t.press; }, 45,
         "Sensitivity", "PSensitivity"},
        {"continuous", [this] { travel()->setCRTSwitch(true); }, [](const Trigger& t) { return t.crt; }, 1,
         "ContRapidTrigger", "CRTSwitch"},
        {"dead zone", [this] { travel()->setDeadZone(25); }, [](const Trigger& t) { return t.deadZone; }, 25,
         "DeadZone", "DeadZone"},
    };
    for (const Case& c : cases) {
        c.write();
        QVERIFY(m_rig->writesAnswered());
        for (int key : {qKey, pKey})
            QVERIFY2(c.field(decode(m_rig->sim->memory(triggerAddress(key), 8))) == c.value, c.name);
        QMap<int, int> saved;
        for (const QVariant& entry : savedGroup(QLatin1String(c.group)))
            saved.insert(entry.toMap().value("ID").toInt(), entry.toMap().value(QLatin1String(c.entryKey)).toInt());
        QVERIFY2(saved.value(qKey, -1) == c.value && saved.value(pKey, -1) == c.value, c.name);
    }
    QCOMPARE(q->property("traveltext").toString(), QStringLiteral("1.20"));
    QCOMPARE(p->property("pSensitivitytext").toString(), QStringLiteral("0.45"));
    QCOMPARE(travel()->travel(), 120);
    // The other keys kept the factory record.
    QCOMPARE(m_rig->sim->memory(triggerAddress(m_rig->keyId("W")), 8), wBefore);

    // A refused write changes nothing and says so; the switch turns back.
    QSignalSpy prompts(m_rig->prompts(), &PromptManager::displayPromptPopup);
    m_rig->sim->failWritesAt(triggerAddress(qKey));
    travel()->setCRTSwitch(false);
    QVERIFY(m_rig->writesAnswered());
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(prompts.first().at(1).toString(), QStringLiteral("Failed to deactivate RT mode switch"));
    QCOMPARE(travel()->conRTriggerSwitch(), true);
    QCOMPARE(q->property("crtSwitch").toString(), QStringLiteral("1"));
}

// Faults caught: a write skipped because only the last selected key holds the
// value, a write repeated when every key holds it, the no-key notice raised
// right after a default reset.
void tst_KBTravelDistanceManager::writeSkippedOnlyWhenEveryKeyHolds()
{
    QVERIFY(start(KeyboardRig::z80()));
    QQuickItem* q = m_rig->key("Q");
    QQuickItem* w = m_rig->key("W");
    // Q holds 150, W 200: selecting Q then W and asking for 200 must still write Q.
    selectKeys({q, w});
    travel()->setTriggerTravel(200);
    QVERIFY(m_rig->writesAnswered());
    QCOMPARE(decode(m_rig->sim->memory(triggerAddress(q->property("layoutKey").toInt()), 8)).travel, 200);
    m_rig->sim->failWritesAt(triggerAddress(q->property("layoutKey").toInt()));
    QSignalSpy prompts(m_rig->prompts(), &PromptManager::displayPromptPopup);
    travel()->setTriggerTravel(200);
    QVERIFY(m_rig->writesAnswered());
    QCOMPARE(prompts.size(), 0);

    m_rig->keyboardView()->clearSelection();
    QSignalSpy notices(travel(), &KBTravelDistanceManager::noDeviceKeyClicked);
    travel()->setCRTSwitch(false); // the page's answer to the default reset
    QVERIFY(m_rig->writesAnswered());
    QCOMPARE(notices.size(), 0);
    travel()->setCRTSwitch(true);
    QVERIFY(m_rig->writesAnswered());
    QCOMPARE(notices.size(), 1);
}

// Faults caught: a global write sent as per-key records, a profile entry without
// its configuration, the keyboard's own switch not followed, the switch request
// dropped as overtaken by a later read.
void tst_KBTravelDistanceManager::cafeGlobalConfigurations()
{
    Edition::setCurrent(QStringLiteral("Cybercafe"));
    QVERIFY(start(cafeBoard()));
    KBTravelDistanceManager* t = travel();
    QVERIFY(t->isCafeBoard());
    QCOMPARE(t->globalRTConfigID(), 3);
    QCOMPARE(t->actuationSensitivity(), 10);
    QCOMPARE(t->globalRT1(), 20);

    t->setGlobalRTConfigID(1);
    // The read-back follows the keyboard's pause on the program's clock.
    QVERIFY(answered(&ReadDataHandler::emitGetGlobalRTConfigID, [t] { t->writeGlobalRTConfigID(1); },
                     KBTravelDistanceManager::ConfigSwitchPauseMs));
    QCOMPARE(t->travel(), 150);
    QCOMPARE(m_rig->key("Q")->property("TTravel").toInt(), 150);
    QCOMPARE(m_rig->key("Q")->property("traveltext").toString(), QStringLiteral("1.50"));

    const QByteArray perKeyBefore = m_rig->sim->memory(triggerAddress(m_rig->keyId("Q")), 8);
    selectKeys({m_rig->key("Q")});
    const int selected = m_rig->keyboardView()->selectedKeys().size();
    t->setDeadZone(20);
    QVERIFY(m_rig->writesAnswered());
    QCOMPARE(decode(m_rig->sim->memory(globalAddress(1), 8)).deadZone, 20);
    QCOMPARE(decode(m_rig->sim->memory(globalAddress(1), 8)).travel, 150);
    QCOMPARE(m_rig->sim->memory(triggerAddress(m_rig->keyId("Q")), 8), perKeyBefore);
    for (QQuickItem* item : {m_rig->key("Q"), m_rig->key("Z"), m_rig->key("A")})
        QCOMPARE(item->property("DeadZone").toInt(), 20);
    QCOMPARE(m_rig->keyboardView()->selectedKeys().size(), selected);
    const QVariantMap saved = PointerCenter::getInstance()->getConfigManager()->loadCurrentConfig("globalRTConfigInfo");
    QVariantMap entry;
    for (const QVariant& config : saved.value("globalRTConfigInfo").toList()) {
        if (config.toMap().value("ID").toInt() == 1)
            entry = config.toMap();
    }
    QCOMPARE(entry.value("ID").toInt(), 1);
    QCOMPARE(entry.value("KeyInfo").toMap().value("DeadZone").toInt(), 20);
    QCOMPARE(entry.value("KeyInfo").toMap().value("TTravel").toInt(), 150);

    // The user switches to configuration 2 on the keyboard itself.
    QSignalSpy idChanged(t, &KBTravelDistanceManager::globalRTConfigIDChanged);
    m_rig->sim->switchGlobalRTConfig(2);
    QVERIFY(QTest::qWaitFor([t] { return t->globalRTConfigID() == 2; }, KeyboardRig::WaitMs));
    QCOMPARE(t->travel(), 200);
    QCOMPARE(m_rig->key("Z")->property("TTravel").toInt(), 200);

    // The switch is a write: a read requested behind it does not drop it. The
    // read's own answer may be overtaken by the configuration read that follows
    // the switch, so the test waits for the keyboard's memory.
    t->setGlobalRTConfigID(0);
    t->writeGlobalRTConfigID(0);
    t->getKeyInfoList();
    QVERIFY(QTest::qWaitFor(
        [this] { return quint8(m_rig->sim->memory(SimKeyboard::configBase(0) + 140, 1).at(0)) == 0; },
        KeyboardRig::WaitMs));
}

// Faults caught: the WASD threshold of the two models applied to other keys or
// models, a key judged before its full travel, a key saved twice or not at all.
void tst_KBTravelDistanceManager::calibrationJudging_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("sample");
    QTest::addColumn<QString>("state");
    QTest::newRow("Z80 W above 2500") << "Z80" << "W" << 3000 << "calibration1";
    QTest::newRow("Z80 W at 2000 keeps its look") << "Z80" << "W" << 2000 << "calibration";
    QTest::newRow("Z80 Q above 6000") << "Z80" << "Q" << 6500 << "calibration1";
    QTest::newRow("Z80 Q at 3000 yellow") << "Z80" << "Q" << 3000 << "calibration2";
    QTest::newRow("café board W at 3000 yellow") << "RQK900-98RT" << "W" << 3000 << "calibration2";
}

void tst_KBTravelDistanceManager::calibrationJudging()
{
    QFETCH(QString, model);
    QFETCH(QString, keyword);
    QFETCH(int, sample);
    if (model != QLatin1String("Z80"))
        Edition::setCurrent(QStringLiteral("Cybercafe"));
    QVERIFY(start(model == "Z80" ? z80WithNotices() : cafeBoard()));
    KBTravelDistanceManager* t = travel();
    t->setKeyboardType(2);
    QCOMPARE(m_rig->key(keyword)->property("state").toString(), QStringLiteral("calibration"));
    QVERIFY(t->startCalib());
    QVERIFY(t->isCalibration());
    QVERIFY(m_rig->sim->calibration().calibrating);
    const int key = m_rig->keyId(keyword);
    // Half pressed: shown, not judged.
    QVERIFY(m_rig->sim->pushKeyNotice(key, 200, 2, sample, noticeId(model)));
    QVERIFY(QTest::qWaitFor([&] { return m_rig->key(keyword)->property("traveltext").toInt() == 200; }, TestWait::Ms));
    QVERIFY(!t->calibratedKeys().contains(key));
    QVERIFY(m_rig->sim->pushKeyNotice(key, 255, 2, sample, noticeId(model)));
    QVERIFY(m_rig->sim->pushKeyNotice(key, 255, 2, sample, noticeId(model)));
    QVERIFY(QTest::qWaitFor([&] { return t->calibratedKeys().contains(key); }, TestWait::Ms));
    QFETCH(QString, state);
    QCOMPARE(m_rig->key(keyword)->property("state").toString(), state);
    QCOMPARE(t->calibratedKeys().size(), 1);

    QVERIFY(t->saveCalib());
    QVERIFY(!t->isCalibration());
    const QByteArray bitmap = m_rig->sim->calibration().maxDeltaKeys;
    QVERIFY(bitmap.size() * 8 > key);
    int bits = 0;
    for (char byte : bitmap)
        bits += qPopulationCount(quint8(byte));
    QCOMPARE(bits, 1);
    QCOMPARE(m_rig->key(keyword)->property("state").toString(), QStringLiteral("default"));
}

// Faults caught: demo mode never entered after the key read, the key level
// taken from another entry, demo mode left running when another page loads.
void tst_KBTravelDistanceManager::demoModeKeyLevel()
{
    QVERIFY(start(z80WithNotices(), [this](SimKeyboard& sim) {
        for (const KeyRect& key : KeyBoardDataHandler::loadConfigInfo("Z80").keys) {
            if (key.name == QLatin1String("Q"))
                sim.setMemory(triggerAddress(key.key), triggerRecord(120, 30, 30, 0, 0, 20));
        }
    }));
    KBTravelDistanceManager* t = travel();
    QVERIFY(QTest::qWaitFor([this] { return m_rig->sim->calibration().demo; }, KeyboardRig::WaitMs));
    QVERIFY(m_rig->sim->pushKeyNotice(m_rig->keyId("W"), 180, 0, 0, noticeId("Z80")));
    QVERIFY(QTest::qWaitFor([t] { return t->pressKeyLevel() == 180; }, KeyboardRig::WaitMs));
    QCOMPARE(t->ttTravel(), 150);
    QVERIFY(m_rig->sim->pushKeyNotice(m_rig->keyId("Q"), 40, 0, 0, noticeId("Z80")));
    QVERIFY(QTest::qWaitFor([t] { return t->pressKeyLevel() == 40; }, KeyboardRig::WaitMs));
    QCOMPARE(t->ttTravel(), 120);

    t->exitCalibOrDemoMode();
    QCOMPARE(t->pressKeyLevel(), 0);
    QVERIFY(QTest::qWaitFor([this] { return !m_rig->sim->calibration().demo; }, KeyboardRig::WaitMs));
}

KBAY_TEST_MAIN(tst_KBTravelDistanceManager)
#include "tst_KBTravelDistanceManager.moc"

// The configurations stored in a KX9 MAX V2, through the running program: the
// profiles page's manager reads them over the request worker, and each operation
// is checked on the mouse's own configuration table.
#include "DeviceRequestQueue.h"
#include "ProfilesRig.h"
#include "ReadDataHandler.h"
#include "SimTelinkMouse.h"
#include "TestMain.h"
#include "WindowThreadWrites.h"

#include <QQmlContext>
#include <QSemaphore>
#include <QTimer>

namespace ProfilesOnboard {
using Rows = QList<QPair<int, QString>>;

// What the program shows for configuration 0, which the mouse names "CFG1".
const QString Factory = QStringLiteral("Factory Config");
const QStringList ThreeNames = {QStringLiteral("CFG1"), QStringLiteral("Office"), QStringLiteral("Game")};

QStringList padded(QStringList names)
{
    while (names.size() < 8)
        names.append(QString());
    return names;
}
} // namespace ProfilesOnboard
Q_DECLARE_METATYPE(ProfilesOnboard::Rows)

class tst_ProfilesOnboard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProfilesRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void addTileAndSelection_data();
    void addTileAndSelection();
    void singleConfigurationHasNoAddTile();
    void addRenameSwitchDelete();
    void addAtTheLimit();
    void addReadsTheListBackOnTheClock();
    void refusedAddSaysSo();
    void refusedDeleteChangesNothing();
    void addWhileADeleteIsRetried();
    void deletingTheCurrentOne_data();
    void deletingTheCurrentOne();
    void buttonSwitchOnTheMouse();
    void announcedSwitchWaitsOnTheClock();
    void selectingAnotherMouseReplacesTheModel();
    void answerReadBeforeAClickIsNotShown();

private:
    std::unique_ptr<ProfilesRig> m_rig;
};

void tst_ProfilesOnboard::addTileAndSelection_data()
{
    using ProfilesOnboard::Factory;
    using ProfilesOnboard::Rows;
    QTest::addColumn<bool>("listedPath");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("name");
    // Fault: the add tile missing for an ordinary mouse with eight configurations,
    // or the device's order lost.
    QTest::newRow("mouse") << true << 1
                           << Rows{{-1, QString()}, {0, Factory}, {1, "Office"}, {2, "Game"}} << "Office";
    // Fault: a station read as a device with configurations.
    QTest::newRow("station type") << true << 4 << Rows{} << QString();
    // Fault: some other device attached for a path that no open device has.
    QTest::newRow("unknown path") << false << 1 << Rows{} << QString();
}

void tst_ProfilesOnboard::addTileAndSelection()
{
    using namespace ProfilesOnboard;
    QFETCH(bool, listedPath);
    QFETCH(int, deviceType);
    QFETCH(Rows, rows);
    QFETCH(QString, name);
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), ThreeNames, 1);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    QVariantMap row = rig.list()->deviceModel()->get(rig.rowOf(ProfilesRig::pathOf(mouse)));
    row.insert(QStringLiteral("deviceType"), deviceType);
    if (!listedPath)
        row.insert(QStringLiteral("devicePath"), QStringLiteral("/dev/hidraw-none"));
    ConfigureManager* profiles = rig.profiles();
    if (!rows.isEmpty()) {
        QVERIFY(rig.selectRow(row));
        QCOMPARE(profiles->selectedIndex(), 2);
        QCOMPARE(profiles->defaultIndex(), 2);
        QCOMPARE(profiles->maxConfigNum(), 8);
    } else {
        profiles->initDevice(row);
        if (deviceType != 4)
            QVERIFY(!profiles->currentDevice());
    }
    QCOMPARE(rig.rows(), rows);
    QCOMPARE(profiles->curConfigName(), name);
}

// Fault caught: the add tile offered on a mouse that keeps a single configuration
// (the LW760's Telink chip), where adding one can only fail on the device.
void tst_ProfilesOnboard::singleConfigurationHasNoAddTile()
{
    ProfilesRig& rig = *m_rig;
    constexpr quint16 lw760Wired = 0x4500;
    auto mouse = std::make_shared<SimTelinkMouse>(0x24AE, lw760Wired, QStringLiteral("LW760"), 0xFF);
    mouse->setProductName(QStringLiteral("LW760"));
    mouse->addInterface(1, {0x0E, 0x02});
    rig.backend.addDevice(mouse);
    const QString path = QString::fromUtf8(mouse->commandPath());
    QVERIFY(rig.waitListedAndOpen(path));
    ConfigureManager* profiles = rig.profiles();
    profiles->initDevice(rig.list()->deviceModel()->get(rig.rowOf(path)));
    QTRY_COMPARE_WITH_TIMEOUT(profiles->maxConfigNum(), 1, ProfilesRig::WaitMs);
    QVERIFY(profiles->currentDevice());
    const QList<QPair<int, QString>> shown = rig.rows();
    for (const auto& row : shown)
        QVERIFY2(row.first != -1, "the add tile is shown");
}

// Faults caught: an operation that changes the page but not the mouse (or the
// other way round), an added configuration under a taken identifier, a rename of
// another configuration, a switch that never reaches the device.
void tst_ProfilesOnboard::addRenameSwitchDelete()
{
    using namespace ProfilesOnboard;
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), ThreeNames);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    QCOMPARE(profiles->curConfigName(), Factory);

    // Add: the lowest free identifier, made current and default.
    QSignalSpy added(profiles, &ConfigureManager::configAddFinished);
    QVERIFY(profiles->addDeviceConfigInfo({{QStringLiteral("Name"), QStringLiteral("Travel")}}));
    QVERIFY(rig.passSettleWaitUntil([&] { return added.count() > 0; }));
    QCOMPARE(added.takeFirst().at(0).toBool(), true);
    QCOMPARE(ProfilesRig::table(mouse), padded({"CFG1", "Office", "Game", "Travel"}));
    QCOMPARE(mouse->currentConfiguration(), 3);
    QCOMPARE(mouse->defaultConfiguration(), 3);
    QCOMPARE(rig.rows(), (Rows{{-1, QString()}, {0, Factory}, {1, "Office"}, {2, "Game"}, {3, "Travel"}}));
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Travel"));
    QCOMPARE(profiles->selectedIndex(), 4);
    QCOMPARE(profiles->defaultConfigID(), 3);

    // Rename the current one: read and written on the request worker, never on
    // the window's thread, one rename at a time; the tile follows the answer.
    WindowThreadWrites callsOnTheWindow(*mouse);
    QVERIFY(profiles->setDeviceConfigName(QStringLiteral("Trip")));
    QVERIFY(!profiles->setDeviceConfigName(QStringLiteral("Other")));
    QTRY_COMPARE_WITH_TIMEOUT(profiles->curConfigName(), QStringLiteral("Trip"), ProfilesRig::WaitMs);
    QCOMPARE(callsOnTheWindow.count(), 0);
    callsOnTheWindow.stop();
    QCOMPARE(ProfilesRig::table(mouse), padded({"CFG1", "Office", "Game", "Trip"}));
    QCOMPARE(rig.rows().at(4), qMakePair(3, QStringLiteral("Trip")));
    // A refused rename shows nothing and leaves the next one free.
    mouse->refuseWritesAt(SimNordic54Mouse::nameAddress(mouse->layout(), 3), 1);
    QVERIFY(profiles->setDeviceConfigName(QStringLiteral("Lost")));
    QVERIFY(rig.workerAnswered());
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Trip"));
    QCOMPARE(rig.rows().at(4), qMakePair(3, QStringLiteral("Trip")));
    QCOMPARE(ProfilesRig::table(mouse), padded({"CFG1", "Office", "Game", "Trip"}));
    QVERIFY(profiles->setDeviceConfigName(QStringLiteral("Trip")));
    QVERIFY(rig.workerAnswered());

    // A click on a tile: that configuration becomes default and current.
    QSignalSpy tips(profiles, &ConfigureManager::changeConfigureTip);
    // Written on the request worker, never on the window's thread, one switch
    // at a time; the page follows the answer.
    callsOnTheWindow.watch();
    QVERIFY(profiles->setDeviceDefaultConfig(2));
    QVERIFY(!profiles->setDeviceDefaultConfig(3));
    QTRY_COMPARE_WITH_TIMEOUT(profiles->curConfigName(), QStringLiteral("Office"), ProfilesRig::WaitMs);
    QCOMPARE(callsOnTheWindow.count(), 0);
    callsOnTheWindow.stop();
    QCOMPARE(profiles->selectedIndex(), 2);
    QCOMPARE(mouse->currentConfiguration(), 1);
    // A refused switch says so and leaves the page as it was.
    QSignalSpy prompts(rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    mouse->refuseWritesAt(SimNordic54Mouse::ConfigWordAddress, 1);
    QVERIFY(profiles->setDeviceDefaultConfig(4));
    QVERIFY(prompts.wait(ProfilesRig::WaitMs));
    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.first().at(0).toString(), QStringLiteral("error"));
    QCOMPARE(prompts.first().at(1).toString(), QStringLiteral("Failed to set the default configuration"));
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Office"));
    QCOMPARE(profiles->selectedIndex(), 2);
    QCOMPARE(mouse->currentConfiguration(), 1);
    QCOMPARE(mouse->defaultConfiguration(), 1);
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Office"));

    // A switch of the current configuration alone goes through the request worker.
    QVERIFY(profiles->setCurSelectedConfig(2));
    QTRY_COMPARE_WITH_TIMEOUT(mouse->currentConfiguration(), 2, ProfilesRig::WaitMs);
    QCOMPARE(mouse->defaultConfiguration(), 1);
    QCOMPARE(profiles->selectedIndex(), 3);
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Game"));
    rig.passTipWait();
    QCOMPARE(tips.count(), 1);
    // An identifier the mouse did not list changes nothing.
    QVERIFY(profiles->setCurSelectedConfig(6));
    QCOMPARE(profiles->currentConfigId(), 2);

    // Delete one that is neither current nor default.
    QVERIFY(profiles->deleteDeviceConfigInfo(4));
    QCOMPARE(ProfilesRig::table(mouse), padded({"CFG1", "Office", "Game"}));
    QCOMPARE(rig.rows(), (Rows{{-1, QString()}, {0, Factory}, {1, "Office"}, {2, "Game"}}));
    QCOMPARE(profiles->selectedIndex(), 3);
    QCOMPARE(profiles->defaultIndex(), 2);
    rig.passTipWait();
    QCOMPARE(tips.count(), 2);
    // The freed identifier is the next one taken.
    QCOMPARE(profiles->getAvailableKeyboardID(), 3);
}

// Fault caught: a ninth configuration written past the mouse's table.
void tst_ProfilesOnboard::addAtTheLimit()
{
    ProfilesRig& rig = *m_rig;
    QStringList eight;
    for (int id = 0; id < 8; ++id)
        eight.append(QStringLiteral("P%1").arg(id));
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), eight);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    QSignalSpy prompts(rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    ConfigureManager* profiles = rig.profiles();
    QVERIFY(!profiles->getMaxConfigure());
    QVERIFY(!profiles->addDeviceConfigInfo({{QStringLiteral("Name"), QStringLiteral("Ninth")}}));
    QCOMPARE(ProfilesRig::table(mouse), eight);
    QCOMPARE(rig.rows().size(), 9);
    QCOMPARE(prompts.count(), 2);
    QCOMPARE(prompts.at(1).at(0).toString(), QStringLiteral("normal"));
    QCOMPARE(prompts.at(1).at(1).toString(), QStringLiteral("Number of custom configurations reached the limit"));
}

// Faults caught: the window held while the mouse settles after an add (the
// pause slept on the GUI thread), the list read back before its pause has
// passed on the program's clock or on the window's thread, a second add sent
// while the first one waits or is read back.
void tst_ProfilesOnboard::addReadsTheListBackOnTheClock()
{
    using namespace ProfilesOnboard;
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), ThreeNames);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    const Rows before = rig.rows();
    QSignalSpy added(profiles, &ConfigureManager::configAddFinished);
    // The add is written on the request worker, never on the window's thread;
    // no second add is sent meanwhile.
    WindowThreadWrites writesOnTheWindow(*mouse);
    QVERIFY(profiles->addDeviceConfigInfo({{QStringLiteral("Name"), QStringLiteral("Travel")}}));
    QVERIFY(!profiles->addDeviceConfigInfo({{QStringLiteral("Name"), QStringLiteral("Second")}}));
    // The mouse holds the new configuration once the worker wrote it; the page
    // shows it once the list has been read back.
    QTRY_COMPARE_WITH_TIMEOUT(mouse->defaultConfiguration(), 3, ProfilesRig::WaitMs);
    QCOMPARE(writesOnTheWindow.count(), 0);
    writesOnTheWindow.stop();
    // The worker's answer handled.
    QVERIFY(rig.workerAnswered());
    QCOMPARE(ProfilesRig::table(mouse), padded({"CFG1", "Office", "Game", "Travel"}));
    QCOMPARE(mouse->currentConfiguration(), 3);
    QCOMPARE(added.count(), 0);
    QCOMPARE(rig.rows(), before);

    // The window goes on meanwhile; another add is not sent.
    QVERIFY(rig.windowGoesOn());
    QVERIFY(!profiles->addDeviceConfigInfo({{QStringLiteral("Name"), QStringLiteral("Second")}}));
    QCOMPARE(ProfilesRig::table(mouse), padded({"CFG1", "Office", "Game", "Travel"}));
    QCOMPARE(added.count(), 0);
    QCOMPARE(rig.rows(), before);

    // Once the pause has passed the list is read back on the request worker,
    // not on the window's thread: shown once its answer is back.
    rig.clock.advanceMs(ConfigureManager::SettleWaitMs);
    ClockTimer::processDue();
    QCOMPARE(added.count(), 0);
    QVERIFY(!profiles->addDeviceConfigInfo({{QStringLiteral("Name"), QStringLiteral("Second")}}));
    QVERIFY(added.wait(ProfilesRig::WaitMs));
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.takeFirst().at(0).toBool(), true);
    QCOMPARE(rig.rows(), (Rows{{-1, QString()}, {0, Factory}, {1, "Office"}, {2, "Game"}, {3, "Travel"}}));
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Travel"));
    QCOMPARE(profiles->selectedIndex(), 4);
    QCOMPARE(profiles->defaultConfigID(), 3);
}

// Faults caught: a refused add reported as added or never ended (the page
// waits for ever), the refused configuration taken as the current one.
void tst_ProfilesOnboard::refusedAddSaysSo()
{
    using namespace ProfilesOnboard;
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), ThreeNames);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    const Rows before = rig.rows();
    const int current = profiles->currentConfigId();
    QSignalSpy prompts(rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    QSignalSpy added(profiles, &ConfigureManager::configAddFinished);
    mouse->refuseWritesAt(SimNordic54Mouse::nameAddress(mouse->layout(), 3), 1);
    QVERIFY(profiles->addDeviceConfigInfo({{QStringLiteral("Name"), QStringLiteral("Travel")}}));
    QVERIFY(added.wait(ProfilesRig::WaitMs));
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.takeFirst().at(0).toBool(), false);
    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.at(0).at(0).toString(), QStringLiteral("error"));
    QCOMPARE(prompts.at(0).at(1).toString(), QStringLiteral("Failed to add configuration"));
    QCOMPARE(rig.rows(), before);
    QCOMPARE(profiles->currentConfigId(), current);
    QCOMPARE(ProfilesRig::table(mouse), padded(ThreeNames));
    QVERIFY(rig.windowGoesOn());
    QCOMPARE(added.count(), 0);
}

// Faults caught: a refused delete that still drops the row, more or fewer than
// four attempts, attempts that are not logged, the window held between them.
void tst_ProfilesOnboard::refusedDeleteChangesNothing()
{
    using namespace ProfilesOnboard;
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), ThreeNames);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    const Rows before = rig.rows();
    mouse->refuseWritesAt(SimNordic54Mouse::nameAddress(mouse->layout(), 2), 4);
    QTest::ignoreMessage(QtDebugMsg, "删除失败，重试中... 尝试次数: 2");
    QTest::ignoreMessage(QtDebugMsg, "删除失败，重试中... 尝试次数: 3");
    QTest::ignoreMessage(QtDebugMsg, "删除失败，重试中... 尝试次数: 4");
    QTest::ignoreMessage(QtDebugMsg, "删除配置失败，已重试 4 次，退出删除操作");
    QSignalSpy ended(profiles, &ConfigureManager::configDeleteFinished);
    // Refused at once: the attempts that follow wait on the program's clock.
    QVERIFY(profiles->deleteDeviceConfigInfo(3));
    QCOMPARE(ended.count(), 0);
    // The window goes on between the attempts.
    QVERIFY(rig.windowGoesOn());
    QCOMPARE(ended.count(), 0);
    QVERIFY(rig.passClockUntil(ConfigureManager::DeleteRetryWaitMs, [&] { return ended.count() > 0; }));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.takeFirst().at(0).toBool(), false);
    QCOMPARE(rig.rows(), before);
    QCOMPARE(ProfilesRig::table(mouse), padded(ThreeNames));

    // Refused three times, taken on the fourth attempt.
    mouse->refuseWritesAt(SimNordic54Mouse::nameAddress(mouse->layout(), 2), 3);
    QVERIFY(profiles->deleteDeviceConfigInfo(3));
    QVERIFY(rig.passClockUntil(ConfigureManager::DeleteRetryWaitMs, [&] { return ended.count() > 0; }));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.takeFirst().at(0).toBool(), true);
    QCOMPARE(ProfilesRig::table(mouse), padded({"CFG1", "Office"}));
    QCOMPARE(rig.rows().size(), 3);
}

// Fault caught: an add and a retried delete whose exchanges are queued at
// once drop each other's answers, one of them never ending (the page busy for
// ever).
void tst_ProfilesOnboard::addWhileADeleteIsRetried()
{
    using namespace ProfilesOnboard;
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), ThreeNames);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    mouse->refuseWritesAt(SimNordic54Mouse::nameAddress(mouse->layout(), 2), 2);
    QTest::ignoreMessage(QtDebugMsg, "删除失败，重试中... 尝试次数: 2");
    QTest::ignoreMessage(QtDebugMsg, "删除失败，重试中... 尝试次数: 3");
    QSignalSpy deleted(profiles, &ConfigureManager::configDeleteFinished);
    QSignalSpy added(profiles, &ConfigureManager::configAddFinished);
    QVERIFY(profiles->deleteDeviceConfigInfo(3));
    QVERIFY(profiles->addDeviceConfigInfo({{QStringLiteral("Name"), QStringLiteral("Travel")}}));
    QTRY_COMPARE_WITH_TIMEOUT(mouse->defaultConfiguration(), 3, ProfilesRig::WaitMs);
    QVERIFY(rig.workerAnswered());
    // The delete's next attempt and the add's read-back fall due together.
    rig.clock.advanceMs(ConfigureManager::SettleWaitMs);
    ClockTimer::processDue();
    QVERIFY(rig.passClockUntil(ConfigureManager::DeleteRetryWaitMs,
                               [&] { return deleted.count() > 0 && added.count() > 0; }));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.first().at(0).toBool(), true);
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first().at(0).toBool(), true);
    QCOMPARE(ProfilesRig::table(mouse), padded({"CFG1", "Office", QString(), "Travel"}));
}

void tst_ProfilesOnboard::deletingTheCurrentOne_data()
{
    QTest::addColumn<bool>("switchRefused");
    QTest::addColumn<bool>("addTile");
    // Fault: configuration 0 not made default and current first.
    QTest::newRow("taken") << false << true;
    // Fault: the name taken from row 1, which without the add tile (the café
    // mice's list) is another configuration, instead of configuration 0's own row.
    QTest::newRow("taken, no add tile") << false << false;
    // Fault: the configuration deleted although the mouse kept it current.
    QTest::newRow("switch refused") << true << true;
}

void tst_ProfilesOnboard::deletingTheCurrentOne()
{
    using namespace ProfilesOnboard;
    QFETCH(bool, switchRefused);
    QFETCH(bool, addTile);
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), ThreeNames, 2);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    if (!addTile) {
        // The list of a café mouse (configuration type 1), read again as a login does.
        profiles->setConfigType(1);
        profiles->onLogStateChanged(0, true);
        QTRY_COMPARE_WITH_TIMEOUT(rig.rows().size(), 3, ProfilesRig::WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(profiles->selectedIndex(), 2, ProfilesRig::WaitMs);
    }
    const int offset = addTile ? 1 : 0;
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Game"));
    if (switchRefused)
        mouse->refuseWritesAt(SimNordic54Mouse::ConfigWordAddress, 1);
    QCOMPARE(profiles->deleteDeviceConfigInfo(2 + offset), !switchRefused);
    if (switchRefused) {
        QCOMPARE(ProfilesRig::table(mouse), padded(ThreeNames));
        QCOMPARE(mouse->currentConfiguration(), 2);
        QCOMPARE(rig.rows().size(), 3 + offset);
        QCOMPARE(profiles->curConfigName(), QStringLiteral("Game"));
        return;
    }
    QCOMPARE(ProfilesRig::table(mouse), padded({"CFG1", "Office"}));
    QCOMPARE(mouse->currentConfiguration(), 0);
    QCOMPARE(mouse->defaultConfiguration(), 0);
    QCOMPARE(profiles->curConfigName(), Factory);
    QCOMPARE(profiles->selectedIndex(), offset);
    QCOMPARE(profiles->defaultIndex(), offset);
}

// Faults caught: a switch made with the mouse's button not followed, followed
// twice for a repeated report, or followed for a report of another model.
void tst_ProfilesOnboard::buttonSwitchOnTheMouse()
{
    using namespace ProfilesOnboard;
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), ThreeNames);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    QSignalSpy names(profiles, &ConfigureManager::curConfigNameChanged);
    QSignalSpy selected(profiles, &ConfigureManager::selectedIndexChanged);
    QSignalSpy tips(profiles, &ConfigureManager::changeConfigureTip);

    SimNordic54Mouse::Status status;
    // The first report tells the mouse's state; the program learns its configuration.
    status.configuration = 0;
    mouse->pushStatus(status);
    status.configuration = 2;
    mouse->pushStatus(status);
    QVERIFY(rig.passSettleWaitUntil([&] { return profiles->curConfigName() == QStringLiteral("Game"); }));
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Game"));
    QCOMPARE(profiles->selectedIndex(), 3);
    QCOMPARE(names.count(), 1);
    QCOMPARE(selected.count(), 1);
    rig.passTipWait();
    QCOMPARE(tips.count(), 1);

    // The same report again: the page stays. The battery shown for both reports
    // tells that the mouse's object has handled them.
    QSignalSpy battery(rig.openDevice(ProfilesRig::pathOf(mouse)), &BaseDevice::emitBattreyChange);
    mouse->pushStatus(status);
    status.battery = 50;
    mouse->pushStatus(status);
    QTRY_COMPARE_WITH_TIMEOUT(battery.count(), 2, ProfilesRig::WaitMs);
    QCOMPARE(names.count(), 1);
    QCOMPARE(selected.count(), 1);

    // A report of another model on the selected mouse's signal.
    profiles->onEmitCustomChange({{QStringLiteral("DeviceName"), QStringLiteral("KX9PRO")},
                                  {QStringLiteral("CurConfigID"), 1}});
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Game"));
    QCOMPARE(names.count(), 1);
}

// Faults caught: the window held while a switch the mouse announced settles
// (the pause slept on the GUI thread), or the switch followed before its
// pause has passed on the program's clock.
void tst_ProfilesOnboard::announcedSwitchWaitsOnTheClock()
{
    using namespace ProfilesOnboard;
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), ThreeNames);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    QSignalSpy reports(rig.openDevice(ProfilesRig::pathOf(mouse)), &BaseDevice::emitCustomChange);

    SimNordic54Mouse::Status status;
    status.configuration = 0;
    mouse->pushStatus(status);
    QTRY_VERIFY_WITH_TIMEOUT(reports.count() >= 1, ProfilesRig::WaitMs);
    status.configuration = 2;
    mouse->pushStatus(status);
    QTRY_VERIFY_WITH_TIMEOUT(reports.count() >= 2, ProfilesRig::WaitMs);
    const QString before = profiles->curConfigName();
    QVERIFY(before != QStringLiteral("Game"));

    // The window goes on while the switch waits: work queued behind the report
    // runs, and the page still shows the configuration left.
    QVERIFY(rig.windowGoesOn());
    QCOMPARE(profiles->curConfigName(), before);

    // Once the pause has passed on the program's clock the page follows the mouse.
    rig.clock.advanceMs(ConfigureManager::SettleWaitMs);
    ClockTimer::processDue();
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Game"));
    QCOMPARE(profiles->selectedIndex(), 3);
}

// Faults caught: the configuration model that the page's delegates still show
// deleted before the page's context names its successor (QML reading freed rows,
// which the sanitizers report), or never deleted.
void tst_ProfilesOnboard::selectingAnotherMouseReplacesTheModel()
{
    using namespace ProfilesOnboard;
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), ThreeNames);
    // A mouse of another model, the KX9PRO of the generic memory map.
    auto second = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("SECOND"));
    QVERIFY(rig.waitListedAndOpen(ProgramRig::pathOf(second)));
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    QVERIFY(rig.openProfilesPage());
    QTRY_COMPARE_WITH_TIMEOUT(rig.profileTiles(), 4, ProfilesRig::WaitMs);
    QPointer<ConfigureModel> first = rig.profiles()->configModel();
    // Right after the selection the page's context names the new model while
    // the old one still exists: it goes only once QML has let go of it.
    rig.profiles()->initDevice(rig.list()->deviceModel()->get(rig.rowOf(ProgramRig::pathOf(second))));
    QVERIFY(!first.isNull());
    QVERIFY(rig.profiles()->configModel() != first);
    QCOMPARE(rig.window()->rootContext()->contextProperty("deviceConfigModel").value<QObject*>(),
             rig.profiles()->configModel());
    QVERIFY(rig.select(ProgramRig::pathOf(second)));
    QTRY_COMPARE_WITH_TIMEOUT(rig.profileTiles(), rig.rows().size(), ProfilesRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), ProfilesRig::WaitMs);
    QCOMPARE(rig.profiles()->deviceName(), QStringLiteral("KX9PRO"));
    QVERIFY(rig.closeProfilesPage());
}

// Fault caught: the worker's answer to a current-configuration read that it made
// before a click on a tile, handled after the click: the page and the title bar
// went back to the configuration left while the mouse is on the one chosen.
void tst_ProfilesOnboard::answerReadBeforeAClickIsNotShown()
{
    using namespace ProfilesOnboard;
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"), ThreeNames, 1);
    const QString path = ProfilesRig::pathOf(mouse);
    QVERIFY(rig.select(path));
    ConfigureManager* profiles = rig.profiles();
    ReadDataHandler* reader = rig.list()->readDataHandler()->reader();
    // Earlier answers handled first.
    QTRY_COMPARE_WITH_TIMEOUT(reader->queuedTaskCount(), 0, ProfilesRig::WaitMs);
    QCoreApplication::sendPostedEvents(profiles, QEvent::MetaCall);

    QSemaphore answered;
    QObject::connect(reader, &ReadDataHandler::emitCurConfigInfoChanged, reader, [&answered] { answered.release(); },
                     Qt::DirectConnection);
    // Selected again (as closing the page does): the worker is asked for the
    // current configuration, reads 1 and sends it; the answer waits in the GUI
    // thread's queue while the user clicks "Game".
    // The list is read on the worker first; its answer, handled here, fills the
    // rows and asks for the current configuration.
    profiles->initDevice(rig.list()->deviceModel()->get(rig.rowOf(path)));
    QSemaphore listRead;
    reader->runExchange(profiles->currentDevice(), profiles, [&listRead](BaseDevice*) {
        listRead.release();
        return QVariant();
    }, [](const QVariant&) {});
    QVERIFY(listRead.tryAcquire(1, ProfilesRig::WaitMs));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QVERIFY(answered.tryAcquire(1, ProfilesRig::WaitMs));
    QCOMPARE(rig.rows().at(3), qMakePair(2, QStringLiteral("Game")));
    QVERIFY(profiles->setDeviceDefaultConfig(3));
    QCoreApplication::sendPostedEvents(profiles, QEvent::MetaCall);
    QVERIFY(rig.workerAnswered());
    QCOMPARE(mouse->currentConfiguration(), 2);
    QCOMPARE(profiles->selectedIndex(), 3);
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Game"));

    // Asked again, the worker tells the configuration the mouse is on.
    QVERIFY(answered.tryAcquire(1, ProfilesRig::WaitMs));
    QCoreApplication::sendPostedEvents(profiles, QEvent::MetaCall);
    QCOMPARE(profiles->selectedIndex(), 3);
    QCOMPARE(profiles->currentConfigId(), 2);
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Game"));
}

KBAY_TEST_MAIN(tst_ProfilesOnboard)
#include "tst_ProfilesOnboard.moc"

// The configurations stored in a Y700diy-98 keyboard, through the running
// program: the profiles page's manager reads them over the request worker, and
// each operation is checked on the keyboard's own configuration table.
#include "ProfilesRig.h"
#include "TestMain.h"

namespace ProfilesKeyboard {
using Rows = QList<QPair<int, QString>>;

const QStringList KeyboardNames = {QStringLiteral("Base"), QStringLiteral("Office"), QStringLiteral("Game")};

QStringList keyboardTable(QStringList names)
{
    while (names.size() < SimKeyboard::Configurations)
        names.append(QString());
    return names;
}
} // namespace ProfilesKeyboard

class tst_ProfilesKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProfilesRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void listAddRenameSwitchDelete();
    void refusedDeleteChangesNothing();
    void keySwitchOnTheKeyboard();

private:
    std::unique_ptr<ProfilesRig> m_rig;
};

// Faults caught: the keyboard's list not shown (its model lists no add tile), an
// operation that changes the page but not the keyboard (or the other way round),
// an added configuration under a taken identifier or past the keyboard's four, a
// rename of another configuration, a switch that never reaches the keyboard.
void tst_ProfilesKeyboard::listAddRenameSwitchDelete()
{
    using namespace ProfilesKeyboard;
    ProfilesRig& rig = *m_rig;
    auto keyboard = rig.plugY700diy98(QStringLiteral("KEYBOARD"), KeyboardNames, 1);
    QVERIFY(rig.select(ProfilesRig::pathOf(keyboard)));
    ConfigureManager* profiles = rig.profiles();
    QCOMPARE(profiles->maxConfigNum(), SimKeyboard::Configurations);
    QCOMPARE(rig.rows(), (Rows{{0, "Base"}, {1, "Office"}, {2, "Game"}}));
    QCOMPARE(profiles->selectedIndex(), 1);
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Office"));

    // Add: the free identifier, made current and default.
    QSignalSpy added(profiles, &ConfigureManager::configAddFinished);
    QVERIFY(profiles->addDeviceConfigInfo({{QStringLiteral("Name"), QStringLiteral("Travel")}}));
    QVERIFY(rig.passSettleWaitUntil([&] { return added.count() > 0; }));
    QCOMPARE(added.takeFirst().at(0).toBool(), true);
    QCOMPARE(ProfilesRig::table(keyboard), keyboardTable({"Base", "Office", "Game", "Travel"}));
    QCOMPARE(keyboard->currentConfiguration(), 3);
    QCOMPARE(keyboard->defaultConfiguration(), 3);
    QCOMPARE(rig.rows(), (Rows{{0, "Base"}, {1, "Office"}, {2, "Game"}, {3, "Travel"}}));
    // The keyboard's four are taken: a fifth is not sent.
    QVERIFY(!profiles->addDeviceConfigInfo({{QStringLiteral("Name"), QStringLiteral("Fifth")}}));
    QCOMPARE(ProfilesRig::table(keyboard), keyboardTable({"Base", "Office", "Game", "Travel"}));
    QCOMPARE(added.count(), 0);

    // Rename the current one.
    QVERIFY(profiles->setDeviceConfigName(QStringLiteral("Trip")));
    QTRY_COMPARE_WITH_TIMEOUT(rig.rows().at(3), qMakePair(3, QStringLiteral("Trip")), ProfilesRig::WaitMs);
    QCOMPARE(ProfilesRig::table(keyboard), keyboardTable({"Base", "Office", "Game", "Trip"}));

    // A click on a tile: that configuration becomes default and current.
    QVERIFY(profiles->setDeviceDefaultConfig(1));
    QTRY_COMPARE_WITH_TIMEOUT(profiles->curConfigName(), QStringLiteral("Office"), ProfilesRig::WaitMs);
    QCOMPARE(keyboard->currentConfiguration(), 1);
    QCOMPARE(keyboard->defaultConfiguration(), 1);
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Office"));

    // A switch of the current configuration alone goes through the request worker.
    QVERIFY(profiles->setCurSelectedConfig(2));
    QTRY_COMPARE_WITH_TIMEOUT(keyboard->currentConfiguration(), 2, ProfilesRig::WaitMs);
    QCOMPARE(keyboard->defaultConfiguration(), 1);
    QCOMPARE(profiles->selectedIndex(), 2);
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Game"));

    // Delete one that is neither current nor default.
    QSignalSpy deleted(profiles, &ConfigureManager::configDeleteFinished);
    QVERIFY(profiles->deleteDeviceConfigInfo(3));
    QVERIFY(deleted.wait(ProfilesRig::WaitMs));
    QCOMPARE(deleted.first().at(0).toBool(), true);
    QCOMPARE(ProfilesRig::table(keyboard), keyboardTable({"Base", "Office", "Game"}));
    QCOMPARE(rig.rows(), (Rows{{0, "Base"}, {1, "Office"}, {2, "Game"}}));
    QCOMPARE(profiles->selectedIndex(), 2);
    QCOMPARE(keyboard->currentConfiguration(), 2);
    QCOMPARE(profiles->getAvailableKeyboardID(), 3);
}

// Faults caught: a delete the keyboard refused that still drops the row, more
// or fewer than four attempts.
void tst_ProfilesKeyboard::refusedDeleteChangesNothing()
{
    using namespace ProfilesKeyboard;
    ProfilesRig& rig = *m_rig;
    auto keyboard = rig.plugY700diy98(QStringLiteral("KEYBOARD"), KeyboardNames);
    QVERIFY(rig.select(ProfilesRig::pathOf(keyboard)));
    ConfigureManager* profiles = rig.profiles();
    const Rows before = rig.rows();
    keyboard->refuseCommandTimes(ProfilesRig::Chip2DeleteConfig, 4);
    QTest::ignoreMessage(QtDebugMsg, "删除失败，重试中... 尝试次数: 2");
    QTest::ignoreMessage(QtDebugMsg, "删除失败，重试中... 尝试次数: 3");
    QTest::ignoreMessage(QtDebugMsg, "删除失败，重试中... 尝试次数: 4");
    QTest::ignoreMessage(QtDebugMsg, "删除配置失败，已重试 4 次，退出删除操作");
    QSignalSpy ended(profiles, &ConfigureManager::configDeleteFinished);
    // Refused at once: the attempts that follow wait on the program's clock.
    QVERIFY(profiles->deleteDeviceConfigInfo(2));
    QCOMPARE(ended.count(), 0);
    QVERIFY(rig.passClockUntil(ConfigureManager::DeleteRetryWaitMs, [&] { return ended.count() > 0; }));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.takeFirst().at(0).toBool(), false);
    QCOMPARE(rig.rows(), before);
    QCOMPARE(ProfilesRig::table(keyboard), keyboardTable(KeyboardNames));

    // Refused three times, taken on the fourth attempt.
    keyboard->refuseCommandTimes(ProfilesRig::Chip2DeleteConfig, 3);
    QVERIFY(profiles->deleteDeviceConfigInfo(2));
    QVERIFY(rig.passClockUntil(ConfigureManager::DeleteRetryWaitMs, [&] { return ended.count() > 0; }));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.takeFirst().at(0).toBool(), true);
    QCOMPARE(ProfilesRig::table(keyboard), keyboardTable({"Base", "Office"}));
    QCOMPARE(rig.rows().size(), 2);
}

// Faults caught: a switch made with the keyboard's own key not followed, or
// followed twice for a repeated report.
void tst_ProfilesKeyboard::keySwitchOnTheKeyboard()
{
    using namespace ProfilesKeyboard;
    ProfilesRig& rig = *m_rig;
    auto keyboard = rig.plugY700diy98(QStringLiteral("KEYBOARD"), KeyboardNames);
    QVERIFY(rig.select(ProfilesRig::pathOf(keyboard)));
    ConfigureManager* profiles = rig.profiles();
    QSignalSpy names(profiles, &ConfigureManager::curConfigNameChanged);
    QSignalSpy selected(profiles, &ConfigureManager::selectedIndexChanged);
    QSignalSpy battery(rig.openDevice(ProfilesRig::pathOf(keyboard)), &BaseDevice::emitBattreyChange);

    keyboard->switchConfiguration(2);
    QVERIFY(rig.passSettleWaitUntil([&] { return profiles->curConfigName() == QStringLiteral("Game"); }));
    QCOMPARE(profiles->curConfigName(), QStringLiteral("Game"));
    QCOMPARE(keyboard->currentConfiguration(), 2);
    QCOMPARE(profiles->selectedIndex(), 2);
    QCOMPARE(names.count(), 1);
    QCOMPARE(selected.count(), 1);

    // The same report again: the page stays. The battery shown for both reports
    // tells that the keyboard's object has handled them.
    keyboard->switchConfiguration(2);
    QTRY_COMPARE_WITH_TIMEOUT(battery.count(), 2, ProfilesRig::WaitMs);
    QCOMPARE(names.count(), 1);
    QCOMPARE(selected.count(), 1);
}

KBAY_TEST_MAIN(tst_ProfilesKeyboard)
#include "tst_ProfilesKeyboard.moc"

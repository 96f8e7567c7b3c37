// The profiles page in the program as a user runs it: the KX9 MAX V2 entered from
// the device list, the page opened from the profile name in the title bar, a
// configuration added with the add tile and another chosen with a click.
#include "ProfilesRig.h"
#include "DeviceRequestQueue.h"
#include "ReadDataHandler.h"
#include "TestMain.h"
#include "WindowThreadWrites.h"

#include <QTimer>

#include <atomic>

// Posts an event to its thread when told; notes how many tips had come when
// the event is handled.
class TurnMarker : public QObject
{
    Q_OBJECT
public:
    explicit TurnMarker(const QSignalSpy& tips)
        : m_tips(tips)
    {
    }
    int tipsWhenTurned = -1;
public slots:
    void post()
    {
        QTimer::singleShot(0, this, [this] { tipsWhenTurned = m_tips.count(); });
    }

private:
    const QSignalSpy& m_tips;
};

class tst_RunningProfiles : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProfilesRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void addAndSwitchOnThePage();
    void nameKeptWhenTheWorkerIsBusyAtClose();
    void nameShownForADeviceSelectedBeforeItOpened();
    void pagesToldLaterWhileTheWindowTurns();
    void deleteOnThePage();

private:
    QString titleName() const
    {
        QQuickItem* name = m_rig->item("profileName");
        return name ? name->property("text").toString() : QString();
    }

    std::unique_ptr<ProfilesRig> m_rig;
};

// Faults caught: the page not reachable from the title bar, its tiles not showing
// the mouse's configurations, the add tile or a tile click not reaching the mouse,
// the title bar's name not following.
void tst_RunningProfiles::addAndSwitchOnThePage()
{
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"),
                                  {QStringLiteral("CFG1"), QStringLiteral("Office"), QStringLiteral("Game")}, 2);
    const QString path = ProfilesRig::pathOf(mouse);
    QVERIFY(rig.waitListedAndOpen(path));
    QVERIFY(rig.enter(path));
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Game"), ProfilesRig::WaitMs);

    QVERIFY(rig.openProfilesPage());
    QTRY_COMPARE_WITH_TIMEOUT(rig.profileTiles(), 4, ProfilesRig::WaitMs);

    // The add tile, a name, the confirm button.
    QTRY_VERIFY_WITH_TIMEOUT(rig.profileTile(0), ProfilesRig::WaitMs);
    QVERIFY(rig.click(rig.profileTile(0)));
    QQuickItem* page = rig.profilesPage();
    QQuickItem* input = ProfilesRig::findItem(page, QStringLiteral("profileNameInput"));
    QVERIFY(input);
    QTRY_VERIFY_WITH_TIMEOUT(input->isVisible(), ProfilesRig::WaitMs);
    input->setProperty("text", QStringLiteral("Travel"));
    QVERIFY(rig.click(ProfilesRig::findItem(page, QStringLiteral("profileNameConfirm"))));
    QTRY_COMPARE_WITH_TIMEOUT(mouse->configName(3), QStringLiteral("Travel"), ProfilesRig::WaitMs);
    // The switch to it is the exchange after the name's.
    QTRY_COMPARE_WITH_TIMEOUT(mouse->currentConfiguration(), 3, ProfilesRig::WaitMs);
    // The page shows it once the list has been read back after its pause.
    QVERIFY(rig.passSettleWaitUntil([&] { return rig.profileTiles() == 5; }));
    QTRY_COMPARE_WITH_TIMEOUT(rig.profileTiles(), 5, ProfilesRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Travel"), ProfilesRig::WaitMs);

    // A click on "Office", once the grid has made its tiles again for the new rows.
    QTRY_VERIFY_WITH_TIMEOUT(rig.profileTile(2) && rig.profileTile(2)->property("name").toString() == "Office",
                             ProfilesRig::WaitMs);
    QVERIFY(rig.click(rig.profileTile(2)));
    QTRY_COMPARE_WITH_TIMEOUT(mouse->currentConfiguration(), 1, ProfilesRig::WaitMs);
    QCOMPARE(mouse->defaultConfiguration(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Office"), ProfilesRig::WaitMs);

    QVERIFY(rig.closeProfilesPage());
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Office"), ProfilesRig::WaitMs);
    QCOMPARE(rig.profiles()->selectedIndex(), 2);
}

// Fault caught: the configuration list read after closing the page queued on a
// busy request worker and skipped behind the settings pages' reads that the close
// starts, so that the title bar's profile name stays empty.
void tst_RunningProfiles::nameKeptWhenTheWorkerIsBusyAtClose()
{
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"),
                                  {QStringLiteral("CFG1"), QStringLiteral("Office"), QStringLiteral("Game")}, 2);
    const QString path = ProfilesRig::pathOf(mouse);
    QVERIFY(rig.waitListedAndOpen(path));
    QVERIFY(rig.enter(path));
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Game"), ProfilesRig::WaitMs);
    QVERIFY(rig.openProfilesPage());
    QTRY_COMPARE_WITH_TIMEOUT(rig.profileTiles(), 4, ProfilesRig::WaitMs);

    // The worker held in its wait before a firmware-version read until the close
    // has queued the pages' reads after anything the manager asked.
    ReadDataHandler* reader = rig.list()->readDataHandler()->reader();
    std::atomic<bool> release{false};
    rig.clock.holdSleeps(ReadDataHandler::FwVersionWaitMs, [&release] { return release.load(); },
                         ProfilesRig::WaitMs);
    reader->setReadFwVersion();
    QTRY_VERIFY_WITH_TIMEOUT(rig.clock.isHolding(), ProfilesRig::WaitMs);
    QVERIFY(rig.closeProfilesPage());
    QTRY_VERIFY_WITH_TIMEOUT(!reader->isLatest(ReadDataHandler::ReadConfigInfo), ProfilesRig::WaitMs);
    release = true;

    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Game"), ProfilesRig::WaitMs);
    QCOMPARE(rig.profiles()->selectedIndex(), 3);
}

// Fault caught: the device list selects a device as soon as it is listed; when
// its open has not finished yet, its configuration list was asked of a device
// that answered nothing (and through a worker that skips the read behind the
// pages' reads), so the profile name stayed empty for good. Seen under load,
// where the open is slow; here the simulated system holds the open.
void tst_RunningProfiles::nameShownForADeviceSelectedBeforeItOpened()
{
    ProfilesRig& rig = *m_rig;
    auto mouse = ProfilesRig::kx9MaxV2(QStringLiteral("MOUSE"),
                                       {QStringLiteral("CFG1"), QStringLiteral("Office"), QStringLiteral("Game")}, 2);
    mouse->holdOpens(true);
    rig.backend.addDevice(mouse);
    const QString path = ProfilesRig::pathOf(mouse);
    // Listed and selected, its open held.
    QTRY_VERIFY_WITH_TIMEOUT(rig.rowOf(path) >= 0 && mouse->heldOpens() > 0, ProfilesRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.profiles()->deviceName().isEmpty(), ProfilesRig::WaitMs);
    QVERIFY(!rig.openDevice(path));
    QVERIFY(rig.profiles()->curConfigName().isEmpty());

    mouse->holdOpens(false);
    QVERIFY(rig.waitListedAndOpen(path));
    QTRY_COMPARE_WITH_TIMEOUT(rig.profiles()->curConfigName(), QStringLiteral("Game"), ProfilesRig::WaitMs);
    QCOMPARE(rig.profiles()->selectedIndex(), 3);
    QVERIFY(rig.enter(path));
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Game"), ProfilesRig::WaitMs);
}

// Fault caught: closing the page after a switch held the window's thread for
// the pause before the pages read the new configuration (nothing drawn, no input
// taken meanwhile): the pages are told only after the window's thread turned,
// once that pause has passed on the program's clock, and once for the close.
void tst_RunningProfiles::pagesToldLaterWhileTheWindowTurns()
{
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"),
                                  {QStringLiteral("CFG1"), QStringLiteral("Office"), QStringLiteral("Game")}, 2);
    const QString path = ProfilesRig::pathOf(mouse);
    QVERIFY(rig.waitListedAndOpen(path));
    QVERIFY(rig.enter(path));
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Game"), ProfilesRig::WaitMs);
    QVERIFY(rig.openProfilesPage());
    QTRY_VERIFY_WITH_TIMEOUT(rig.profileTile(2) && rig.profileTile(2)->property("name").toString() == "Office",
                             ProfilesRig::WaitMs);
    QVERIFY(rig.click(rig.profileTile(2)));
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Office"), ProfilesRig::WaitMs);

    // As the close button's click ends, an event is posted to the window's
    // thread: it is handled before the pages are told.
    ConfigureManager* profiles = rig.profiles();
    QSignalSpy tips(profiles, &ConfigureManager::changeConfigureTip);
    TurnMarker marker(tips);
    QVERIFY(connect(rig.profilesPage(), SIGNAL(closed()), &marker, SLOT(post())));
    QVERIFY(rig.closeProfilesPage());
    QTRY_VERIFY_WITH_TIMEOUT(marker.tipsWhenTurned >= 0, ProfilesRig::WaitMs);
    QCOMPARE(marker.tipsWhenTurned, 0);
    QCOMPARE(tips.count(), 0);

    rig.passTipWait();
    QTRY_COMPARE_WITH_TIMEOUT(tips.count(), 1, ProfilesRig::WaitMs);
    QCOMPARE(mouse->currentConfiguration(), 1);
}

// Faults caught: the delete button of the current configuration's tile writing
// to the mouse on the window's thread (the switch to configuration 0 or the
// delete), its tile left or the title bar's name not following the mouse.
void tst_RunningProfiles::deleteOnThePage()
{
    ProfilesRig& rig = *m_rig;
    auto mouse = rig.plugKx9MaxV2(QStringLiteral("MOUSE"),
                                  {QStringLiteral("CFG1"), QStringLiteral("Office"), QStringLiteral("Game")}, 2);
    const QString path = ProfilesRig::pathOf(mouse);
    QVERIFY(rig.waitListedAndOpen(path));
    QVERIFY(rig.enter(path));
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Game"), ProfilesRig::WaitMs);
    QVERIFY(rig.openProfilesPage());
    QTRY_VERIFY_WITH_TIMEOUT(rig.profileTile(3) && rig.profileTile(3)->property("name").toString() == "Game",
                             ProfilesRig::WaitMs);
    QSignalSpy ended(rig.profiles(), &ConfigureManager::configDeleteFinished);
    WindowThreadWrites writesOnTheWindow(*mouse);
    QVERIFY(rig.click(ProfilesRig::findItem(rig.profileTile(3), QStringLiteral("deleteButton"))));
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, ProfilesRig::WaitMs);
    QCOMPARE(writesOnTheWindow.count(), 0);
    writesOnTheWindow.stop();
    QCOMPARE(ended.first().at(0).toBool(), true);
    QCOMPARE(mouse->configName(2), QString());
    QCOMPARE(mouse->currentConfiguration(), 0);
    QCOMPARE(mouse->defaultConfiguration(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(rig.profileTiles(), 3, ProfilesRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Factory Config"), ProfilesRig::WaitMs);
    QCOMPARE(rig.profiles()->selectedIndex(), 1);
    QVERIFY(rig.closeProfilesPage());
}

KBAY_TEST_MAIN(tst_RunningProfiles)
#include "tst_RunningProfiles.moc"

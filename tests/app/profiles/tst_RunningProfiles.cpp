// The profiles page in the program as a user runs it: the KX9 MAX V2 entered from
// the device list, the page opened from the profile name in the title bar, a
// configuration added with the add tile and another chosen with a click.
#include "ProfilesRig.h"
#include "TestMain.h"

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
    QVERIFY(rig.click(rig.profileTile(0)));
    QQuickItem* page = rig.profilesPage();
    QQuickItem* input = ProfilesRig::findItem(page, QStringLiteral("profileNameInput"));
    QVERIFY(input);
    QTRY_VERIFY_WITH_TIMEOUT(input->isVisible(), ProfilesRig::WaitMs);
    input->setProperty("text", QStringLiteral("Travel"));
    QVERIFY(rig.click(ProfilesRig::findItem(page, QStringLiteral("profileNameConfirm"))));
    QTRY_COMPARE_WITH_TIMEOUT(mouse->configName(3), QStringLiteral("Travel"), ProfilesRig::WaitMs);
    QCOMPARE(mouse->currentConfiguration(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(rig.profileTiles(), 5, ProfilesRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Travel"), ProfilesRig::WaitMs);

    // A click on "Office".
    QVERIFY(rig.click(rig.profileTile(2)));
    QTRY_COMPARE_WITH_TIMEOUT(mouse->currentConfiguration(), 1, ProfilesRig::WaitMs);
    QCOMPARE(mouse->defaultConfiguration(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Office"), ProfilesRig::WaitMs);

    QVERIFY(rig.closeProfilesPage());
    QTRY_COMPARE_WITH_TIMEOUT(titleName(), QStringLiteral("Office"), ProfilesRig::WaitMs);
    QCOMPARE(rig.profiles()->selectedIndex(), 2);
}

KBAY_TEST_MAIN(tst_RunningProfiles)
#include "tst_RunningProfiles.moc"

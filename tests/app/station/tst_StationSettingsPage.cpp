// The station settings page's manager on simulated stations in the running
// program: the page read, the café edition's radio band with its permission,
// the screen brightness, the product colour and the factory reset.
#include "Edition.h"
#include "MQuickView.h"
#include "PromptManager.h"
#include "StationPagesRig.h"
#include "TestMain.h"

class tst_StationSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Edition::setCurrent(QString()); }
    void pageReadGivesVersionsAndScreen();
    void bandReadOnCafeEdition_data();
    void bandReadOnCafeEdition();
    void bandWriteNeedsPermission_data();
    void bandWriteNeedsPermission();
    void screenLightColourAndReset();
};

// Faults caught: versions of the wrong controller, the screen's version missing
// on a screen station, a station read as wireless.
void tst_StationSettingsPage::pageReadGivesVersionsAndScreen()
{
    StationPagesRig st(nqr8Plus(), true);
    st.station->setVersion(1, 2, 3, 4);
    QVERIFY(st.plug(true));
    STSettingManager* settings = st.settings();
    QVERIFY(settings);
    QCOMPARE(settings->deviceName(), QStringLiteral("NQR8 PLUS"));
    QVERIFY(settings->isWired());
    QCOMPARE(settings->productColorModel()->rowCount(), 2);
    QVERIFY(st.readsSettled());
    QVERIFY(st.readDone(settings, &ReadDataHandler::emitStSetInfoListChanged, [settings] { settings->loadInfo(28); }));
    QTRY_VERIFY_WITH_TIMEOUT(settings->isHaveScreen(), ProgramRig::WaitMs);
    QVERIFY(!settings->curFWVersion().isEmpty());
    QVERIFY(!settings->curScreenVersion().isEmpty());
    QCOMPARE(settings->screenLight(), 80);
    QVERIFY(!settings->hasFrequencyBand());
}

void tst_StationSettingsPage::bandReadOnCafeEdition_data()
{
    QTest::addColumn<int>("stationChannel");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("prompted");
    QTest::newRow("channel 3") << 3 << 3 << false;
    QTest::newRow("channel 9 is no band") << 9 << 0 << true;
}

// Faults caught: a band outside 1 to 8 shown as it came, no prompt for it.
void tst_StationSettingsPage::bandReadOnCafeEdition()
{
    QFETCH(int, stationChannel);
    QFETCH(int, channel);
    QFETCH(bool, prompted);
    Edition::setCurrent(QString::fromLatin1(Edition::Cybercafe));
    StationPagesRig st(rqpr7Pro());
    st.station->setChannel(quint8(stationChannel));
    QVERIFY(st.plug(false));
    st.rig.window()->setPermission(1);
    STSettingManager* settings = st.settings();
    QVERIFY(settings);
    QVERIFY(st.readsSettled());
    settings->setChannel(7);
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    QVERIFY(st.readDone(settings, &ReadDataHandler::emitStSetInfoListChanged, [settings] { settings->loadInfo(28); }));
    QVERIFY(settings->hasFrequencyBand());
    QTRY_COMPARE_WITH_TIMEOUT(settings->channel(), channel, ProgramRig::WaitMs);
    QCOMPARE(promptTexts(prompts).contains(QStringLiteral("Failed to read frequency band")), prompted);
}

void tst_StationSettingsPage::bandWriteNeedsPermission_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("permission");
    QTest::addColumn<int>("written");
    QTest::newRow("café, permission 1") << QString::fromLatin1(Edition::Cybercafe) << 1 << 5;
    QTest::newRow("café, permission 2") << QString::fromLatin1(Edition::Cybercafe) << 2 << 5;
    QTest::newRow("café, guest") << QString::fromLatin1(Edition::Cybercafe) << 3 << 2;
    QTest::newRow("café, no role") << QString::fromLatin1(Edition::Cybercafe) << 0 << 2;
}

// Faults caught: the band written by an account the panel does not offer it to.
void tst_StationSettingsPage::bandWriteNeedsPermission()
{
    QFETCH(QString, edition);
    QFETCH(int, permission);
    QFETCH(int, written);
    Edition::setCurrent(edition);
    StationPagesRig st(rqpr7Pro());
    st.station->setChannel(2);
    QVERIFY(st.plug(false));
    st.rig.window()->setPermission(permission);
    STSettingManager* settings = st.settings();
    QVERIFY(settings);
    settings->writeChannel(5);
    QCOMPARE(int(st.station->channel()), written);
    QCOMPARE(settings->channel(), written == 5 ? 5 : 0);
}

// Faults caught: the brightness not reaching the screen, the colour not kept
// under the device's key, a reset reported without the station doing it.
void tst_StationSettingsPage::screenLightColourAndReset()
{
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(st.plug(true));
    STSettingManager* settings = st.settings();
    QVERIFY(settings);
    QVERIFY(settings->writeScreenLight(40));
    QCOMPARE(int(st.station->screen().brightness), 40);
    QCOMPARE(settings->screenLight(), 40);

    settings->writeProdColorType(2);
    settings->setProdColorType(0);
    settings->loadInfo(28);
    QCOMPARE(settings->prodColorType(), 2);
    QCOMPARE(st.rig.settings()->getValue(QStringLiteral("NQR8 PLUS_prodColorType"), false).toInt(), 2);

    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    QVERIFY(settings->resetToDeviceDefaults());
    QCOMPARE(st.station->resets(), 1);
    QCOMPARE(promptTexts(prompts), QStringList{QStringLiteral("Factory reset successful")});
    st.station->refuseCommand(0xB2);
    st.station->refuseCommand(0x52);
}

KBAY_TEST_MAIN(tst_StationSettingsPage)
#include "tst_StationSettingsPage.moc"

// The station settings page's manager on simulated stations in the running
// program: the page read, the café edition's radio band with its permission,
// the screen brightness, the product colour and the factory reset; a station
// unplugged while it holds the answer to a write.
#include "Edition.h"
#include "MQuickView.h"
#include "PromptManager.h"
#include "StationPagesRig.h"
#include "TestMain.h"
#include "WindowThreadGaps.h"

#include <QPointer>
#include <QScopeGuard>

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
    void writesOffTheWindowThread_data();
    void writesOffTheWindowThread();
    void unpluggedWhileABrightnessWriteIsHeld();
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
    QTRY_COMPARE_WITH_TIMEOUT(int(st.station->channel()), written, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(settings->channel(), written == 5 ? 5 : 0, ProgramRig::WaitMs);
    QVERIFY(!settings->writing());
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
    QTRY_COMPARE_WITH_TIMEOUT(settings->screenLight(), 40, ProgramRig::WaitMs);
    QCOMPARE(int(st.station->screen().brightness), 40);

    settings->writeProdColorType(2);
    settings->setProdColorType(0);
    settings->loadInfo(28);
    QCOMPARE(settings->prodColorType(), 2);
    QCOMPARE(st.rig.settings()->getValue(QStringLiteral("NQR8 PLUS_prodColorType"), false).toInt(), 2);

    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    QVERIFY(settings->resetToDeviceDefaults());
    QTRY_COMPARE_WITH_TIMEOUT(promptTexts(prompts), QStringList{QStringLiteral("Factory reset successful")},
                              ProgramRig::WaitMs);
    QCOMPARE(st.station->resets(), 1);
    st.station->refuseCommand(0xB2);
    st.station->refuseCommand(0x52);
}

void tst_StationSettingsPage::writesOffTheWindowThread_data()
{
    QTest::addColumn<QString>("setting");
    QTest::newRow("screen brightness") << "screen";
    QTest::newRow("café band") << "band";
}

// Faults caught: a write of the settings page waiting on the window's thread
// for the station's answer (the window frozen for as long), a value shown
// before the station took it, two quick changes ending in the first one.
void tst_StationSettingsPage::writesOffTheWindowThread()
{
    QFETCH(QString, setting);
    const bool screen = setting == QLatin1String("screen");
    StationPagesRig st(screen ? nqr8Plus() : rqpr7Pro(), screen);
    if (!screen)
        st.station->setChannel(2);
    QVERIFY(st.plug(screen));
    st.rig.window()->setPermission(1);
    STSettingManager* settings = st.settings();
    QVERIFY(settings);
    QVERIFY(st.readsSettled());
    QVERIFY(st.readDone(settings, &ReadDataHandler::emitStSetInfoListChanged, [settings] { settings->loadInfo(28); }));
    const int before = screen ? 80 : 2;
    auto stationValue = [&] {
        return screen ? int(st.station->screen().brightness) : int(st.station->channel());
    };
    auto shownValue = [&] { return screen ? settings->screenLight() : settings->channel(); };
    auto write = [&](int value) {
        if (screen)
            QVERIFY(settings->writeScreenLight(value));
        else
            settings->writeChannel(value);
    };
    QTRY_COMPARE_WITH_TIMEOUT(shownValue(), before, ProgramRig::WaitMs);
    QVERIFY(st.readsSettled());
    QCOMPARE(stationValue(), before);

    // The station's answers stay out until the test lets them come.
    auto holdAll = [&](bool held) {
        st.station->holdAnswers(held);
        if (st.screenController)
            st.screenController->holdAnswers(held);
    };
    auto held = [&] { return st.station->heldAnswers() + (st.screenController ? st.screenController->heldAnswers() : 0); };
    holdAll(true);
    const auto letGo = qScopeGuard([&] { holdAll(false); });

    // The longest the window's thread went without handling its events meanwhile.
    WindowThreadGaps gaps;
    write(screen ? 40 : 5);
    QTRY_COMPARE_WITH_TIMEOUT(held(), 1, ProgramRig::WaitMs);
    QVERIFY(settings->writing());
    // A second change while the first waits for its answer waits in turn.
    write(screen ? 60 : 6);
    QVERIFY(ProgramRig::windowGoesOn(settings));
    gaps.stop();
    QCOMPARE(held(), 1);
    QCOMPARE(shownValue(), before);
    QVERIFY2(gaps.longestMs() < ProgramRig::WaitMs / 2, qPrintable(QString::number(gaps.longestMs())));

    // Let go, both reach the station in their order and the page shows the last.
    holdAll(false);
    QTRY_COMPARE_WITH_TIMEOUT(shownValue(), screen ? 60 : 6, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!settings->writing(), ProgramRig::WaitMs);
    QCOMPARE(stationValue(), screen ? 60 : 6);
}

// Faults caught: the answer of a write that comes after the page has gone
// touching the page's manager, a brightness that never reached the screen told
// as nothing (or once more for the change asked meanwhile), the station plugged
// back not written.
void tst_StationSettingsPage::unpluggedWhileABrightnessWriteIsHeld()
{
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(st.plug(true));
    QPointer<STSettingManager> settings = st.settings();
    QVERIFY(settings);
    QVERIFY(st.readsSettled());
    QPointer<BaseDevice> device = st.device;
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    auto holdAll = [&](bool held) {
        st.station->holdAnswers(held);
        st.screenController->holdAnswers(held);
    };
    auto held = [&] { return st.station->heldAnswers() + st.screenController->heldAnswers(); };
    holdAll(true);
    const auto letGo = qScopeGuard([&] { holdAll(false); });
    QVERIFY(settings->writeScreenLight(40));
    QTRY_COMPARE_WITH_TIMEOUT(held(), 1, ProgramRig::WaitMs);
    QVERIFY(settings->writeScreenLight(60));

    // Unplugged: the station's page and managers go while the write still waits.
    st.station->unplug();
    st.screenController->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(st.rig.rowOf(st.path) < 0, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(settings.isNull(), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(st.rig.manager()->retiredManagerCount(), 0, ProgramRig::WaitMs);
    QCOMPARE(held(), 1);

    // The answer fails: told once, and the device object closes.
    holdAll(false);
    const QString failure = QStringLiteral("Fail to set screen light");
    QTRY_VERIFY_WITH_TIMEOUT(promptTexts(prompts).contains(failure), ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(device.isNull(), ProgramRig::WaitMs);
    QVERIFY(ProgramRig::windowGoesOn(st.rig.manager()));
    QCOMPARE(promptTexts(prompts), QStringList{failure});

    // Plugged back, the station's new page writes to its screen.
    QVERIFY(st.plugBackIn());
    STSettingManager* again = st.settings();
    QVERIFY(again);
    QVERIFY(st.readsSettled());
    QVERIFY(again->writeScreenLight(50));
    QTRY_COMPARE_WITH_TIMEOUT(again->screenLight(), 50, ProgramRig::WaitMs);
    QCOMPARE(int(st.station->screen().brightness), 50);
    QCOMPARE(promptTexts(prompts), QStringList{failure});
}

KBAY_TEST_MAIN(tst_StationSettingsPage)
#include "tst_StationSettingsPage.moc"

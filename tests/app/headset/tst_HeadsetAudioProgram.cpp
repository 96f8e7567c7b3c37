// The audio page of the "TZ6" in the program as a user runs it (the construction
// path of main, its own threads and main view), over the simulated headset with
// the fakes of the audio endpoints, the registry, shared memory and programs:
// what the user set on the page is still shown when the user comes back to it,
// and a volume that changes on the system after the user moved the slider
// reaches the slider.
#include "FakeAudioEndpoints.h"
#include "FakeProcessRunner.h"
#include "FakeRegistry.h"
#include "FakeSharedMemory.h"
#include "HeadsetRunningRig.h"
#include "HpAudioManager.h"
#include "InteractiveManager.h"
#include "ProgramRig.h"
#include "SimScenario.h"
#include "ThemeManager.h"
#include "TestMain.h"

#include <QColor>
#include <QSignalSpy>

class tst_HeadsetAudioProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Fresh system layers per case: the registry keeps the kit's settings.
        m_audio = std::make_unique<FakeAudioEndpoints>();
        m_registry = std::make_unique<FakeRegistry>();
        m_memory = std::make_unique<FakeSharedMemory>();
        m_programs = std::make_unique<FakeProcessRunner>();
        m_rig = std::make_unique<ProgramRig>();
        AudioEndpoints::install(m_audio.get());
        Registry::install(m_registry.get());
        SharedMemory::install(m_memory.get());
        ProcessRunner::install(m_programs.get());
        m_audio->setMasterLevel(AudioEndpoints::Flow::Render, 0.5f);
        m_rig->start();
    }
    void cleanup()
    {
        m_rig.reset();
        ProcessRunner::install(nullptr);
        SharedMemory::install(nullptr);
        Registry::install(nullptr);
        AudioEndpoints::install(nullptr);
    }

    void switchAndVolumeKeptOverLeaving_data();
    void switchAndVolumeKeptOverLeaving();
    void systemVolumeReachesTheMovedSlider();
    void moduleCaptionsKeepApart();
    void refusedLockReturnsToTheHeadset();
    void offSwitchLooksOff_data();
    void offSwitchLooksOff();
    void namingPopupMadeWhenSaveOpensIt();

private:
    // The fill of the switch's track, as the scene draws it.
    static QColor trackColour(QQuickItem* control)
    {
        auto* track = control->property("indicator").value<QQuickItem*>();
        return track ? track->property("color").value<QColor>() : QColor();
    }
    // The kit-driven "TZ6" plugged in, entered and its audio page shown and read.
    bool openAudioPage()
    {
        // The demo's "TZ6", with the collections of the real headset.
        const std::shared_ptr<SimDevice> sim = HeadsetRunningRig::demoHeadset();
        if (!sim)
            return false;
        m_rig->backend.addDevice(sim);
        // The headset is listed under the collection it answers on.
        QString path;
        const bool listed = QTest::qWaitFor([&] {
            for (const DeviceRecordEntry& entry : m_rig->list()->deviceHandler()->deviceRecords()) {
                if (entry.info.deviceName == QLatin1String("TZ6") && entry.info.isOpen)
                    path = entry.info.devicePath;
            }
            return !path.isEmpty() && m_rig->listedAndOpen(path);
        }, ProgramRig::WaitMs);
        if (!listed || !m_rig->enter(path) || !audio())
            return false;
        return show(InteractiveManager::HpAudio);
    }
    HpAudioManager* audio() const
    {
        return qobject_cast<HpAudioManager*>(m_rig->manager()->pageManager(QStringLiteral("hp_audio_manager")));
    }
    bool show(int page)
    {
        if (!m_rig->showPage(page))
            return false;
        if (page != InteractiveManager::HpAudio)
            return true;
        return QTest::qWaitFor([this] { return shown("eqSwitch") && shown("eqSwitch")->isVisible(); },
                               ProgramRig::WaitMs);
    }
    QQuickItem* shown(const char* name) const
    {
        QQuickItem* page = m_rig->shown(QStringLiteral("HpAudioPage"));
        return page ? ProgramRig::shownIn(page, QString::fromLatin1(name)) : nullptr;
    }
    int sliderValue() const
    {
        QQuickItem* master = shown("masterSlider");
        QQuickItem* slider = master ? ProgramRig::shownIn(master, QStringLiteral("slider")) : nullptr;
        return slider ? qRound(slider->property("value").toDouble()) : -1;
    }

    std::unique_ptr<ProgramRig> m_rig;
    std::unique_ptr<FakeAudioEndpoints> m_audio;
    std::unique_ptr<FakeRegistry> m_registry;
    std::unique_ptr<FakeSharedMemory> m_memory;
    std::unique_ptr<FakeProcessRunner> m_programs;
};

void tst_HeadsetAudioProgram::switchAndVolumeKeptOverLeaving_data()
{
    QTest::addColumn<int>("otherPage");
    QTest::addColumn<int>("endpointState");
    const int ok = int(AudioEndpoints::Status::Ok);
    QTest::newRow("surround") << int(InteractiveManager::HpSurround) << ok;
    QTest::newRow("microphone") << int(InteractiveManager::HpMicrophone) << ok;
    QTest::newRow("settings") << int(InteractiveManager::HpSettings) << ok;
    QTest::newRow("lights") << int(InteractiveManager::StLights) << ok;
    // The demo's desktop: no sound server, so no audio endpoint to read the volume of.
    const int none = int(AudioEndpoints::Status::NoEndpoint);
    QTest::newRow("surround, no endpoint") << int(InteractiveManager::HpSurround) << none;
    QTest::newRow("settings, no endpoint") << int(InteractiveManager::HpSettings) << none;
    QTest::newRow("surround, endpoint failing") << int(InteractiveManager::HpSurround)
                                                << int(AudioEndpoints::Status::Failed);
}

// Fault caught: the EQ switch and the master volume showing the values they had
// before the user changed them once the page is left and shown again.
void tst_HeadsetAudioProgram::switchAndVolumeKeptOverLeaving()
{
    QFETCH(int, otherPage);
    QFETCH(int, endpointState);
    const bool endpoint = endpointState == int(AudioEndpoints::Status::Ok);
    if (!endpoint)
        m_audio->setState(AudioEndpoints::Flow::Render, AudioEndpoints::Status(endpointState));
    QVERIFY(openAudioPage());
    QTRY_COMPARE_WITH_TIMEOUT(audio()->mainVolVal(), 50, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(), 50, ProgramRig::WaitMs);
    QQuickItem* eq = shown("eqSwitch");
    QVERIFY(!eq->property("checked").toBool());

    QVERIFY(m_rig->click(eq));
    QTRY_COMPARE_WITH_TIMEOUT(audio()->eqState(), 1, ProgramRig::WaitMs);
    QVERIFY(m_rig->click(ProgramRig::shownIn(shown("masterSlider"), QStringLiteral("plus"))));
    QTRY_COMPARE_WITH_TIMEOUT(audio()->mainVolVal(), 51, ProgramRig::WaitMs);
    if (endpoint) {
        float level = 0;
        m_audio->masterLevel(AudioEndpoints::Flow::Render, &level);
        QCOMPARE(qRound(level * 100), 51);
    }
    QCOMPARE(sliderValue(), 51);

    QVERIFY(show(otherPage));
    QVERIFY(show(InteractiveManager::HpAudio));
    QTRY_VERIFY_WITH_TIMEOUT(shown("eqSwitch")->isVisible(), ProgramRig::WaitMs);
    QCOMPARE(audio()->eqState(), 1);
    QCOMPARE(audio()->mainVolVal(), 51);
    QTRY_VERIFY_WITH_TIMEOUT(shown("eqSwitch")->property("checked").toBool(), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(), 51, ProgramRig::WaitMs);

    // Off again, and the page follows once more.
    QVERIFY(m_rig->click(shown("eqSwitch")));
    QTRY_COMPARE_WITH_TIMEOUT(audio()->eqState(), 0, ProgramRig::WaitMs);
    QVERIFY(show(otherPage));
    QVERIFY(show(InteractiveManager::HpAudio));
    QCOMPARE(audio()->eqState(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!shown("eqSwitch")->property("checked").toBool(), ProgramRig::WaitMs);
}

// Fault caught: a slider whose binding the user's move broke staying where the
// user left it while the system volume goes elsewhere.
void tst_HeadsetAudioProgram::systemVolumeReachesTheMovedSlider()
{
    QVERIFY(openAudioPage());
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(), 50, ProgramRig::WaitMs);
    QVERIFY(m_rig->click(ProgramRig::shownIn(shown("masterSlider"), QStringLiteral("minus"))));
    QTRY_COMPARE_WITH_TIMEOUT(audio()->mainVolVal(), 49, ProgramRig::WaitMs);
    m_audio->changeFromOutside(AudioEndpoints::Flow::Render, 0.3f);
    QTRY_COMPARE_WITH_TIMEOUT(audio()->mainVolVal(), 30, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(), 30, ProgramRig::WaitMs);
}

// Fault caught: module bar entries narrower than their captions, so that the
// headset's long captions run into each other ("Screen LightsHeadphone settings").
void tst_HeadsetAudioProgram::moduleCaptionsKeepApart()
{
    QVERIFY(openAudioPage());
    // The settings entry current: its caption is drawn bold.
    QVERIFY(show(InteractiveManager::HpSettings));
    QQuickItem* bar = m_rig->shown(QStringLiteral("moduleBar"));
    QVERIFY(bar);
    QTRY_VERIFY_WITH_TIMEOUT(ProgramRig::shownIn(bar, QStringLiteral("caption_Headphone settings")), ProgramRig::WaitMs);
    // Every caption stays inside its own entry, with room to spare on both sides.
    int checked = 0;
    QList<QQuickItem*> items{bar};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        items << item->childItems();
        if (!item->objectName().startsWith(QLatin1String("caption_")))
            continue;
        QQuickItem* entry = item->parentItem() ? item->parentItem()->parentItem() : nullptr;
        QVERIFY(entry);
        QVERIFY2(item->width() + 8 <= entry->width(), qPrintable(item->objectName()));
        ++checked;
    }
    QVERIFY(checked >= 4);
}

// Fault caught: the channel lock left on when the kit could not store it. The
// lock is a registry value only: without the right to write the machine key
// the headset keeps it off, and the switch must say so.
void tst_HeadsetAudioProgram::refusedLockReturnsToTheHeadset()
{
    QVERIFY(openAudioPage());
    QQuickItem* lock = shown("lockSwitch");
    QTRY_VERIFY_WITH_TIMEOUT(lock && lock->isVisible(), ProgramRig::WaitMs);
    QVERIFY(!lock->property("checked").toBool());
    m_registry->refuseMachineWrites(true);
    QVERIFY(m_rig->click(lock));
    QTRY_VERIFY_WITH_TIMEOUT(!lock->property("checked").toBool(), ProgramRig::WaitMs);
    QCOMPARE(audio()->lockState(), 0);
    QCOMPARE(m_rig->manager()->currentDevice()->getLockVolStateValue(), 0);
    m_registry->refuseMachineWrites(false);
    QVERIFY(m_rig->click(lock));
    QTRY_VERIFY_WITH_TIMEOUT(lock->property("checked").toBool(), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(audio()->lockState(), 1, ProgramRig::WaitMs);
}

void tst_HeadsetAudioProgram::offSwitchLooksOff_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("LightTheme.qml");
    QTest::newRow("dark") << QStringLiteral("DarkTheme.qml");
}

// Fault caught: an "off" switch drawn with a light track on the dark pages
// (the controls' own style, whose "on" track is the dark one), so that it
// looks lit.
void tst_HeadsetAudioProgram::offSwitchLooksOff()
{
    QFETCH(QString, theme);
    m_rig->window()->themeManager()->setCurrentTheme(theme);
    QVERIFY(openAudioPage());
    QQuickItem* eq = shown("eqSwitch");
    QVERIFY(!eq->property("checked").toBool());
    const QColor accent(0x20, 0x5E, 0xFF);
    const bool dark = theme == QLatin1String("DarkTheme.qml");
    // Off: the track grey, and on the dark page no lighter than mid-grey.
    const auto looksOff = [&] {
        const QColor shown = trackColour(eq);
        return shown.isValid() && shown.hsvSaturationF() < 0.15 && (!dark || shown.lightnessF() < 0.45);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(looksOff(), qPrintable(trackColour(eq).name()), ProgramRig::WaitMs);
    // On: the track takes the accent colour.
    QVERIFY(m_rig->click(eq));
    QTRY_COMPARE_WITH_TIMEOUT(audio()->eqState(), 1, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(trackColour(eq), accent, ProgramRig::WaitMs);
}

// Faults caught: the naming popup of a custom effect (a popup with a text
// field, unseen until "save") and the other model's balance panel made with the
// page the click enters; and, made later, a popup that "save" does not open or
// whose name is not saved.
void tst_HeadsetAudioProgram::namingPopupMadeWhenSaveOpensIt()
{
    QVERIFY(openAudioPage());
    QQuickItem* page = m_rig->shown(QStringLiteral("HpAudioPage"));
    QVERIFY(page);
    QVERIFY(!page->findChild<QObject*>(QStringLiteral("AudioPopup")));
    QVERIFY(!page->findChild<QObject*>(QStringLiteral("ChannelBalanceTz4")));
    QVERIFY(page->findChild<QQuickItem*>(QStringLiteral("ChannelBalanceTz6")));

    HpAudioManager* manager = audio();
    manager->setCurrentCategory(0);
    const int customs = manager->customEffectsNames().size();
    QVERIFY(m_rig->click(shown("saveButton")));
    QObject* popup = page->findChild<QObject*>(QStringLiteral("AudioPopup"));
    QVERIFY(popup);
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), ProgramRig::WaitMs);
    QObject* field = popup->findChild<QObject*>(QStringLiteral("nameField"));
    QVERIFY(field);
    field->setProperty("text", QStringLiteral("Night"));
    auto* confirm = popup->findChild<QQuickItem*>(QStringLiteral("confirmName"));
    QVERIFY(m_rig->click(confirm));
    QTRY_COMPARE_WITH_TIMEOUT(manager->customEffectsNames().size(), customs + 1, ProgramRig::WaitMs);
    QVERIFY(manager->customEffectsNames().contains(QStringLiteral("Night")));
    QTRY_VERIFY_WITH_TIMEOUT(!popup->property("opened").toBool(), ProgramRig::WaitMs);
}

KBAY_TEST_MAIN(tst_HeadsetAudioProgram)
#include "tst_HeadsetAudioProgram.moc"

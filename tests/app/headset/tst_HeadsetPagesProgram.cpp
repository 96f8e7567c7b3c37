// The headset pages as the program makes them: the demo's "TZ6" found by the
// enumeration and entered through the device manager, whose rows make the four
// headset page managers as its children; the settings page's versions come
// through the data pipeline's headset version read; the audio page follows the
// system volume once loaded.

#include "HeadsetPagesRig.h"
#include "HpAudioManager.h"
#include "HpMicrophoneManager.h"
#include "HpSettingsManager.h"
#include "HpSurroundManager.h"

#include <QQmlContext>

class tst_HeadsetPagesProgram : public QObject
{
    Q_OBJECT

private slots:
    void enteredHeadsetGetsItsPages();
    void versionsThroughThePipeline();
    void audioPageFollowsSystemVolume();
};

void tst_HeadsetPagesProgram::enteredHeadsetGetsItsPages()
{
    HeadsetProgramRig rig(QStringLiteral(DEMO_SCENARIO));
    QVERIFY(rig.scan());
    QVERIFY(rig.enter(QStringLiteral("TZ6")));
    QObject* audio = rig.page<HpAudioManager>("hp_audio_manager");
    QVERIFY(audio);
    for (const char* name : {"hp_audio_manager", "hp_surround_manager", "hp_microphone_manager", "hp_settings_manager"}) {
        QObject* manager = rig.manager->pageManager(QString::fromLatin1(name));
        QVERIFY2(manager, name);
        QCOMPARE(manager->parent(), rig.manager.get());
        QCOMPARE(rig.view.rootContext()->contextProperty(QString::fromLatin1(name)).value<QObject*>(), manager);
    }
    QVERIFY(!rig.manager->pageManager(QStringLiteral("sound_effects_manager")));
    auto* page = rig.page<HpAudioManager>("hp_audio_manager");
    QCOMPARE(page->deviceName(), QStringLiteral("TZ6"));
    QCOMPARE(page->standardEffectsNames().value(0), QStringLiteral("Rock sound"));
    QCOMPARE(rig.page<HpSettingsManager>("hp_settings_manager")->productColorModel()->rowCount(), 4);
}

// Fault caught: the settings page never asking the pipeline, or its answer
// not reaching the page.
void tst_HeadsetPagesProgram::versionsThroughThePipeline()
{
    HeadsetProgramRig rig(QStringLiteral(DEMO_SCENARIO));
    QVERIFY(rig.scan());
    QVERIFY(rig.enter(QStringLiteral("TZ6")));
    auto* settings = rig.page<HpSettingsManager>("hp_settings_manager");
    QVERIFY(settings);
    QSignalSpy versions(settings, &HpSettingsManager::curFWVersionChanged);
    settings->loadInfo(43);
    QVERIFY(versions.wait(HeadsetProgramRig::WaitMs));
    QCOMPARE(settings->curFWVersion(), QStringLiteral("V1.12"));
}

void tst_HeadsetPagesProgram::audioPageFollowsSystemVolume()
{
    HeadsetProgramRig rig(QStringLiteral(DEMO_SCENARIO));
    QVERIFY(rig.scan());
    QVERIFY(rig.enter(QStringLiteral("TZ6")));
    auto* audio = rig.page<HpAudioManager>("hp_audio_manager");
    audio->loadInfo();
    rig.headset.audio.changeFromOutside(AudioEndpoints::Flow::Render, 0.42f);
    QTRY_COMPARE(audio->mainVolVal(), 42);
}

QTEST_MAIN(tst_HeadsetPagesProgram)
#include "tst_HeadsetPagesProgram.moc"

// The headset pages as the program makes them: the demo's "TZ6" found by the
// enumeration and entered through the device manager, whose rows make the four
// headset page managers as its children; the settings page's versions come
// through the data pipeline's headset version read; the audio page follows the
// system volume once loaded; the other headsets' sound-effects page lists the
// categories of the "RQH750" profile.

#include "HeadsetPagesRig.h"
#include "HpAudioManager.h"
#include "HpMicrophoneManager.h"
#include "HpSettingsManager.h"
#include "HpSoundEffectsManager.h"
#include "HpSurroundManager.h"
#include "SoundEffectModel.h"
#include "TestMain.h"

#include <QQmlContext>

class tst_HeadsetPagesProgram : public QObject
{
    Q_OBJECT

private slots:
    void soundEffectModelReadableWhenShownFirst();
    void enteredHeadsetGetsItsPages();
    void versionsThroughThePipeline();
    void audioPageFollowsSystemVolume();
    void rowsByHeadsetModel_data();
    void rowsByHeadsetModel();
    void soundEffectCategories_data();
    void soundEffectCategories();
    void soundEffectsSkipOtherElements();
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
    QTRY_COMPARE_WITH_TIMEOUT(audio->mainVolVal(), 42, HeadsetProgramRig::WaitMs);
}

// Fault caught: a headset model getting the pages of the other kind.
void tst_HeadsetPagesProgram::rowsByHeadsetModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("managers");
    const QStringList effects{"hp_audio_manager", "hp_surround_manager", "hp_microphone_manager", "hp_settings_manager"};
    QTest::newRow("TZ6") << "TZ6" << effects;
    QTest::newRow("TZ4") << "TZ4" << effects;
    QTest::newRow("RQH750") << "RQH750" << QStringList{"sound_effects_manager"};
}

void tst_HeadsetPagesProgram::rowsByHeadsetModel()
{
    QFETCH(QString, model);
    QFETCH(QStringList, managers);
    PageManagerTable::clear();
    PageManagerTable::addProgramRows();
    QStringList names;
    for (const PageManagerRow& row : PageManagerTable::rowsFor(3, model)) {
        if (row.contextName.startsWith(QLatin1String("hp_")) || row.contextName == QLatin1String("sound_effects_manager")) {
            names << row.contextName;
            QVERIFY(row.childOfDeviceManager);
        }
    }
    QCOMPARE(names, managers);
}

// Fault caught: the sound-effects page of a headset listing another
// category, the wrong names, ids with gaps, or an unknown category not empty.
void tst_HeadsetPagesProgram::soundEffectCategories_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Default") << 0 << QStringList{"Panorama", "FPS", "Music"};
    QTest::newRow("ESports") << 1 << QStringList{"Valorant", "PUBG", "Delta", "League of Legends", "CS2"};
    QTest::newRow("no third") << 2 << QStringList();
}

void tst_HeadsetPagesProgram::soundEffectCategories()
{
    QFETCH(int, category);
    QFETCH(QStringList, names);
    // The "RQH750"'s manager as the device manager makes it from its row.
    PageManagerTable::clear();
    PageManagerTable::addProgramRows();
    PageManagerContext context;
    context.name = QStringLiteral("RQH750");
    std::unique_ptr<QObject> made;
    for (const PageManagerRow& row : PageManagerTable::rowsFor(3, context.name)) {
        if (row.contextName == QLatin1String("sound_effects_manager"))
            made.reset(row.create(context));
    }
    auto* effects = qobject_cast<HpSoundEffectsManager*>(made.get());
    QVERIFY(effects);
    SoundEffectModel* model = effects->soundEffectModel();
    QSignalSpy url(effects, &HpSoundEffectsManager::urlChanged);
    effects->loadInfo();
    QCOMPARE(model->rowCount(), 3); // the page opens on the first category
    QCOMPARE(effects->currentIndex(), 0);
    QCOMPARE(effects->url(), QCoreApplication::applicationDirPath() + QStringLiteral("/daytime_sound_effects/"));
    QCOMPARE(url.count(), 1);
    effects->loadSoundEffectConfig(category);
    QStringList listed;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QVariant id = model->data(model->index(row), model->roleNames().key("id"));
        QCOMPARE(id.userType(), int(QMetaType::Int));
        QCOMPARE(id.toInt(), row);
        listed << model->data(model->index(row), model->roleNames().key("name")).toString();
    }
    QCOMPARE(listed, names);
}

// Fault caught: the effects list handed to QML as a type the meta-object system
// does not know yet. QML reads it through the meta-object; where the
// sound-effects page is the first to read it, the read fails ("Unable to
// handle unregistered datatype 'SoundEffectModel*'") and the list stays empty.
// It runs first in its process, before anything else reads the model.
void tst_HeadsetPagesProgram::soundEffectModelReadableWhenShownFirst()
{
    HpSoundEffectsManager effects(nullptr, QStringLiteral("RQH MIXED"));
    const QVariant model = effects.property("soundEffectModel");
    QVERIFY(model.isValid());
    QCOMPARE(model.value<QObject*>(), static_cast<QObject*>(effects.soundEffectModel()));
}

// Fault caught: an element that is no effect taking an id, or a category that
// is no list filling the model.
void tst_HeadsetPagesProgram::soundEffectsSkipOtherElements()
{
    // The test profile of the model "RQH MIXED" (blank as "-" in its file name).
    HpSoundEffectsManager effects(nullptr, QStringLiteral("RQH MIXED"));
    SoundEffectModel* model = effects.soundEffectModel();
    effects.loadSoundEffectConfig(0);
    QCOMPARE(model->rowCount(), 3);
    const QList<QPair<int, QString>> expected{{0, "Panorama"}, {1, "Music"}, {2, ""}};
    for (int row = 0; row < model->rowCount(); ++row) {
        QCOMPARE(model->data(model->index(row), model->roleNames().key("id")).toInt(), expected.at(row).first);
        QCOMPARE(model->data(model->index(row), model->roleNames().key("name")).toString(), expected.at(row).second);
    }
    effects.loadSoundEffectConfig(1);
    QCOMPARE(model->rowCount(), 0);
    effects.loadSoundEffectConfig(-1);
    QCOMPARE(model->rowCount(), 0);
}

KBAY_TEST_MAIN(tst_HeadsetPagesProgram)
#include "tst_HeadsetPagesProgram.moc"

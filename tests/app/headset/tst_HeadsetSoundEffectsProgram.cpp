// The sound-effects page of a headset other than the "TZ4" and "TZ6" in the
// running program of the internet-café edition over a simulated "RQH750": the page has no controls of its
// own; shown first, and shown again after another page, its manager lists the
// profile's first category and names the folder of the effect pictures, without
// a QML warning.
#include "Edition.h"
#include "HeadsetRunningRig.h"
#include "HpSoundEffectsManager.h"
#include "InteractiveManager.h"
#include "SoundEffectModel.h"
#include "TestMain.h"

class tst_HeadsetSoundEffectsProgram : public QObject
{
    Q_OBJECT

private slots:
    // The "RQH750" is a headset of the internet-café line, which only that
    // edition lists.
    void init()
    {
        Edition::setCurrent(QString::fromLatin1(Edition::Cybercafe));
        m_rig = std::make_unique<HeadsetRunningRig>();
    }
    void cleanup()
    {
        m_rig.reset();
        Edition::setCurrent(QString());
    }

    void shownFirstListsTheProfile();

private:
    QStringList listed() const
    {
        auto* effects = m_rig->page<HpSoundEffectsManager>("sound_effects_manager");
        SoundEffectModel* model = effects ? effects->soundEffectModel() : nullptr;
        QStringList names;
        for (int row = 0; model && row < model->rowCount(); ++row)
            names << model->data(model->index(row), model->roleNames().key("name")).toString();
        return names;
    }

    std::unique_ptr<HeadsetRunningRig> m_rig;
};

// Fault caught: the page opened first leaving the list empty (its manager never
// loaded, or the list unreadable from QML), a category switched by an earlier
// visit kept when the page is shown again, or a QML error on the way.
void tst_HeadsetSoundEffectsProgram::shownFirstListsTheProfile()
{
    QVERIFY(m_rig->enterHeadset(QStringLiteral("RQH750"), 0x6200, 1, {0x0E, 0x02}));
    QVERIFY(m_rig->show(InteractiveManager::HpSoundEffects, QStringLiteral("HpSoundEffectsPage")));
    const QStringList first{"Panorama", "FPS", "Music"};
    QTRY_COMPARE_WITH_TIMEOUT(listed(), first, HeadsetRunningRig::WaitMs);
    auto* effects = m_rig->page<HpSoundEffectsManager>("sound_effects_manager");
    QCOMPARE(effects->url(), QCoreApplication::applicationDirPath() + QStringLiteral("/daytime_sound_effects/"));
    effects->loadSoundEffectConfig(1);
    QCOMPARE(listed().value(0), QStringLiteral("Valorant"));
    QVERIFY(m_rig->program->showPage(InteractiveManager::StLights));
    QVERIFY(m_rig->show(InteractiveManager::HpSoundEffects, QStringLiteral("HpSoundEffectsPage")));
    QTRY_COMPARE_WITH_TIMEOUT(listed(), first, HeadsetRunningRig::WaitMs);
    QCOMPARE(effects->currentIndex(), 0);
    // The headset pages' own warnings (the lighting page beside it lacks the
    // pictures of this model).
    QCOMPARE(m_rig->warnings.take().filter(QStringLiteral("qrc:/Headphones/")), QStringList());
}

KBAY_TEST_MAIN(tst_HeadsetSoundEffectsProgram)
#include "tst_HeadsetSoundEffectsProgram.moc"

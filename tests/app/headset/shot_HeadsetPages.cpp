#include "FakeAudioEndpoints.h"
#include "FakeProcessRunner.h"
#include "FakeRegistry.h"
#include "FakeSharedMemory.h"
#include "InteractiveManager.h"
#include "ShotProgram.h"
#include "ShotScenario.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// Renders the audio, surround, microphone and settings pages of the demo's
// "TZ6", entered from the device list of the program as main builds it, into PNG
// files for a person to look at: shot_HeadsetPages <output folder> [light|dark].
// Then the audio, surround and microphone pages once more in the "TZ4" layout
// (the pages follow the audio manager's model name; the headset stays the
// demo's "TZ6", as the factory builds no "TZ4").
// The headset's system layers are the fakes, so nothing of this machine changes.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    FakeAudioEndpoints audio;
    audio.setMasterLevel(AudioEndpoints::Flow::Render, 0.64f);
    FakeRegistry registry;
    FakeSharedMemory memory;
    FakeProcessRunner programs;
    AudioEndpoints::install(&audio);
    Registry::install(&registry);
    SharedMemory::install(&memory);
    ProcessRunner::install(&programs);

    // The program ends before the fakes it uses are taken away.
    int result = 1;
    {
        ShotScenario scenario;
        if (!scenario.load(QStringLiteral(KBAY_DEMO_SCENARIO)))
            return 1;
        ShotProgram program(argc, argv, QStringLiteral("kbay_headset"));
        const QList<QPair<int, QString>> pages = {{InteractiveManager::HpAudio, "audio"},
                                                  {InteractiveManager::HpSurround, "surround"},
                                                  {InteractiveManager::HpMicrophone, "microphone"},
                                                  {InteractiveManager::HpSettings, "settings"},
                                                  {InteractiveManager::HpAudio, "tz4_audio"},
                                                  {InteractiveManager::HpSurround, "tz4_surround"},
                                                  {InteractiveManager::HpMicrophone, "tz4_microphone"}};
        std::function<void(int)> shoot = [&](int next) {
            if (next >= pages.size()) {
                program.finish();
                return;
            }
            if (pages.at(next).second.startsWith(QLatin1String("tz4_"))) {
                if (QObject* audio = program.pageManager(QStringLiteral("hp_audio_manager")))
                    audio->setProperty("deviceName", QStringLiteral("TZ4"));
            }
            // What a click on the module bar's entry does.
            program.showPage(pages.at(next).first, 1200, [&, next] {
                program.save(pages.at(next).second);
                shoot(next + 1);
            });
        };
        program.started([&] { program.enter(QStringLiteral("TZ6"), QString(), 1500, [&] { shoot(0); }); });
        app.exec();
        result = program.result();
    }
    ProcessRunner::install(nullptr);
    SharedMemory::install(nullptr);
    Registry::install(nullptr);
    AudioEndpoints::install(nullptr);
    return result;
}

#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "FakeAudioEndpoints.h"
#include "FakeProcessRunner.h"
#include "FakeRegistry.h"
#include "FakeSharedMemory.h"
#include "FakeSystemTheme.h"
#include "../ShotProgram.h"
#include "InteractiveManager.h"
#include "KbayProgram.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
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
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";

    FakeAudioEndpoints audio;
    audio.setMasterLevel(AudioEndpoints::Flow::Render, 0.64f);
    FakeRegistry registry;
    FakeSharedMemory memory;
    FakeProcessRunner programs;
    AudioEndpoints::install(&audio);
    Registry::install(&registry);
    SharedMemory::install(&memory);
    ProcessRunner::install(&programs);

    ShotScenario scenario;
    if (!scenario.load(QStringLiteral(KBAY_DEMO_SCENARIO)))
        return 1;
    MemorySettingsStore* settings = shotSettings(dark);
    int result = 0;
    {
        KbayProgram::Platform platform;
        platform.settings = settings;
        platform.systemTheme = new FakeSystemTheme;
        KbayProgram program(platform);
        ViewHandler* view = program.window();
        view->setScale(1.0f);

        const QList<QPair<int, QString>> pages = {{InteractiveManager::HpAudio, "audio"},
                                                  {InteractiveManager::HpSurround, "surround"},
                                                  {InteractiveManager::HpMicrophone, "microphone"},
                                                  {InteractiveManager::HpSettings, "settings"},
                                                  {InteractiveManager::HpAudio, "tz4_audio"},
                                                  {InteractiveManager::HpSurround, "tz4_surround"},
                                                  {InteractiveManager::HpMicrophone, "tz4_microphone"}};
        std::function<void(int)> shoot = [&](int next) {
            if (next >= pages.size()) {
                app.quit();
                return;
            }
            DeviceManager* manager = view->deviceListManager()->deviceManager();
            QObject* page = view->rootObject()->findChild<QObject*>("devicePage");
            const QVariantList menu = manager->menuList();
            int entry = -1;
            for (int i = 0; i < menu.size(); ++i) {
                if (menu.at(i).toMap().value("id_num").toInt() == pages.at(next).first)
                    entry = i;
            }
            if (!page || entry < 0) {
                qCritical() << "no device page or no entry" << pages.at(next).second;
                result = 1;
                app.quit();
                return;
            }
            if (pages.at(next).second.startsWith(QLatin1String("tz4_"))) {
                if (QObject* audio = manager->pageManager(QStringLiteral("hp_audio_manager")))
                    audio->setProperty("deviceName", QStringLiteral("TZ4"));
            }
            // What a click on the module bar's entry does.
            manager->setPageIndex(pages.at(next).first);
            QMetaObject::invokeMethod(page, "selectEntry", Q_ARG(QVariant, entry));
            QTimer::singleShot(1200, [&, next] {
                const QString name = QStringLiteral("kbay_headset_%1_%2.png")
                                         .arg(pages.at(next).second, dark ? "dark" : "light");
                if (!view->grabWindow().save(QDir(folder).filePath(name)))
                    result = 1;
                shoot(next + 1);
            });
        };

        QTimer::singleShot(2500, [&] {
            DeviceModel* model = view->deviceListManager()->deviceModel();
            QObject* list = view->rootObject()->findChild<QObject*>("deviceListPage");
            int row = -1;
            for (int i = 0; i < model->rowCount(); ++i) {
                if (model->get(i).value("deviceName").toString() == QLatin1String("TZ6"))
                    row = i;
            }
            if (!list || row < 0) {
                qCritical() << "no device list page or no TZ6 row" << model->rowCount();
                result = 1;
                app.quit();
                return;
            }
            list->setProperty("currentIndex", row);
            QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
            QTimer::singleShot(1500, [&] { shoot(0); });
        });
        app.exec();
    }
    ProcessRunner::install(nullptr);
    SharedMemory::install(nullptr);
    Registry::install(nullptr);
    AudioEndpoints::install(nullptr);
    return result;
}

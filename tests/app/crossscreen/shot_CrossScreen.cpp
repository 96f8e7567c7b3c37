#include "DeviceManager.h"
#include "FakeCrossScreenLink.h"
#include "FakePointerHook.h"
#include "InteractiveManager.h"
#include "MsCrossScreenManager.h"
#include "PointerCenter.h"
#include "ShotProgram.h"
#include "ShotScenario.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>

// Renders the Cross-device page of the simulated LW760 of the first of two PCs,
// entered from the device list of the program as main builds it, into PNG files
// for a person to look at: offline mode, the two instruction pop-ups, the strip
// along the screen's right edge (the whole screen), and LAN mode with the second
// PC named on the LAN. shot_CrossScreen <output folder> [light|dark].
namespace {
QQuickItem* findShown(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem* found = findShown(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShotScenario scenario;
    if (!scenario.load(QStringLiteral(KBAY_CROSS_SCREEN_SCENARIO)))
        return 1;
    // The LAN of the picture: the link names the second PC.
    FakeCrossScreenLink link;
    PointerCenter::getInstance()->setCrossScreenLink(&link);
    QPointer<FakePointerHook> pointer;
    KbayProgram::Platform platform;
    platform.pointerHooks = [&pointer] {
        auto* hook = new FakePointerHook;
        hook->setMonitors({{0, 0, 1920, 1080, QStringLiteral("screen"), true}});
        pointer = hook;
        return static_cast<PointerHook*>(hook);
    };
    ShotProgram program(argc, argv, QStringLiteral("kbay_cross_screen"), platform);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString theme = program.dark() ? QStringLiteral("dark") : QStringLiteral("light");
    auto later = [](int ms, const std::function<void()>& then) { QTimer::singleShot(ms, then); };

    std::function<void(QQuickItem*, MsCrossScreenManager*)> shots = [&](QQuickItem* page, MsCrossScreenManager* manager) {
            program.save(QStringLiteral("offline"));
            QMetaObject::invokeMethod(page, "openGuide");
            later(800, [&, page, manager] {
                program.save(QStringLiteral("guide_first"));
                QQuickItem* first = findShown(page, QStringLiteral("guideFirstPop"));
                if (first)
                    QMetaObject::invokeMethod(first, "leftClicked");
                later(800, [&, page, manager] {
                    program.save(QStringLiteral("guide_second"));
                    if (QQuickItem* second = findShown(page, QStringLiteral("guideSecondPop")))
                        QMetaObject::invokeMethod(second, "rightClicked");
                    // Switching on, then the pointer at the right edge of the desktop: the strip.
                    manager->setIsCrossScreenEnabled(true);
                    later(400, [&, manager] {
                    FakePointerHook* hook = pointer;
                    if (hook)
                        QMetaObject::invokeMethod(hook, [hook] { hook->moveTo(1919, 540); });
                    later(800, [&, manager] {
                        // The whole screen, and its right edge framed in grey, where the
                        // white strip would otherwise meet a white page around the picture.
                        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                        QImage edge(440, screen.height() + 40, QImage::Format_RGB32);
                        edge.fill(QColor(0x80, 0x80, 0x80));
                        QPainter painter(&edge);
                        painter.drawImage(20, 20, screen.copy(screen.width() - 400, 0, 400, screen.height()));
                        painter.end();
                        const QDir out(folder);
                        if (!screen.save(out.filePath(QStringLiteral("kbay_cross_screen_strip_%1.png").arg(theme)))
                            || !edge.save(out.filePath(QStringLiteral("kbay_cross_screen_strip_edge_%1.png").arg(theme))))
                            return program.fail(QStringLiteral("screen not saved"));
                        FakePointerHook* hook = pointer;
                        if (hook)
                            QMetaObject::invokeMethod(hook, [hook] { hook->moveTo(900, 540); });
                        manager->setIsLanMode(true);
                        emit link.sigUpdateDevice({{1, {QStringLiteral("192.168.1.21"), QStringLiteral("PC2")}}});
                        later(1200, [&] {
                            program.save(QStringLiteral("lan_two_pcs"));
                            program.finish();
                        });
                    });
                    });
                });
            });
    };
    program.started([&] {
        program.enterPage(QStringLiteral("LW760"), QStringLiteral("wireless"), InteractiveManager::MsCrossDevice, 1500, [&] {
            auto* manager = program.page<MsCrossScreenManager>(QStringLiteral("ms_crossScreen_manager"));
            QQuickItem* page = findShown(program.root(), QStringLiteral("MsCrossScreenPage"));
            if (!manager || !page)
                return program.fail(QStringLiteral("no Cross-device page"));
            // The page's first read has been answered once the row shows.
            auto* waited = new QTimer(&app);
            waited->setInterval(100);
            QObject::connect(waited, &QTimer::timeout, [&, page, manager, waited] {
                if (manager->lanDeviceModel()->rowCount() == 0)
                    return;
                waited->deleteLater();
                later(800, [&, page, manager] { shots(page, manager); });
            });
            waited->start();
        });
    });
    app.exec();
    PointerCenter::getInstance()->setCrossScreenLink(nullptr);
    return program.result();
}

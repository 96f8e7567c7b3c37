#include "InteractiveManager.h"
#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ViewHandler.h"

#include <QApplication>
#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>

// Renders pages of the demo's devices, entered from the device list of the
// program as main builds it, into PNG files for a person to look at:
// shot_DemoPages <output folder> [light|dark]. Each page is grabbed at the
// window's first size (kbay_demo_<page>_<theme>.png) and at 1920x1080
// (kbay_demo_<page>_1920_<theme>.png): the LW760's settings (its colour panel),
// the KX7SE's performance page (its battery card), the Z80's remap page (its
// knob boxes), the Y700diy-98's settings (its colour cards), the TZ6's
// microphone page (its switches) and the U6 PLUS's lighting (its colour plane).
namespace {
struct Shot
{
    const char* model;
    int pageId;
    const char* name;
};
const Shot shots[] = {
    {"LW760", InteractiveManager::MsSettings, "lw760_settings"},
    {"KX7SE", InteractiveManager::MsPerformance, "kx7se_performance"},
    {"Z80", InteractiveManager::KbRemap, "z80_remap"},
    {"Y700diy-98", InteractiveManager::KbSettings, "y700diy98_settings"},
    {"TZ6", InteractiveManager::HpMicrophone, "tz6_microphone"},
    {"U6 PLUS", InteractiveManager::StLights, "u6plus_lighting"},
};
constexpr int DrawTime = 1500;
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShotScenario scenario;
    if (!scenario.load(QStringLiteral(KBAY_DEMO_SCENARIO)))
        return 1;
    ShotProgram program(argc, argv, QStringLiteral("kbay_demo"));
    const QSize first = program.view()->size();
    auto next = std::make_shared<std::function<void(int)>>();
    *next = [&, next](int i) {
        if (i == int(std::size(shots))) {
            program.finish();
            return;
        }
        const Shot& shot = shots[i];
        program.enterPage(QString::fromLatin1(shot.model), QString(), shot.pageId, DrawTime, [&, next, i, shot] {
            program.save(QString::fromLatin1(shot.name));
            program.view()->resize(1920, 1080);
            QTimer::singleShot(DrawTime, [&, next, i, shot] {
                program.save(QString::fromLatin1(shot.name) + QStringLiteral("_1920"));
                program.view()->resize(first);
                QTimer::singleShot(DrawTime, [&, next, i] { program.back([next, i] { (*next)(i + 1); }); });
            });
        });
    };
    program.started([next] { (*next)(0); });
    app.exec();
    return program.result();
}

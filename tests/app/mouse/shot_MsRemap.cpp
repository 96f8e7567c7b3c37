#include "KbayProgram.h"
#include "MSRemapManager.h"
#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ShownItem.h"
#include "SimMouse.h"

#include <QApplication>
#include <QQuickItem>
#include <QTimer>

// Renders the remap page of the simulated KX9PRO of the demo scenario, built the
// way the program builds itself, into PNGs for a person to look at, one per
// submodule ("Common", "Combination", "Macro"), then the key list of the demo's
// KX9 MAX V2 over its own picture:
//   shot_MsRemap <output folder> [light|dark]
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShotScenario scenario;
    if (!scenario.load(QStringLiteral(KBAY_DEMO_SCENARIO)))
        return 1;
    // Some buttons of the KX9PRO carry other functions than their factory ones:
    // the middle button "A", the back button play/pause, the forward button
    // Ctrl+Shift+A and the DPI button "DPI+".
    for (const auto& device : scenario.backend.devices()) {
        if (auto mouse = std::dynamic_pointer_cast<SimMouse>(device)) {
            mouse->setMemory(0x604, QByteArray::fromHex("00000400"));
            mouse->setMemory(0x614, QByteArray::fromHex("040000CD"));
            mouse->setMemory(0x618, QByteArray::fromHex("02000304"));
            mouse->setMemory(0x60C, QByteArray::fromHex("08000500"));
        }
    }

    ShotProgram program(argc, argv, QStringLiteral("kbay_mouse_remap"), ShotProgram::fakePointerPlatform());
    // The "Common" submodule twice: its basic tab and its extended tab.
    const QStringList submodules{QStringLiteral("Common"), QStringLiteral("Common"), QStringLiteral("Combination"),
                                 QStringLiteral("Macro")};
    const QStringList names{QStringLiteral("common"), QStringLiteral("common_extended"),
                            QStringLiteral("combination"), QStringLiteral("macro")};

    std::function<void()> shootMax;
    std::function<void(int)> shoot = [&](int i) {
        auto* remap = program.page<MSRemapManager>(QStringLiteral("ms_remap_manager"));
        if (!remap || !shownItem(program.root(), QStringLiteral("msRemapPage"))) {
            program.fail(QStringLiteral("the remap page is not shown"));
            return;
        }
        remap->setSubmoduleName(submodules.at(i));
        QQuickItem* functions = shownItem(program.root(), QStringLiteral("keyFunctionsPanel"));
        if (functions && i < 2) {
            functions->setProperty("currentTab", i);
            QMetaObject::invokeMethod(functions, "instCharControls");
            // The back button selected, showing its picture of the mouse.
            remap->setCurrentIndex(i == 0 ? 3 : 4);
        }
        QTimer::singleShot(800, [&, i] {
            program.save(names.at(i));
            if (i + 1 < submodules.size()) {
                shoot(i + 1);
                return;
            }
            program.back([&] { program.enterPage(QStringLiteral("KX9 MAX V2"), QString(), 21, 1000, [&] { shootMax(); }); });
        });
    };
    // The KX9 MAX V2 with its side button selected.
    shootMax = [&] {
        auto* remap = program.page<MSRemapManager>(QStringLiteral("ms_remap_manager"));
        if (!remap || remap->deviceName() != QLatin1String("KX9 MAX V2")
            || !shownItem(program.root(), QStringLiteral("keyButton0"))) {
            program.fail(QStringLiteral("the KX9 MAX V2's remap page lists no keys"));
            return;
        }
        remap->setCurrentIndex(3);
        QTimer::singleShot(800, [&] {
            program.save(QStringLiteral("kx9maxv2"));
            program.finish();
        });
    };

    // What a click on the "Remap" entry of the module bar does.
    program.started([&] { program.enterPage(QStringLiteral("KX9PRO"), QString(), 21, 1000, [&] { shoot(0); }); });
    app.exec();
    return program.result();
}

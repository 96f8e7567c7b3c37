/*
 * Seeds the demo's Y700diy-98 with custom light modes, then walks the running program from one
 * lighting state to the next and saves a picture of each. The keyboard memory is written before
 * the program object is built, so the modes are in place before any page reads them. Each step
 * starts the following one from its own timer callback, so the nesting order is the picture order,
 * and a step builds on the mode, selection and module left by the one before. The run ends on
 * another keyboard, the Z80, for the performance picture.
 */
#include "KBLightingManager.h"
#include "KBServiceManager.h"
#include "LightModeModel.h"
#include "KbayProgram.h"
#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ShownItem.h"
#include "SimKeyboard.h"

#include <QApplication>
#include <QQuickItem>
#include <QTimer>

namespace {
// Product id that picks the keyboard out of the scenario's devices, the same one
// KeyboardRig::y700() uses.
constexpr quint16 Y700 = 0x4805;

// The Y700diy-98's custom modes as a shipped keyboard holds them: its five fixed
// modes, then a user's gradient.
void customSlots(SimKeyboard& keyboard)
{
    // The number is the record's type byte: 1 for the fixed modes, 2 for the gradient. Order
    // matters, because slot i is selected further down as mode i + 5: FPS in slot 4 as 9, Dusk in
    // slot 5 as 10.
    const QList<QPair<QByteArray, int>> modes{{"LetterV", 1}, {"BlueSky", 1}, {"Rainbow", 1},
                                              {"MOBA", 1},    {"FPS", 1},     {"Dusk", 2}};
    for (int i = 0; i < modes.size(); ++i) {
        // Zero-padded to 12 bytes so the type byte lands at offset 12. A longer name would not be
        // cut and would push the fields after it out of place.
        QByteArray record = modes.at(i).first.leftJustified(12, '\0');
        // Type, brightness 80, then the start colour FF6000 and the end colour 3000C0, as in
        // LightingRig::customSlot.
        for (int b : {modes.at(i).second, 80, 0xFF, 0x60, 0x00, 0x30, 0x00, 0xC0})
            record.append(char(b));
        // Slots lie 32 bytes apart but a record fills only 20, so the last 12 bytes keep what they
        // held. Dusk, slot 5, starts at offset 160.
        keyboard.setMemory(SimKeyboard::CustomLightRecords + 32 * quint32(i), record);
    }
}
} // namespace

// Renders the lighting page of the demo's simulated Y700diy-98, built the way the
// program builds itself, into PNGs for a person to look at: a dynamic mode, a
// gradient custom mode, a per-key custom mode, the side-light zone, and the
// performance page:
//   shot_KbLighting <output folder> [light|dark]
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShotScenario scenario;
    if (!scenario.load(QStringLiteral(KBAY_DEMO_SCENARIO)))
        return 1;
    for (const auto& device : scenario.backend.devices()) {
        auto keyboard = std::dynamic_pointer_cast<SimKeyboard>(device);
        if (keyboard && keyboard->productId() == Y700)
            customSlots(*keyboard);
    }

    ShotProgram program(argc, argv, QStringLiteral("kbay_kb_lighting"), ShotProgram::fakePointerPlatform());
    auto service = [&program] {
        return program.page<KBServiceManager>(QStringLiteral("kb_service_manager"));
    };
    auto lighting = [&program] {
        return program.page<KBLightingManager>(QStringLiteral("kb_lighting_manager"));
    };

    program.started([&] {
        program.enterPage(QStringLiteral("Y700diy-98"), QString(), 0, 2500, [&] {
            if (!lighting() || !shownItem(program.root(), QStringLiteral("kbLightingPage"))) {
                program.fail(QStringLiteral("the lighting page is not shown"));
                return;
            }
            lighting()->setCurrentLightMode(2);
            // The wait returns to the event loop, so the change can reach the page before the
            // picture is taken.
            QTimer::singleShot(500, [&] {
                program.save(QStringLiteral("y700diy98_dynamic"));
                // The user's gradient "Dusk" after the four dynamic and five fixed modes.
                lighting()->setCurrentLightMode(10);
                QTimer::singleShot(500, [&] {
                    program.save(QStringLiteral("y700diy98_gradient"));
                    lighting()->addCustomLightMode(QStringLiteral("Keys"), 1);
                    // The row count is read after the mode was added, so the index follows the
                    // length of the list instead of being fixed like the others.
                    lighting()->setCurrentLightMode(lighting()->lightModeModel()->rowCount() - 1);
                    // The keys are coloured once the page shows the mode the keyboard switched to.
                    QTimer::singleShot(500, [&] {
                    KBServiceManager* keyboardView = service();
                    for (const char* keyword : {"W", "A", "S", "D", "Esc"}) {
                        for (const QPointer<QQuickItem>& item : keyboardView->keyItems()) {
                            if (item && item->property("keywords").toString() == keyword) {
                                keyboardView->slotTopItemDown(true);
                                // Press, centre point, release: the same sequence as
                                // LightingRig::select. A key at x 10 that is 45 wide gives 32.
                                keyboardView->slotMouseXYChanged(int(item->x() + item->width() / 2),
                                                                 int(item->y() + item->height() / 2));
                                keyboardView->slotTopItemDown(false);
                            }
                        }
                    }
                    lighting()->setLatestColor(QStringLiteral("#FF0000"));
                    // Takes no arguments, so the selected keys and the colour must both be set
                    // before it.
                    lighting()->setLightingMatrix();
                    QTimer::singleShot(500, [&] {
                        program.save(QStringLiteral("y700diy98_perkey"));
                        // Keeps the five selected keys from showing as selected in the next
                        // picture.
                        service()->clearSelection();
                        lighting()->setCurrentLightMode(9);
                        QTimer::singleShot(500, [&] {
                            program.save(QStringLiteral("y700diy98_fps"));
                            lighting()->setModuleName(QStringLiteral("SideLights"));
                            lighting()->setSideCurrentLightMode(1);
                            QTimer::singleShot(500, [&] {
                                program.save(QStringLiteral("y700diy98_sidelights"));
                                program.back([&] {
                                    program.enterPage(QStringLiteral("Z80"), QString(), 1, 2500, [&] {
                                        program.save(QStringLiteral("z80_performance"));
                                        program.finish();
                                    });
                                });
                            });
                        });
                    });
                    });
                });
            });
        });
    });
    app.exec();
    return program.result();
}

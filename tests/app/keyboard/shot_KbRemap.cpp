/*
 * Writes a few remapped keys into the demo's Z80, then steps the running program through the
 * modules of its remap page and saves a picture of each, ending with the Y700diy-98. The records
 * are written before the program object is built, so the page finds them when it reads the
 * keyboard. Control passes along nested callbacks: the module and macro pictures come first, then
 * keyFunctionShots runs its own timer chain and calls the continuation it was given, which goes
 * back to the device list and enters the second keyboard. The lambdas refer to locals of main,
 * which stay alive because the event loop runs inside main.
 */
#include "KBRemapManager.h"
#include "KBServiceManager.h"
#include "KbayProgram.h"
#include "MacroManager.h"
#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ShownItem.h"
#include "SimKeyboard.h"

#include <QApplication>
#include <QQuickItem>
#include <QTimer>

namespace {
// Product id that selects the keyboard to prepare, the same one KeyboardRig::z80() uses.
constexpr quint16 Z80Wired = 0x4823;

// Key records of the demo's Z80 on layer 0 of its first configuration.
void remapKeys(SimKeyboard& keyboard)
{
    // Same sum as KeyboardRig::recordAddress for layer 0: key 31 lies 0x1000 + 16 * 31 = 0x11F0
    // past the configuration's base.
    auto at = [](int key) { return SimKeyboard::configBase(0) + 0x1000 + 16 * quint32(key); };
    // Same layout as a plain key in KeyboardRig::factoryKeys: 1, 1, 0, then the HID key code, 04
    // for A. Only these four bytes of the 16-byte record are replaced.
    keyboard.setMemory(at(31), QByteArray::fromHex("01010004")); // Q gives "A"
    // The HID consumer usage 0x00E9, volume up, stored low byte first after the leading 02.
    keyboard.setMemory(at(2), QByteArray::fromHex("02e900")); // F1 turns the volume up
    keyboard.setMemory(at(60), QByteArray::fromHex("08010001")); // Z plays macro 1
    keyboard.setMemory(at(47), QByteArray::fromHex("092401")); // S switches to profile 2
}
} // namespace

// Renders the remap page of the demo's simulated Z80 and Y700diy-98, built the way
// the program builds itself, into PNGs for a person to look at: the "Common",
// "Profile" and "Macro" modules with the macro editor open, and the Y700diy-98:
//   shot_KbRemap <output folder> [light|dark]
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShotScenario scenario;
    if (!scenario.load(QStringLiteral(KBAY_DEMO_SCENARIO)))
        return 1;
    for (const auto& device : scenario.backend.devices()) {
        auto keyboard = std::dynamic_pointer_cast<SimKeyboard>(device);
        if (keyboard && keyboard->productId() == Z80Wired)
            remapKeys(*keyboard);
    }

    ShotProgram program(argc, argv, QStringLiteral("kbay_kb_remap"), ShotProgram::fakePointerPlatform());
    auto remap = [&program] {
        return program.page<KBRemapManager>(QStringLiteral("kb_remap_manager"));
    };
    // Enters a model from the device list and shows its remap page, then runs `then`.
    auto enter = [&program](const QString& model, std::function<void()> then) {
        // Module 2 is the remap page, KeyboardProgramRig::RemapPage.
        program.enterPage(model, QString(), 2, 1000, then);
    };

    // The advanced key functions: a mod-tap key loaded back, an SOCD pair on,
    // a dynamic keystroke of three functions and the knob's rotation list.
    auto pick = [&](const QString& keyword) {
        // Searches the characters the page offers for assignment, while keyItem below searches the
        // keys of the keyboard picture. The first match is clicked and ends the search; an unknown
        // keyword does nothing.
        for (const QPointer<QQuickItem>& control : remap()->characterControls()) {
            if (control && control->property("keywords").toString() == keyword) {
                remap()->onCharacterControlClicked(QVariant::fromValue(control.data()));
                return;
            }
        }
    };
    auto keyItem = [&](const QString& keyword) -> QQuickItem* {
        auto* keyboard = program.page<KBServiceManager>(QStringLiteral("kb_service_manager"));
        // Without the keyboard page the loop runs over an empty list, so the caller gets null just
        // as for an unknown keyword.
        for (const QPointer<QQuickItem>& item : keyboard ? keyboard->keyItems() : QList<QPointer<QQuickItem>>()) {
            if (item && item->property("keywords").toString() == keyword)
                return item;
        }
        return nullptr;
    };
    // Returns as soon as the first timer is set, long before the pictures are taken; whatever must
    // come after them belongs in `then`.
    std::function<void(std::function<void()>)> keyFunctionShots = [&](std::function<void()> then) {
        KBRemapManager* page = remap();
        page->resetSubmodules();
        page->setModuleName(QStringLiteral("MT"));
        // The two flags choose which half of the mod-tap key the next character fills: A goes to
        // the click here, B to the long press once the flags are swapped.
        page->setClickBtnSelected(true);
        page->setLongPressBtnSelected(false);
        pick(QStringLiteral("A"));
        page->onMtControlClicked();
        page->setClickBtnSelected(false);
        page->setLongPressBtnSelected(true);
        pick(QStringLiteral("B"));
        page->onMtControlClicked();
        page->setMtInterval(300);
        // The target key and the type have to be set before setKeyInfo, which takes no arguments.
        page->setCurrentKeyItem(keyItem(QStringLiteral("E")));
        page->setType(10);
        page->setKeyInfo();
        // Clears the entered values and the current key, so that the click on E has to bring the
        // assignment back and the picture shows what was loaded, not what was typed in.
        page->resetMt();
        page->setCurrentKeyItem(nullptr);
        page->onDeviceKeyClicked(keyItem(QStringLiteral("E")));
        // `then` is copied into each timer callback because the parameter is gone by the time they
        // run. For the same reason the callbacks call remap() again instead of using the local
        // `page`.
        QTimer::singleShot(500, [&, then] {
            program.save(QStringLiteral("z80_mt"));
            remap()->resetSubmodules();
            remap()->setModuleName(QStringLiteral("SOCD"));
            remap()->setSocdBtn1On(true);
            remap()->applySocdMode(2);
            QTimer::singleShot(500, [&, then] {
                program.save(QStringLiteral("z80_socd"));
                KBRemapManager* page = remap();
                page->setCurrentKeyItem(nullptr);
                page->resetSubmodules();
                page->setModuleName(QStringLiteral("DKS"));
                // Four drops but three different functions, since A is placed on both the first
                // and the third button.
                const QList<QPair<QString, QString>> drops{{"A", "roundButton1"}, {"B", "roundButton2"},
                                                           {"A", "roundButton3"}, {"C", "roundButton4"}};
                for (const auto& drop : drops) {
                    // The character is picked first, because the button click passes only the
                    // button. A button that is not shown is skipped.
                    pick(drop.first);
                    if (QQuickItem* button = shownItem(program.root(), drop.second))
                        page->onRoundBtnClicked(button);
                }
                QTimer::singleShot(500, [&, then] {
                    program.save(QStringLiteral("z80_dks"));
                    remap()->setModuleName(QStringLiteral("Common"));
                    if (QQuickItem* root = shownItem(program.root(), QStringLiteral("kbRemapPage")))
                        root->setProperty("knobAction", 1);
                    QTimer::singleShot(500, [&, then] {
                        program.save(QStringLiteral("z80_knob_list"));
                        // Puts the knob property back to 0 before going on, so the rotation list
                        // does not stay open on the page.
                        if (QQuickItem* root = shownItem(program.root(), QStringLiteral("kbRemapPage")))
                            root->setProperty("knobAction", 0);
                        then();
                    });
                });
            });
        });
    };

    program.started([&] {
        enter(QStringLiteral("Z80"), [&] {
            if (!remap() || !shownItem(program.root(), QStringLiteral("kbRemapPage"))) {
                program.fail(QStringLiteral("the remap page is not shown"));
                return;
            }
            program.save(QStringLiteral("z80_common"));
            remap()->setModuleName(QStringLiteral("Profile"));
            QTimer::singleShot(500, [&] {
                program.save(QStringLiteral("z80_profile"));
                remap()->setModuleName(QStringLiteral("Macro"));
                // Adds a macro, so the list and the editor have an entry to show.
                remap()->macroManager()->createMacro();
                QTimer::singleShot(500, [&] {
                    program.save(QStringLiteral("z80_macro"));
                    if (QQuickItem* editor = shownItem(program.root(), QStringLiteral("macroSettingPopup")))
                        editor->setVisible(true);
                    QTimer::singleShot(500, [&] {
                        program.save(QStringLiteral("z80_macro_editor"));
                        // Hidden again before the key function pictures, which would otherwise
                        // have the editor over them.
                        if (QQuickItem* editor = shownItem(program.root(), QStringLiteral("macroSettingPopup")))
                            editor->setVisible(false);
                        keyFunctionShots([&] {
                        // What the device page's "Back" button does.
                        program.back([&] {
                            // Runs from the callback of back(), so the second keyboard is entered
                            // only after the first has been left.
                            enter(QStringLiteral("Y700diy-98"), [&] {
                                program.save(QStringLiteral("y700diy98_common"));
                                program.finish();
                            });
                        });
                        });
                    });
                });
            });
        });
    });
    // Nothing above has taken a picture yet unless the program started at once; the timer chain
    // needs this loop to advance.
    app.exec();
    return program.result();
}

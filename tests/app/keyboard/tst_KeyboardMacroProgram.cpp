// The keyboard's macro editor on the remap page in the program as a user runs
// it, on a simulated Y700diy-98: it offers what a keyboard macro holds (no wheel
// steps, no switch that ignores the delays), and a macro holding an event the
// keyboard cannot store fails its save with nothing written.
#include "KeyboardProgramRig.h"
#include "MacroManager.h"
#include "MacroModel.h"
#include "PromptManager.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QWheelEvent>

class tst_KeyboardMacroProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<KeyboardProgramRig>(
            QStringList{"qrc:/KeyBoard/Remap/Macro/", "qrc:/Mouse/Macro/"});
        QVERIFY(m_rig->plugAndEnter());
        m_rig->logPrompts();
        QVERIFY(m_rig->showPage(KeyboardProgramRig::RemapPage));
        // The "Macro" tab, then the edit button of the keyboard's first macro ("Copy A").
        QQuickItem* tab = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tab = m_rig->shown(QStringLiteral("tab_Macro"))) && tab->isVisible(),
                                 KeyboardProgramRig::WaitMs);
        QVERIFY(KeyboardProgramRig::clickAt(tab));
        QQuickItem* edit = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((edit = m_rig->shown(QStringLiteral("editMacro"),
                                                      m_rig->shown(QStringLiteral("macroRow0"))))
                                     && edit->isVisible(),
                                 KeyboardProgramRig::WaitMs);
        QVERIFY(KeyboardProgramRig::clickAt(edit));
        QTRY_VERIFY_WITH_TIMEOUT(editor() && editor()->isVisible(), KeyboardProgramRig::WaitMs);
        // The page's own reads may still run: the pipeline answers only the
        // latest request, and a read of the chain queued after the macro's drops
        // its answer. A user picks the macro in the editor's list again; so does
        // the test, up to the cap.
        QElapsedTimer waited;
        waited.start();
        bool loaded = false;
        while (!loaded && waited.elapsed() < KeyboardProgramRig::WaitMs) {
            // Press A, release A, with a delay between them.
            loaded = QTest::qWaitFor([this] { return events() && events()->count() >= 2; }, 5000);
            if (!loaded)
                QVERIFY(KeyboardProgramRig::clickAt(inEditor("editorMacroRow0"), 0.2));
        }
        QVERIFY(loaded);
    }
    void cleanup()
    {
        const QStringList warnings = KeyboardProgramRig::qmlWarnings();
        m_rig.reset();
        QCOMPARE(warnings, QStringList());
    }

    void editorOffersWhatAKeyboardMacroHolds();
    void unstorableEventFailsTheSave();

private:
    QQuickItem* editor() const { return m_rig->shown(QStringLiteral("macroSettingPopup")); }
    QQuickItem* inEditor(const char* name) const { return m_rig->shown(QString::fromLatin1(name), editor()); }
    MacroManager* macros() const
    {
        return qobject_cast<MacroManager*>(
            m_rig->window()->rootContext()->contextProperty(QStringLiteral("kb_macro_manager")).value<QObject*>());
    }
    MacroModel* events() const { return macros() ? macros()->macroModel() : nullptr; }
    QByteArray storedSlot() const { return m_rig->keyboard->memory(SimKeyboard::MacroSlots, 24); }
    std::unique_ptr<KeyboardProgramRig> m_rig;
};

// Faults caught: wheel turns recorded into a keyboard macro, which the keyboard
// cannot store; the mouse's delay switch and caption on the keyboard's editor.
void tst_KeyboardMacroProgram::editorOffersWhatAKeyboardMacroHolds()
{
    QVERIFY(!inEditor("ignoreToggle")->isVisible());
    QQuickItem* record = inEditor("recordButton");
    QCOMPARE(record->property("text").toString(), QStringLiteral("Start Recording"));
    QVERIFY(KeyboardProgramRig::clickAt(record));
    QTRY_VERIFY_WITH_TIMEOUT(macros()->isRecording(), KeyboardProgramRig::WaitMs);
    QCOMPARE(record->property("text").toString(), QStringLiteral("Recording"));

    QQuickItem* surface = inEditor("recordingSurface");
    QVERIFY(surface && surface->isEnabled());
    const QPointF centre = surface->mapToScene(QPointF(surface->width() / 2, surface->height() / 2));
    const int before = events()->count();
    // A left click on the surface is recorded: the surface takes the pointer.
    QTest::mouseClick(m_rig->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(events()->count() > before, KeyboardProgramRig::WaitMs);
    const int clicked = events()->count();
    // The wheel turned forward and back over it records nothing.
    for (int angle : {120, -120}) {
        QWheelEvent wheel(centre, m_rig->window()->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_rig->window(), &wheel);
    }
    QCoreApplication::processEvents();
    QCOMPARE(events()->count(), clicked);
    QVERIFY(KeyboardProgramRig::clickAt(record));
    QTRY_VERIFY_WITH_TIMEOUT(!macros()->isRecording(), KeyboardProgramRig::WaitMs);
}

// Faults caught: a macro with a wheel step (as a macro exported from a mouse
// brings it in) saved as success while the keyboard stores it without the step.
void tst_KeyboardMacroProgram::unstorableEventFailsTheSave()
{
    const QByteArray slot = storedSlot();
    QVERIFY(events()->append(5, QStringLiteral("forwardwheel"), 1, false, 0, 0, 0));
    QVERIFY(events()->unsaved());
    QVERIFY(KeyboardProgramRig::clickAt(inEditor("saveButton")));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->prompts.contains("error|Failed to save macro"), KeyboardProgramRig::WaitMs);
    QCOMPARE(storedSlot(), slot);
    QVERIFY(events()->unsaved());

    // Without the step the macro is saved.
    events()->deleteAtIndex(events()->count() - 1);
    QVERIFY(events()->append(0, QStringLiteral("B"), 0x05, true, 0, 0, 0));
    QVERIFY(KeyboardProgramRig::clickAt(inEditor("saveButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!events()->unsaved(), KeyboardProgramRig::WaitMs);
    QVERIFY(storedSlot() != slot);
}

KBAY_TEST_MAIN(tst_KeyboardMacroProgram)
#include "tst_KeyboardMacroProgram.moc"

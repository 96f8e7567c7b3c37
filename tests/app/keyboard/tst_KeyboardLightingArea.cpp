// The keyboard lighting page in the program as a user runs it, on a simulated
// Y700diy-98 on its cable: on a maximised window the dim layer under the dialog
// that adds a custom mode covers the whole page area above the module bar,
// whatever the window's scale, also after the user changed the scale while the
// window stays maximised (the window keeps the screen's size, as a window
// manager keeps a maximised window's; Qt's offscreen display platform does the
// same).
#include "KBLightingManager.h"
#include "KeyboardProgramRig.h"
#include "LightModeModel.h"
#include "PageAreaAtScales.h"
#include "TestMain.h"

#include <QScreen>

class tst_KeyboardLightingArea : public QObject
{
    Q_OBJECT

private slots:
    void dimLayerCoversThePageArea();
};

// Fault caught: the page kept the design's 1392 × 716 (times the scale) once
// the scale changed on a maximised window, so the dim layer under its dialogs
// stopped at those edges and left the rest of the page bright and clickable.
void tst_KeyboardLightingArea::dimLayerCoversThePageArea()
{
    KeyboardProgramRig rig;
    QVERIFY(rig.plugAndEnter());
    QTRY_VERIFY_WITH_TIMEOUT(rig.page<KBLightingManager>("kb_lighting_manager")
                                 && rig.page<KBLightingManager>("kb_lighting_manager")->lightModeModel()->rowCount() > 1,
                             KeyboardProgramRig::WaitMs);
    ViewHandler* window = rig.window();
    QVERIFY(KeyboardProgramRig::clickAt(rig.shown(QStringLiteral("maximizeButton"))));
    const QSize screen = window->screen()->availableGeometry().size();
    QTRY_VERIFY_WITH_TIMEOUT(window->windowStates() & Qt::WindowMaximized, KeyboardProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), screen, KeyboardProgramRig::WaitMs);

    // The add cell opens the dialog over its dim layer.
    QQuickItem* page = rig.shown(QStringLiteral("kbLightingPage"));
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(rig.shown(QStringLiteral("lightMode0"), page), KeyboardProgramRig::WaitMs);
    QVERIFY(KeyboardProgramRig::clickAt(rig.shown(QStringLiteral("lightMode0"), page)));
    QTRY_VERIFY_WITH_TIMEOUT(rig.shown(QStringLiteral("addCustomLightModePopup"), page), KeyboardProgramRig::WaitMs);
    QQuickItem* layer = rig.shown(QStringLiteral("popupLayer"), page);
    QVERIFY(layer);

    const QString fault = coversThePageAreaAtEachScale(window, layer, QStringLiteral("the dim layer"),
                                                        KeyboardProgramRig::WaitMs);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

KBAY_TEST_MAIN(tst_KeyboardLightingArea)
#include "tst_KeyboardLightingArea.moc"

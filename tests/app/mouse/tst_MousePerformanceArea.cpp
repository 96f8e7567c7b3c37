// The performance page in the program as a user runs it, on a simulated KX1 MAX
// on its cable: on a maximised window its background takes the whole page area
// above the module bar, whatever the window's scale, also after the user changed
// the scale while the window stays maximised (the window keeps the screen's
// size, as a window manager keeps a maximised window's; Qt's offscreen display
// platform does the same).
#include "MousePageProgramRig.h"
#include "PageAreaAtScales.h"
#include "TestMain.h"

#include <QScreen>

class tst_MousePerformanceArea : public QObject
{
    Q_OBJECT

private slots:
    void backgroundFillsThePageArea();
};

// Fault caught: the page kept the design's 1392 × 716 (times the scale) once
// the scale changed on a maximised window, leaving strips of the window's
// background beside and below it.
void tst_MousePerformanceArea::backgroundFillsThePageArea()
{
    // The KX1 MAX on its cable (its product id in the model table).
    constexpr quint16 Kx1MaxWired = 0x4644;
    MousePageProgramRig rig;
    QQuickItem* page = rig.openFirst(Kx1MaxWired, MousePageProgramRig::PerformancePage,
                                     QStringLiteral("msPerformancePage"));
    QVERIFY(page);
    QQuickItem* background = rig.onPage(QStringLiteral("gamePerformancePage"));
    QVERIFY(background);
    ViewHandler* window = rig.window();
    QVERIFY(rig.clickItem(rig.shown(QStringLiteral("maximizeButton"))));
    const QSize screen = window->screen()->availableGeometry().size();
    QTRY_VERIFY_WITH_TIMEOUT(window->windowStates() & Qt::WindowMaximized, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), screen, ProgramRig::WaitMs);
    const QString fault = coversThePageAreaAtEachScale(window, background, QStringLiteral("the page's background"),
                                                        ProgramRig::WaitMs);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

KBAY_TEST_MAIN(tst_MousePerformanceArea)
#include "tst_MousePerformanceArea.moc"

// The performance page in the program as a user runs it, on a simulated KX1 MAX
// on its cable: on a maximised window its background takes the whole page area
// above the module bar, whatever the window's scale, also after the user changed
// the scale while the window stays maximised (the window keeps the screen's
// size, as a window manager keeps a maximised window's; Qt's offscreen display
// platform does the same).
#include "MousePageProgramRig.h"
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
    QQuickItem* root = window->rootObject();
    QVERIFY(rig.clickItem(rig.shown(QStringLiteral("maximizeButton"))));
    const QSize screen = window->screen()->availableGeometry().size();
    QTRY_VERIFY_WITH_TIMEOUT(window->windowStates() & Qt::WindowMaximized, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), screen, ProgramRig::WaitMs);
    // The page area: the device page above its module bar.
    QQuickItem* devicePage = rig.shown(QStringLiteral("devicePage"));
    QQuickItem* bar = rig.shown(QStringLiteral("moduleBar"));
    QVERIFY(devicePage && bar);
    const auto pageArea = [&] {
        const QRectF rect = devicePage->mapRectToScene(QRectF(0, 0, devicePage->width(), devicePage->height()));
        return QRectF(rect.left(), rect.top(), rect.width(), bar->mapToScene(QPointF(0, 0)).y() - rect.top());
    };
    const auto drawn = [&] { return background->mapRectToScene(QRectF(0, 0, background->width(), background->height())); };
    const auto fills = [&] {
        const QRectF area = pageArea();
        const QRectF seen = drawn();
        return qAbs(seen.left() - area.left()) < 1 && qAbs(seen.top() - area.top()) < 1
            && qAbs(seen.right() - area.right()) < 1 && qAbs(seen.bottom() - area.bottom()) < 1;
    };
    const auto report = [&](float scale) {
        const QRectF area = pageArea();
        const QRectF seen = drawn();
        return QStringLiteral("scale %1, window %2×%3: the page's background %4×%5 at (%6, %7) in the page area %8×%9 at (%10, %11)")
            .arg(double(scale)).arg(window->width()).arg(window->height())
            .arg(seen.width()).arg(seen.height()).arg(seen.x()).arg(seen.y())
            .arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    };
    // The user's scales, from the smallest the settings allow to the largest.
    window->setIsUserControlScale(true);
    for (float scale : {0.8f, 0.5f, 0.9f, 1.0f}) {
        window->setUserScale(scale);
        window->setScale(scale);
        QTRY_COMPARE_WITH_TIMEOUT(window->scale(), scale, ProgramRig::WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(root->size(), QSizeF(screen), ProgramRig::WaitMs);
        QVERIFY2(QTest::qWaitFor(fills, ProgramRig::WaitMs), qPrintable(report(scale)));
    }
}

KBAY_TEST_MAIN(tst_MousePerformanceArea)
#include "tst_MousePerformanceArea.moc"

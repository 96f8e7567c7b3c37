/*
 * Loads one panel into the given view, sets its theme, shows it and blocks in the event loop until
 * a timer has grabbed the window.
 */
#include "ShotPanel.h"

#include "MQuickView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickItem>
#include <QTimer>

namespace {
// The panel has drawn its first frame within this time of being shown.
constexpr int DrawTime = 500;
} // namespace

int ShotPanel::render(MQuickView& view, const QString& source, bool dark, const QString& output)
{
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setSource(QUrl(source));
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        qCritical("the overview panel did not load");
        return 1;
    }
    view.rootObject()->setProperty("themeFlag", dark ? 1 : 0);
    view.show();

    // Starts as a failure, so a loop that ends before the timer fires returns 1. Capturing by
    // reference works because exec() keeps this frame alive.
    int result = 1;
    QTimer::singleShot(DrawTime, [&] {
        result = view.grabWindow().save(output) ? 0 : 1;
        qInfo().noquote() << "written:" << output;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return result;
}

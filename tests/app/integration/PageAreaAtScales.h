#pragma once

// On a maximised window of the program: an item of the page on show covers the
// page area (the device page above its module bar, within 1 px on every edge)
// after each of the user's scales, while the window keeps the screen's size.

#include "ShownItem.h"
#include "ViewHandler.h"

#include <QQuickItem>
#include <QtTest>

// An empty text when `item` covered the page area at every scale; otherwise
// what it covered and where the page area was, at the first scale it did not.
inline QString coversThePageAreaAtEachScale(ViewHandler* window, QQuickItem* item, const QString& what, int waitMs)
{
    QQuickItem* root = window->rootObject();
    QQuickItem* devicePage = shownItem(root, QStringLiteral("devicePage"));
    QQuickItem* bar = shownItem(root, QStringLiteral("moduleBar"));
    if (!devicePage || !bar)
        return QStringLiteral("no device page or module bar on show");
    const QSize screen = window->size();
    const auto pageArea = [&] {
        const QRectF rect = devicePage->mapRectToScene(QRectF(0, 0, devicePage->width(), devicePage->height()));
        return QRectF(rect.left(), rect.top(), rect.width(), bar->mapToScene(QPointF(0, 0)).y() - rect.top());
    };
    const auto drawn = [&] { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    const auto covers = [&] {
        const QRectF area = pageArea();
        const QRectF seen = drawn();
        return item->isVisible() && qAbs(seen.left() - area.left()) < 1 && qAbs(seen.top() - area.top()) < 1
            && qAbs(seen.right() - area.right()) < 1 && qAbs(seen.bottom() - area.bottom()) < 1;
    };
    // The user's scales, from the smallest the settings allow to the largest.
    window->setIsUserControlScale(true);
    for (float scale : {0.8f, 0.5f, 0.9f, 1.0f}) {
        window->setUserScale(scale);
        window->setScale(scale);
        if (!QTest::qWaitFor([&] { return window->scale() == scale && root->size() == QSizeF(screen); }, waitMs))
            return QStringLiteral("scale %1: the window did not take it at the screen's size").arg(double(scale));
        if (!QTest::qWaitFor(covers, waitMs)) {
            const QRectF area = pageArea();
            const QRectF seen = drawn();
            return QStringLiteral("scale %1, window %2×%3: %4 %5×%6 at (%7, %8) in the page area %9×%10 at (%11, %12)")
                .arg(double(scale)).arg(window->width()).arg(window->height()).arg(what)
                .arg(seen.width()).arg(seen.height()).arg(seen.x()).arg(seen.y())
                .arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
        }
    }
    return QString();
}
